/*
 * Implements the SFX prompts as message boxes owned by one window. on_window_thread shows a box
 * directly when the caller is already on the window's thread or there is no window. From any other
 * thread it queues the box to the window's thread and blocks until the box is closed, so answers
 * can be passed back through captured locals.
 */
#include "quenderlock/sfx_box_prompts.h"

#include <QThread>

#include "varn32qt/message_boxes.h"

namespace {

// Runs show on the window's thread, waiting for it when called from elsewhere.
template <class F>
void on_window_thread(QWidget* window, F show)
{
    // The thread check is needed: a blocking queued call from the window's own thread would wait
    // on itself forever.
    if (!window || QThread::currentThread() == window->thread())
        show();
    else
        QMetaObject::invokeMethod(window, show, Qt::BlockingQueuedConnection);
}

} // namespace

bool sfx_box_prompts::ask_yes_no(const std::u16string& caption, const std::u16string& text)
{
    // The answer starts as no, so only an explicit Yes returns true.
    int answer = mb::id_no;
    on_window_thread(window_, [&] {
        answer = msgbox(window_, QString::fromStdU16String(text), QString::fromStdU16String(caption),
                        mb::yes_no | mb::icon_warning);
    });
    return answer == mb::id_yes;
}

void sfx_box_prompts::show_message(box_kind kind, const std::u16string& caption, const std::u16string& text)
{
    // last_box is set on the caller's thread before the box is shown; "Line one\nLine two" is
    // stored as "Line one Line two".
    last_box = QString::fromStdU16String(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
    on_window_thread(window_, [&] {
        // Only box_error gets the error icon; every other kind shows as information.
        msgbox(window_, QString::fromStdU16String(text), QString::fromStdU16String(caption),
               mb::ok | (kind == box_error ? mb::icon_error : mb::icon_information));
    });
}
