// The Encrypt Folders on Exit dialog driven by its control numbers: adding, editing, removing,
// saving and reading back the list, and the rules that keep an entry from being saved.
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

#include "folders_fixture.h"
#include "quenderlock/encrypt_folders_on_exit_dlg.h"
#include "varn32ctrl/list_ctrl_vn.h"
#include "varn32ctrl/progress_ctrl_vn.h"
#include "varn32qt/message_boxes.h"

namespace {

using D = CEncryptFoldersOnExitDlg;

// Texts of every column of one row, left to right; the row must exist or topLevelItem returns
// null.
QStringList row_texts(const D& d, int row)
{
    QStringList texts;
    auto* list = d.control<CListCtrlVN>(D::IDC_FOLDERS);
    for (int c = 0; c < list->columnCount(); ++c)
        texts << list->topLevelItem(row)->text(c);
    return texts;
}

void click(const D& d, int id)
{
    // click() emits the button's signals, so the dialog reacts as it does to a user's click.
    d.control<QAbstractButton>(id)->click();
}

void type(const D& d, int id, const QString& text)
{
    // setText emits textChanged, so the strength meter and the Apply button update as they do for
    // typing.
    d.control<QLineEdit>(id)->setText(text);
}

void select_row(const D& d, int row)
{
    auto* list = d.control<CListCtrlVN>(D::IDC_FOLDERS);
    // ClearAndSelect makes the row both current and the only selection, which is what makes the
    // dialog load the entry or ask about unapplied changes.
    list->setCurrentItem(list->topLevelItem(row), 0, QItemSelectionModel::ClearAndSelect);
}

// Sets password, re-typed password and hint of the selected entry and applies them.
void set_entry(const D& d, const QString& password, const QString& hint = QString())
{
    type(d, D::IDC_PASSWORD, password);
    type(d, D::IDC_RETYPE, password);
    type(d, D::IDC_HINT, hint);
    click(d, D::IDC_APPLY);
}

} // namespace

TEST(EncryptFoldersOnExit, OpensWithItsControlsAndAddsAFolderWithTheDefaults)
{
    folders_state s;
    const QString folder = s.make_folder(QStringLiteral("letters"));
    D d(s.list_file(), 0);
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Quenderlock - Encrypt Folders on Exit"));
    auto* list = d.control<CListCtrlVN>(D::IDC_FOLDERS);
    // The flag columns read whole under short headings, the full ones in their tooltips.
    QStringList headings, shown_flags;
    // A heading counts as its tooltip when it has one, otherwise as its shown text; no column from
    // the third onward may be cut with an ellipsis (U+2026), and the shown texts from the fourth
    // column onward are the short flag headings.
    for (int c = 0; c < list->columnCount(); ++c) {
        const QString shown = list->headerItem()->text(c);
        const QString whole = list->headerItem()->toolTip(c);
        EXPECT_FALSE(shown.endsWith(QChar(0x2026)) && c >= 2) << c;
        headings << (whole.isEmpty() ? shown : whole);
        if (c >= 3)
            shown_flags << shown;
    }
    EXPECT_EQ(headings, (QStringList{"Path", "Hint", "Algorithm", "Recurse", "Obfuscate", "Overwrite", "On Exit",
                                     "On Logoff", "On Restart/Shutdown"}));
    EXPECT_EQ(shown_flags, (QStringList{"Rec.", "Obf.", "Ovw.", "Exit", "Logoff", "Shutdown"}));
    // Widened, a flag column shows its whole heading again.
    list->setColumnWidth(8, 400);
    EXPECT_EQ(list->headerItem()->text(8), QStringLiteral("On Restart/Shutdown"));
    EXPECT_TRUE(list->headerItem()->toolTip(8).isEmpty());
    list->setColumnWidth(8, list->ShortHeadingWidth(8));
    EXPECT_EQ(list->headerItem()->text(8), QStringLiteral("Shutdown"));
    // With no row selected, every entry control is disabled.
    for (int id : {D::IDC_PASSWORD, D::IDC_RETYPE, D::IDC_HINT, D::IDC_ALGORITHM, D::IDC_RECURSE, D::IDC_RUN_ON_EXIT,
                   D::IDC_APPLY, D::IDC_PASSWORD_SOURCE})
        EXPECT_FALSE(d.control(id)->isEnabled()) << id;
    EXPECT_EQ(d.control<QAbstractButton>(D::IDC_ADD_FOLDER)->text(), QStringLiteral("Add &Folder..."));
    EXPECT_EQ(d.control<QAbstractButton>(D::IDC_CLOSE)->text(), QStringLiteral("&Close"));

    // Queues the answer that the folder picker returns for the next Add Folder.
    s.answer_folders({folder});
    click(d, D::IDC_ADD_FOLDER);
    ASSERT_EQ(list->topLevelItemCount(), 1);
    // Defaults of a new row: empty hint, AES, and Yes for every flag except Overwrite.
    EXPECT_EQ(row_texts(d, 0), (QStringList{folder, "", "AES", "Yes", "Yes", "No", "Yes", "Yes", "Yes"}));
    // The new row is selected and its fields are open for the password.
    EXPECT_TRUE(d.control(D::IDC_PASSWORD)->isEnabled());
    EXPECT_TRUE(d.control<QLineEdit>(D::IDC_PASSWORD)->text().isEmpty());
    // Apply stays disabled until a password has been typed.
    EXPECT_FALSE(d.control(D::IDC_APPLY)->isEnabled());
    EXPECT_TRUE(d.control<QCheckBox>(D::IDC_RUN_ON_LOGOFF)->isChecked());
    EXPECT_FALSE(d.control<QCheckBox>(D::IDC_OVERWRITE)->isChecked());

    // The same folder again, in other letter case, only selects its row.
    s.answer_folders({folder.toUpper()});
    click(d, D::IDC_ADD_FOLDER);
    EXPECT_EQ(list->topLevelItemCount(), 1);

    // Closing with an entry that has no password keeps the dialog open with the reason.
    message_box_log boxes;
    click(d, D::IDC_CLOSE);
    EXPECT_TRUE(boxes.saw(QStringLiteral("You have not set a password for\n\n%1\n\nTo set the password, type it to "
                                         "the Password field and then click Apply.\n\nTo remove the folder from the "
                                         "list, select the folder and click Remove.")
                              .arg(folder)));
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(QFile::exists(to_qstring(s.g().paths.encrypt_folders_file)));
}

