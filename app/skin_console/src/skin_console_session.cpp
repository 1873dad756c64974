/*
 * Runs the skin debug console's commands as a small state machine. enter() cuts each typed line
 * and sends it either to command(), which picks a command by the line's first character, or to the
 * answer of a pending reset or quit question. Commands change the shared attribute records in
 * place and call the host's repaint, so the main window shows each change at once. changes_made_
 * tracks unsaved work: reset reloads the records from the skin, and quit saves them through the
 * skin, drops them by reloading, or stays open. All output goes through the host callbacks.
 */
#include "quenderlock/skin_console_session.h"

#include <QRegularExpression>

#include "varn32qt/qt_strings.h"
#include "varn32skin/skin.h"

namespace {

const QString reset_question = QStringLiteral("\nAll changes will be lost!\nAre you sure you want to continue? (y/n): ");
const QString quit_question = QStringLiteral("\nSave changes? (y=yes/n=no/c=cancel): ");

// Words separated by runs of blanks; no empty words.
QStringList words_of(const QString& line)
{
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    return line.split(blanks, Qt::SkipEmptyParts);
}

} // namespace

const QString skin_console_session::banner = QStringLiteral(
    "This is quenderlock skin debug console.\nType help or ? and press enter for more information.\n\n"
    "IMPORTANT: Closing this console window by any other means than using\nthe 'quit' command may result in "
    "unexpected errors.\n\n");

const QString skin_console_session::help_text = QStringLiteral(
    "\nCommands:\nset <key> <value>\t... set a key\nunset <key>\t\t... unset a key\n"
    "reset\t\t\t... reset all keys (reload values from skin ini file)\nlist\t\t\t... list all supported keys\n"
    "quit\t\t\t... save changes (if any) and close the console\n\nExamples:\n"
    "set title_rect\t\t\t... view title_rect key\nset title_rect 40,20,240,40\t... set title_rect key\n"
    "unset title_rect\t\t... disable title_rect key\n\n");

const QString skin_console_session::prompt = QStringLiteral("#debug:");

skin_console_session::skin_console_session(varn32skin::skin& skin, skin_attribute_list& attributes, host host)
    : skin_(skin), attributes_(attributes), host_(std::move(host))
{
}

void skin_console_session::start()
{
    host_.print(banner);
    host_.print(prompt);
}

void skin_console_session::enter(const QString& typed)
{
    // Text past the first 1023 characters is dropped before any command or answer sees it.
    const QString line = typed.left(1023);
    switch (state_) {
    case state::command:
        command(line);
        break;
    case state::reset_question:
        // An empty answer becomes a null character, which matches none of the accepted letters, so
        // the question is printed again.
        answer_reset(line.isEmpty() ? QChar() : line.front());
        break;
    case state::quit_question:
        answer_quit(line.isEmpty() ? QChar() : line.front());
        break;
    // After finish() the session ignores all input and prints no prompt.
    case state::done:
        return;
    }
    // No prompt follows a command that asked a question: the question text stands in for it until
    // a valid answer puts the state back to command.
    if (state_ == state::command)
        host_.print(prompt);
}

void skin_console_session::command(const QString& line)
{
    if (line.isEmpty())
        return;
    // The first character alone chooses the command: "hello" is help, "Help" is not.
    switch (line.front().unicode()) {
    case u'?':
    case u'h':
        host_.print(help_text);
        break;
    case u'l':
        list();
        break;
    // words[0] is the command word itself (anything starting with s), so the key is words[1] and
    // the value starts at words[2].
    case u's':
        set(words_of(line));
        break;
    case u'u':
        unset(words_of(line));
        break;
    case u'r':
        reset();
        break;
    case u'q':
        quit();
        break;
    default:
        host_.print(QStringLiteral(">> Unrecognized command. Try '?'.\n"));
        break;
    }
}

void skin_console_session::list()
{
    host_.print(QStringLiteral("\nKeys:\n"));
    // Walks the supported keys in their table order and shows only those that have a record in
    // attributes_.
    for (const skin_attribute_key& key : skin_attribute_keys)
        if (const skin_attribute_ptr a = find_skin_attribute(attributes_, key.name))
            host_.print(QStringLiteral("%1=%2\n").arg(to_qstring(a->name), to_qstring(skin_attribute_text(*a, skin_text_form::console))));
}

