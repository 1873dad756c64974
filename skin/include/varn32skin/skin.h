#pragma once

#include <QImage>
#include <QPixmap>
#include <QRegion>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "varn32skin/export.h"

class QObject;
class QPainter;
class QWidget;

namespace varn32skin {

// Largest bitmap a skin may have, each way: a window larger than any screen is a broken skin,
// and the limit keeps a forged bitmap header from asking for gigabytes.
inline constexpr int max_bitmap_edge = 4096;
// Smallest, each way (after the width is cut to a multiple of 4): a smaller window could hardly
// be seen, let alone dragged or dropped on.
inline constexpr int min_bitmap_edge = 16;

// A window's bitmap look and shape. A skin is a settings file whose section "skin" names a
// bitmap ("bitmap_file", relative to the settings file) and a transparent colour
// ("bitmap_transparent_rgb"); building it loads the bitmap and turns every pixel of exactly
// that colour into a hole of the window's region. The same section carries the program's own
// attributes, read and written here without being interpreted.
//
// Failures of build and apply throw the user-visible message as a std::u16string.
class VARN32SKIN_API skin {
public:
    skin();
    virtual ~skin();
    skin(const skin&) = delete;
    skin& operator=(const skin&) = delete;

    // Reads base_folder/relative_path and its bitmap; releases a skin built before.
    void build(const std::u16string& base_folder, const std::u16string& relative_path);
    // Sizes the window to the bitmap (keeping its place) and gives it the shape.
    void apply(QWidget* window);
    // Undoes build and apply: the window gets its rectangular shape back.
    void remove(QWidget* window);
    // Copies the bitmap to (0, 0) of the painter, bitmap width x height.
    void render(QPainter& painter) const;

    // The value of key in the section "skin" ("" when missing), and writing it there.
    std::u16string get_attribute(std::u16string_view key) const;
    bool set_attribute(std::u16string_view key, std::u16string_view value);

    bool is_loaded() const { return loaded_; }
    bool is_applied() const { return applied_; }
    int get_bmp_w() const { return bmp_w_; }
    int get_bmp_h() const { return bmp_h_; }
    std::uint16_t get_file_version() const { return file_version_; }

    const std::u16string& skin_file() const { return skin_file_; }
    const std::u16string& bitmap_file() const { return bitmap_file_; }
    // The window's shape: the bitmap's rectangle without the transparent pixels (made on
    // request: a region of a speckled bitmap can hold millions of rectangles).
    QRegion region() const;
    // The same shape as a 1-bit mask (MonoLSB, bit set for a kept pixel): what an X server is
    // given, in a request whose size does not depend on the shape.
    const QImage& mask() const { return mask_; }

private:
    void cleanup();
    void read_skin_file();
    void build_rgn();
    QImage convert_to_24bit_pixels();

    std::u16string bitmap_file_;
    std::uint8_t transparent_[3] = {0, 0, 0};   // red, green, blue
    std::u16string skin_folder_;
    std::u16string skin_file_;
    std::u16string bitmap_path_;
    std::uint16_t file_version_ = 0;
    QImage bitmap_;
    QImage mask_;
    // Gives the window its shape again when its native window is made anew.
    std::unique_ptr<QObject> shape_keeper_;
    std::uint16_t bmp_w_ = 0;
    std::uint16_t bmp_h_ = 0;
    // The bitmap ready for drawing; made only once built (a pixmap needs the window system,
    // which does not exist yet when the program's global state, and its skin, are made).
    std::optional<QPixmap> prepared_;
    bool loaded_ = false;
    bool applied_ = false;
};

// The shape of an image without its pixels of exactly the colour (red, green, blue), as a 1-bit
// mask (MonoLSB, bit set for a kept pixel) and as a region (one rectangle per run of kept
// pixels in a row). Exposed for the tests.
VARN32SKIN_API QImage mask_without_colour(const QImage& rgb888, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
VARN32SKIN_API QRegion region_without_colour(const QImage& rgb888, std::uint8_t red, std::uint8_t green,
                                             std::uint8_t blue);

} // namespace varn32skin
