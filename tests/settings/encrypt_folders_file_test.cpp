/*
 * Tests save_encrypt_folders and load_encrypt_folders, which keep folders, their passwords and
 * their run conditions as settings text. The file is protected by qrypt2 with a key file beside
 * it. write_protected builds a file in the state the program leaves it, and stored briefly
 * restores the file to read one key, then protects it again. A successful save empties the
 * caller's list, while a failed save keeps both the list and the file. An untrusted file on load
 * is reset and deleted, but an unusable key resets the list and keeps the file. The cases also pin
 * down text preservation, per-user binding, reading order, defaults, size limits and leftover
 * files.
 */
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <vector>

#include "program/data_messages.h"
#include "program/encrypt_folders_file.h"
#include "temp_folder.h"
#include "varn32/ini.h"
#include "varn32/strings.h"
#include "varn32qrypt/qrypt2.h"

namespace {

namespace fs = std::filesystem;
using varn32qrypt::qrypt_outcome;

std::string u8(std::u16string_view s) { return wstr_to_mbstr2(std::u16string(s)); }

// Creates an entry with the paged SafeBuffer storage that load_encrypt_folders is also given, then
// sets its password text.
std::shared_ptr<quenderlock::_auto_folder_item> folder(std::u16string path, std::u16string_view password) {
    auto item = new_auto_folder_item(std::move(path), SafeBuffer::paged);
    item->set_password_text(password);
    return item;
}

class EncryptFoldersFileTest : public temp_folder_test {
public:
    std::string data_file() const { return path("encryptfolders.dat"); }
    std::u16string data_path() const { return mbstr_to_wstr2(data_file()); }

