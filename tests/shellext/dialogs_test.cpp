// The windows of the file-manager commands, driven by their control numbers on real ".drp"
// files made by quenderlock-cli: hints, stored names with the right and a wrong password, the
// Enter Password window and its sources, and Create SFX with its worker (an existing program
// answered No, a stop between files). With QL_SCREENSHOT_DIR set, each window is kept as a
// picture.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>

#include "codec/sfx.h"
#include "run_process.h"
#include "scratch_folder.h"
#include "shelldlg/create_sfx_dlg.h"
#include "shelldlg/enter_password_dlg.h"
#include "shelldlg/view_filename_dlg.h"
#include "shelldlg/view_hint_dlg.h"
#include "varn32ctrl/list_ctrl_vn.h"
#include "varn32ctrl/select_drive_dlg_vn.h"
#include "varn32qt/clipboard.h"
#include "varn32qt/message_boxes.h"
#include "varn32qt/testing.h"
#include "widget_test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* password = "sesame \xc3\xa9t\xc3\xa9";

fs::path bin_dir()
{
    // The widget tests' environment carries one variable only; the build names the folder too.
    const QString dir = qEnvironmentVariable("QL_BIN_DIR", QStringLiteral(QL_BUILD_BIN_DIR));
    return fs::path(dir.toStdString());
}

// A folder of encrypted files: "a b'c.drp" with a hint, "plain.drp" without, and the odd ones.
class ShellFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        write_text(dir / "pw", std::string(password) + "\n");
        encrypt("a b'c.txt", "first hint");
        encrypt("plain.txt", "");
        write_text(dir / "fake.drp", "not an encrypted file at all");
        fs::create_directories(dir / "folder.drp");
    }
    void TearDown() override
    {
        varn32qt_testing::set_message_box_answerer(nullptr);
    }

    void encrypt(const std::string& name, const std::string& hint, bool strong = false)
    {
        write_text(dir / name, "contents of " + name);
        std::vector<std::string> args = {(bin_dir() / "quenderlock-cli").string(), "--quiet", "--password-file",
                                         (dir / "pw").string()};
        if (!hint.empty())
            args.insert(args.end(), {"--hint", hint});
        if (strong)
            args.push_back("--strong");
        args.push_back((dir / name).string());
        const sfx_test::run_result r = sfx_test::run_process(args, "", {}, std::chrono::seconds(60));
        ASSERT_EQ(r.exit_code, 0) << r.output;
        fs::remove(dir / name);
    }

    selected_files files(const std::vector<std::string>& names) const
    {
        std::vector<std::string> paths;
        for (const std::string& n : names)
            paths.push_back((dir / n).string());
        return files_from_arguments(paths);
    }

    static std::vector<QString> column(CListCtrlVN* list, int c)
    {
        std::vector<QString> texts;
        for (int row = 0; row < list->GetItemCount(); ++row)
            texts.push_back(list->GetItemText(row, c));
        return texts;
    }

    scratch_folder dir;
};

