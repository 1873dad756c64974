/*
 * Edits the list of folders kept in the list file, where each entry has a password, a hint, a
 * cipher index and six flags. The list rows are folder_row items that share their entries with
 * folders_, so a row reads its texts from the entry each time it is drawn. current_ is the one
 * selected entry: take_selection copies it into the fields, edits enable Apply, and apply writes
 * the fields back into it. Selecting another entry, adding, dropping and saving first apply any
 * pending edits. selecting_ and filling_ silence the selection and edit handlers while the code
 * itself changes the selection or fills the fields.
 */
#include "quenderlock/encrypt_folders_on_exit_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTreeWidgetItem>
#include <QUrl>
#include <algorithm>

#include "program/encrypt_folders_file.h"
#include "program/balloon_message.h"
#include "program/password_buffer.h"
#include "varn32cipher/varn32cipher.h"
#include "varn32ctrl/image_button_vn.h"
#include "varn32ctrl/list_ctrl_vn.h"
#include "quenderlock/strength_meter.h"
#include "varn32ctrl/progress_ctrl_vn.h"
#include "varn32ctrl/static_balloon_vn.h"
#include "varn32qt/colors.h"
#include "varn32qt/file_dialogs.h"
#include "varn32qt/message_boxes.h"
#include "varn32qt/qt_strings.h"
#include "varn32qt/system_imagelist.h"

namespace {

using D = CEncryptFoldersOnExitDlg;

// String ids for the balloon that apply shows when the password is empty or differs from the
// retyped one.
enum : int { IDS_PASSWORDS_DIFFER = 4001, IDS_TITLE_TRY_AGAIN = 5002 };

// Mask values passed along with the sort-arrow bitmaps and the password-source button image.
constexpr colorref arrow_mask = 0xFFFFFF;
constexpr unsigned password_source_mask = 0xFF00E3;

// Indexed by an entry's algorithm value 0..3, in the same order as the combo box items added in
// build_template.
const char* const algorithm_names[] = {"AES", "Twofish", "CAST-256", "Serpent"};

// The fields that follow the current entry, in the order they are filled.
constexpr int field_ids[] = {D::IDC_PASSWORD,  D::IDC_RETYPE,      D::IDC_PASSWORD_SOURCE, D::IDC_HINT,
                             D::IDC_ALGORITHM, D::IDC_STRENGTH,    D::IDC_RECURSE,         D::IDC_OBFUSCATE,
                             D::IDC_OVERWRITE, D::IDC_RUN_ON_EXIT, D::IDC_RUN_ON_LOGOFF,   D::IDC_RUN_ON_SHUTDOWN};

// Pairs a checkbox id with a pointer to one bool member of an entry, so a single loop can fill,
// clear, apply and show all six flags.
struct flag_box {
    int id;
    bool quenderlock::_auto_folder_item::*field;
};
// The order here is the order of list columns 3..8, which column_text relies on through column -
// 3.
constexpr flag_box flag_boxes[] = {
    {D::IDC_RECURSE, &quenderlock::_auto_folder_item::recurse},           {D::IDC_OBFUSCATE, &quenderlock::_auto_folder_item::obfuscate},
    {D::IDC_OVERWRITE, &quenderlock::_auto_folder_item::overwrite},       {D::IDC_RUN_ON_EXIT, &quenderlock::_auto_folder_item::run_on_exit},
    {D::IDC_RUN_ON_LOGOFF, &quenderlock::_auto_folder_item::run_on_logoff}, {D::IDC_RUN_ON_SHUTDOWN, &quenderlock::_auto_folder_item::run_on_shutdown},
};

// The text a column shows for an entry; sorting compares the same texts.
QString column_text(const quenderlock::_auto_folder_item& item, int column)
{
    switch (column) {
    case 0: return to_qstring(item.path);
    case 1: return to_qstring(item.hint);
    case 2:
        // An algorithm value outside 0..3 shows as an empty cell rather than indexing past the
        // table.
        return item.algorithm >= 0 && item.algorithm < 4 ? QString::fromLatin1(algorithm_names[item.algorithm])
                                                         : QString();
    default:
        // Columns 3..8 map to flag_boxes[column - 3]; for example, column 5 reads overwrite.
        if (column >= 3 && column < 9)
            return item.*flag_boxes[column - 3].field ? QStringLiteral("Yes") : QStringLiteral("No");
        return QString();
    }
}

// A row that reads its texts from its entry whenever the list draws it.
class folder_row : public QTreeWidgetItem {
public:
    // The row shares ownership of its entry, so the entry stays alive while the row exists, even
    // after it leaves folders_.
    explicit folder_row(std::shared_ptr<quenderlock::_auto_folder_item> item) : item_(std::move(item)) {}
    // No text is cached in the row, so after apply a repaint of the viewport is enough to show the
    // new values.
    QVariant data(int column, int role) const override
    {
        if (role == Qt::DisplayRole)
            return column_text(*item_, column);
        if (role == Qt::DecorationRole && column == 0)
            return get_system_imagelist(true)->icon_for(to_qstring(item_->path));
        if (role == Qt::TextAlignmentRole && column >= 3)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        // The path column shows the ends of a long path; the whole one is in the tooltip.
        if (role == Qt::ToolTipRole && column == 0)
            return to_qstring(item_->path);
        // Roles not handled above fall back to the base item's own data.
        return QTreeWidgetItem::data(column, role);
    }
    const std::shared_ptr<quenderlock::_auto_folder_item>& item() const { return item_; }

private:
    std::shared_ptr<quenderlock::_auto_folder_item> item_;
};

} // namespace

