// The main window's drops and hand-overs: files dragged onto it, the paths of a second start or
// of the command line, and a list of folders to run (a bookmark), each becoming the next job.
#include "quenderlock/main_window.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

#include "program/globals_singleton.h"
#include "varn32/drop_items.h"
#include "varn32qt/message_boxes.h"
#include "varn32qt/resources.h"

void main_window::dragEnterEvent(QDragEnterEvent* e)
{
    if (e->mimeData()->hasFormat(QStringLiteral("text/uri-list")))
        e->acceptProposedAction();
}

void main_window::dropEvent(QDropEvent* e)
{
    const QByteArray uri_list = e->mimeData()->data(QStringLiteral("text/uri-list"));
    e->acceptProposedAction();
    // Handled once the drag has ended, so the program the files came from is not kept waiting
    // while the password is asked for.
    QCoreApplication::postEvent(this, new drop_files_event(uri_list.toStdString()));
}

void main_window::on_drop(drop_files_event& drop)
{
    globals_singleton& g = globals();
    // The open dialog's items stay as they are: the new ones follow as the next job.
    if (g.password_dialog_open) {
        held_.hold(drop, this, password_dialog_);
        return;
    }
    bring_to_foreground();
    if (g.job.working()) {
        msgbox(this, load_string(IDS_BUSY_WORKING), QString(), mb::ok | mb::icon_warning);
        return;
    }
    g.dropped_items.clear();
    const bool added = drop.is_uri_list() ? parse_drop_items(std::string_view(drop.uri_list()), g.dropped_items)
                                          : parse_drop_items(std::move(drop.block()), g.dropped_items);
    if (added)
        start_job();
}

void main_window::on_open_arguments()
{
    globals_singleton& g = globals();
    if (g.password_dialog_open) {
        drop_files_event arguments(build_drop_block(g.command_line_items));
        held_.hold(arguments, this, password_dialog_);
        return;
    }
    if (g.job.working()) {
        msgbox(this, load_string(IDS_BUSY_WORKING), QString(), mb::ok | mb::icon_warning);
        return;
    }
    private_message_event activate(WM_APP_ACTIVATE);
    QCoreApplication::sendEvent(this, &activate);
    g.dropped_items = g.command_line_items;
    QCoreApplication::postEvent(this, new drop_files_event(build_drop_block(g.command_line_items)));
}

void main_window::on_process_drop_list()
{
    globals_singleton& g = globals();
    if (g.password_dialog_open)
        return;
    if (g.job.working()) {
        msgbox(this, load_string(IDS_BUSY_WORKING), QString(), mb::ok | mb::icon_warning);
        return;
    }
    g.rebuild_file_list();
    start_job();
}
