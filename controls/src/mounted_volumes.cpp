/*
 * Lists mounted block-device volumes on Linux and answers queries about them through the
 * drive_source interface. block_mounts parses /proc/self/mountinfo and keeps entries whose source
 * lies under /dev/. roots keeps the first mount point of each device number, so repeated mounts of
 * one device appear once. query matches a root against that list and reads statvfs for flags and
 * name length. The label comes from the udev by-label links or blkid, and the serial from
 * get_diskserial2. mounted_volumes hands out one shared instance.
 */
#include "varn32ctrl/drive_source.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <blkid/blkid.h>
#include <sys/statvfs.h>

#include "varn32/files.h"
#include "varn32qt/qt_strings.h"

namespace {

struct mount_entry {
    QString device_id;   // major:minor
    QString root;
    QString file_system;
    QString source;
};

// Undoes the octal escapes of mountinfo ("\040" for a blank).
QString unescape_mount_field(const QByteArray& field)
{
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // Three digits must follow the backslash: "a\040b" becomes "a b". Anything else is copied
        // unchanged.
        if (field.at(i) == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int value = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out.append(char(value));
                i += 3;
                continue;
            }
        }
        out.append(field.at(i));
    }
    return QString::fromUtf8(out);
}

// Undoes udev's escapes in link names ("\x20" for a blank).
QString unescape_label_link(const QString& name)
{
    const QByteArray raw = name.toUtf8();
    QByteArray out;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        // Needs "x" and two hex digits; i then skips all three.
        if (raw.at(i) == '\\' && i + 3 < raw.size() && raw.at(i + 1) == 'x') {
            bool ok = false;
            const int value = raw.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out.append(char(value));
                i += 3;
                continue;
            }
        }
        out.append(raw.at(i));
    }
    return QString::fromUtf8(out);
}

// Mounts of block devices ("/dev/..."), in the order the system lists them.
QList<mount_entry> block_mounts()
{
    QList<mount_entry> mounts;
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    if (!file.open(QIODevice::ReadOnly))
        return mounts;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype dash = fields.indexOf("-");
        // Optional fields vary in number, so the file system and source are found relative to the
        // "-" separator, while fields 2 and 4 are the device number and mount point. Short lines,
        // including the empty last one, are skipped.
        if (fields.size() < 5 || dash < 0 || dash + 2 >= fields.size())
            continue;
        mount_entry entry{QString::fromUtf8(fields.at(2)), unescape_mount_field(fields.at(4)),
                          unescape_mount_field(fields.at(dash + 1)), unescape_mount_field(fields.at(dash + 2))};
        // Only sources under /dev/ are kept, which leaves out proc, tmpfs and similar.
        if (entry.source.startsWith(QLatin1String("/dev/")))
            mounts.append(entry);
    }
    return mounts;
}

// The label of a device: the udev link names it, else blkid's cache knows it.
QString device_label(const QString& device)
{
    // Both sides resolve symlinks, so any alias of the device node matches its label link.
    const QString target = QFileInfo(device).canonicalFilePath();
    const QDir labels(QStringLiteral("/dev/disk/by-label"));
    for (const QFileInfo& link : labels.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        if (link.canonicalFilePath() == target)
            return unescape_label_link(link.fileName());
    }
    QString label;
    // blkid returns heap memory owned by the caller, hence the free.
    if (char* value = blkid_get_tag_value(nullptr, "LABEL", device.toLocal8Bit().constData())) {
        label = QString::fromUtf8(value);
        free(value);
    }
    return label;
}

class system_volumes : public drive_source {
public:
    QStringList roots() const override
    {
        QStringList result;
        QSet<QString> devices;
        for (const mount_entry& entry : block_mounts()) {
            // Second and later mounts of a device number are skipped.
            if (devices.contains(entry.device_id))
                continue;
            devices.insert(entry.device_id);
            result.append(entry.root);
        }
        return result;
    }

    std::optional<volume_facts> query(const QString& root) const override
    {
        const QList<mount_entry> mounts = block_mounts();
        // Matches by exact mount-point string, so a root must be given as roots() reported it.
        const auto it = std::find_if(mounts.begin(), mounts.end(), [&](const mount_entry& e) { return e.root == root; });
        struct statvfs info {};
        // An unknown root and a failing statvfs both yield no facts.
        if (it == mounts.end() || ::statvfs(root.toLocal8Bit().constData(), &info) != 0)
            return std::nullopt;
        volume_facts facts;
        facts.label = device_label(it->source);
        facts.file_system = it->file_system;
        facts.flags = std::uint32_t(info.f_flag);
        facts.max_component_length = std::uint32_t(info.f_namemax);
        facts.serial = get_diskserial2(to_u16(root));
        return facts;
    }
};

} // namespace

const drive_source& mounted_volumes()
{
    // Built on first use and shared; it holds no state, and each call reads mountinfo afresh.
    static const system_volumes volumes;
    return volumes;
}
