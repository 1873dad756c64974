#include "quenderlock/startup.h"

#include <QApplication>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "quenderlock/command_line.h"
#include "program/globals_singleton.h"
#include "quenderlock/instance_channel.h"
#include "quenderlock/instance_claim.h"
#include "quenderlock/main_window.h"
#include "quenderlock/private_messages.h"
#include "quenderlock/quick_restore.h"
#include "quenderlock/encrypt_on_exit.h"
#include "quenderlock/quit_signals.h"
#include "quenderlock/session_end.h"
#include "quenderlock/skin_selection.h"
#include "program/sound.h"
#include "program/system_switches.h"
#include "varn32/drop_items.h"
#include "varn32/paths.h"
#include "varn32/system.h"
#include "varn32instance/instance.h"
#include "varn32qt/message_boxes.h"
#include "varn32qt/qt_strings.h"

namespace {

// The global state, created before start-up and destroyed by the exit handler.
std::unique_ptr<globals_singleton> process_globals;
std::atomic<bool> exit_handler_ran{false};

void show_message(const QString& text)
{
    msgbox(nullptr, text, QString(), mb::ok | mb::icon_warning);
}

// A second start hands its paths (or just the wish to be seen) to the running instance and ends.
void hand_over(const globals_singleton& g)
{
    if (g.command_line_items.empty()) {
        post_to_running_instance(WM_APP_ACTIVATE, nullptr);
        return;
    }
    const drop_block block = build_drop_block(g.command_line_items);
    post_to_running_instance(drop_files_event::message_number, &block);
}

} // namespace

void quenderlock_exit_handler()
{
    if (exit_handler_ran.exchange(true) || !globals_exist())
        return;
    globals_singleton& g = globals();
    if (!remove_quick_restore_hook())
        return;
    release_instance(&g.instance_handle);
    // Writes only after the settings were read: an instance that handed over wrote nothing.
    g.settings.save(g.options);
    // A new copy (a new skin) starts only now, so it finds the saved settings and a free instance.
    if (g.restart_on_exit)
        start_process(g.paths.program_file, {});
    process_globals.reset();
}

int run_quenderlock(int argc, char** argv)
{
    // Read before anything else: "--help", "--version" and a refused option need no display.
    const command_line arguments =
        read_command_line(std::vector<std::string>(argv + 1, argv + argc), current_folder());
    if (arguments.action != command_line_action::run) {
        const std::string name = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "quenderlock";
        const command_line_answer answer = answer_command_line(arguments, name);
        std::fputs(answer.out.c_str(), stdout);
        std::fputs(answer.err.c_str(), stderr);
        return answer.status;
    }

    process_globals = std::make_unique<globals_singleton>();
    std::atexit(quenderlock_exit_handler);

    // Qt sees only the program name: every argument is the program's own (paths, the switches).
    int qt_argc = 1;
    char* qt_argv[] = {argv[0], nullptr};
    QApplication application(qt_argc, qt_argv);
    QApplication::setApplicationName(QStringLiteral("Quenderlock"));
    // The loop ends when the main window is destroyed, not when its last dialog closes.
    QApplication::setQuitOnLastWindowClosed(false);

    globals_singleton& g = globals();
    std::vector<QString> notices;
    if (const QString failure = g.initialise(notices); !failure.isEmpty()) {
        msgbox(nullptr, failure, QString(), mb::ok | mb::icon_error);
        return 1;
    }
    for (const QString& notice : notices)
        show_message(notice);

    g.command_line_items = arguments.items;
    g.start_minimized = arguments.start_minimized;

    const instance_claim claim = claim_program_instance(&g.instance_handle);
    if (claim == instance_claim::other_running) {
        hand_over(g);
        return 0;
    }

    // Watched before the window can be seen: a quit asked for as soon as it shows is a quit (the
    // request waits in the pipe until the event loop runs), never an end by the signal.
    quit_signals quit_watch;
    QObject::connect(&quit_watch, &quit_signals::received, &application, [](int signal) { end_on_signal(signal); });

    for (const std::u16string& message : g.settings.load(g.options))
        show_message(to_qstring(message));
    read_system_switches();

    g.options.audio_disabled = !start_audio(sound_options_from(g.options));

    // A skin that cannot be used leaves the classic window, never an ended program.
    load_selected_skin();
    main_window window;
    follow_list_on_system();
    report_cut_short_run(nullptr);
    apply_selected_skin(&window);
    if (claim == instance_claim::first)
        window.start_instance_server();

    install_quick_restore_hook(&window);

    window.apply_always_on_top();
    if (!g.start_minimized)
        window.show();
    // Without the icon's contents there is no tray life; that ends the program only where a
    // tray exists to be used.
    if (!window.tray().init() && varn32::systray::tray_available()) {
        msgbox(nullptr, QStringLiteral("Unable to create systray contents"), QString(), mb::ok | mb::icon_error);
        remove_quick_restore_hook();
        return 1;
    }
    if (g.start_minimized)
        window.tray().start_minimized();

    if (!g.command_line_items.empty())
        QCoreApplication::postEvent(&window, new private_message_event(WM_APP_OPEN_ARGUMENTS));

    const int code = QApplication::exec();
    // The hook's thread posts to the window: it ends before the window does.
    remove_quick_restore_hook();

    window.end_job_for_exit();
    g.release_window_resources();
    return code;
}