CEncryptFoldersOnExitDlg::CEncryptFoldersOnExitDlg(std::u16string list_file, int safebuffers_type, QWidget* parent)
    : CDialogVN(IDD, parent), list_file_(std::move(list_file)), safebuffers_type_(safebuffers_type),
      sources_(this, nullptr, nullptr)
{
    set_resizable(true);
    setAcceptDrops(true);
    build_template();
    sources_ = password_sources(this, control<QLineEdit>(IDC_PASSWORD), control<QLineEdit>(IDC_RETYPE));
}

CEncryptFoldersOnExitDlg::~CEncryptFoldersOnExitDlg() = default;

CListCtrlVN* CEncryptFoldersOnExitDlg::list() const
{
    return control<CListCtrlVN>(IDC_FOLDERS);
}

// The fields are set up and the saved list is loaded before any signal is connected, so loading
// and filling never trigger on_edited or the selection handler.
bool CEncryptFoldersOnExitDlg::OnInitDialog()
{
    CDialogVN::OnInitDialog();
    setup_resizing();

    setup_strength_meter(*control<CProgressCtrlVN>(IDC_STRENGTH));
    // The cipher's current choice is clamped to 0..3 so that it is always a valid combo index.
    control<QComboBox>(IDC_ALGORITHM)->setCurrentIndex(std::clamp(varn32cipher::get_selected_algorithm(), 0, 3));
    control<CImageButtonVN>(IDC_PASSWORD_SOURCE)->SetButtonImage(IDB_PASSWORD_SOURCE, password_source_mask);

    CListCtrlVN* rows = list();
    rows->SetStyleVN(true);
    rows->setSelectionMode(QAbstractItemView::ExtendedSelection);
    const std::pair<const char*, int> columns[] = {{"Path", 80},     {"Hint", 60},      {"Algorithm", 50},
                                                   {"Recurse", 45},  {"Obfuscate", 45}, {"Overwrite", 45},
                                                   {"On Exit", 50},  {"On Logoff", 50}, {"On Restart/Shutdown", 50}};
    // Nine columns, matching the 0..8 range that column_text and sort_by_column accept.
    for (int i = 0; i < 9; ++i)
        rows->InsertColumn(i, QString::fromLatin1(columns[i].first), columns[i].second);
    for (int i = 3; i < 9; ++i)
        rows->headerItem()->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
    // The flags are narrow, under short headings that read whole (the full ones in the tooltips,
    // and shown again where a column is widened); the path takes the width the others leave.
    const QString short_headings[] = {QStringLiteral("Rec."), QStringLiteral("Obf."),   QStringLiteral("Ovw."),
                                      QStringLiteral("Exit"), QStringLiteral("Logoff"), QStringLiteral("Shutdown")};
    // 16 pixels of padding around the widest flag text.
    const int yes_width = rows->fontMetrics().horizontalAdvance(QStringLiteral("Yes")) + 16;
    for (int i = 3; i < 9; ++i) {
        rows->SetShortHeading(i, short_headings[i - 3]);
        rows->setColumnWidth(i, std::max(yes_width, rows->ShortHeadingWidth(i)));
    }
    // The algorithm's heading fits whole: its names ("CAST-256") need that width anyway.
    rows->setColumnWidth(2, std::max(rows->columnWidth(2), rows->ShortHeadingWidth(2)));
    // Only the path column stretches, so it takes up any width left by a resize.
    rows->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    rows->header()->setMinimumSectionSize(40);
    rows->setTextElideMode(Qt::ElideMiddle);

    control<CStaticBalloonVN>(IDC_PASSWORD_LABEL)
        ->SetBalloonTexts(QStringLiteral("Password"),
                          QStringLiteral("Max. length of 32 characters (or 256 bits).\n\nConsider using a combination "
                                         "of words (passphrase) instead\nof a single word for better security."));
    control<CStaticBalloonVN>(IDC_HINT_LABEL)
        ->SetBalloonTexts(QStringLiteral("Password Hint (optional)"),
                          QStringLiteral("A password hint can help a person remember his or her password.\n\nNote: "
                                         "The password hint will be visible to everyone."));
    // Index 0 is the ascending arrow and index 1 the descending one; sort_by_column picks between
    // them by these indexes.
    add_bitmap_to_imagelist(sort_arrows_, IDB_SORT_ASCENDING, arrow_mask);
    add_bitmap_to_imagelist(sort_arrows_, IDB_SORT_DESCENDING, arrow_mask);

    // load_encrypt_folders fills folders_ and returns warnings; each one is shown in its own box,
    // and whatever loaded is still listed.
    for (const std::u16string& message :
         load_encrypt_folders(list_file_, folders_, safebuffers_type_))
        msgbox(this, to_qstring(message), QString(), mb::ok | mb::icon_warning);
    for (const auto& item : folders_)
        add_row(item);

    // Until a folder is selected the fields are closed; the algorithm shows the cipher's choice.
    enable_fields(false);

    connect(rows, &QTreeWidget::itemSelectionChanged, this, [this] { on_selection_changed(); });
    connect(rows->header(), &QHeaderView::sectionClicked, this, [this](int column) { sort_by_column(column); });
    // The password goes through on_password_changed so the strength meter follows it; the other
    // fields call on_edited directly.
    connect(control<QLineEdit>(IDC_PASSWORD), &QLineEdit::textChanged, this, [this] { on_password_changed(); });
    connect(control<QLineEdit>(IDC_RETYPE), &QLineEdit::textChanged, this, [this] { on_edited(); });
    connect(control<QLineEdit>(IDC_HINT), &QLineEdit::textChanged, this, [this] { on_edited(); });
    connect(control<QComboBox>(IDC_ALGORITHM), &QComboBox::currentIndexChanged, this, [this] { on_edited(); });
    for (const flag_box& box : flag_boxes)
        connect(control<QCheckBox>(box.id), &QCheckBox::toggled, this, [this] { on_edited(); });
    // The Apply button applies without asking first.
    connect(control<QAbstractButton>(IDC_APPLY), &QAbstractButton::clicked, this, [this] { apply(false); });
    connect(control<QAbstractButton>(IDC_ADD_FOLDER), &QAbstractButton::clicked, this, [this] { on_add_folder(); });
    connect(control<QAbstractButton>(IDC_REMOVE), &QAbstractButton::clicked, this, [this] { on_remove(); });
    connect(control<QAbstractButton>(IDC_CLEAR_ALL), &QAbstractButton::clicked, this, [this] { on_clear_all(); });
    connect(control<QAbstractButton>(IDC_PASSWORD_SOURCE), &QAbstractButton::clicked, this, [this] {
        // Only while an entry is selected.
        if (control(IDC_ALGORITHM)->isEnabled())
            sources_.show_menu(control(IDC_PASSWORD_SOURCE));
    });
    return true;
}

