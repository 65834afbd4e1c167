// The one way the programs write a file. The new contents go to a temporary file made
// exclusively beside the target, and take the target's name only once they are
// complete and on disk; until then, and whatever fails or interrupts the writing, the
// target stays as it was. The temporary is the only path ever removed.
//
// A target must be absent or a regular file: a device, directory, FIFO or socket is
// refused before anything is written, and so is a symbolic link (replacing it would
// destroy the link, writing through it would touch a file the user did not name).
#pragma once

#include <signal.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "host/formats/result.h"

namespace host {

// What a commit does when the target has come to exist meanwhile.
enum class Existing {
    Replace,  // the new file takes its place
    Keep,     // the commit fails with "exists", for names that must be new
};

// Whether a commit waits for the file to reach the disk. A long run of small files
// (frames) leaves that to the system: each is still complete or absent.
enum class Durability { Synced, Unsynced };

// The temporary's name: hidden, beside the target, ending in the target's extension
// so that a writer that goes by it picks the right format. A run that is killed
// leaves at most such a file, never a part-written target.
inline constexpr const char* TEMPORARY_MARK = ".partial-";

// Holds back the signals that end the program (WRITER_ENDING_SIGNALS) on
// this thread while it lives, so that none stops it between renames that belong
// together; a held signal arrives when it ends.
class EndingSignalsHeld {
  public:
    EndingSignalsHeld();
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

  private:
    sigset_t before_;
};

class OutputFile {
  public:
    // The fault, "cannot be written: ...", when the target cannot be written.
    static Result<OutputFile> create(const std::string& target,
                                     Existing existing = Existing::Replace,
                                     Durability durability = Durability::Synced);
    OutputFile(OutputFile&&) noexcept;
    OutputFile& operator=(OutputFile&&) noexcept;
    // Removes the temporary unless it was committed.
    ~OutputFile();

    const std::string& target() const;
    // For a writer that opens the file by name itself, such as a child process.
    const std::string& temporary() const;
    int fd() const;

    // All of the bytes; false after the first failure, which commit then reports.
    bool write(const void* data, size_t size);
    bool write(std::span<const uint8_t> bytes) { return write(bytes.data(), bytes.size()); }
    // A failure found by the writer itself (an encoder, a child); commit reports it.
    void fail(const std::string& reason);
    bool failed() const;

    // The file complete and on disk under its temporary name, for a writer of several
    // files that puts them in place together; the fault after any failure.
    Result<void> finish();
    // Puts the complete file in place; the fault after any failure.
    Result<void> commit();

  private:
    struct State;
    explicit OutputFile(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// "dir/.name<mark>XXXXXXXX.ext" for "dir/name.ext", with eight random letters and digits,
// short enough for a file name.
std::string temporary_name(const std::filesystem::path& target, const char* mark = TEMPORARY_MARK);

// Removes every temporary still open, for a program that must end at once. Safe in a
// signal handler.
void remove_pending_temporaries();

// Why `path` cannot be an output (it is a directory, a symbolic link...), or nothing.
std::optional<std::string> output_target_fault(const std::string& path);

// Writes all `size` bytes through short writes and interruptions; false with errno set.
[[nodiscard]] bool write_all(int fd, const void* data, size_t size);

}  // namespace host
