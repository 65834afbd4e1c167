// The one safe writer, in a scratch directory of the test's own, and the result type
// its faults travel in.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/formats/file_bytes.h"
#include "host/formats/output_file.h"
#include "host/formats/result.h"
#include "support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using host::Existing;
using host::Fault;
using host::OutputFile;
using host::Result;

// A missing file and an empty one both come back as "": with nothing to copy, the insertion only
// sets a failure flag on the string stream, which nobody reads. A caller that must tell the two
// apart has to look at the file's type as well.
std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void put(const fs::path& path, const std::string& text) {
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes it, so
    // the text is on hand for whatever the caller does next.
    std::ofstream(path, std::ios::binary) << text;
}

// Every name in `directory` but those given: the temporaries left behind.
std::vector<std::string> strays(const fs::path& directory, std::vector<std::string> expected) {
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        // Only extra names are reported; an expected name that is absent from the directory goes
        // unnoticed here, so the target's presence has to be checked separately.
        if (std::find(expected.begin(), expected.end(), name) == expected.end())
            left.push_back(name);
    }
    return left;
}

Result<int> halve(int n) {
    // Comparing with 0 rather than 1 also catches negative odd numbers, since -3 % 2 is -1 in C++.
    if (n % 2 != 0) return Fault{"n", std::to_string(n) + " is odd"};
    return n / 2;
}

Result<int> quarter(int n) {
    // The second halving runs only on a value the first produced: 8 gives 4, then 2; 6 gives 3,
    // whose fault comes back; 5 stops at once with its own fault.
    return halve(n).and_then(halve);
}

Result<void> check_even(int n) {
    // The half is thrown away; only a fault matters, and it leaves the function here, passing from
    // a Result<int> into a Result<void>.
    HOST_TRY(halve(n));
    return host::done();
}

std::string fault_text(const Result<int>& result) {
    return result ? "" : result.fault().text();
}

TEST(Result, CarriesTheValueOrTheFirstFaultUnchanged) {
    struct Case {
        int n;
        std::optional<int> quarter;
        std::string fault;  // of the quarter
        bool even;
    };
    // The row for 6 separates the two operations: it is even, so check_even passes, yet quartering
    // fails on the 3 it meets halfway.
    const Case cases[] = {
        {8, 2, "", true},
        {6, std::nullopt, "n: 3 is odd", true},
        {5, std::nullopt, "n: 5 is odd", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fault_text(quarter(c.n)), c.fault) << c.n;
        EXPECT_EQ(quarter(c.n).value(), c.quarter) << c.n;
        Result<void> even = check_even(c.n);
        EXPECT_EQ(even.ok() ? "" : even.fault().text(), c.even ? "" : c.fault) << c.n;
    }
    // With no subject the text is the message alone, without the "n: " kind of prefix seen above.
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ((Fault{"", "no file"}).text(), "no file");
    EXPECT_EQ((Fault{"", "is not a PNG file"}.about("in.png")),
              (Fault{"in.png", "is not a PNG file"}));
}

// Halves each of `numbers`, saying every odd one rather than the first.
Result<std::vector<int>, host::Faults> halve_all(const std::vector<int>& numbers) {
    std::vector<int> halves;
    host::Faults faults;
    for (int n : numbers) {
        if (auto half = halve(n)) {
            halves.push_back(*half);
        } else {
            // The name declared in the if condition is still in scope in the else branch, and
            // nothing uses it afterwards, so its fault can be moved out.
            faults.push_back(std::move(half).fault());
        }
    }
    // One fault discards all the halves: {3, 4, 7} collects the half 2 and two faults, and only
    // the faults are returned.
    if (!faults.empty()) return faults;
    return halves;
}

Result<void, host::Faults> check_all(const std::vector<int>& numbers) {
    host::Faults faults;
    for (int n : numbers) {
        if (Result<void> even = check_even(n); !even) faults.push_back(even.fault());
    }
    // Returned without a test for emptiness, unlike in halve_all, so turning an empty list into
    // success is left to the result type.
    return faults;
}

Result<int, host::Faults> quarter_listed(int n) {
    // Two ways for a single fault to become a list: 5 leaves through this macro, while 6 passes it
    // and fails in the quarter returned below.
    HOST_TRY(check_even(n));
    return quarter(n);
}

TEST(Result, ListsEveryFaultOfAPassInOrder) {
    struct Case {
        std::vector<int> numbers;
        std::string faults;  // as printed
    };
    const Case cases[] = {
        {{}, ""},
        {{2, 4}, ""},
        {{3, 4, 7}, "n: 3 is odd\nn: 7 is odd\n"},
    };
    for (const Case& c : cases) {
        auto halves = halve_all(c.numbers);
        EXPECT_EQ(halves ? "" : host::fault_lines(halves.fault()), c.faults);
        // After a failed pass both sides are the input's size, so this says something only when
        // every number was halved.
        EXPECT_EQ(halves ? halves->size() : c.numbers.size(), c.numbers.size());
        // No fault found is done, and a list is never empty.
        Result<void, host::Faults> checked = check_all(c.numbers);
        EXPECT_EQ(checked.ok(), c.faults.empty());
        EXPECT_EQ(checked ? "" : host::fault_lines(checked.fault()), c.faults);
    }
    // The one fault of an operation that stops at its first is a list of one.
    EXPECT_EQ(host::fault_lines(quarter_listed(5).fault()), "n: 5 is odd\n");
    EXPECT_EQ(host::fault_lines(quarter_listed(6).fault()), "n: 3 is odd\n");
    EXPECT_EQ(*quarter_listed(8), 2);
}

