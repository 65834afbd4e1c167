/*
 * Opens a path without blocking, checks the opened descriptor and wraps it in a stdio stream only
 * if it is a regular file; each failure leaves a message in `error` and returns null.
 */
#include "machine/input_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace machine {

std::string file_kind_fault(unsigned mode) {
    if (S_ISDIR(mode)) return "it is a directory, not a regular file";
    if (S_ISFIFO(mode)) return "it is a FIFO, not a regular file";
    if (S_ISSOCK(mode)) return "it is a socket, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a regular file";
    return "it is not a regular file";
}

std::FILE* open_regular_file(const std::string& path, std::string& error) {
    // O_NONBLOCK lets a FIFO with no writer open at once instead of hanging before the type check.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        // Taken before close, which may change errno.
        error = std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    if (!S_ISREG(status.st_mode)) {
        error = file_kind_fault(status.st_mode);
        ::close(fd);
        return nullptr;
    }
    // Reads of a regular file never wait; the flag goes so that none reports EAGAIN.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        error = std::strerror(errno);
        ::close(fd);
    }
    // On success the stream owns the descriptor, so the caller's fclose releases both.
    return file;
}

}  // namespace machine
