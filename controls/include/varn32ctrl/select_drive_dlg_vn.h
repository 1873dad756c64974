#pragma once

#include <QString>
#include <cstdint>

#include "varn32ctrl/dialog_vn.h"

class drive_source;

// "Select Drive": lists the volumes that have a serial number and lets the user pick one; the
// caller then reads the chosen volume's information (its serial text serves as a password).
// Volumes are named by their mount point where the original named drive letters.
class VARN32CTRL_API CSelectDriveDlgVN : public CDialogVN {
    Q_OBJECT
public:
    enum : int { IDD = 2000, id_drives = 2000 };

    // Filled by get_drive_info; callers zero it before and wipe it after use.
    struct drive_info {
        char16_t volume_name[32];
        char16_t serial_text[32];        // eight upper-case hexadecimal digits
        char16_t file_system_name[32];
        std::uint32_t file_system_flags;
        std::uint32_t max_component_length;
    };

    // source: where the volumes come from (nullptr: the system's mounted volumes).
    explicit CSelectDriveDlgVN(QWidget* parent = nullptr, const drive_source* source = nullptr);

    // False when no volume was selected; otherwise the information of the selected volume,
    // removable volumes refused.
    bool get_selected_drive_info(drive_info* info) const;
    // The selected volume's root; empty while none is selected.
    QString selected_root() const { return selected_root_; }

    // Fills info for the volume at root: false when it is removable (and that is not allowed),
    // cannot be queried or has serial 0.
    static bool get_drive_info(const drive_source& source, const QString& root, drive_info* info,
                               bool allow_removable);
    // The list entry of a volume: "<root> - <label> (serial #: <serial text>)".
    static QString entry_text(const QString& root, const QString& label, const QString& serial_text);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    const drive_source& source_;
    QString selected_root_;
};
