/*
 * Implements the context-menu handler object. Initialize keeps the selected paths that contain
 * ".drp" in any letter case. QueryContextMenu inserts the commands between two separators,
 * GetCommandString answers a command's verb or help text by its offset, and InvokeCommand starts
 * the dialog program with that verb and the kept paths, then waits for it. live_objects counts the
 * handler objects that are alive.
 */
#include "shquenderlock/context_menu.h"

#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "action_texts.h"
#include "shquenderlock/actions.h"

// Handed to posix_spawn so the child inherits this process's environment.
extern char** environ;

namespace shellext {
// Handler objects alive, for DllCanUnloadNow.
std::atomic<int> live_objects{0};
} // namespace shellext

namespace {

// Copies at most capacity - 1 characters and always terminates; e.g. capacity 4 turns "view" into
// "vie". Each byte is widened as unsigned char, so a multibyte UTF-8 character becomes several
// code units.
template <class Char>
hresult copy_text(const char* text, Char* buffer, std::size_t capacity)
{
    if (!buffer || capacity == 0)
        return E_INVALIDARG_;
    std::size_t i = 0;
    for (; text[i] && i + 1 < capacity; ++i)
        buffer[i] = static_cast<Char>(static_cast<unsigned char>(text[i]));
    buffer[i] = 0;
    return S_OK_;
}

// The dialog program beside the launcher (and the server).
std::string dialog_program()
{
    std::string path = shellext::launcher_beside_server();
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    // For example, "/opt/q/lib/quenderlock-shellext" gives "/opt/q/lib/quenderlock-shelldlg".
    return path.substr(0, slash + 1) + "quenderlock-shelldlg";
}

} // namespace

CQuenderlockShellExt::CQuenderlockShellExt()
{
    ++shellext::live_objects;
}

CQuenderlockShellExt::~CQuenderlockShellExt()
{
    --shellext::live_objects;
}

hresult CQuenderlockShellExt::Initialize(const std::vector<std::string>& selection)
{
    files_.clear();
    for (const std::string& path : selection) {
        std::string lower = path;
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        // Matches ".drp" anywhere in the lowered path, not only at its end.
        if (lower.find(".drp") != std::string::npos)
            files_.push_back(path);
    }
    return S_OK_;
}

int CQuenderlockShellExt::QueryContextMenu(std::vector<menu_item>& menu, std::size_t index, unsigned first_command,
                                           unsigned flags)
{
    // Adds nothing when only the default item is requested or no matching file was selected.
    if ((flags & CMF_DEFAULTONLY) || files_.empty())
        return 0;
    std::vector<menu_item> items;
    items.push_back({true, 0, {}});
    unsigned offset = 0;
    // Only command items advance offset, so the ids are first_command + 0, 1 and 2, and the
    // separators carry none.
    for (const auto& c : shellext::texts::commands())
        items.push_back({false, first_command + offset++, c.text});
    items.push_back({true, 0, {}});
    // An index past the end is clamped, so the items are appended.
    index = std::min(index, menu.size());
    menu.insert(menu.begin() + static_cast<std::ptrdiff_t>(index), items.begin(), items.end());
    return 3;
}

hresult CQuenderlockShellExt::GetCommandString(unsigned offset, unsigned kind, char* buffer, std::size_t capacity)
{
    const auto& commands = shellext::texts::commands();
    if (offset >= commands.size())
        return E_INVALIDARG_;
    if (kind == GCS_VERBA)
        return copy_text(commands[offset].verb, buffer, capacity);
    if (kind == GCS_HELPTEXTA)
        return copy_text(commands[offset].help, buffer, capacity);
    // Any other kind succeeds without touching the buffer.
    return S_OK_;
}

hresult CQuenderlockShellExt::GetCommandString(unsigned offset, unsigned kind, char16_t* buffer, std::size_t capacity)
{
    const auto& commands = shellext::texts::commands();
    if (offset >= commands.size())
        return E_INVALIDARG_;
    if (kind == GCS_VERBW)
        return copy_text(commands[offset].verb, buffer, capacity);
    if (kind == GCS_HELPTEXTW)
        return copy_text(commands[offset].help, buffer, capacity);
    return S_OK_;
}

int CQuenderlockShellExt::offset_of_verb(const std::string& verb)
{
    const auto& commands = shellext::texts::commands();
    for (std::size_t i = 0; i < commands.size(); ++i)
        if (verb == commands[i].verb)
            return int(i);
    return -1;
}

hresult CQuenderlockShellExt::InvokeCommand(unsigned long verb)
{
    // Only plain offsets below 65536 are accepted; any value with high bits set is refused.
    if (verb >> 16)
        return E_FAIL_;
    const unsigned offset = verb & 0xFFFF;
    const auto& commands = shellext::texts::commands();
    if (offset >= commands.size())
        return E_FAIL_;
    const std::string program = dialog_program();
    if (program.empty())
        return E_FAIL_;
    // Every path is an argument of its own: nothing passes through a shell.
    std::vector<std::string> args = {program, commands[offset].verb, "--"};
    args.insert(args.end(), files_.begin(), files_.end());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return E_FAIL_;
    // The dialogs are modal: the command ends when they close.
    int status = 0;
    // Retries only on EINTR; the child's exit status is not inspected, so the command reports S_OK
    // once the child has been waited for.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return S_OK_;
}
