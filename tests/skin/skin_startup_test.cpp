// The skin the program starts with: the window takes its size and shape and paints the title,
// the status text and the bars in their boxes; a skin that cannot be used gives its message
// and the classic window; skins can be listed and switched while the program runs.
#include <QBuffer>
#include <gtest/gtest.h>
#include <functional>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "gui_test_support.h"
#include "quenderlock/main_window.h"
#include "program/program_paths.h"
#include "quenderlock/skin_selection.h"
#include "quenderlock/skinned_painting.h"
#include "skin_fixture.h"

namespace {

// Pixels of that colour or close to it (text is drawn with soft edges).
int count_colour(const QImage& image, const QRect& box, const QColor& colour)
{
    int n = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A pixel counts when its largest per-channel difference is at most 48. For example,
            // (230,30,30) counts as red (255,0,0) because its largest difference is 30.
            n += std::max({std::abs(c.red() - colour.red()), std::abs(c.green() - colour.green()),
                           std::abs(c.blue() - colour.blue())}) <= 48;
        }
    return n;
}

QRect attribute_rect(const globals_singleton& g, const char16_t* key)
{
    // The attribute found is dereferenced without a check, so the key must be one of the loaded
    // skin's attributes.
    return skin_rect(find_skin_attribute(g.skin_attributes, key)->rect);
}

} // namespace

TEST(SkinStartup, TheWindowTakesTheSkinAndPaintsEachItemInItsBox)
{
    skin_program_state state;
    globals_singleton& g = state.g();
    state.folders.write(QStringLiteral("s"), test_keys());
    g.options.skin_name = u"s";
    // load_selected_skin reads the skin named in the options, and apply_selected_skin then puts it
    // on the window.
    ASSERT_TRUE(load_selected_skin());
    main_window window;
    apply_selected_skin(&window);
    window.show();
    EXPECT_TRUE(g.skin_applied);
    // The test bitmap is 200 x 100, already a multiple of four wide, so nothing is cut.
    EXPECT_EQ(window.size(), QSize(200, 100));
    // Point 5,5 lies in the magenta corner that is a hole, and 25,5 lies just right of it.
    EXPECT_FALSE(window.mask().contains(QPoint(5, 5)));
    EXPECT_TRUE(window.mask().contains(QPoint(25, 5)));

    // Idle: the title and the version in their boxes, no bars.
    const QRect title = attribute_rect(g, u"title_rect");
    const QRect about = attribute_rect(g, u"about_rect");
    const QRect current = attribute_rect(g, u"progress_curr_rect");
    const QRect overall = attribute_rect(g, u"progress_overall_rect");
    QImage idle = window.grab().toImage();
    keep_screenshot(window, QStringLiteral("test-skin-idle"));
    const QRect everything(0, 0, 200, 100);
    EXPECT_GT(count_colour(idle, title, QColor(255, 0, 0)), 20);
    // Red counted over the whole window equals red counted in the title box, so the title colour
    // appears nowhere outside its box.
    EXPECT_EQ(count_colour(idle, everything, QColor(255, 0, 0)), count_colour(idle, title, QColor(255, 0, 0)));
    const int about_blue = count_colour(idle, about, QColor(0, 0, 255));
    EXPECT_GT(about_blue, 10);
    EXPECT_EQ(count_colour(idle, everything, QColor(0, 0, 255)), about_blue);
    // "about_align=right": the text ends at the right edge and leaves room on the left.
    const QRect right_strip(about.right() - 4, about.top(), 5, about.height());
    // The right strip is the last five columns of the about box and the left strip its first ten.
    // Right alignment puts blue in the first and none in the second.
    const QRect left_strip(about.left(), about.top(), 10, about.height());
    EXPECT_GT(count_colour(idle, right_strip, QColor(0, 0, 255)), 0);
    EXPECT_EQ(count_colour(idle, left_strip, QColor(0, 0, 255)), 0);
    // Black is the current bar's incomplete colour, so finding no black there means no bar is
    // drawn while idle.
    EXPECT_EQ(count_colour(idle, current, QColor(0, 0, 0)), 0);

    // Mid-job: the bars at 25 and 75 percent.
    g.display_state = display_current_file;
    g.current_percent = 25;
    g.overall_percent = 75;
    g.event_file_name = QStringLiteral("a");
    QImage working = window.grab().toImage();
    keep_screenshot(window, QStringLiteral("test-skin-working"));
    // The current bar's edge sits a quarter of the box's width from its left. The pixels two to
    // either side must show the complete and incomplete colours.
    const int current_edge = current.left() + current.width() / 4;
    EXPECT_EQ(working.pixelColor(current_edge - 2, current.top()), QColor(0, 255, 0));
    EXPECT_EQ(working.pixelColor(current_edge + 2, current.top()), QColor(0, 0, 0));
    // The bottom-right corner is still the incomplete colour, and the pixel just left of the box
    // is the bitmap's grey, so the bar fills its box and stays inside it.
    EXPECT_EQ(working.pixelColor(current.right(), current.bottom()), QColor(0, 0, 0));
    EXPECT_EQ(working.pixelColor(current.left() - 1, current.top()), QColor(128, 128, 128));
    const int overall_edge = overall.left() + overall.width() * 3 / 4;
    EXPECT_EQ(working.pixelColor(overall_edge - 2, overall.top()), QColor(255, 255, 0));
    EXPECT_EQ(working.pixelColor(overall_edge + 2, overall.top()), QColor(0, 64, 64));
    // White is progress_text_rgb, so white pixels inside the overall box show the bar's text.
    EXPECT_GT(count_colour(working, overall, QColor(255, 255, 255)), 5);   // "Overall 75%"
    g.display_state = display_idle;
}

