/*
 * Runs the open, save-as and folder dialogs through QFileDialog, or through a test's answerer when
 * one is installed, and turns what was chosen into cleaned paths. Each function first builds a
 * dialog_request. The answerer receives it and either cancels or fills the chosen list, which then
 * goes through the same post-processing as a real dialog's result. qt_name_filters turns the
 * program's semicolon-separated filter patterns into Qt's name-filter string. The extra flag
 * arguments are accepted but not used.
 */
#include "varn32qt/file_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <optional>

#include "testing_hooks.h"
#include "varn32qt/qt_strings.h"

using varn32qt_testing::dialog_kind;
using varn32qt_testing::dialog_request;

namespace {

// Asks the test's answerer when one is installed; nullopt means "show the real dialog".
std::optional<bool> answer_for_test(const dialog_request& request, QStringList& chosen)
{
    const auto& answerer = varn32qt_testing::current_dialog_answerer();
    if (!answerer)
        return std::nullopt;
    return answerer(request, chosen);
}

QString strip_trailing_separator(QString path)
{
    // Keeps a lone "/" intact, while "/home/x//" becomes "/home/x".
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

} // namespace

QString qt_name_filters(const QList<file_filter>& filters)
{
    QStringList entries;
    for (const file_filter& filter : filters) {
        // For example, the name "Text" with the pattern "*.txt; *.*" gives "Text (*.txt *)". "*.*"
        // becomes "*" so that files without a dot also match.
        QStringList patterns = filter.pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        }
        entries.append(QStringLiteral("%1 (%2)").arg(filter.name, patterns.join(QLatin1Char(' '))));
    }
    return entries.join(QStringLiteral(";;"));
}

bool browse_open_filename(QWidget* owner, const QString& title, const QList<file_filter>& filters,
                          unsigned /*extra_flags*/, string_list& list, bool multiple)
{
    QStringList chosen;
    // The open dialog starts in the dialog's default folder, and no extension or initial name is
    // passed.
    dialog_request request{dialog_kind::open_file, title, filters, {}, {}, multiple};
    if (auto answered = answer_for_test(request, chosen)) {
        if (!*answered)
            return false;
    } else {
        QFileDialog dialog(owner, title, QString(), qt_name_filters(filters));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        chosen = dialog.selectedFiles();
    }
    for (const QString& path : chosen)
        append_to_list(list, QDir::cleanPath(path));
    // Paths are appended after any entries list already held, so the result reflects list as a
    // whole. An answer with no paths still gives true if list was non-empty on entry.
    return !list.empty();
}

bool browse_saveas_filename(QWidget* owner, const QString& title, const QList<file_filter>& filters,
                            unsigned /*extra_flags*/, const QString& default_extension, QString& path)
{
    // At most 259 characters of the incoming path seed the dialog. path is cleared so that it is
    // empty on every false return.
    const QString initial = path.left(259);
    path.clear();
    QString suffix = default_extension;
    // Both ".txt" and "txt" give the suffix "txt", which setDefaultSuffix takes without the dot.
    if (suffix.startsWith(QLatin1Char('.')))
        suffix.remove(0, 1);

    QStringList chosen;
    dialog_request request{dialog_kind::save_file, title, filters, default_extension, initial, false};
    if (auto answered = answer_for_test(request, chosen)) {
        if (!*answered || chosen.isEmpty())
            return false;
        // A name typed without an extension gets the default one, as the real dialog does.
        if (!suffix.isEmpty() && QFileInfo(chosen.first()).suffix().isEmpty())
            chosen.first() += QLatin1Char('.') + suffix;
    } else {
        QFileDialog dialog(owner, title.isEmpty() ? QFileDialog::tr("Save As") : title, QString(),
                           qt_name_filters(filters));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(suffix);
        if (!initial.isEmpty())
            dialog.selectFile(initial);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        chosen = dialog.selectedFiles();
    }
    // Only the first selection counts, and cleanPath turns "/tmp/./a//b.txt" into "/tmp/a/b.txt".
    path = QDir::cleanPath(chosen.first());
    return true;
}

bool browse_folder_path(QWidget* owner, QString& path, const QString& title, bool /*new_style*/,
                        unsigned /*extra_flags*/)
{
    QStringList chosen;
    dialog_request request{dialog_kind::folder, title, {}, {}, path, false};
    if (auto answered = answer_for_test(request, chosen)) {
        if (!*answered || chosen.isEmpty())
            return false;
    } else {
        // getExistingDirectory gives an empty string on cancel, which is how that case is detected
        // here.
        const QString folder = QFileDialog::getExistingDirectory(owner, title, path);
        if (folder.isEmpty())
            return false;
        chosen.append(folder);
    }
    // A choice that is not a folder of the file system does not count.
    const QFileInfo info(chosen.first());
    if (!info.isAbsolute() || !info.isDir())
        return false;
    // path changes only on success, so a failed or cancelled choice leaves the caller's path as it
    // was.
    path = strip_trailing_separator(QDir::cleanPath(chosen.first()));
    return true;
}
