// What an operation of the hosts gives back: its value, or the fault that stopped it,
// naming the file it concerns. A result cannot be dropped unread, and a fault passes
// up unchanged, so the one line a user finally sees is the one made where it happened:
//
//     Result<OutputFile> file = OutputFile::create(path);
//     if (!file) return file.fault();
//     ...
//     HOST_TRY(file->commit());
//
// An operation that says every fault it finds, as a check of a whole data set does,
// gives back `Result<T, Faults>`: its value, or all of them, printed where it is used.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "machine/shown_text.h"

namespace host {

struct Fault {
    std::string path;     // the file it concerns, or empty
    std::string message;  // plain words: "cannot be written: No space left on device"

    // The same fault about `file`, for one found in bytes before anyone said whose.
    Fault about(std::string file) && {
        path = std::move(file);
        return std::move(*this);
    }
    // "PATH: MESSAGE", or the message alone; control characters in the path (a name
    // may hold any) escaped.
    std::string text() const {
        return path.empty() ? message : machine::without_controls(path) + ": " + message;
    }
    friend std::ostream& operator<<(std::ostream& out, const Fault& fault) {
        return out << fault.text();
    }
    friend bool operator==(const Fault&, const Fault&) = default;
};

// Every fault one pass found, in the order found, each one line; never empty in a
// Result.
using Faults = std::vector<Fault>;

// The faults as a user reads them: each line ending in a line break.
inline std::string fault_lines(const Faults& faults) {
    std::string lines;
    for (const Fault& fault : faults) lines += fault.text() + "\n";
    return lines;
}

template <class T, class Error = Fault>
class [[nodiscard]] Result {
    static_assert(!std::is_same_v<std::remove_cv_t<T>, Fault> &&
                      !std::is_same_v<std::remove_cv_t<T>, Faults>,
                  "a fault is not a value");
    static constexpr bool LISTS = std::is_same_v<Error, Faults>;

  public:
    using Value = T;

    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Error fault) : state_(std::in_place_index<1>, std::move(fault)) {}
    // One fault, where every fault is listed.
    Result(Fault fault) requires LISTS : Result(Faults{std::move(fault)}) {}
    // The value or the one fault of an operation that stops at its first.
    template <class One>
    requires(LISTS&& std::is_same_v<One, Result<T>>) Result(One one)
        : state_(listed(std::move(one))) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // The value; only when ok().
    T& operator*() & { return std::get<0>(state_); }
    const T& operator*() const& { return std::get<0>(state_); }
    T&& operator*() && { return std::get<0>(std::move(state_)); }
    T* operator->() { return &std::get<0>(state_); }
    const T* operator->() const { return &std::get<0>(state_); }
    // The value as an optional, for code that needs no reason.
    std::optional<T> value() && {
        if (!ok()) return std::nullopt;
        return std::get<0>(std::move(state_));
    }

    // The fault (every fault, for a list); only when !ok().
    const Error& fault() const& { return std::get<1>(state_); }
    Error&& fault() && { return std::get<1>(std::move(state_)); }

    // `next(value)`, a Result of its own, or this fault passed on.
    template <class Next>
    auto and_then(Next&& next) && -> std::invoke_result_t<Next, T&&> {
        if (!ok()) return std::move(*this).fault();
        return std::forward<Next>(next)(std::move(**this));
    }

  private:
    static std::variant<T, Error> listed(Result<T>&& one) {
        if (one) return std::variant<T, Error>(std::in_place_index<0>, std::move(*one));
        return std::variant<T, Error>(std::in_place_index<1>, Faults{std::move(one).fault()});
    }

    std::variant<T, Error> state_;
};

template <class Error>
class [[nodiscard]] Result<void, Error> {
    static constexpr bool LISTS = std::is_same_v<Error, Faults>;

  public:
    using Value = void;

    Result() = default;
    Result(Error fault) : fault_(std::move(fault)) {
        // A pass that found no fault is done.
        if constexpr (LISTS) {
            if (fault_->empty()) fault_.reset();
        }
    }
    Result(Fault fault) requires LISTS : fault_(Faults{std::move(fault)}) {}
    template <class One>
    requires(LISTS&& std::is_same_v<One, Result<void>>) Result(One one) {
        if (!one) fault_ = Faults{std::move(one).fault()};
    }

    bool ok() const { return !fault_; }
    explicit operator bool() const { return ok(); }

    const Error& fault() const& { return *fault_; }
    Error&& fault() && { return std::move(*fault_); }

    template <class Next>
    auto and_then(Next&& next) && -> std::invoke_result_t<Next> {
        if (!ok()) return std::move(*this).fault();
        return std::forward<Next>(next)();
    }

  private:
    std::optional<Error> fault_;
};

// A done operation that gives back no value.
inline Result<void> done() {
    return {};
}

}  // namespace host

// Returns the fault of `expression`, a Result, from the function around it (whose own
// Result may hold another value), or carries on when there is none.
#define HOST_TRY(expression)                                              \
    do {                                                                  \
        if (auto host_try_result_ = (expression); !host_try_result_.ok()) \
            return std::move(host_try_result_).fault();                   \
    } while (false)
