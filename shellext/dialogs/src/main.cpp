// quenderlock-shelldlg VERB -- FILE...: the windows of the file-manager commands, started by
// the launcher with the selected encrypted files, each one argument.
#include <QApplication>
#include <cstdio>

#include "shelldlg/shell_commands.h"

int main(int argc, char** argv)
{
    // The arguments are read before Qt sees them, byte for byte.
    std::vector<std::string> paths;
    int first = 2;
    if (argc > 2 && std::string(argv[2]) == "--")
        first = 3;
    for (int i = first; i < argc; ++i)
        paths.emplace_back(argv[i]);
    const std::string verb = argc > 1 ? argv[1] : "";

    int qt_argc = 1;
    QApplication application(qt_argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quenderlock"));
    const int code = run_shell_command(verb, files_from_arguments(paths));
    if (code == 2)
        std::fprintf(stderr, "usage: quenderlock-shelldlg convert|view|viewf -- FILE...\n");
    return code;
}
