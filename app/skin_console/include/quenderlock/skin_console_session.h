#pragma once

#include <QString>
#include <functional>

#include "program/skin_attributes.h"

namespace varn32skin {
class skin;
}

// The skin debug console's commands, line by line: help, list, set, unset, reset and quit,
// with the questions reset and quit ask. It changes the attribute records in place and asks
// its host to repaint the main window; only "quit" with "y" writes the skin file.
class skin_console_session {
public:
    struct host {
        std::function<void(const QString&)> print;        // text to the console
        std::function<void(const QString&)> message_box;  // a message with an OK button
        std::function<void()> repaint;                    // the main window shows the changes
        std::function<void()> finished;                  // "quit" has run
    };

    skin_console_session(varn32skin::skin& skin, skin_attribute_list& attributes, host host);

    // The banner and the first prompt.
    void start();
    // One line typed at the console (without its line end), at most 1023 characters used.
    void enter(const QString& line);

    bool finished() const { return state_ == state::done; }
    bool changes_made() const { return changes_made_; }

    static const QString banner;
    static const QString help_text;
    static const QString prompt;

private:
    enum class state { command, reset_question, quit_question, done };

    void command(const QString& line);
    void list();
    void set(const QStringList& words);
    void unset(const QStringList& words);
    void reset();
    void quit();
    void answer_reset(QChar answer);
    void answer_quit(QChar answer);
    bool reload();
    bool save();
    void finish();
    skin_message_sink message_sink();

    varn32skin::skin& skin_;
    skin_attribute_list& attributes_;
    host host_;
    state state_ = state::command;
    bool changes_made_ = false;
};
