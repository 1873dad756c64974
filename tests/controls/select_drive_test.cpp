/*
 * Tests the select drive dialog and its static get_drive_info against fake_volumes, a drive_source
 * whose roots and facts are set per test. The dialog lists a volume only when its query succeeds,
 * its serial is non-zero and it is not removable. Each line shows the root, the label and the
 * serial as eight uppercase hex digits. OK stores the chosen root, and get_selected_drive_info or
 * get_drive_info copy the facts into fixed 32-unit UTF-16 fields, cutting long text. The last test
 * runs against the system's real mounts.
 */
#include <QComboBox>
#include <QPushButton>
#include <gtest/gtest.h>
#include <map>

#include "varn32ctrl/drive_source.h"
#include "varn32ctrl/select_drive_dlg_vn.h"

using Dlg = CSelectDriveDlgVN;

namespace {

class fake_volumes : public drive_source {
public:
    // Entries are kept in order; a nullopt entry is a root that is listed but whose query fails.
    std::vector<std::pair<QString, std::optional<volume_facts>>> volumes;

    QStringList roots() const override
    {
        QStringList r;
        for (const auto& v : volumes)
            r << v.first;
        return r;
    }
    // Unknown roots give nullopt, like a failed query.
    std::optional<volume_facts> query(const QString& root) const override
    {
        for (const auto& v : volumes)
            if (v.first == root)
                return v.second;
        return std::nullopt;
    }
};

// Every fake volume reports ext4, which get_drive_info copies into file_system_name.
volume_facts volume(const QString& label, std::uint32_t serial, bool removable = false)
{
    volume_facts f;
    f.label = label;
    f.file_system = QStringLiteral("ext4");
    f.serial = serial;
    f.removable = removable;
    return f;
}

// Reads up to the terminating zero; a field holds at most 31 characters plus that zero, as the
// long-label test shows.
QString text_of(const char16_t (&field)[32])
{
    return QString::fromUtf16(field);
}

} // namespace

TEST(SelectDrive, ListsVolumesWithASerialOnly)
{
    fake_volumes source;
    // Of five roots only two qualify: the stick is removable, /mnt/noserial has serial 0, and
    // /mnt/gone fails its query.
    source.volumes = {
        {QStringLiteral("/"), volume(QStringLiteral("system"), 0x1234ABCD)},
        {QStringLiteral("/media/stick"), volume(QStringLiteral("STICK"), 0x11112222, true)},
        {QStringLiteral("/data"), volume(QString(), 0xA1B2C3)},
        {QStringLiteral("/mnt/noserial"), volume(QStringLiteral("x"), 0)},
        {QStringLiteral("/mnt/gone"), std::nullopt},
    };
    Dlg dialog(nullptr, &source);
    dialog.show();
    auto* list = dialog.control<QComboBox>(Dlg::id_drives);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(0), QStringLiteral("/ - system (serial #: 1234ABCD)"));
    // An empty label leaves two blanks; the serial keeps its leading zeros.
    EXPECT_EQ(list->itemText(1), QStringLiteral("/data -  (serial #: 00A1B2C3)"));
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select Drive"));

    list->setCurrentIndex(1);
    dialog.control<QPushButton>(Dlg::IDOK)->click();
    EXPECT_EQ(dialog.result(), Dlg::IDOK);
    EXPECT_EQ(dialog.selected_root(), QStringLiteral("/data"));
    // The facts come from the root chosen at OK. The component length is 255 although the fake
    // never sets one.
    Dlg::drive_info info{};
    ASSERT_TRUE(dialog.get_selected_drive_info(&info));
    EXPECT_EQ(text_of(info.serial_text), QStringLiteral("00A1B2C3"));
    EXPECT_EQ(text_of(info.volume_name), QString());
    EXPECT_EQ(text_of(info.file_system_name), QStringLiteral("ext4"));
    EXPECT_EQ(info.max_component_length, 255u);
}

TEST(SelectDrive, RemovableOnlyWhenAllowed)
{
    fake_volumes source;
    source.volumes = {{QStringLiteral("/media/stick"), volume(QStringLiteral("STICK"), 0x11112222, true)}};
    Dlg::drive_info info{};
    // The last argument admits removable volumes: the same stick fails without it and passes with
    // it, while an unknown root fails either way.
    EXPECT_FALSE(Dlg::get_drive_info(source, QStringLiteral("/media/stick"), &info, false));
    EXPECT_TRUE(Dlg::get_drive_info(source, QStringLiteral("/media/stick"), &info, true));
    EXPECT_EQ(text_of(info.serial_text), QStringLiteral("11112222"));
    EXPECT_FALSE(Dlg::get_drive_info(source, QStringLiteral("/nowhere"), &info, true));
}

// With nothing to list, OK still closes the dialog with IDOK, but there is no selected drive to
// report.
TEST(SelectDrive, NoVolumesLeavesNoSelection)
{
    fake_volumes source;
    Dlg dialog(nullptr, &source);
    dialog.show();
    EXPECT_EQ(dialog.control<QComboBox>(Dlg::id_drives)->count(), 0);
    dialog.control<QPushButton>(Dlg::IDOK)->click();
    EXPECT_EQ(dialog.result(), Dlg::IDOK);
    Dlg::drive_info info{};
    EXPECT_FALSE(dialog.get_selected_drive_info(&info));
}

// Cancel leaves selected_root empty.
TEST(SelectDrive, CancelStoresNothing)
{
    fake_volumes source;
    source.volumes = {{QStringLiteral("/"), volume(QStringLiteral("system"), 0x1234ABCD)}};
    Dlg dialog(nullptr, &source);
    dialog.show();
    dialog.control<QPushButton>(Dlg::IDCANCEL)->click();
    EXPECT_EQ(dialog.result(), Dlg::IDCANCEL);
    EXPECT_TRUE(dialog.selected_root().isEmpty());
}

TEST(SelectDrive, LongLabelsAreCutToTheField)
{
    fake_volumes source;
    // A 40-character label is cut to 31 units so the 32-unit field keeps its terminator; serial 1
    // is padded to eight digits.
    source.volumes = {{QStringLiteral("/"), volume(QString(40, QLatin1Char('L')), 1)}};
    Dlg::drive_info info{};
    ASSERT_TRUE(Dlg::get_drive_info(source, QStringLiteral("/"), &info, false));
    EXPECT_EQ(text_of(info.volume_name).size(), 31);
    EXPECT_EQ(text_of(info.serial_text), QStringLiteral("00000001"));
}

// The system's own mounts: whatever is listed has a serial of eight hexadecimal digits.
TEST(SelectDrive, SystemVolumesHaveEightDigitSerials)
{
    // Only volumes that get_drive_info accepts are checked, so a machine with no such mounts
    // passes trivially.
    for (const QString& root : mounted_volumes().roots()) {
        Dlg::drive_info info{};
        if (Dlg::get_drive_info(mounted_volumes(), root, &info, false)) {
            EXPECT_EQ(text_of(info.serial_text).size(), 8) << root.toStdString();
        }
    }
}
