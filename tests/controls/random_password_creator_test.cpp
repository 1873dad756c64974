/*
 * Drives the random password creator dialog through its controls and checks what a user would see:
 * texts, ranges, the strength meter, balloons, the clipboard and the saved file. The creator
 * fixture shows a fresh dialog for each test and fetches the length spin box, unit combo, password
 * field and meter by control id. Tests then click buttons or set values, which run the dialog's
 * handlers at once. File and message box questions are answered by callbacks installed through the
 * testing hooks. Two tests without the fixture cover the XML writer and the rule that OK takes a
 * created password only once it was kept.
 */
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include "varn32ctrl/progress_ctrl_vn.h"
#include "varn32ctrl/random_password_creator_dlg_vn.h"
#include "varn32qt/clipboard.h"
#include "varn32qt/message_boxes.h"
#include "varn32qt/testing.h"
#include "widget_test_support.h"

using Dlg = CRandomPasswordCreatorDlgVN;

namespace {

// Each test gets its own dialog as a member, so state such as the expanded mode or a created
// password never carries over between tests; the four pointers are children of that dialog.
struct creator : ::testing::Test {
    Dlg dialog;
    QSpinBox* spin = nullptr;
    QComboBox* unit = nullptr;
    QLineEdit* password = nullptr;
    CProgressCtrlVN* meter = nullptr;

