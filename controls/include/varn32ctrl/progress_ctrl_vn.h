#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include "varn32ctrl/export.h"
#include "varn32qt/colors.h"

// A progress bar that paints its own caption and value; the text changes colour where the
// bar ends.
class VARN32CTRL_API CProgressCtrlVN : public QWidget {
    Q_OBJECT
public:
    explicit CProgressCtrlVN(QWidget* parent = nullptr);

    // Colours of the text on the filled and on the unfilled part.
    void SetTextColor(colorref filled, colorref unfilled);
    // Colours of the filled and the unfilled part.
    void SetBkColor(colorref filled, colorref unfilled);
    void SetFontHeight(int pixels) { font_height_ = pixels; }
    void SetFontFace(const QString& face) { font_face_ = face; }
    void SetText(const QString& caption);
    void SetDrawPercent(bool draw) { draw_percent_ = draw; }
    // Shows the position times factor instead of the percentage.
    void MultiplyPosWithForDraw(int factor);
    void SetPosition(int position);

    // The range and position, kept inside the range.
    void SetRange(int lower, int upper);
    void SetPos(int position) { SetPosition(position); }
    int GetPos() const { return position_; }
    int lower() const { return lower_; }
    int upper() const { return upper_; }

    // What painting uses: the percentage, the width of the filled part, the text.
    int percent() const;
    int filled_width() const;
    QString display_text() const;
    QRect bar_rect() const;   // the area inside the edge

    QColor filled_color() const { return filled_; }
    QColor unfilled_color() const { return unfilled_; }
    QColor filled_text_color() const { return filled_text_; }
    QColor unfilled_text_color() const { return unfilled_text_; }
    QString caption() const { return caption_; }
    int multiplier() const { return multiplier_; }
    bool draws_percent() const { return draw_percent_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor filled_;
    QColor unfilled_;
    QColor filled_text_;
    QColor unfilled_text_;
    int font_height_ = 14;
    QString font_face_ = QStringLiteral("New Times Roman");
    QString caption_;
    int multiplier_ = -1;
    bool draw_percent_ = true;
    int lower_ = 0;
    int upper_ = 100;
    int position_ = 0;
};
