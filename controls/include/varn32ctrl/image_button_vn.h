#pragma once

#include <QPixmap>
#include <QPushButton>

#include "varn32ctrl/export.h"
#include "varn32qt/colors.h"

// A push button drawn by the style with a bitmap beside (or, without text, instead of) its
// text. The bitmap's transparent colour is masked out; a disabled button shows a greyed copy.
class VARN32CTRL_API CImageButtonVN : public QPushButton {
    Q_OBJECT
public:
    // Text alignment flags: horizontal left 0, centre 1, right 2; vertical centre 4, bottom 8;
    // single line 32.
    static constexpr unsigned align_center = 1, align_right = 2, align_vcenter = 4, align_bottom = 8,
                              align_single_line = 32;

    explicit CImageButtonVN(QWidget* parent = nullptr);
    CImageButtonVN(const QString& text, QWidget* parent = nullptr);

    // Replaces any earlier image; 1 on success, 0 when the bitmap cannot be loaded.
    int SetButtonImage(int bitmap_id, colorref transparent);
    void SetAlignStyle(unsigned flags) { align_ = flags; update(); }
    void SetTextColor(colorref colour);

    bool has_image() const { return !image_.isNull(); }
    const QPixmap& image() const { return image_; }
    const QPixmap& disabled_image() const { return disabled_image_; }
    unsigned align_style() const { return align_; }
    QColor text_color() const { return text_colour_; }
    bool is_hovering() const { return hover_; }
    // Where the image goes in the button's content area (pressed buttons shift it by one).
    QRect image_rect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QRect content_rect() const;

    QPixmap image_;
    QPixmap disabled_image_;
    unsigned align_ = align_center | align_vcenter | align_single_line;
    QColor text_colour_;
    bool hover_ = false;
};
