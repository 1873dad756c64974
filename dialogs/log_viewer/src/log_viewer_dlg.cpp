/*
 * Shows a batch log in a resizable dialog and lets the user sort, widen, inspect and clear it. The
 * constructor builds the controls; OnInitDialog adds the columns, rows, summary, resizing and
 * signal connections. Each row is a log_row that reads its entry at every draw, so the path toggle
 * only repaints, while a sort reorders log_.items and rebuilds the rows. log_ holds references to
 * the caller's data, so sorting and clearing change the caller's log. Closing by OK or Cancel goes
 * through close_viewer, which clears the log only when Clear is checked, enabled and confirmed.
 */
#include "quenderlock/log_viewer_dlg.h"

#include <QCheckBox>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidgetItem>

#include "log_columns.h"
#include "quenderlock/batch_options_dlg.h"
#include "varn32/values.h"
#include "varn32ctrl/list_ctrl_vn.h"
#include "varn32ctrl/resize_ctrl.h"
#include "varn32ctrl/static_color_vn.h"
#include "varn32qt/message_boxes.h"
#include "varn32qt/qt_strings.h"
#include "varn32qt/resources.h"
#include "varn32qt/system_imagelist.h"

namespace {

// Used for the error summary, count and caption only when the statistics count errors.
constexpr colorref error_colour = rgb(153, 0, 0);
constexpr colorref arrow_mask = 0xFFFFFF;
constexpr int IDS_REALLY_CLEAR_LOG = 1000;
constexpr int IDS_VIEW_LOG_NOW = 1001;
constexpr int IDR_PROGRAM_ICON = 128;
// Matches case 2 of log_column_text and the third inserted column; sort_by_column ignores any
// column above it.
constexpr int status_column = 2;
// Both minimums are in pixels, like the viewport width that log_columns divides.
constexpr int status_min_width = 80;
constexpr int path_min_width = 120;

// A row that reads its texts and icon from its log entry whenever the list draws it, so the
// path toggle only needs a repaint.
class log_row : public QTreeWidgetItem {
public:
    // show_path_ refers to the dialog's own flag, so flipping that flag changes every row's text
    // at the next paint without rebuilding rows.
    log_row(codec::log_item_ptr entry, const bool& show_path) : entry_(std::move(entry)), show_path_(show_path) {}

    QVariant data(int column, int role) const override
    {
        // The tooltip holds the whole text where the column cuts it.
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return to_qstring(log_column_text(*entry_, column, show_path_));
        // Only the Source column carries an icon.
        if (role == Qt::DecorationRole && column == 0)
            return icon();
        return QTreeWidgetItem::data(column, role);
    }

private:
    // The source's file-system icon; a source erased after the batch still shows as a file.
    QIcon icon() const
    {
        // A null icon_ means not yet looked up, so the lookup runs on the first draw and is cached
        // in the mutable member.
        if (icon_.isNull()) {
            const QString path = to_qstring(entry_->source_path);
            // A path that is missing or is not a regular file, such as a folder, gets the generic
            // file icon.
            icon_ = QFileInfo(path).isFile() ? get_system_imagelist(true)->icon_for(path)
                                             : QFileIconProvider().icon(QFileIconProvider::File);
        }
        return icon_;
    }

    codec::log_item_ptr entry_;
    const bool& show_path_;
    mutable QIcon icon_;
};

// "%ld", followed by " (%s)" with the byte count when the count is not 0.
QString count_text(std::int32_t count, std::uint64_t bytes)
{
    // For example, count 3 with 2048 bytes gives "3 (" plus size_to_str2(2048) plus ")", while
    // count 0 gives "0" and ignores bytes.
    QString text = QString::number(count);
    if (count != 0)
        text += QStringLiteral(" (%1)").arg(to_qstring(size_to_str2(bytes)));
    return text;
}

} // namespace

