/*
 * Builds and runs the Options window. build_template creates every control in dialog units,
 * connect_controls wires each one to a handler, and OnInitDialog fills the boxes from
 * host_.options and from the system's current state. Each switch either flips a field of
 * host_.options or asks option_effects to change the system, then re-reads the real state so the
 * box shows what actually happened. The links end the dialog, minimize, quit, check for updates or
 * open modal dialogs, and each host_ callback is tested before it is called. Choosing a skin, or a
 * verified installer being handed over, ends the dialog and quits the program.
 */
#include "quenderlock/options_window_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QPainter>
#include <QPushButton>

#include "program/drp_association.h"
#include "program/help_pages.h"
#include "program/program_options.h"
#include "quenderlock/option_effects.h"
#include "quenderlock/update_check.h"
#include "quenderlock/volume_dlg.h"
#include "varn32/system.h"
#include "varn32ctrl/static_context_sensitive_vn.h"
#include "varn32ctrl/version_info_dlg_vn.h"
#include "varn32qt/message_boxes.h"
#include "varn32qt/qt_strings.h"
#include "varn32qt/resources.h"

namespace {

constexpr colorref section_colour = rgb(40, 76, 103);
constexpr colorref link_colour = rgb(111, 203, 246);
constexpr colorref link_hover_colour = rgb(231, 231, 231);
constexpr colorref link_separator_colour = rgb(70, 128, 160);
constexpr int link_gap = 6;   // pixels either side of a separator
constexpr colorref small_link_colour = rgb(0, 0, 200);
constexpr colorref small_link_hover_colour = rgb(110, 110, 200);
// Font weight passed to SetNewFont for every bold label and link.
constexpr int bold = 700;

// The check boxes that only switch an option.
struct plain_option {
    int id;
    // A pointer to a bool member, so one table drives both connect_controls (toggling
    // options.*field) and set_boxes_from_state (checking the box from it).
    bool quenderlock::_program_options::*field;
};
// Every entry is handled the same way; boxes whose change also touches the system or other
// controls are connected one by one instead.
constexpr plain_option plain_options[] = {
    {COptionsWindowDlg::IDC_OBFUSCATE, &quenderlock::_program_options::obfuscate_names},
    {COptionsWindowDlg::IDC_ERASE, &quenderlock::_program_options::erase_originals},
    {COptionsWindowDlg::IDC_OVERWRITE, &quenderlock::_program_options::overwrite_existing},
    {COptionsWindowDlg::IDC_CLEAR_PASSWORD, &quenderlock::_program_options::clear_password},
    {COptionsWindowDlg::IDC_MINIMIZE_ON_START, &quenderlock::_program_options::auto_minimize_systray},
    {COptionsWindowDlg::IDC_RESTORE_WHEN_DONE, &quenderlock::_program_options::auto_restore_systray},
    {COptionsWindowDlg::IDC_SCOURMILL, &quenderlock::_program_options::use_scourmill},
    {COptionsWindowDlg::IDC_STRONG_FORMAT, &quenderlock::_program_options::strong_format},
};

// Passed to remove_file_association when the association is switched off.
const std::string association_extension = ".drp";
const std::string association_type = "quenderlock_file";
// Tooltip on the greyed swap box for users without administrator rights.
const QString swap_needs_administrator =
    QStringLiteral("Only an administrator (a member of sudo, wheel or admin) can change this.");

} // namespace

// The expanding base is given the collapsed frame and the toggle button's IDs before the controls
// are built, and the controls must exist before connect_controls looks them up by ID.
COptionsWindowDlg::COptionsWindowDlg(options_window_host host, QWidget* parent)
    : CExpandingDialogVN(IDD, parent), host_(std::move(host))
{
    SetFrameID(IDC_COLLAPSED_FRAME);
    SetBtnID(IDC_EXPAND);
    SetExpandButtonTexts(QStringLiteral("Utilitie&s"), QStringLiteral("Hid&e"));
    build_template();
    connect_controls();
}

QCheckBox* COptionsWindowDlg::box(int id) const
{
    return control<QCheckBox>(id);
}

