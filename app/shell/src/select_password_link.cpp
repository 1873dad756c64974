/*
 * Links the password dialog to the global state: a host whose list_files callback rebuilds the job
 * file list and sums its sizes, and a step that copies the dialog's choices back into the options.
 */
#include "quenderlock/select_password_link.h"

#include "program/globals_singleton.h"
#include "program/password_buffer.h"
#include "varn32/files.h"
#include "varn32/values.h"
#include "varn32qt/qt_strings.h"

select_password_host select_password_host_for(globals_singleton& g)
{
    select_password_host host;
    host.options = &g.options;
    // The callback captures g by reference, so g must outlive the host.
    host.list_files = [&g] {
        g.rebuild_file_list();
        select_password_files files;
        files.files = &g.job_file_list;
        for (const string_ptr& path : g.job_file_list)
            files.total_bytes += get_filesize(*path);
        files.decrypt_mode = g.decrypt_mode;
        files.has_folders = g.has_folders;
        g.total_size_text = size_to_str2(files.total_bytes);
        return files;
    };
    return host;
}

bool apply_select_password(const CSelectPasswordDlg& dialog, globals_singleton& g)
{
    // A failed copy returns false before any other option is changed.
    if (!copy_password(dialog.password(), g.options.password, g.options.safebuffers_type))
        return false;
    g.options.password_hint = to_u16(dialog.hint());
    g.options.output_folder = dialog.output_folder();
    g.job.algorithm_number = dialog.algorithm();
    return true;
}
