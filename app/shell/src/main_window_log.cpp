// The log of the batches as the main window offers it: the question after a job and the viewer.
#include "quenderlock/main_window.h"

#include "program/globals_singleton.h"
#include "quenderlock/log_viewer_dlg.h"

batch_log main_window::program_log()
{
    globals_singleton& g = globals();
    return batch_log{g.job.log_items(), g.job.statistics(), g.total_size_text, g.last_options};
}

void main_window::ask_about_log()
{
    ask_view_log(program_log(), this);
}

void main_window::ask_pending_log_question()
{
    globals_singleton& g = globals();
    if (!g.log_question_pending || in_tray())
        return;
    g.log_question_pending = false;
    bring_to_foreground();
    ask_about_log();
}

void main_window::open_log_viewer(int mode)
{
    show_log_viewer(program_log(), mode, this);
}
