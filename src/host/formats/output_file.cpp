/*
 * Writes a file under a temporary name beside its target and renames it on commit, so the target's
 * name holds the old content or the finished new one. create() checks the target, sets up the
 * signal handlers, then opens and registers the temporary; write() remembers the first failure;
 * commit() closes, checks the target again and renames. A State that goes without a commit unlinks
 * its temporary, and the pending slots let a signal handler do so when no destructor runs.
 */
#include "host/formats/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "host/formats/ending_signals.h"
#include "machine/input_open.h"

namespace host {

namespace {

// Temporaries still open, by name, for a handler of the signals that end the program:
// it removes them, then lets the signal end the program as it would have. A handler
// of the program's own (a player's) is left alone; the temporaries are then removed
// as the program unwinds, or stay under their recognisable names.
struct PendingSlot {
    // `claimed` reserves the slot for one file; `ready` says `path` is fully written. The handler
    // looks only at `ready`, so it never unlinks a half-copied name.
    std::atomic<bool> claimed{false};
    std::atomic<bool> ready{false};
    char path[PATH_MAX] = {};
};
PendingSlot pending_slots[16];

// unlink, signal and raise may all be called from a handler. The signal is blocked while its
// handler runs, so the raised one ends the program on return.
extern "C" void remove_pending_and_end(int signal_number) {
    remove_pending_temporaries();
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

void install_signal_cleanup() {
    static std::atomic<bool> installed{false};
    if (installed.exchange(true)) return;
    for (int signal_number : WRITER_ENDING_SIGNALS) {
        struct sigaction current {};
        if (::sigaction(signal_number, nullptr, &current) != 0) continue;
        // A signal that is ignored, as SIGHUP is under nohup, stays ignored.
        if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_DFL) {
            struct sigaction cleanup {};
            cleanup.sa_handler = remove_pending_and_end;
            sigemptyset(&cleanup.sa_mask);
            ::sigaction(signal_number, &cleanup, nullptr);
        }
    }
    // A file size limit makes a write fail with EFBIG instead of ending the program.
    struct sigaction current {};
    if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
        ::signal(SIGXFSZ, SIG_IGN);
}

PendingSlot* register_pending(const std::string& path) {
    if (path.size() >= PATH_MAX) return nullptr;
    for (PendingSlot& slot : pending_slots) {
        bool expected = false;
        if (slot.claimed.compare_exchange_strong(expected, true)) {
            std::memcpy(slot.path, path.c_str(), path.size() + 1);
            slot.ready.store(true);
            return &slot;
        }
    }
    // With all 16 slots taken the file is still written, but the signal handler does not know of
    // it.
    return nullptr;
}

void unregister_pending(PendingSlot* slot) {
    if (slot == nullptr) return;
    // `ready` falls first: were the slot given up before that, another thread could claim and fill
    // it, and then have its own flag cleared here.
    slot->ready.store(false);
    slot->claimed.store(false);
}

std::string describe(mode_t mode) {
    if (S_ISLNK(mode)) return "it is a symbolic link; name the file it points to";
    return machine::file_kind_fault(mode);
}

// Names may still collide; create() finds that out through O_EXCL and draws again.
std::string random_suffix() {
    static std::mt19937_64 generator{std::random_device{}()};
    static const char LETTERS[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix(8, 'x');
    for (char& c : suffix) c = LETTERS[generator() % (sizeof LETTERS - 1)];
    return suffix;
}

// A rename is a change to the directory, which needs an fsync of its own to outlast a power
// failure. Errors are passed over, as the file is in place by then.
void sync_directory_of(const std::string& path) {
    const std::filesystem::path directory = std::filesystem::path(path).parent_path();
    const int fd =
        ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// On failure errno tells the caller why; EEXIST means that the name is taken and was not to be
// replaced.
bool rename_into_place(const std::string& from, const std::string& to, Existing existing) {
    if (existing == Existing::Replace) return ::rename(from.c_str(), to.c_str()) == 0;
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without that rename: a link fails as well on an existing name.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

}  // namespace

// Holds the signals back for the calling thread only. One that comes meanwhile stays pending until
// the destructor puts the earlier mask back, so holds may be nested.
EndingSignalsHeld::EndingSignalsHeld() {
    sigset_t ending;
    sigemptyset(&ending);
    for (int signal_number : WRITER_ENDING_SIGNALS) sigaddset(&ending, signal_number);
    ::pthread_sigmask(SIG_BLOCK, &ending, &before_);
}

EndingSignalsHeld::~EndingSignalsHeld() {
    ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

// With the mark "-part", "a/b.png" gives "a/.b-part", eight random characters and ".png". The stem
// is cut to 100 bytes and an extension over 32 is dropped, which bounds the name's length.
std::string temporary_name(const std::filesystem::path& target, const char* mark) {
    std::string stem = target.stem().string();
    const std::string extension = target.extension().string();
    constexpr size_t STEM_LIMIT = 100;
    if (stem.size() > STEM_LIMIT) stem.resize(STEM_LIMIT);
    std::string name(1, '.');
    name.append(stem).append(mark).append(random_suffix());
    if (extension.size() <= 32) name.append(extension);
    return (target.parent_path() / name).string();
}

void remove_pending_temporaries() {
    for (PendingSlot& slot : pending_slots) {
        if (slot.ready.load()) ::unlink(slot.path);
    }
}

struct OutputFile::State {
    std::string target;
    std::string temporary;
    Existing existing = Existing::Replace;
    Durability durability = Durability::Synced;
    int fd = -1;
    bool committed = false;
    std::optional<std::string> failure;
    PendingSlot* slot = nullptr;

    // The slot is given up last, so a signal that comes before the unlink still finds the name.
    ~State() {
        if (fd >= 0) ::close(fd);
        if (!committed && !temporary.empty()) ::unlink(temporary.c_str());
        unregister_pending(slot);
    }
};

// lstat looks at the link itself, so a symbolic link is refused rather than replaced by the
// rename. A name that does not exist yet is a good target.
std::optional<std::string> output_target_fault(const std::string& path) {
    if (path.empty()) return "is no file name";
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        if (errno == ENOENT) return std::nullopt;
        return std::string(std::strerror(errno));
    }
    if (S_ISREG(status.st_mode)) return std::nullopt;
    return describe(status.st_mode);
}

Result<OutputFile> OutputFile::create(const std::string& target, Existing existing,
                                      Durability durability) {
    const auto refused = [&target](const std::string& reason) {
        return Fault{target, "cannot be written: " + reason};
    };
    if (auto fault = output_target_fault(target)) return refused(*fault);
    install_signal_cleanup();
    auto state = std::make_unique<State>();
    state->target = target;
    state->existing = existing;
    state->durability = durability;
    // Only a name already in use is worth another try; any other error ends the loop at once.
    for (int attempt = 0; attempt < 100 && state->fd < 0; ++attempt) {
        std::string name = temporary_name(target);
        // The signals that end the program wait while the file is made and named to
        // their handler, so that none can come between and leave it behind.
        const EndingSignalsHeld held;
        const int fd =
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return refused(std::strerror(errno));
        }
        state->fd = fd;
        state->temporary = std::move(name);
        // Only once the file is ours may the signal handler remove it.
        state->slot = register_pending(state->temporary);
    }
    if (state->fd < 0) return refused("no temporary file can be made beside it");
    // A file replaced keeps who may read it.
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        if (::fchown(state->fd, old.st_uid, old.st_gid) != 0) {
            // Only root may give a file away; the new one stays the writer's.
        }
        ::fchmod(state->fd, old.st_mode & 0777);
    }
    return OutputFile(std::move(state));
}

OutputFile::OutputFile(std::unique_ptr<State> state) : state_(std::move(state)) {}
// The moves and the destructor are defined here, where State is complete, as unique_ptr needs to
// destroy one.
OutputFile::OutputFile(OutputFile&&) noexcept = default;
OutputFile& OutputFile::operator=(OutputFile&&) noexcept = default;
OutputFile::~OutputFile() = default;

const std::string& OutputFile::target() const {
    return state_->target;
}
const std::string& OutputFile::temporary() const {
    return state_->temporary;
}
int OutputFile::fd() const {
    return state_->fd;
}
bool OutputFile::failed() const {
    return state_->failure.has_value();
}

// The first reason stays, since later failures often only follow from it.
void OutputFile::fail(const std::string& reason) {
    if (!state_->failure) state_->failure = reason;
}

// After a failure nothing more is written, so a caller may ignore the result and learn the reason
// from finish() or commit().
bool OutputFile::write(const void* data, size_t size) {
    if (state_->failure) return false;
    if (write_all(state_->fd, data, size)) return true;
    fail(std::strerror(errno));
    return false;
}

// Leaves the data under the temporary name. A second call finds no descriptor and only reports the
// failure again. EINVAL from fsync means the file cannot be synced, which is not counted as a
// failure.
Result<void> OutputFile::finish() {
    State& s = *state_;
    if (s.fd >= 0) {
        if (!s.failure && s.durability == Durability::Synced && ::fsync(s.fd) != 0 &&
            errno != EINVAL)
            s.failure = std::strerror(errno);
        // close can report a write error that was delayed. The descriptor is forgotten even then,
        // so that the destructor does not close a number reused by another file.
        if (::close(s.fd) != 0 && !s.failure) s.failure = std::strerror(errno);
        s.fd = -1;
    }
    if (s.failure) return Fault{s.target, "cannot be written: " + *s.failure};
    return done();
}

// The result of finish() can be dropped because `failure` holds the same reason and guards each
// step. After a failed commit the temporary stays until the State goes.
Result<void> OutputFile::commit() {
    State& s = *state_;
    const bool synced = s.durability == Durability::Synced;
    (void)finish();
    // The target may have changed into something else while the file was written.
    if (!s.failure) {
        if (auto fault = output_target_fault(s.target)) s.failure = *fault;
    }
    if (!s.failure && !rename_into_place(s.temporary, s.target, s.existing))
        s.failure = errno == EEXIST ? "exists already" : std::strerror(errno);
    if (s.failure) return Fault{s.target, "cannot be written: " + *s.failure};
    // From here the temporary's name is no longer ours: the destructor must not unlink it, nor
    // give up a slot that another file may have claimed since.
    s.committed = true;
    unregister_pending(s.slot);
    s.slot = nullptr;
    if (synced) sync_directory_of(s.target);
    return done();
}

// write may take fewer bytes than asked: of 10,000 with 4,096 taken, the next round offers 5,904.
// On false, errno holds the reason; a write of 0 bytes sets none, so EIO stands in.
bool write_all(int fd, const void* data, size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return false;
        if (written == 0) {
            errno = EIO;
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace host
