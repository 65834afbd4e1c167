/*
 * Builds the list of data file paths, the font and then the pictures for each directory in turn,
 * and stamps each path with stat; stamps keep the order of their paths, so two looks at one list
 * compare item by item.
 */
#include "host/play/file_stamps.h"

#include <sys/stat.h>

#include "system/assets/pictures.h"
#include "system/intro/run_intro.h"

namespace host {

std::vector<std::filesystem::path> data_file_paths(
    const std::vector<std::filesystem::path>& directories) {
    std::vector<std::filesystem::path> files;
    for (const auto& directory : directories) {
        files.push_back(directory / FONT_NAME);
        for (const char* name : picture_names) files.push_back(directory / name);
    }
    return files;
}

std::vector<FileStamp> file_stamps(const std::vector<std::filesystem::path>& files) {
    std::vector<FileStamp> found;
    for (const auto& file : files) {
        struct stat status {};
        FileStamp stamp;
        // stat follows symbolic links, so a link to a regular file exists here. Otherwise the
        // stamp keeps its defaults and equals that of another absent file.
        stamp.exists = ::stat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode);
        if (stamp.exists) {
            stamp.size = static_cast<uintmax_t>(status.st_size);
            stamp.written = {status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
            stamp.changed = {status.st_ctim.tv_sec, status.st_ctim.tv_nsec};
            stamp.inode = status.st_ino;
        }
        found.push_back(stamp);
    }
    return found;
}

}  // namespace host
