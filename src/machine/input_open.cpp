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

OpenedFile open_regular_file(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return {nullptr, std::strerror(errno)};
    // Closes the descriptor on the way out with why it is not opened.
    const auto refused = [fd](std::string fault) {
        ::close(fd);
        return OpenedFile{nullptr, std::move(fault)};
    };
    struct stat status {};
    if (::fstat(fd, &status) != 0) return refused(std::strerror(errno));
    if (!S_ISREG(status.st_mode)) return refused(file_kind_fault(status.st_mode));
    // Reads of a regular file never wait; the flag goes so that none reports EAGAIN.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    ReadFile file(::fdopen(fd, "rb"));
    if (!file) return refused(std::strerror(errno));
    return {std::move(file), {}};
}

}  // namespace machine
