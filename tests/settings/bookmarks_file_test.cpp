/*
 * Tests save_bookmarks and load_bookmarks against an INI file in a fresh temporary folder that
 * temp_folder_test provides. Saving writes a Header section with FileVersion and then one numbered
 * Bookmark section per entry, with the folders joined by semicolons. Loading replaces the caller's
 * list and returns any messages for the user. describe turns a list into comparable strings so
 * that saved and loaded lists can be checked against each other. The cases cover the round trip,
 * deleting the file when the list is empty, lenient reading, resetting a file that has no version,
 * and refusing to save text that would not read back.
 */
#include <filesystem>
#include <vector>

#include "program/bookmarks_file.h"
#include "program/data_messages.h"
#include "temp_folder.h"
#include "varn32/strings.h"

namespace {

namespace fs = std::filesystem;

// Converts to a multi-byte string so that comparisons print readably when they fail.
std::string u8(const std::u16string& s) { return wstr_to_mbstr2(s); }

std::shared_ptr<quenderlock::_folder_bookmark> bookmark(std::u16string name, std::vector<std::u16string> folders) {
    auto b = std::make_shared<quenderlock::_folder_bookmark>();
    b->name = std::move(name);
    // Folders are held through make_string handles, which is why describe dereferences each one.
    for (auto& f : folders) b->folders.push_back(make_string(std::move(f)));
    return b;
}

// "name: folder|folder" for each bookmark.
std::vector<std::string> describe(const bookmark_list& list) {
    std::vector<std::string> out;
    for (const auto& b : list) {
        std::string line = u8(b->name) + ":";
        // Every folder gets a leading space and a trailing bar, so a bookmark with no folders
        // describes as "Empty:" and one with two folders as "A: /a| /b|".
        for (const auto& f : b->folders) line.append(" ").append(u8(*f)).append("|");
        out.push_back(line);
    }
    return out;
}

class BookmarksFileTest : public temp_folder_test {
protected:
    std::string ini() const { return path("bookmarks.ini"); }
    // The save and load functions take the path as UTF-16.
    std::u16string ini_path() const { return mbstr_to_wstr2(ini()); }
};

TEST_F(BookmarksFileTest, TwoBookmarksSaveAsNumberedSectionsAndLoadBack) {
    const bookmark_list list = {bookmark(u"Work", {u"/home/u/work", u"/srv/shared"}), bookmark(u"Empty", {})};
    ASSERT_TRUE(save_bookmarks(ini_path(), list));
    EXPECT_EQ(read_text(ini()), "[Header]\nFileVersion=0.9\n\n[Bookmark 001]\nName=Work\n"
                                "Path=/home/u/work;/srv/shared\n\n[Bookmark 002]\nName=Empty\nPath=\n");
    // The stale entry shows that loading replaces the list rather than appending to it; an empty
    // message list means success.
    bookmark_list loaded = {bookmark(u"stale", {})};
    EXPECT_TRUE(load_bookmarks(ini_path(), loaded).empty());
    EXPECT_EQ(describe(loaded), describe(list));
}

TEST_F(BookmarksFileTest, AnEmptyListDeletesTheFile) {
    ASSERT_TRUE(save_bookmarks(ini_path(), {bookmark(u"A", {u"/a"})}));
    ASSERT_TRUE(save_bookmarks(ini_path(), {}));
    EXPECT_FALSE(fs::exists(ini()));
    // Saving an empty list when no file exists still returns true.
    EXPECT_TRUE(save_bookmarks(ini_path(), {})); // nothing to delete is no failure
}

TEST_F(BookmarksFileTest, FilesAreReadAsTheyStand) {
    struct load_case {
        std::string text;
        std::vector<std::string> bookmarks;
    };
    // The first case yields no bookmarks even though its header is present. The second drops empty
    // Path segments and stops at the missing section 002, so C is never read. The third matches
    // section and key names regardless of case and gives a bookmark with no folders when Path is
    // missing.
    const std::vector<load_case> cases = {
        {"[Header]\nFileVersion=2\n[Bookmark 001]\nPath=/a\n[Bookmark 002]\nName=B\n", {}},
        {"[Header]\nFileVersion=0.9\n[Bookmark 001]\nName=A\nPath=;/a;;/b;\n[Bookmark 003]\nName=C\n",
         {"A: /a| /b|"}},
        {"[header]\nfileversion=0.9\n[BOOKMARK 001]\nNAME=A\n", {"A:"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        write_text(ini(), c.text);
        bookmark_list list;
        EXPECT_TRUE(load_bookmarks(ini_path(), list).empty());
        EXPECT_EQ(describe(list), c.bookmarks);
        // None of these files causes a reset: each one is still there after loading.
        EXPECT_TRUE(fs::exists(ini()));
    }
}

TEST_F(BookmarksFileTest, FileWithoutFileVersionIsDeleted) {
    write_text(ini(), "[Bookmark 001]\nName=A\nPath=/a\n");
    bookmark_list list = {bookmark(u"stale", {})};
    const auto messages = load_bookmarks(ini_path(), list);
    ASSERT_EQ(messages.size(), 1u);
    // A missing FileVersion gives the single reset message, empties the list and deletes the file.
    // A missing file, in the next test, empties the list without any message.
    EXPECT_EQ(messages[0], msg_load_reset);
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(fs::exists(ini()));
}

TEST_F(BookmarksFileTest, NoFileLoadsNothingQuietly) {
    bookmark_list list = {bookmark(u"stale", {})};
    EXPECT_TRUE(load_bookmarks(ini_path(), list).empty());
    EXPECT_TRUE(list.empty());
}

TEST_F(BookmarksFileTest, NamesAndFoldersTheReaderWouldChangeSurvive) {
    // Spaces at either end and enclosing quotes must come back exactly as saved.
    const bookmark_list list = {bookmark(u" padded ", {u" /lead", u"/trail "}), bookmark(u"\"quoted\"", {u"/q"})};
    ASSERT_TRUE(save_bookmarks(ini_path(), list));
    bookmark_list loaded;
    load_bookmarks(ini_path(), loaded);
    EXPECT_EQ(describe(loaded), describe(list));
}

TEST_F(BookmarksFileTest, BookmarkThatWouldNotReadBackLeavesTheFileAsItWas) {
    ASSERT_TRUE(save_bookmarks(ini_path(), {bookmark(u"A", {u"/a"})}));
    const std::string before = read_text(ini());
    std::vector<std::u16string> many;
    for (int i = 0; i < 40; ++i) many.push_back(u"/home/user/projects/some-long-folder-name-" + mbstr_to_wstr2(std::to_string(i)));
    const std::vector<bookmark_list> cases = {
        {bookmark(u"B", {u"/b"}), bookmark(u"Too many", many)},
        {bookmark(u"Line\nbreak", {u"/b"})},
    };
    for (const auto& list : cases) {
        EXPECT_FALSE(save_bookmarks(ini_path(), list));
        EXPECT_EQ(read_text(ini()), before);
        // One entry in the folder shows that a failed save leaves no temporary file behind.
        EXPECT_EQ(entries_in_folder(), 1);
    }
}

} // namespace
