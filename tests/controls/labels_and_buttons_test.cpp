/*
 * Covers the smaller controls. For the image button: loading its bitmap with a key colour, the
 * disabled image, where the image sits, and hover tracking from enter and leave events. For the
 * coloured static: its colour and font. For the clickable static: opening a balloon at its centre.
 * For balloons: placement around an anchor, a region kept clear and the screen edges. Balloons are
 * found and closed through helpers from widget_test_support.h.
 */
#include <QDialog>
#include <QEnterEvent>
#include <QTest>
#include <gtest/gtest.h>

#include "varn32ctrl/balloon_help_vn.h"
#include "varn32ctrl/image_button_vn.h"
#include "varn32ctrl/static_balloon_vn.h"
#include "varn32ctrl/static_color_vn.h"
#include "varn32qt/fonts.h"
#include "widget_test_support.h"

TEST(ImageButton, LoadsAndMasksItsBitmap)
{
    CImageButtonVN button(QStringLiteral("Optio&ns"));
    // An unknown resource returns 0 and leaves the button without an image.
    EXPECT_EQ(button.SetButtonImage(4711, rgb(255, 0, 255)), 0);
    EXPECT_FALSE(button.has_image());
    EXPECT_EQ(button.SetButtonImage(168, rgb(255, 0, 255)), 1);
    ASSERT_TRUE(button.has_image());
    // Pixels of the key colour become fully transparent; the corner pixel must come out that way.
    EXPECT_EQ(button.image().toImage().pixelColor(0, 0).alpha(), 0);
    EXPECT_FALSE(button.disabled_image().isNull());
    EXPECT_EQ(button.align_style(), 37u);

    // Alone the image is centred; with a text it leads on the left.
    button.resize(120, 30);
    // Measured at the same button size with and without text, so only the text changes the
    // placement.
    const QRect with_text = button.image_rect();
    button.setText(QString());
    const QRect alone = button.image_rect();
    EXPECT_LT(with_text.left(), alone.left());
    EXPECT_NEAR(alone.center().x(), button.rect().center().x(), 2);
}

TEST(ImageButton, TracksHover)
{
    CImageButtonVN button(QStringLiteral("&OK"));
    button.show();
    // Local, scene and global positions of the pointer, all inside the button.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&button, &enter);
    EXPECT_TRUE(button.is_hovering());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    EXPECT_FALSE(button.is_hovering());
}

TEST(StaticColor, OwnColourAndFont)
{
    CStaticColorVN label(QStringLiteral("Total Objects"));
    label.SetTextColor(rgb(153, 0, 0));
    EXPECT_EQ(label.text_color(), QColor(153, 0, 0));
    // Weight 700 maps to QFont::Bold; the point size becomes pixels with the same rounding that
    // font_from_str uses.
    label.SetNewFont(8, 700, QStringLiteral("Arial"));
    EXPECT_EQ(label.text_font().pixelSize(), (8 * screen_dpi_y() + 36) / 72);
    EXPECT_EQ(label.text_font().weight(), QFont::Bold);
    EXPECT_EQ(label.text_font().family(), QStringLiteral("Arial"));
    label.SetWindowTextW(QStringLiteral("3   (1.5 KB)"));
    EXPECT_EQ(label.text(), QStringLiteral("3   (1.5 KB)"));
}

