/*
 * Checks that setup_file_association registers an extension both in the registry layer and with
 * the desktop: a mime package under data()/mime/packages, an application entry under
 * data()/applications, and a default in config()/mimeapps.list. The results are read back through
 * xdg-mime and desktop-file-validate, exactly as the desktop would see them. Each test then checks
 * that remove_file_association undoes every piece while leaving the user's other mimeapps.list
 * lines as written. Malformed arguments and missing desktop tools must leave nothing behind, and
 * awkward program paths and markup in the description must survive unchanged.
 */
#include "varn32reg/file_association.h"

#include <filesystem>

#include "program_of_command.h"
#include "varn32reg/registry.h"
#include "xdg_sandbox.h"

using namespace varn32reg;

namespace {

// Adds to xdg_sandbox one standard setup call and two xdg-mime queries.
class file_association_test : public xdg_sandbox {
protected:
    // Arguments are the extension, the prog id, the description, an open command holding %1, and
    // an icon given as path plus ",0".
    bool setup() {
        return setup_file_association(".drp", "quenderlock_file", "Encrypted File",
                                      "\"/opt/Quender Lock/quenderlock\" \"%1\"", "/opt/Quender Lock/quenderlock,0");
    }
    // Both helpers return the first line of xdg-mime's output, so the tests see the type and
    // default the desktop sees.
    std::string filetype(const std::string& file) { return first_line("xdg-mime query filetype '" + file + "'"); }
    std::string default_app() { return first_line("xdg-mime query default application/x-quenderlock-encrypted"); }
};

TEST_F(file_association_test, setup_registers_the_type_and_the_default_application_and_remove_undoes_it) {
    const std::string sample = (folder() / "secret.drp").string();
    write_text(sample, "not really encrypted");
    // The sandbox must start without a .drp key, or the removal checks below would prove nothing.
    ASSERT_FALSE(regkey_exists(reg_root::classes_root, ".drp"));

    ASSERT_TRUE(setup());
    EXPECT_TRUE(regkey_exists(reg_root::classes_root, ".drp"));
    EXPECT_EQ(filetype(sample), "application/x-quenderlock-encrypted");
    EXPECT_EQ(default_app(), "quenderlock_file.desktop");
    const std::string entry = data() + "/applications/quenderlock_file.desktop";
    EXPECT_EQ(std::system(("desktop-file-validate '" + entry + "' >/dev/null").c_str()), 0);
    // The quoted "%1" of the open command becomes %f, and the path with its blank stays quoted.
    EXPECT_NE(read_text(entry).find("Exec=\"/opt/Quender Lock/quenderlock\" %f\n"), std::string::npos);

    // Another application's choice for another type survives the removal.
    write_text(config() + "/mimeapps.list",
               read_text(config() + "/mimeapps.list") + "text/plain=other.desktop;\n");
    ASSERT_TRUE(remove_file_association(".drp", "quenderlock_file"));
    EXPECT_FALSE(regkey_exists(reg_root::classes_root, ".drp"));
    EXPECT_NE(filetype(sample), "application/x-quenderlock-encrypted");
    EXPECT_EQ(default_app(), "");
    EXPECT_FALSE(std::filesystem::exists(entry));
    const std::string list = read_text(config() + "/mimeapps.list");
    // No trace of quenderlock_file may remain, yet the appended text/plain default must survive.
    EXPECT_EQ(list.find("quenderlock_file"), std::string::npos) << list;
    EXPECT_NE(list.find("text/plain=other.desktop;"), std::string::npos) << list;
}

TEST_F(file_association_test, malformed_arguments_change_nothing) {
    // A description 1025 characters long, used to trip the length check.
    const std::string long_text(1025, 'x');
    // Each call breaks one rule: no leading dot, a slash in the extension, path parts in the prog
    // id, an overlong description, an unmatched quote, a null description.
    EXPECT_FALSE(setup_file_association("drp", "quenderlock_file", "d", "\"/q\" \"%1\"", "/q,0"));
    EXPECT_FALSE(setup_file_association(".d/rp", "quenderlock_file", "d", "\"/q\" \"%1\"", "/q,0"));
    EXPECT_FALSE(setup_file_association(".drp", "../evil", "d", "\"/q\" \"%1\"", "/q,0"));
    EXPECT_FALSE(setup_file_association(".drp", "quenderlock_file", long_text.c_str(), "\"/q\" \"%1\"", "/q,0"));
    EXPECT_FALSE(setup_file_association(".drp", "quenderlock_file", "d", "\"/q \"%1\"", "/q,0"));
    EXPECT_FALSE(setup_file_association(".drp", "quenderlock_file", nullptr, "\"/q\" \"%1\"", "/q,0"));
    // Because data() was never created, the arguments must have been refused before any file was
    // written.
    EXPECT_FALSE(std::filesystem::exists(data()));
    EXPECT_FALSE(regkey_exists(reg_root::classes_root, ".drp"));
}

TEST_F(file_association_test, without_the_desktop_tools_nothing_half_made_stays) {
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", folder().path().c_str(), 1);
    const bool made = setup();
    ::setenv("PATH", path.c_str(), 1);
    EXPECT_FALSE(made);
    // The failed setup must roll back the registry key and the desktop entry it may already have
    // made.
    EXPECT_FALSE(regkey_exists(reg_root::classes_root, ".drp"));
    EXPECT_FALSE(std::filesystem::exists(data() + "/applications/quenderlock_file.desktop"));
}

TEST_F(file_association_test, the_entry_starts_the_program_whatever_its_path_holds) {
    const std::string entry = data() + "/applications/quenderlock_file.desktop";
    for (const std::string& program : awkward_program_paths()) {
        SCOPED_TRACE(program);
        // Here the open command is passed as a list of program and placeholder, and the icon is
        // built from the same path.
        ASSERT_TRUE(setup_file_association(".drp", "quenderlock_file", "Encrypted File", {program, "%1"},
                                           (program + ",0").c_str()));
        EXPECT_EQ(std::system(("desktop-file-validate '" + entry + "' >/dev/null").c_str()), 0);
        EXPECT_EQ(programs_of_commands("desktop", entry), std::vector<std::string>{program});
        ASSERT_TRUE(remove_file_association(".drp", "quenderlock_file"));
    }
}

TEST_F(file_association_test, open_with_menus_show_the_program_and_the_type_keeps_its_description) {
    // The seventh argument becomes the entry's Name shown in open-with menus, while the
    // description goes into the package's comment element.
    ASSERT_TRUE(setup_file_association(".drp", "quenderlock_file", "Encrypted File", {"/usr/bin/q", "%1"}, "/q,0",
                                       "Quenderlock"));
    const std::string entry = read_text(data() + "/applications/quenderlock_file.desktop");
    EXPECT_NE(entry.find("\nName=Quenderlock\n"), std::string::npos) << entry;
    const std::string package = read_text(data() + "/mime/packages/quenderlock_file.xml");
    EXPECT_NE(package.find("<comment>Encrypted File</comment>"), std::string::npos) << package;
    ASSERT_TRUE(remove_file_association(".drp", "quenderlock_file"));
}

TEST_F(file_association_test, removal_changes_only_our_own_line_of_mimeapps_list) {
    // The user's own lines, in their own spelling: no trailing ';', blanks, our entry among
    // the user's added associations.
    const std::string list = "[Added Associations]\n"
                             "application/x-quenderlock-encrypted=mine.desktop;quenderlock_file.desktop;\n"
                             "text/plain=gedit.desktop\n"
                             "\n"
                             "[Default Applications]\n"
                             "text/plain=gedit.desktop\n"
                             "image/png = eog.desktop ; \n";
    std::filesystem::create_directories(config());
    write_text(config() + "/mimeapps.list", list);
    ASSERT_TRUE(setup());
    EXPECT_EQ(default_app(), "quenderlock_file.desktop");
    ASSERT_TRUE(remove_file_association(".drp", "quenderlock_file"));
    const std::string after = read_text(config() + "/mimeapps.list");
    // The Added Associations section stays byte for byte, including our own id listed there among
    // the user's.
    EXPECT_NE(after.find("[Added Associations]\n"
                         "application/x-quenderlock-encrypted=mine.desktop;quenderlock_file.desktop;\n"
                         "text/plain=gedit.desktop\n"),
              std::string::npos)
        << after;
    // The user's spacing and missing trailing ';' are kept, and only our own default line is
    // dropped.
    EXPECT_NE(after.find("\ntext/plain=gedit.desktop\nimage/png = eog.desktop ; \n"), std::string::npos) << after;
    EXPECT_EQ(after.find("application/x-quenderlock-encrypted=quenderlock_file.desktop"), std::string::npos) << after;
}

TEST_F(file_association_test, a_description_with_markup_stays_text) {
    // XML special characters in the description are written as entities, so <, >, & and " come out
    // as &lt;, &gt;, &amp; and &quot;.
    ASSERT_TRUE(setup_file_association(".drp", "quenderlock_file", "A <b>&</b> \"file\"", "/usr/bin/q \"%1\"", "/q,0"));
    const std::string package = read_text(data() + "/mime/packages/quenderlock_file.xml");
    EXPECT_NE(package.find("A &lt;b&gt;&amp;&lt;/b&gt; &quot;file&quot;"), std::string::npos) << package;
    EXPECT_TRUE(remove_file_association(".drp", "quenderlock_file"));
}

} // namespace
