// The log viewer: the summary of an empty and of a full log, the rows by name and by path,
// sorting with the one direction flag all columns share, clearing, the options window and
// resizing.
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSizeGrip>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "log_fixture.h"
#include "quenderlock/batch_options_dlg.h"
#include "quenderlock/log_viewer_dlg.h"
#include "varn32/values.h"
#include "varn32ctrl/list_ctrl_vn.h"
#include "varn32ctrl/resize_ctrl.h"
#include "varn32ctrl/static_color_vn.h"
#include "varn32qt/message_boxes.h"
#include "varn32qt/qt_strings.h"
#include "varn32qt/resources.h"
#include "varn32qt/testing.h"

namespace {

using V = CLogViewerDlg;
// The text color expected for the error caption, count and summary when the log holds an error.
const QColor error_red(153, 0, 0);

QString label_text(const V& dialog, int id)
{
    return dialog.control<QLabel>(id)->text();
}

CListCtrlVN* rows_of(const V& dialog)
{
    return dialog.control<CListCtrlVN>(V::IDC_LOG);
}

// Texts of one column in the list's displayed order, which changes with each sort.
QStringList column_texts(const V& dialog, int column)
{
    QStringList texts;
    for (int row = 0; row < rows_of(dialog)->GetItemCount(); ++row)
        texts << rows_of(dialog)->GetItemText(row, column);
    return texts;
}

// Reads the fixture's own entries, not the list, to check the order of the log itself.
QStringList entry_names(const log_fixture& f)
{
    QStringList names;
    for (const auto& entry : f.items)
        names << to_qstring(entry->source_name);
    return names;
}

// Clicks the middle of the column's heading. The position is taken in viewport coordinates, so it
// hits the right section even if the header is scrolled.
void click_heading(const V& dialog, int column)
{
    QHeaderView* header = rows_of(dialog)->header();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// The expected arrow is built from the same bitmap the viewer loads. It is converted to ARGB32 so
// that a QImage comparison looks at pixels of a single format.
QImage arrow_image(int bitmap)
{
    return make_transparent(load_bitmap(bitmap), 0xFFFFFF).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage heading_icon(const V& dialog, int column)
{
    const QIcon icon = rows_of(dialog)->headerItem()->icon(column);
    // A heading with no icon gives a null image, which tests check with isNull. Icons are compared
    // at 16 by 16.
    return icon.isNull() ? QImage() : icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Answers every message box with answer and counts the questions.
struct answering_boxes {
    explicit answering_boxes(int answer)
    {
        varn32qt_testing::set_message_box_answerer([this, answer](const varn32qt_testing::message_box_request& r) {
            questions << r.text;
            return answer;
        });
    }
    // Resetting on destruction keeps these answers from reaching later tests.
    ~answering_boxes() { varn32qt_testing::set_message_box_answerer({}); }
    QStringList questions;
};

// A log of three files, one failed, as a batch leaves it.
void fill_three(log_fixture& f)
{
    f.add(u"/data/b", u"beta.txt", u"beta.drp");
    f.add(u"/data/c", u"Alpha.txt", u"ERROR", u"File exists already [/data/c/Alpha.drp]");
    f.add(u"/data/a", u"gamma.txt", u"gamma.drp");
    f.statistics.items = 3;
    f.statistics.encrypted = 2;
    f.statistics.errors = 1;
    // 3 * 1024 + 512 = 3584, the byte count the summary test formats after the encrypted count.
    f.statistics.bytes_encrypted = 3 * 1024 + 512;
    f.statistics.bytes_failed = 100;
    f.statistics.elapsed = u"00:00:07";
    // The total size text is given as it is, not worked out from the byte counts.
    f.total_size_text = u"3.6 KB";
}

} // namespace

TEST(LogViewer, EmptyLogDisablesItsButtonsAndShowsZeroTotals)
{
    log_fixture f;
    V dialog(f.log());
    dialog.show();

    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Quenderlock - Log"));
    // With an empty log the options, clear and path buttons are all disabled, and only Close
    // remains enabled.
    for (int id : {int(V::IDC_OPTIONS), int(V::IDC_CLEAR), int(V::IDC_SHOW_PATH)})
        EXPECT_FALSE(dialog.control(id)->isEnabled()) << id;
    EXPECT_TRUE(dialog.control(V::IDOK)->isEnabled());
    EXPECT_EQ(label_text(dialog, V::IDC_SIZE), QStringLiteral("0 Bytes"));
    EXPECT_EQ(label_text(dialog, V::IDC_ELAPSED), QStringLiteral("00:00:00"));
    EXPECT_EQ(label_text(dialog, V::IDC_ITEMS), QStringLiteral("0"));
    EXPECT_EQ(label_text(dialog, V::IDC_ENCRYPTED), QStringLiteral("0"));
    EXPECT_EQ(label_text(dialog, V::IDC_DECRYPTED), QStringLiteral("0"));
    EXPECT_EQ(label_text(dialog, V::IDC_ERROR_COUNT), QStringLiteral("0"));
    EXPECT_EQ(label_text(dialog, V::IDC_ERROR_SUMMARY), QStringLiteral("No Errors."));
    // With no errors the summary keeps a color other than error red.
    EXPECT_NE(dialog.control<CStaticColorVN>(V::IDC_ERROR_SUMMARY)->text_color(), error_red);
    EXPECT_EQ(rows_of(dialog)->GetItemCount(), 0);
    EXPECT_EQ(rows_of(dialog)->GetColumnCount(), 3);
}

TEST(LogViewer, SummaryOfALogWithAnError)
{
    log_fixture f;
    fill_three(f);
    // Set to 0 so the decrypted label is expected as a bare "0", with no bytes after it.
    f.statistics.decrypted = 0;
    V dialog(f.log());
    dialog.show();

    EXPECT_EQ(label_text(dialog, V::IDC_ITEMS), QStringLiteral("3"));
    EXPECT_EQ(label_text(dialog, V::IDC_SIZE), QStringLiteral("3.6 KB"));
    EXPECT_EQ(label_text(dialog, V::IDC_ELAPSED), QStringLiteral("00:00:07"));
    // A count is followed by its bytes only when it is not 0.
    EXPECT_EQ(label_text(dialog, V::IDC_ENCRYPTED), QStringLiteral("2 (%1)").arg(to_qstring(size_to_str2(3584))));
    EXPECT_EQ(label_text(dialog, V::IDC_DECRYPTED), QStringLiteral("0"));
    EXPECT_EQ(label_text(dialog, V::IDC_ERROR_COUNT), QStringLiteral("1 (%1)").arg(to_qstring(size_to_str2(100))));
    EXPECT_EQ(label_text(dialog, V::IDC_ERROR_SUMMARY), QStringLiteral("An error occurred. Check errors."));
    for (int id : {int(V::IDC_ERROR_SUMMARY), int(V::IDC_ERRORS_CAPTION), int(V::IDC_ERROR_COUNT)})
        EXPECT_EQ(dialog.control<CStaticColorVN>(id)->text_color(), error_red) << id;
    for (int id : {int(V::IDC_OPTIONS), int(V::IDC_CLEAR), int(V::IDC_SHOW_PATH)})
        EXPECT_TRUE(dialog.control(id)->isEnabled()) << id;
    // The status column is at least 80 pixels wide.
    EXPECT_GE(rows_of(dialog)->GetColumnWidth(2), 80);
}

TEST(LogViewer, RowsShowNamesOrFullPaths)
{
    log_fixture f;
    fill_three(f);
    V dialog(f.log());
    dialog.show();

    EXPECT_EQ(column_texts(dialog, 0), (QStringList{"beta.txt", "Alpha.txt", "gamma.txt"}));
    EXPECT_EQ(column_texts(dialog, 1), (QStringList{"beta.drp", "ERROR", "gamma.drp"}));
    EXPECT_EQ(column_texts(dialog, 2).at(1), QStringLiteral("File exists already [/data/c/Alpha.drp]"));
    // Each row carries an icon in its first column.
    EXPECT_FALSE(rows_of(dialog)->topLevelItem(0)->icon(0).isNull());

    auto* toggle = dialog.control<QPushButton>(V::IDC_SHOW_PATH);
    toggle->click();
    EXPECT_TRUE(dialog.show_path());
    // The button text alternates between "&Hide Path" and "S&how Path" with each click.
    EXPECT_EQ(toggle->text(), QStringLiteral("&Hide Path"));
    EXPECT_EQ(column_texts(dialog, 0), (QStringList{"/data/b/beta.txt", "/data/c/Alpha.txt", "/data/a/gamma.txt"}));
    EXPECT_EQ(column_texts(dialog, 1), (QStringList{"/data/b/beta.drp", "ERROR", "/data/a/gamma.drp"}));

    toggle->click();
    EXPECT_EQ(toggle->text(), QStringLiteral("S&how Path"));
    EXPECT_EQ(column_texts(dialog, 0).at(0), QStringLiteral("beta.txt"));
}

TEST(LogViewer, SameHeadingTwiceSortsAscendingThenDescending)
{
    log_fixture f;
    fill_three(f);
    V dialog(f.log());
    dialog.show();
    // The flag gives the direction of the next sort. It starts true, the first click sorts
    // ascending and sets it false, and the second click sorts descending and sets it true again.
    EXPECT_TRUE(dialog.sort_ascending());

    click_heading(dialog, 0);
    // Without regard to case: "Alpha" comes before "beta".
    EXPECT_EQ(column_texts(dialog, 0), (QStringList{"Alpha.txt", "beta.txt", "gamma.txt"}));
    EXPECT_FALSE(dialog.sort_ascending());
    EXPECT_EQ(heading_icon(dialog, 0), arrow_image(V::IDB_SORT_ASCENDING));
    // Only the sorted heading shows an arrow, and the other headings have none.
    EXPECT_TRUE(heading_icon(dialog, 1).isNull());

    click_heading(dialog, 0);
    EXPECT_EQ(column_texts(dialog, 0), (QStringList{"gamma.txt", "beta.txt", "Alpha.txt"}));
    EXPECT_TRUE(dialog.sort_ascending());
    EXPECT_EQ(heading_icon(dialog, 0), arrow_image(V::IDB_SORT_DESCENDING));
    // The log entries themselves are in the new order, for the next time the log is shown.
    EXPECT_EQ(entry_names(f), (QStringList{"gamma.txt", "beta.txt", "Alpha.txt"}));
}

// One direction flag is shared by every heading. After Source sorts ascending the flag is false,
// so Destination's first click already sorts descending: gamma.drp, ERROR, beta.drp, compared
// without regard to case.
TEST(LogViewer, DirectionIsSharedByAllHeadings)
{
    log_fixture f;
    fill_three(f);
    V dialog(f.log());
    dialog.show();

    click_heading(dialog, 0);   // Source, ascending
    click_heading(dialog, 1);   // Destination: descending at the first click
    EXPECT_EQ(column_texts(dialog, 1), (QStringList{"gamma.drp", "ERROR", "beta.drp"}));
    EXPECT_EQ(heading_icon(dialog, 1), arrow_image(V::IDB_SORT_DESCENDING));
    EXPECT_TRUE(heading_icon(dialog, 0).isNull());

    // The flag is true again after Destination, so Status sorts ascending: "Encrypted" comes
    // before "File exists...".
    click_heading(dialog, 2);   // Status, ascending again
    EXPECT_EQ(column_texts(dialog, 2), (QStringList{"Encrypted", "Encrypted", "File exists already [/data/c/Alpha.drp]"}));
    EXPECT_EQ(heading_icon(dialog, 2), arrow_image(V::IDB_SORT_ASCENDING));
}

// With paths shown, the sort key is the full path, not the name.
TEST(LogViewer, WithPathsShownSortsByFullPath)
{
    log_fixture f;
    fill_three(f);
    V dialog(f.log());
    dialog.show();
    dialog.control<QPushButton>(V::IDC_SHOW_PATH)->click();

    click_heading(dialog, 0);
    // By folder first: /data/a, /data/b, /data/c - not the order of the names.
    EXPECT_EQ(column_texts(dialog, 0), (QStringList{"/data/a/gamma.txt", "/data/b/beta.txt", "/data/c/Alpha.txt"}));
}

TEST(LogViewer, ClearingAsksAndEmptiesTheLogOnYes)
{
    log_fixture f;
    fill_three(f);
    f.statistics.decrypted = 4;
    f.statistics.bytes_decrypted = 9;
    f.statistics.bytes_processed = 77;
    // A shared pointer to the first entry, held outside the log, to check that clearing drops only
    // the log's references.
    const codec::log_item_ptr kept = f.items.front();

    answering_boxes boxes(mb::id_yes);
    V dialog(f.log());
    dialog.show();
    // Clearing needs both the check box and OK, and it still asks first.
    dialog.control<QCheckBox>(V::IDC_CLEAR)->setChecked(true);
    dialog.control<QPushButton>(V::IDOK)->click();

    ASSERT_EQ(boxes.questions, QStringList{QStringLiteral("Really clear log?")});
    EXPECT_EQ(dialog.result(), V::IDOK);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(f.items.empty());
    const codec::job_statistics& s = f.statistics;
    // On yes, every count and byte total is zero, and the elapsed and total-size texts are
    // emptied.
    EXPECT_EQ(s.items + s.encrypted + s.decrypted + s.errors, 0);
    EXPECT_EQ(s.bytes_processed + s.bytes_encrypted + s.bytes_decrypted + s.bytes_failed, 0u);
    EXPECT_TRUE(s.elapsed.empty());
    EXPECT_TRUE(f.total_size_text.empty());
    // Whoever still holds an entry keeps it intact.
    EXPECT_EQ(kept->source_name, u"beta.txt");
}

TEST(LogViewer, ClearingKeepsTheLogOnNoAndWithoutTheCheckBox)
{
    struct case_t {
        bool checked;
        int answer;
        int questions;
    };
    // Checked with a no answer asks once. Unchecked asks nothing at all. Either way the log is
    // left whole.
    for (const case_t c : {case_t{true, mb::id_no, 1}, case_t{false, mb::id_yes, 0}}) {
        log_fixture f;
        fill_three(f);
        answering_boxes boxes(c.answer);
        V dialog(f.log());
        dialog.show();
        dialog.control<QCheckBox>(V::IDC_CLEAR)->setChecked(c.checked);
        dialog.close();   // the window's close button
        EXPECT_EQ(boxes.questions.size(), c.questions) << c.checked;
        // The window's close button always gives IDCANCEL here.
        EXPECT_EQ(dialog.result(), V::IDCANCEL);
        EXPECT_EQ(f.items.size(), 3u);
        EXPECT_EQ(f.statistics.errors, 1);
        EXPECT_EQ(f.total_size_text, u"3.6 KB");
    }
}

TEST(LogViewer, OptionsButtonShowsTheLastBatchsOptions)
{
    log_fixture f;
    fill_three(f);
    // Filter 1 is the value the options window labels "Encrypted Files Only".
    f.batch_options.filter = 1;
    V dialog(f.log());
    dialog.show();

    QString seen_filter;
    QString seen_title;
    QTimer poll;
    // The options window is modal and the click below does not return until it closes. So a timer,
    // started before the click, finds it, reads its title and filter, and presses its OK.
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* options = qobject_cast<CBatchOptionsDlg*>(QApplication::activeModalWidget())) {
            poll.stop();
            seen_title = options->windowTitle();
            seen_filter = options->control<QLabel>(CBatchOptionsDlg::IDC_FILTER)->text();
            options->control<QPushButton>(CDialogVN::IDOK)->click();
        }
    });
    poll.start();
    dialog.control<QPushButton>(V::IDC_OPTIONS)->click();
    EXPECT_EQ(seen_title, QStringLiteral("Quenderlock - Options"));
    EXPECT_EQ(seen_filter, QStringLiteral("Encrypted Files Only"));
}

