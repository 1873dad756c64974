/*
 * Shows the program's message boxes with QMessageBox. It maps the style bits to buttons, an icon
 * and a default button, then maps the clicked button back to the program's answer numbers. run_box
 * does the work for both entry points. When a test's answerer is installed, it takes the request
 * instead and no box appears. centered_box_position is pure geometry, so it can be checked without
 * a screen.
 */
#include "varn32qt/message_boxes.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

#include "testing_hooks.h"
#include "varn32qt/resources.h"

namespace {

struct button_choice {
    QMessageBox::StandardButton button;
    int answer;
};

// The low four bits pick the set, and the order here is the button order that default_button2 and
// default_button3 index. For example, yes_no_cancel with default_button2 makes No the default.
// Unknown values give a lone OK.
QList<button_choice> buttons_of(unsigned style)
{
    switch (style & 0xF) {
    case mb::ok_cancel: return {{QMessageBox::Ok, mb::id_ok}, {QMessageBox::Cancel, mb::id_cancel}};
    case mb::abort_retry_ignore:
        return {{QMessageBox::Abort, mb::id_abort}, {QMessageBox::Retry, mb::id_retry}, {QMessageBox::Ignore, mb::id_ignore}};
    case mb::yes_no_cancel:
        return {{QMessageBox::Yes, mb::id_yes}, {QMessageBox::No, mb::id_no}, {QMessageBox::Cancel, mb::id_cancel}};
    case mb::yes_no: return {{QMessageBox::Yes, mb::id_yes}, {QMessageBox::No, mb::id_no}};
    case mb::retry_cancel: return {{QMessageBox::Retry, mb::id_retry}, {QMessageBox::Cancel, mb::id_cancel}};
    default: return {{QMessageBox::Ok, mb::id_ok}};
    }
}

QMessageBox::Icon icon_of(unsigned style)
{
    // The mask 0x70 covers the four icon values. user_icon (0x80) lies outside it and gives no
    // standard icon.
    switch (style & 0x70) {
    case mb::icon_error: return QMessageBox::Critical;
    case mb::icon_question: return QMessageBox::Question;
    case mb::icon_warning: return QMessageBox::Warning;
    case mb::icon_information: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

int run_box(QWidget* owner, const QString& text, const QString& caption, unsigned style, int icon_resource,
            bool centred)
{
    const QString title = caption.isEmpty() ? QStringLiteral("Quenderlock") : caption;
    // The answerer gets the resolved title, so tests see the fallback caption rather than an empty
    // one.
    if (const auto& answerer = varn32qt_testing::current_message_box_answerer())
        return answerer({text, title, style, icon_resource});

    QMessageBox box(owner);
    box.setWindowTitle(title);
    box.setText(text);
    // A program icon that loads replaces the style's standard icon and is drawn at 32 x 32.
    const QIcon program_icon = icon_resource ? load_icon(icon_resource) : QIcon();
    if (!program_icon.isNull())
        box.setIconPixmap(program_icon.pixmap(32, 32));
    else
        box.setIcon(icon_of(style));

    const QList<button_choice> choices = buttons_of(style);
    QList<QAbstractButton*> buttons;
    for (const button_choice& choice : choices)
        buttons.append(box.addButton(choice.button));
    // default_button3 wins when both bits are set. An index beyond the button count leaves Qt's
    // own default in place.
    const int default_index = (style & mb::default_button3) ? 2 : (style & mb::default_button2) ? 1 : 0;
    if (default_index < buttons.size())
        box.setDefaultButton(qobject_cast<QPushButton*>(buttons.at(default_index)));
    // Closing the box counts as its cancel button, or as its only button.
    box.setEscapeButton(buttons.size() == 1 ? buttons.first() : nullptr);
    for (int i = 0; i < choices.size(); ++i)
        if (choices.at(i).answer == mb::id_cancel)
            box.setEscapeButton(buttons.at(i));

    if (centred) {
        box.adjustSize();
        const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
        // Without any screen, a 1024 x 768 work area at the origin is assumed.
        const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        const QRect parent = owner ? owner->window()->frameGeometry() : (screen ? screen->geometry() : work);
        box.move(centered_box_position(parent, box.size(), work));
    }
    box.exec();
    // A box closed without a button click gives -1 here. It then answers with the only button's
    // answer, or with id_cancel.
    const int chosen = buttons.indexOf(box.clickedButton());
    if (chosen < 0)
        return choices.size() == 1 ? choices.first().answer : mb::id_cancel;
    return choices.at(chosen).answer;
}

} // namespace

QPoint centered_box_position(const QRect& parent, const QSize& box_size, const QRect& work_area)
{
    // For example, a parent at x=100 of width 400 and a box of width 200 give x=200. A box at 1900
    // of width 300, in a work area ending at 2000, moves to 1700.
    int x = parent.left() + (parent.width() - box_size.width()) / 2;
    int y = parent.top() + (parent.height() - box_size.height()) / 2;
    const int work_right = work_area.left() + work_area.width();
    const int work_bottom = work_area.top() + work_area.height();
    if (x < 0)
        x = 0;
    else if (x + box_size.width() > work_right)
        x = work_right - box_size.width();
    if (y < 0)
        y = 0;
    else if (y + box_size.height() > work_bottom)
        y = work_bottom - box_size.height();
    return {x, y};
}

int msgbox(QWidget* owner, const QString& text, const QString& caption, unsigned style, int icon_resource)
{
    return run_box(owner, text, caption, style, icon_resource, false);
}

int centered_msgbox(QWidget* owner, const QString& text, const QString& caption, unsigned style, int icon_resource)
{
    return run_box(owner, text, caption, style, icon_resource, true);
}
