#pragma once

#include <QColor>
#include <QLabel>

#include "varn32ctrl/export.h"
#include "varn32qt/colors.h"

// A label that reads like a link: the hand cursor and a lighter colour while the mouse is over
// it, and a click shows a balloon with its title and text at the label's centre.
class VARN32CTRL_API CStaticBalloonVN : public QLabel {
    Q_OBJECT
public:
    explicit CStaticBalloonVN(QWidget* parent = nullptr);
    CStaticBalloonVN(const QString& text, QWidget* parent = nullptr);

    void SetBalloonTexts(const QString& title, const QString& text);
    void SetBalloonTitle(const QString& title) { balloon_title_ = title; }
    void SetBalloonText(const QString& text) { balloon_text_ = text; }
    void SetTextColors(colorref normal, colorref hover);

    QString balloon_title() const { return balloon_title_; }
    QString balloon_text() const { return balloon_text_; }
    bool is_hovering() const { return hover_; }
    // The colour the text is drawn in now.
    QColor current_text_color() const { return hover_ ? hover_colour_ : normal_colour_; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void apply_colour();

    QString balloon_title_;
    QString balloon_text_;
    QColor normal_colour_{0, 0, 200};
    QColor hover_colour_{110, 110, 200};
    bool hover_ = false;
};
