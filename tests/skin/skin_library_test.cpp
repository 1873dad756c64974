// The skin library: the bitmap's size and holes, the settings it reads, and its messages.
#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

#include "skin_fixture.h"
#include "varn32skin/skin.h"

namespace {

// Builds the named skin from the shipped folder and turns a thrown std::u16string into a return
// value, so an empty result means nothing was thrown and one assertion against u"" checks a good
// build.
std::u16string build_error(varn32skin::skin& skin, const skin_folders& folders, const QString& name)
{
    try {
        // The skin file is passed relative to the base folder as "<name>/<name>.ini", which is the
        // layout skin_folders::write produces.
        skin.build(to_u16(folders.shipped()), to_u16(name + QLatin1Char('/') + name + QStringLiteral(".ini")));
    } catch (const std::u16string& message) {
        return message;
    }
    return std::u16string();
}

} // namespace

TEST(SkinLibrary, BuildsTheShapeWithoutTheTransparentPixelsAndCutsTheWidthToAMultipleOfFour)
{
    skin_folders folders;
    // The bitmap is 130 wide, which is not a multiple of four, so the expected width is 128: the
    // two rightmost columns are dropped from both the size and the region.
    QImage bitmap(130, 40, QImage::Format_RGB32);
    bitmap.fill(QColor(10, 20, 30));
    bitmap.setPixel(5, 5, qRgb(255, 0, 255));    // a hole
    bitmap.setPixel(6, 5, qRgb(255, 0, 254));    // one unit off: stays
    // file_version "1.2" is expected back as 0x0201, with the second number in the high byte and
    // the first in the low byte.
    folders.write(QStringLiteral("s"), {{"bitmap_file", "look.bmp"}, {"bitmap_transparent_rgb", "255,0,255"},
                                        {"file_version", "1.2"}},
                  bitmap);
    varn32skin::skin skin;
    ASSERT_EQ(build_error(skin, folders, QStringLiteral("s")), u"");
    EXPECT_TRUE(skin.is_loaded());
    // A built skin is loaded but not yet applied, because applying needs a window.
    EXPECT_FALSE(skin.is_applied());
    EXPECT_EQ(skin.get_bmp_w(), 128);
    EXPECT_EQ(skin.get_bmp_h(), 40);
    EXPECT_EQ(skin.get_file_version(), 0x0201);
    EXPECT_FALSE(skin.region().contains(QPoint(5, 5)));
    EXPECT_TRUE(skin.region().contains(QPoint(6, 5)));
    EXPECT_TRUE(skin.region().contains(QPoint(127, 39)));
    EXPECT_FALSE(skin.region().contains(QPoint(128, 0)));   // the cut columns are never shown
    // Only one inner pixel is a hole, so the region still spans the whole cut bitmap from 0,0 to
    // 128 x 40.
    EXPECT_EQ(skin.region().boundingRect(), QRect(0, 0, 128, 40));

    QWidget window;
    // Applying sizes the window to the cut bitmap and gives it the same region as its mask.
    skin.apply(&window);
    EXPECT_TRUE(skin.is_applied());
    EXPECT_EQ(window.size(), QSize(128, 40));
    EXPECT_EQ(window.mask(), skin.region());
    // Removing also unloads the skin, so both flags drop and the window is left with no mask.
    skin.remove(&window);
    EXPECT_FALSE(skin.is_loaded());
    EXPECT_FALSE(skin.is_applied());
    EXPECT_TRUE(window.mask().isEmpty());
}

TEST(SkinLibrary, TheMaskKeepsExactlyThePixelsTheRegionKeeps)
{
    // A checkerboard with a solid band: every run and every band edge of the region.
    QImage bitmap(36, 20, QImage::Format_RGB888);
    // Rows 0 to 9 alternate hole and solid pixel, which gives runs one pixel wide. Rows 10 to 19
    // are solid, so the region has a band edge at y = 10.
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            bitmap.setPixel(x, y, (y < 10 && (x + y) % 2) ? qRgb(255, 0, 255) : qRgb(1, 2, 3));
    const QImage mask = varn32skin::mask_without_colour(bitmap, 255, 0, 255);
    const QRegion region = varn32skin::region_without_colour(bitmap, 255, 0, 255);
    // The mask is expected to be one bit per pixel, with index 1 exactly where the region contains
    // the point.
    ASSERT_EQ(mask.format(), QImage::Format_MonoLSB);
    ASSERT_EQ(mask.size(), bitmap.size());
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            EXPECT_EQ(mask.pixelIndex(x, y) == 1, region.contains(QPoint(x, y))) << x << ',' << y;
}

