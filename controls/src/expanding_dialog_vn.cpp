/*
 * A dialog that switches between a collapsed size, which ends at the bottom-right corner of a
 * frame control, and its full designed size. OnInitDialog connects the expand button to a toggle
 * and starts collapsed. Expand asks OnDialogExpanding for leave, resizes through change_state,
 * then reports through OnDialogExpanded. The full size is recorded once, on the first collapse, so
 * the designed layout must be in place before initialisation.
 */
#include "varn32ctrl/expanding_dialog_vn.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QScreen>

CExpandingDialogVN::CExpandingDialogVN(int template_id, QWidget* parent)
    : CDialogVN(template_id, parent)
{
}

void CExpandingDialogVN::SetExpandButtonTexts(const QString& collapsed, const QString& expanded)
{
    collapsed_text_ = collapsed;
    expanded_text_ = expanded;
}

bool CExpandingDialogVN::OnInitDialog()
{
    CDialogVN::OnInitDialog();
    if (auto* button = control<QAbstractButton>(button_id_))
        connect(button, &QAbstractButton::clicked, this, [this] { Expand(!expanded_); });
    Expand(false);
    return true;
}

bool CExpandingDialogVN::Expand(bool expand)
{
    if (expand == expanded_)
        return true;
    // The hook is given the current state, not the requested one; returning false vetoes the
    // change.
    if (!OnDialogExpanding(expanded_))
        return false;
    change_state(expand);
    OnDialogExpanded(expanded_);
    // False when change_state left the state alone, which happens when the frame control is
    // missing.
    return expanded_ == expand;
}

bool CExpandingDialogVN::OnDialogExpanding(bool /*expanded*/)
{
    return true;
}

void CExpandingDialogVN::OnDialogExpanded(bool /*expanded*/) {}

void CExpandingDialogVN::change_state(bool expand)
{
    QWidget* frame = control(frame_id_);
    if (!frame)
        return;
    const QRect frame_rect = frame->geometry();

    // Whatever lies wholly outside the frame can only be used while expanded.
    for (QObject* child : children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow() || widget == frame)
            continue;
        // Controls inside or touching the frame stay enabled in both states.
        if (!widget->geometry().intersects(frame_rect))
            widget->setEnabled(expand);
    }

    auto* button = control<QAbstractButton>(button_id_);
    if (!expand) {
        // Only on the first collapse is the full size recorded and the frame hidden; later
        // collapses reuse that size.
        if (full_size_.isEmpty()) {
            full_size_ = size();
            frame->hide();
        }
        // The collapsed size reaches the frame's far edges: a frame at (10, 10) sized 200x100
        // gives 210x110.
        set_client_size(QSize(frame_rect.x() + frame_rect.width(), frame_rect.y() + frame_rect.height()));
        if (button)
            button->setText(collapsed_text_);
    } else {
        set_client_size(full_size_);
        // Keep the grown dialog on the screen.
        if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
            const QRect work = screen->availableGeometry();
            QRect frame_geometry = frameGeometry();
            // Right and bottom are clamped before left and top, so a window larger than the work
            // area keeps its top-left corner on screen.
            if (frame_geometry.right() > work.right())
                frame_geometry.moveRight(work.right());
            if (frame_geometry.bottom() > work.bottom())
                frame_geometry.moveBottom(work.bottom());
            if (frame_geometry.left() < work.left())
                frame_geometry.moveLeft(work.left());
            if (frame_geometry.top() < work.top())
                frame_geometry.moveTop(work.top());
            // Only a visible dialog is moved.
            if (isVisible() && frame_geometry.topLeft() != frameGeometry().topLeft())
                move(frame_geometry.topLeft());
        }
        if (button)
            button->setText(expanded_text_);
    }
    expanded_ = expand;
}