TEST_F(ShellFiles, ViewPasswordHintShowsEachFilesHintOrWhyNot)
{
    const selected_files list =
        files({"a b'c.drp", "plain.drp", "fake.drp", "gone.drp", "folder.drp", "bad\xff name.drp"});
    CViewHintDlg dialog(&list);
    dialog.show();
    ASSERT_TRUE(dialog.is_initialised());
    EXPECT_EQ(dialog.windowTitle(), "Quenderlock - View Password Hint");
    EXPECT_EQ(dialog.control<QLabel>(202)->text(), "6");
    EXPECT_EQ(column(dialog.list(), 0),
              (std::vector<QString>{"a b'c.drp", "plain.drp", "fake.drp", "gone.drp", "folder.drp",
                                    QString::fromUtf8("bad\xff name.drp")}));
    EXPECT_EQ(column(dialog.list(), 1),
              (std::vector<QString>{"first hint", "-", "Not Quenderlock File", "Unable to read file",
                                    "Unable to read file", unusable_name_text()}));
    keep_screenshot(dialog, "shellext-view-password-hint");
    dialog.control<QPushButton>(1)->click();
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(ShellFiles, EnterPasswordThenViewFilename)
{
    CEnterPasswordDlg enter;
    enter.show();
    EXPECT_EQ(enter.windowTitle(), "Quenderlock - Enter Password");
    auto* field = enter.control<QLineEdit>(1002);
    ASSERT_TRUE(field);
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);

    // OK with an empty field says so and stays open.
    std::vector<QString> boxes;
    varn32qt_testing::set_message_box_answerer([&](const varn32qt_testing::message_box_request& r) {
        boxes.push_back(r.text);
        return mb::id_no;
    });
    enter.control<QPushButton>(1)->click();
    EXPECT_EQ(boxes, std::vector<QString>{"Please enter a password"});
    EXPECT_TRUE(enter.isVisible());

    // The sources act on the one field; there is no random password creator here.
    clear_clipboard();
    EXPECT_TRUE(enter.OnCommand(32778));
    EXPECT_EQ(boxes.back(), "No clipboard data available");
    copy_text_to_clipboard(QString::fromUtf8(password));
    EXPECT_TRUE(enter.OnCommand(32778));
    EXPECT_EQ(boxes.back(), "Copied from the clipboard. Clear the clipboard now?");
    EXPECT_EQ(field->text(), QString::fromUtf8(password));
    EXPECT_FALSE(enter.OnCommand(32797));
    EXPECT_TRUE(enter.OnCommand(32780));
    EXPECT_TRUE(field->text().isEmpty());
    // The drive serial's dialog is the file manager's own "Quenderlock - Select Drive".
    QString drive_title;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* drives = qobject_cast<CSelectDriveDlgVN*>(QApplication::activeModalWidget())) {
            poll.stop();
            drive_title = drives->windowTitle();
            drives->close();
        }
    });
    poll.start(10);
    EXPECT_TRUE(enter.OnCommand(32777));
    EXPECT_EQ(drive_title, "Quenderlock - Select Drive");
    field->setText(QString::fromUtf8(password));
    keep_screenshot(enter, "shellext-enter-password");
    enter.control<QPushButton>(1)->click();
    EXPECT_EQ(enter.result(), CDialogVN::IDOK);
    EXPECT_TRUE(field->text().isEmpty());

    const selected_files list = files({"a b'c.drp", "plain.drp", "fake.drp", "gone.drp"});
    CViewFilenameDlg view(&list, &enter.password());
    view.show();
    EXPECT_EQ(view.windowTitle(), "Quenderlock - View Filename");
    EXPECT_EQ(column(view.list(), 1),
              (std::vector<QString>{"a b'c.txt", "plain.txt", "Not Quenderlock File", "Unable to open"}));
    keep_screenshot(view, "shellext-view-filename");

    // A wrong password: every encrypted file says so.
    SafeBuffer wrong;
    ASSERT_TRUE(wrong.Allocate(4096));
    const std::u16string text = u"not it";
    std::copy_n(reinterpret_cast<const uint8_t*>(text.data()), text.size() * 2, wrong.data());
    CViewFilenameDlg refused(&list, &wrong);
    refused.show();
    EXPECT_EQ(column(refused.list(), 1),
              (std::vector<QString>{"Invalid Password", "Invalid Password", "Not Quenderlock File", "Unable to open"}));
}

// A password's UTF-16 text in secure memory, as the Enter Password dialog leaves it.
void put_password(SafeBuffer& buffer, const std::u16string& text)
{
    ASSERT_TRUE(buffer.Allocate(4096));
    std::copy_n(reinterpret_cast<const uint8_t*>(text.data()), text.size() * 2, buffer.data());
}

TEST_F(ShellFiles, TheAuthenticatedFormatShowsItsHintAndItsNameAfterThePassword)
{
    encrypt("strong.txt", "strong hint", true);
    const selected_files list = files({"strong.drp", "plain.drp"});
    CViewHintDlg hints(&list);
    hints.show();
    EXPECT_EQ(column(hints.list(), 1), (std::vector<QString>{"strong hint", "-"}));

    SafeBuffer right, wrong;
    put_password(right, QString::fromUtf8(password).toStdU16String());
    put_password(wrong, u"not it");
    CViewFilenameDlg names(&list, &right);
    names.show();
    EXPECT_EQ(column(names.list(), 1), (std::vector<QString>{"strong.txt", "plain.txt"}));
    CViewFilenameDlg refused(&list, &wrong);
    refused.show();
    EXPECT_EQ(column(refused.list(), 1), (std::vector<QString>{"Invalid Password", "Invalid Password"}));
}

