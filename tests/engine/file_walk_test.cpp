// Walking the files of a batch as they are needed, and the compact store of the originals a
// batch collects for its erase step.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <unistd.h>

#include "codec/batch_job.h"
#include "codec/collected_originals.h"
#include "codec/errors.h"
#include "codec/file_walk.h"
#include "codec/job_file_list.h"
#include "engine_test_support.h"
#include "varn32/files.h"
#include "varn32/paths.h"

using namespace codec;
using engine_test::write_bytes;
namespace fs = engine_test::fs;

namespace {

// One walk's output: paths[i] came together with subfolders[i], plus the flags read once the walk
// had ended.
struct walked {
    std::vector<std::u16string> paths, subfolders;
    file_list_flags flags;
};

walked walk_all(file_walk& walk) {
    walked w;
    std::u16string path, sub;
    // next fills both strings and returns false once the walk is done.
    while (walk.next(path, sub)) {
        w.paths.push_back(path);
        w.subfolders.push_back(sub);
    }
    // Flags are read only after the whole walk, when every item has been met.
    w.flags = walk.flags();
    return w;
}

// A tree with nested folders, a link to a folder (passed over), a dangling link (a file that
// will fail to open), an encrypted file and a name that is not UTF-8.
void make_tree(const engine_test::scratch_dir& dir) {
    fs::create_directories(dir / "top" / "sub" / "deeper");
    fs::create_directories(dir / "elsewhere");
    write_bytes(dir / "top" / "a.txt", {1});
    write_bytes(dir / "top" / "b.drp", {1});
    write_bytes(dir / "top" / "sub" / "c.txt", {1});
    write_bytes(dir / "top" / "sub" / "deeper" / "d.txt", {1});
    write_bytes(dir / "top" / "sub" / "e.drp", {1});
    write_bytes(dir / "elsewhere" / "outside.txt", {1});
    // The byte 0xFF on its own is not valid UTF-8.
    write_bytes(dir / "top" / std::string("bytes\377.txt"), {1});
    fs::create_directory_symlink(dir / "elsewhere", dir / "top" / "link-to-folder");
    fs::create_symlink(dir / "missing", dir / "top" / "dangling");
    // A loose file beside the folder, given as an item of its own.
    write_bytes(dir / "loose.txt", {1});
}

} // namespace

// The order is the folder listing's: each folder's entries as read, a sub-folder's files where
// the sub-folder is met.
TEST(FileWalk, GivesTheFilesOfTheFolderListingInItsOrder) {
    engine_test::scratch_dir dir;
    make_tree(dir);
    // A folder, a single file, and a sub-folder with a trailing '/' that the recursive walk of top
    // also reaches.
    const std::vector<std::u16string> items{dir.wide("top"), dir.wide("loose.txt"), dir.wide("top/sub/")};
    for (const bool recurse : {true, false}) {
        std::vector<std::u16string> expected;
        for (const auto& item : items) {
            string_list tree;
            // Expected order comes from get_file_tree: an item it does not take as a folder stands
            // for itself, and a folder stands for the files it lists.
            if (!get_file_tree(item, tree, recurse)) expected.push_back(item);
            for (const auto& p : tree) expected.push_back(*p);
        }
        file_walk walk(items, recurse, filter_all);
        const walked got = walk_all(walk);
        // An exact comparison, order included.
        EXPECT_EQ(got.paths, expected) << recurse;
        EXPECT_FALSE(got.flags.decrypt_mode);
        EXPECT_TRUE(got.flags.has_folders);
    }
    // Only encrypted names pass; e.drp comes twice, once through top and once through the top/sub/
    // item, so the list is sorted before the comparison.
    file_walk encrypted(items, true, filter_encrypted);
    walked only = walk_all(encrypted);
    std::sort(only.paths.begin(), only.paths.end());
    EXPECT_EQ(only.paths, (std::vector<std::u16string>{dir.wide("top/b.drp"), dir.wide("top/sub/e.drp"),
                                                       dir.wide("top/sub/e.drp")}));
    // A filter for encrypted files only puts the walk in decrypt mode.
    EXPECT_TRUE(only.flags.decrypt_mode);
    // The name that is not UTF-8 comes back as its own bytes.
    file_walk walk({dir.wide("top")}, false, filter_all);
    // The non-recursive walk of top must return the non-UTF-8 name so that path_to_native gives
    // back its exact bytes.
    bool seen = false;
    for (const auto& path : walk_all(walk).paths) {
        std::string bytes;
        ASSERT_TRUE(path_to_native(path, bytes));
        seen = seen || bytes == (dir / "top" / std::string("bytes\377.txt")).string();
    }
    EXPECT_TRUE(seen);
}

