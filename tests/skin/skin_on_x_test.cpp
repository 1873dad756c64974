// The shipped skins on a real X server (run under xvfb-run): the window takes the bitmap's
// size, the X server holds its non-rectangular shape (read back through the SHAPE extension),
// and the screen shows the title, the status text and the bars where the skin's attributes put
// them - idle, mid-job and with the skin debug console open. With QL_SCREENSHOT_DIR set, each
// skin is photographed idle and mid-job.
#include <QDir>
#include <algorithm>
#include <cstdlib>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "quenderlock/main_window.h"
#include "quenderlock/skin_console.h"
#include "quenderlock/skin_console_window.h"
#include "quenderlock/skin_selection.h"
#include "quenderlock/skinned_painting.h"
#include "skin_fixture.h"
#include "varn32ctrl/command.h"
#include "widget_test_support.h"
#include "x_window_probe.h"

namespace {

const QColor desktop(58, 110, 165);

// What the screen shows over the window's rectangle.
QImage on_screen(QWidget& window)
{
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(20);
    }
    x_sync();
    const QRect r = window.geometry();
    return QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage()
        .convertToFormat(QImage::Format_RGB32);
}

void keep(QWidget& window, const QString& name)
{
    const QString folder = qEnvironmentVariable("QL_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    const QRect r = window.geometry().adjusted(-16, -16, 16, 16);
    QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).save(
        QDir(folder).filePath(name + QStringLiteral(".png")));
}

bool near(const QColor& a, const QColor& b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())}) <= 48;
}

int count_near(const QImage& image, const QRect& box, const QColor& colour)
{
    int n = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            n += near(image.pixelColor(x, y), colour);
    return n;
}

const quenderlock::_skin_attribute& attribute(const globals_singleton& g, const char16_t* key)
{
    return *find_skin_attribute(g.skin_attributes, key);
}

class ShippedSkinOnX : public ::testing::TestWithParam<const char*> {};

} // namespace

TEST_P(ShippedSkinOnX, TakesTheBitmapsSizeAndShapeAndPaintsEachItemInItsBox)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !x_server_available())
        GTEST_SKIP() << "needs an X server";
    const QString name = QString::fromLatin1(GetParam());
    skin_program_state state;
    globals_singleton& g = state.g();
    g.paths.skins_folder = to_u16(qEnvironmentVariable("QL_BIN_DIR") + QStringLiteral("/skins/"));
    g.options.skin_name = to_u16(name);
    g.options.window_left = 120;
    g.options.window_top = 120;
    ASSERT_TRUE(load_selected_skin()) << name.toStdString();

    // A desktop behind the window, so its holes show a known colour.
    QWidget backdrop(nullptr, Qt::FramelessWindowHint);
    backdrop.setAutoFillBackground(true);
    QPalette colours = backdrop.palette();
    colours.setColor(QPalette::Window, desktop);
    backdrop.setPalette(colours);
    backdrop.setGeometry(QGuiApplication::primaryScreen()->geometry());
    backdrop.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&backdrop));

    main_window window;
    apply_selected_skin(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Size and shape, as the X server has them.
    const QSize bitmap(g.skin.get_bmp_w(), g.skin.get_bmp_h());
    EXPECT_EQ(x_window_size(window.winId()), bitmap);
    const QRegion shape = x_bounding_shape(window.winId());
    EXPECT_EQ(shape, g.skin.region());
    EXPECT_GT(shape.rectCount(), 1);
    EXPECT_EQ(shape.boundingRect(), QRect(QPoint(0, 0), bitmap));
    EXPECT_FALSE(shape.contains(QPoint(bitmap.width() - 1, 0)));   // every shipped skin has round corners

    // Idle: the desktop through the holes, the title and the version in their boxes.
    const QImage idle = on_screen(window);
    keep(window, QStringLiteral("skin-%1-idle").arg(name));
    EXPECT_EQ(idle.pixelColor(bitmap.width() - 1, 0), desktop);
    const QRect title = skin_rect(attribute(g, u"title_rect").rect);
    const QRect about = skin_rect(attribute(g, u"about_rect").rect);
    EXPECT_GT(count_near(idle, title, skin_colour(attribute(g, u"title_rgb").colour)), 15);
    EXPECT_GT(count_near(idle, about, skin_colour(attribute(g, u"about_rgb").colour)), 10);

    // Mid-job: both bars filled to their percentages.
    g.display_state = display_total;
    g.current_percent = 40;
    g.overall_percent = 70;
    g.total_size_text = u"12.5 MB";
    g.job_file_list = {make_string(u"a"), make_string(u"b")};
    g.event_file_name = QStringLiteral("report.pdf");
    window.update();
    const QImage working = on_screen(window);
    keep(window, QStringLiteral("skin-%1-working").arg(name));
    const struct {
        const char16_t *rect, *complete, *incomplete;
        int percent;
    } bars[] = {
        {u"progress_curr_rect", u"progress_curr_complete_rgb", u"progress_curr_incomplete_rgb", 40},
        {u"progress_overall_rect", u"progress_overall_complete_rgb", u"progress_overall_incomplete_rgb", 70},
    };
    for (const auto& bar : bars) {
        const QRect box = skin_rect(attribute(g, bar.rect).rect);
        const int edge = box.left() + box.width() * bar.percent / 100;
        EXPECT_EQ(working.pixelColor(edge - 3, box.top() + 1), skin_colour(attribute(g, bar.complete).colour));
        EXPECT_EQ(working.pixelColor(edge + 3, box.top() + 1), skin_colour(attribute(g, bar.incomplete).colour));
    }
    EXPECT_GT(count_near(working, about, skin_colour(attribute(g, u"about_rgb").colour)), 10);   // "Total: ..."
    g.display_state = display_idle;
    g.job_file_list.clear();

    // The console open: both bars at 50 percent, the boxes outlined.
    send_command(&window, ID_SKIN_CONSOLE);
    ASSERT_NE(current_skin_console(), nullptr);
    current_skin_console()->move(0, 300);   // no window manager here to place it beside
    window.update();
    const QImage console = on_screen(window);
    keep(window, QStringLiteral("skin-%1-console").arg(name));
    const QRect current = skin_rect(attribute(g, u"progress_curr_rect").rect);
    EXPECT_EQ(console.pixelColor(current.left() + current.width() / 2 - 3, current.top() + 1),
              skin_colour(attribute(g, u"progress_curr_complete_rgb").colour));
    EXPECT_EQ(console.pixelColor(title.topLeft()), QColor(0, 0, 0));
    current_skin_console()->type_line(QStringLiteral("set title_rect"));
    current_skin_console()->type_line(QStringLiteral("list"));
    if (const QString folder = qEnvironmentVariable("QL_SCREENSHOT_DIR"); !folder.isEmpty())
        current_skin_console()->grab().save(QDir(folder).filePath(QStringLiteral("skin-console-window-%1.png").arg(name)));
    current_skin_console()->type_line(QStringLiteral("quit"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedSkinOnX, ::testing::Values("freelancer", "pebble", "ticket"));