TEST_F(ShellFiles, CreateSfxMakesProgramsAndStopsBetweenFiles)
{
    const QString stub = QString::fromStdString((bin_dir() / "win32.sfx").string());
    {
        const selected_files list = files({"a b'c.drp", "fake.drp", "gone.drp", "bad\xff name.drp", "folder.drp"});
        std::vector<QString> boxes;
        varn32qt_testing::set_message_box_answerer([&](const varn32qt_testing::message_box_request& r) {
            boxes.push_back(r.text);
            return mb::id_ok;
        });
        CCreateSfxDlg dialog(&list, stub);
        dialog.show();
        ASSERT_TRUE(wait_until([&] { return !dialog.worker_running(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog.control<QPushButton>(1)->text(), "&Close");
        EXPECT_EQ(dialog.control<QLabel>(202)->text(), "2");   // a "drp" without its header is still wrapped
        EXPECT_EQ(dialog.control<QLabel>(203)->text(), "3");
        EXPECT_EQ(dialog.control<QLabel>(1081)->text(), "An error occurred.");
        EXPECT_EQ(dialog.control<QLabel>(1083)->text(), "00:00:01");
        const auto status = column(dialog.list(), 1);
        ASSERT_EQ(status.size(), 5u);
        EXPECT_EQ(status[0], "Ready.");
        EXPECT_EQ(status[1], "Ready.");
        // A file that cannot be opened gets its box, and the box's text in its row.
        EXPECT_EQ(boxes, (std::vector<QString>{"Unable to open " + list[2].path, "Unable to open " + list[4].path}));
        EXPECT_EQ(status[2], "Unable to open " + list[2].path);
        EXPECT_EQ(status[3], unusable_name_text());
        EXPECT_EQ(status[4], "Unable to open " + list[4].path);   // a folder is no encrypted file
        EXPECT_FALSE(fs::exists(dir / "folder.exe"));
        EXPECT_TRUE(fs::exists(dir / "a b'c.exe"));
        EXPECT_EQ(fs::file_size(dir / "a b'c.exe"), codec::sfx_stub_area + fs::file_size(dir / "a b'c.drp"));
        EXPECT_TRUE(fs::exists(dir / "a b'c.drp"));   // nothing is erased here
        keep_screenshot(dialog, "shellext-create-sfx");
        dialog.control<QPushButton>(1)->click();
        EXPECT_FALSE(dialog.isVisible());
    }

    // The second file's program exists: while its question is open the user asks to stop. No
    // leaves it as it was, and the third file is listed as stopped.
    fs::remove(dir / "a b'c.exe");
    fs::remove(dir / "fake.exe");
    const fs::path existing = dir / "plain.exe";
    write_text(existing, "the user's own program");
    const selected_files list = files({"a b'c.drp", "plain.drp", "fake.drp"});
    CCreateSfxDlg dialog(&list, stub);
    std::vector<QString> questions;
    varn32qt_testing::set_message_box_answerer([&](const varn32qt_testing::message_box_request& r) {
        questions.push_back(r.text);
        if (r.text.contains("Do you want to overwrite this file?")) {
            dialog.control<QPushButton>(1)->click();   // "&Stop", while the worker waits
            return mb::id_no;
        }
        return mb::id_yes;   // "Stop process. Are you sure?"
    });
    dialog.show();
    ASSERT_TRUE(wait_until([&] { return !dialog.worker_running(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(column(dialog.list(), 1),
              (std::vector<QString>{"Ready.", "Ignored; file exists already.", "User stopped process."}));
    EXPECT_EQ(dialog.control<QLabel>(203)->text(), "2");
    EXPECT_EQ(read_text(existing), "the user's own program");
    EXPECT_FALSE(fs::exists(dir / "fake.exe"));
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[1], "Stop process. Are you sure?");
    keep_screenshot(dialog, "shellext-create-sfx-stopped");
}

TEST(CreateSfxClock, ElapsedTimeText)
{
    EXPECT_EQ(CCreateSfxDlg::clock_text(3725), "01:02:05");
    EXPECT_EQ(CCreateSfxDlg::clock_text(0), "00:00:00");
    EXPECT_EQ(CCreateSfxDlg::clock_text(90061), "01:01:01");
}

} // namespace
