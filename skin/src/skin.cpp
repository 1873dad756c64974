#include "varn32skin/skin.h"

#include <QBuffer>
#include <QEvent>
#include <QImageReader>
#include <QPainter>
#include <QWidget>
#include <cstdio>

#include "bitmap_file.h"
#include "x11_shape.h"

#include "varn32/files.h"
#include "varn32/ini.h"
#include "varn32/paths.h"
#include "varn32/strings.h"

namespace varn32skin {

namespace {

constexpr char16_t section[] = u"skin";

QString qs(const std::u16string& text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

// A message with one path in it, cut to 1023 characters as the program's message buffers are.
std::u16string message(const char* format, const std::u16string& path)
{
    std::u16string text = QString::fromUtf8(format).arg(qs(path)).toStdU16String();
    if (text.size() > 1023)
        text.resize(1023);
    return text;
}

// A number as the runtime's text-to-integer reads it: blanks, a sign, digits up to the first
// other character; no digits give 0.
long leading_number(const std::u16string& text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = (value * 10 + (text[i] - u'0')) & 0xFFFFFFFFL;
    return negative ? -value : value;
}

// The numbers of a value split at delimiters (runs count as one, no empty items).
std::vector<long> numbers_of(const std::u16string& value, const char16_t* delimiters)
{
    string_list items;
    std::vector<long> numbers;
    if (parse_str_to_items(value, items, delimiters))
        for (const string_ptr& item : items)
            numbers.push_back(item ? leading_number(*item) : 0);
    return numbers;
}

// The largest bitmap file read: the largest bitmap at 32 bits a pixel, and room for headers.
constexpr qint64 max_bitmap_file_bytes = qint64(max_bitmap_edge) * max_bitmap_edge * 4 + (1 << 20);

bool any_bit_set(const QImage& mask)
{
    const qsizetype row_bytes = (mask.width() + 7) / 8;
    const int last_bits = mask.width() % 8;
    for (int y = 0; y < mask.height(); ++y) {
        const uchar* bits = mask.constScanLine(y);
        for (qsizetype i = 0; i < row_bytes; ++i) {
            uchar byte = bits[i];
            if (i == row_bytes - 1 && last_bits)
                byte &= uchar((1u << last_bits) - 1);
            if (byte)
                return true;
        }
    }
    return false;
}

// Puts the skin's shape back on a window whose native window was made anew (a window made
// again loses the shape the X server held for the old one).
class shape_keeper : public QObject {
public:
    explicit shape_keeper(const QImage& mask) : mask_(mask) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WinIdChange && watched->isWidgetType())
            set_x11_shape(static_cast<QWidget*>(watched), mask_);
        return false;
    }

private:
    QImage mask_;
};

} // namespace

skin::skin() = default;

skin::~skin()
{
    cleanup();
}

void skin::build(const std::u16string& base_folder, const std::u16string& relative_path)
{
    skin_folder_ = base_folder;
    ensure_backslash(skin_folder_);
    skin_file_ = skin_folder_ + relative_path;
    // Whatever fails, the skin built before is gone: the object never pairs the new skin file
    // with the old bitmap.
    cleanup();
    loaded_ = false;
    if (!file_or_dir_exists(skin_file_) || is_directory(skin_file_))
        throw message("Unable to open skin file %1", skin_file_);
    try {
        read_skin_file();
    } catch (...) {
        cleanup();
        throw;
    }
    loaded_ = true;
}

void skin::read_skin_file()
{
    // file_version: "major.minor", the first number in the low byte.
    const std::vector<long> version = numbers_of(get_attribute(u"file_version"), u".");
    if (!version.empty())
        file_version_ = std::uint16_t((version[0] & 0xFF) | (version.size() > 1 ? (version[1] & 0xFF) << 8 : 0));
    // Without "bitmap_file" the path stays empty, and so does the message that names it.
    bitmap_path_ = get_attribute(u"bitmap_file");
    if (!bitmap_path_.empty())
        bitmap_file_ = extract_path_from_filename(skin_file_) + bitmap_path_;
    const std::vector<long> rgb = numbers_of(get_attribute(u"bitmap_transparent_rgb"), u",");
    if (rgb.size() >= 3)
        for (int i = 0; i < 3; ++i)
            transparent_[i] = std::uint8_t(rgb[std::size_t(i)] & 0xFF);

    // The bitmap: only a regular file is read (a FIFO would block start-up), and its size is
    // checked before a pixel is decoded.
    if (bitmap_path_.empty())
        throw message("Unable to load skin bitmap file %1", bitmap_file_);
    std::optional<QByteArray> content = read_bitmap_file(bitmap_file_, max_bitmap_file_bytes);
    if (!content)
        throw message("Unable to load skin bitmap file %1", bitmap_file_);
    QBuffer buffer(&*content);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (size.width() > max_bitmap_edge || size.height() > max_bitmap_edge)
        throw QStringLiteral("The skin bitmap %1 is too large: %2 x %3 pixels, at most %4 x %4")
            .arg(qs(bitmap_file_))
            .arg(size.width())
            .arg(size.height())
            .arg(max_bitmap_edge)
            .toStdU16String();
    if (!bitmap_data_complete(*content) || !reader.read(&bitmap_))
        throw message("Unable to load skin bitmap file %1", bitmap_file_);

    build_rgn();
    prepared_ = QPixmap::fromImage(bitmap_);
    if (prepared_->isNull())
        throw std::u16string(u"Unable to create compatible dc for skin");
}