TEST(SkinLibrary, ABitmapShorterThanItsHeaderSaysIsRefused)
{
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(QColor(9, 9, 9));
    const QByteArray whole = image_file_bytes(image, "BMP");
    // The same image encoded as PNG checks that a bitmap which is not a BMP still loads.
    const QByteArray png = image_file_bytes(image, "PNG");
    ASSERT_FALSE(whole.isEmpty() || png.isEmpty());

    const struct {
        const char* name;
        QByteArray content;
        bool loads;
    } cases[] = {
        {"whole", whole, true},
        {"one byte short", whole.left(whole.size() - 1), false},
        {"header only", whole.left(54), false},
        {"cut in the header", whole.left(20), false},
        {"png", png, true},
    };
    for (const auto& c : cases) {
        skin_folders folders;
        // A null bitmap makes write save no look.bmp, so the case's bytes can be written there by
        // hand.
        folders.write(QStringLiteral("s"), {{"bitmap_file", "look.bmp"}}, QImage());
        QFile file(folders.shipped() + QStringLiteral("s/look.bmp"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        file.close();
        varn32skin::skin skin;
        const std::u16string error = build_error(skin, folders, QStringLiteral("s"));
        if (c.loads) {
            EXPECT_EQ(error, u"") << c.name;
        } else {
            // rfind with position 0 is a prefix test: it returns 0 only when the message starts
            // with that text.
            EXPECT_EQ(error.rfind(u"Unable to load skin bitmap file ", 0), 0u) << c.name;
            EXPECT_FALSE(skin.is_loaded()) << c.name;
        }
    }
}

TEST(SkinLibrary, WithoutATransparentColourBlackPixelsBecomeHoles)
{
    skin_folders folders;
    QImage bitmap = test_bitmap();
    bitmap.setPixel(100, 50, qRgb(0, 0, 0));
    // There is no bitmap_transparent_rgb key, so black is the hole colour. There is also no
    // file_version key, so the version reads as 0.
    folders.write(QStringLiteral("s"), {{"bitmap_file", "look.bmp"}}, bitmap);
    varn32skin::skin skin;
    ASSERT_EQ(build_error(skin, folders, QStringLiteral("s")), u"");
    EXPECT_FALSE(skin.region().contains(QPoint(100, 50)));
    EXPECT_TRUE(skin.region().contains(QPoint(5, 5)));   // magenta is not the colour now
    EXPECT_EQ(skin.get_file_version(), 0);
}

TEST(SkinLibrary, RendersTheBitmapAndReadsAndWritesItsSection)
{
    skin_folders folders;
    const QString ini = folders.write(QStringLiteral("s"), test_keys());
    varn32skin::skin skin;
    ASSERT_EQ(build_error(skin, folders, QStringLiteral("s")), u"");
    QImage out(200, 100, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    skin.render(painter);
    painter.end();
    // The centre shows the test bitmap's grey rather than the white fill, so render drew the
    // bitmap over the image.
    EXPECT_EQ(out.pixelColor(100, 50), QColor(128, 128, 128));

    EXPECT_EQ(skin.get_attribute(u"title_rect"), u"30,4,190,24");
    // A key the section lacks reads back as an empty string rather than failing.
    EXPECT_EQ(skin.get_attribute(u"no_such_key"), u"");
    EXPECT_TRUE(skin.set_attribute(u"title", u"Hello"));
    EXPECT_EQ(skin.get_attribute(u"title"), u"Hello");
    // set_attribute writes through to the skin file on disk, not only to the value held in memory.
    EXPECT_TRUE(file_text(ini).contains(QStringLiteral("title=Hello")));
}

TEST(SkinLibrary, BrokenSkinsThrowTheirMessagesAndLeaveNothingBuilt)
{
    skin_folders folders;
    const QString base = folders.shipped();
    QImage all_holes(40, 40, QImage::Format_RGB32);
    all_holes.fill(QColor(255, 0, 255));
    folders.write(QStringLiteral("no_bitmap_key"), {{"title", "x"}});
    folders.write(QStringLiteral("missing_bitmap"), {{"bitmap_file", "gone.bmp"}}, QImage());
    folders.write(QStringLiteral("invisible"), {{"bitmap_file", "look.bmp"}, {"bitmap_transparent_rgb", "255,0,255"}},
                  all_holes);
    QImage tiny(15, 40, QImage::Format_RGB32);   // 12 wide once cut to a multiple of 4
    tiny.fill(QColor(10, 20, 30));
    folders.write(QStringLiteral("tiny"), {{"bitmap_file", "look.bmp"}}, tiny);
    // The bitmap key names the skin's own ini file, which exists but is not an image.
    folders.write(QStringLiteral("not_a_bitmap"), {{"bitmap_file", "not_a_bitmap.ini"}}, QImage());
    // A bitmap header claiming 5000 x 5000 pixels: refused before anything is decoded.
    {
        folders.write(QStringLiteral("huge"), {{"bitmap_file", "look.bmp"}}, QImage(8, 8, QImage::Format_RGB32));
        QFile bmp(base + QStringLiteral("huge/look.bmp"));
        ASSERT_TRUE(bmp.open(QIODevice::ReadWrite));
        QByteArray bytes = bmp.readAll();
        const qint32 edge = 5000;
        // In a BMP file, bytes 18 and 22 hold the width and the height as 32-bit integers. Both
        // become 5000 while the pixel data stays that of an 8 x 8 image.
        memcpy(bytes.data() + 18, &edge, 4);
        memcpy(bytes.data() + 22, &edge, 4);
        bmp.seek(0);
        bmp.write(bytes);
    }

    // Each message is compared whole. For no_bitmap_key the message ends right after the prefix,
    // because no bitmap_file key names a path.
    const struct {
        const char* skin;
        QString message;
    } cases[] = {
        {"absent", QStringLiteral("Unable to open skin file %1absent/absent.ini").arg(base)},
        {"no_bitmap_key", QStringLiteral("Unable to load skin bitmap file ")},
        {"missing_bitmap", QStringLiteral("Unable to load skin bitmap file %1missing_bitmap/gone.bmp").arg(base)},
        {"not_a_bitmap", QStringLiteral("Unable to load skin bitmap file %1not_a_bitmap/not_a_bitmap.ini").arg(base)},
        {"invisible", QStringLiteral("The skin bitmap %1invisible/look.bmp has no visible pixel: every pixel has the "
                                     "transparent colour")
                          .arg(base)},
        {"tiny", QStringLiteral("The skin bitmap %1tiny/look.bmp is too small: 12 x 40 pixels, at least 16 x 16").arg(base)},
        {"huge", QStringLiteral("The skin bitmap %1huge/look.bmp is too large: 5000 x 5000 pixels, at most 4096 x 4096")
                     .arg(base)},
    };
    varn32skin::skin skin;
    for (const auto& c : cases) {
        // A good skin first: a failed build releases it.
        folders.write(QStringLiteral("good"), test_keys());
        // A good build before each case makes the failing build the one that must release a loaded
        // skin, which is_loaded then confirms.
        ASSERT_EQ(build_error(skin, folders, QStringLiteral("good")), u"");
        EXPECT_EQ(to_qstring(build_error(skin, folders, QString::fromLatin1(c.skin))), c.message) << c.skin;
        EXPECT_FALSE(skin.is_loaded()) << c.skin;
    }

    varn32skin::skin unbuilt;
    QWidget window;
    try {
        // apply on a skin that was never built throws a std::u16string instead of touching the
        // window.
        unbuilt.apply(&window);
        ADD_FAILURE() << "apply before build must throw";
    } catch (const std::u16string& message) {
        EXPECT_EQ(message, u"call build() before calling apply()!");
    }
}