void COptionsWindowDlg::build_template()
{
    setWindowTitle(QStringLiteral("Quenderlock - Right-Click Window"));
    // Positions below are dialog units converted through du; the link rows are then adjusted in
    // pixels.
    const dialog_units du(this);

    // The link area: the banner bitmap with the links on it.
    auto* link_frame = place(du, new QFrame(this), IDC_LINK_FRAME, 0, 0, 362, 36);
    link_frame->setFrameShape(QFrame::NoFrame);
    // The frame only marks the banner area for paintEvent; letting mouse events pass through keeps
    // it from taking clicks meant for the links over it.
    link_frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Two rows of links, each as wide as its text, set apart by a separator so that
    // neighbours never read as one phrase.
    const struct link_row {
        int y;
        std::initializer_list<std::pair<int, const char*>> links;
    } rows[] = {
        {8, {{IDC_CLOSE, "Close"}, {IDC_MINIMIZE_TO_TRAY, "Minimize to System Tray"}, {IDC_CHECK_UPDATES, "Check for Updates"}}},
        {21, {{IDC_HELP, "Help"}, {IDC_ABOUT, "About"}, {IDC_QUIT, "Quit"}}},
    };
    // x walks along the row in pixels; each link is placed at its row's height and then resized to
    // its text.
    for (const link_row& row : rows) {
        int x = du.x(8);
        for (const auto& [id, text] : row.links) {
            // Only links after the first get a separator, because for the first one x still equals
            // the start.
            if (x > du.x(8)) {
                auto* separator = place(du, new CStaticColorVN(QStringLiteral("|"), this), 0, 0, row.y, 4, 10);
                separator->setObjectName(QStringLiteral("link_separator"));
                separator->SetNewFont(8, bold);
                separator->SetTextColor(link_separator_colour);
                separator->setAlignment(Qt::AlignCenter);
                // Example: a link ending at pixel 60 leaves x at 61, so the separator moves to 67,
                // and the next link starts 7 pixels after the separator's right edge.
                separator->move(x + link_gap, separator->y());
                x = separator->geometry().right() + 1 + link_gap;
            }
            auto* link = place(du, new CStaticContextSensitiveVN(QString::fromLatin1(text), this), id, 0, row.y, 0, 10);
            link->SetNewFont(8, bold);
            link->SetColors(link_colour, link_hover_colour);
            // Width is the text's advance in the link's own font plus 2 pixels, so the clickable
            // area hugs the text.
            link->setGeometry(x, link->y(), QFontMetrics(link->text_font()).horizontalAdvance(link->text()) + 2,
                              link->height());
            x = link->geometry().right() + 1;
        }
    }

    const auto section = [&](int id, const char* text, int x, int y) {
        auto* label = place(du, new CStaticColorVN(QString::fromLatin1(text), this), id, x, y, 120, 10);
        label->SetNewFont(8, bold);
        label->SetTextColor(section_colour);
    };
    // Check boxes default to 165 dialog units wide and are narrowed where a link or button shares
    // the row.
    const auto check = [&](int id, const char* text, int x, int y, int cx = 165) {
        place(du, new QCheckBox(QString::fromUtf8(text), this), id, x, y, cx, 10);
    };
    const auto small_link = [&](int id, const char* text, int x, int y) {
        auto* link = place(du, new CStaticContextSensitiveVN(QString::fromLatin1(text), this), id, x, y, 50, 10);
        link->SetColors(small_link_colour, small_link_hover_colour);
    };

    // x of the left and right columns in dialog units; section titles sit 5 units left of their
    // column.
    constexpr int left = 12, right = 197;
    section(IDC_GENERAL, "General", 7, 43);
    check(IDC_START_AT_LOGON, "Start Program &Automatically at Logon", left, 54);
    check(IDC_ON_TOP, "Kee&p Program Window on Top", left, 65);
    check(IDC_ASSOCIATION, "Enable File Ass&ociation", left, 76);
    check(IDC_SHELL_EXTENSION, "Enable Shell Ex&tension (File Manager)", left, 87);
    check(IDC_SOUNDS, "Enable Sou&nds", left, 98, 66);
    small_link(IDC_SET_VOLUME, "Set Volume!", left + 70, 98);

    section(IDC_ENCRYPTING, "Encrypting/Decrypting", right - 5, 43);
    check(IDC_OBFUSCATE, "Obfuscate Encrypted &Filenames", right, 54);
    check(IDC_ERASE, "&Erase Original Files", right, 65);
    check(IDC_OVERWRITE, "Overwrite E&xisting Files", right, 76);
    check(IDC_MINIMIZE_ON_START, "&Minimize to System Tray on Start", right, 87);
    check(IDC_RESTORE_WHEN_DONE, "&Restore from System Tray When Done", right, 98);

    section(IDC_SECURITY, "Security", 7, 114);
    check(IDC_CLEAR_PASSWORD, "Clear Pass&word When Done", left, 125, 112);
    small_link(IDC_CLEAR_NOW, "Clear Now!", left + 116, 125);
    check(IDC_PAGEFILE, "Clear Swap Space on System S&hutdown", left, 136);
    check(IDC_SCOURMILL, "Use Scourmill for Deleting If Available", left, 147);
    check(IDC_STRONG_FORMAT, "Authenticated Format (Argon2id, Version 4096)", left, 158, 175);

    section(IDC_QUICK_RESTORE_LABEL, "Quick Restore", right - 5, 114);
    check(IDC_QUICK_RESTORE, "Ena&ble", right, 125, 50);
    place(du, new QPushButton(QStringLiteral("Config&ure"), this), IDC_CONFIGURE, right + 56, 123, 60, 14);

    // Caption only: ID 0, so it is never looked up.
    place(du, new QGroupBox(QStringLiteral("Appearance: Window S&kin"), this), 0, right - 5, 141, 165, 30);
    auto* skins = place(du, new QComboBox(this), IDC_SKIN, right + 2, 153, 150, 12);
    skins->setMaxVisibleItems(12);

    place(du, new QPushButton(QStringLiteral("Utilitie&s"), this), IDC_EXPAND, 299, 176, 56, 14);
    // Everything the collapsed window shows lies inside this frame.
    auto* collapsed = place(du, new QFrame(this), IDC_COLLAPSED_FRAME, 0, 0, 362, 196);
    collapsed->setFrameShape(QFrame::NoFrame);
    collapsed->setAttribute(Qt::WA_TransparentForMouseEvents);

    place(du, new QGroupBox(QStringLiteral("Utilities"), this), 0, 7, 198, 348, 32);
    place(du, new QPushButton(QStringLiteral("&Create SFX"), this), IDC_CREATE_SFX, 15, 211, 100, 14);
    place(du, new QPushButton(QStringLiteral("Encrypt Folders on Exit"), this), IDC_ENCRYPT_ON_EXIT, 125, 211, 110, 14);
    place(du, new QPushButton(QStringLiteral("Manage Folder Bookmarks"), this), IDC_BOOKMARKS, 245, 211, 102, 14);

    // Lowering puts group boxes and frames beneath the controls in stacking order so they never
    // cover check boxes or links; the link frame is lowered last and ends up at the very bottom.
    for (QGroupBox* group : findChildren<QGroupBox*>())
        group->lower();
    collapsed->lower();
    link_frame->lower();
    set_client_size(du.size(362, 236));
}