// An empty argument means that nothing sees that end. For example, ("", "X") shows "Logoff:
// nothing in this session. Shutdown: X." in the error colour.
void CEncryptFoldersOnExitDlg::set_end_coverage(const QString& log_off, const QString& shut_down)
{
    const QString none = QStringLiteral("nothing in this session");
    const QString log_off_text = log_off.isEmpty() ? none : log_off;
    const QString shut_down_text = shut_down.isEmpty() ? none : shut_down;
    control(IDC_RUN_ON_LOGOFF)->setToolTip(QStringLiteral("Log off is seen by: %1").arg(log_off_text));
    control(IDC_RUN_ON_SHUTDOWN)->setToolTip(QStringLiteral("Restart and shutdown are seen by: %1").arg(shut_down_text));
    auto* line = control<QLabel>(IDC_END_COVERAGE);
    line->setText(QStringLiteral("Logoff: %1. Shutdown: %2.").arg(log_off_text, shut_down_text));
    line->setToolTip(line->text());
    // An end nothing sees is said in the dialog's error colour.
    line->setStyleSheet(log_off.isEmpty() || shut_down.isEmpty() ? QStringLiteral("color: #990000") : QString());
}

// --- Rows and selection ---------------------------------------------------------------------

void CEncryptFoldersOnExitDlg::add_row(const std::shared_ptr<quenderlock::_auto_folder_item>& item)
{
    // The list takes ownership of the new row and appends it at the end.
    list()->addTopLevelItem(new folder_row(item));
}

