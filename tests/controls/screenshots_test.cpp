// Renders the dialogs into images when QL_SCREENSHOT_DIR names a folder, so their look can be
// checked by eye; without it the test only checks that they render.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "varn32ctrl/auto_static_vn.h"
#include "varn32ctrl/drive_source.h"
#include "varn32ctrl/image_button_vn.h"
#include "varn32ctrl/progress_ctrl_vn.h"
#include "varn32ctrl/random_password_creator_dlg_vn.h"
#include "varn32ctrl/select_drive_dlg_vn.h"
#include "varn32ctrl/static_balloon_vn.h"
#include "varn32ctrl/static_color_vn.h"
#include "widget_test_support.h"

namespace {

// A fixed volume source for the select drive screenshot: two roots, each with a label and a
// non-zero serial, and query answers for any root, so both pass the dialog's listing rules.
class two_volumes : public drive_source {
public:
    QStringList roots() const override { return {QStringLiteral("/"), QStringLiteral("/home")}; }
    std::optional<volume_facts> query(const QString& root) const override
    {
        volume_facts f;
        f.label = root == QLatin1String("/") ? QStringLiteral("system") : QStringLiteral("home");
        f.serial = root == QLatin1String("/") ? 0x5E2A19C4u : 0x00B1D7F0u;
        return f;
    }
};

} // namespace

// Two images of the creator: collapsed with no password, then expanded after Create New.
TEST(Screenshots, RandomPasswordCreator)
{
    CRandomPasswordCreatorDlgVN dialog;
    dialog.show();
    keep_screenshot(dialog, QStringLiteral("random-password-creator-collapsed"));
    dialog.control<QPushButton>(CRandomPasswordCreatorDlgVN::id_create)->click();
    dialog.Expand(true);
    keep_screenshot(dialog, QStringLiteral("random-password-creator-expanded"));
}

TEST(Screenshots, SelectDrive)
{
    two_volumes source;
    // The dialog reads its volumes from the given source, so the image does not depend on this
    // machine's mounts.
    CSelectDriveDlgVN dialog(nullptr, &source);
    dialog.show();
    keep_screenshot(dialog, QStringLiteral("select-drive"));
}

// The owner-drawn controls side by side, as the Select Password dialog configures them.
TEST(Screenshots, ControlGallery)
{
    CDialogVN dialog(129);
    const dialog_units du(&dialog);
    auto* source = place(du, new CImageButtonVN(&dialog), 1019, 7, 7, 18, 14);
    // Bitmap 138 is keyed by RGB(227, 0, 255), as in the resources test, so its key colour is
    // drawn transparent.
    source->SetButtonImage(138, rgb(227, 0, 255));
    auto* options = place(du, new CImageButtonVN(QStringLiteral("Optio&ns"), &dialog), 1068, 30, 7, 60, 14);
    options->SetButtonImage(168, rgb(255, 0, 255));
    // The same button text and image as the one before it, but disabled, so both states appear
    // side by side.
    auto* disabled = place(du, new CImageButtonVN(QStringLiteral("Optio&ns"), &dialog), 0, 95, 7, 60, 14);
    disabled->SetButtonImage(168, rgb(255, 0, 255));
    disabled->setEnabled(false);
    // Set up like the creator's strength meter: range 0..32 and a drawn value of the position
    // times 8, so position 13 shows as 104 bits.
    auto* meter = place(du, new CProgressCtrlVN(&dialog), 1023, 7, 26, 148, 12);
    meter->SetRange(0, 32);
    meter->SetText(QStringLiteral("Bits: "));
    meter->MultiplyPosWithForDraw(8);
    meter->SetBkColor(rgb(234, 70, 183), rgb(255, 255, 255));
    meter->SetTextColor(rgb(255, 255, 255), rgb(234, 70, 183));
    meter->SetPosition(13);
    place(du, new CStaticBalloonVN(QStringLiteral("Password:"), &dialog), 1028, 7, 44, 60, 8);
    auto* total = place(du, new CStaticColorVN(QStringLiteral("Total Objects"), &dialog), 1104, 7, 56, 60, 8);
    total->SetTextColor(rgb(153, 0, 0));
    auto* path = place(du, new CAutoStaticVN(&dialog), 0, 70, 56, 85, 8);
    // A long path, so the image shows how the control handles more text than it has room for.
    path->SetWindowTextW(QStringLiteral("/home/anna/projects/quenderlock/samples/holiday/beach.jpg"));
    dialog.set_client_size(du.size(162, 70));
    dialog.show();
    keep_screenshot(dialog, QStringLiteral("control-gallery"));
}
