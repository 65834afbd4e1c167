// What reading bytes in one of the data formats gives: the value, or the one fault that
// stops it, in plain words and naming no file ("line 12: a glyph row has 7 characters,
// it needs 8"); the caller knows which file it read.
#pragma once

#include <optional>
#include <string>
#include <utility>

template <class T>
struct [[nodiscard]] Parsed {
    std::optional<T> value;
    std::string fault;  // when there is no value

    static Parsed refused(std::string why) { return {std::nullopt, std::move(why)}; }
    explicit operator bool() const { return value.has_value(); }
};
