// Renders the end-of-job windows into images when QL_SCREENSHOT_DIR names a folder, so their
// look can be checked by eye; without it the test only checks that they render.
#include <QPushButton>
#include <gtest/gtest.h>

#include "log_fixture.h"
#include "quenderlock/batch_options_dlg.h"
#include "quenderlock/encrypt_folders_run_dlg.h"
#include "program/globals_singleton.h"
#include "quenderlock/job_event_bridge.h"
#include "quenderlock/log_viewer_dlg.h"
#include "program/password_buffer.h"
#include "widget_test_support.h"

TEST(Screenshots, LogViewerAndBatchOptions)
{
    // The fixture holds the log rows, statistics and batch options that the two dialogs below are
    // built from.
    log_fixture f;
    f.add(u"/home/ann/letters", u"to-bob.txt", u"to-bob.drp");
    // The second row is a failed one, with an error text in place of an output name.
    f.add(u"/home/ann/letters", u"draft.odt", u"ERROR", u"File exists already [/home/ann/letters/draft.drp]");
    f.add(u"/home/ann/photos", u"lake.jpg", u"lake.drp");
    // The statistics agree with the rows: three items, two encrypted, one error.
    f.statistics.items = 3;
    f.statistics.encrypted = 2;
    f.statistics.errors = 1;
    f.statistics.bytes_encrypted = 2'400'000;
    f.statistics.bytes_failed = 51'000;
    f.statistics.elapsed = u"00:00:03";
    f.total_size_text = u"2.3 MB";
    f.batch_options.output_folder = u"/home/ann/encrypted";

    CLogViewerDlg viewer(f.log());
    viewer.show();
    keep_screenshot(viewer, QStringLiteral("log-viewer"));
    // Sorting, showing paths and a larger size are applied together and captured in a second
    // image.
    viewer.sort_by_column(0);
    viewer.control<QPushButton>(CLogViewerDlg::IDC_SHOW_PATH)->click();
    viewer.resize(viewer.size() + QSize(160, 60));
    keep_screenshot(viewer, QStringLiteral("log-viewer-sorted-paths-resized"));

    CBatchOptionsDlg options(f.batch_options);
    options.show();
    keep_screenshot(options, QStringLiteral("batch-options"));
}

TEST(Screenshots, EncryptFoldersRun)
{
    globals_singleton g;
    // The password buffer is sized and sounds are off before the run dialog is built.
    g.options.password.Allocate(password_buffer_bytes, 0);
    g.options.sounds_enabled = false;
    // A folder item for a path the test never creates.
    auto missing = new_auto_folder_item(u"/nowhere/documents", 0);
    CEncryptFoldersRunDlg run({missing}, session_end_kind::shut_down, folder_run_host_for(g));
    // The bridge carries the run dialog's events. Its callback ignores the bool it is given.
    job_event_bridge bridge(&run, [](bool) {});
    run.set_event_sink(&bridge);
    run.show();
    keep_screenshot(run, QStringLiteral("encrypt-folders-run"));
    // Expand(true) shows the expanded layout for the second image.
    run.Expand(true);
    keep_screenshot(run, QStringLiteral("encrypt-folders-run-expanded"));
}