    // The dialog is shown before the lookups, as it would be for a user; a failed ASSERT here
    // stops the test before its body can use a null pointer.
    void SetUp() override
    {
        dialog.show();
        spin = dialog.control<QSpinBox>(Dlg::id_length_spin);
        unit = dialog.control<QComboBox>(Dlg::id_unit);
        password = dialog.control<QLineEdit>(Dlg::id_password);
        meter = dialog.control<CProgressCtrlVN>(Dlg::id_meter);
        ASSERT_TRUE(spin && unit && password && meter);
    }
    void TearDown() override
    {
        // Some tests install answerers whose lambdas capture their own locals by reference;
        // clearing the answerer here keeps a later file question from calling into a finished
        // test. Closing balloons keeps their count at zero for the next test.
        varn32qt_testing::set_dialog_answerer(nullptr);
        close_balloons();
    }
    // A real click() emits the button's signals synchronously, so the dialog's reaction is
    // complete when this returns.
    void click(int id) { dialog.control<QPushButton>(id)->click(); }
};

// A file that cannot be opened yields an empty string, so a missing save shows up as an unequal
// comparison; the bytes are read as Latin-1, matching the encoding declared in the expected XML
// header.
QString read_file(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

} // namespace

// The defaults are checked: collapsed, the expand button labelled "&Save", Copy disabled while
// collapsed, a character length of 16 within 5..32, and a meter whose upper bound equals the
// 32-character maximum and which shows 0 bits before any password exists. A QLineEdit child named
// "2049" must exist as well.
TEST_F(creator, OpensCollapsedWithSixteenCharacters)
{
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Random Password Creator"));
    EXPECT_FALSE(dialog.IsExpanded());
    EXPECT_EQ(dialog.control<QPushButton>(Dlg::id_expand)->text(), QStringLiteral("&Save"));
    EXPECT_FALSE(dialog.control(Dlg::id_copy)->isEnabled());
    EXPECT_EQ(unit->currentText(), QStringLiteral("chars"));
    EXPECT_EQ(spin->minimum(), 5);
    EXPECT_EQ(spin->maximum(), 32);
    EXPECT_EQ(spin->value(), 16);
    EXPECT_TRUE(dialog.findChild<QLineEdit*>(QStringLiteral("2049")));
    EXPECT_EQ(meter->upper(), 32);
    EXPECT_EQ(meter->display_text(), QStringLiteral("Bits:  0"));

    // Expanding through the same button flips its label to "&Hide" and enables Copy.
    click(Dlg::id_expand);
    EXPECT_TRUE(dialog.IsExpanded());
    EXPECT_EQ(dialog.control<QPushButton>(Dlg::id_expand)->text(), QStringLiteral("&Hide"));
    EXPECT_TRUE(dialog.control(Dlg::id_copy)->isEnabled());
}

// A 16-character password is sixteen lowercase hexadecimal digits. The meter's position is the
// character count (16) while its text shows 16 × 8 = 128 bits, so the drawn value is the position
// times eight.
TEST_F(creator, CreateNewMakesHexCharactersAndMovesTheMeter)
{
    click(Dlg::id_create);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{16}$")).match(password->text()).hasMatch())
        << password->text().toStdString();
    EXPECT_EQ(meter->GetPos(), 16);
    EXPECT_EQ(meter->display_text(), QStringLiteral("Bits:  128"));
    const QString first = password->text();
    click(Dlg::id_create);
    // Each Create New makes a new password, so two in a row differ.
    EXPECT_NE(password->text(), first);
}

// In bits the spin box holds the length times eight: 16 characters become 128, and 5..32 becomes
// 40..256. A bit count that is no whole character is raised on Create: 44 / 8 = 5.5 goes up to 6
// characters, so the spin box then reads 48, the password has 6 digits and the meter shows 48
// bits. Then 256 bits gives a current length of 32 characters.
TEST_F(creator, BitsAreRaisedToAWholeCharacter)
{
    unit->setCurrentIndex(Dlg::unit_bits);
    EXPECT_EQ(spin->value(), 128);
    EXPECT_EQ(spin->minimum(), 40);
    EXPECT_EQ(spin->maximum(), 256);
    spin->setValue(44);
    click(Dlg::id_create);
    EXPECT_EQ(spin->value(), 48);
    EXPECT_EQ(password->text().size(), 6);
    EXPECT_EQ(meter->display_text(), QStringLiteral("Bits:  48"));
    spin->setValue(256);
    EXPECT_EQ(dialog.current_length(), 32);
}

// Unit switches convert both ways, 16 characters to 128 bits and back, and record the new unit in
// last_unit_index. The last switch traces 47 / 8 = 5 remainder 7 down to 5, unlike Create, which
// raises a partial character.
TEST_F(creator, SwitchingUnitsConvertsTheLength)
{
    unit->setCurrentIndex(Dlg::unit_bits);
    EXPECT_EQ(spin->value(), 128);
    unit->setCurrentIndex(Dlg::unit_chars);
    EXPECT_EQ(spin->value(), 16);
    EXPECT_EQ(dialog.last_unit_index(), Dlg::unit_chars);
    // Bits that are no whole character go down to the character below.
    unit->setCurrentIndex(Dlg::unit_bits);
    spin->setValue(47);
    unit->setCurrentIndex(Dlg::unit_chars);
    EXPECT_EQ(spin->value(), 5);
}

// Text typed by hand is accepted as it is on OK: the dialog closes with IDOK and
// resulting_password returns the typed words. The meter stays at 0, since nothing was created.
TEST_F(creator, TypedPasswordIsTakenOnOkAndTheMeterStays)
{
    password->setText(QStringLiteral("my own words"));
    EXPECT_EQ(meter->GetPos(), 0);
    click(Dlg::IDOK);
    EXPECT_EQ(dialog.result(), Dlg::IDOK);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.resulting_password(), QStringLiteral("my own words"));
}

// OK, Copy and Save each refuse an empty password the same way: one balloon titled "Create new
// password", anchored at the centre of the Create New button in screen coordinates. The
// file-dialog answerer fails the test if Save ever asks for a file.
TEST_F(creator, EmptyPasswordRefusesOkCopyAndSaveWithABalloon)
{
    varn32qt_testing::set_dialog_answerer([](const auto&, QStringList&) {
        ADD_FAILURE() << "no file dialog for an empty password";
        return false;
    });
    for (int id : {int(Dlg::IDOK), int(Dlg::id_copy), int(Dlg::id_save)}) {
        // The dialog is expanded again before every click so Copy and Save are enabled, since Copy
        // is disabled while collapsed.
        dialog.Expand(true);
        click(id);
        auto balloons = open_balloons();
        ASSERT_EQ(balloons.size(), 1u) << id;
        EXPECT_EQ(balloons.front()->title(), QStringLiteral("Create new password"));
        EXPECT_EQ(balloons.front()->content(),
                  QStringLiteral("You have not created any password yet.\nClick 'Create New' button to create a password."));
        QWidget* create = dialog.control(Dlg::id_create);
        EXPECT_EQ(balloons.front()->anchor(), create->mapToGlobal(create->rect().center()));
        // The balloon is closed each round so the next button's balloon is counted alone.
        close_balloons();
    }
    // No refusal closes the dialog or sets a result.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.resulting_password().isEmpty());
}