void COptionsWindowDlg::connect_controls()
{
    for (const plain_option& option : plain_options)
        connect(box(option.id), &QCheckBox::clicked, this,
                [this, option] { toggle_option(option.id, host_.options.*option.field); });
    connect(box(IDC_SOUNDS), &QCheckBox::clicked, this, &COptionsWindowDlg::toggle_sounds);
    connect(box(IDC_ON_TOP), &QCheckBox::clicked, this, &COptionsWindowDlg::toggle_on_top);
    connect(box(IDC_START_AT_LOGON), &QCheckBox::clicked, this, &COptionsWindowDlg::toggle_start_at_logon);
    connect(box(IDC_PAGEFILE), &QCheckBox::clicked, this, &COptionsWindowDlg::toggle_pagefile);
    connect(box(IDC_ASSOCIATION), &QCheckBox::clicked, this, &COptionsWindowDlg::toggle_association);
    connect(box(IDC_SHELL_EXTENSION), &QCheckBox::clicked, this, &COptionsWindowDlg::toggle_shell_extension);
    connect(box(IDC_QUICK_RESTORE), &QCheckBox::clicked, this, &COptionsWindowDlg::toggle_quick_restore);
    connect(control<QPushButton>(IDC_CONFIGURE), &QPushButton::clicked, this, &COptionsWindowDlg::configure_quick_restore);
    // Also fires while fill_skin_list rebuilds the list; choose_skin ignores those calls through
    // filling_skins_.
    connect(control<QComboBox>(IDC_SKIN), &QComboBox::currentIndexChanged, this, &COptionsWindowDlg::choose_skin);

    // Generic helper: each link's clicked signal is routed to its own lambda.
    const auto on_link = [this](int id, auto action) {
        connect(control<CStaticContextSensitiveVN>(id), &CStaticContextSensitiveVN::clicked, this, action);
    };
    on_link(IDC_CLOSE, [this] { EndDialog(IDCANCEL); });
    on_link(IDC_MINIMIZE_TO_TRAY, [this] { link_minimize(); });
    on_link(IDC_CHECK_UPDATES, [this] { link_updates(); });
    on_link(IDC_HELP, [this] { open_help(this, help_contents); });
    on_link(IDC_ABOUT, [this] { link_about(); });
    on_link(IDC_QUIT, [this] { link_quit(); });
    on_link(IDC_CLEAR_NOW, [this] { link_clear_now(); });
    on_link(IDC_SET_VOLUME, [this] {
        // The volume dialog edits host_.options directly, so nothing has to be copied back.
        CVolumeDlg volume(host_.options, this);
        volume.DoModal();
    });

    connect(control<QPushButton>(IDC_CREATE_SFX), &QPushButton::clicked, this,
            [this] { option_effects::open_create_sfx(this, host_.sfx_stub); });
    connect(control<QPushButton>(IDC_ENCRYPT_ON_EXIT), &QPushButton::clicked, this,
            [this] {
                // This host callback may be left empty, in which case the button does nothing.
                if (host_.open_encrypt_folders_on_exit)
                    host_.open_encrypt_folders_on_exit(this);
            });
    connect(control<QPushButton>(IDC_BOOKMARKS), &QPushButton::clicked, this,
            [this] {
                if (host_.open_folder_bookmarks)
                    host_.open_folder_bookmarks(this);
            });
}

