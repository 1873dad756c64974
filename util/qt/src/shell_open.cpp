#include "varn32qt/shell_open.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "varn32/system.h"

namespace {

// The desktop's services first; where the platform has none (a session without a desktop, the
// offscreen platform) the opener is started directly.
bool hand_to_desktop(const QUrl& url)
{
    if (QDesktopServices::openUrl(url))
        return true;
    return start_process(u"xdg-open", {url.toString(QUrl::FullyEncoded).toStdU16String()});
}

} // namespace

QString browser_address(const QString& address)
{
    if (address.startsWith(QLatin1Char('/'))) {
        // A path, perhaps with an anchor of a help topic.
        const qsizetype hash = address.indexOf(QLatin1Char('#'));
        QUrl url = QUrl::fromLocalFile(hash < 0 ? address : address.left(hash));
        if (hash >= 0)
            url.setFragment(address.mid(hash + 1));
        return url.toString(QUrl::FullyEncoded);
    }
    return QUrl(address).toString(QUrl::FullyEncoded);
}

bool open_browser_to(const QString& address)
{
    if (address.trimmed().isEmpty())
        return false;
    const QUrl url(browser_address(address));
    return url.isValid() && hand_to_desktop(url);
}

bool explore_dir(const QString& path)
{
    if (!QFileInfo(path).isDir())
        return false;
    return hand_to_desktop(QUrl::fromLocalFile(QDir(path).absolutePath()));
}
