// quenderlock-shellext VERB FILE...: what the file managers' actions call. The selection goes
// through the context-menu handler as the file manager hands it over (each path one argument,
// any bytes); files that are not encrypted files are named on standard error and skipped.
#include <cstdio>
#include <string>
#include <vector>

#include "shquenderlock/context_menu.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: quenderlock-shellext convert|view|viewf FILE...\n");
        return 2;
    }
    const int offset = CQuenderlockShellExt::offset_of_verb(argv[1]);
    if (offset < 0) {
        std::fprintf(stderr, "quenderlock-shellext: unknown command '%s' (convert, view or viewf)\n", argv[1]);
        return 2;
    }
    std::vector<std::string> selection;
    for (int i = 2; i < argc; ++i) {
        // Nautilus and Caja start scripts in the folder of the selection, with relative names.
        std::string path = argv[i];
        if (path.empty())
            continue;
        selection.push_back(std::move(path));
    }

    CQuenderlockShellExt handler;
    handler.Initialize(selection);
    std::size_t kept = 0;
    for (const std::string& path : selection) {
        if (kept < handler.files().size() && handler.files()[kept] == path)
            ++kept;
        else
            std::fprintf(stderr, "quenderlock-shellext: %s: not an encrypted (.drp) file, skipped\n", path.c_str());
    }
    std::vector<CQuenderlockShellExt::menu_item> menu;
    if (handler.QueryContextMenu(menu, 0, 0, CQuenderlockShellExt::CMF_NORMAL) == 0) {
        std::fprintf(stderr, "quenderlock-shellext: no encrypted (.drp) file selected\n");
        return 1;
    }
    return handler.InvokeCommand(static_cast<unsigned long>(offset)) == S_OK_ ? 0 : 1;
}