TEST(EncryptFoldersOnExit, AppliesEditsSavesTwoFoldersAndReadsThemBack)
{
    folders_state s;
    const QString a = s.make_folder(QStringLiteral("a"));
    const QString b = s.make_folder(QStringLiteral("b"));
    {
        D d(s.list_file(), 0);
        d.show();
        // The picker answers with a and b; rows 0 and 1 end up holding a and b.
        s.answer_folders({a, b});
        click(d, D::IDC_ADD_FOLDER);
        type(d, D::IDC_PASSWORD, QStringLiteral("first secret"));
        // The meter position is the dialog's strength score for "first secret", pinned here at 12.
        EXPECT_EQ(d.control<CProgressCtrlVN>(D::IDC_STRENGTH)->GetPos(), 12);
        EXPECT_TRUE(d.control(D::IDC_APPLY)->isEnabled());
        // A re-typed password that differs is refused with the balloon.
        type(d, D::IDC_RETYPE, QStringLiteral("first secreT"));
        // apply(false) returns false when the two fields differ and opens a balloon; the balloons
        // are closed so none is left for the later checks.
        EXPECT_FALSE(d.apply(false));
        EXPECT_FALSE(open_balloons().empty());
        close_balloons();
        d.control<QCheckBox>(D::IDC_RUN_ON_LOGOFF)->setChecked(false);
        // Index 3 shows as "Serpent" in the list and is stored as algorithm 3.
        d.control<QComboBox>(D::IDC_ALGORITHM)->setCurrentIndex(3);
        set_entry(d, QStringLiteral("first secret"), QStringLiteral("the usual"));
        EXPECT_FALSE(d.control(D::IDC_APPLY)->isEnabled());
        EXPECT_EQ(row_texts(d, 0), (QStringList{a, "the usual", "Serpent", "Yes", "Yes", "No", "Yes", "No", "Yes"}));

        click(d, D::IDC_ADD_FOLDER);
        set_entry(d, QStringLiteral("second"));
        // Checking Overwrite after Apply leaves an unapplied change on the second entry.
        d.control<QCheckBox>(D::IDC_OVERWRITE)->setChecked(true);
        // Leaving the entry with changes asks first; Yes takes them.
        message_box_log boxes;
        boxes.answer = [](const auto&) { return mb::id_yes; };
        select_row(d, 0);
        EXPECT_TRUE(boxes.saw(QStringLiteral("Would you like to apply the changes?")));
        // Column 5 (Overwrite) of the second row reads Yes, so the change was applied before the
        // selection moved, and the fields now show the first entry's hint.
        EXPECT_EQ(row_texts(d, 1)[5], QStringLiteral("Yes"));
        EXPECT_EQ(d.control<QLineEdit>(D::IDC_HINT)->text(), QStringLiteral("the usual"));
        // With every entry valid, Close saves the list and hides the dialog.
        click(d, D::IDC_CLOSE);
        EXPECT_FALSE(d.isVisible());
    }
    // Reads the saved list file back, in row order.
    const auto stored = s.stored_list();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0]->password_text(), u"first secret");
    EXPECT_EQ(stored[0]->hint, u"the usual");
    EXPECT_EQ(stored[0]->algorithm, 3);
    EXPECT_FALSE(stored[0]->run_on_logoff);
    EXPECT_EQ(stored[1]->password_text(), u"second");
    EXPECT_TRUE(stored[1]->overwrite);

    // Opened again (twice, the first time left with Escape) the list holds each folder once,
    // and a selected row shows its stored password.
    for (int pass = 0; pass < 2; ++pass) {
        // Each opening reads the saved file; two rows on both passes show that opening does not
        // add duplicates, and Escape hides the dialog.
        D d(s.list_file(), 0);
        d.show();
        auto* list = d.control<CListCtrlVN>(D::IDC_FOLDERS);
        ASSERT_EQ(list->topLevelItemCount(), 2);
        select_row(d, 1);
        EXPECT_EQ(d.control<QLineEdit>(D::IDC_PASSWORD)->text(), QStringLiteral("second"));
        EXPECT_EQ(d.control<QLineEdit>(D::IDC_RETYPE)->text(), QStringLiteral("second"));
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&d, &escape);
        EXPECT_FALSE(d.isVisible());
    }
}

