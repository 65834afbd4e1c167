#include "host/tool/standard_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace host {

void hold_standard_descriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number is `fd`; opened the wrong way round, it refuses both
        // to be read as input and to be written as output.
        ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    }
}

int finish_standard_output(int status) {
    std::cout.flush();
    int fault = 0;
    if (std::fflush(stdout) != 0) fault = errno;
    if (std::ferror(stdout) && fault == 0) fault = errno != 0 ? errno : EIO;
    if (std::fclose(stdout) != 0 && fault == 0) fault = errno;
    if (fault == 0 && std::cout.good()) return status;
    std::cerr << "intro-tool: standard output: " << std::strerror(fault != 0 ? fault : EIO)
              << "; what was printed is incomplete\n";
    return status != 0 ? status : 1;
}

}  // namespace host
