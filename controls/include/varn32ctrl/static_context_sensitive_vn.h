#pragma once

#include "varn32ctrl/static_color_vn.h"

// A link: a coloured label that takes its hover colour and a pointing hand while the mouse is
// over it, and reports a left click.
class VARN32CTRL_API CStaticContextSensitiveVN : public CStaticColorVN {
    Q_OBJECT
public:
    explicit CStaticContextSensitiveVN(const QString& text, QWidget* parent = nullptr);

    // The colours away from and under the mouse.
    void SetColors(colorref normal, colorref hover);
    bool hovered() const { return hovered_; }

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    colorref normal_ = 0;
    colorref hover_ = 0;
    bool hovered_ = false;
};
