#pragma once

// A stand-in for the desktop's opener: an "xdg-open" script first in PATH that records every
// address it is given, one per line, and opens nothing. The PATH is restored afterwards.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>

class fake_opener {
public:
    fake_opener()
    {
        const QString script = QDir(dir_.path()).filePath(QStringLiteral("xdg-open"));
        QFile file(script);
        file.open(QIODevice::WriteOnly);
        // The log is rewritten whole and renamed into place, so a reader never sees half a line
        // and every earlier address stays.
        const QByteArray log_name = QFile::encodeName(log());
        file.write("#!/bin/sh\n{ cat \"" + log_name + "\" 2>/dev/null; printf '%s\\n' \"$@\"; } > \"" + log_name +
                   ".part\"\nmv -f \"" + log_name + ".part\" \"" + log_name + "\"\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        old_path_ = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(dir_.path()) + ":" + old_path_);
        // Desktop hints that would send Qt to another opener.
        old_browser_ = qgetenv("BROWSER");
        qunsetenv("BROWSER");
    }
    ~fake_opener()
    {
        qputenv("PATH", old_path_);
        if (!old_browser_.isEmpty())
            qputenv("BROWSER", old_browser_);
    }

    QString log() const { return QDir(dir_.path()).filePath(QStringLiteral("opened.txt")); }
    // The addresses handed over so far.
    QStringList opened() const
    {
        QFile file(log());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir dir_;
    QByteArray old_path_;
    QByteArray old_browser_;
};
