#pragma once

#include <QString>
#include <string>

class QWidget;

// The program's help: HTML pages in "help/" of the program's data, opened in the desktop's
// browser. Topics are pages with an anchor; the numbered ones are those the dialogs' "Learn More"
// links ask for.
enum help_topic : int {
    help_contents = 0,
    help_bookmarks = 1000,
    help_encrypt_on_exit = 1001,
};

// The address of a topic of the help whose index page is index_file: the index itself for
// help_contents, otherwise the topic's page and anchor. Empty for an unknown topic number.
QString help_topic_address(const std::u16string& index_file, int topic);
// The same for the program's own help pages.
QString help_topic_address(int topic);
// The address of page (with an optional "#anchor") in the same folder as index_file.
QString help_page_address(const std::u16string& index_file, const QString& page);

// Opens the topic (or page) of the program's help in the browser. When the pages are missing
// or no browser can be started, says so in a message box over owner and returns false.
bool open_help(QWidget* owner, int topic = help_contents);
bool open_help_page(QWidget* owner, const QString& page);
