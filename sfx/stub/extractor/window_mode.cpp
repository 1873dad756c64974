/*
 * Runs the password dialog. The dialog procedure copies the typed password into secure memory,
 * starts a worker thread that calls extract, and handles the progress and done messages the worker
 * posts back. window_state goes in through DialogBoxParamW, is kept in DWLP_USER, and is shared
 * with the worker; the worker writes result before it posts msg_done. finish_work joins the thread
 * before it reads the result. An existing file leads to an overwrite question and a second run, a
 * wrong password returns to the field, and any other outcome ends the dialog, after which
 * run_window shows the result text.
 */
#include "window_mode.h"

#include <windows.h>

#include <commctrl.h>

#include "codec/errors.h"
#include "password_limits.h"
#include "resource.h"

namespace stub {
namespace {

constexpr const wchar_t* caption = L"Quenderlock";
// Both messages are posted by the worker and handled on the dialog thread, so the worker itself
// never changes a control.
constexpr UINT msg_progress = WM_APP + 1; // wParam: percent
constexpr UINT msg_done = WM_APP + 2;

const wchar_t* wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

struct window_state {
    const payload* p = nullptr;
    HWND dialog = nullptr;
    HANDLE worker = nullptr;
    // Written by the dialog thread on cancel and read by extract on the worker thread, hence
    // atomic.
    std::atomic<bool> stop{false};
    SafeBuffer password;
    std::size_t password_units = 0;
    bool overwrite = false;
    extract_result result;
};

void set_status(HWND dialog, const wchar_t* text) { SetDlgItemTextW(dialog, IDC_STATUS, text); }

void set_busy(HWND dialog, bool busy) {
    EnableWindow(GetDlgItem(dialog, IDC_PASSWORD), !busy);
    EnableWindow(GetDlgItem(dialog, IDOK), !busy);
}

void post_progress(int percent, void* context) {
    PostMessageW(static_cast<window_state*>(context)->dialog, msg_progress, static_cast<WPARAM>(percent), 0);
}

DWORD WINAPI work(void* argument) {
    auto* s = static_cast<window_state*>(argument);
    s->result = extract(*s->p, s->password, s->password_units, s->overwrite, &s->stop, post_progress, s);
    PostMessageW(s->dialog, msg_done, 0, 0);
    return 0;
}

void start_work(window_state& s) {
    set_busy(s.dialog, true);
    set_status(s.dialog, L"Decrypting...");
    s.stop = false;
    s.worker = CreateThread(nullptr, 0, work, &s, 0, nullptr);
    // When the thread cannot start, the dialog ends with code 1, so run_window shows this failure
    // text.
    if (!s.worker) {
        s.password.Release();
        s.result = {outcome::failed, u"Unable to start decrypting", {}};
        EndDialog(s.dialog, 1);
    }
}

// Takes the typed password into secure memory and clears the field.
bool take_password(window_state& s) {
    const HWND field = GetDlgItem(s.dialog, IDC_PASSWORD);
    const int length = GetWindowTextLengthW(field);
    if (length > password_max_units) {
        set_status(s.dialog, wide(password_too_long));
        return false;
    }
    if (!s.password.Allocate(password_buffer_size, SafeBuffer::automatic)) {
        set_status(s.dialog, L"Not enough secure memory for the password");
        return false;
    }
    // The count passed includes the terminator, so at most 2047 units are copied; the returned
    // length excludes the terminator.
    s.password_units = static_cast<std::size_t>(
        GetWindowTextW(field, reinterpret_cast<wchar_t*>(s.password.data()), password_max_units + 1));
    SetWindowTextW(field, L"");
    return true;
}

void finish_work(window_state& s) {
    // msg_done is the worker's last step, so this wait is short, and afterwards result is fully
    // written.
    WaitForSingleObject(s.worker, INFINITE);
    CloseHandle(s.worker);
    s.worker = nullptr;
    switch (s.result.result) {
    case outcome::exists: {
        const std::u16string question =
            s.result.destination + u"\nexists already.\n\nDo you want to overwrite this file?";
        // On yes, the password still held is used again with overwrite set; it is released only
        // when the dialog ends or the password is wrong.
        if (MessageBoxW(s.dialog, wide(question), L"Confirm", MB_YESNO | MB_ICONWARNING) == IDYES) {
            s.overwrite = true;
            start_work(s);
            return;
        }
        s.result.text = u"Ignored; file exists already.";
        break;
    }
    case outcome::wrong_password:
        // The hint is on show already; the engine's text would repeat it.
        s.password.Release();
        set_busy(s.dialog, false);
        set_status(s.dialog, reinterpret_cast<const wchar_t*>(codec::error_message(codec::err_password)));
        SetFocus(GetDlgItem(s.dialog, IDC_PASSWORD));
        return;
    default: break;
    }
    s.password.Release();
    // A stop the user asked for needs no report.
    EndDialog(s.dialog, s.stop ? 0 : 1);
}

INT_PTR CALLBACK dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    // s is null until WM_INITDIALOG stores it, and messages that arrive earlier reach only the
    // default branch.
    auto* s = reinterpret_cast<window_state*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        s = reinterpret_cast<window_state*>(lparam);
        s->dialog = dialog;
        SetWindowLongPtrW(dialog, DWLP_USER, lparam);
        if (!s->p->hint.empty()) SetDlgItemTextW(dialog, IDC_HINT, wide(u"Password hint: " + s->p->hint));
        SendDlgItemMessageW(dialog, IDC_PASSWORD, EM_LIMITTEXT, password_max_units, 0);
        SetFocus(GetDlgItem(dialog, IDC_PASSWORD));
        // FALSE keeps the dialog manager from moving the focus that was set by hand.
        return FALSE;
    }
    case WM_COMMAND:
        // OK does nothing while a worker runs, and set_busy has disabled the button then as well.
        if (LOWORD(wparam) == IDOK && !s->worker) {
            s->overwrite = false;
            if (take_password(*s)) start_work(*s);
            return TRUE;
        }
        if (LOWORD(wparam) == IDCANCEL) {
            if (!s->worker) {
                EndDialog(dialog, 0);
            } else {
                // A cancel during work only asks the worker to stop; the dialog stays open until
                // msg_done arrives.
                s->stop = true;
                set_status(dialog, L"Stopping...");
            }
            return TRUE;
        }
        return FALSE;
    case msg_progress: {
        wchar_t text[48];
        wsprintfW(text, L"Decrypting... %d%%", static_cast<int>(wparam));
        // Progress that arrives after a stop request does not overwrite the Stopping text.
        if (s->worker && !s->stop) set_status(dialog, text);
        return TRUE;
    }
    case msg_done: finish_work(*s); return TRUE;
    default: return FALSE;
    }
}

} // namespace

int run_window(const payload* p, const std::u16string& open_error) {
    if (!p) {
        MessageBoxW(nullptr, wide(open_error), caption, MB_OK | MB_ICONERROR);
        return 1;
    }
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    window_state s;
    s.p = p;
    const INT_PTR shown = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_PASSWORD), nullptr,
                                          dialog_proc, reinterpret_cast<LPARAM>(&s));
    // Zero comes from a cancel or a stop and -1 from a dialog that could not be created; both
    // return 1 with no message.
    if (shown <= 0) return 1;
    const bool ok = s.result.result == outcome::decrypted;
    MessageBoxW(nullptr, wide(s.result.text), caption, MB_OK | (ok ? MB_ICONINFORMATION : MB_ICONERROR));
    return ok ? 0 : 1;
}

} // namespace stub