    // A data file with the given settings-file text, protected as the program leaves it.
    void write_protected(const std::string& text) {
        write_text(data_file(), text);
        // qrypt2 scrambles the file in place, and the assertion requires that outcome, so the
        // setup fails loudly if the key is unusable.
        ASSERT_EQ(qrypt2(data_file()), qrypt_outcome::scrambled);
    }
    // The value of a key in the protected file, read as the program does.
    std::string stored(const char16_t* section, const char16_t* key) {
        EXPECT_EQ(qrypt2(data_file()), qrypt_outcome::restored);
        std::u16string value;
        get_ini(data_path(), section, key, value);
        EXPECT_EQ(qrypt2(data_file()), qrypt_outcome::scrambled);
        return u8(value);
    }
    unsigned mode() const {
        struct stat st{};
        // Masks the mode to the permission and special bits; a missing file reads as 0, which no
        // assertion here expects.
        return stat(data_file().c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
};

TEST_F(EncryptFoldersFileTest, TwoFoldersSaveAsNumberedSectionsAndLoadBackWhole) {
    auto_folder_list list = {folder(u"/home/u/Documents", u"first secret"), folder(u"/srv/ä ö", u"second")};
    list[0]->hint = u"the usual";
    list[0]->algorithm = 3;
    list[0]->recurse = false;
    list[0]->overwrite = true;
    list[0]->run_on_logoff = false;
    list[1]->obfuscate = false;
    list[1]->run_on_exit = false;

    const auto result = save_encrypt_folders(data_path(), list);
    ASSERT_TRUE(result.saved);
    // A successful save hands the list over and leaves it empty.
    EXPECT_TRUE(list.empty());
    // 0400 means read-only for the owner, and the password text must not appear anywhere in the
    // stored bytes.
    EXPECT_EQ(mode(), 0400u);
    EXPECT_EQ(read_text(data_file()).find("secret"), std::string::npos);

    EXPECT_EQ(stored(u"Header", u"FileVersion"), "0.9");
    EXPECT_EQ(stored(u"FOLDER 001", u"Path"), "/home/u/Documents");
    EXPECT_EQ(stored(u"FOLDER 002", u"Path"), "/srv/ä ö");
    EXPECT_EQ(stored(u"FOLDER 001", u"Algorithm"), "3");
    // Flags are stored as 0 or 1 in numbered sections whose names are in upper case, unlike the
    // bookmarks file.
    EXPECT_EQ(stored(u"FOLDER 001", u"Recurse"), "0");
    EXPECT_EQ(stored(u"FOLDER 002", u"Recurse"), "1");

    auto_folder_list loaded;
    EXPECT_TRUE(load_encrypt_folders(data_path(), loaded, SafeBuffer::paged).empty());
    ASSERT_EQ(loaded.size(), 2u);
    const quenderlock::_auto_folder_item& a = *loaded[0];
    EXPECT_EQ(u8(a.path), "/home/u/Documents");
    EXPECT_EQ(u8(a.password_text()), "first secret");
    EXPECT_EQ(u8(a.hint), "the usual");
    EXPECT_EQ(a.algorithm, 3);
    EXPECT_FALSE(a.recurse);
    EXPECT_TRUE(a.obfuscate);
    EXPECT_TRUE(a.overwrite);
    EXPECT_TRUE(a.run_on_exit);
    EXPECT_FALSE(a.run_on_logoff);
    EXPECT_TRUE(a.run_on_shutdown);
    // The password buffer always has the fixed size password_buffer_bytes, whatever the length of
    // the text in it.
    EXPECT_EQ(a.password.size(), quenderlock::_auto_folder_item::password_buffer_bytes);
    const quenderlock::_auto_folder_item& b = *loaded[1];
    EXPECT_EQ(u8(b.path), "/srv/ä ö");
    EXPECT_EQ(u8(b.password_text()), "second");
    EXPECT_FALSE(b.obfuscate);
    EXPECT_FALSE(b.run_on_exit);
    // Reading leaves the file protected and readable by its owner only, and no copy beside it.
    EXPECT_EQ(mode(), 0400u);
    EXPECT_EQ(read_text(data_file()).find("second"), std::string::npos);
    // Two entries, the data file and its key, show that loading left no clear copy beside the
    // file.
    EXPECT_EQ(entries_in_folder(), 2); // file and key

    // Loading again yields each folder once.
    EXPECT_TRUE(load_encrypt_folders(data_path(), loaded, SafeBuffer::paged).empty());
    // The same list filled a second time still has two entries, because loading replaces rather
    // than appends.
    EXPECT_EQ(loaded.size(), 2u);
}

TEST_F(EncryptFoldersFileTest, TextsTheReaderWouldChangeSurviveTheRoundTrip) {
    // Each password is also built into its folder's path, so spaces at either end, quotes, INI
    // separators and a value made only of spaces are all checked in both fields.
    const std::vector<std::u16string> passwords = {u" lead", u"trail ", u"'single'", u"\"double\"",
                                                   u"a=b;c#[d]", u"\"", u"   "};
    auto_folder_list list;
    for (const auto& p : passwords) list.push_back(folder(u"/f" + p, p));
    list[0]->hint = u" spaced hint ";
    ASSERT_TRUE(save_encrypt_folders(data_path(), list).saved);
    auto_folder_list loaded;
    load_encrypt_folders(data_path(), loaded, SafeBuffer::paged);
    ASSERT_EQ(loaded.size(), passwords.size());
    for (size_t i = 0; i < passwords.size(); ++i) {
        EXPECT_EQ(u8(loaded[i]->password_text()), u8(passwords[i]));
        EXPECT_EQ(u8(loaded[i]->path), u8(u"/f" + passwords[i]));
    }
    EXPECT_EQ(u8(loaded[0]->hint), " spaced hint ");
}

TEST_F(EncryptFoldersFileTest, UntrustedFilesAreResetAndDeleted) {
    struct reset_case {
        const char* what;
        std::function<void(EncryptFoldersFileTest&)> prepare;
    };
    const std::string good = "[Header]\nFileVersion=0.9\n[FOLDER 001]\nPath=/a\nPassword=p\n";
    // Every case ends the same way: one reset message, an emptied list and a deleted file. A file
    // left in clear or an empty file is treated like a damaged one.
    const std::vector<reset_case> cases = {
        {"no FileVersion",
         [](EncryptFoldersFileTest& t) { t.write_protected("[FOLDER 001]\nPath=/a\nPassword=p\n"); }},
        {"empty FileVersion",
         [](EncryptFoldersFileTest& t) { t.write_protected("[Header]\nFileVersion=\n[FOLDER 001]\nPath=/a\n"); }},
        {"left in clear", [&](EncryptFoldersFileTest& t) { write_text(t.data_file(), good); }},
        {"tampered with",
         [&](EncryptFoldersFileTest& t) {
             t.write_protected(good);
             std::string bytes = read_text(t.data_file());
             // Byte 30 lies past the 8-byte magic and the 12-byte nonce that the qrypt2 tests lay
             // out, so this flips a bit of the protected text.
             bytes[30] ^= 1;
             write_text(t.data_file(), bytes);
         }},
        {"empty file", [](EncryptFoldersFileTest& t) { write_text(t.data_file(), ""); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case deleted the file, so each case starts from its own prepared file.
        c.prepare(*this);
        auto_folder_list list = {folder(u"/stale", u"x")};
        const auto messages = load_encrypt_folders(data_path(), list, SafeBuffer::paged);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(u8(messages[0]), "Unable to load data!\n\nForcing reset.");
        EXPECT_TRUE(list.empty());
        EXPECT_FALSE(fs::exists(data_file()));
    }
}

TEST_F(EncryptFoldersFileTest, FileCopiedToAnotherUsersDataFolderCannotBeReadThere) {
    auto_folder_list list = {folder(u"/home/alice/private", u"alice's password")};
    ASSERT_TRUE(save_encrypt_folders(data_path(), list).saved);

    fs::create_directory(path("bob"));
    const std::string bobs = path("bob/encryptfolders.dat");
    fs::copy_file(data_file(), bobs);
    // Loading in bob's folder uses a different key, so alice's file is reset and the copy is
    // deleted, while her own file still opens with her key.
    auto_folder_list bob_list = {folder(u"/stale", u"x")}; // bob's key file is made on first use
    const auto messages = load_encrypt_folders(mbstr_to_wstr2(bobs), bob_list, SafeBuffer::paged);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], msg_load_reset);
    EXPECT_TRUE(bob_list.empty());
    EXPECT_FALSE(fs::exists(bobs));

    auto_folder_list alice_list;
    EXPECT_TRUE(load_encrypt_folders(data_path(), alice_list, SafeBuffer::paged).empty());
    ASSERT_EQ(alice_list.size(), 1u);
    EXPECT_EQ(u8(alice_list[0]->password_text()), "alice's password");
}

TEST_F(EncryptFoldersFileTest, UnusableKeyResetsTheListButKeepsTheFile) {
    auto_folder_list list = {folder(u"/a", u"p")};
    ASSERT_TRUE(save_encrypt_folders(data_path(), list).saved);
    const std::string bytes = read_text(data_file());
    // Opening the key to group and other makes it unusable.
    chmod(path("qrypt2.key").c_str(), 0644);
    const auto messages = load_encrypt_folders(data_path(), list, SafeBuffer::paged);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], msg_load_reset);
    EXPECT_TRUE(list.empty());
    // Unlike an untrusted data file, this one is kept byte for byte and keeps its 0400 mode,
    // because the fault lies with the key.
    EXPECT_EQ(read_text(data_file()), bytes);
    EXPECT_EQ(mode(), 0400u);
}

TEST_F(EncryptFoldersFileTest, ReadingStopsAtTheFirstSectionWithoutPath) {
    // A FileVersion other than 0.9 is accepted. The first section has no Path, so nothing loads
    // and the file is kept.
    write_protected("[Header]\nFileVersion=1.7\n[FOLDER 001]\nPassword=p\n[FOLDER 002]\nPath=/b\nPassword=q\n");
    auto_folder_list list;
    EXPECT_TRUE(load_encrypt_folders(data_path(), list, SafeBuffer::paged).empty());
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(fs::exists(data_file()));

    write_protected("[Header]\nFileVersion=0.9\n[FOLDER 001]\nPath=/a\n[FOLDER 002]\nPath=/b\n[FOLDER 004]\nPath=/d\n");
    EXPECT_TRUE(load_encrypt_folders(data_path(), list, SafeBuffer::paged).empty());
    // Sections 001 and 002 load, and the gap at 003 stops reading, so 004 is never reached.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(u8(list[1]->path), "/b");
    // Keys that are missing keep the defaults of a new entry.
    EXPECT_TRUE(list[1]->password_text().empty());
    EXPECT_TRUE(list[1]->recurse);
    EXPECT_FALSE(list[1]->overwrite);
}

TEST_F(EncryptFoldersFileTest, MalformedFlagKeepsItsDefaultAndIsReported) {
    write_protected("[Header]\nFileVersion=0.9\n[FOLDER 001]\nPath=/a\nRecurse=perhaps\nOverwrite=1\nAlgorithm=2x\n");
    auto_folder_list list;
    const auto messages = load_encrypt_folders(data_path(), list, SafeBuffer::paged);
    ASSERT_EQ(messages.size(), 1u);
    // Only the flag produces a message: Overwrite=1 reads as true, and Algorithm=2x loads as 2
    // without complaint.
    EXPECT_EQ(u8(messages[0]), "Invalid boolean format: perhaps (use 'true' or 'false')");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list[0]->recurse);
    EXPECT_TRUE(list[0]->overwrite);
    EXPECT_EQ(list[0]->algorithm, 2);
}

