#pragma once

#include <QObject>

class QTreeView;

// Keeps the log's columns filling the list's width. The Status column keeps the width its texts
// were given when it opened, but never more than half the list (a long error text must not
// squeeze the paths), and Source and Destination share the rest equally, never less than
// min_path_width (beyond which the list scrolls). The list grows with the window, so a wider
// window gives the paths the room. Owned by the list.
class log_columns : public QObject {
  public:
    log_columns(QTreeView* list, int status_column, int min_status_width, int min_path_width);
    void share();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QTreeView* list_;
    int status_column_;
    int status_wanted_;
    int min_status_width_;
    int min_path_width_;
};
