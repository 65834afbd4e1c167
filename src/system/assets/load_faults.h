// What the loaders found wrong with the data files, one entry per fault in
// `load_faults`. Start-up stops before touching the timer or the display when there
// is any.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct LoadFault {
    std::string file;
    std::string message;
    friend bool operator==(const LoadFault&, const LoadFault&) = default;
};

// 14640 -> "14,640".
std::string with_commas(long long value);

// Input shown in a message: in double quotes, bytes outside printable ASCII (escape
// sequences, UTF-8) as \xNN, cut to its first `shown` bytes with the length said.
std::string quoted(std::string_view text, size_t shown = 40);

// How many fault lines a message about one file shows before it only counts the rest.
inline constexpr size_t FAULT_LINES_SHOWN = 20;

// Collects fault lines into `lines`: FAULT_LINES_SHOWN of them at most, the rest only
// counted, so that a file with millions of faults costs no more than one with twenty.
class FaultLines {
  public:
    explicit FaultLines(std::vector<std::string>& lines) : lines_(lines), first_(lines.size()) {}
    bool full() const { return lines_.size() - first_ >= FAULT_LINES_SHOWN; }
    // Makes the line with `make()` only when it is shown.
    template <class Make>
    void add(Make&& make) {
        if (full()) {
            ++more_;
        } else {
            lines_.push_back(make());
        }
    }
    // "and 1,234 more faults" when any were only counted.
    void finish() {
        if (more_ > 0) lines_.push_back("and " + with_commas(more_) + " more faults");
        more_ = 0;
    }

  private:
    std::vector<std::string>& lines_;
    size_t first_;
    long long more_ = 0;
};
