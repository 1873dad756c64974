#pragma once

// The context-menu handler for encrypted files: it collects the selected paths that name
// ".drp" files, offers three commands and runs the chosen one in the dialog program.
// Paths are byte strings as the file system gives them; nothing assumes UTF-8.

#include <string>
#include <vector>

#include "shquenderlock/exports.h"

class SHQUENDERLOCK_API CQuenderlockShellExt {
public:
    enum : unsigned { CMF_NORMAL = 0, CMF_DEFAULTONLY = 1 };
    enum : unsigned { GCS_VERBA = 0, GCS_HELPTEXTA = 1, GCS_VALIDATEA = 2, GCS_VERBW = 4, GCS_HELPTEXTW = 5 };
    enum command_offset : unsigned { command_create_sfx = 0, command_view_hint = 1, command_view_filename = 2 };

    struct menu_item {
        bool separator = false;
        unsigned command = 0;
        std::string text;
    };

    CQuenderlockShellExt();
    ~CQuenderlockShellExt();
    CQuenderlockShellExt(const CQuenderlockShellExt&) = delete;
    CQuenderlockShellExt& operator=(const CQuenderlockShellExt&) = delete;

    // Keeps the selected paths whose lower-cased text contains ".drp", in selection order.
    // Always succeeds.
    hresult Initialize(const std::vector<std::string>& selection);
    const std::vector<std::string>& files() const { return files_; }

    // Inserts the commands into menu at index (separator, three commands, separator) and
    // answers how many commands were added (0 for default-only or an empty selection).
    int QueryContextMenu(std::vector<menu_item>& menu, std::size_t index, unsigned first_command, unsigned flags);

    // The verb or help text of a command offset in a buffer of capacity units.
    hresult GetCommandString(unsigned offset, unsigned kind, char* buffer, std::size_t capacity);
    hresult GetCommandString(unsigned offset, unsigned kind, char16_t* buffer, std::size_t capacity);

    // Runs the command: the offset in the low 16 bits; a verb given as text (non-zero high
    // bits) is refused. Opens the dialog program on the selection and waits for it.
    hresult InvokeCommand(unsigned long verb);

    // The offset of a verb text ("convert", "view", "viewf"); -1 for any other.
    static int offset_of_verb(const std::string& verb);

private:
    std::vector<std::string> files_;
};
