/*
 * Maps help topic numbers to pages beside the help index file and opens them in the browser.
 * open_help turns a topic into an address and strips the folder back off to get a page relative to
 * the index folder; open_help_page splits off the anchor, rebuilds the file path and checks the
 * file exists before opening.
 */
#include "program/help_pages.h"

#include <QFileInfo>

#include "program/globals_singleton.h"
#include "varn32qt/message_boxes.h"
#include "varn32qt/qt_strings.h"
#include "varn32qt/shell_open.h"

namespace {

struct topic_page {
    int topic;
    const char* page;
};

constexpr topic_page topic_pages[] = {
    {help_bookmarks, "bookmarks.html#topic-1000"},
    {help_encrypt_on_exit, "encrypt_on_exit.html#topic-1001"},
};

} // namespace

QString help_page_address(const std::u16string& index_file, const QString& page)
{
    const QString folder = QFileInfo(to_qstring(index_file)).absolutePath();
    return folder + QLatin1Char('/') + page;
}

QString help_topic_address(const std::u16string& index_file, int topic)
{
    if (topic == help_contents)
        return QFileInfo(to_qstring(index_file)).absoluteFilePath();
    for (const topic_page& entry : topic_pages)
        if (entry.topic == topic)
            return help_page_address(index_file, QString::fromLatin1(entry.page));
    // An unknown topic gives an empty address, which open_help passes on as an empty page, so the
    // contents open.
    return {};
}

QString help_topic_address(int topic)
{
    return help_topic_address(globals().paths.help_file, topic);
}

bool open_help_page(QWidget* owner, const QString& page)
{
    const std::u16string& index_file = globals().paths.help_file;
    // The anchor is the page's own ("page.html#topic"); the folder above may hold a "#" too.
    const qsizetype hash = page.indexOf(QLatin1Char('#'));
    const QString anchor = hash < 0 ? QString() : page.mid(hash + 1);
    // An empty page opens the index itself.
    const QString file = page.isEmpty() ? help_topic_address(index_file, help_contents)
                                        : help_page_address(index_file, hash < 0 ? page : page.left(hash));
    // A missing file, a failed open or an empty address all end in the warning box.
    if (!file.isEmpty() && QFileInfo(file).isFile() && open_browser_to(file, anchor))
        return true;
    msgbox(owner, QStringLiteral("Unable to open the help file:\n%1").arg(file), QString(),
           mb::ok | mb::icon_warning);
    return false;
}

bool open_help(QWidget* owner, int topic)
{
    const QString address = help_topic_address(globals().paths.help_file, topic);
    const QString index = QFileInfo(to_qstring(globals().paths.help_file)).absolutePath();
    // mid skips the folder and its '/', e.g. "/d/help/bookmarks.html#topic-1000" gives
    // "bookmarks.html#topic-1000".
    return open_help_page(owner, address.isEmpty() ? QString() : address.mid(index.size() + 1));
}
