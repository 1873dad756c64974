/*
 * Builds the console window around a skin_console_session, wiring the session's host callbacks to
 * its own output area, a warning message box, the main window's update and its own close. Each
 * Enter in the input line echoes the line and hands it to the session; closing the window from its
 * frame types "quit" instead. While the window exists it keeps the shared skin_console_open flag
 * set and updates the main window whenever that flag changes. open_skin_console keeps at most one
 * console, tracked through a guarded pointer.
 */
#include "quenderlock/skin_console_window.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

#include "program/globals_singleton.h"
#include "quenderlock/skin_console.h"
#include "varn32qt/message_boxes.h"

namespace {

// QPointer clears this when the window is deleted, which WA_DeleteOnClose does after an accepted
// close, so the next open builds a new console.
QPointer<skin_console_window> open_console;

} // namespace

skin_console_window::skin_console_window(QWidget* main_window)
    : QWidget(nullptr, Qt::Window), main_window_(main_window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("skin_console"));
    setWindowTitle(QString::fromLatin1(title));

    // A console's look: light text on black, one fixed-width font for output and input.
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSize(10);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, QColor(12, 12, 12));
    colours.setColor(QPalette::Text, QColor(204, 204, 204));
    output_ = new QPlainTextEdit(this);
    output_->setObjectName(QStringLiteral("skin_console_output"));
    output_->setReadOnly(true);
    output_->setFont(mono);
    output_->setPalette(colours);
    // Tab stops every eight spaces, so the tab-aligned help text lines up.
    output_->setTabStopDistance(8 * QFontMetricsF(mono).horizontalAdvance(QLatin1Char(' ')));
    // The output never takes focus, so typed keys always go to the input line.
    output_->setFocusPolicy(Qt::NoFocus);
    input_ = new QLineEdit(this);
    input_->setObjectName(QStringLiteral("skin_console_input"));
    input_->setFont(mono);
    input_->setPalette(colours);
    input_->setMaxLength(1023);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(output_);
    layout->addWidget(input_);
    // About 80 columns (plus 32 pixels) by 25 lines of the chosen font.
    resize(80 * QFontMetrics(mono).horizontalAdvance(QLatin1Char('M')) + 32, 25 * QFontMetrics(mono).lineSpacing());

    connect(input_, &QLineEdit::returnPressed, this, [this] {
        // The line is taken and the field cleared before the session runs it, so the field is
        // empty for the next line.
        const QString line = input_->text();
        input_->clear();
        type_line(line);
    });

    globals_singleton& g = globals();
    skin_console_session::host host;
    host.print = [this](const QString& text) { print(text); };
    host.message_box = [this](const QString& text) { msgbox(this, text, QString(), mb::ok | mb::icon_warning); };
    host.repaint = [this] {
        if (main_window_)
            main_window_->update();
    };
    host.finished = [this] { close(); };
    session_ = std::make_unique<skin_console_session>(g.skin, g.skin_attributes, std::move(host));

    g.skin_console_open = true;
    if (main_window_)
        main_window_->update();
    session_->start();
    input_->setFocus();
}

skin_console_window::~skin_console_window()
{
    // Globals are touched only while globals_exist() reports them.
    if (globals_exist()) {
        globals().skin_console_open = false;
        if (main_window_)
            main_window_->update();
    }
}

void skin_console_window::type_line(const QString& line)
{
    // The line shows after the prompt, as a terminal echoes it.
    print(line + QLatin1Char('\n'));
    session_->enter(line);
}

QString skin_console_window::text() const
{
    return output_->toPlainText();
}

void skin_console_window::print(const QString& text)
{
    QTextCursor end(output_->document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);
    // Appends at the document's end wherever the user's cursor is, then scrolls to the newest
    // text.
    output_->verticalScrollBar()->setValue(output_->verticalScrollBar()->maximum());
}

void skin_console_window::closeEvent(QCloseEvent* event)
{
    // A finished session means "quit" has already run, so the close goes through.
    if (session_->finished()) {
        globals().skin_console_open = false;
        if (main_window_)
            main_window_->update();
        event->accept();
        return;
    }
    // Closed from its frame: the same as typing "quit", which may ask about the changes.
    // A console left open by the question stays.
    type_line(QStringLiteral("quit"));
    if (session_->finished())
        event->accept();
    else
        event->ignore();
}

void open_skin_console(QWidget* main_window)
{
    if (!open_console) {
        open_console = new skin_console_window(main_window);
        open_console->show();
    }
    // A second call brings the existing console forward instead of opening another.
    open_console->raise();
    open_console->activateWindow();
}

skin_console_window* current_skin_console()
{
    return open_console.data();
}