bool COptionsWindowDlg::OnInitDialog()
{
    // Base initialisation runs first, then the controls are filled from state.
    CExpandingDialogVN::OnInitDialog();
    update_clear_now();
    set_boxes_from_state();
    fill_skin_list();
    // Start at logon, the association and the file-manager actions write only the user's own
    // XDG folders: anyone may switch them. The swap unit is the machine's.
    if (!host_.options.is_admin) {
        box(IDC_PAGEFILE)->setEnabled(false);
        box(IDC_PAGEFILE)->setToolTip(swap_needs_administrator);
    }
    return true;
}

void COptionsWindowDlg::set_boxes_from_state()
{
    quenderlock::_program_options& options = host_.options;
    // Both switches are read from the system rather than taken from the saved options, and written
    // back so later toggles flip the real state.
    options.start_at_logon = option_effects::start_at_logon_enabled();
    options.pagefile_cleared = option_effects::pagefile_clearing_enabled();
    for (const plain_option& option : plain_options)
        box(option.id)->setChecked(options.*option.field);
    box(IDC_START_AT_LOGON)->setChecked(options.start_at_logon);
    box(IDC_PAGEFILE)->setChecked(options.pagefile_cleared);
    box(IDC_ON_TOP)->setChecked(options.always_on_top);
    box(IDC_QUICK_RESTORE)->setChecked(options.quick_restore_enabled);
    control<QPushButton>(IDC_CONFIGURE)->setEnabled(options.quick_restore_enabled);
    box(IDC_SOUNDS)->setChecked(options.sounds_enabled);
    // With audio unavailable the sound box is frozen and the volume link hidden whatever
    // sounds_enabled says; otherwise the link follows that switch.
    if (options.audio_disabled) {
        box(IDC_SOUNDS)->setEnabled(false);
        control(IDC_SET_VOLUME)->hide();
    } else {
        control(IDC_SET_VOLUME)->setVisible(options.sounds_enabled);
    }
    // The association and file-manager boxes have no options field; they show the system's current
    // state.
    box(IDC_ASSOCIATION)->setChecked(option_effects::file_association_exists());
    box(IDC_SHELL_EXTENSION)->setChecked(option_effects::check_contextmenuhandler_state(shell_extension_class_id));
}