// A linear search by pointer identity; it returns -1 when no row holds the entry, and select_only
// treats -1 as clearing the selection.
int CEncryptFoldersOnExitDlg::row_of(const quenderlock::_auto_folder_item* item) const
{
    CListCtrlVN* rows = list();
    for (int row = 0; row < rows->topLevelItemCount(); ++row)
        if (static_cast<folder_row*>(rows->topLevelItem(row))->item().get() == item)
            return row;
    return -1;
}

// selecting_ keeps on_selection_changed from asking about edits while this code moves the
// selection; take_selection then runs once for the final state.
void CEncryptFoldersOnExitDlg::select_only(int row)
{
    CListCtrlVN* rows = list();
    selecting_ = true;
    rows->clearSelection();
    if (row >= 0 && row < rows->topLevelItemCount()) {
        rows->setCurrentItem(rows->topLevelItem(row));
        rows->topLevelItem(row)->setSelected(true);
        rows->scrollToItem(rows->topLevelItem(row));
    }
    selecting_ = false;
    take_selection();
}

void CEncryptFoldersOnExitDlg::on_selection_changed()
{
    // A change by the user first takes the pending edits of the entry it leaves; when they
    // cannot be taken, the selection goes back to that entry.
    if (!selecting_ && current_ && control(IDC_APPLY)->isEnabled() && !apply(true)) {
        // Returning to the old row keeps the user's unapplied text in front of them, together with
        // the balloon or message that apply has already shown.
        select_only(row_of(current_.get()));
        return;
    }
    if (!selecting_)
        take_selection();
}

// Exactly one selected row fills the fields; none or several rows clear and close them. Apply is
// disabled in both cases because the fields now match the entry.
void CEncryptFoldersOnExitDlg::take_selection()
{
    const QList<QTreeWidgetItem*> selected = list()->selectedItems();
    if (selected.size() == 1) {
        current_ = static_cast<folder_row*>(selected.front())->item();
        fill_fields();
    } else {
        current_.reset();
        empty_fields();
        enable_fields(false);
    }
    control(IDC_APPLY)->setEnabled(false);
}

