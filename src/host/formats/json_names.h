// Reading JSON from files a person gives, in time proportional to the file: an object
// keeps the order of its names, and so is slow to fill with very many of them. The
// parser is given a limit on the names of any one object; the names past it are read
// and skipped, and only counted.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "system/assets/load_faults.h"

namespace host {

template <class Json>
class NameLimit {
  public:
    explicit NameLimit(size_t most) : most_(most) {}

    // The parser's callback: false skips a name and its value.
    bool operator()(int, typename Json::parse_event_t event, Json&) {
        using Event = typename Json::parse_event_t;
        if (event == Event::object_start) names_.push_back(0);
        if (event == Event::object_end && !names_.empty()) names_.pop_back();
        if (event != Event::key || names_.empty()) return true;
        if (++names_.back() <= most_) return true;
        ++skipped_;
        return false;
    }

    // "has an object of more than 8 names; 199,992 more are left out", when any were.
    std::string fault() const {
        if (skipped_ == 0) return {};
        return "has an object of more than " + with_commas(static_cast<long long>(most_)) +
               " names; " + with_commas(skipped_) + " more are left out";
    }

  private:
    size_t most_;
    std::vector<size_t> names_;  // the names of each object open, innermost last
    long long skipped_ = 0;
};

// Why a text did not parse as JSON: where it stopped, and whether it is no JSON at all
// (rather than JSON holding a number out of range). Found without exceptions, which the
// page's build cannot catch, so that it gives the same words as the tools.
struct JsonFault {
    size_t byte = 0;
    bool syntax = true;
};

template <class Json>
JsonFault json_fault(std::string_view json) {
    struct Finder final : nlohmann::json_sax<Json> {
        JsonFault found;
        bool null() override { return true; }
        bool boolean(bool) override { return true; }
        bool number_integer(typename Json::number_integer_t) override { return true; }
        bool number_unsigned(typename Json::number_unsigned_t) override { return true; }
        bool number_float(typename Json::number_float_t, const std::string&) override {
            return true;
        }
        bool string(std::string&) override { return true; }
        bool binary(typename Json::binary_t&) override { return true; }
        bool start_object(size_t) override { return true; }
        bool key(std::string&) override { return true; }
        bool end_object() override { return true; }
        bool start_array(size_t) override { return true; }
        bool end_array() override { return true; }
        bool parse_error(size_t position, const std::string&,
                         const typename Json::exception& error) override {
            // Syntax errors are numbered from 101, a number out of range 406.
            found = {position, error.id < 200};
            return false;
        }
    } finder;
    Json::sax_parse(json, &finder);
    return finder.found;
}

}  // namespace host