TEST(SkinStartup, ABrokenSkinGivesItsMessageAndTheClassicWindow)
{
    QImage all_holes(40, 40, QImage::Format_RGB32);
    all_holes.fill(QColor(255, 0, 255));
    skin_keys missing = test_keys();
    missing.erase("title_font");
    skin_keys bad = test_keys();
    bad["about_rgb"] = "blue";
    skin_keys no_bitmap = test_keys();
    no_bitmap["bitmap_file"] = "gone.bmp";
    // A FIFO in the bitmap's place (never opened for reading: that would wait for a writer),
    // and a bitmap whose header promises 4096 x 4096 pixels followed by 100 KB of them.
    const auto fifo = [](const QString& folder) {
        // The FIFO is created with mode 0600 in the skin's folder. write saved no bitmap there,
        // because this case's bitmap is null.
        ASSERT_EQ(::mkfifo(QFile::encodeName(folder + QStringLiteral("look.bmp")).constData(), 0600), 0);
    };
    const auto truncated = [](const QString& folder) {
        QImage big(4096, 4096, QImage::Format_RGB32);
        big.fill(QColor(128, 128, 128));
        const QByteArray data = image_file_bytes(big, "BMP");
        // The encoding must be longer than the 54 header bytes plus 100 KB, so that the cut really
        // drops pixel data the header promises.
        ASSERT_GT(data.size(), 54 + 100 * 1024);
        QFile file(folder + QStringLiteral("look.bmp"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data.left(54 + 100 * 1024));
    };
    using bitmap_maker = std::function<void(const QString&)>;

    const struct {
        const char* name;
        skin_keys keys;
        QImage bitmap;
        QString message;
        bitmap_maker make_bitmap;
    } cases[] = {
        {"missing", missing, test_bitmap(), QStringLiteral("Error while loading skin: title_font key is not defined!"), {}},
        {"bad", bad, test_bitmap(), QStringLiteral("Invalid RGB format: blue (use format 'xxx,yyy,zzz')"), {}},
        {"no_bitmap", no_bitmap, test_bitmap(), QStringLiteral("Unable to load skin bitmap file "), {}},
        {"invisible", test_keys(), all_holes, QStringLiteral("The skin bitmap "), {}},
        {"absent", {}, QImage(), QStringLiteral("Unable to open skin file "), {}},
        {"fifo", test_keys(), QImage(), QStringLiteral("Unable to load skin bitmap file "), fifo},
        {"truncated", test_keys(), QImage(), QStringLiteral("Unable to load skin bitmap file "), truncated},
    };
    for (const auto& c : cases) {
        skin_program_state state;
        message_box_log boxes;
        globals_singleton& g = state.g();
        const QString name = QString::fromLatin1(c.name);
        // The absent case has no keys, so no skin folder is written and the skin file itself is
        // missing.
        if (!c.keys.empty())
            state.folders.write(name, c.keys, c.bitmap);
        if (c.make_bitmap)
            c.make_bitmap(state.folders.shipped() + name + QLatin1Char('/'));
        g.options.skin_name = to_u16(name);
        // A failed load falls back to "classic": the skin name is reset, the window takes the
        // square classic size, and it has no mask.
        EXPECT_FALSE(load_selected_skin()) << c.name;
        main_window window;
        apply_selected_skin(&window);
        window.show();
        EXPECT_EQ(g.options.skin_name, u"classic") << c.name;
        EXPECT_FALSE(g.skin_applied) << c.name;
        EXPECT_EQ(window.size(), QSize(main_window::window_edge, main_window::window_edge)) << c.name;
        EXPECT_TRUE(window.mask().isEmpty()) << c.name;
        // Each failure shows exactly one message box, captured by the log rather than shown.
        ASSERT_EQ(boxes.seen.size(), 1u) << c.name;
        const QString text = boxes.seen[0].text;
        EXPECT_TRUE(text.startsWith(c.message)) << text.toStdString();
        // The skin file is named, in the message itself or after it.
        EXPECT_TRUE(text.contains(state.folders.shipped() + name + QLatin1Char('/') + name + QStringLiteral(".ini")))
            << text.toStdString();
        EXPECT_TRUE(text.endsWith(QStringLiteral("The classic window is shown instead."))) << text.toStdString();
        if (name == QLatin1String("bad")) {
            // For a bad value the message also names the key on its own line.
            EXPECT_TRUE(text.contains(QStringLiteral("\nKey: about_rgb\n"))) << text.toStdString();
        }
    }
}

TEST(SkinStartup, TheUsersOwnSkinsComeFirstAndSkinsSwitchWhileRunning)
{
    skin_program_state state;
    globals_singleton& g = state.g();
    state.folders.write(QStringLiteral("shared"), test_keys());
    QImage small(64, 48, QImage::Format_RGB32);
    small.fill(QColor(1, 2, 3));
    // The same skin name in the user folder gets a 64 x 48 bitmap, so the window size shows which
    // copy was used.
    state.folders.write(QStringLiteral("shared"), test_keys(), small, true);
    state.folders.write(QStringLiteral("other"), test_keys());
    g.skin_files = scan_skin_files(g.paths.skins_folder);
    // Shipped skins are scanned first and the user's are appended. "shared" lies in both folders
    // yet is listed once.
    append_skin_files(g.paths.user_skins_folder, g.skin_files);
    std::vector<std::u16string> names = installed_skin_names();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::u16string>{u"other", u"shared"}));

    g.options.skin_name = u"classic";
    EXPECT_FALSE(load_selected_skin());
    main_window window;
    apply_selected_skin(&window);
    window.show();
    // Choosing "classic" loads no skin, and the window keeps the 130 x 130 classic size.
    EXPECT_EQ(window.size(), QSize(130, 130));

    ASSERT_TRUE(switch_skin(&window, u"shared"));
    // The user's copy wins over the shipped one of the same name.
    EXPECT_EQ(window.size(), QSize(64, 48));   // the user's copy
    EXPECT_EQ(g.options.skin_name, u"shared");
    ASSERT_TRUE(switch_skin(&window, u"other"));
    EXPECT_EQ(window.size(), QSize(200, 100));
    EXPECT_FALSE(window.mask().isEmpty());
    // Switching back to classic drops the mask and clears skin_applied.
    ASSERT_TRUE(switch_skin(&window, u"classic"));
    EXPECT_EQ(window.size(), QSize(130, 130));
    EXPECT_TRUE(window.mask().isEmpty());
    EXPECT_FALSE(g.skin_applied);

    message_box_log boxes;
    // An unknown skin fails, shows one message and keeps the previous skin name.
    EXPECT_FALSE(switch_skin(&window, u"nowhere"));
    EXPECT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(g.options.skin_name, u"classic");
}

