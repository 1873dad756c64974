// "Quenderlock - Create SFX" of the main program: the balloon for a missing choice, a program
// made from the chosen file, and the encrypted file erased only after the program is complete.
#include <QCheckBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include <filesystem>

#include "codec/sfx.h"
#include "quenderlock/create_sfx_file_dlg.h"
#include "scratch_folder.h"
#include "varn32ctrl/tree_combobox_folder_vn.h"
#include "varn32qt/message_boxes.h"
#include "varn32qt/testing.h"
#include "varn32shext/shell_extension_switch.h"
#include "widget_test_support.h"

namespace fs = std::filesystem;

namespace {

class CreateSfxFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        drp = dir / "letter.drp";
        // Only the layout matters to SFX creation: the payload is copied as it is.
        write_text(drp, std::string("drp\0", 4) + std::string(2000, 'x'));
        stub = qEnvironmentVariable("QL_BIN_DIR", QStringLiteral(QL_BUILD_BIN_DIR)) + QStringLiteral("/win32.sfx");
        varn32qt_testing::set_message_box_answerer([this](const varn32qt_testing::message_box_request& r) {
            boxes.push_back(r.text);
            return mb::id_ok;
        });
        varn32qt_testing::set_dialog_answerer([this](const varn32qt_testing::dialog_request& r, QStringList& out) {
            requests.push_back(r.title);
            out << QString::fromStdString(drp.string());
            return true;
        });
    }
    void TearDown() override
    {
        varn32qt_testing::set_message_box_answerer(nullptr);
        varn32qt_testing::set_dialog_answerer(nullptr);
        close_balloons();
    }

    void choose(CCreateSfxFileDlg& dialog)
    {
        dialog.control<QPushButton>(CCreateSfxFileDlg::IDC_SELECT)->click();
        ASSERT_EQ(requests, std::vector<QString>{"Select Encrypted File"});
        EXPECT_EQ(dialog.control<CTreeComboboxFolderVN>(CCreateSfxFileDlg::IDC_FILE)->get_selected_path(),
                  QString::fromStdString(drp.string()));
    }

    scratch_folder dir;
    fs::path drp;
    QString stub;
    std::vector<QString> boxes;
    std::vector<QString> requests;
};

TEST_F(CreateSfxFile, OkWithoutAFileShowsTheBalloonAndStays)
{
    CCreateSfxFileDlg dialog(stub);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Quenderlock - Create SFX");
    keep_screenshot(dialog, "create-sfx-file");
    dialog.control<QPushButton>(1)->click();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(open_balloons().size(), 1u);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(CreateSfxFile, MakesTheProgramAndErasesOnlyAfterSuccess)
{
    {
        // No stub: nothing is made, and the encrypted file stays although erasing was asked.
        CCreateSfxFileDlg dialog(QString::fromStdString((dir / "missing.sfx").string()));
        dialog.show();
        choose(dialog);
        dialog.control<QCheckBox>(CCreateSfxFileDlg::IDC_ERASE)->setChecked(true);
        dialog.control<QPushButton>(1)->click();
        EXPECT_FALSE(dialog.isVisible());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].startsWith("Unable to locate ")) << boxes[0].toStdString();
        EXPECT_TRUE(fs::exists(drp));
        EXPECT_FALSE(fs::exists(dir / "letter.exe"));
    }
    boxes.clear();
    requests.clear();
    CCreateSfxFileDlg dialog(stub);
    dialog.show();
    choose(dialog);
    dialog.control<QCheckBox>(CCreateSfxFileDlg::IDC_ERASE)->setChecked(true);
    const auto payload = fs::file_size(drp);
    keep_screenshot(dialog, "create-sfx-file-chosen");
    dialog.control<QPushButton>(1)->click();
    EXPECT_FALSE(dialog.isVisible());
    // With "Test Run SFX" off nothing is started: the success box is the only one.
    EXPECT_EQ(boxes, std::vector<QString>{"SFX create process success\n\n" + QString::fromStdString((dir / "letter.exe").string())});
    ASSERT_TRUE(fs::exists(dir / "letter.exe"));
    EXPECT_EQ(fs::file_size(dir / "letter.exe"), codec::sfx_stub_area + payload);
    EXPECT_FALSE(fs::exists(drp));
}

// The registration tool missing from the program folder: the user is told to reinstall.
TEST(ShellExtensionSwitch, ToolThatCannotRunAsksToReinstall)
{
    scratch_folder empty;
    std::vector<QString> boxes;
    varn32qt_testing::set_message_box_answerer([&](const varn32qt_testing::message_box_request& r) {
        boxes.push_back(r.text);
        return mb::id_ok;
    });
    EXPECT_FALSE(switch_shell_extension(nullptr, empty.path().u16string() + u"/", true));
    varn32qt_testing::set_message_box_answerer(nullptr);
    EXPECT_EQ(boxes, std::vector<QString>{"Unable to change state. Please reinstall."});
}

} // namespace
