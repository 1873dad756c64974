/*
 * A QDialog base modelled on template-driven dialogs. Each dialog is known by its template number
 * and lets subclasses hook initialisation, data exchange and commands. Initialisation runs once,
 * from DoModal or from the first show event: it wires OK and Cancel, then calls the virtual
 * OnInitDialog. Command events sent by send_command arrive in event and go to OnCommand, whose
 * result becomes the event's accepted flag. An optional background bitmap is drawn over the
 * standard background, placed according to bk_style_.
 */
#include "varn32ctrl/dialog_vn.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPushButton>

#include "varn32ctrl/command.h"
#include "varn32ctrl/resize_ctrl.h"
#include "varn32qt/resources.h"

CDialogVN::CDialogVN(int template_id, QWidget* parent)
    : QDialog(parent), template_id_(template_id)
{
    setObjectName(QString::number(template_id));
}

CDialogVN::~CDialogVN() = default;

bool CDialogVN::set_bk_bitmap(int bitmap_id)
{
    QPixmap bitmap = load_bitmap(bitmap_id);
    // A failed load keeps any earlier background.
    if (bitmap.isNull())
        return false;
    bk_bitmap_ = bitmap;
    update();
    return true;
}

QRect CDialogVN::bk_bitmap_rect(const QSize& client) const
{
    const QSize size = bk_bitmap_.size();
    switch (bk_style_) {
    // For example, a 400x300 client and a 100x50 bitmap give a top-left of (150, 125); a bitmap
    // larger than the client is pinned at 0.
    case bk_centered:
        // Half the free space on each axis where the client area is the larger.
        return QRect(QPoint(qMax(0, (client.width() - size.width()) / 2), qMax(0, (client.height() - size.height()) / 2)),
                     size);
    case bk_stretched:
        return QRect(QPoint(0, 0), client);
    case bk_at_position:
        return QRect(bk_pos_, size);
    // Other styles give the bitmap's own size at the origin; paintEvent tiles those styles
    // instead.
    default:
        return QRect(QPoint(0, 0), size);
    }
}

int CDialogVN::DoModal()
{
    ensure_initialised();
    return exec();
}

void CDialogVN::ensure_initialised()
{
    if (initialised_)
        return;
    // The flag is set before the calls, so a show event raised inside OnInitDialog cannot run
    // initialisation again.
    initialised_ = true;
    connect_standard_buttons();
    OnInitDialog();
}

void CDialogVN::EndDialog(int result)
{
    QDialog::done(result);
}

void CDialogVN::set_client_size(const QSize& size)
{
    if (resizable_) {
        resize(size);
    } else {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        // A non-resizable dialog is pinned, with its minimum and maximum both equal to the given
        // size.
        setFixedSize(size);
    }
}

// Called with false at initialisation and true at OK; the base moves nothing.
void CDialogVN::DoDataExchange(bool /*saving*/) {}

bool CDialogVN::UpdateData(bool saving)
{
    DoDataExchange(saving);
    // Reports success whatever DoDataExchange does.
    return true;
}

bool CDialogVN::OnCommand(int /*command*/)
{
    // Unhandled by default: the event stays unaccepted, so send_command returns false.
    return false;
}

bool CDialogVN::OnInitDialog()
{
    if (resizable_) {
        // A resizable dialog gets a CResizeCtrl owned by this dialog, and Qt's own size grip is
        // turned off.
        resize_ = std::make_unique<CResizeCtrl>(this);
        setSizeGripEnabled(false);
    } else {
        // The current size becomes the fixed size.
        set_client_size(size());
    }
    UpdateData(false);
    return true;
}

void CDialogVN::OnOK()
{
    // A failed exchange keeps the dialog open.
    if (!UpdateData(true))
        return;
    EndDialog(IDOK);
}

void CDialogVN::OnCancel()
{
    EndDialog(IDCANCEL);
}

bool CDialogVN::event(QEvent* event)
{
    if (event->type() == command_event::type_id) {
        event->setAccepted(OnCommand(static_cast<command_event*>(event)->command()));
        // The event is always consumed here; whether it was handled travels in the accepted flag,
        // which send_command reads.
        return true;
    }
    return QDialog::event(event);
}

void CDialogVN::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    if (bk_bitmap_.isNull())
        return;
    QPainter painter(this);
    // Only the three placed styles use bk_bitmap_rect; any other style tiles the bitmap over the
    // whole dialog.
    if (bk_style_ == bk_centered || bk_style_ == bk_stretched || bk_style_ == bk_at_position)
        painter.drawPixmap(bk_bitmap_rect(size()), bk_bitmap_);
    else
        painter.drawTiledPixmap(rect(), bk_bitmap_);
}

void CDialogVN::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // A centred or stretched background moves with every size change: repaint it whole.
    if (!bk_bitmap_.isNull())
        update();
}

void CDialogVN::showEvent(QShowEvent* event)
{
    // Covers dialogs opened with show() rather than DoModal; after the first call this does
    // nothing.
    ensure_initialised();
    QDialog::showEvent(event);
}

void CDialogVN::connect_standard_buttons()
{
    // OK is looked up as a QPushButton and made the default button, so Enter triggers OnOK; Cancel
    // may be any QAbstractButton.
    if (auto* ok = control<QPushButton>(IDOK)) {
        connect(ok, &QAbstractButton::clicked, this, [this] { OnOK(); });
        ok->setDefault(true);
    }
    if (auto* cancel = control<QAbstractButton>(IDCANCEL))
        connect(cancel, &QAbstractButton::clicked, this, [this] { OnCancel(); });
}