TEST_F(EncryptFoldersFileTest, EntriesWithoutPasswordOrConditionBlockSaving) {
    write_protected("[Header]\nFileVersion=0.9\n");
    const std::string before = read_text(data_file());

    auto no_condition = folder(u"/b", u"pw");
    no_condition->run_on_exit = no_condition->run_on_logoff = no_condition->run_on_shutdown = false;
    struct problem_case {
        auto_folder_list list;
        size_t index;
        std::u16string message;
    };
    const std::vector<problem_case> cases = {
        {{new_auto_folder_item(u"/new", SafeBuffer::paged)},
         0,
         u"You have not set a password for\n\n/new\n\nTo set the password, type it to the Password field and "
         u"then click Apply.\n\nTo remove the folder from the list, select the folder and click Remove."},
        {{folder(u"/a", u"pw"), no_condition, new_auto_folder_item(u"/c", SafeBuffer::paged)},
         1,
         u"You have not selected any condition for\n\n/b\n\nTo select a condition, please check 'Run on Exit',\n"
         u"'Run on Logoff' or 'Run on Restart/Shutdown', and then click Apply.\n\nTo remove the folder from the "
         u"list, select the folder and click Remove."},
    };
    // Each case is copied out of the const vector because save_encrypt_folders takes the list by
    // mutable reference.
    for (auto c : cases) {
        const size_t count = c.list.size();
        const auto result = save_encrypt_folders(data_path(), c.list);
        EXPECT_FALSE(result.saved);
        // In the second case, entry 2 also has no password, but only the first problem, at index
        // 1, is reported, with its own message.
        EXPECT_EQ(result.problem_entry, c.index);
        EXPECT_EQ(u8(result.message), u8(c.message));
        EXPECT_EQ(c.list.size(), count);
        // A refused save leaves both the list and the file untouched.
        EXPECT_EQ(read_text(data_file()), before);
    }
}

