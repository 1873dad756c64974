#pragma once

#include <QPainterPath>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "varn32ctrl/export.h"

class QTimer;

// A balloon-shaped tip window pointing at a spot on the screen, with an icon and title in its
// header and a text below. It deletes itself when it closes.
class VARN32CTRL_API CBalloonHelpVN : public QWidget {
    Q_OBJECT
public:
    // Options (combine with |).
    static constexpr unsigned close_on_lbutton_up = 0x0001;
    static constexpr unsigned close_on_mbutton_up = 0x0002;
    static constexpr unsigned close_on_rbutton_up = 0x0004;
    static constexpr unsigned close_on_lbutton_down = 0x0008;
    static constexpr unsigned close_on_mbutton_down = 0x0010;
    static constexpr unsigned close_on_rbutton_down = 0x0020;
    static constexpr unsigned close_on_mouse_move = 0x0040;
    static constexpr unsigned close_on_keypress = 0x0080;
    static constexpr unsigned show_close_button = 0x0400;
    static constexpr unsigned show_topmost = 0x1000;
    static constexpr unsigned disable_fade_in = 0x4000;
    static constexpr unsigned disable_fade_out = 0x8000;
    // What the program's balloons use: close on a left-button release, a close button, no fading.
    static constexpr unsigned program_options = 0xC401;
    static constexpr int program_timeout_ms = 10000;

    enum class icon_kind { none, information, warning, error };

    // Shows a balloon with its stem at anchor (screen coordinates). A url makes a click on the
    // text open it. timeout_ms 0 keeps the balloon until it is closed otherwise.
    static CBalloonHelpVN* LaunchBalloon(const QString& title, const QString& content, const QPoint& anchor,
                                         icon_kind icon, unsigned options, QWidget* parent, const QString& url,
                                         int timeout_ms);
    // The program's balloon at the centre of a control: information icon, program_options,
    // no parent, no address, 10 seconds.
    static CBalloonHelpVN* LaunchAtControl(QWidget* control, const QString& title, const QString& content);
    // The program's balloon pointing at an edge of control, placed so that it covers nothing of
    // keep_clear (screen coordinates, e.g. an open dialog): below or above the control, else
    // below, above, right or left of keep_clear; the first place that fits the screen.
    static CBalloonHelpVN* LaunchClearOf(QWidget* control, const QRect& keep_clear, const QString& title,
                                         const QString& content);

    QString title() const { return title_; }
    QString content() const { return content_; }
    QPoint anchor() const { return anchor_; }
    unsigned options() const { return options_; }
    int timeout() const { return timeout_ms_; }
    bool stem_points_up() const { return stem_up_; }

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    CBalloonHelpVN(const QString& title, const QString& content, const QPoint& anchor, icon_kind icon,
                   unsigned options, QWidget* parent, const QString& url, int timeout_ms);
    void layout_and_place();
    // Lays the balloon out at anchor, its body above the anchor when above and there is room.
    void place_at(const QPoint& anchor, bool above);
    QRect body_rect() const;
    QRect close_rect() const;
    QPainterPath outline() const;

    QString title_;
    QString content_;
    QPoint anchor_;
    icon_kind icon_;
    unsigned options_;
    QString url_;
    int timeout_ms_;
    bool stem_up_ = true;     // the stem points up to the anchor, the body below it
    bool prefer_above_ = false;
    bool armed_ = false;      // closing events count only after the one that opened it
    int stem_x_ = 0;          // the stem's tip inside the window
    QSize body_size_;
};
