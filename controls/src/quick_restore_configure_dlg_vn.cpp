/*
 * Builds the dialog for choosing the Quick Restore hotkey and the small frameless window that
 * captures the key. The configure dialog keeps the three modifier flags and the key name, shows
 * them as text in a read-only field, and keeps the check boxes and the stored name in step. Next
 * Key Typed opens CKeyCaptureDlgVN modally. While shown, that window filters every key event of
 * the application. The first key that types a character fills its modifier flags and its 32-unit
 * name buffer and ends it with IDOK, and capture_key copies the result back.
 */
#include "varn32ctrl/quick_restore_configure_dlg_vn.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "varn32/keycombo_text.h"
#include "varn32ctrl/image_button_vn.h"
#include "varn32keygrab/keyboard_hook.h"

namespace {

// Word wrap and top-left alignment let the longer texts fill their placed rectangle from the top
// line down.
QLabel* wrapped_label(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

CQuickRestoreConfigureDlgVN::CQuickRestoreConfigureDlgVN(QWidget* parent) : CDialogVN(IDD, parent)
{
    setWindowTitle(QStringLiteral("Configure Quick Restore Hotkey"));
    const dialog_units du(this);
    place(du,
          wrapped_label(QStringLiteral("Quick Restore is a system wide keyboard hook for quenderlock that can be used to "
                                       "minimize and restore the program window to/from systemtray."),
                        this),
          0, 7, 7, 206, 26);
    place(du, wrapped_label(QStringLiteral("You can use this window to configure Quick Restore hotkey."), this), 0, 7, 35,
          206, 10);
    place(du, new QGroupBox(QStringLiteral("Hotkey"), this), 0, 7, 48, 206, 32);
    auto* next_key = place(du, new QPushButton(QStringLiteral("&Next Key Typed"), this), IDC_NEXT_KEY, 14, 60, 70, 14);
    auto* text = place(du, new QLineEdit(this), IDC_KEYCOMBO, 90, 60, 116, 14);
    // The combination changes only through the capture window or the modifier boxes, so typing
    // into the field is blocked.
    text->setReadOnly(true);
    place(du, new QGroupBox(QStringLiteral("Modifiers"), this), 0, 7, 84, 206, 28);
    const std::pair<int, const char*> boxes[] = {{IDC_CTRL, "C&trl"}, {IDC_ALT, "&Alt"}, {IDC_SHIFT, "&Shift"}};
    int x = 14;
    for (const auto& [id, caption] : boxes) {
        auto* box = place(du, new QCheckBox(QString::fromLatin1(caption), this), id, x, 96, 50, 10);
        // A click only rebuilds the shown text from the boxes and the stored key name. The
        // setChecked calls in set_keycombo_text do not emit clicked, so this cannot loop.
        connect(box, &QCheckBox::clicked, this, [this] { set_keycombo_text(); });
        x += 60;
    }
    place(du, new CImageButtonVN(QStringLiteral("&OK"), this), IDOK, 109, 118, 50, 14);
    place(du, new CImageButtonVN(QStringLiteral("C&ancel"), this), IDCANCEL, 163, 118, 50, 14);
    set_client_size(du.size(220, 139));
    connect(next_key, &QPushButton::clicked, this, [this] { capture_key(); });
}

std::u16string CQuickRestoreConfigureDlgVN::quickrestore_keycombo_to_str(bool alt, bool ctrl, bool shift,
                                                                        const std::u16string& key_name)
{
    // The leading :: reaches the free function from keycombo_text.h. Without it the call would
    // resolve to this static member and recurse forever.
    return ::quickrestore_keycombo_to_str(alt, ctrl, shift, key_name);
}

bool CQuickRestoreConfigureDlgVN::OnInitDialog()
{
    CDialogVN::OnInitDialog();
    // Loading the members into the boxes must come first, because set_keycombo_text reads the
    // boxes back to build the text.
    UpdateData(false);
    set_keycombo_text();
    return true;
}

void CQuickRestoreConfigureDlgVN::DoDataExchange(bool saving)
{
    // When saving, each box is stored as 0 or 1. When loading, a box is checked for any nonzero
    // member, so 2 also shows as checked.
    const std::pair<int, int*> boxes[] = {{IDC_CTRL, &m_ctrl}, {IDC_ALT, &m_alt}, {IDC_SHIFT, &m_shift}};
    for (const auto& [id, member] : boxes) {
        auto* box = control<QCheckBox>(id);
        if (saving)
            *member = box->isChecked() ? 1 : 0;
        else
            box->setChecked(*member != 0);
    }
}

void CQuickRestoreConfigureDlgVN::set_keycombo_text()
{
    set_keycombo_text(control<QCheckBox>(IDC_ALT)->isChecked(), control<QCheckBox>(IDC_CTRL)->isChecked(),
                      control<QCheckBox>(IDC_SHIFT)->isChecked(), m_key_name);
}

void CQuickRestoreConfigureDlgVN::set_keycombo_text(bool alt, bool ctrl, bool shift, const std::u16string& key_name)
{
    // Text, stored name and all three boxes are set together so they cannot disagree. The
    // no-argument overload passes the boxes' own state and the current name, so in effect only the
    // text changes.
    control<QLineEdit>(IDC_KEYCOMBO)->setText(QString::fromStdU16String(quickrestore_keycombo_to_str(alt, ctrl, shift, key_name)));
    m_key_name = key_name;
    control<QCheckBox>(IDC_ALT)->setChecked(alt);
    control<QCheckBox>(IDC_CTRL)->setChecked(ctrl);
    control<QCheckBox>(IDC_SHIFT)->setChecked(shift);
}

void CQuickRestoreConfigureDlgVN::capture_key()
{
    CKeyCaptureDlgVN capture(this);
    // On Cancel the previous combination stays untouched.
    if (capture.DoModal() != IDOK)
        return;
    // The capture buffer holds 32 units. The name runs to the first zero, or takes all 32 if there
    // is none.
    const std::u16string name(capture.m_key_name, std::find(capture.m_key_name, capture.m_key_name + 32, u'\0'));
    set_keycombo_text(capture.m_alt != 0, capture.m_ctrl != 0, capture.m_shift != 0, name);
}

// --- The capture window ----------------------------------------------------------------------

CKeyCaptureDlgVN::CKeyCaptureDlgVN(QWidget* parent) : CDialogVN(IDD, parent)
{
    setWindowFlag(Qt::FramelessWindowHint, true);
    const dialog_units du(this);
    auto* frame = place(du, new QGroupBox(this), 0, 0, 0, 150, 46);
    frame->setFlat(false);
    place(du, new QLabel(QStringLiteral("Press a key to be used as the hot key."), this), 0, 10, 10, 130, 10);
    auto* cancel = place(du, new CImageButtonVN(QStringLiteral("C&ancel"), this), IDCANCEL, 50, 25, 50, 14);
    // Every key, Space and Enter included, is a candidate: the button must not take them.
    cancel->setFocusPolicy(Qt::NoFocus);
    set_client_size(du.size(150, 46));
}

CKeyCaptureDlgVN::~CKeyCaptureDlgVN()
{
    // This covers the window being destroyed while the filter is still installed, so the
    // application is not left calling a destroyed filter.
    if (watching_)
        qApp->removeEventFilter(this);
}

void CKeyCaptureDlgVN::showEvent(QShowEvent* event)
{
    CDialogVN::showEvent(event);
    // watching_ keeps the filter from being installed twice if the window is shown again.
    if (!watching_) {
        // Every key event of the program passes here before it reaches a control or a shortcut.
        qApp->installEventFilter(this);
        watching_ = true;
    }
}

void CKeyCaptureDlgVN::hideEvent(QHideEvent* event)
{
    if (watching_) {
        qApp->removeEventFilter(this);
        watching_ = false;
    }
    CDialogVN::hideEvent(event);
}

std::u16string CKeyCaptureDlgVN::key_name_of(int qt_key, unsigned native_scan_code)
{
    // A nonzero scan code is named through varn32keygrab first. A zero code or an empty name falls
    // back to Qt's portable text, for example "A" for Qt::Key_A.
    if (native_scan_code != 0) {
        std::u16string name = varn32keygrab::key_name_of_keycode(native_scan_code);
        if (!name.empty())
            return name;
    }
    return QKeySequence(qt_key).toString(QKeySequence::PortableText).toStdU16String();
}

bool CKeyCaptureDlgVN::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Only ShortcutOverride and KeyPress matter here. Accepting a ShortcutOverride stops an
    // application shortcut from firing, and the KeyPress that follows comes back through this
    // filter.
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return CDialogVN::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Only a key that types a character counts (control characters too, as with Ctrl held).
    if (!isVisible() || key->text().isEmpty()) {
        event->accept();
        // Keys with no text, such as a modifier pressed alone, are swallowed. A KeyPress is
        // consumed, while the accepted ShortcutOverride returns false, so only its KeyPress is
        // blocked.
        return type == QEvent::KeyPress;
    }
    const Qt::KeyboardModifiers held = key->modifiers();
    m_alt = held.testFlag(Qt::AltModifier) ? 1 : 0;
    m_ctrl = held.testFlag(Qt::ControlModifier) ? 1 : 0;
    m_shift = held.testFlag(Qt::ShiftModifier) ? 1 : 0;
    const std::u16string name = key_name_of(key->key(), key->nativeScanCode());
    // The buffer is zeroed first and at most 31 units are copied, so the last of the 32 units
    // stays a terminator. A 40-unit name keeps its first 31.
    const std::size_t units = std::min<std::size_t>(name.size(), 31);
    std::fill(std::begin(m_key_name), std::end(m_key_name), u'\0');
    std::copy_n(name.begin(), units, m_key_name);
    event->accept();
    // The filter is removed and watching_ cleared before EndDialog, so the hideEvent that follows
    // does not remove it a second time.
    qApp->removeEventFilter(this);
    watching_ = false;
    EndDialog(IDOK);
    return true;
}