void skin_console_session::set(const QStringList& words)
{
    if (words.size() < 2) {
        host_.print(QStringLiteral("\nexample use: 'set title_rect 0,0,100,20'\n"));
        list();
        return;
    }
    const std::u16string name = to_u16(words[1]);
    // A supported key can still lack a record in attributes_; that case gets its own message
    // below.
    if (!find_skin_attribute_key(name)) {
        host_.print(QStringLiteral(">> key=%1 is not supported\n").arg(words[1]));
        return;
    }
    const skin_attribute_ptr attribute = find_skin_attribute(attributes_, name);
    if (!attribute) {
        host_.print(QStringLiteral(">> Unable to set %1\n").arg(words[1]));
        return;
    }
    // Only the key given: its current value is shown and nothing changes.
    if (words.size() == 2) {
        host_.print(QStringLiteral("%1=%2\n").arg(words[1], to_qstring(skin_attribute_text(*attribute, skin_text_form::console))));
        return;
    }
    // The value is everything after the key, rejoined with single spaces and with every double
    // quote removed: set title_rect "40, 20" reads 40, 20.
    QString value = words.mid(2).join(QLatin1Char(' '));
    value.remove(QLatin1Char('"'));
    const bool read = read_skin_attribute(*attribute, to_u16(value), message_sink());
    // Repaint runs whether or not the value was read; only a successful read counts as a change.
    host_.repaint();
    if (!read)
        return;
    changes_made_ = true;
    host_.print(QStringLiteral("done.\n"));
}

void skin_console_session::unset(const QStringList& words)
{
    if (words.size() < 2) {
        host_.print(QStringLiteral(">> Not enough arguments.\n>> example use: 'unset title'\n"));
        return;
    }
    // Any key with a record can be unset, supported or not; the record stays in the list, marked
    // invalid.
    const skin_attribute_ptr attribute = find_skin_attribute(attributes_, to_u16(words[1]));
    if (!attribute) {
        host_.print(QStringLiteral(">> Unable to unset %1").arg(words[1]));
        return;
    }
    attribute->valid = false;
    changes_made_ = true;
    host_.repaint();
    host_.print(QStringLiteral("done.\n"));
}

void skin_console_session::reset()
{
    // With nothing changed there is nothing to discard, so no question is asked.
    if (!changes_made_) {
        host_.print(QStringLiteral("Ignored; No changes have been made.\n"));
        return;
    }
    host_.print(reset_question);
    state_ = state::reset_question;
}

void skin_console_session::answer_reset(QChar answer)
{
    if (answer != u'y' && answer != u'n') {
        host_.print(reset_question);
        return;
    }
    host_.print(QStringLiteral("\n"));
    // Either valid answer ends the question; "n" leaves the records as they are.
    state_ = state::command;
    if (answer == u'n')
        return;
    // "y" reloads every record from the skin, dropping the console's changes, and then clears
    // changes_made_.
    reload();
    host_.repaint();
    changes_made_ = false;
    host_.print(QStringLiteral("done.\n"));
}

void skin_console_session::quit()
{
    // Without changes the console closes at once, with no question and no save.
    if (!changes_made_) {
        finish();
        return;
    }
    host_.print(quit_question);
    state_ = state::quit_question;
}

void skin_console_session::answer_quit(QChar answer)
{
    if (answer != u'y' && answer != u'n' && answer != u'c') {
        host_.print(quit_question);
        return;
    }
    host_.print(QStringLiteral("\n"));
    state_ = state::command;
    if (answer == u'c')
        return;
    // On "y" the session finishes only after save() has written every record.
    if (answer == u'y' && !save())
        return;   // nothing is lost: the changes stay, and so does the console
    // On "n" the records go back to the skin's values before closing, so the main window stops
    // showing the unsaved changes.
    if (answer == u'n')
        reload();
    finish();
}

bool skin_console_session::reload()
{
    return load_skin_attributes(skin_, attributes_, message_sink());
}

bool skin_console_session::save()
{
    // Each supported key that has a record is written in its file form; keys without a record are
    // skipped, and the first failing set_attribute stops the loop with the message below.
    for (const skin_attribute_key& key : skin_attribute_keys) {
        const skin_attribute_ptr a = find_skin_attribute(attributes_, key.name);
        if (!a || skin_.set_attribute(a->name, skin_attribute_text(*a, skin_text_form::file)))
            continue;
        const QString message = QStringLiteral("Unable to save the skin file %1. The changes are kept; type 'quit' and "
                                               "answer 'n' to close the console without them.")
                                    .arg(to_qstring(skin_.skin_file()));
        host_.message_box(message);
        host_.print(QStringLiteral(">> %1\n").arg(message));
        return false;
    }
    // changes_made_ clears only when every key was written.
    changes_made_ = false;
    return true;
}

void skin_console_session::finish()
{
    // The state changes before the host hears of it, so finished() is already true when
    // host.finished closes the window and its closeEvent checks it.
    state_ = state::done;
    host_.repaint();
    host_.finished();
}

skin_message_sink skin_console_session::message_sink()
{
    // The sink ignores its second string; each message appears both in a message box and as a
    // console line.
    return [this](const std::u16string& message, const std::u16string&) {
        host_.message_box(to_qstring(message));
        host_.print(QStringLiteral(">> %1\n").arg(to_qstring(message)));
    };
}