TEST(StaticBalloon, ClickShowsTheBalloonAtTheLabelsCentre)
{
    QDialog dialog;
    auto* label = new CStaticBalloonVN(QStringLiteral("&Password:"), &dialog);
    label->setGeometry(10, 10, 80, 16);
    label->SetBalloonTexts(QStringLiteral("Password"), QStringLiteral("A password is needed."));
    dialog.show();
    // The normal link colour; while hovered it turns to the lighter blue checked next.
    EXPECT_EQ(label->current_text_color(), QColor(0, 0, 200));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(label, &enter);
    EXPECT_EQ(label->current_text_color(), QColor(110, 110, 200));
    EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);

    QTest::mouseClick(label, Qt::LeftButton);
    auto balloons = open_balloons();
    ASSERT_EQ(balloons.size(), 1u);
    CBalloonHelpVN* balloon = balloons.front();
    EXPECT_EQ(balloon->title(), QStringLiteral("Password"));
    EXPECT_EQ(balloon->content(), QStringLiteral("A password is needed."));
    // The anchor is the label's centre in global coordinates.
    EXPECT_EQ(balloon->anchor(), label->mapToGlobal(label->rect().center()));
    EXPECT_EQ(balloon->options(), 0xC401u);
    EXPECT_EQ(balloon->timeout(), 10000);

    // Once the click that opened it is over, a left-button release anywhere closes it.
    QCoreApplication::processEvents();
    ASSERT_EQ(open_balloons().size(), 1u);
    // A release at a dialog point outside the label closes the balloon.
    QTest::mouseRelease(&dialog, Qt::LeftButton, {}, QPoint(150, 100));
    EXPECT_TRUE(open_balloons().empty());
    // Clears any balloon still open, so later tests start with none.
    close_balloons();
}

// A balloon that must leave a region (an open dialog) clear takes the first place around the
// control, then around the region, that covers none of it and stays on the screen.
TEST(BalloonHelp, ClearOfARegionBesideTheControlOrTheRegion)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // A frameless top-level window, so move() places the control at the given screen position.
    QWidget control(nullptr, Qt::Window | Qt::FramelessWindowHint);
    control.setFixedSize(130, 130);
    const struct {
        const char* where;
        QPoint control_at;
        QRect keep_clear;
        bool stem_up;   // the body below the anchor
    } table[] = {
        // Nothing in the way below the control.
        {"below the control", {100, 100}, QRect(100, 20, 300, 60), true},
        // The region lies below the control: above it.
        {"above the control", {100, 400}, QRect(0, 520, 500, 200), false},
        // The region covers the control (a dialog over it): below the region.
        {"below the region", {150, 150}, QRect(100, 100, 400, 300), true},
        // The region covers the control and reaches the screen's bottom: above the region.
        {"above the region", {150, screen.bottom() - 200}, QRect(100, screen.bottom() - 250, 400, 251), false},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.where);
        control.move(row.control_at);
        control.show();
        // Lets the move and show take effect before the balloon reads the control's geometry.
        QCoreApplication::processEvents();
        auto* balloon = CBalloonHelpVN::LaunchClearOf(&control, row.keep_clear, QStringLiteral("Title"),
                                                      QStringLiteral("Two lines\nof text"));
        EXPECT_FALSE(balloon->frameGeometry().intersects(row.keep_clear));
        EXPECT_TRUE(screen.contains(balloon->frameGeometry()));
        EXPECT_EQ(balloon->stem_points_up(), row.stem_up);
        EXPECT_EQ(balloon->options(), CBalloonHelpVN::program_options);
        EXPECT_EQ(balloon->timeout(), CBalloonHelpVN::program_timeout_ms);
        close_balloons();
    }
}

TEST(BalloonHelp, StaysOnTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    auto* low = CBalloonHelpVN::LaunchBalloon(QStringLiteral("Low"), QStringLiteral("near the bottom edge"),
                                              QPoint(screen.right() - 3, screen.bottom() - 3),
                                              CBalloonHelpVN::icon_kind::information, CBalloonHelpVN::program_options,
                                              nullptr, QString(), 0);
    // Near the bottom edge the body goes above the anchor, so the stem points down.
    EXPECT_FALSE(low->stem_points_up());
    EXPECT_TRUE(screen.contains(low->frameGeometry()));
    auto* high = CBalloonHelpVN::LaunchBalloon(QStringLiteral("High"), QString(), QPoint(20, 20),
                                               CBalloonHelpVN::icon_kind::none, 0, nullptr, QString(), 0);
    EXPECT_TRUE(high->stem_points_up());
    // Near the top the body hangs below the anchor, its top at the anchor's y of 20.
    EXPECT_EQ(high->geometry().top(), 20);
    close_balloons();
}