QImage skin::convert_to_24bit_pixels()
{
    // Rows of 24-bit pixels, the width cut down to a multiple of 4 as the bitmap was always
    // read; the columns beyond are never drawn.
    const int width = bitmap_.width() - bitmap_.width() % 4;
    const int height = bitmap_.height();
    if (width <= 0 || height <= 0)
        throw std::u16string(u"Unable to convert skin bitmap to 24bit");
    if (width < min_bitmap_edge || height < min_bitmap_edge)
        throw QStringLiteral("The skin bitmap %1 is too small: %2 x %3 pixels, at least %4 x %4")
            .arg(qs(bitmap_file_))
            .arg(width)
            .arg(height)
            .arg(min_bitmap_edge)
            .toStdU16String();
    QImage pixels = bitmap_.copy(0, 0, width, height).convertToFormat(QImage::Format_RGB888);
    if (pixels.isNull())
        throw std::u16string(u"Memory allocation error while loading skin bitmap");
    return pixels;
}

void skin::build_rgn()
{
    bitmap_ = convert_to_24bit_pixels();
    bmp_w_ = std::uint16_t(bitmap_.width());
    bmp_h_ = std::uint16_t(bitmap_.height());
    mask_ = mask_without_colour(bitmap_, transparent_[0], transparent_[1], transparent_[2]);
    if (mask_.isNull())
        throw std::u16string(u"Memory allocation error while loading skin bitmap");
    // A window without a single visible pixel could never be seen, moved or closed.
    if (!any_bit_set(mask_))
        throw message("The skin bitmap %1 has no visible pixel: every pixel has the transparent colour",
                      bitmap_file_);
}

void skin::apply(QWidget* window)
{
    if (!loaded_)
        throw std::u16string(u"call build() before calling apply()!");
    // Resized in place: the top-left corner stays where it is.
    window->setFixedSize(bmp_w_, bmp_h_);
    switch (set_x11_shape(window, mask_)) {
    case x11_shape_result::not_x11:
        window->setMask(region());
        break;
    case x11_shape_result::done:
        shape_keeper_ = std::make_unique<shape_keeper>(mask_);
        window->installEventFilter(shape_keeper_.get());
        break;
    case x11_shape_result::failed:
        throw std::u16string(u"Unable to create skin rect region");
    }
    window->update();
    applied_ = true;
}

void skin::remove(QWidget* window)
{
    if (!loaded_)
        return;
    cleanup();
    loaded_ = false;
    if (applied_) {
        if (window) {
            set_x11_shape(window, QImage());
            window->clearMask();
            window->update();
        }
        applied_ = false;
    }
}

QRegion skin::region() const
{
    return region_without_colour(bitmap_, transparent_[0], transparent_[1], transparent_[2]);
}

void skin::render(QPainter& painter) const
{
    if (prepared_ && !prepared_->isNull())
        painter.drawPixmap(0, 0, *prepared_, 0, 0, bmp_w_, bmp_h_);
}

std::u16string skin::get_attribute(std::u16string_view key) const
{
    std::u16string value;
    get_ini(skin_file_, section, key, value);
    return value;
}

bool skin::set_attribute(std::u16string_view key, std::u16string_view value)
{
    return set_ini(skin_file_, section, key, std::u16string(value));
}

void skin::cleanup()
{
    bitmap_file_.clear();
    bitmap_path_.clear();
    transparent_[0] = transparent_[1] = transparent_[2] = 0;
    file_version_ = 0;
    bitmap_ = QImage();
    mask_ = QImage();
    shape_keeper_.reset();
    prepared_.reset();
    bmp_w_ = bmp_h_ = 0;
}

} // namespace varn32skin
