#include "varn32qt/shell_open.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "varn32/paths.h"
#include "varn32/system.h"
#include "varn32qt/qt_strings.h"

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

QString browser_address(const QString& address, const QString& anchor)
{
    QString result;
    if (address.startsWith(QLatin1Char('/'))) {
        // The file name's own bytes (a name need not be UTF-8), each reserved one encoded.
        std::string native;
        if (!path_to_native(to_u16(address), native))
            return QString();
        result = QStringLiteral("file://") +
                 QString::fromLatin1(QByteArray::fromStdString(native).toPercentEncoding("/"));
    } else {
        result = QUrl(address).toString(QUrl::FullyEncoded);
    }
    if (!anchor.isEmpty())
        result += QLatin1Char('#') + QString::fromLatin1(QUrl::toPercentEncoding(anchor));
    return result;
}

bool open_browser_to(const QString& address, const QString& anchor)
{
    if (address.trimmed().isEmpty())
        return false;
    const QUrl url(browser_address(address, anchor), QUrl::StrictMode);
    return url.isValid() && hand_to_desktop(url);
}

bool explore_dir(const QString& path)
{
    if (!QFileInfo(path).isDir())
        return false;
    return hand_to_desktop(QUrl::fromLocalFile(QDir(path).absolutePath()));
}
