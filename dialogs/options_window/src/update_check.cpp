/*
 * Builds the update URLs from the settings file's server and hands the check and the download to
 * the shared updater dialog.
 */
#include "quenderlock/update_check.h"

#include "varn32/ini.h"
#include "varn32ctrl/updater_dlg_vn.h"
#include "varn32qt/qt_strings.h"

namespace {

const QString info_path = QStringLiteral("/redist/q/quenderlock/checkforupdate.dat");
const QString installer_path = QStringLiteral("/redist/q/quenderlock/quenderlock_setup.deb");

} // namespace

QString update_server(const std::u16string& settings_file)
{
    std::u16string value;
    get_ini(settings_file, u"Quenderlock", u"UpdateServer", value, default_update_server);
    QString server = to_qstring(value).trimmed();
    if (server.isEmpty())
        server = to_qstring(default_update_server);
    while (server.endsWith(QLatin1Char('/')))
        server.chop(1);
    return server;
}

bool check_for_updates(QWidget* options_window, const std::u16string& settings_file, const std::u16string& update_data)
{
    const QString server = update_server(settings_file);
    return CUpdaterDlgVN::CheckForUpdates(options_window, to_qstring(update_data), server + info_path,
                                          server + installer_path, true);
}