void COptionsWindowDlg::update_clear_now()
{
    const SafeBuffer& password = host_.options.password;
    // A password counts as present when the buffer exists, holds at least two bytes and its first
    // two bytes are not both zero; after password.Zero() every byte is zero, so the Clear Now link
    // hides.
    const bool has_password = password.data() && password.size() >= 2 && (password.data()[0] || password.data()[1]);
    control(IDC_CLEAR_NOW)->setVisible(has_password);
}

void COptionsWindowDlg::fill_skin_list()
{
    auto* list = control<QComboBox>(IDC_SKIN);
    // Clearing, inserting and selecting emit currentIndexChanged; the flag makes choose_skin
    // ignore them, which would otherwise restart the program while the list is being filled.
    filling_skins_ = true;
    list->clear();
    // Names are compared in lower case, so a stored "Blue" matches a skin listed as "blue".
    const QString chosen = to_qstring(host_.options.skin_name).toLower();
    int selected = -1;
    for (const auto& skin : host_.skins) {
        const QString name = to_qstring(skin->name);
        // Each skin asks for its own position, clamped into the current list: with two items, an
        // index of 5 inserts at 2, which appends.
        const int index = qBound(0, skin->index, list->count());
        list->insertItem(index, name);
        if (name.toLower() == chosen)
            selected = index;
    }
    // Classic is always the last item; choose_skin relies on that to map the last index back to
    // "classic".
    list->addItem(QStringLiteral("Classic"));
    if (chosen == QLatin1String("classic"))
        selected = list->count() - 1;
    // -1 when nothing matched leaves the box with no selection.
    list->setCurrentIndex(selected);
    filling_skins_ = false;
}

// --- Switches ---------------------------------------------------------------------------------

void COptionsWindowDlg::toggle_option(int id, bool& option)
{
    // The field, not the box's own toggle, decides the new value, and the box is then set from it,
    // so box and option stay equal.
    option = !option;
    box(id)->setChecked(option);
}

void COptionsWindowDlg::toggle_sounds()
{
    toggle_option(IDC_SOUNDS, host_.options.sounds_enabled);
    control(IDC_SET_VOLUME)->setVisible(host_.options.sounds_enabled);
}

void COptionsWindowDlg::toggle_on_top()
{
    toggle_option(IDC_ON_TOP, host_.options.always_on_top);
    // Applying is left to the host; without a callback only the option changes.
    if (host_.apply_always_on_top)
        host_.apply_always_on_top();
    box(IDC_ON_TOP)->setFocus();
}

void COptionsWindowDlg::toggle_start_at_logon()
{
    quenderlock::_program_options& options = host_.options;
    QString error;
    // The state comes back from the system after the attempt, so a failed switch leaves the box
    // showing the old state alongside the warning.
    options.start_at_logon = option_effects::set_start_at_logon(!options.start_at_logon, error);
    box(IDC_START_AT_LOGON)->setChecked(options.start_at_logon);
    if (!error.isEmpty())
        msgbox(this, error, QString(), mb::ok | mb::icon_warning);
}

void COptionsWindowDlg::toggle_pagefile()
{
    quenderlock::_program_options& options = host_.options;
    QString error;
    options.pagefile_cleared = option_effects::set_pagefile_clearing(!options.pagefile_cleared, error);
    box(IDC_PAGEFILE)->setChecked(options.pagefile_cleared);
    if (!error.isEmpty())
        msgbox(this, error, QString(), mb::ok | mb::icon_warning);
}

void COptionsWindowDlg::create_association()
{
    if (!associate_encrypted_files())
        msgbox(this, QStringLiteral("Unable to set file association!"), QString(), mb::ok | mb::icon_warning);
}