TEST(LogViewer, ListGrowsAndTheRestKeepsToTheBottomEdge)
{
    log_fixture f;
    V dialog(f.log());
    dialog.show();
    ASSERT_NE(dialog.resize_ctrl(), nullptr);
    EXPECT_TRUE(dialog.resize_ctrl()->IsGripEnabled());
    EXPECT_NE(dialog.findChild<QSizeGrip*>(), nullptr);

    const QSize list_before = rows_of(dialog)->size();
    const QPoint close_before = dialog.control(V::IDOK)->pos();
    const QPoint summary_before = dialog.control(V::IDC_ERROR_SUMMARY)->pos();
    dialog.resize(dialog.size() + QSize(120, 80));
    QCoreApplication::processEvents();

    // The list takes the whole change in width and height. The close button and summary only move
    // down by the height change and keep their x.
    EXPECT_EQ(rows_of(dialog)->size(), list_before + QSize(120, 80));
    EXPECT_EQ(dialog.control(V::IDOK)->pos(), close_before + QPoint(0, 80));
    EXPECT_EQ(dialog.control(V::IDC_ERROR_SUMMARY)->pos(), summary_before + QPoint(0, 80));

    // Never smaller than it opened.
    dialog.resize(100, 100);
    // The grip's minimum tracking size is the floor, so asking for 100 by 100 leaves the window at
    // least that wide.
    EXPECT_GE(dialog.width(), dialog.resize_ctrl()->MinimumTrackingSize().width());
}

