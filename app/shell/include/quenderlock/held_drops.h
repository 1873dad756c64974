#pragma once

#include <QString>

#include "varn32/string_list.h"

class QWidget;
class drop_files_event;

// Drops and hand-overs that arrive while the Select Password dialog is open. The dialog's items
// (and so its totals and the job its OK starts) stay as they were; the new paths wait here and
// become the next job once the dialog has closed and any job it started has ended.
class held_drops {
  public:
    // Keeps the drop's paths (after any held before) and tells the user on window with a
    // balloon that they follow, placed clear of dialog (the open Select Password dialog, whose
    // buttons it must not cover). False when the drop gave no path.
    bool hold(drop_files_event& drop, QWidget* window, const QWidget* dialog = nullptr);
    bool empty() const { return items_.empty(); }
    const string_list& items() const { return items_; }
    // Posts everything held to window as one drop, to arrive like a drop on it; nothing when
    // nothing is held.
    void release(QWidget* window);

    static QString balloon_title();
    static QString balloon_text();

  private:
    string_list items_;
};