// The batch_log is taken by value, but its members are references, so the dialog still works on
// the caller's entries and statistics.
CLogViewerDlg::CLogViewerDlg(batch_log log, int mode, QWidget* parent)
    : CDialogVN(IDD, parent), log_(log), mode_(mode)
{
    set_resizable(true);
    build_template();
}

CListCtrlVN* CLogViewerDlg::list() const
{
    // The list is found by its id each time rather than kept in a member.
    return control<CListCtrlVN>(IDC_LOG);
}

void CLogViewerDlg::build_template()
{
    setWindowTitle(QStringLiteral("Quenderlock - Log"));
    const dialog_units du(this);

    place(du, new CListCtrlVN(this), IDC_LOG, 7, 7, 326, 118);

    place(du, new QGroupBox(QStringLiteral("Summary"), this), IDC_SUMMARY_GROUP, 7, 129, 326, 62);
    place(du, new QLabel(QStringLiteral("Total Objects:"), this), IDC_ITEMS_CAPTION, 14, 140, 62, 8);
    place(du, new QLabel(this), IDC_ITEMS, 78, 140, 80, 8);
    place(du, new QLabel(QStringLiteral("Size:"), this), IDC_SIZE_CAPTION, 14, 151, 62, 8);
    place(du, new QLabel(this), IDC_SIZE, 78, 151, 80, 8);
    place(du, new QLabel(QStringLiteral("Time Elapsed:"), this), IDC_ELAPSED_CAPTION, 14, 162, 62, 8);
    // place hands back the control with its own type, so the label can be set up further here.
    auto* elapsed = place(du, new QLabel(this), IDC_ELAPSED, 78, 162, 40, 8);
    elapsed->setAlignment(Qt::AlignCenter);

    place(du, new QLabel(QStringLiteral("Encrypted Objects:"), this), IDC_ENCRYPTED_CAPTION, 166, 140, 70, 8);
    place(du, new QLabel(this), IDC_ENCRYPTED, 238, 140, 90, 8);
    place(du, new QLabel(QStringLiteral("Decrypted Objects:"), this), IDC_DECRYPTED_CAPTION, 166, 151, 70, 8);
    place(du, new QLabel(this), IDC_DECRYPTED, 238, 151, 90, 8);
    place(du, new CStaticColorVN(QStringLiteral("Errors"), this), IDC_ERRORS_CAPTION, 166, 162, 70, 8);
    place(du, new CStaticColorVN(this), IDC_ERROR_COUNT, 238, 162, 90, 8);
    place(du, new CStaticColorVN(QStringLiteral("No errors."), this), IDC_ERROR_SUMMARY, 14, 176, 314, 8);

    place(du, new QPushButton(QStringLiteral("S&how Path"), this), IDC_SHOW_PATH, 7, 197, 58, 14);
    place(du, new QPushButton(QStringLiteral("&Options"), this), IDC_OPTIONS, 69, 197, 58, 14);
    place(du, new QCheckBox(QStringLiteral("Clear"), this), IDC_CLEAR, 135, 199, 50, 10);
    place(du, new QPushButton(QStringLiteral("&Close"), this), IDOK, 275, 197, 58, 14);

    // The group box is sent to the bottom of the stacking order so that it does not cover the
    // labels placed inside its area.
    for (QGroupBox* group : findChildren<QGroupBox*>())
        group->lower();
    set_client_size(du.size(340, 218));
}

