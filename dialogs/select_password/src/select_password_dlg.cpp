/*
 * Runs the Select Password dialog. It fetches the files to process through host_.list_files, takes
 * a password typed by the user or supplied by password_sources, and on OK stores the password,
 * algorithm index, output folder and hint for the caller. OnInitDialog loads its starting state
 * from options_, which is taken from *host_.options, and then connects the controls. refresh
 * fetches the file list again whenever the recurse box or the filter changes, and enables controls
 * according to encrypt or decrypt mode and an empty list. In decrypt mode the hint field shows the
 * files' stored hints, and the re-type field copies the password.
 */
#include "quenderlock/select_password_dlg.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <algorithm>
#include <exception>
#include <memory>

#include "codec/file_info.h"
#include "program/balloon_message.h"
#include "program/password_buffer.h"
#include "varn32/values.h"
#include "varn32ctrl/image_button_vn.h"
#include "varn32ctrl/menu_helpers.h"
#include "quenderlock/strength_meter.h"
#include "varn32ctrl/progress_ctrl_vn.h"
#include "varn32ctrl/static_balloon_vn.h"
#include "varn32ctrl/static_color_vn.h"
#include "varn32ctrl/tree_combobox_folder_vn.h"
#include "varn32qt/colors.h"
#include "varn32qt/file_dialogs.h"
#include "varn32qt/message_boxes.h"
#include "varn32qt/qt_strings.h"
#include "varn32qt/resources.h"

namespace {

// Resource string ids for the message and balloon texts and titles used by this dialog.
enum : int {
    IDS_NO_FILES = 2002,
    IDS_EMPTY_PASSWORD = 4000,
    IDS_PASSWORDS_DIFFER = 4001,
    IDS_NO_OUTPUT_FOLDER = 4008,
    IDS_TITLE_SELECT_PASSWORD = 5001,
    IDS_TITLE_TRY_AGAIN = 5002,
    IDS_TITLE_OUTPUT_FOLDER = 5005,
};

// Dark red is used for the totals when the file list is empty or holds only empty files.
constexpr colorref totals_empty_colour = rgb(153, 0, 0);

constexpr int picker_dropdown_width = 360;
constexpr int picker_dropdown_height = 100;

} // namespace

// sources_ is first built with null fields because the controls only exist once build_template has
// run; it is then rebuilt with the real edits. The constructor reads *host_.options, so the host
// must supply options.
CSelectPasswordDlg::CSelectPasswordDlg(select_password_host host, QWidget* parent)
    : CExpandingDialogVN(IDD, parent), host_(std::move(host)), options_(*host_.options),
      sources_(this, nullptr, nullptr)
{
    SetFrameID(IDC_FRAME);
    SetBtnID(IDC_EXPAND);
    SetExpandButtonTexts(QStringLiteral("O&utput"), QStringLiteral("Hi&de"));
    build_template();
    sources_ = password_sources(this, control<QLineEdit>(IDC_PASSWORD), control<QLineEdit>(IDC_RETYPE));
}

// When saving is true, the controls are read into members; when it is false, the members are
// written to the controls. output_choice_ is 0 for the same folder and 1 for another folder, and a
// saved hint is cut to hint_max_length.
void CSelectPasswordDlg::DoDataExchange(bool saving)
{
    auto* same = control<QRadioButton>(IDC_OUTPUT_SAME);
    auto* other = control<QRadioButton>(IDC_OUTPUT_OTHER);
    auto* hint = control<QLineEdit>(IDC_HINT);
    if (saving) {
        output_choice_ = other->isChecked() ? 1 : 0;
        // Decrypting writes no hint: the field only shows the files' own.
        hint_ = files_.decrypt_mode ? QString() : hint->text().left(hint_max_length);
    } else {
        same->setChecked(output_choice_ == 0);
        other->setChecked(output_choice_ == 1);
        if (!files_.decrypt_mode)
            hint->setText(hint_);
    }
}

