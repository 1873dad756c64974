#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "varn32ctrl/export.h"

// What the drive selection dialog learns about a mounted volume.
struct volume_facts {
    QString label;               // volume label, may be empty
    QString file_system;         // "ext4", "vfat", ...
    std::uint32_t flags = 0;     // the file system's mount flags
    std::uint32_t max_component_length = 255;
    std::uint32_t serial = 0;    // 0: the volume has no serial that can be told
    bool removable = false;
};

// Where the volumes come from: the system's mounted block devices, or a test's list.
class VARN32CTRL_API drive_source {
public:
    virtual ~drive_source() = default;
    // The roots (mount points) of the volumes, in mount order.
    virtual QStringList roots() const = 0;
    // The volume mounted at root; nullopt when it cannot be queried (gone, not ready).
    virtual std::optional<volume_facts> query(const QString& root) const = 0;
};

// Block devices mounted on this system, one root per device (the first place it is mounted).
// Serials come from the utility library's reader, which refuses removable devices.
VARN32CTRL_API const drive_source& mounted_volumes();
