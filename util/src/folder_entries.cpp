#include "varn32/folder_entries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace varn32 {

entry_kind walk_entry_kind(int folder_fd, const char* name, unsigned char type) {
    if (type == DT_DIR) return entry_kind::folder;
    if (type != DT_UNKNOWN && type != DT_LNK) return entry_kind::file;
    struct stat st {};
    if (type == DT_UNKNOWN) {
        // The entry itself first: a link must not pass for the folder it reaches.
        if (::fstatat(folder_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return entry_kind::file;
        if (S_ISDIR(st.st_mode)) return entry_kind::folder;
        if (!S_ISLNK(st.st_mode)) return entry_kind::file;
    }
    return ::fstatat(folder_fd, name, &st, 0) == 0 && S_ISDIR(st.st_mode) ? entry_kind::passed_over
                                                                           : entry_kind::file;
}

} // namespace varn32
