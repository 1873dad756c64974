#pragma once

#include <QFont>
#include <QLabel>
#include <optional>

#include "varn32ctrl/export.h"
#include "varn32qt/colors.h"

// A one-line label in a colour and, optionally, a font of its own, on a transparent background.
class VARN32CTRL_API CStaticColorVN : public QLabel {
    Q_OBJECT
public:
    explicit CStaticColorVN(QWidget* parent = nullptr);
    CStaticColorVN(const QString& text, QWidget* parent = nullptr);

    void SetTextColor(colorref colour);
    void SetWindowTextW(const QString& text);
    // The label's own font: points * the screen's dots per inch / 72 pixels high, the weight
    // (400 normal, 700 bold), the face or (empty) the label's current one.
    void SetNewFont(int points, int weight, const QString& face = QString());

    QColor text_color() const { return colour_; }
    // The font the text is drawn in.
    QFont text_font() const { return own_font_ ? *own_font_ : font(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
    std::optional<QFont> own_font_;
};
