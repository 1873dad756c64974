#pragma once

// Skins written for a test: a bitmap and a skin file in a scratch folder, and the program's
// global state pointed at it.

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextStream>
#include <map>
#include <memory>

#include "program/globals_singleton.h"
#include "program/password_buffer.h"
#include "varn32qt/qt_strings.h"
#include "varn32qt/testing.h"

using skin_keys = std::map<QString, QString>;

// A 200 x 100 grey bitmap whose top-left 20 x 20 corner is magenta (a hole), and attributes
// that put every item at a known place in plain colours.
inline QImage test_bitmap()
{
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(QColor(128, 128, 128));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            image.setPixel(x, y, qRgb(255, 0, 255));
    return image;
}

// An image as the bytes of a file of that format ("BMP", "PNG").
inline QByteArray image_file_bytes(const QImage& image, const char* format)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return data;
}

inline skin_keys test_keys()
{
    return {
        {"file_version", "1.0"},
        {"bitmap_file", "look.bmp"},
        {"bitmap_transparent_rgb", "255,0,255"},
        {"title", "WWWWWW"},
        {"title_rect", "30,4,190,24"},
        {"title_font", "DejaVu Sans,12"},
        {"title_rgb", "255,0,0"},
        {"title_align", "left"},
        {"about_rect", "30,28,190,44"},
        {"about_font", "DejaVu Sans,8"},
        {"about_rgb", "0,0,255"},
        {"about_align", "right"},
        {"progress_curr_rect", "10,60,190,72"},
        {"progress_curr_complete_rgb", "0,255,0"},
        {"progress_curr_incomplete_rgb", "0,0,0"},
        {"progress_overall_rect", "10,80,190,92"},
        {"progress_overall_complete_rgb", "255,255,0"},
        {"progress_overall_incomplete_rgb", "0,64,64"},
        {"progress_font", "DejaVu Sans,6"},
        {"progress_text_rgb", "255,255,255"},
        {"progress_draw_edges", "false"},
    };
}

class skin_folders {
public:
    skin_folders()
    {
        shipped_ = QDir(dir_.path()).filePath(QStringLiteral("shipped")) + QLatin1Char('/');
        user_ = QDir(dir_.path()).filePath(QStringLiteral("user")) + QLatin1Char('/');
        QDir().mkpath(shipped_);
        QDir().mkpath(user_);
    }
    QString shipped() const { return shipped_; }
    QString user() const { return user_; }

    // Writes <folder>/<name>/<name>.ini with the keys in the section "skin" (and the bitmap as
    // "look.bmp" beside it, when not null); returns the skin file's path.
    QString write(const QString& name, const skin_keys& keys, const QImage& bitmap = test_bitmap(), bool user = false)
    {
        const QString folder = (user ? user_ : shipped_) + name + QLatin1Char('/');
        QDir().mkpath(folder);
        if (!bitmap.isNull())
            bitmap.save(folder + QStringLiteral("look.bmp"), "BMP");
        const QString ini = folder + name + QStringLiteral(".ini");
        QFile file(ini);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QTextStream out(&file);
        out << "[skin]\n";
        for (const auto& [key, value] : keys)
            out << key << '=' << value << '\n';
        return ini;
    }

private:
    QTemporaryDir dir_;
    QString shipped_, user_;
};

// A fresh global state whose skins come from a scratch folder.
class skin_program_state {
public:
    skin_program_state()
    {
        g_ = std::make_unique<globals_singleton>();
        g_->options.password.Allocate(password_buffer_bytes, 0);
        g_->options.sounds_enabled = false;
        g_->paths.skins_folder = to_u16(folders.shipped());
        g_->paths.user_skins_folder = to_u16(folders.user());
    }
    ~skin_program_state()
    {
        varn32qt_testing::set_message_box_answerer({});
        g_->release_window_resources();
        g_.reset();
    }
    globals_singleton& g() { return *g_; }

    skin_folders folders;

private:
    std::unique_ptr<globals_singleton> g_;
};

// The text of a file.
inline QString file_text(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}