TEST_F(EncryptFoldersFileTest, NewEntryStartsWithTheDocumentedDefaults) {
    const auto item = new_auto_folder_item(u"/x", SafeBuffer::paged);
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->password_text().empty());
    EXPECT_TRUE(item->hint.empty());
    EXPECT_EQ(item->algorithm, 0);
    EXPECT_TRUE(item->recurse && item->obfuscate && item->run_on_exit && item->run_on_logoff &&
                item->run_on_shutdown);
    EXPECT_FALSE(item->overwrite);
    // A new entry runs on all three session-end kinds because its three run flags start out true.
    EXPECT_TRUE(item->runs_on(session_end_kind::quit) && item->runs_on(session_end_kind::log_off) &&
                item->runs_on(session_end_kind::shut_down));
    // A kind the data file does not know runs nothing.
    EXPECT_FALSE(item->runs_on(static_cast<session_end_kind>(4)));
}

TEST_F(EncryptFoldersFileTest, UnstorableValueSavesNothingAndKeepsTheList) {
    auto_folder_list list = {folder(u"/a", u"pw")};
    ASSERT_TRUE(save_encrypt_folders(data_path(), list).saved);
    const std::string before = read_text(data_file());

    // A newline, or a path of 1101 characters (longer than the 1021 that the longest-text test
    // saves), cannot be stored. The failure is a general one, with no problem_entry pointing at a
    // list entry.
    const std::vector<std::u16string> paths = {u"/line\nbreak", u"/" + std::u16string(1100, u'x')};
    for (const auto& p : paths) {
        list = {folder(u"/a", u"pw"), folder(p, u"pw")};
        const auto result = save_encrypt_folders(data_path(), list);
        EXPECT_FALSE(result.saved);
        EXPECT_EQ(result.message, msg_save_failed);
        EXPECT_FALSE(result.problem_entry);
        EXPECT_EQ(list.size(), 2u);
        EXPECT_EQ(read_text(data_file()), before);
        // Two entries, the file and its key, show that the aborted save left nothing behind.
        EXPECT_EQ(entries_in_folder(), 2); // no leftovers
    }
}