void CEncryptFoldersOnExitDlg::fill_fields()
{
    // filling_ makes on_edited ignore the change signals that these setters emit, so that showing
    // an entry does not enable Apply.
    filling_ = true;
    auto* password = control<QLineEdit>(IDC_PASSWORD);
    // Both edits receive the same password, so apply's comparison passes unless the user changes
    // one of them.
    password_to_edit(current_->password, password);
    password_to_edit(current_->password, control<QLineEdit>(IDC_RETYPE));
    control<QLineEdit>(IDC_HINT)->setText(to_qstring(current_->hint));
    control<QComboBox>(IDC_ALGORITHM)->setCurrentIndex(std::clamp(int(current_->algorithm), 0, 3));
    for (const flag_box& box : flag_boxes)
        control<QCheckBox>(box.id)->setChecked(*current_.*box.field);
    // The meter position is the password length in characters, the same measure that
    // on_password_changed uses.
    control<CProgressCtrlVN>(IDC_STRENGTH)->SetPosition(int(password->text().size()));
    enable_fields(true);
    filling_ = false;
}

void CEncryptFoldersOnExitDlg::empty_fields()
{
    filling_ = true;
    control<QLineEdit>(IDC_PASSWORD)->clear();
    control<QLineEdit>(IDC_RETYPE)->clear();
    control<QLineEdit>(IDC_HINT)->clear();
    control<QComboBox>(IDC_ALGORITHM)->setCurrentIndex(0);
    for (const flag_box& box : flag_boxes)
        control<QCheckBox>(box.id)->setChecked(false);
    control<CProgressCtrlVN>(IDC_STRENGTH)->SetPosition(0);
    filling_ = false;
}

// Disabling the fields also disables Apply; enabling them leaves Apply as it was.
void CEncryptFoldersOnExitDlg::enable_fields(bool enable)
{
    for (int id : field_ids)
        control(id)->setEnabled(enable);
    if (!enable)
        control(IDC_APPLY)->setEnabled(false);
}

// --- Editing and applying -------------------------------------------------------------------

void CEncryptFoldersOnExitDlg::on_edited()
{
    if (!filling_)
        control(IDC_APPLY)->setEnabled(true);
}

void CEncryptFoldersOnExitDlg::on_password_changed()
{
    auto* meter = control<CProgressCtrlVN>(IDC_STRENGTH);
    meter->SetPosition(int(control<QLineEdit>(IDC_PASSWORD)->text().size()));
    meter->update();
    on_edited();
}

// Returns false only when the password is rejected or cannot be copied, so callers keep the entry
// selected and stop what they were doing. Returns true when there is no entry, when the user
// declines, or when the edits have been written.
bool CEncryptFoldersOnExitDlg::apply(bool with_question)
{
    if (!current_)
        return true;
    SafeBuffer password;
    SafeBuffer retype;
    password_from_edit(control<QLineEdit>(IDC_PASSWORD), password, 0);
    password_from_edit(control<QLineEdit>(IDC_RETYPE), retype, 0);

    auto* apply_button = control(IDC_APPLY);
    // The question is asked only when Apply is enabled. Answering anything but yes discards the
    // edits: the entry is left unchanged and Apply is disabled.
    if (with_question && apply_button->isEnabled() &&
        msgbox(this, QStringLiteral("Would you like to apply the changes?"), QString(),
               mb::yes_no | mb::icon_question) != mb::id_yes) {
        apply_button->setEnabled(false);
        return true;
    }
    // An empty password is refused with the same balloon as a mismatch.
    if (password_units(password) == 0 || !passwords_equal(password, retype)) {
        show_balloon_message(control(IDC_RETYPE), IDS_PASSWORDS_DIFFER, IDS_TITLE_TRY_AGAIN);
        control(IDC_PASSWORD)->setFocus();
        return false;
    }
    // On failure the entry keeps its old password, and the hint, algorithm and flags are not
    // written either.
    if (!copy_password(password, current_->password, safebuffers_type_)) {
        msgbox(this, QStringLiteral("Unable to apply: no secure memory could be had for the password."), QString(),
               mb::ok | mb::icon_error);
        return false;
    }
    // The hint is cut to hint_max_length, the same limit that build_template sets on the edit.
    current_->hint = to_u16(control<QLineEdit>(IDC_HINT)->text().left(hint_max_length));
    current_->algorithm = control<QComboBox>(IDC_ALGORITHM)->currentIndex();
    for (const flag_box& box : flag_boxes)
        *current_.*box.field = control<QCheckBox>(box.id)->isChecked();
    // Rows read their texts from the entries when drawn, so a repaint shows the new values.
    list()->viewport()->update();
    apply_button->setEnabled(false);
    return true;
}

