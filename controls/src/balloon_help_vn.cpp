/*
 * Shows a frameless, always-on-top tooltip window with an optional icon, a bold title, a close
 * cross and multi-line text, and a stem whose tip touches a screen anchor. The launch functions
 * build the widget. Its constructor sizes and places it through layout_and_place. place_at changes
 * the anchor and repeats that work, so LaunchClearOf can try several places before the first show.
 * Painting, the window mask and hit-testing share outline(), body_rect() and close_rect(), which
 * read the stem_up_ and stem_x_ values set during placement. An application-wide event filter
 * closes the balloon on the mouse and key events selected in options_, but only once armed_ has
 * been set on the first event-loop turn.
 */
#include "varn32ctrl/balloon_help_vn.h"

#include <QApplication>
#include <QBitmap>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QUrl>

namespace {

// Sizes in pixels shared by layout, painting and hit-testing; margin pads every side of the body.
constexpr int margin = 10;
constexpr int icon_edge = 16;
constexpr int gap = 6;
constexpr int close_edge = 14;
// The window is stem_height taller than body_size_, and the stem takes that strip above or below
// the body.
constexpr int stem_height = 14;
constexpr int stem_half_width = 8;
constexpr int stem_inset = 24;    // the tip's usual distance from the balloon's left edge
// Corner radius; together with stem_half_width it bounds stem_x_, so the stem never starts on a
// rounded corner.
constexpr int corner = 7;

QFont title_font(const QWidget* w)
{
    QFont f = w->font();
    f.setBold(true);
    return f;
}

// There is no word-wrap flag, so lines break only at newlines in the content, and a long line
// widens the balloon.
constexpr int text_flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs;

} // namespace

// WA_DeleteOnClose deletes the balloon whenever it closes, so the returned pointer must not be
// used after that.
CBalloonHelpVN* CBalloonHelpVN::LaunchBalloon(const QString& title, const QString& content, const QPoint& anchor,
                                              icon_kind icon, unsigned options, QWidget* parent, const QString& url,
                                              int timeout_ms)
{
    auto* balloon = new CBalloonHelpVN(title, content, anchor, icon, options, parent, url, timeout_ms);
    balloon->show();
    return balloon;
}

CBalloonHelpVN* CBalloonHelpVN::LaunchAtControl(QWidget* control, const QString& title, const QString& content)
{
    // With a null control the anchor is the global point (0,0).
    const QPoint centre = control ? control->mapToGlobal(control->rect().center()) : QPoint();
    return LaunchBalloon(title, content, centre, icon_kind::information, program_options, nullptr, QString(),
                         program_timeout_ms);
}

CBalloonHelpVN* CBalloonHelpVN::LaunchClearOf(QWidget* control, const QRect& keep_clear, const QString& title,
                                              const QString& content)
{
    const QRect c = control ? QRect(control->mapToGlobal(QPoint(0, 0)), control->size()) : QRect();
    const QRect k = keep_clear;
    auto* balloon = new CBalloonHelpVN(title, content, c.center(), icon_kind::information, program_options, nullptr,
                                       QString(), program_timeout_ms);
    // The width depends only on the texts, fonts and options, so it is measured once here and
    // stays valid for every place tried below.
    const int width = balloon->width();
    // Tried in order: below the control, above it, below keep_clear, above keep_clear, then beside
    // keep_clear. In the last two, left = anchor.x − stem_inset puts the balloon's left edge at
    // k.right()+1, or its right edge at k.left()−1.
    const struct {
        QPoint anchor;
        bool above;
    } places[] = {
        {QPoint(c.center().x(), c.bottom() + 1), false},
        {QPoint(c.center().x(), c.top()), true},
        {QPoint(k.center().x(), k.bottom() + 1), false},
        {QPoint(k.center().x(), k.top()), true},
        {QPoint(k.right() + 1 + stem_inset, k.top()), false},
        {QPoint(k.left() - width + stem_inset, k.top()), false},
    };
    // Each try re-lays out the hidden balloon, and the first geometry that misses keep_clear is
    // kept. Screen clamping in layout_and_place can push a try back over the rectangle; that try
    // then counts as a miss.
    for (const auto& place : places) {
        balloon->place_at(place.anchor, place.above);
        if (!balloon->geometry().intersects(k))
            break;
    }
    // Nowhere clear of it (a dialog as large as the screen): the last place is as good as any.
    balloon->show();
    return balloon;
}

