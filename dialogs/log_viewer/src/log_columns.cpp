#include "log_columns.h"

#include <QEvent>
#include <QHeaderView>
#include <QTreeView>
#include <algorithm>

log_columns::log_columns(QTreeView* list, int status_column, int min_status_width, int min_path_width)
    : QObject(list), list_(list), status_column_(status_column),
      status_wanted_(list->columnWidth(status_column)), min_status_width_(min_status_width),
      min_path_width_(min_path_width) {
    list_->viewport()->installEventFilter(this);
    share();
}

void log_columns::share() {
    const int columns = list_->header()->count();
    if (columns <= 1) return;
    const int width = list_->viewport()->width();
    // The status shows whole where it can (a password hint sits at its end), but leaves the
    // paths at least half the list between them.
    const int status = std::max(min_status_width_, std::min(status_wanted_, width / 2));
    list_->setColumnWidth(status_column_, status);
    const int room = width - status;
    const int paths = columns - 1;
    const int each = std::max(min_path_width_, room / paths);
    // The first path column takes what the division leaves, so the columns end at the edge.
    const int first = std::max(min_path_width_, room - each * (paths - 1));
    bool first_done = false;
    for (int column = 0; column < columns; ++column) {
        if (column == status_column_) continue;
        list_->setColumnWidth(column, first_done ? each : first);
        first_done = true;
    }
}

bool log_columns::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_->viewport() && event->type() == QEvent::Resize) share();
    return QObject::eventFilter(watched, event);
}