// Copy puts the field's text on the clipboard and confirms with a "Copied" balloon; the clipboard
// is cleared afterwards so the text does not reach later tests.
TEST_F(creator, CopyPutsThePasswordOnTheClipboard)
{
    dialog.Expand(true);
    password->setText(QStringLiteral("0123abcd"));
    click(Dlg::id_copy);
    EXPECT_EQ(get_text_from_clipboard(), QStringLiteral("0123abcd"));
    auto balloons = open_balloons();
    ASSERT_EQ(balloons.size(), 1u);
    EXPECT_EQ(balloons.front()->title(), QStringLiteral("Copied"));
    EXPECT_EQ(balloons.front()->content(), QStringLiteral("Above password was copied to clipboard."));
    clear_clipboard();
}

// The answerer records the request and picks a name without an extension. The dialog adds its
// default extension ".txt" although the only filter is "*.xml", so the file lands as kept.txt. The
// written bytes are an XML declaration naming ISO-8859-1 followed by a single password element,
// each ending in a newline.
TEST_F(creator, SaveWritesTheXmlDocument)
{
    QTemporaryDir dir;
    varn32qt_testing::dialog_request seen;
    varn32qt_testing::set_dialog_answerer([&](const auto& request, QStringList& chosen) {
        seen = request;
        chosen << dir.filePath(QStringLiteral("kept"));
        return true;
    });
    dialog.Expand(true);
    password->setText(QStringLiteral("0123456789abcdef"));
    click(Dlg::id_save);
    ASSERT_EQ(seen.filters.size(), 1);
    EXPECT_EQ(seen.filters.first().name, QStringLiteral("XML files"));
    EXPECT_EQ(seen.filters.first().pattern, QStringLiteral("*.xml"));
    EXPECT_EQ(seen.default_extension, QStringLiteral(".txt"));
    EXPECT_EQ(read_file(dir.filePath(QStringLiteral("kept.txt"))),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n<password>0123456789abcdef</password>\n"));
    auto balloons = open_balloons();
    ASSERT_EQ(balloons.size(), 1u);
    EXPECT_EQ(balloons.front()->title(), QStringLiteral("Password saved"));
    EXPECT_EQ(balloons.front()->content(), QStringLiteral("Above password has been saved to the selected XML file."));
}

// A save whose file question is cancelled raises no balloon.
TEST_F(creator, CancelledSaveWritesNothing)
{
    varn32qt_testing::set_dialog_answerer([](const auto&, QStringList&) { return false; });
    password->setText(QStringLiteral("abc"));
    dialog.Expand(true);
    click(Dlg::id_save);
    EXPECT_TRUE(open_balloons().empty());
}

// Passwords a person types, read back by TinyXML exactly as written.
TEST(PasswordXml, EveryPasswordReadsBackExactly)
{
    QTemporaryDir dir;
    // The cases cover markup characters, text that looks like an entity, leading, trailing and
    // doubled blanks, accented Latin-1 letters, a character outside Latin-1 and a tab.
    const QString passwords[] = {
        QStringLiteral("a<b>&c\"d'e"),
        QStringLiteral("&#x41; is not A"),
        QStringLiteral("  two  blanks  "),
        QStringLiteral("caf\u00e9 \u00fcber"),
        QStringLiteral("\u263a smile"),
        QStringLiteral("tab\there"),
    };
    for (const QString& password : passwords) {
        // The same file name is used each round, so each save replaces the last one.
        const QString path = dir.filePath(QStringLiteral("p.xml"));
        ASSERT_TRUE(Dlg::save_password_xml(path, password)) << password.toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        TiXmlDocument document;
        document.Parse(bytes.constData());
        ASSERT_FALSE(document.Error()) << bytes.toStdString();
        const char* text = document.RootElement()->GetText();
        ASSERT_TRUE(text);
        // The writer may pick the encoding per password, so the text is decoded as Latin-1 only
        // when the header declares ISO-8859-1, and as UTF-8 otherwise; either way it must equal
        // the input exactly.
        const bool latin1 = bytes.contains("ISO-8859-1");
        EXPECT_EQ(latin1 ? QString::fromLatin1(text) : QString::fromUtf8(text), password) << bytes.toStdString();
    }
    // Saving into a folder that does not exist makes save_password_xml return false.
    EXPECT_FALSE(Dlg::save_password_xml(dir.filePath(QStringLiteral("missing/p.xml")), QStringLiteral("x")));
}

// A created password is the key to files whose originals go: OK takes it only once it was
// copied (either Copy button), saved, or the user says it was kept.
TEST(CreatorKeeping, CreatedPasswordIsTakenOnlyOnceKept)
{
    QTemporaryDir dir;
    // This answerer is used only by the Save row: it answers with kept.xml and accepts.
    varn32qt_testing::set_dialog_answerer([&dir](const auto&, QStringList& chosen) {
        chosen = {dir.filePath(QStringLiteral("kept.xml"))};
        return true;
    });
    // Each row is one case: button is the press between Create New and OK, and answer is the reply
    // to the keeping question.
    struct row {
        const char* name;
        int button;   // pressed between Create New and OK (0: none)
        int answer;   // to the question; 0: no question may come
        bool taken;
    };
    const row table[] = {
        {"copied beside the password", Dlg::id_copy_now, 0, true},
        {"copied in the save part", Dlg::id_copy, 0, true},
        {"saved to a file", Dlg::id_save, 0, true},
        {"confirmed kept", 0, mb::id_yes, true},
        {"not kept", 0, mb::id_no, false},
    };
    for (const row& r : table) {
        SCOPED_TRACE(r.name);
        // A new dialog for each row, so whether a password counts as kept is never inherited from
        // the previous row.
        Dlg dialog;
        dialog.show();
        dialog.Expand(true);
        auto click = [&dialog](int id) { dialog.control<QPushButton>(id)->click(); };
        click(Dlg::id_create);
        if (r.button)
            click(r.button);
        // Balloons from Create New, Copy or Save are closed here, so that after OK only the
        // balloon OK itself raised is counted.
        close_balloons();
        int questions = 0;
        QString question;
        // Every message box is counted. Rows with answer 0 still reply no, but they expect no
        // question at all.
        varn32qt_testing::set_message_box_answerer([&](const varn32qt_testing::message_box_request& request) {
            ++questions;
            question = request.text;
            return r.answer ? r.answer : int(mb::id_no);
        });
        const QString created = dialog.control<QLineEdit>(Dlg::id_password)->text();
        click(Dlg::IDOK);
        // The answerer is reset right after OK because its lambda captures this iteration's
        // locals.
        varn32qt_testing::set_message_box_answerer(nullptr);
        EXPECT_EQ(questions, r.answer ? 1 : 0);
        if (r.answer) {
            EXPECT_TRUE(question.startsWith(QStringLiteral("Have you copied or saved this password?")))
                << question.toStdString();
        }
        // A kept password closes the dialog and becomes the result. The "not kept" row leaves the
        // dialog open with no result and points to the way of keeping it.
        EXPECT_EQ(dialog.isVisible(), !r.taken);
        EXPECT_EQ(dialog.resulting_password(), r.taken ? created : QString());
        if (!r.taken) {
            // The way to keep it is shown beside the password.
            auto balloons = open_balloons();
            ASSERT_EQ(balloons.size(), 1u);
            EXPECT_EQ(balloons.front()->title(), QStringLiteral("Keep your password"));
        }
        close_balloons();
        clear_clipboard();
    }
    // This test has no fixture TearDown, so it clears the answerer itself.
    varn32qt_testing::set_dialog_answerer(nullptr);
}

// A password is created first, so the screenshot shows the dialog with one in place.
TEST_F(creator, ScreenshotWithTheCopyButton)
{
    click(Dlg::id_create);
    keep_screenshot(dialog, QStringLiteral("random-password-creator-copy"));
}
