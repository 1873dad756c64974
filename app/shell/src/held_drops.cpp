/*
 * Keeps items that are dropped while the Select Password dialog is open, and later hands them back
 * to the window as one new drop. hold parses a drop, appends its items and shows a balloon
 * explaining the delay. release posts every held item as a single drop_files_event and empties the
 * list.
 */
#include "quenderlock/held_drops.h"

#include <QCoreApplication>
#include <QWidget>

#include "quenderlock/private_messages.h"
#include "varn32/drop_items.h"
#include "varn32ctrl/balloon_help_vn.h"

QString held_drops::balloon_title() {
    return QStringLiteral("Quenderlock");
}

QString held_drops::balloon_text() {
    return QStringLiteral("The Select Password dialog is still open.\nThese items follow as the next job "
                          "once it has closed\n(and the job it starts has ended).");
}

bool held_drops::hold(drop_files_event& drop, QWidget* window, const QWidget* dialog) {
    string_list arrived;
    const bool added = drop.is_uri_list() ? parse_drop_items(std::string_view(drop.uri_list()), arrived)
                                          : parse_drop_items(std::move(drop.block()), arrived);
    // A drop that yields no items is refused, and no balloon is shown.
    if (!added) return false;
    for (const string_ptr& item : arrived)
        items_.push_back(item);
    // With the dialog known, the balloon is placed clear of its frame; without it, the balloon
    // points at the window.
    if (window && dialog)
        CBalloonHelpVN::LaunchClearOf(window, dialog->frameGeometry(), balloon_title(), balloon_text());
    else if (window)
        CBalloonHelpVN::LaunchAtControl(window, balloon_title(), balloon_text());
    return true;
}

void held_drops::release(QWidget* window) {
    // Nothing is posted when nothing is held; without a window, the items stay held for a later
    // release.
    if (items_.empty() || !window) return;
    QCoreApplication::postEvent(window, new drop_files_event(build_drop_block(items_)));
    items_.clear();
}