CBalloonHelpVN::CBalloonHelpVN(const QString& title, const QString& content, const QPoint& anchor, icon_kind icon,
                               unsigned options, QWidget* parent, const QString& url, int timeout_ms)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      title_(title), content_(content), anchor_(anchor), icon_(icon), options_(options), url_(url),
      timeout_ms_(timeout_ms)
{
    setObjectName(QStringLiteral("balloon"));
    // Every close path (the timer, the filter and the cross) therefore deletes the widget.
    setAttribute(Qt::WA_DeleteOnClose);
    // Keyboard focus stays with the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    layout_and_place();
    // An application filter sees the events of every object, so the close options react to input
    // anywhere in the program.
    qApp->installEventFilter(this);
    // The click that launched the balloon is still on its way; it must not close it.
    QTimer::singleShot(0, this, [this] { armed_ = true; });
    // A zero or negative timeout means no automatic close; the timer is tied to this, so it dies
    // with the balloon.
    if (timeout_ms_ > 0)
        QTimer::singleShot(timeout_ms_, this, &QWidget::close);
}

// body_size_ must already be set; layout_and_place sets it just before asking for this.
QSize CBalloonHelpVN::sizeHint() const
{
    return QSize(body_size_.width(), body_size_.height() + stem_height);
}

void CBalloonHelpVN::layout_and_place()
{
    const QFontMetrics title_metrics(title_font(this));
    const QFontMetrics text_metrics(font());
    const bool has_icon = icon_ != icon_kind::none;
    const bool has_close = options_ & show_close_button;
    // Icon, title and cross share one row; for example, an icon, a 60-pixel title and the cross
    // give 16+6+60+6+14 = 102.
    const int header_width = (has_icon ? icon_edge + gap : 0) + title_metrics.horizontalAdvance(title_) +
                             (has_close ? gap + close_edge : 0);
    // The header row has no height only when title, icon and cross are all absent; otherwise it is
    // at least 16.
    const int header_height = (title_.isEmpty() && !has_icon && !has_close)
                                  ? 0
                                  : qMax(title_metrics.height(), qMax(icon_edge, close_edge));
    const QRect text_box = text_metrics.boundingRect(QRect(0, 0, 2000, 2000), text_flags, content_);
    const int width = qMax(header_width, text_box.width()) + 2 * margin;
    // For example, a 16-pixel header and 30 pixels of text give 10+16+6+30+10 = 72.
    const int height = margin + header_height + (header_height ? gap : 0) + text_box.height() + margin;
    // A minimum width of 48 leaves room between the corners for the stem to move.
    body_size_ = QSize(qMax(width, 2 * stem_inset), height);
    const QSize window_size = sizeHint();

    const QScreen* screen = QGuiApplication::screenAt(anchor_);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // If no screen exists, a 4000-pixel square centred on the anchor serves as the work area.
    const QRect work = screen ? screen->availableGeometry() : QRect(anchor_ - QPoint(2000, 2000), QSize(4000, 4000));

    // Below the anchor with the stem pointing up, unless that leaves the screen (or it is to be
    // above, where there is room).
    const bool fits_below = anchor_.y() + window_size.height() <= work.bottom() + 1;
    const bool fits_above = anchor_.y() - window_size.height() >= work.top();
    // If the balloon fits on neither side, it goes to the side that was not preferred.
    stem_up_ = prefer_above_ ? !fits_above : fits_below;
    // With the stem up, the window's top edge is the anchor row, so the tip touches the anchor.
    const int top = stem_up_ ? anchor_.y() : anchor_.y() - window_size.height();
    int left = anchor_.x() - stem_inset;
    // For example, anchor x 1900, width 200 and work right 1919 give 1876, clamped to 1720. The
    // left clamp comes last, so the left edge wins on a screen narrower than the balloon.
    left = qMin(left, work.right() + 1 - window_size.width());
    left = qMax(left, work.left());
    // The tip follows the anchor after clamping: in the example 1900−1720 = 180, within the bound
    // of 185.
    stem_x_ = qBound(corner + stem_half_width, anchor_.x() - left, window_size.width() - corner - stem_half_width);
    setGeometry(left, top, window_size.width(), window_size.height());

    // The mask comes from the same outline that paintEvent draws, so pixels outside the balloon
    // shape are not part of the window.
    QBitmap mask(window_size);
    mask.fill(Qt::color0);
    QPainter painter(&mask);
    // A 1-pixel pen makes the mask cover the border line as well.
    painter.setPen(QPen(Qt::color1, 1));
    painter.setBrush(Qt::color1);
    painter.drawPath(outline());
    painter.end();
    setMask(mask);
}

void CBalloonHelpVN::place_at(const QPoint& anchor, bool above)
{
    anchor_ = anchor;
    prefer_above_ = above;
    layout_and_place();
}

QRect CBalloonHelpVN::body_rect() const
{
    // The body sits under the stem strip when the stem points up; otherwise it starts at the top.
    return QRect(QPoint(0, stem_up_ ? stem_height : 0), body_size_);
}

QRect CBalloonHelpVN::close_rect() const
{
    const QRect body = body_rect();
    // A square at the body's top-right corner inside the margin, level with the header row; the
    // same rectangle is drawn and hit-tested.
    return QRect(body.right() - margin - close_edge + 1, body.top() + margin, close_edge, close_edge);
}

