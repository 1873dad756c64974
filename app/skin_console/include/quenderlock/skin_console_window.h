#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

#include "quenderlock/skin_console_session.h"

class QLineEdit;
class QPlainTextEdit;

// The skin debug console's window: the console's text in a monospace area, and a prompt line
// below where commands are typed and sent with Enter. The commands run on the program's own
// thread, between the main window's paintings, so the attributes they change are never read
// half-changed. Closing the window types "quit" (which asks about unsaved changes).
class skin_console_window : public QWidget {
    Q_OBJECT
public:
    static constexpr auto title = "Quenderlock - Skin Debug Console";

    explicit skin_console_window(QWidget* main_window);
    ~skin_console_window() override;

    // Types a line at the prompt, as the user does.
    void type_line(const QString& line);
    // Everything the console shows.
    QString text() const;
    const skin_console_session& session() const { return *session_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void print(const QString& text);

    QPointer<QWidget> main_window_;
    QPlainTextEdit* output_ = nullptr;
    QLineEdit* input_ = nullptr;
    std::unique_ptr<skin_console_session> session_;
};