TEST_F(EncryptFoldersFileTest, AnEmptyListSavesAFileThatLoadsEmpty) {
    auto_folder_list list;
    // Unlike the bookmarks file, an empty list still saves a file that has only its header.
    ASSERT_TRUE(save_encrypt_folders(data_path(), list).saved);
    EXPECT_EQ(stored(u"Header", u"FileVersion"), "0.9");
    EXPECT_TRUE(load_encrypt_folders(data_path(), list, SafeBuffer::paged).empty());
    EXPECT_TRUE(list.empty());
}

TEST_F(EncryptFoldersFileTest, NoFileLoadsAnEmptyListQuietly) {
    auto_folder_list list = {folder(u"/stale", u"x")};
    // A missing file is no error: the list is emptied and no message is returned.
    EXPECT_TRUE(load_encrypt_folders(data_path(), list, SafeBuffer::paged).empty());
    EXPECT_TRUE(list.empty());
}

} // namespace

TEST_F(EncryptFoldersFileTest, LoadingNeverWritesThePasswordsToDisk) {
    auto_folder_list list = {folder(u"/data", u"the secret")};
    ASSERT_TRUE(save_encrypt_folders(data_path(), list).saved);
    const std::string protected_bytes = read_text(data_file());
    struct stat before{};
    ASSERT_EQ(stat(data_file().c_str(), &before), 0);

    auto_folder_list loaded;
    EXPECT_TRUE(load_encrypt_folders(data_path(), loaded, SafeBuffer::paged).empty());
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(u8(loaded[0]->password_text()), "the secret");
    // The same file, byte for byte: it was opened in memory, never decrypted in place (which
    // left the passwords in clear in it when a load was interrupted).
    struct stat after{};
    ASSERT_EQ(stat(data_file().c_str(), &after), 0);
    // An unchanged inode shows the file was not replaced during the load.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(read_text(data_file()), protected_bytes);
}

TEST_F(EncryptFoldersFileTest, LongestTextsOfThreeByteCharactersSurviveTheSave) {
    // The list is built in memory reserved for its longest text; every field at its limit in
    // characters that take three bytes each must still come back whole.
    const std::u16string longest(1021, u'\u20ac');
    auto_folder_list list = {folder(longest, u"x"), folder(u"/more", std::u16string(255, u'\u20ac'))};
    list[1]->hint = longest;
    ASSERT_TRUE(save_encrypt_folders(data_path(), list).saved);
    // The save must still succeed and leave only the file and its key.
    EXPECT_EQ(entries_in_folder(), 2);
    auto_folder_list loaded;
    EXPECT_TRUE(load_encrypt_folders(data_path(), loaded, SafeBuffer::paged).empty());
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0]->path, longest);
    EXPECT_EQ(loaded[1]->password_text(), std::u16string(255, u'\u20ac'));
    EXPECT_EQ(loaded[1]->hint, longest);
}

TEST_F(EncryptFoldersFileTest, ALinkInPlaceOfTheFileDoesNotPassOnModeChanges) {
    const std::string elsewhere = path("elsewhere");
    write_text(elsewhere, "someone's file");
    ::chmod(elsewhere.c_str(), 0644);
    // The data file name is a symbolic link to another file with mode 0644; the load's result is
    // ignored, because only the target's mode matters here.
    fs::create_symlink(elsewhere, data_file());
    auto_folder_list loaded;
    load_encrypt_folders(data_path(), loaded, SafeBuffer::paged);
    struct stat st{};
    ASSERT_EQ(stat(elsewhere.c_str(), &st), 0);
    // The target's mode is unchanged, so any mode change the load makes did not follow the link.
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}
