/*
 * Exercises the file helpers on a fresh temporary folder per test: queries of kind, existence,
 * size, times and volume serials, listing and deleting folder trees, and silent copy, delete and
 * create. Each test builds its files through temp_dir and compares results as wide path texts. Two
 * lower-level calls are also driven directly: volume_serial_text with fixed inputs and
 * walk_entry_kind with an open folder descriptor.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "list_texts.h"
#include "temp_dir.h"
#include "varn32/files.h"
#include "varn32/folder_entries.h"

namespace {

std::ptrdiff_t index_of(const std::vector<std::u16string>& v, const std::u16string& s)
{
    const auto it = std::find(v.begin(), v.end(), s);
    return it == v.end() ? -1 : it - v.begin();
}

TEST(FileQueries, KindExistenceSize)
{
    temp_dir dir;
    dir.write("a.txt", "12345");
    dir.mkdir("sub");
    ::symlink((dir / "nowhere").c_str(), (dir / "dangling").c_str());

    EXPECT_FALSE(is_directory(dir.wide("a.txt")));
    EXPECT_TRUE(is_directory(dir.wide("sub")));
    EXPECT_TRUE(is_directory(dir.wide("missing")));   // as the original attribute query reported

    EXPECT_TRUE(file_or_dir_exists(dir.wide("a.txt")));
    EXPECT_TRUE(file_or_dir_exists(dir.wide("sub")));
    // A dangling link still counts as existing, so the link itself is checked, not its target.
    EXPECT_TRUE(file_or_dir_exists(dir.wide("dangling")));
    EXPECT_FALSE(file_or_dir_exists(dir.wide("missing")));
    EXPECT_FALSE(file_or_dir_exists(u""));

    EXPECT_EQ(get_filesize(dir.wide("a.txt")), 5u);
    // Missing paths and folders both report size 0, so 0 alone does not tell them from an empty
    // file.
    EXPECT_EQ(get_filesize(dir.wide("missing")), 0u);
    EXPECT_EQ(get_filesize(dir.wide("sub")), 0u);
}

TEST(FileQueries, SizesBeyondFourGiBAreWhole)
{
    temp_dir dir;
    dir.write("big", "");
    // 5 GiB plus 3 bytes needs more than 32 bits, so the expected value matches only if the size
    // is kept whole.
    ASSERT_EQ(::truncate((dir / "big").c_str(), (5ll << 30) + 3), 0);   // sparse
    EXPECT_EQ(get_filesize(dir.wide("big")), (5ull << 30) + 3);
}

TEST(FileQueries, Times)
{
    temp_dir dir;
    dir.write("f", "x");
    file_time created, accessed, written;
    ASSERT_TRUE(get_file_or_dir_creation_time(dir.wide("f"), created, accessed, written));
    // 100 ns units since 1601: now is between 2020 and 2100.
    constexpr std::uint64_t y2020 = (1577836800ull + 11644473600ull) * 10000000ull;
    constexpr std::uint64_t y2100 = (4102444800ull + 11644473600ull) * 10000000ull;
    for (const file_time& t : {created, accessed, written}) {
        EXPECT_GT(t.value(), y2020);
        EXPECT_LT(t.value(), y2100);
    }
    EXPECT_LE(created.value(), written.value());

    // utimensat takes the access time first and the modification time second; the 500 ns of the
    // latter become 5 units of 100 ns in written.
    struct timespec times[2] = {{1000000000, 0}, {1000000000, 500}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "f").c_str(), times, 0), 0);
    ASSERT_TRUE(get_file_or_dir_creation_time(dir.wide("f"), created, accessed, written));
    EXPECT_EQ(written.value(), (1000000000ull + 11644473600ull) * 10000000ull + 5);
    EXPECT_FALSE(get_file_or_dir_creation_time(dir.wide("missing"), created, accessed, written));
}

TEST(DirTree, DepthFirstFoldersBeforeContents)
{
    temp_dir dir;
    dir.write("a.txt", "a");
    dir.mkdir("sub/deeper");
    dir.write("sub/b.txt", "b");
    dir.write("sub/deeper/c.txt", "c");
    dir.write(".hidden", "h");

    string_list list{make_string(u"kept")};
    // Seven entries are expected: the kept one plus six, the dot file included, each as a full
    // path under the folder.
    ASSERT_TRUE(get_dir_tree(dir.wide(), list, true));
    auto got = texts(list);
    EXPECT_EQ(got.front(), u"kept");   // appended, not emptied
    ASSERT_EQ(got.size(), 7u);
    for (const char* name : {"a.txt", "sub", "sub/b.txt", "sub/deeper", "sub/deeper/c.txt", ".hidden"})
        EXPECT_GE(index_of(got, dir.wide(name)), 0) << name;
    EXPECT_LT(index_of(got, dir.wide("sub")), index_of(got, dir.wide("sub/b.txt")));
    EXPECT_LT(index_of(got, dir.wide("sub/deeper")), index_of(got, dir.wide("sub/deeper/c.txt")));
    // Pre-order: the contents of a folder follow it directly.
    const auto sub = index_of(got, dir.wide("sub"));
    // Together with the checks above, the three descendants of sub must fill the three slots right
    // after it.
    for (const char* name : {"sub/b.txt", "sub/deeper", "sub/deeper/c.txt"})
        EXPECT_LE(index_of(got, dir.wide(name)), sub + 3);

    list.clear();
    // Without recursion only a.txt, sub and .hidden come back, and the paths still match
    // dir.wide(name), so the trailing slash is not doubled.
    ASSERT_TRUE(get_dir_tree(dir.wide() + u"/", list, false));   // a trailing '/' is fine
    got = texts(list);
    EXPECT_EQ(got.size(), 3u);
    EXPECT_GE(index_of(got, dir.wide("sub")), 0);
    EXPECT_LT(index_of(got, dir.wide("sub/b.txt")), 0);
}

TEST(DirTree, SymbolicLinksAreListedNotFollowed)
{
    temp_dir dir;
    dir.mkdir("real");
    dir.write("real/inside", "x");
    ASSERT_EQ(::symlink((dir / "real").c_str(), (dir / "link").c_str()), 0);
    // real/loop points back at the root, so the walk would never end if links to folders were
    // entered.
    ASSERT_EQ(::symlink(dir.path().c_str(), (dir / "real/loop").c_str()), 0);
    string_list list;
    ASSERT_TRUE(get_dir_tree(dir.wide(), list, true));
    const auto got = texts(list);
    EXPECT_GE(index_of(got, dir.wide("link")), 0);
    EXPECT_LT(index_of(got, dir.wide("link/inside")), 0);
    EXPECT_EQ(got.size(), 4u);   // real, real/inside, real/loop, link
}

TEST(DirTree, UnlistableFolders)
{
    temp_dir dir;
    dir.write("file", "x");
    string_list list{make_string(u"kept")};
    // Each failing call leaves the list as it was; the successful one adds just the single file.
    EXPECT_FALSE(get_dir_tree(dir.wide("missing"), list, true));
    EXPECT_FALSE(get_dir_tree(dir.wide("file"), list, true));
    EXPECT_FALSE(get_dir_tree(u"", list, true));
    EXPECT_EQ(list.size(), 1u);
    ASSERT_TRUE(get_dir_tree(dir.wide(), list, true));
    EXPECT_EQ(list.size(), 2u);
}

} // namespace

namespace {

TEST(DeleteTree, RemovesEverythingButDotFolders)
{
    temp_dir dir;
    dir.mkdir("t/sub/deeper");
    dir.write("t/a", "a");
    dir.write("t/.dotfile", "x");   // files are deleted whatever their names
    dir.write("t/sub/deeper/b", "b");
    ::chmod((dir / "t/a").c_str(), 0400);   // read-only files go too
    // Dot files and read-only files are removed and the root itself goes, so the call returns
    // true.
    EXPECT_TRUE(delete_directory_tree(dir.wide("t")));
    EXPECT_FALSE(std::filesystem::exists(dir / "t"));

    dir.mkdir("u/.git/objects");
    dir.write("u/file", "f");
    EXPECT_FALSE(delete_directory_tree(dir.wide("u")));   // '.' folders are not entered
    EXPECT_TRUE(std::filesystem::exists(dir / "u/.git/objects"));
    // Files beside the skipped folder are still deleted; the dot folder and so the root remain,
    // hence the false result.
    EXPECT_FALSE(std::filesystem::exists(dir / "u/file"));

    // A missing root reports false too.
    EXPECT_FALSE(delete_directory_tree(dir.wide("missing")));
}

TEST(DeleteTree, LinksAreRemovedNotFollowed)
{
    temp_dir dir;
    dir.mkdir("outside");
    dir.write("outside/keep", "k");
    dir.mkdir("t");
    ASSERT_EQ(::symlink((dir / "outside").c_str(), (dir / "t/link").c_str()), 0);
    ASSERT_EQ(::symlink((dir / "outside").c_str(), (dir / "linked-root").c_str()), 0);
    const auto cwd = std::filesystem::current_path();
    // The link inside the tree is removed as a link, and the folder it points to keeps its file.
    EXPECT_TRUE(delete_directory_tree(dir.wide("t")));
    EXPECT_EQ(std::filesystem::current_path(), cwd);   // the working directory is untouched
    EXPECT_EQ(dir.read("outside/keep"), "k");
    EXPECT_FALSE(delete_directory_tree(dir.wide("linked-root")));   // a link is no folder to empty
    EXPECT_EQ(dir.read("outside/keep"), "k");
}

TEST(ShellOperations, CopyDeleteCreate)
{
    temp_dir dir;
    dir.write("src.txt", "content");
    // Copies replace an existing target without asking.
    EXPECT_TRUE(silent_copy_file(dir.wide("src.txt"), dir.wide("dst.txt"), false));
    EXPECT_EQ(dir.read("dst.txt"), "content");
    dir.write("src.txt", "new");
    EXPECT_TRUE(silent_copy_file(dir.wide("src.txt"), dir.wide("dst.txt"), false));   // replaces
    EXPECT_EQ(dir.read("dst.txt"), "new");

    dir.mkdir("into");
    // A folder as target receives the file under its own name.
    EXPECT_TRUE(silent_copy_file(dir.wide("src.txt"), dir.wide("into"), false));
    EXPECT_EQ(dir.read("into/src.txt"), "new");

    dir.mkdir("tree/sub/.hidden");
    dir.write("tree/sub/.hidden/f", "f");
    EXPECT_TRUE(silent_copy_file(dir.wide("tree"), dir.wide("copy"), false));
    EXPECT_EQ(dir.read("copy/sub/.hidden/f"), "f");
    // Copying a folder into its own subfolder is refused.
    EXPECT_FALSE(silent_copy_file(dir.wide("tree"), dir.wide("tree/sub"), false));   // into itself
    EXPECT_FALSE(silent_copy_file(dir.wide("missing"), dir.wide("x"), true));

    const string_list doomed{make_string(dir.wide("copy")), make_string(dir.wide("dst.txt"))};
    // Deleting a list succeeds when all its entries, here a folder tree and a file, are removed;
    // the same list again, or an empty one, gives false.
    EXPECT_TRUE(silent_delete_object(doomed, false));
    EXPECT_FALSE(std::filesystem::exists(dir / "copy"));
    EXPECT_FALSE(std::filesystem::exists(dir / "dst.txt"));
    EXPECT_FALSE(silent_delete_object(doomed, false));
    EXPECT_FALSE(silent_delete_object({}, false));

    // Missing parents are created too, while a folder that already exists gives false.
    EXPECT_TRUE(silent_create_directory(dir.wide("m/n/o")));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "m/n/o"));
    EXPECT_FALSE(silent_create_directory(dir.wide("m/n/o")));   // already there
}

TEST(DiskSerial, SerialTextsFromUuids)
{
    struct row { const char* type; const char* uuid; const char16_t* serial; };
    // FAT-type UUIDs lose their dash and are upper-cased. 16-digit ones, typed ntfs or untyped,
    // keep their last 8 digits, and dashed UUIDs keep their first 8. Texts too short or not hex
    // give no serial.
    const row rows[] = {
        {"vfat", "1A2B-3C4D", u"1A2B3C4D"},
        {"exfat", "abcd-ef01", u"ABCDEF01"},
        {"ntfs", "0123456789ABCDEF", u"89ABCDEF"},
        {"ext4", "3e6be9de-8139-11d1-9106-a43f08d823a6", u"3E6BE9DE"},
        {"btrfs", "deadbeef-0000-0000-0000-000000000000", u"DEADBEEF"},
        {"", "0123456789abcdef", u"89ABCDEF"},
        {"xfs", "1234", u""},
        {"ext4", "not-a-uuid", u""},
    };
    for (const auto& r : rows)
        EXPECT_EQ(varn32::detail::volume_serial_text(r.type, r.uuid), r.serial) << r.uuid;
}

TEST(DiskSerial, Queries)
{
    // An unknown path gives an empty text and 0.
    EXPECT_EQ(get_diskserial(u"/no/such/path"), u"");
    EXPECT_EQ(get_diskserial2(u"/no/such/path"), 0u);
    // Whatever volume holds the root: either no serial or 8 upper-case digits that agree.
    const std::u16string text = get_diskserial(u"/");
    if (!text.empty()) {
        ASSERT_EQ(text.size(), 8u);
        std::uint32_t value = 0;
        // Reads the 8 digits as hexadecimal, upper case only, so the text can be compared with the
        // numeric query.
        for (char16_t c : text)
            value = value * 16 + std::uint32_t(c <= u'9' ? c - u'0' : c - u'A' + 10);
        EXPECT_EQ(get_diskserial2(u"/"), value);
    }
}

} // namespace

// How a walk counts a folder's entries, whether the file system told their type or not
// (DT_UNKNOWN): a link to a folder is passed over either way, never taken for the folder.
TEST(FolderEntries, EachKindCountsAsTheWalkNeedsWithOrWithoutItsType)
{
    temp_dir dir;
    dir.mkdir("folder");
    dir.write("file", "x");
    std::filesystem::create_directory_symlink(dir / "folder", dir / "to-folder");
    std::filesystem::create_symlink(dir / "file", dir / "to-file");
    std::filesystem::create_symlink("nowhere", dir / "dangling");
    // The row names are relative to this open folder, which is passed with each one.
    const int fd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    using varn32::entry_kind;
    const struct {
        const char* name;
        unsigned char type;
        entry_kind kind;
    } rows[] = {
        {"folder", DT_DIR, entry_kind::folder},       {"folder", DT_UNKNOWN, entry_kind::folder},
        {"file", DT_REG, entry_kind::file},           {"file", DT_UNKNOWN, entry_kind::file},
        {"to-folder", DT_LNK, entry_kind::passed_over}, {"to-folder", DT_UNKNOWN, entry_kind::passed_over},
        {"to-file", DT_LNK, entry_kind::file},        {"to-file", DT_UNKNOWN, entry_kind::file},
        {"dangling", DT_LNK, entry_kind::file},       {"dangling", DT_UNKNOWN, entry_kind::file},
        {"missing", DT_UNKNOWN, entry_kind::file},
    };
    // Links to files and dangling links count as files whether typed DT_LNK or DT_UNKNOWN, and a
    // name that does not exist counts as a file as well.
    for (const auto& row : rows)
        EXPECT_EQ(varn32::walk_entry_kind(fd, row.name, row.type), row.kind) << row.name << " " << int(row.type);
    ::close(fd);
}