// --- Adding, removing, sorting --------------------------------------------------------------

void CEncryptFoldersOnExitDlg::add_folders(const QStringList& paths)
{
    // Each new folder is selected in turn, so after several drops the last one added is the one in
    // the fields.
    for (const QString& path : paths) {
        if (path.isEmpty())
            continue;
        const auto same = std::find_if(folders_.begin(), folders_.end(), [&](const auto& item) {
            return to_qstring(item->path).compare(path, Qt::CaseInsensitive) == 0;
        });
        // Paths compare without regard to case; an existing entry is selected instead of being
        // added twice.
        if (same != folders_.end()) {
            select_only(row_of(same->get()));
            continue;
        }
        auto item = new_auto_folder_item(to_u16(path), safebuffers_type_);
        // A failed allocation stops the loop, so the remaining paths are not added.
        if (!item) {
            msgbox(this, QStringLiteral("Unable to add the folder: no secure memory could be had for its password."),
                   QString(), mb::ok | mb::icon_error);
            return;
        }
        folders_.push_back(item);
        add_row(item);
        // add_row appends, so the new row is the last one.
        select_only(list()->topLevelItemCount() - 1);
    }
    control(IDC_PASSWORD)->setFocus();
}

void CEncryptFoldersOnExitDlg::on_add_folder()
{
    // Pending edits are applied without a question; if they are refused, no folder dialog opens.
    if (control(IDC_APPLY)->isEnabled() && !apply(false))
        return;
    QString folder;
    if (browse_folder_path(this, folder, QString(), true, 0))
        add_folders({folder});
}

void CEncryptFoldersOnExitDlg::dragEnterEvent(QDragEnterEvent* e)
{
    // Any URL drag is accepted here; dropEvent keeps only local directories.
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void CEncryptFoldersOnExitDlg::dropEvent(QDropEvent* e)
{
    // Non-local URLs and paths that are not directories are skipped; absoluteFilePath gives a full
    // path for the duplicate check.
    QStringList folders;
    for (const QUrl& url : e->mimeData()->urls())
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isDir())
            folders << QFileInfo(url.toLocalFile()).absoluteFilePath();
    e->acceptProposedAction();
    if (control(IDC_APPLY)->isEnabled() && !apply(false))
        return;
    add_folders(folders);
}

// Entries are removed by path, using the same case-insensitive comparison that add_folders uses to
// refuse duplicates.
void CEncryptFoldersOnExitDlg::on_remove()
{
    CListCtrlVN* rows = list();
    const QList<QTreeWidgetItem*> selected = rows->selectedItems();
    if (selected.isEmpty() ||
        msgbox(this, QStringLiteral("Remove selected folders. Are you sure?"), QString(), mb::yes_no | mb::icon_question) !=
            mb::id_yes)
        return;
    QStringList paths;
    for (QTreeWidgetItem* row : selected)
        paths << to_qstring(static_cast<folder_row*>(row)->item()->path);
    folders_.erase(std::remove_if(folders_.begin(), folders_.end(),
                                  [&](const auto& item) {
                                      return paths.contains(to_qstring(item->path), Qt::CaseInsensitive);
                                  }),
                   folders_.end());
    // Pending edits of the selected entry are dropped; with current_ empty, refill_rows clears and
    // closes the fields.
    current_.reset();
    refill_rows();
}

