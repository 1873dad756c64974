/*
 * Gives an encrypt-folders run its hooks into the global state, each a lambda capturing the
 * globals by reference, so those globals must outlive the returned host. Starting a batch loads
 * one folder's settings into the current options, rebuilds the file list from that single folder
 * and starts the job; the other hooks release, finish, stop and sound the end of that same job.
 */
#include "program/folder_run_host.h"

#include "codec/job_file_list.h"
#include "program/globals_singleton.h"
#include "program/password_buffer.h"
#include "program/sound.h"

namespace {

// Always erases originals and clears the output folder, so results land beside the input.
bool start_folder_batch(globals_singleton& g, const quenderlock::_auto_folder_item& folder, codec::event_sink& sink)
{
    quenderlock::_program_options& options = g.options;
    options.obfuscate_names = folder.obfuscate;
    options.erase_originals = true;
    options.overwrite_existing = folder.overwrite;
    g.job.algorithm_number = folder.algorithm;
    options.password.Zero();
    const bool have_password = copy_password(folder.password, options.password, options.safebuffers_type);
    options.password_hint = folder.hint;
    options.output_folder.clear();
    options.recurse = folder.recurse;
    options.filter = codec::filter_plain; // a folder's ".drp" files stay as they are
    g.dropped_items.clear();
    g.dropped_items.push_back(make_string(folder.path));
    g.rebuild_file_list();
    // The batch starts only when the password copy succeeded; the file list is rebuilt either way.
    return have_password && g.start_batch(sink);
}

} // namespace

folder_run_host folder_run_host_for(globals_singleton& g)
{
    folder_run_host host;
    host.start_batch = [&g](const quenderlock::_auto_folder_item& folder, codec::event_sink& sink) {
        return start_folder_batch(g, folder, sink);
    };
    host.release_batch = [&g] {
        g.job.ReleaseThreadHandle();
        g.job_file_list.clear();
        g.dropped_items.clear();
    };
    host.batch_complete = [&g] { g.note_batch_complete(); };
    host.batch_ended = [&g] {
        // A stop the user confirmed leaves the job cancelling even when it came between files.
        const bool stopped = g.job.cancelled() || g.display_state.load() == display_cancelling;
        g.display_state = display_idle;
        return stopped;
    };
    host.request_stop = [&g] { g.job.RequestStop(); };
    host.end_sound = [&g](bool had_errors) { play_end_of_job_sound(sound_options_from(g.options), had_errors); };
    return host;
}
