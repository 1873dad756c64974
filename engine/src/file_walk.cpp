/*
 * Walks the job's items one path at a time. listed_files hands out a fixed list; file_walk takes
 * each item in turn, passes a non-folder straight on, and for a folder keeps a stack of levels,
 * descending depth first when recursion is on. Each level reads its whole listing on entry and
 * keeps only its own descriptor open, which later openat calls work from. take applies the
 * encrypted/plain filter and sets the output subfolder for everything handed out. The first next
 * call records the identity of the folder to leave out.
 */
#include "codec/file_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "codec/file_item.h"
#include "varn32/files.h"
#include "varn32/folder_entries.h"
#include "varn32/paths.h"

namespace codec {

// Skips empty entries. The subfolders list is used only when it pairs one to one with the files;
// otherwise each file gets an empty subfolder.
bool listed_files::next(std::u16string& path, std::u16string& subfolder) {
    while (at_ < files_.size()) {
        const std::size_t index = at_++;
        if (!files_[index]) continue;
        path = *files_[index];
        subfolder = subfolders_.size() == files_.size() ? subfolders_[index] : std::u16string();
        return true;
    }
    return false;
}

// A folder the walk is inside: its descriptor, and its entries as read when it was entered, each
// its type byte, its name's bytes and a zero.
struct file_walk::level {
    int fd = -1;
    std::u16string prefix;    // its path, ending in '/'
    std::u16string subfolder; // where its files' outputs go below the output folder
    std::string entries;
    std::size_t at = 0;
    ~level() {
        if (fd >= 0) ::close(fd);
    }
};

file_walk::file_walk(std::vector<std::u16string> items, bool recurse, int filter)
    : items_(std::move(items)), recurse_(recurse), filter_(filter) {}

file_walk::~file_walk() = default;

bool file_walk::enter(int fd, std::u16string prefix, std::u16string subfolder) {
    // fdopendir takes over the descriptor it is given, and closedir closes it. The listing
    // therefore works on a duplicate, and fd stays open in the level for openat. enter owns fd: it
    // is closed on every failure path.
    const int listing = ::dup(fd);
    DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!dir) {
        if (listing >= 0) ::close(listing);
        ::close(fd);
        return false;
    }
    auto l = std::make_unique<level>();
    l->fd = fd;
    l->prefix = std::move(prefix);
    l->subfolder = std::move(subfolder);
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        // Skips exactly "." and ".."; other dot names such as ".x" are kept.
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
        // Packs each entry as type byte, name, 0: "a.txt" takes seven bytes, which is the 2 +
        // strlen step next uses to advance.
        l->entries.push_back(static_cast<char>(entry->d_type));
        l->entries.append(name, std::strlen(name) + 1);
    }
    ::closedir(dir);
    l->entries.shrink_to_fit();
    levels_.push_back(std::move(l));
    return true;
}

// False until a left-out path was found by stat. After that a folder matches by device and inode,
// not by name, so any path to it is caught.
bool file_walk::is_left_out(int fd) const {
    struct stat st {};
    return has_left_out_ && ::fstat(fd, &st) == 0 && static_cast<uint64_t>(st.st_dev) == left_out_device_ &&
           static_cast<uint64_t>(st.st_ino) == left_out_inode_;
}

bool file_walk::take(std::u16string path, const std::u16string& subfolder, std::u16string& out_path,
                     std::u16string& out_subfolder) {
    const bool encrypted = is_encrypted_path(path);
    if (filter_ == filter_encrypted && !encrypted) return false;
    if (filter_ == filter_plain && encrypted) return false;
    // Any plain file taken clears decrypt_mode for the job; a file the filter drops leaves it as
    // it is.
    if (!encrypted) flags_.decrypt_mode = false;
    out_path = std::move(path);
    if (keep_tree_) out_subfolder = subfolder;
    else out_subfolder.clear();
    return true;
}

bool file_walk::next(std::u16string& path, std::u16string& subfolder) {
    if (!started_) {
        started_ = true;
        std::string bytes;
        struct stat st {};
        // Looked up once, on the first call. When the path is empty or cannot be stat'ed, nothing
        // is left out.
        if (!left_out_path_.empty() && path_to_native(left_out_path_, bytes) && ::stat(bytes.c_str(), &st) == 0) {
            has_left_out_ = true;
            left_out_device_ = static_cast<uint64_t>(st.st_dev);
            left_out_inode_ = static_cast<uint64_t>(st.st_ino);
        }
    }
    for (;;) {
        if (!levels_.empty()) {
            level& l = *levels_.back();
            // An exhausted level is popped, its destructor closing its descriptor, and the walk
            // resumes in the parent.
            if (l.at >= l.entries.size()) {
                levels_.pop_back();
                continue;
            }
            const unsigned char type = static_cast<unsigned char>(l.entries[l.at]);
            const char* name = l.entries.c_str() + l.at + 1;
            l.at += 2 + std::strlen(name);
            std::u16string full = l.prefix + path_from_native(name);
            const varn32::entry_kind kind = varn32::walk_entry_kind(l.fd, name, type);
            if (kind == varn32::entry_kind::passed_over) continue;
            if (kind == varn32::entry_kind::file) {
                if (take(std::move(full), l.subfolder, path, subfolder)) return true;
                continue;
            }
            if (!recurse_) continue;
            // O_NOFOLLOW makes the open fail when name is a symbolic link, so such an entry goes
            // to take below instead of being followed.
            const int child = ::openat(l.fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child >= 0 && is_left_out(child)) {
                ::close(child);
                continue;
            }
            // Output subfolders mirror the tree: below "photos/", child "2020" gives
            // "photos/2020/".
            std::u16string child_subfolder = l.subfolder + path_from_native(name) + u'/';
            // A folder that cannot be read is handed out itself: the job reports it.
            if (child < 0 || !enter(child, full + u'/', std::move(child_subfolder))) {
                // enter pushed no level, so back() is still the parent, whose subfolder applies;
                // child_subfolder has already been moved away.
                if (take(std::move(full), levels_.back()->subfolder, path, subfolder)) return true;
            }
            continue;
        }
        if (next_item_ >= items_.size()) return false;
        std::u16string item = items_[next_item_++];
        // Whatever cannot be queried or listed is handed out as a file: opening it fails with
        // an error that names it, so nothing drops out of the job unreported.
        if (!is_existing_directory(item)) {
            if (take(std::move(item), {}, path, subfolder)) return true;
            continue;
        }
        flags_.has_folders = true;
        std::string bytes;
        // The root is opened without O_NOFOLLOW, so a listed item that is a link to a folder is
        // walked.
        const int fd = path_to_native(item, bytes) ? ::open(bytes.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
        std::u16string trimmed = item;
        while (trimmed.size() > 1 && trimmed.back() == u'/') trimmed.pop_back();
        const std::u16string leaf = extract_filename_from_path(trimmed);
        // "." and ".." name no folder of their own: the tree starts inside them.
        std::u16string root_subfolder = leaf.empty() || leaf == u"." || leaf == u".." ? u"" : leaf + u"/";
        // The prefix keeps the item as given and adds one '/' only when it is missing.
        std::u16string prefix = item.back() == u'/' ? item : item + u'/';
        if (fd < 0 || !enter(fd, std::move(prefix), std::move(root_subfolder))) {
            if (take(std::move(item), {}, path, subfolder)) return true;
        }
    }
}

} // namespace codec