void CEncryptFoldersOnExitDlg::on_clear_all()
{
    if (list()->topLevelItemCount() == 0 ||
        msgbox(this, QStringLiteral("Clear all. Are you sure?"), QString(), mb::yes_no | mb::icon_question) != mb::id_yes)
        return;
    folders_.clear();
    current_.reset();
    refill_rows();
}

// selecting_ keeps the clear and the reselection from reaching on_selection_changed, so after a
// sort the fields, including unapplied text and the Apply state, stay as they were.
void CEncryptFoldersOnExitDlg::refill_rows()
{
    selecting_ = true;
    list()->clear();
    for (const auto& item : folders_)
        add_row(item);
    selecting_ = false;
    if (current_) {
        // After a sort current_ is still in folders_, so its row is found again.
        const int row = row_of(current_.get());
        selecting_ = true;
        list()->topLevelItem(row)->setSelected(true);
        list()->setCurrentItem(list()->topLevelItem(row));
        selecting_ = false;
    } else {
        empty_fields();
        enable_fields(false);
    }
}

// The direction flips on every click, whatever the column. The compare is case-insensitive on the
// displayed text, so flags order "No" before "Yes", and the stable sort keeps ties in their
// previous order.
void CEncryptFoldersOnExitDlg::sort_by_column(int column)
{
    if (column < 0 || column >= 9)
        return;
    const bool ascending = sort_ascending_;
    std::stable_sort(folders_.begin(), folders_.end(), [&](const auto& a, const auto& b) {
        const int order = column_text(*a, column).compare(column_text(*b, column), Qt::CaseInsensitive);
        return ascending ? order < 0 : order > 0;
    });
    sort_ascending_ = !sort_ascending_;
    refill_rows();
    // The header arrow is set only if the bitmap could be taken from the image list.
    if (get_bitmap_from_imagelist(sort_arrows_, ascending ? 0 : 1, 16, 16, arrow_))
        set_listctrl_header_arrow(list(), column, arrow_);
}

// --- Saving and closing ---------------------------------------------------------------------

bool CEncryptFoldersOnExitDlg::save()
{
    // Pending edits are offered with a question; a refused password stops the save.
    if (control(IDC_APPLY)->isEnabled() && !apply(true))
        return false;
    const encrypt_folders_save_result result = save_encrypt_folders(list_file_, folders_);
    if (result.saved)
        return true;
    // When save_encrypt_folders names a bad entry by its index in folders_, that row is selected
    // so its fields are shown, as long as the index is in range.
    if (result.problem_entry && *result.problem_entry < folders_.size())
        select_only(row_of(folders_[*result.problem_entry].get()));
    msgbox(this, to_qstring(result.message), QString(), mb::ok | mb::icon_warning);
    control(IDC_PASSWORD)->setFocus();
    return false;
}

bool CEncryptFoldersOnExitDlg::OnCommand(int command)
{
    // Commands from the password-source menu are handled by sources_.
    return sources_.run(command);
}

void CEncryptFoldersOnExitDlg::OnOK()
{
    // The dialog closes only after a successful save.
    if (save())
        EndDialog(IDOK);
}

void CEncryptFoldersOnExitDlg::OnCancel()
{
    // The window's close saves like "&Close"; Escape (below) leaves without saving.
    if (save())
        EndDialog(IDCANCEL);
}

void CEncryptFoldersOnExitDlg::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        // Ends the dialog directly, skipping OnCancel and its save, so unsaved changes are lost.
        EndDialog(IDCANCEL);
        return;
    }
    CDialogVN::keyPressEvent(e);
}