// The text is built from the options' flags. For example, erase_originals and strong_format set
// with the rest clear give "Originals will be erased · strong format".
QString CSelectPasswordDlg::file_options_summary(const quenderlock::_program_options& o)
{
    QStringList parts;
    parts << (o.erase_originals ? QStringLiteral("Originals will be erased") : QStringLiteral("Originals are kept"));
    if (o.obfuscate_names)
        parts << QStringLiteral("random names");
    if (o.overwrite_existing)
        parts << QStringLiteral("existing files replaced");
    if (o.strong_format)
        parts << QStringLiteral("strong format");
    return parts.join(QStringLiteral(" \u00b7 "));
}

// Returns the field text and its tooltip. Empty hints are dropped and duplicates are merged in
// first-seen order. For example, {"", "cat", "dog", "cat"} gives ("cat …", "cat\ndog"), a single
// distinct hint gives that hint twice, and no hints give two empty strings.
std::pair<QString, QString> CSelectPasswordDlg::shared_hint(const std::vector<std::u16string>& hints)
{
    std::vector<std::u16string> distinct;
    for (const std::u16string& hint : hints)
        if (!hint.empty() && std::find(distinct.begin(), distinct.end(), hint) == distinct.end())
            distinct.push_back(hint);
    if (distinct.empty())
        return {};
    if (distinct.size() == 1)
        return {to_qstring(distinct.front()), to_qstring(distinct.front())};
    QStringList all;
    for (const std::u16string& hint : distinct)
        all << to_qstring(hint);
    return {to_qstring(distinct.front()) + QStringLiteral(" \u2026"), all.join(QLatin1Char('\n'))};
}

void CSelectPasswordDlg::show_file_options()
{
    auto* line = control(IDC_FILE_OPTIONS);
    // The summary text is refreshed even while the line is hidden in decrypt mode, so it is
    // current when the mode changes back.
    line->setVisible(!files_.decrypt_mode);
    static_cast<QLabel*>(line)->setText(file_options_summary(options_));
}

void CSelectPasswordDlg::show_file_hints()
{
    auto* field = control<QLineEdit>(IDC_HINT);
    if (!files_.decrypt_mode) {
        // Back from decrypt mode: the field is the user's again.
        if (showing_file_hint_) {
            field->setText(user_hint_);
            field->setToolTip(QString());
            showing_file_hint_ = false;
        }
        return;
    }
    std::vector<std::u16string> hints;
    if (files_.files) {
        // Each header is read once: the recurse box and the filter only choose among the files
        // of the same dropped items, so a refresh over a large tree does not read it again.
        for (const string_ptr& path : *files_.files) {
            // try_emplace inserts an empty hint only for a path not seen before. A header that
            // failed to read keeps that empty hint and is not read again.
            const auto [known, added] = file_hints_.try_emplace(*path);
            if (added) {
                try {
                    known->second = codec::read_file_header(*path).hint;
                } catch (const std::exception&) {
                    // unreadable or not encrypted: no hint to show
                }
            }
            hints.push_back(known->second);
        }
    }
    // The user's own hint is saved only on the first switch to file hints. Without this check a
    // later refresh would save a file hint as the user's.
    if (!showing_file_hint_)
        user_hint_ = field->text();
    const auto [text, tip] = shared_hint(hints);
    field->setText(text);
    // The cursor moves to 0 so the start of a long hint stays in view.
    field->setCursorPosition(0);
    field->setToolTip(tip);
    showing_file_hint_ = true;
}

