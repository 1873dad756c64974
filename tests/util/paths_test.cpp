/*
 * Tests the path helpers with tables and a scratch folder: cutting a path at its last '/', adding
 * a trailing slash, making folders, naming the running module and picking the known folders. The
 * known-folder test sets variables through scoped_env, so each nested block sees only its own XDG
 * values while HOME stays on the scratch folder for the whole test.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "temp_dir.h"
#include "varn32/paths.h"

namespace {

TEST(Paths, CuttingAndJoining)
{
    // The file part is the text after the last '/' and the folder part is everything up to and
    // including it, so "/" has an empty file part and a path without '/' has an empty folder part.
    struct row { const char16_t* path; const char16_t* file; const char16_t* folder; };
    const row rows[] = {
        {u"/dir/file.txt", u"file.txt", u"/dir/"},
        {u"file.txt", u"file.txt", u""},
        {u"/dir/", u"", u"/dir/"},
        {u"/", u"", u"/"},
        {u"", u"", u""},
        {u"C:\\dir\\file.txt", u"C:\\dir\\file.txt", u""},   // '\' is an ordinary character here
    };
    for (const auto& r : rows) {
        EXPECT_EQ(extract_filename_from_path(r.path), r.file);
        EXPECT_EQ(extract_path_from_filename(r.path), r.folder);
    }

    struct ensure_row { const char16_t* path; const char16_t* expected; };
    for (const auto& r : {ensure_row{u"/dir", u"/dir/"}, ensure_row{u"/dir/", u"/dir/"}, ensure_row{u"", u""}}) {
        std::u16string path = r.path;
        ensure_backslash(path);
        EXPECT_EQ(path, r.expected);
    }
}

TEST(Paths, CreateDirectoryMakesOnlyFoldersFollowedBySlash)
{
    temp_dir dir;
    // Only the text up to the last '/' names folders, so "x/y" makes x but no y.
    create_directory(dir.wide("x/y"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "x"));
    EXPECT_FALSE(std::filesystem::exists(dir / "x/y"));

    create_directory(dir.wide("a/b/c/"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b/c"));
    create_directory(dir.wide("a/b/c/"));   // existing folders are no error
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b/c"));

    create_directory(dir.wide("ünï/cödé/f.ini"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "ünï/cödé"));

    // The relative part is 403 characters: levels of 201 and 200 characters plus two slashes.
    const std::string deep = "d" + std::string(200, 'e') + "/" + std::string(200, 'f') + "/";
    create_directory(dir.wide(deep));   // longer than the old 255-character limit
    EXPECT_TRUE(std::filesystem::is_directory(dir / deep));
}

TEST(Paths, ModulePath)
{
    std::u16string path;
    // A null address names the test executable; true asks for its folder only, which must equal
    // the folder part cut from the full path.
    ASSERT_TRUE(get_module_path(nullptr, path, false));
    EXPECT_EQ(extract_filename_from_path(path), u"util_tests");
    std::u16string folder;
    ASSERT_TRUE(get_module_path(nullptr, folder, true));
    EXPECT_EQ(folder, extract_path_from_filename(path));

    // An address inside the library names the library.
    ASSERT_TRUE(get_module_path(reinterpret_cast<const void*>(&ensure_backslash), path, false));
    EXPECT_EQ(extract_filename_from_path(path), u"libvarn32.so");
}

// Sets an environment variable for one test and puts the old value back.
class scoped_env {
public:
    // The old value is saved before the change, so the destructor can tell an unset variable (old_
    // empty) from one set to an empty string; a null value unsets the variable.
    scoped_env(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~scoped_env() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    // The name is not copied, so it must outlive the object; every caller here passes a literal.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(KnownFolders, FollowXdg)
{
    temp_dir dir;
    scoped_env home("HOME", dir.path().c_str());
    std::u16string path;
    {
        scoped_env config("XDG_CONFIG_HOME", (dir / "conf/").c_str());
        ASSERT_TRUE(get_path_to_appdata_folder(path));
        EXPECT_EQ(path, dir.wide("conf"));
    }
    {
        // A relative XDG_CONFIG_HOME is ignored, which gives HOME/.config just as when the
        // variable is unset.
        scoped_env config("XDG_CONFIG_HOME", "relative/ignored");
        ASSERT_TRUE(get_path_to_appdata_folder(path));
        EXPECT_EQ(path, dir.wide(".config"));
    }
    {
        scoped_env config("XDG_CONFIG_HOME", nullptr);
        ASSERT_TRUE(get_path_to_appdata_folder(path));
        EXPECT_EQ(path, dir.wide(".config"));
        // Without user-dirs.dirs the documents folder is HOME/Documents. Once the file sets
        // XDG_DOCUMENTS_DIR, its $HOME is replaced by the home folder and the comment line is
        // skipped.
        ASSERT_TRUE(get_path_to_my_documents_folder(path));
        EXPECT_EQ(path, dir.wide("Documents"));
        dir.mkdir(".config");
        dir.write(".config/user-dirs.dirs", "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
        ASSERT_TRUE(get_path_to_my_documents_folder(path));
        EXPECT_EQ(path, dir.wide("Dokumente"));
    }
    {
        scoped_env dirs("XDG_CONFIG_DIRS", "/etc/one:/etc/two");
        ASSERT_TRUE(get_path_common_appdata_folder(path));
        EXPECT_EQ(path, u"/etc/one");
    }
    ASSERT_TRUE(get_path_to_program_files_folder(path));
    EXPECT_EQ(path, u"/opt");
    ASSERT_TRUE(get_path_to_program_files_common_folder(path));
    EXPECT_EQ(path, u"/usr/local/share");
}

} // namespace
