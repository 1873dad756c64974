#include <QFontMetrics>
#include <gtest/gtest.h>

#include "varn32ctrl/auto_static_vn.h"

TEST(AutoStatic, FitsPathsByAverageCharacterWidth)
{
    struct row {
        const char* text;
        int label_width;   // with an average width of 10: label_width / 10 characters fit
        const char* shown;
    };
    const row rows[] = {
        // Fits: unchanged (30 characters need 300 pixels).
        {"/home/anna/docs/report2024.txt", 300, "/home/anna/docs/report2024.txt"},
        // 25 fit: "/ho" "..." then back from the last '/' while there is room, then the name.
        {"/home/anna/docs/report2024.txt", 250, "/ho...docs/report2024.txt"},
        {"/home/anna/docs/report2024.txt", 210, "/ho.../report2024.txt"},
        // No room left: the name follows the dots at once.
        {"/home/anna/docs/report2024.txt", 200, "/ho...report2024.txt"},
        // A name longer than the room still shows whole.
        {"/home/anna/a-very-long-file-name.txt", 150, "/ho...a-very-long-file-name.txt"},
        // ':' is left out on the way back.
        {"/srv/a:b:c/file.txt", 180, "/sr...abc/file.txt"},
        // No '/': beginning and end.
        {"abcdefghijklmnopqrstuvwxyz", 120, "abc...uvwxyz"},
    };
    for (const row& r : rows)
        EXPECT_EQ(CAutoStaticVN::fit_path_text(QString::fromUtf8(r.text), 10, r.label_width), QString::fromUtf8(r.shown))
            << r.text << " in " << r.label_width;
}

TEST(AutoStatic, RefitsWhenResized)
{
    CAutoStaticVN label;
    const QString path = QStringLiteral("/home/anna/projects/quenderlock/samples/holiday-photos/beach.jpg");
    const int average = QFontMetrics(label.font()).averageCharWidth();
    label.resize(average * int(path.size()) + 10, 20);
    label.show();
    label.SetWindowTextW(path);
    EXPECT_EQ(label.text(), path);
    label.resize(average * 30, 20);
    EXPECT_NE(label.text(), path);
    EXPECT_TRUE(label.text().startsWith(QStringLiteral("/ho...")));
    EXPECT_TRUE(label.text().endsWith(QStringLiteral("/beach.jpg")));
    EXPECT_EQ(label.full_text(), path);
}