bool CSelectPasswordDlg::OnInitDialog()
{
    CExpandingDialogVN::OnInitDialog();
    quenderlock::_program_options& o = options_;

    setup_strength_meter(*control<CProgressCtrlVN>(IDC_STRENGTH));
    control<CImageButtonVN>(IDC_PASSWORD_SOURCE)->SetButtonImage(IDB_PASSWORD_SOURCE, password_source_mask);
    control<CImageButtonVN>(IDC_OPTIONS)->SetButtonImage(IDB_OPTIONS, options_mask);

    auto* algorithm = control<QComboBox>(IDC_ALGORITHM);
    // A stored index outside the combo's range gives -1, which leaves no algorithm selected.
    algorithm->setCurrentIndex(o.algorithm >= 0 && o.algorithm < algorithm->count()
                                   ? o.algorithm
                                   : -1);
    // Each time the dialog opens, the filter goes back to its first entry, both in the options and
    // in the combo.
    o.filter = 0;
    control<QComboBox>(IDC_FILTER)->setCurrentIndex(0);

    auto* picker = control<CTreeComboboxFolderVN>(IDC_OUTPUT_FOLDER);
    picker->init(picker_dropdown_width, picker_dropdown_height, this);
    bool expand = false;
    // A saved output folder selects "other" and opens the expanded part. Without one, the current
    // directory is shown and "same" is selected.
    if (!o.output_folder.empty()) {
        picker->add_path(to_qstring(o.output_folder));
        output_choice_ = 1;
        expand = true;
    } else {
        picker->add_path(QDir::currentPath());
        output_choice_ = 0;
    }

    // The radio buttons are set from output_choice_ before the folder controls are enabled and
    // before the dialog expands.
    UpdateData(false);
    enable_output_folder();
    if (expand)
        Expand(true);

    auto* password = control<QLineEdit>(IDC_PASSWORD);
    connect(password, &QLineEdit::textChanged, this, [this] { on_password_changed(); });
    // A stored password fills both fields, and the meter is updated to match.
    if (password_units(o.password) > 0) {
        password_to_edit(o.password, password);
        password_to_edit(o.password, control<QLineEdit>(IDC_RETYPE));
        on_password_changed();
    }

    control<CStaticBalloonVN>(IDC_PASSWORD_LABEL)
        ->SetBalloonTexts(QStringLiteral("Password"),
                          QStringLiteral("A password is needed to encrypt/decrypt your files.\n\nMax. length of 32 "
                                         "characters (or 256 bits).\n\nConsider using a combination of words "
                                         "(passphrase) instead\nof a single word for better security."));
    control<CStaticBalloonVN>(IDC_HINT_LABEL)
        ->SetBalloonTexts(QStringLiteral("Password Hint (optional)"),
                          QStringLiteral("A password hint can help a person remember his or her password.\n\nNote: "
                                         "The password hint will be visible to everyone."));

    control<QCheckBox>(IDC_RECURSE)->setChecked(o.recurse);
    // This first refresh runs before the recurse and filter signals are connected.
    refresh();

    connect(control<QAbstractButton>(IDC_RECURSE), &QAbstractButton::clicked, this, [this] { refresh(); });
    connect(control<QComboBox>(IDC_FILTER), &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    // The source menu opens only while OK is enabled, that is, while the file list is not empty.
    connect(control<QAbstractButton>(IDC_PASSWORD_SOURCE), &QAbstractButton::clicked, this, [this] {
        if (control(IDOK)->isEnabled())
            sources_.show_menu(control(IDC_PASSWORD_SOURCE));
    });
    connect(control<QAbstractButton>(IDC_OPTIONS), &QAbstractButton::clicked, this, [this] { show_options_menu(); });
    connect(control<QAbstractButton>(IDC_OUTPUT_SAME), &QAbstractButton::clicked, this, [this] { on_output_choice(); });
    connect(control<QAbstractButton>(IDC_OUTPUT_OTHER), &QAbstractButton::clicked, this, [this] { on_output_choice(); });
    connect(control<QAbstractButton>(IDC_OUTPUT_SELECT), &QAbstractButton::clicked, this, [this] { on_select_output(); });

    raise();
    activateWindow();
    password->setFocus();
    return true;
}

void CSelectPasswordDlg::refresh()
{
    // The current recurse and filter choices are written to options_ before list_files is called.
    options_.recurse = control<QCheckBox>(IDC_RECURSE)->isChecked();
    options_.filter = control<QComboBox>(IDC_FILTER)->currentIndex();
    // Without a list_files callback the dialog behaves as if no files were found.
    files_ = host_.list_files ? host_.list_files() : select_password_files{};
    const std::size_t count = files_.files ? files_.files->size() : 0;

    auto* totals = control<CStaticColorVN>(IDC_TOTALS);
    totals->SetWindowTextW(QStringLiteral("%1   (%2)").arg(count).arg(to_qstring(size_to_str2(files_.total_bytes))));

    // A list of only empty files counts as empty.
    const bool non_empty = files_.total_bytes > 0;
    const bool encrypt_mode = !files_.decrypt_mode;
    // The hint, algorithm and re-type fields only take input when encrypting a list that is not
    // empty.
    for (int id : {int(IDC_HINT), int(IDC_ALGORITHM), int(IDC_RETYPE)})
        control(id)->setEnabled(encrypt_mode && non_empty);
    control(IDC_RECURSE)->setEnabled(files_.has_folders && non_empty);
    for (int id : {int(IDOK), int(IDC_PASSWORD), int(IDC_OPTIONS), int(IDC_EXPAND)})
        control(id)->setEnabled(non_empty);

    show_file_options();
    show_file_hints();

    setWindowTitle(QStringLiteral("Quenderlock - Select Password -- Mode: %1")
                       .arg(files_.decrypt_mode ? QStringLiteral("Decrypt") : QStringLiteral("Encrypt")));

    // The normal text colour is used when there are files, and dark red when there are none.
    const colorref colour = non_empty ? to_colorref(palette().color(QPalette::WindowText)) : totals_empty_colour;
    control<CStaticColorVN>(IDC_TOTALS_LABEL)->SetTextColor(colour);
    totals->SetTextColor(colour);
}

void CSelectPasswordDlg::on_password_changed()
{
    SafeBuffer password;
    auto* edit = control<QLineEdit>(IDC_PASSWORD);
    password_from_edit(edit, password, options_.safebuffers_type);
    auto* meter = control<CProgressCtrlVN>(IDC_STRENGTH);
    // The meter's position is the password's unit count. setup_strength_meter draws it multiplied
    // by 8, so 10 units show as 80 bits.
    meter->SetPosition(int(password_units(password)));
    meter->update();
    // Decrypting needs no second entry: the re-type field follows the password.
    if (files_.decrypt_mode)
        password_to_edit(password, control<QLineEdit>(IDC_RETYPE));
}

// The checks run in this order: files exist, the password is not empty, the two entries match
// (encrypt only), and an output folder is chosen. A password failure clears both fields; a missing
// folder leaves them as they are.
void CSelectPasswordDlg::OnOK()
{
    if (!files_.files || files_.files->empty()) {
        msgbox(this, load_string(IDS_NO_FILES), QString(), mb::ok | mb::icon_warning);
        return;
    }
    UpdateData(true);
    SafeBuffer password;
    SafeBuffer retype;
    password_from_edit(control<QLineEdit>(IDC_PASSWORD), password, options_.safebuffers_type);
    password_from_edit(control<QLineEdit>(IDC_RETYPE), retype, options_.safebuffers_type);

    if (password_units(password) == 0) {
        show_balloon_message(control(IDC_PASSWORD), IDS_EMPTY_PASSWORD, IDS_TITLE_SELECT_PASSWORD);
        sources_.clear_fields();
        return;
    }
    if (!files_.decrypt_mode && !passwords_equal(password, retype)) {
        show_balloon_message(control(IDC_RETYPE), IDS_PASSWORDS_DIFFER, IDS_TITLE_TRY_AGAIN);
        sources_.clear_fields();
        return;
    }

    algorithm_ = control<QComboBox>(IDC_ALGORITHM)->currentIndex();

    if (output_choice_ == 1) {
        const QString folder = control<CTreeComboboxFolderVN>(IDC_OUTPUT_FOLDER)->get_selected_path();
        if (folder.isEmpty()) {
            show_balloon_message(control(IDC_OUTPUT_SELECT), IDS_NO_OUTPUT_FOLDER, IDS_TITLE_OUTPUT_FOLDER);
            return;
        }
        output_folder_ = to_u16(folder);
    } else {
        output_folder_.clear();
    }
    // The password is copied into password_ only after every check has passed. If secure memory
    // cannot be had, the dialog stays open.
    if (!copy_password(password, password_, options_.safebuffers_type)) {
        msgbox(this, QStringLiteral("No secure memory could be had for the password."), QString(),
               mb::ok | mb::icon_error);
        return;
    }
    EndDialog(IDOK);
}

void CSelectPasswordDlg::OnDialogExpanded(bool /*expanded*/)
{
    // Expanding enables the whole output part; the folder controls follow the choice.
    enable_output_folder();
}

void CSelectPasswordDlg::enable_output_folder()
{
    // The folder picker and its Select button are enabled only while "other" is chosen and the
    // dialog is expanded.
    const bool other = output_choice_ == 1 && IsExpanded();
    control(IDC_OUTPUT_SELECT)->setEnabled(other);
    control(IDC_OUTPUT_FOLDER)->setEnabled(other);
}

void CSelectPasswordDlg::on_output_choice()
{
    // UpdateData(true) reads the radio buttons into output_choice_ before the folder controls are
    // enabled or disabled.
    UpdateData(true);
    enable_output_folder();
}

void CSelectPasswordDlg::on_select_output()
{
    QString folder;
    // Cancelling the folder browser leaves the picker unchanged.
    if (!browse_folder_path(this, folder, QStringLiteral("Select output directory."), false, 0x50))
        return;
    auto* picker = control<CTreeComboboxFolderVN>(IDC_OUTPUT_FOLDER);
    // The picker's tree has free_memory called on it and is updated before the chosen folder is
    // added.
    picker->tree()->free_memory();
    picker->update();
    picker->add_path(folder);
}

void CSelectPasswordDlg::show_options_menu()
{
    const quenderlock::_program_options& o = options_;
    // Each menu command is paired with the current value of the option it toggles.
    const std::pair<int, bool> states[] = {
        {ID_OBFUSCATE_NAMES, o.obfuscate_names}, {ID_ERASE_ORIGINALS, o.erase_originals},
        {ID_OVERWRITE_EXISTING, o.overwrite_existing}, {ID_CLEAR_PASSWORD_WHEN_DONE, o.clear_password},
        {ID_USE_SCOURMILL, o.use_scourmill}, {ID_AUTO_MINIMIZE, o.auto_minimize_systray},
        {ID_AUTO_RESTORE, o.auto_restore_systray}, {ID_STRONG_FORMAT, o.strong_format},
    };
    std::unique_ptr<QMenu> menu(load_menu_popup(IDR_OPTIONS_MENU, 0, this));
    if (!menu)
        return;
    for (const auto& [command, on] : states) {
        // A command the menu does not contain is skipped.
        if (QAction* item = find_menu_command(menu.get(), command)) {
            item->setCheckable(true);
            item->setChecked(on);
        }
    }
    auto* button = control(IDC_OPTIONS);
    track_popup_menu(menu.get(), button->mapToGlobal(QPoint(0, button->height())), this);
}

// Flips one option flag and refreshes the summary line. It returns false for any other command, so
// OnCommand can go on to its last case.
bool CSelectPasswordDlg::toggle_option(int command)
{
    quenderlock::_program_options& o = options_;
    bool* setting = nullptr;
    switch (command) {
    case ID_OBFUSCATE_NAMES: setting = &o.obfuscate_names; break;
    case ID_ERASE_ORIGINALS: setting = &o.erase_originals; break;
    case ID_OVERWRITE_EXISTING: setting = &o.overwrite_existing; break;
    case ID_CLEAR_PASSWORD_WHEN_DONE: setting = &o.clear_password; break;
    case ID_USE_SCOURMILL: setting = &o.use_scourmill; break;
    case ID_AUTO_MINIMIZE: setting = &o.auto_minimize_systray; break;
    case ID_AUTO_RESTORE: setting = &o.auto_restore_systray; break;
    case ID_STRONG_FORMAT: setting = &o.strong_format; break;
    default: return false;
    }
    *setting = !*setting;
    show_file_options();
    return true;
}

bool CSelectPasswordDlg::OnCommand(int command)
{
    // The password sources get each command first, then the option toggles. IDC_OUTPUT_FOLDER is
    // taken as handled with nothing done, because the folder choice is read only on OK.
    if (sources_.run(command) || toggle_option(command))
        return true;
    // The folder picker tells about each choice; the choice is read on OK.
    return command == IDC_OUTPUT_FOLDER;
}