void COptionsWindowDlg::remove_shell_extension_first()
{
    // The file-manager actions need the association, so they go before it;
    // run_shell_extension_tool toggles, so this removes only because the caller has checked that
    // the extension is registered.
    box(IDC_SHELL_EXTENSION)->setChecked(false);
    run_shell_extension_tool();
}

void COptionsWindowDlg::toggle_association()
{
    // Acts on the system's state, not the box's: the click has already toggled the box, which is
    // reset from the real state at the end.
    if (option_effects::file_association_exists()) {
        if (option_effects::check_contextmenuhandler_state(shell_extension_class_id))
            remove_shell_extension_first();
        option_effects::remove_file_association(association_extension, association_type);
    } else {
        create_association();
    }
    box(IDC_ASSOCIATION)->setChecked(option_effects::file_association_exists());
}

void COptionsWindowDlg::run_shell_extension_tool()
{
    bool started = false;
    const bool registered = option_effects::check_contextmenuhandler_state(shell_extension_class_id);
    // The tool is asked for the opposite of the current registration: registered becomes removed
    // and the reverse.
    const int code = option_effects::run_registration_tool(host_.program_folder, !registered, started);
    // The box is re-read from the system whether or not the tool succeeded.
    box(IDC_SHELL_EXTENSION)->setChecked(option_effects::check_contextmenuhandler_state(shell_extension_class_id));
    // Not started means the tool file is absent; -1 after a start means it could not run.
    if (!started)
        msgbox(this, QStringLiteral("Unable to execute!"), QString(), mb::ok | mb::icon_warning);
    else if (code == -1)
        msgbox(this, QStringLiteral("Unable to change state. Please reinstall."), QString(), mb::ok | mb::icon_warning);
}

void COptionsWindowDlg::toggle_shell_extension()
{
    // isChecked already holds the new value after the click: turning the extension on without an
    // association creates the association first.
    if (!option_effects::file_association_exists() && box(IDC_SHELL_EXTENSION)->isChecked()) {
        create_association();
        box(IDC_ASSOCIATION)->setChecked(option_effects::file_association_exists());
    }
    run_shell_extension_tool();
}

void COptionsWindowDlg::toggle_quick_restore()
{
    QString failure;
    const bool on = !host_.options.quick_restore_enabled;
    // With a host callback the host sets quick_restore_enabled itself and may report a failure;
    // without one only the flag flips.
    if (host_.set_quick_restore)
        host_.set_quick_restore(on, failure);
    else
        host_.options.quick_restore_enabled = on;
    // The box and the Configure button follow the flag as it ended up, not the requested value.
    box(IDC_QUICK_RESTORE)->setChecked(host_.options.quick_restore_enabled);
    control<QPushButton>(IDC_CONFIGURE)->setEnabled(host_.options.quick_restore_enabled);
    show_failure(failure);
}

void COptionsWindowDlg::configure_quick_restore()
{
    if (!host_.configure_quick_restore)
        return;
    QString failure;
    // Configuring may change whether quick restore is on, so both controls are refreshed
    // afterwards.
    host_.configure_quick_restore(this, failure);
    box(IDC_QUICK_RESTORE)->setChecked(host_.options.quick_restore_enabled);
    control<QPushButton>(IDC_CONFIGURE)->setEnabled(host_.options.quick_restore_enabled);
    show_failure(failure);
}

void COptionsWindowDlg::show_failure(const QString& failure)
{
    if (!failure.isEmpty())
        msgbox(this, failure, QString(), mb::ok | mb::icon_warning);
}

void COptionsWindowDlg::choose_skin(int index)
{
    auto* list = control<QComboBox>(IDC_SKIN);
    // -1 comes from a cleared list or an empty selection.
    if (filling_skins_ || index < 0)
        return;
    // The last item is Classic and is stored in lower case; other skins are stored by their shown
    // name.
    host_.options.skin_name = index == list->count() - 1 ? std::u16string(u"classic") : to_u16(list->itemText(index));
    // The new skin comes with a new start, once this copy has saved the settings and let go of
    // the single instance on the way out.
    result_.restart = true;
    quit_program();
}

void COptionsWindowDlg::quit_program()
{
    // The dialog ends first; the host's quit, when given, takes over the shutdown, otherwise the
    // event loop exits with code 0.
    EndDialog(IDCANCEL);
    if (host_.quit)
        host_.quit();
    else
        QCoreApplication::exit(0);
}

