#include "varn32qt/system_imagelist.h"

#include <QFileInfo>

QIcon system_imagelist::icon_for(const QString& path) const
{
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return folder_icon();
    return provider_.icon(info);
}

QIcon system_imagelist::folder_icon() const
{
    return provider_.icon(QFileIconProvider::Folder);
}

system_imagelist* get_system_imagelist(bool small)
{
    // Made on first use, when the application (and its icon theme) exists.
    static system_imagelist* small_list = new system_imagelist(16);
    static system_imagelist* large_list = new system_imagelist(32);
    return small ? small_list : large_list;
}