bool CLogViewerDlg::OnInitDialog()
{
    CDialogVN::OnInitDialog();

    CListCtrlVN* rows = list();
    // The 120-pixel starting widths last only until AutoSizeColumn and log_columns resize the
    // columns.
    rows->SetStyleVN(true);
    rows->InsertColumn(0, QStringLiteral("Source"), 120);
    rows->InsertColumn(1, QStringLiteral("Destination"), 120);
    rows->InsertColumn(2, QStringLiteral("Status"), 120);
    // The rows must exist before AutoSizeColumn fits Status to its texts. log_columns reads that
    // fitted width as the Status column's wanted width when it is built, so it has to come last.
    fill_rows();
    fill_summary();
    rows->AutoSizeColumn(status_column, status_min_width);
    // Long paths keep their file name in view; the path columns share the list's width.
    rows->setTextElideMode(Qt::ElideMiddle);
    // The object is parented to the list, which deletes it, so no pointer needs to be kept.
    new log_columns(rows, status_column, status_min_width, path_min_width);

    // Index 0 is the ascending arrow and index 1 the descending one, the indices sort_by_column
    // asks for.
    add_bitmap_to_imagelist(sort_arrows_, IDB_SORT_ASCENDING, arrow_mask);
    add_bitmap_to_imagelist(sort_arrows_, IDB_SORT_DESCENDING, arrow_mask);

    // The list takes all the room the window gains; everything else keeps to the bottom edge.
    CResizeCtrl* resize = resize_ctrl();
    resize->Add(IDC_LOG, 0, 0, 100, 100);
    for (int id : {int(IDOK), int(IDC_CLEAR), int(IDC_SHOW_PATH), int(IDC_SUMMARY_GROUP), int(IDC_ERROR_SUMMARY),
                   int(IDC_ITEMS_CAPTION), int(IDC_ELAPSED_CAPTION), int(IDC_ITEMS), int(IDC_SIZE_CAPTION),
                   int(IDC_SIZE), int(IDC_ENCRYPTED_CAPTION), int(IDC_ENCRYPTED), int(IDC_DECRYPTED_CAPTION),
                   int(IDC_DECRYPTED), int(IDC_ERRORS_CAPTION), int(IDC_ERROR_COUNT), int(IDC_OPTIONS),
                   int(IDC_ELAPSED)})
        resize->Add(id, 0, 100, 0, 0);
    resize->SetGripEnabled(true);
    resize->SetMinimumTrackingSize();

    // A click on a heading passes that section's index, which sort_by_column range-checks.
    connect(rows->header(), &QHeaderView::sectionClicked, this, [this](int column) { sort_by_column(column); });
    connect(control<QAbstractButton>(IDC_SHOW_PATH), &QAbstractButton::clicked, this, [this] { toggle_show_path(); });
    connect(control<QAbstractButton>(IDC_OPTIONS), &QAbstractButton::clicked, this, [this] { show_batch_options(); });
    return true;
}

void CLogViewerDlg::fill_rows()
{
    CListCtrlVN* rows = list();
    // Old rows go first, so a re-sort never shows an entry twice; null entries get no row.
    rows->DeleteAllItems();
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(log_.items.size()));
    for (const codec::log_item_ptr& entry : log_.items)
        if (entry)
            items.append(new log_row(entry, show_path_));
    // Adding every row in one call hands them to the list, which then owns and deletes them.
    rows->addTopLevelItems(items);
}

void CLogViewerDlg::fill_summary()
{
    const codec::job_statistics& stats = log_.statistics;
    const colorref window_text = to_colorref(palette().color(QPalette::WindowText));
    // A single colour decision is shared by the summary, the count and the caption, so the three
    // always agree.
    const colorref error_state = stats.errors != 0 ? error_colour : window_text;

    auto* summary = control<CStaticColorVN>(IDC_ERROR_SUMMARY);
    summary->SetWindowTextW(stats.errors != 0 ? QStringLiteral("An error occurred. Check errors.")
                                              : QStringLiteral("No Errors."));
    summary->SetTextColor(error_state);

    control<QLabel>(IDC_ITEMS)->setText(QString::number(stats.items));
    // An empty total-size text shows as "0 Bytes", and an empty elapsed text shows as "00:00:00".
    control<QLabel>(IDC_SIZE)->setText(log_.total_size_text.empty() ? QStringLiteral("0 Bytes")
                                                                    : to_qstring(log_.total_size_text));
    control<QLabel>(IDC_ELAPSED)->setText(stats.elapsed.empty() ? QStringLiteral("00:00:00")
                                                                : to_qstring(stats.elapsed));
    control<QLabel>(IDC_ENCRYPTED)->setText(count_text(stats.encrypted, stats.bytes_encrypted));
    control<QLabel>(IDC_DECRYPTED)->setText(count_text(stats.decrypted, stats.bytes_decrypted));
    control<CStaticColorVN>(IDC_ERROR_COUNT)->SetWindowTextW(count_text(stats.errors, stats.bytes_failed));
    control<CStaticColorVN>(IDC_ERROR_COUNT)->SetTextColor(error_state);
    control<CStaticColorVN>(IDC_ERRORS_CAPTION)->SetTextColor(error_state);

    // With no entries, Options, Clear and Show Path are disabled, and a disabled Clear also stops
    // close_viewer from clearing.
    const bool has_entries = !log_.items.empty();
    for (int id : {int(IDC_OPTIONS), int(IDC_CLEAR), int(IDC_SHOW_PATH)})
        control(id)->setEnabled(has_entries);
}

