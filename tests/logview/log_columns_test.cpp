// The log's columns fill the list as the window grows: Source and Destination share the room,
// Status keeps the width of its texts (at most half the list), and long paths are shortened in
// the middle so the file name shows.
#include <QPushButton>
#include <QTreeView>
#include <gtest/gtest.h>

#include "log_fixture.h"
#include "quenderlock/log_viewer_dlg.h"
#include "varn32ctrl/list_ctrl_vn.h"
#include "widget_test_support.h"

namespace {

struct widths {
    int source, destination, status, room;
};

widths widths_of(CLogViewerDlg& viewer) {
    auto* list = viewer.control<CListCtrlVN>(CLogViewerDlg::IDC_LOG);
    return {list->columnWidth(0), list->columnWidth(1), list->columnWidth(2), list->viewport()->width()};
}

} // namespace

TEST(LogColumns, PathsShareTheWidthAsTheWindowGrows) {
    const std::u16string deep = u"/home/ann/projects/2026/customer reports/quarterly/drafts";
    struct row {
        const char* name;
        std::u16string second_status;
        bool status_capped; // a status text wider than half the list
    };
    const row table[] = {
        {"short statuses", u"Encrypted", false},
        {"a long error text", u"File exists already [" + deep + u"/notes.drp]", true},
    };
    for (const row& r : table) {
        SCOPED_TRACE(r.name);
        log_fixture f;
        f.add(deep, u"annual-summary-final.txt", u"annual-summary-final.drp");
        f.add(deep, u"notes.txt", r.status_capped ? u"ERROR" : u"notes.drp", r.second_status);
        f.statistics.items = 2;
        CLogViewerDlg viewer(f.log());
        viewer.show();
        viewer.control<QPushButton>(CLogViewerDlg::IDC_SHOW_PATH)->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(viewer.control<CListCtrlVN>(CLogViewerDlg::IDC_LOG)->textElideMode(), Qt::ElideMiddle);

        const QString shot =
            r.status_capped ? QStringLiteral("log-columns-long-error") : QStringLiteral("log-columns");
        const widths opened = widths_of(viewer);
        keep_screenshot(viewer, shot + QStringLiteral("-opened"));
        viewer.resize(viewer.size() + QSize(300, 80));
        QCoreApplication::processEvents();
        const widths grown = widths_of(viewer);
        keep_screenshot(viewer, shot + QStringLiteral("-grown"));

        EXPECT_EQ(grown.room - opened.room, 300);
        for (const widths& w : {opened, grown}) {
            // The columns end at the list's edge; the two path columns are equal.
            EXPECT_EQ(w.source + w.destination + w.status, w.room);
            EXPECT_LE(std::abs(w.source - w.destination), 1);
            EXPECT_GE(w.source, 120);
            EXPECT_GE(w.status, 80);
            EXPECT_LE(w.status, w.room / 2);
        }
        if (r.status_capped) {
            EXPECT_EQ(grown.status, grown.room / 2); // still capped: it grows with its half
        } else {
            EXPECT_EQ(grown.status, opened.status); // all the room gained went to the paths
            EXPECT_EQ(grown.source + grown.destination, opened.source + opened.destination + 300);
        }
    }
}

// A status cut by its column (a decrypted file's password hint) is whole in its tooltip.
TEST(LogColumns, TooltipsHoldTheWholeTexts) {
    const std::u16string hint(63, u'h');
    const std::u16string status = u"Decrypted, Password Hint: " + hint;
    log_fixture f;
    f.add(u"/home/ann/reports", u"annual.drp", u"annual.txt", status);
    f.statistics.items = 1;
    CLogViewerDlg viewer(f.log());
    viewer.show();
    QCoreApplication::processEvents();
    auto* list = viewer.control<CListCtrlVN>(CLogViewerDlg::IDC_LOG);
    const QModelIndex cell = list->model()->index(0, 2);
    EXPECT_EQ(cell.data(Qt::ToolTipRole).toString(), QString::fromStdU16String(status));
    EXPECT_EQ(list->model()->index(0, 0).data(Qt::ToolTipRole).toString(),
              list->model()->index(0, 0).data(Qt::DisplayRole).toString());
}

// A status wider than a third of the list but within half of it shows whole in its column.
TEST(LogColumns, AStatusWithItsHintShowsWholeWhereHalfTheListHoldsIt) {
    log_fixture f;
    const QString status = QStringLiteral("Invalid password, Password Hint: blue book");
    f.add(u"/home/ann/projects/2026/customer reports/quarterly/drafts", u"annual-summary-final.drp",
          u"annual-summary-final.txt", status.toStdU16String());
    f.statistics.items = 1;
    CLogViewerDlg viewer(f.log());
    viewer.show();
    viewer.control<QPushButton>(CLogViewerDlg::IDC_SHOW_PATH)->click();
    QCoreApplication::processEvents();
    auto* list = viewer.control<CListCtrlVN>(CLogViewerDlg::IDC_LOG);
    EXPECT_LT(list->fontMetrics().horizontalAdvance(status), list->columnWidth(2));
    EXPECT_LE(list->columnWidth(2), list->viewport()->width() / 2);
}