TEST(EncryptFoldersOnExit, AnEntryWithoutAnyConditionIsNotSaved)
{
    folders_state s;
    const QString a = s.make_folder(QStringLiteral("a"));
    D d(s.list_file(), 0);
    d.show();
    s.answer_folders({a});
    click(d, D::IDC_ADD_FOLDER);
    // Unchecking all three conditions makes the entry invalid even though it has a password.
    for (int id : {D::IDC_RUN_ON_EXIT, D::IDC_RUN_ON_LOGOFF, D::IDC_RUN_ON_SHUTDOWN})
        d.control<QCheckBox>(id)->setChecked(false);
    set_entry(d, QStringLiteral("pw"));
    message_box_log boxes;
    // save() refuses with the message naming the folder and writes no file.
    EXPECT_FALSE(d.save());
    EXPECT_TRUE(boxes.saw(QStringLiteral("You have not selected any condition for\n\n%1\n\nTo select a condition, "
                                         "please check 'Run on Exit',\n'Run on Logoff' or 'Run on Restart/Shutdown', "
                                         "and then click Apply.\n\nTo remove the folder from the list, select the "
                                         "folder and click Remove.")
                              .arg(a)));
    EXPECT_FALSE(QFile::exists(to_qstring(s.g().paths.encrypt_folders_file)));
}

TEST(EncryptFoldersOnExit, RemovesClearsAndSortsRows)
{
    folders_state s;
    QStringList folders;
    for (const char* name : {"carol", "alice", "bob"})
        folders << s.make_folder(QString::fromLatin1(name));
    D d(s.list_file(), 0);
    d.show();
    // add_folders adds the paths directly, without the picker.
    d.add_folders(folders);
    auto* list = d.control<CListCtrlVN>(D::IDC_FOLDERS);
    ASSERT_EQ(list->topLevelItemCount(), 3);

    // A click on the path heading sorts ascending, the next one descending.
    d.sort_by_column(0);
    EXPECT_EQ(list->topLevelItem(0)->text(0), folders[1]);
    d.sort_by_column(0);
    EXPECT_EQ(list->topLevelItem(0)->text(0), folders[0]);

    message_box_log boxes;
    // Every box whose text contains "Remove" is answered No, any other Yes; the removal prompt
    // contains it, so the first Remove is declined and the list keeps three rows.
    boxes.answer = [](const auto& r) { return r.text.contains(QStringLiteral("Remove")) ? mb::id_no : mb::id_yes; };
    select_row(d, 0);
    click(d, D::IDC_REMOVE);   // No
    EXPECT_TRUE(boxes.saw(QStringLiteral("Remove selected folders. Are you sure?")));
    EXPECT_EQ(list->topLevelItemCount(), 3);
    boxes.answer = [](const auto&) { return mb::id_yes; };
    click(d, D::IDC_REMOVE);
    // Once confirmed, the selected row leaves both the list and folders(), and with nothing
    // selected the entry fields are disabled again.
    EXPECT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(d.folders().size(), 2u);
    EXPECT_FALSE(d.control(D::IDC_PASSWORD)->isEnabled());

    // Clear All asks its own question, answered Yes, and empties both the list and folders().
    click(d, D::IDC_CLEAR_ALL);
    EXPECT_TRUE(boxes.saw(QStringLiteral("Clear all. Are you sure?")));
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_TRUE(d.folders().empty());
}