void CLogViewerDlg::toggle_show_path()
{
    show_path_ = !show_path_;
    control<QAbstractButton>(IDC_SHOW_PATH)->setText(show_path_ ? QStringLiteral("&Hide Path")
                                                                : QStringLiteral("S&how Path"));
    // A repaint is enough because log_row::data reads show_path_ whenever a row is drawn.
    list()->viewport()->update();
}

void CLogViewerDlg::sort_by_column(int column)
{
    // Clicks on any other section index are ignored and change neither the order nor the
    // direction.
    if (column < 0 || column > status_column)
        return;
    // One direction is shared by all columns and flips after each sort. For example, a click on
    // Source sorts ascending, a following click on Status sorts descending, and the arrow shows
    // the direction just used.
    const bool ascending = sort_ascending_;
    sort_log_items(log_.items, column, show_path_, ascending);
    sort_ascending_ = !sort_ascending_;
    fill_rows();

    CListCtrlVN* rows = list();
    // If the arrow cannot be taken from the image list, the sort still stands and only the heading
    // arrow is left unchanged.
    if (get_bitmap_from_imagelist(sort_arrows_, ascending ? 0 : 1, 16, 16, arrow_))
        set_listctrl_header_arrow(rows, column, arrow_);
}

void CLogViewerDlg::show_batch_options()
{
    // The options dialog is shown read-only from the options the last batch ran with and blocks
    // until it closes.
    CBatchOptionsDlg options(log_.batch_options, this);
    options.DoModal();
}

void CLogViewerDlg::OnOK()
{
    close_viewer(IDOK);
}

void CLogViewerDlg::OnCancel()
{
    close_viewer(IDCANCEL);
}

void CLogViewerDlg::close_viewer(int result)
{
    auto* clear = control<QCheckBox>(IDC_CLEAR);
    // Both checks are needed: a checked box counts only while it is enabled, and it is enabled
    // only when the log has entries.
    if (clear->isChecked() && clear->isEnabled()) {
        if (msgbox(this, load_string(IDS_REALLY_CLEAR_LOG), QString(), mb::yes_no | mb::icon_warning) == mb::id_yes) {
            // The visible rows are emptied together with the log they showed.
            list()->DeleteAllItems();
            clear_batch_log(log_);
        }
    }
    // The dialog ends with the same result whether or not the log was cleared.
    EndDialog(result);
}

void show_log_viewer(batch_log log, int mode, QWidget* parent)
{
    // DoModal blocks until close_viewer calls EndDialog, so the stack object outlives the whole
    // session.
    CLogViewerDlg viewer(log, mode, parent);
    viewer.DoModal();
}

bool ask_view_log(batch_log log, QWidget* parent)
{
    // Any answer other than Yes, including closing the box, returns false without opening the
    // viewer.
    if (msgbox(parent, load_string(IDS_VIEW_LOG_NOW), QStringLiteral("Quenderlock"), mb::yes_no | mb::icon_question,
               IDR_PROGRAM_ICON) != mb::id_yes)
        return false;
    show_log_viewer(log, CLogViewerDlg::mode_after_job, parent);
    return true;
}