TEST(OutputFile, PutsTheWholeFileInPlaceOrLeavesTheTargetAsItWas) {
    enum class Before { Absent, File, Directory, Link };
    enum class Then { Commit, Fail, Drop };
    struct Case {
        const char* what;
        Before before;
        Existing existing;
        Then then;
        std::string fault;  // of create or commit; empty when it succeeds
        std::string after;  // the target's contents afterwards
    };
    const Case cases[] = {
        {"new file", Before::Absent, Existing::Replace, Then::Commit, "", "new"},
        {"replaced", Before::File, Existing::Replace, Then::Commit, "", "new"},
        {"must be new", Before::File, Existing::Keep, Then::Commit,
         "cannot be written: exists already", "old"},
        {"the writer failed", Before::File, Existing::Replace, Then::Fail,
         "cannot be written: the encoder gave up", "old"},
        {"never committed", Before::File, Existing::Replace, Then::Drop, "", "old"},
        {"a directory", Before::Directory, Existing::Replace, Then::Commit,
         "cannot be written: it is a directory, not a regular file", ""},
        {"a symbolic link", Before::Link, Existing::Replace, Then::Commit,
         "cannot be written: it is a symbolic link; name the file it points to", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::ScratchDirectory scratch;
        const fs::path target = scratch / "out.png";
        std::vector<std::string> expected = {"out.png"};
        switch (c.before) {
            case Before::Absent:
                expected.clear();
                break;
            case Before::File:
                put(target, "old");
                break;
            case Before::Directory:
                fs::create_directory(target);
                break;
            case Before::Link:
                put(scratch / "elsewhere", "elsewhere");
                // The link's text is relative, so it resolves from the link's own directory and
                // points to the file just written beside it.
                fs::create_symlink("elsewhere", target);
                expected.push_back("elsewhere");
                break;
        }
        // A successful commit leaves the target's name even where none stood before, so the list
        // cleared for an absent target has to be filled again.
        if (c.then == Then::Commit && c.fault.empty()) expected = {"out.png"};
        std::optional<Fault> fault;
        {
            // The inner block ends this object's life before the checks below, so the directory is
            // examined after its destructor has run, which matters most for the rows that fail or
            // never commit.
            Result<OutputFile> file = OutputFile::create(target.string(), c.existing);
            if (!file) {
                fault = file.fault();
            } else {
                // Hidden, beside the target, with its extension.
                const fs::path temporary = file->temporary();
                EXPECT_EQ(temporary.parent_path(), target.parent_path());
                EXPECT_TRUE(temporary.filename().string().starts_with(".out.partial-"));
                EXPECT_EQ(temporary.extension(), ".png");
                // Written in two pieces, so that "new" appears only if the second write continues
                // where the first ended.
                EXPECT_TRUE(file->write("ne", 2));
                EXPECT_TRUE(file->write("w", 1));
                // The failure is only noted here; it comes to light as the fault of the commit
                // that follows.
                if (c.then == Then::Fail) file->fail("the encoder gave up");
                if (c.then != Then::Drop) {
                    if (auto committed = file->commit(); !committed) fault = committed.fault();
                }
            }
        }
        EXPECT_EQ(fault.value_or(Fault{target.string(), ""}), (Fault{target.string(), c.fault}));
        // The status is taken without following links, so the link row yields "" like the
        // directory row, instead of the contents of the file it points to.
        EXPECT_EQ(fs::is_regular_file(fs::symlink_status(target)) ? contents(target) : "", c.after);
        EXPECT_EQ(fs::is_symlink(target), c.before == Before::Link);
        EXPECT_EQ(strays(scratch.path(), expected), std::vector<std::string>{});
    }
}

TEST(OutputFile, KeepsWhoMayReadTheFileItReplaces) {
    testing_support::ScratchDirectory scratch;
    const fs::path target = scratch / "shared.txt";
    put(target, "old");
    // Owner-only access is narrower than what a new file gets under the usual umask of 022, so a
    // replacement made with default permissions would show.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    const std::vector<uint8_t> bytes = {'n', 'e', 'w'};
    ASSERT_TRUE(host::write_file_bytes(target.string(), bytes));
    EXPECT_EQ(contents(target), "new");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    auto read = host::read_file_bytes(target.string());
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, bytes);
    auto missing = host::read_file_bytes((scratch / "missing").string());
    ASSERT_FALSE(missing);
    // Only the message is compared, without the path; its second half is the system's own text for
    // ENOENT.
    EXPECT_EQ(missing.fault().message, "cannot be read: No such file or directory");
}

}  // namespace