TEST(EncryptFoldersOnExit, SaysWhatSeesALogOffAndAShutdown)
{
    folders_state s;
    // Each case gives what sees a log off and a shutdown, the line expected under the list and
    // whether it carries the warning colour #990000; an empty log-off value yields "nothing in
    // this session" and the warning.
    const struct {
        QString log_off, shut_down;
        QString line;
        bool warning;
    } cases[] = {
        {QStringLiteral("desktop session manager, user service"), QStringLiteral("logind, user service"),
         QStringLiteral("Logoff: desktop session manager, user service. Shutdown: logind, user service."), false},
        {QString(), QStringLiteral("logind"), QStringLiteral("Logoff: nothing in this session. Shutdown: logind."), true},
    };
    for (const auto& c : cases) {
        D d(s.list_file(), 0);
        // The coverage is set before show(), and the line and both checkbox tooltips are built
        // from it.
        d.set_end_coverage(c.log_off, c.shut_down);
        d.show();
        auto* line = d.control<QLabel>(D::IDC_END_COVERAGE);
        EXPECT_EQ(line->text(), c.line);
        EXPECT_TRUE(line->isVisible());
        EXPECT_EQ(line->styleSheet().contains(QStringLiteral("#990000")), c.warning);
        EXPECT_TRUE(d.control(D::IDC_RUN_ON_LOGOFF)->toolTip().startsWith(QStringLiteral("Log off is seen by: ")));
        EXPECT_TRUE(d.control(D::IDC_RUN_ON_SHUTDOWN)->toolTip().endsWith(c.shut_down));
    }
}

TEST(EncryptFoldersOnExit, ThePathTakesTheRemainingWidthWithTheWholePathInItsTooltip)
{
    folders_state s;
    D d(s.list_file(), 0);
    d.show();
    const QString path = QStringLiteral("/home/ann/Documents/a rather long folder name/tax returns");
    d.add_folders({path});
    auto* list = d.control<CListCtrlVN>(D::IDC_FOLDERS);
    // The path column keeps the whole path in its tooltip and elides in the middle, so both ends
    // of a long path stay visible.
    EXPECT_EQ(list->topLevelItem(0)->toolTip(0), path);
    EXPECT_EQ(list->textElideMode(), Qt::ElideMiddle);
    // The other columns keep their widths; the path column gets what the list gains.
    QList<int> others;
    for (int c = 1; c < list->columnCount(); ++c)
        others << list->columnWidth(c);
    const int path_width = list->columnWidth(0);
    d.resize(d.size() + QSize(200, 0));
    // Processing events lets the layout apply the new size before the widths are measured.
    QApplication::processEvents();
    // Of the 200 pixels gained, the path column must get at least 150, while every other column
    // keeps its width.
    EXPECT_GE(list->columnWidth(0), path_width + 150);
    for (int c = 1; c < list->columnCount(); ++c)
        EXPECT_EQ(list->columnWidth(c), others[c - 1]) << c;
}

TEST(EncryptFoldersOnExit, Screenshot)
{
    folders_state s;
    D d(s.list_file(), 0);
    d.set_end_coverage(QStringLiteral("desktop session manager, user service"), QStringLiteral("logind, user service"));
    d.show();
    d.add_folders({QStringLiteral("/home/ann/Documents/tax returns"), QStringLiteral("/home/ann/Pictures/private")});
    // The hint and password are applied, then row 0 gets a new password that is typed but not
    // applied, so the saved images show the dialog with a pending change.
    set_entry(d, QStringLiteral("correct horse"), QStringLiteral("the usual"));
    select_row(d, 0);
    type(d, D::IDC_PASSWORD, QStringLiteral("battery staple"));
    type(d, D::IDC_RETYPE, QStringLiteral("battery staple"));
    keep_screenshot(d, QStringLiteral("encrypt-folders-on-exit"));
    // A second image at a larger size shows the remaining width given to the path column.
    d.resize(d.size() + QSize(200, 80));
    keep_screenshot(d, QStringLiteral("encrypt-folders-on-exit-resized"));
}