// --- Links ------------------------------------------------------------------------------------

void COptionsWindowDlg::link_updates()
{
    // A verified installer was handed over: it replaces the program, which makes way.
    if (check_for_updates(this, host_.settings_file, host_.update_data))
        quit_program();
}

void COptionsWindowDlg::link_minimize()
{
    // The dialog ends before the optional host callback hides the program to the tray.
    EndDialog(IDCANCEL);
    if (host_.minimize_to_tray)
        host_.minimize_to_tray();
}

QString COptionsWindowDlg::secure_memory_text(int type)
{
    // Any other type value reads as unavailable.
    switch (type) {
    case SafeBuffer::type_secret:
        return QStringLiteral("SafeBuffers in secret memory (memfd_secret), never swapped");
    case SafeBuffer::type_locked:
        return QStringLiteral("SafeBuffers in locked memory (mlock), never swapped");
    case SafeBuffer::type_paged:
        return QStringLiteral("SafeBuffers in ordinary memory (not locked), may be swapped");
    default:
        return QStringLiteral("SafeBuffers unavailable");
    }
}

QString COptionsWindowDlg::about_text(const QString& system_description, int safebuffers_type)
{
    // The kind a buffer of the program's setting receives now, as the password's would.
    SafeBuffer probe;
    // 4096 bytes of the program's chosen kind; type() then reports the kind this allocation
    // actually got.
    probe.Allocate(4096, safebuffers_type);
    // Lines are joined with CR LF; link_about turns them into plain line feeds before showing the
    // text.
    return QStringLiteral("%1\r\nSystem: %2").arg(system_description, secure_memory_text(probe.type()));
}

void COptionsWindowDlg::link_about()
{
    QString text = about_text(host_.system_description, host_.options.safebuffers_type);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    CVersionInfoDlgVN about(QStringLiteral("Quenderlock"), QStringLiteral("Version 0.9 beta"), IDR_PROGRAM_ICON, IDB_ABOUT,
                            text, this);
    about.DoModal();
}

void COptionsWindowDlg::link_quit()
{
    EndDialog(IDCANCEL);
    // close is queued, so it runs from the event loop after this handler returns; with no main
    // window only the dialog ends.
    if (QWidget* main = host_.main_window)
        QMetaObject::invokeMethod(main, &QWidget::close, Qt::QueuedConnection);
}

void COptionsWindowDlg::link_clear_now()
{
    host_.options.password.Zero();
    msgbox(this, QStringLiteral("Cleared."), QString(), mb::ok | mb::icon_information);
    // Zero wipes the buffer; the posted event makes event() run update_clear_now once the event
    // loop delivers it, after this click handler has returned, which hides the link.
    QCoreApplication::postEvent(this, new QEvent(QEvent::Type(WM_APP_UPDATE_CLEAR_NOW)));
}

bool COptionsWindowDlg::event(QEvent* e)
{
    // The custom event posted by link_clear_now.
    if (int(e->type()) == WM_APP_UPDATE_CLEAR_NOW) {
        update_clear_now();
        return true;
    }
    // Alt alone repaints the window (mnemonic underlines).
    if (e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyRelease)
        update();
    return CExpandingDialogVN::event(e);
}

void COptionsWindowDlg::paintEvent(QPaintEvent* e)
{
    CExpandingDialogVN::paintEvent(e);
    // The banner at the link area's corner; the area continues in the banner's last colour.
    const QPixmap banner = load_bitmap(IDB_LINK_AREA);
    // Without the bitmap only the base painting remains.
    if (banner.isNull())
        return;
    const QRect area = control(IDC_LINK_FRAME)->geometry();
    QPainter painter(this);
    // A strip the banner's height is filled from the link area's left edge across the window's
    // width with the colour of the banner's top-right pixel; the bitmap is then drawn over its
    // left part.
    painter.fillRect(QRect(area.topLeft(), QSize(width(), banner.height())),
                     banner.toImage().pixelColor(banner.width() - 1, 0));
    painter.drawPixmap(area.topLeft(), banner);
}