TEST(FileWalk, FilesWrittenWhileTheWalkGoesOnAreNeverMet) {
    engine_test::scratch_dir dir;
    fs::create_directories(dir / "tree" / "sub");
    std::set<std::u16string> expected;
    // 40 files in tree and 40 in tree/sub.
    for (int i = 0; i < 40; ++i) {
        const std::string name = engine_test::numbered("tree/f", i, ".txt");
        write_bytes(dir / name, {1});
        expected.insert(dir.wide(name));
        const std::string deeper = engine_test::numbered("tree/sub/g", i, ".txt");
        write_bytes(dir / deeper, {1});
        expected.insert(dir.wide(deeper));
    }
    file_walk walk({dir.wide("tree")}, true, filter_all);
    std::multiset<std::u16string> met;
    std::u16string path, sub;
    while (walk.next(path, sub)) {
        met.insert(path);
        // The output beside its source, as an encryption in place writes it.
        std::string bytes;
        ASSERT_TRUE(path_to_native(path + u".drp", bytes));
        // Each .drp lands in a folder that the walk has already met or has yet to meet.
        write_bytes(bytes, {2});
    }
    // The multiset comparison shows that each original came exactly once and no .drp came at all.
    EXPECT_EQ(met, std::multiset<std::u16string>(expected.begin(), expected.end()));
}

TEST(FileWalk, PassesOverTheOutputFolderAndKeepsTheTreeBelowTheItem) {
    engine_test::scratch_dir dir;
    fs::create_directories(dir / "a" / "x");
    fs::create_directories(dir / "a" / "out" / "a");
    write_bytes(dir / "a" / "one.txt", {1});
    write_bytes(dir / "a" / "x" / "two.txt", {1});
    write_bytes(dir / "a" / "out" / "a" / "old.drp", {1});
    write_bytes(dir / "single.txt", {1});

    struct row {
        std::u16string item;
        bool keep_tree;
        std::set<std::pair<std::u16string, std::u16string>> files; // name below dir, sub-folder
    };
    // With keep_tree the sub-folder carries the item's own folder name, with or without a trailing
    // '/'; for an item ending in /. the names are relative to it, so its own files get an empty
    // sub-folder and x gives x/; without keep_tree, and for a single file, the sub-folder is
    // empty.
    const row rows[] = {
        {dir.wide("a"), true, {{u"a/one.txt", u"a/"}, {u"a/x/two.txt", u"a/x/"}}},
        {dir.wide("a") + u"/", true, {{u"a/one.txt", u"a/"}, {u"a/x/two.txt", u"a/x/"}}},
        {dir.wide("a") + u"/.", true, {{u"a/./one.txt", u""}, {u"a/./x/two.txt", u"x/"}}},
        {dir.wide("a"), false, {{u"a/one.txt", u""}, {u"a/x/two.txt", u""}}},
        {dir.wide("single.txt"), true, {{u"single.txt", u""}}},
    };
    for (const row& r : rows) {
        file_walk walk({r.item}, true, filter_all);
        walk.keep_tree(r.keep_tree);
        // a/out and everything below it, old.drp included, appear in no row.
        walk.leave_out(dir.wide("a/out"));
        const walked got = walk_all(walk);
        std::set<std::pair<std::u16string, std::u16string>> files;
        for (std::size_t i = 0; i < got.paths.size(); ++i)
            files.insert({got.paths[i].substr(dir.wide().size()), got.subfolders[i]});
        EXPECT_EQ(files, r.files);
    }
}

