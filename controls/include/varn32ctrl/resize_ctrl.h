#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <array>
#include <vector>

#include "varn32ctrl/export.h"

class QSizeGrip;

// Moves and sizes a window's controls when the window is resized: each registered control
// follows the change by its four shares (left, top, width, height) in hundredths. What a
// division leaves over is carried per control and share, so resizing back and forth never
// drifts.
class VARN32CTRL_API CResizeCtrl : public QObject {
    Q_OBJECT
public:
    // Starts from the parent's current size.
    explicit CResizeCtrl(QWidget* parent);
    ~CResizeCtrl() override;

    // Registers the control with that number (or the widget itself); false when none.
    bool Add(int id, int left, int top, int width, int height);
    bool Add(QWidget* control, int left, int top, int width, int height);
    // Shows a size grip in the bottom-right corner.
    void SetGripEnabled(bool enabled);
    bool IsGripEnabled() const { return grip_enabled_; }
    // The parent cannot be made smaller than it is now.
    void SetMinimumTrackingSize();
    QSize MinimumTrackingSize() const { return minimum_; }

    // The pixels a control moves for a change of delta at share, updating the carried rest.
    static int share_of(int delta, int share, int& carried);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct entry {
        QPointer<QWidget> control;
        std::array<int, 4> shares{};   // left, top, width, height
        std::array<int, 4> carried{};
    };

    void follow(const QSize& new_size);
    void place_grip();

    QWidget* parent_;
    QSize last_size_;
    QSize minimum_;
    bool grip_enabled_ = false;
    QSizeGrip* grip_ = nullptr;
    std::vector<entry> entries_;
};
