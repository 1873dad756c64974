#include "shelldlg/selected_files.h"

#include <QDir>
#include <QStringDecoder>

#include "varn32qt/system_imagelist.h"

QString selected_file::file_name() const
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

selected_files files_from_arguments(const std::vector<std::string>& arguments)
{
    selected_files files;
    const QDir current = QDir::current();
    for (const std::string& argument : arguments) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString text = utf8(QByteArrayView(argument.data(), qsizetype(argument.size())));
        selected_file file;
        // A name that is not UTF-8 cannot be given to the engine unchanged; another file's
        // name could match its replacement characters, so it is never opened.
        file.usable = !utf8.hasError() && argument.find('\0') == std::string::npos;
        // Relative names (scripts get them) are taken from the current folder, as they are: no
        // "." or ".." is folded away.
        file.path = text.startsWith(QLatin1Char('/')) ? text : current.path() + QLatin1Char('/') + text;
        files.push_back(std::move(file));
    }
    return files;
}

QString unusable_name_text()
{
    return QStringLiteral("Unable to open (the name is not UTF-8)");
}

QIcon first_file_icon(const selected_files& files)
{
    if (files.empty())
        return QIcon();
    return get_system_imagelist(true)->icon_for(files.front().path);
}