TEST(CollectedOriginals, DropsAnOriginalWhoseOutputWasReplacedOrWhoseNameWasTaken) {
    collected_originals list;
    // Builds an original whose size is ten times its inode and whose folder inode is 7.
    const auto original = [](std::u16string path, uint64_t inode) {
        original_file f;
        f.path = std::move(path);
        f.identity.inode = inode;
        f.identity.size = static_cast<int64_t>(inode) * 10;
        f.folder_inode = 7;
        return f;
    };
    list.add(original(u"/d/report.doc", 1), u"/d/report.drp");
    list.add(original(u"/d/keep.txt", 2), u"/d/keep.drp");
    // Same output as report.doc, so the later original replaces the earlier one.
    list.add(original(u"/d/report.txt", 3), u"/d/report.drp"); // replaced report.doc's output
    list.add(original(u"/d/x.drp", 4), u"/d/keep.txt");       // took keep.txt's own name
    // Names in the engine's lossless form: a byte that is not UTF-8, a real U+FFFD, other scripts.
    const std::u16string varied = u"/d/caf\u00e9 " + std::u16string(1, char16_t(0xDCFF)) + u" \ufffd \u4e2d.txt";
    // The name must come back unit for unit, lone surrogate included.
    list.add(original(varied, 5), u"/d/other.drp");
    // report.doc and keep.txt drop out, which leaves three originals in the order they were added.
    ASSERT_EQ(list.size(), 3u);
    std::size_t next = 0;
    // slice(from, most, next) returns up to most originals starting at from and stores where the
    // next slice starts.
    const original_list all = list.slice(0, 10, next);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].path, u"/d/report.txt");
    EXPECT_EQ(all[1].path, u"/d/x.drp");
    EXPECT_EQ(all[2].path, varied);
    EXPECT_EQ(all[2].identity.inode, 5u);
    // Inode 5 gives size 50 and folder inode 7, so every identity field survives the store.
    EXPECT_EQ(all[2].identity.size, 50);
    EXPECT_EQ(all[2].folder_inode, 7u);
}

TEST(CollectedOriginals, ManyOriginalsComeBackInSlicesInTheirOrder) {
    collected_originals list;
    const std::size_t count = 5000;
    // 5000 originals, 100 per folder from d0 to d49, each with its own path plus .drp as its
    // output.
    for (std::size_t i = 0; i < count; ++i) {
        original_file f;
        f.path = engine_test::u16(engine_test::numbered("/t/d" + std::to_string(i / 100) + "/f", i, ".txt"));
        f.identity.inode = i;
        list.add(f, f.path + u".drp");
    }
    // Every fourth output replaces the one before: its original stays.
    for (std::size_t i = 0; i < count; i += 4) {
        original_file f;
        f.path = engine_test::u16(engine_test::numbered("/t/other", i, ""));
        f.identity.inode = count + i;
        // Indexes 0, 4, ..., 4996 make 1250 replacements: 1250 originals drop and 1250 others
        // join, so the count stays 5000.
        list.add(f, engine_test::u16(engine_test::numbered("/t/d" + std::to_string(i / 100) + "/f", i, ".txt.drp")));
    }
    EXPECT_EQ(list.size(), count);
    std::vector<uint64_t> inodes;
    std::size_t from = 0;
    for (;;) {
        // from is both the start and where the next start is stored; at most 999 per slice gives
        // five full slices and one of 5, and then an empty slice ends the loop.
        const original_list slice = list.slice(from, 999, from);
        if (slice.empty()) break;
        EXPECT_LE(slice.size(), 999u);
        for (const auto& f : slice) inodes.push_back(f.identity.inode);
    }
    ASSERT_EQ(inodes.size(), count);
    std::size_t k = 0;
    // Survivors of the first loop come first in their order, then the replacing originals in
    // theirs.
    for (std::size_t i = 0; i < count; ++i)
        if (i % 4 != 0) {
            EXPECT_EQ(inodes[k++], i);
        }
    for (std::size_t i = 0; i < count; i += 4) EXPECT_EQ(inodes[k++], count + i);
    list.clear();
    EXPECT_TRUE(list.empty());
}

