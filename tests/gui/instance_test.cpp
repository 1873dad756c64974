/*
 * Tests the single-instance lock and hand-over channel, command-line parsing, the program's
 * derived paths and the skin scan. Each instance test first builds a private_runtime, so
 * user_runtime_folder, the lock and the socket all resolve inside a fresh 0700 temporary folder,
 * and the caller's environment is put back afterwards. A receiving_window stands in for the main
 * window: instance_server delivers what it receives to it as events, and the tests poll its
 * vectors with wait_until. The other tests call functions with fixed inputs and compare their
 * results.
 */
#include <QLocalSocket>
#include <QWidget>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <thread>

#include "gui_test_support.h"
#include "quenderlock/command_line.h"
#include "quenderlock/instance_channel.h"
#include "quenderlock/private_messages.h"
#include "program/program_paths.h"
#include "program/skin_files.h"
#include "varn32/drop_items.h"
#include "varn32/files.h"
#include "varn32/paths.h"
#include "varn32instance/instance.h"

namespace {

// Points the user's runtime folder at a private temporary folder for one test.
class private_runtime {
public:
    // saved_ is read before the body replaces the variable, so the destructor can restore the
    // caller's value; the folder is narrowed to 0700 because, as RuntimeFolderMustBePrivate shows,
    // a folder others may enter is not used.
    private_runtime() : saved_(qgetenv("XDG_RUNTIME_DIR"))
    {
        ::chmod(dir_.path().toLocal8Bit().constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", dir_.path().toLocal8Bit());
    }
    // The destructor body runs before the members are destroyed, so the variable is restored while
    // the temporary folder still exists.
    ~private_runtime() { qputenv("XDG_RUNTIME_DIR", saved_); }
    QString path() const { return dir_.path(); }

private:
    // QTemporaryDir removes the folder with its contents on destruction, which also discards any
    // lock or socket a test left there.
    QTemporaryDir dir_;
    QByteArray saved_;
};

// A window that keeps what the hand-over delivers.
class receiving_window : public QWidget {
public:
    // Message numbers in arrival order; a drop is recorded as drop_files_event::message_number so
    // its order against activations can be checked.
    std::vector<int> messages;
    // One parsed item list per drop, in the same order as its entries in messages.
    std::vector<string_list> drops;

protected:
    // Records the two kinds of hand-over event and returns true so QWidget never sees them; every
    // other event goes to QWidget as usual.
    bool event(QEvent* e) override
    {
        if (e->type() == drop_files_event::type_id) {
            string_list items;
            // The cast is sound only because the type id matched above; the block is moved out of
            // the event into parse_drop_items, which fills items.
            parse_drop_items(std::move(static_cast<drop_files_event*>(e)->block()), items);
            drops.push_back(items);
            messages.push_back(drop_files_event::message_number);
            return true;
        }
        if (int(e->type()) == WM_APP_ACTIVATE) {
            messages.push_back(WM_APP_ACTIVATE);
            return true;
        }
        return QWidget::event(e);
    }
};

// Converts to QStringList so EXPECT_EQ can compare the lists and print them on failure.
QStringList texts(const string_list& list)
{
    return to_qstringlist(list);
}

} // namespace

TEST(SingleInstance, OnlyTheFirstClaimHoldsTheName)
{
    private_runtime runtime;
    std::uint32_t first = 0, second = 0, third = 0;
    EXPECT_NE(setup_new_instance(u"_quenderlock_", &first, 0, 0), 0u);
    EXPECT_NE(first, 0u);
    // A second claim of a held name returns 0 and leaves its handle at 0.
    EXPECT_EQ(setup_new_instance(u"_quenderlock_", &second, 0, 0), 0u);
    EXPECT_EQ(second, 0u);
    // Another name is free.
    std::uint32_t other = 0;
    EXPECT_NE(setup_new_instance(u"_other_", &other, 0, 0), 0u);
    release_instance(&other);

    // Release sets the handle back to 0, and only after that can third claim the name again.
    release_instance(&first);
    EXPECT_EQ(first, 0u);
    release_instance(&first);   // twice is harmless
    EXPECT_NE(setup_new_instance(u"_quenderlock_", &third, 0, 0), 0u);
    release_instance(&third);
}

TEST(SingleInstance, RuntimeFolderMustBePrivate)
{
    private_runtime runtime;
    EXPECT_EQ(QString::fromStdString(user_runtime_folder()), runtime.path());
    EXPECT_EQ(QString::fromStdString(instance_path(u"_quenderlock_")), runtime.path() + "/_quenderlock_");
    // A name holding a slash yields an empty path rather than a path into a subfolder.
    EXPECT_EQ(instance_path(u"a/b"), std::string());
    // A folder others may enter is not used for the lock and the socket.
    ::chmod(runtime.path().toLocal8Bit().constData(), 0755);
    // Only the inequality is checked: with mode 0755 the folder is refused, and what is used
    // instead is left open.
    EXPECT_NE(QString::fromStdString(user_runtime_folder()), runtime.path());
    ::chmod(runtime.path().toLocal8Bit().constData(), 0700);
}

TEST(SingleInstance, HandOverDeliversActivateAndDrops)
{
    private_runtime runtime;
    receiving_window window;
    EXPECT_FALSE(post_to_running_instance(WM_APP_ACTIVATE, nullptr, 0));   // nobody listens yet

    instance_server server(&window);
    ASSERT_TRUE(server.listen());
    // The server listens on the same path that clients compute from the runtime folder, so both
    // sides meet in the private folder.
    EXPECT_EQ(server.path(), instance_socket_path());
    EXPECT_TRUE(post_to_running_instance(WM_APP_ACTIVATE, nullptr));
    // One name holds a space and the other non-ASCII letters, so the round trip through
    // build_drop_block and parse_drop_items must keep both whole.
    const string_list items = {make_string(u"/tmp/a b.txt"), make_string(u"/tmp/\u00e9t\u00e9/c.drp")};
    const drop_block block = build_drop_block(items);
    EXPECT_TRUE(post_to_running_instance(drop_files_event::message_number, &block));
    // Delivery is asynchronous: the test waits, bounded by 5000, for both messages, then checks
    // they arrived in the order posted.
    ASSERT_TRUE(wait_until([&] { return window.messages.size() == 2; }, 5000));
    EXPECT_EQ(window.messages[0], WM_APP_ACTIVATE);
    EXPECT_EQ(window.messages[1], drop_files_event::message_number);
    EXPECT_EQ(texts(window.drops.at(0)), texts(items));
}

TEST(SingleInstance, HandOverWaitsForAnInstanceThatIsStillStarting)
{
    private_runtime runtime;
    receiving_window window;
    instance_server server(&window);
    // -1 means the posting thread has not finished; it becomes 1 on delivery or 0 on failure, and
    // it is atomic because another thread writes it.
    std::atomic<int> delivered{-1};
    // The second start posts from its own thread, so the main thread stays free to start listening
    // and receive the message while that post waits.
    std::thread second_start([&delivered] { delivered = post_to_running_instance(WM_APP_ACTIVATE, nullptr) ? 1 : 0; });
    // The first instance opens its window a little later.
    wait_until([] { return false; }, 300);
    ASSERT_TRUE(server.listen());
    EXPECT_TRUE(wait_until([&] { return window.messages.size() == 1; }, 10000));
    second_start.join();
    EXPECT_EQ(delivered.load(), 1);
}

TEST(SingleInstance, UnknownAndOversizedFramesAreDropped)
{
    private_runtime runtime;
    receiving_window window;
    instance_server server(&window);
    ASSERT_TRUE(server.listen());

    // A raw socket writes frames directly, without post_to_running_instance, so malformed frames
    // can be sent.
    QLocalSocket socket;
    socket.connectToServer(instance_socket_path());
    ASSERT_TRUE(socket.waitForConnected(3000));
    socket.write(instance_frame(4711, nullptr));   // no such message
    QByteArray huge = instance_frame(drop_files_event::message_number, nullptr);
    huge[4] = char(0xFF);
    huge[7] = char(0x7F);   // a length far beyond the limit
    socket.write(huge);
    socket.waitForBytesWritten(3000);
    // The server drops the connection and neither frame reaches the window.
    ASSERT_TRUE(wait_until([&] { return socket.state() == QLocalSocket::UnconnectedState; }, 5000));
    EXPECT_TRUE(window.messages.empty());

    // The server still serves the next one.
    EXPECT_TRUE(post_to_running_instance(WM_APP_ACTIVATE, nullptr));
    // A new connection is still served, so a bad client loses only its own connection.
    ASSERT_TRUE(wait_until([&] { return window.messages.size() == 1; }, 5000));
}

TEST(CommandLine, PathsSwitchesAndOptions)
{
    using A = command_line_action;
    // One expected outcome per argument list; items and minimized are compared only when the
    // action is run, and refused holds the option named by an unknown_option answer.
    struct row {
        std::vector<std::string> arguments;
        QStringList items;
        bool minimized;
        A action = A::run;
        std::string refused = {};
    };
    // As the rows show, the switch ends the scan: a.txt before it is kept, b.txt or --bogus after
    // it is ignored. The slash form matches in any case (/MINIMIZED) but the double-dash form does
    // not (--MINIMIZED is refused), and an empty argument adds nothing.
    const std::vector<row> table = {
        {{}, {}, false},
        {{"a.txt", "/minimized", "b.txt"}, {"/work/a.txt"}, true},
        {{"/MINIMIZED", "a.txt"}, {}, true},
        {{"/data/x.drp", "sub/y.txt"}, {"/data/x.drp", "/work/sub/y.txt"}, false},
        {{"/Minimized/"}, {"/Minimized/"}, false},   // a path, not the switch
        // The desktop's own spelling of the switch, with the same end of the scan.
        {{"a.txt", "--minimized", "--bogus"}, {"/work/a.txt"}, true},
        {{"--MINIMIZED"}, {}, false, A::unknown_option, "--MINIMIZED"},
        // "--help" and "--version" answer wherever they stand before the end of the scan.
        {{"--help"}, {}, false, A::help},
        {{"a.txt", "--version", "b.txt"}, {"/work/a.txt"}, false, A::version},
        {{"/minimized", "--help"}, {}, true},
        // After "--" every argument is a path, even an option or the switch.
        {{"--", "--help", "-x", "/minimized", "--"}, {"/work/--help", "/work/-x", "/minimized", "/work/--"}, false},
        {{"a.txt", "--", "--minimized"}, {"/work/a.txt", "/work/--minimized"}, false},
        // Any other word starting with "-" is refused, never taken as a file.
        {{"a.txt", "--bogus", "b.txt"}, {"/work/a.txt"}, false, A::unknown_option, "--bogus"},
        {{"-h"}, {}, false, A::unknown_option, "-h"},
        {{"-"}, {}, false, A::unknown_option, "-"},
        {{"--help=x"}, {}, false, A::unknown_option, "--help=x"},
        {{"./-h"}, {"/work/./-h"}, false},
        {{""}, {}, false},
    };
    for (const row& r : table) {
        const command_line line = read_command_line(r.arguments, u"/work");
        // The printed arguments go with each failure so the failing row can be told apart.
        const std::string where = ::testing::PrintToString(r.arguments);
        EXPECT_EQ(line.action, r.action) << where;
        EXPECT_EQ(line.unknown_option, r.refused) << where;
        if (r.action == A::run) {
            EXPECT_EQ(to_qstringlist(line.items), r.items) << where;
            EXPECT_EQ(line.start_minimized, r.minimized) << where;
        }
    }
}

// Names after "--" and before any option are the file system's bytes, kept whole.
TEST(CommandLine, PathsAfterTheSeparatorKeepTheirBytes)
{
    const std::string name = "-caf\xe9.txt";   // Latin-1, not UTF-8
    const command_line line = read_command_line({"--", name}, u"/work");
    ASSERT_EQ(line.items.size(), 1u);
    std::string bytes;
    // path_to_native turns the stored item back into file-system bytes; equality shows the byte
    // that is not UTF-8 survived parsing next to the /work prefix.
    ASSERT_TRUE(path_to_native(*line.items[0], bytes));
    EXPECT_EQ(bytes, "/work/" + name);
}

TEST(CommandLine, AnswersForHelpVersionAndUnknownOptions)
{
    command_line line;
    line.action = command_line_action::help;
    // The answer carries the stdout text, the stderr text and the exit status instead of printing
    // anything.
    command_line_answer answer = answer_command_line(line, "quenderlock");
    EXPECT_EQ(answer.status, 0);
    EXPECT_TRUE(answer.err.empty());
    for (const char* part : {"Usage: quenderlock [--minimized] [--] [PATH]...", "--minimized, /minimized", "--version"})
        EXPECT_NE(answer.out.find(part), std::string::npos) << part;

    line.action = command_line_action::version;
    answer = answer_command_line(line, "quenderlock");
    EXPECT_EQ(answer.out, "quenderlock " QL_VERSION_TEXT "\n");

    line.action = command_line_action::unknown_option;
    line.unknown_option = "--bogus";
    answer = answer_command_line(line, "quenderlock");
    // An unknown option gives status 2 and writes only to err.
    EXPECT_EQ(answer.status, 2);
    EXPECT_TRUE(answer.out.empty());
    // rfind at position 0 checks that err begins with this line; more text may follow it.
    EXPECT_EQ(answer.err.rfind("quenderlock: unknown option \"--bogus\"\n", 0), 0u) << answer.err;
}

TEST(ProgramPaths, BesideTheProgramAndInTheUsersFolder)
{
    QTemporaryDir config;
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    // XDG_CONFIG_HOME points at the temporary folder only around build_program_paths, so the
    // stored data paths come from it and the variable is restored before any check.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    program_paths paths;
    ASSERT_EQ(build_program_paths(u"/opt/ql/bin/quenderlock", paths), paths_result::ok);
    qputenv("XDG_CONFIG_HOME", saved);
    // The sfx stub, skins and sounds paths are all built on the program's own folder, the path up
    // to its last slash.
    EXPECT_EQ(paths.program_folder, u"/opt/ql/bin/");
    EXPECT_EQ(paths.sfx_stub, u"/opt/ql/bin/win32.sfx");
    EXPECT_EQ(paths.skins_folder, u"/opt/ql/bin/skins/");
    EXPECT_EQ(paths.sounds_folder, u"/opt/ql/bin/ogg/");
    EXPECT_EQ(paths.data_folder, to_u16(config.path() + "/"));
    EXPECT_EQ(paths.settings_file, to_u16(config.path() + "/Quenderlock/Quenderlock.ini"));
    EXPECT_EQ(paths.bookmarks_file, to_u16(config.path() + "/Quenderlock/bookmarks.ini"));
    // A bare name with no folder part fails with no_program_folder.
    EXPECT_EQ(build_program_paths(u"quenderlock", paths), paths_result::no_program_folder);
}

// Our libraries and helpers sit beside the program in the build tree and in the library folder
// of an installed tree; the program must find them in both (the hotkey's library among them).
TEST(ProgramPaths, PrivateLibrariesInBuildAndInstalledTrees)
{
    // The installed location is the library folder reached from bin/ through "..", with
    // QL_INSTALL_LIBDIR given at build time.
    const QString installed = QStringLiteral("bin/../" QL_INSTALL_LIBDIR "/libvarn32kbhook.so");
    const struct {
        QString present; // relative to the tree; empty for none
        QString expected;
    } rows[] = {
        {"bin/libvarn32kbhook.so", "bin/libvarn32kbhook.so"},
        {installed, installed},
        {"", "bin/libvarn32kbhook.so"}, // named beside the program for the message
    };
    // Each row builds a fresh tree holding at most one copy of the library; cleanPath folds
    // "bin/.." away so the installed copy lands in the library folder itself.
    for (const auto& row : rows) {
        program_state state;
        if (!row.present.isEmpty())
            state.file(QDir::cleanPath(row.present), 1);
        // bin/ is made in every row, so the program folder passed below exists even when no
        // library file does.
        QDir().mkpath(state.folder() + "/bin");
        const QString tree = state.folder() + "/";
        // The installed row expects the "bin/../" spelling kept, so the returned path is built
        // from the program folder, not cleaned.
        EXPECT_EQ(private_library_file(to_u16(tree + "bin/"), u"libvarn32kbhook.so"), to_u16(tree + row.expected))
            << row.present.toStdString();
    }
}

TEST(SkinFiles, EveryPathWithIniIsASkin)
{
    program_state state;
    state.file("skins/blue/blue.ini", 1);
    state.file("skins/blue/blue.bmp", 1);
    state.file("skins/red/red.ini", 1);
    state.file("skins/notes.ini.txt", 1);
    state.file("skins/UPPER.INI", 1);   // the test is exact: not a skin
    const std::u16string folder = to_u16(state.folder() + "/skins/");
    // As the expectations show, ".ini" matches anywhere in the path and only in lower case:
    // notes.ini.txt counts, UPPER.INI does not.
    const skin_file_list skins = scan_skin_files(folder);

    // The listing's order decides the numbers.
    string_list listed;
    ASSERT_TRUE(get_dir_tree(folder, listed, true));
    QStringList expected;
    for (const string_ptr& p : listed)
        if (p->find(u".ini") != std::u16string::npos)
            expected << to_qstring(*p);
    ASSERT_EQ(skins.size(), 3u);
    QStringList names;
    for (std::size_t i = 0; i < skins.size(); ++i) {
        EXPECT_EQ(to_qstring(skins[i]->path), expected.at(qsizetype(i)));
        // Each skin's index is its position in the listing.
        EXPECT_EQ(skins[i]->index, int(i));
        names << to_qstring(skins[i]->name);
    }
    // Names are sorted before comparing since the listing order is not fixed; a name drops the
    // folder and the ".ini" part, so notes.ini.txt becomes notes.txt.
    names.sort();
    EXPECT_EQ(names, (QStringList{"blue", "notes.txt", "red"}));
    // A missing folder gives an empty list, not an error.
    EXPECT_TRUE(scan_skin_files(u"/no/such/folder/").empty());
}
