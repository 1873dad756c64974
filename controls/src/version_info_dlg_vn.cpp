/*
 * Builds the "About" dialog in its constructor: an icon, the name in a larger bold font, the
 * version, an optional picture, a read-only text block and an OK button. Every control is placed
 * in dialog units, and the running y value moves the text, the button and the window height down
 * by 44 units when the bitmap loads.
 */
#include "varn32ctrl/version_info_dlg_vn.h"

#include <QFont>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "varn32qt/resources.h"

CVersionInfoDlgVN::CVersionInfoDlgVN(const QString& name, const QString& version, int icon_id, int bitmap_id,
                                     const QString& text, QWidget* parent)
    : CDialogVN(IDD, parent)
{
    setWindowTitle(QStringLiteral("About %1").arg(name));
    const dialog_units du(this);

    auto* icon = place(du, new QLabel(this), IDC_ICON, 7, 7, 24, 24);
    icon->setPixmap(load_icon(icon_id).pixmap(du.size(24, 24)));
    auto* title = place(du, new QLabel(name, this), IDC_NAME, 38, 7, 150, 12);
    QFont bold = title->font();
    bold.setBold(true);
    // The title's font is the label's own font scaled by 1.4 and made bold.
    bold.setPointSizeF(bold.pointSizeF() * 1.4);
    title->setFont(bold);
    place(du, new QLabel(version, this), IDC_VERSION, 38, 20, 150, 9);

    int y = 36;
    const QPixmap picture = load_bitmap(bitmap_id);
    if (!picture.isNull()) {
        auto* frame = place(du, new QLabel(this), IDC_PICTURE, 7, y, 200, 40);
        frame->setPixmap(picture);
        // The label is placed at 200 by 40 units and then resized to the picture's own pixel size,
        // so the picture is never scaled.
        frame->resize(picture.size());
        y += 44;
    }
    auto* details = place(du, new QPlainTextEdit(text, this), IDC_TEXT, 7, y, 200, 70);
    details->setReadOnly(true);
    place(du, new QPushButton(QStringLiteral("OK"), this), IDOK, 157, y + 76, 50, 14);
    // Without a picture y is 36: the button sits at 112 and the height is 133 units. With a
    // picture y is 80: the button sits at 156 and the height is 177 units.
    set_client_size(du.size(214, y + 97));
}
