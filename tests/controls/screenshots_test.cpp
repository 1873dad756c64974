// Renders the dialogs into images when QL_SCREENSHOT_DIR names a folder, so their look can be
// checked by eye; without it the test only checks that they render.
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "varn32ctrl/drive_source.h"
#include "varn32ctrl/random_password_creator_dlg_vn.h"
#include "varn32ctrl/select_drive_dlg_vn.h"

namespace {

void keep(QWidget& widget, const QString& name)
{
    const QImage image = widget.grab().toImage();
    EXPECT_FALSE(image.isNull()) << name.toStdString();
    const QString folder = qEnvironmentVariable("QL_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }
}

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

TEST(Screenshots, RandomPasswordCreator)
{
    CRandomPasswordCreatorDlgVN dialog;
    dialog.show();
    keep(dialog, QStringLiteral("random-password-creator-collapsed"));
    dialog.control<QPushButton>(CRandomPasswordCreatorDlgVN::id_create)->click();
    dialog.Expand(true);
    keep(dialog, QStringLiteral("random-password-creator-expanded"));
}

TEST(Screenshots, SelectDrive)
{
    two_volumes source;
    CSelectDriveDlgVN dialog(nullptr, &source);
    dialog.show();
    keep(dialog, QStringLiteral("select-drive"));
}