TEST(SkinStartup, SkinsAreFoundBesideTheProgramOnceInstalledAndInTheUsersDataFolder)
{
    QTemporaryDir root;
    const QString prefix = root.path();
    QDir().mkpath(prefix + QStringLiteral("/bin"));
    QDir().mkpath(prefix + QStringLiteral("/share/quenderlock/skins"));
    // The current XDG_DATA_HOME is saved so it can be put back at the end.
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", (prefix + QStringLiteral("/data")).toUtf8());

    program_paths paths;
    // With no skins folder beside the program, shipped skins come from ../share/quenderlock/skins
    // next to bin, and the user's skins from quenderlock/skins under XDG_DATA_HOME.
    ASSERT_EQ(build_program_paths(to_u16(prefix + QStringLiteral("/bin/quenderlock")), paths), paths_result::ok);
    EXPECT_EQ(to_qstring(paths.skins_folder), prefix + QStringLiteral("/bin/../share/quenderlock/skins/"));
    EXPECT_EQ(to_qstring(paths.user_skins_folder), prefix + QStringLiteral("/data/quenderlock/skins/"));

    // Skins beside the program (the build tree) come first.
    QDir().mkpath(prefix + QStringLiteral("/bin/skins"));
    // Paths are rebuilt after bin/skins is created, and that folder is now chosen for the shipped
    // skins.
    ASSERT_EQ(build_program_paths(to_u16(prefix + QStringLiteral("/bin/quenderlock")), paths), paths_result::ok);
    EXPECT_EQ(to_qstring(paths.skins_folder), prefix + QStringLiteral("/bin/skins/"));

    // isNull tells an unset variable from an empty one, so the variable is unset again only if it
    // was unset before.
    if (saved.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", saved);
}
