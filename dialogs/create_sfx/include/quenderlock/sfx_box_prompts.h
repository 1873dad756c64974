#pragma once

#include <QPointer>
#include <QWidget>

#include "codec/sfx.h"

// SFX creation's questions and boxes as message boxes over a window. Called from another thread
// (a worker), each box is shown by the window's thread while the caller waits for the answer.
class sfx_box_prompts : public codec::sfx_prompts {
public:
    explicit sfx_box_prompts(QWidget* window) : window_(window) {}

    bool ask_yes_no(const std::u16string& caption, const std::u16string& text) override;
    void show_message(box_kind kind, const std::u16string& caption, const std::u16string& text) override;

    // The last box's text with its line breaks as blanks (empty until one was shown).
    QString last_box;

private:
    QPointer<QWidget> window_;
};