// The erase step keeps each folder open for the originals after the first one in it; a folder
// met again later, and one swapped for a link since the originals were read, are checked anew.
TEST(ErasePlainly, OriginalsOfInterleavedAndSwappedFoldersAreEachCheckedInTheirFolder) {
    engine_test::scratch_dir dir;
    for (const char* folder : {"a", "b", "c", "elsewhere"}) fs::create_directories(dir / folder);
    // The order a, b, a, c, c, b means a and b are met again after another folder.
    const std::vector<std::string> names{"a/1", "a/2", "b/1", "a/3", "c/1", "c/2", "b/2"};
    original_list originals;
    for (const std::string& name : names) {
        write_bytes(dir / name, {1});
        original_file original;
        ASSERT_TRUE(identify_original(dir.wide(name), original)) << name;
        originals.push_back(original);
    }
    write_bytes(dir / "elsewhere" / "1", {1});
    write_bytes(dir / "elsewhere" / "2", {1});
    // c is moved away and a link to elsewhere takes its name; elsewhere also holds files 1 and 2,
    // so only a check of the folder can tell them apart.
    fs::rename(dir / "c", dir / "c-moved");
    fs::create_directory_symlink(dir / "elsewhere", dir / "c");
    // b/2 grows to two bytes after it was identified.
    write_bytes(dir / "b" / "2", {2, 2}); // changed since it was read

    const erase_failures failures = erase_plainly(originals);
    // Failures come in list order: c/1 and c/2 at positions 4 and 5, then b/2 at 6.
    ASSERT_EQ(failures.size(), 3u);
    EXPECT_EQ(failures[0].path, dir.wide("c/1"));
    EXPECT_EQ(failures[0].code, err_folder_replaced);
    EXPECT_EQ(failures[1].path, dir.wide("c/2"));
    EXPECT_EQ(failures[1].code, err_folder_replaced);
    EXPECT_EQ(failures[2].path, dir.wide("b/2"));
    EXPECT_EQ(failures[2].code, err_original_changed);
    // a is emptied, b keeps only the changed file, and neither the moved c nor elsewhere loses
    // anything.
    EXPECT_EQ(engine_test::folder_names(dir / "a"), std::vector<std::string>{});
    EXPECT_EQ(engine_test::folder_names(dir / "b"), std::vector<std::string>{"2"});
    EXPECT_EQ(engine_test::folder_names(dir / "c-moved"), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(engine_test::folder_names(dir / "elsewhere"), (std::vector<std::string>{"1", "2"}));
}

// A batch's worth of originals is erased by several erasers at once: each original is still
// checked in its own folder, and the failures come back one per original in the list's order.
TEST(ErasePlainly, ManyOriginalsAcrossFoldersGiveTheirFailuresInTheListsOrder) {
    engine_test::scratch_dir dir;
    // 700 files at 90 per folder fill d0 to d7, the last holding 70.
    const std::size_t count = 700, per_folder = 90;
    const auto folder = [&](std::size_t i) { return dir / engine_test::numbered("d", i / per_folder, ""); };
    const auto file = [&](std::size_t i) { return folder(i) / engine_test::numbered("f", i, ""); };
    original_list originals;
    for (std::size_t i = 0; i < count; ++i) {
        fs::create_directories(folder(i));
        write_bytes(file(i), {1});
        original_file original;
        ASSERT_TRUE(identify_original(engine_test::u16(file(i)), original)) << i;
        originals.push_back(original);
    }
    std::vector<std::u16string> changed;
    // Indexes 5, 42, 79 and so on up to 671: 19 files change after being identified.
    for (std::size_t i = 5; i < count; i += 37) {
        write_bytes(file(i), {2, 2});
        changed.push_back(originals[i].path);
    }

    const erase_failures failures = erase_plainly(originals);
    std::vector<std::u16string> failed;
    for (const erase_failure& failure : failures) {
        EXPECT_EQ(failure.code, err_original_changed);
        failed.push_back(failure.path);
    }
    // Only the changed files fail, and they come in the list's order.
    EXPECT_EQ(failed, changed);
    std::size_t left = 0;
    // Stepping by per_folder visits each folder once; the files left must equal the 19 changed
    // ones.
    for (std::size_t i = 0; i < count; i += per_folder) left += engine_test::folder_names(folder(i)).size();
    EXPECT_EQ(left, changed.size());
}

// Stopped before it began, the erase step removes nothing, and says so of each original.
TEST(ErasePlainly, AStopBeforehandErasesNothingAndSaysSo) {
    engine_test::scratch_dir dir;
    original_list originals;
    for (std::size_t i = 0; i < 100; ++i) {
        const std::string name = engine_test::numbered("f", i, "");
        write_bytes(dir / name, {1});
        original_file original;
        ASSERT_TRUE(identify_original(dir.wide(name), original));
        originals.push_back(original);
    }
    // The stop is raised before the call, so no original is erased.
    const std::atomic<bool> stop{true};
    const erase_failures failures = erase_plainly(originals, &stop);
    ASSERT_EQ(failures.size(), originals.size());
    for (std::size_t i = 0; i < failures.size(); ++i) {
        EXPECT_EQ(failures[i].path, originals[i].path);
        // Each original gets its own failure, whose text says that erasing was stopped.
        EXPECT_EQ(error_text(failures[i].code, failures[i].detail),
                  u"Original not erased [erasing was stopped]");
    }
    EXPECT_EQ(engine_test::folder_names(dir.path()).size(), 100u);
}
