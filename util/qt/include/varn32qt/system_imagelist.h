#pragma once

#include <QFileIconProvider>
#include <QIcon>
#include <QSize>
#include <QString>

#include "varn32qt/export.h"

// The desktop's file and folder icons in one size, shared by every list and tree that shows
// them. Owned by the library; users never delete it.
class VARN32QT_API system_imagelist {
public:
    explicit system_imagelist(int edge) : size_(edge, edge) {}
    system_imagelist(const system_imagelist&) = delete;
    system_imagelist& operator=(const system_imagelist&) = delete;

    QSize icon_size() const { return size_; }
    // The icon of the path by what it is (folder or file and its type), without opening it.
    // A path that does not exist shows as a folder.
    QIcon icon_for(const QString& path) const;
    QIcon folder_icon() const;

private:
    QSize size_;
    QFileIconProvider provider_;
};

// The small (16 x 16) list when small is true, else the large (32 x 32) one.
VARN32QT_API system_imagelist* get_system_imagelist(bool small);
