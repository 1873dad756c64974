/*
 * Turns swap clearing at shutdown on or off. As root, it writes the unit directly; otherwise it
 * runs the swap switch helper through an elevation command and waits for it. Before switching on,
 * the helper's refusal check runs, and any reason it returns stops the switch. The elevation
 * command, and whether to use it even as root, are shared settings that set_swap_switch_elevation
 * replaces. A failure leaves its reason in error for swap_switch_failure to show.
 */
#include "program/swap_switch.h"

#include <unistd.h>

#include <QEventLoop>
#include <QProcess>

#include "program/helper_programs.h"
#include "varn32reg/swap_wipe_unit.h"

namespace {

// Defaults: pkexec, and not used when already running as root.
struct elevation {
    std::string command = "pkexec";
    bool even_as_root = false;
};

elevation& configured()
{
    static elevation e;
    return e;
}

// Runs the switch through the elevation command and waits (the polkit agent asks meanwhile).
bool run_elevated(bool on, const std::string& root, std::string& error)
{
    QStringList arguments = {QString::fromStdString(swap_switch_path()), on ? QStringLiteral("on") : QStringLiteral("off")};
    // An empty root adds no --root argument.
    if (!root.empty())
        arguments << QStringLiteral("--root") << QString::fromStdString(root);
    QProcess process;
    process.setProgram(QString::fromStdString(configured().command));
    process.setArguments(arguments);
    // The local loop waits while still handling events, and quits on either finish or a start
    // error.
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    process.start();
    // If start has already failed, the process is not running and the loop is skipped.
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    // If the loop ended while the process still runs, wait for it with no time limit.
    if (process.state() != QProcess::NotRunning)
        process.waitForFinished(-1);
    // A crash or a failure to start is reported as the elevation command being unusable.
    if (process.exitStatus() != QProcess::NormalExit || process.error() == QProcess::FailedToStart) {
        error = "The permission could not be asked for (" + configured().command + " could not be run).";
        return false;
    }
    // Any exit code not listed fails with error left empty.
    switch (process.exitCode()) {
    case 0:
        return true;
    case 3:   // the helper refused; its reason on standard error
        error = QString::fromUtf8(process.readAllStandardError()).trimmed().toStdString();
        return false;
    case 126:
    case 127:   // pkexec: not authorized, or the dialog was dismissed
        error = "The administrator's permission was not given.";
        return false;
    default:
        return false;
    }
}

} // namespace

QString swap_switch_failure(const std::string& why)
{
    QString text = QStringLiteral("Unable to set 'Clear swap space at system shutdown'. You may not have "
                                  "permission to do so.");
    if (!why.empty())
        text += QStringLiteral("\n\n") + QString::fromStdString(why);
    return text;
}

void set_swap_switch_elevation(std::string command, bool even_as_root)
{
    configured() = {std::move(command), even_as_root};
}

bool switch_swap_clearing(bool on, const std::string& root, std::string& error)
{
    // Cleared first, so a failure whose reason is unknown leaves error empty.
    error.clear();
    const std::string helper = swap_wipe_helper_path();
    if (on) {
        // Only switching on is checked; switching off never consults the refusal.
        error = varn32reg::swap_helper_refusal(helper, root);
        if (!error.empty())
            return false;
    }
    // On this direct path, a failure gives no reason, and error stays empty.
    if (::geteuid() == 0 && !configured().even_as_root)
        return varn32reg::set_clear_swap_at_shutdown(on, helper, root);
    return run_elevated(on, root, error);
}