// The mode value is only stored: after_job reads 0 and on_request reads 1, and both show the same
// rows.
TEST(LogViewer, ModeOnlyTellsHowItWasOpened)
{
    log_fixture f;
    fill_three(f);
    V after_job(f.log(), V::mode_after_job);
    V on_request(f.log(), V::mode_on_request);
    after_job.show();
    on_request.show();
    EXPECT_EQ(after_job.mode(), 0);
    EXPECT_EQ(on_request.mode(), 1);
    EXPECT_EQ(column_texts(after_job, 0), column_texts(on_request, 0));
}

TEST(LogQuestion, YesOpensTheLogAfterTheJob)
{
    struct case_t {
        int answer;
        bool opens;
    };
    for (const case_t c : {case_t{mb::id_yes, true}, case_t{mb::id_no, false}}) {
        log_fixture f;
        fill_three(f);
        varn32qt_testing::message_box_request asked;
        // Records the question and returns this case's answer in place of showing a box.
        varn32qt_testing::set_message_box_answerer([&](const varn32qt_testing::message_box_request& r) {
            asked = r;
            return c.answer;
        });
        // Stays -1 unless a viewer opens, so the no case checks that none was shown.
        int opened_mode = -1;
        QStringList rows;
        QTimer poll;
        poll.setInterval(10);
        // When the answer is yes, the viewer is modal, so the timer reads its mode and rows and
        // then closes it to let ask_view_log return.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* viewer = qobject_cast<V*>(QApplication::activeModalWidget())) {
                poll.stop();
                opened_mode = viewer->mode();
                rows = column_texts(*viewer, 0);
                viewer->close();
            }
        });
        poll.start();

        EXPECT_EQ(ask_view_log(f.log(), nullptr), c.opens);
        // Reset right after the call so the checks below and later cases get no answers from this
        // one.
        varn32qt_testing::set_message_box_answerer({});
        EXPECT_EQ(asked.text, QStringLiteral("View log now?\n\nNote: To access this log later, ctrl-rclick on the progam window."));
        EXPECT_EQ(asked.caption, QStringLiteral("Quenderlock"));
        // Only the style's low four bits are compared, which hold the button set, so other flags
        // in the style do not matter.
        EXPECT_EQ(asked.style & 0xF, mb::yes_no);
        EXPECT_EQ(asked.icon_resource, 128);
        EXPECT_EQ(opened_mode, c.opens ? V::mode_after_job : -1);
        if (c.opens) {
            // The viewer shows the entries in the log's own order, unsorted.
            EXPECT_EQ(rows, (QStringList{"beta.txt", "Alpha.txt", "gamma.txt"}));
        }
    }
}