QPainterPath CBalloonHelpVN::outline() const
{
    // The half-pixel inset centres the 1-pixel pen on whole pixels.
    const QRectF body = QRectF(body_rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(body, corner, corner);
    QPolygonF stem;
    if (stem_up_) {
        // The stem base reaches 1 pixel into the body, so the union leaves no seam. The tip lies
        // on the window's outer edge.
        stem << QPointF(stem_x_ - stem_half_width, body.top() + 1) << QPointF(stem_x_, 0.5)
             << QPointF(stem_x_ + stem_half_width, body.top() + 1);
    } else {
        stem << QPointF(stem_x_ - stem_half_width, body.bottom() - 1) << QPointF(stem_x_, height() - 0.5)
             << QPointF(stem_x_ + stem_half_width, body.bottom() - 1);
    }
    QPainterPath stem_path;
    stem_path.addPolygon(stem);
    stem_path.closeSubpath();
    return path.united(stem_path);
}

void CBalloonHelpVN::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    const QColor text_colour = pal.color(QPalette::ToolTipText);
    // The border is a lighter shade of the text colour.
    painter.setPen(QPen(text_colour.lighter(160), 1));
    painter.setBrush(pal.color(QPalette::ToolTipBase));
    painter.drawPath(outline());

    const QRect body = body_rect();
    int x = body.left() + margin;
    const int y = body.top() + margin;
    int header_height = 0;
    if (icon_ != icon_kind::none) {
        // Every kind other than warning and error, including information, gets the information
        // icon.
        const QStyle::StandardPixmap which = icon_ == icon_kind::warning ? QStyle::SP_MessageBoxWarning
                                             : icon_ == icon_kind::error ? QStyle::SP_MessageBoxCritical
                                                                         : QStyle::SP_MessageBoxInformation;
        style()->standardIcon(which, nullptr, this).paint(&painter, QRect(x, y, icon_edge, icon_edge));
        x += icon_edge + gap;
        header_height = icon_edge;
    }
    painter.setPen(text_colour);
    if (!title_.isEmpty()) {
        painter.setFont(title_font(this));
        const int h = painter.fontMetrics().height();
        // The title box is at least icon-high and centred vertically, so the title lines up with
        // the icon.
        painter.drawText(QRect(x, y, body.right() - x, qMax(h, icon_edge)), Qt::AlignLeft | Qt::AlignVCenter, title_);
        header_height = qMax(header_height, qMax(h, icon_edge));
    }
    if (options_ & show_close_button) {
        // A small cross in the header's right corner.
        const QRect r = close_rect().adjusted(3, 3, -3, -3);
        painter.setPen(QPen(text_colour, 1.6, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(r.topLeft(), r.bottomRight());
        painter.drawLine(r.topRight(), r.bottomLeft());
        header_height = qMax(header_height, close_edge);
    }
    painter.setFont(font());
    painter.setPen(text_colour);
    // The content starts below the header row and a gap, matching the height reserved in
    // layout_and_place.
    const int text_top = y + header_height + (header_height ? gap : 0);
    painter.drawText(QRect(body.left() + margin, text_top, body.width() - 2 * margin, body.bottom() - text_top),
                     text_flags, content_);
}

void CBalloonHelpVN::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // A click on the cross closes the balloon and does not open the url.
        if ((options_ & show_close_button) && close_rect().contains(event->position().toPoint())) {
            close();
            return;
        }
        // Any other left click opens url_ and leaves the balloon open, unless the filter's options
        // close it.
        if (!url_.isEmpty())
            QDesktopServices::openUrl(QUrl(url_));
    }
    QWidget::mouseReleaseEvent(event);
}

bool CBalloonHelpVN::eventFilter(QObject* watched, QEvent* event)
{
    bool closes = false;
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        const auto button = static_cast<QMouseEvent*>(event)->button();
        // A close option applies only to the same button and the same phase (press or release).
        closes = (button == Qt::LeftButton && (options_ & close_on_lbutton_up)) ||
                 (button == Qt::MiddleButton && (options_ & close_on_mbutton_up)) ||
                 (button == Qt::RightButton && (options_ & close_on_rbutton_up));
        break;
    }
    case QEvent::MouseButtonPress: {
        const auto button = static_cast<QMouseEvent*>(event)->button();
        closes = (button == Qt::LeftButton && (options_ & close_on_lbutton_down)) ||
                 (button == Qt::MiddleButton && (options_ & close_on_mbutton_down)) ||
                 (button == Qt::RightButton && (options_ & close_on_rbutton_down));
        break;
    }
    case QEvent::MouseMove:
        closes = options_ & close_on_mouse_move;
        break;
    case QEvent::KeyPress:
        closes = options_ & close_on_keypress;
        break;
    default:
        break;
    }
    // armed_ ignores the launching click; isVisible keeps a balloon that is not yet shown from
    // closing.
    if (closes && armed_ && isVisible())
        close();
    // The filter never consumes an event, so the rest of the program still receives every click
    // and key.
    return QWidget::eventFilter(watched, event);
}
