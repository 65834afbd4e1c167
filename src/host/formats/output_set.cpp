#include "host/formats/output_set.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>

#include "host/formats/output_file.h"
#include "machine/shown_text.h"

namespace host {

namespace {

namespace fs = std::filesystem;

std::string in(const std::string& directory, const std::string& name) {
    return (fs::path(directory) / name).string();
}

Fault write_fault(std::string path, int error) {
    return Fault{std::move(path), std::string("cannot be written: ") + std::strerror(error)};
}

// The files written complete in `directory`, under their temporary names.
Result<std::vector<OutputFile>> write_all_files(const std::string& directory,
                                                std::span<const NamedBytes> files) {
    std::vector<OutputFile> written;
    for (const NamedBytes& file : files) {
        auto output = OutputFile::create(in(directory, file.name));
        if (!output) return std::move(output).fault();
        output->write(file.bytes);
        HOST_TRY(output->finish());
        written.push_back(std::move(*output));
    }
    return written;
}

void sync_directory(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Made beside `directory` as a hidden temporary, filled, and renamed into place; on
// any failure the temporary and all it holds are removed again.
Result<void> write_new_directory(const std::string& directory, std::span<const NamedBytes> files) {
    const fs::path target = fs::path(directory).lexically_normal();
    const fs::path named = target.has_filename() ? target : target.parent_path();
    std::error_code error;
    if (!named.parent_path().empty()) fs::create_directories(named.parent_path(), error);
    if (error) return Fault{directory, "cannot be made: " + error.message()};
    std::string made;
    for (int attempt = 0; attempt < 100 && made.empty(); ++attempt) {
        std::string name = temporary_name(named);
        if (::mkdir(name.c_str(), 0777) == 0) {
            made = std::move(name);
        } else if (errno != EEXIST) {
            return Fault{directory, std::string("cannot be made: ") + std::strerror(errno)};
        }
    }
    if (made.empty()) return Fault{directory, "cannot be made: no temporary can be made beside it"};
    struct Removal {
        const std::string& path;
        std::span<const NamedBytes> files;
        bool keep = false;
        ~Removal() {
            if (keep) return;
            for (const NamedBytes& file : files) ::unlink(in(path, file.name).c_str());
            ::rmdir(path.c_str());
        }
    } removal{made, files};
    {
        auto written = write_all_files(made, files);
        if (!written) {
            Fault fault = std::move(written).fault();
            // Named as the user will look for it.
            fault.path = in(directory, fs::path(fault.path).filename().string());
            return fault;
        }
        for (OutputFile& file : *written) HOST_TRY(file.commit());
    }
    sync_directory(made);
    if (::renameat2(AT_FDCWD, made.c_str(), AT_FDCWD, named.c_str(), RENAME_NOREPLACE) != 0)
        return Fault{directory, errno == EEXIST
                                    ? "cannot be made: it has been made meanwhile"
                                    : std::string("cannot be made: ") + std::strerror(errno)};
    removal.keep = true;
    sync_directory(named.parent_path().empty() ? "." : named.parent_path().string());
    return done();
}

// A file that was at a target before the set took its names.
struct Kept {
    std::string target;
    std::string previous;  // its hidden name meanwhile; empty when there was none
    bool moved = false;    // kept by a rename rather than a link: the target is gone
};

Result<Kept> keep_previous(const std::string& target) {
    Kept kept{target, "", false};
    struct stat status {};
    if (::lstat(target.c_str(), &status) != 0) {
        if (errno == ENOENT) return kept;
        return write_fault(target, errno);
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = temporary_name(target, PREVIOUS_MARK);
        if (::link(target.c_str(), name.c_str()) == 0) {
            kept.previous = std::move(name);
            return kept;
        }
        if (errno == EEXIST) continue;
        // A file system without hard links: the old file steps aside instead.
        if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK) break;
        if (::renameat2(AT_FDCWD, target.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) {
            kept.previous = std::move(name);
            kept.moved = true;
            return kept;
        }
        if (errno != EEXIST) break;
    }
    return write_fault(target, errno);
}

// Back to what was there: the old file under its name again, or no file. Where the
// old file cannot take its name back it stays under its hidden one, which check and
// pack then name as left over: it is never removed while it is the only copy.
void restore(const Kept& kept, bool placed) {
    if (!kept.previous.empty()) {
        if (placed || kept.moved)
            ::rename(kept.previous.c_str(), kept.target.c_str());
        else
            ::unlink(kept.previous.c_str());  // a second name of the file still in place
    } else if (placed) {
        ::unlink(kept.target.c_str());
    }
}

Result<void> write_into_directory(const std::string& directory, std::span<const NamedBytes> files) {
    auto written = write_all_files(directory, files);
    if (!written) return std::move(written).fault();
    // No ending signal stops the program between two renames and leaves a mix (or a
    // kept file) behind.
    const EndingSignalsHeld held;
    std::vector<Kept> kept;
    size_t placed = 0;
    auto undo = [&] {
        for (size_t i = 0; i < kept.size(); ++i) restore(kept[i], i < placed);
    };
    for (OutputFile& file : *written) {
        auto previous = keep_previous(file.target());
        if (!previous) {
            undo();
            return std::move(previous).fault();
        }
        kept.push_back(std::move(*previous));
    }
    for (OutputFile& file : *written) {
        if (auto committed = file.commit(); !committed) {
            undo();
            return committed;
        }
        ++placed;
    }
    for (const Kept& k : kept) {
        if (!k.previous.empty()) ::unlink(k.previous.c_str());
    }
    return done();
}

// ".NAME" then a mark and eight letters or digits, then at most an extension.
bool is_leftover(const std::string& name, const std::string& prefix) {
    if (name.size() < 2 || name[0] != '.' || name.compare(1, prefix.size(), prefix) != 0)
        return false;
    for (const char* mark : {TEMPORARY_MARK, PREVIOUS_MARK}) {
        const size_t at = name.rfind(mark);
        if (at == std::string::npos || at < 2) continue;
        const size_t suffix = at + std::strlen(mark);
        if (name.size() < suffix + 8) continue;
        const std::string random = name.substr(suffix, 8);
        const bool letters =
            random.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789") == std::string::npos;
        const std::string rest = name.substr(suffix + 8);
        if (letters && (rest.empty() || rest[0] == '.')) return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> leftovers_in(const std::string& directory, const std::string& prefix) {
    std::vector<std::string> found;
    std::error_code error;
    for (fs::directory_iterator entry(directory.empty() ? "." : directory, error), end;
         !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (is_leftover(name, prefix))
            found.push_back(directory.empty() ? name : entry->path().string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

void note_leftovers(std::ostream& err, const std::vector<std::string>& leftovers) {
    for (const std::string& path : leftovers) {
        err << machine::without_controls(path)
            << ": note: left by a run that was stopped midway; it may be removed\n";
    }
}

Result<void> write_file_set(const std::string& directory, std::span<const NamedBytes> files) {
    struct stat status {};
    const bool exists = ::stat(directory.c_str(), &status) == 0;
    if (!exists && errno != ENOENT) return write_fault(directory, errno);
    if (exists && !S_ISDIR(status.st_mode))
        return Fault{directory, "cannot be written: it is not a directory"};
    if (exists) {
        for (const NamedBytes& file : files) {
            const std::string target = in(directory, file.name);
            if (auto fault = output_target_fault(target))
                return Fault{target, "cannot be written: " + *fault};
        }
        return write_into_directory(directory, files);
    }
    struct stat link {};
    if (::lstat(directory.c_str(), &link) == 0)
        return Fault{directory, "cannot be made: it is a symbolic link to nothing"};
    return write_new_directory(directory, files);
}

}  // namespace host
