#pragma once

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>

#include "program/folder_bookmark.h"
#include "varn32ctrl/dialog_vn.h"

class CTreeCtrlVN;
class QLabel;
class QTreeWidgetItem;

// What the Folder Bookmarks dialog works on, given by whoever opens it.
struct folder_bookmarks_host {
    bookmark_list& bookmarks;   // the program's bookmark list, changed in place
    std::u16string file;        // "bookmarks.ini", written on "&Close"
    // "Run &Now!": the bookmark's folders become the next job (empty: nothing runs).
    std::function<void(const string_list& folders)> run;
};

// "Quenderlock - Folder Bookmarks": named groups of folders (the program's bookmark list) as a
// tree of bookmarks and their folders. "Run &Now!" hands the selected bookmark's folders to the
// host as one job. "&Close" and the window's close save "bookmarks.ini"; Escape leaves the
// changes in memory only.
class CFolderBookmarksDlg : public CDialogVN {
    Q_OBJECT
public:
    enum : int {
        IDD = 200,
        IDC_ADD_FOLDER = 1035,
        IDC_REMOVE = 1036,
        IDC_CLEAR_ALL = 1037,
        IDC_ADD_BOOKMARK = 1038,
        IDC_EXPAND_ALL = 1070,
        IDC_COLLAPSE_ALL = 1071,
        IDC_RENAME = 1080,
        IDC_LEARN_MORE = 1123,
        IDC_TREE = 1126,
        IDC_CLOSE = 1127,
        IDC_RUN_NOW = 1129,
    };
    // The context menu (menu 200) and its commands.
    enum : int {
        IDR_CONTEXT_MENU = 200,
        ID_NEW_BOOKMARK = 32807,
        ID_ADD_FOLDER = 32808,
        ID_REMOVE = 32809,
        ID_CLEAR_ALL = 32810,
        ID_EXPAND_ALL = 32811,
        ID_COLLAPSE_ALL = 32812,
        ID_RENAME_BOOKMARK = 32813,
    };
    static constexpr int help_topic = 1000;

    explicit CFolderBookmarksDlg(folder_bookmarks_host host, QWidget* parent = nullptr);
    ~CFolderBookmarksDlg() override;

    CTreeCtrlVN* tree() const;

    // The actions of the buttons and the context menu.
    void add_bookmark();
    void add_folders(const QStringList& paths);
    void rename_bookmark();
    void remove_selected();
    void clear_all();
    void run_now();
    // Moves a folder item to the target bookmark (nullptr: its own), as a drag does.
    void move_folder(QTreeWidgetItem* folder, QTreeWidgetItem* target);
    // Saves "bookmarks.ini"; a failure is shown.
    void save();

    bool OnCommand(int command) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_template();
    void setup_resizing();
    QTreeWidgetItem* add_bookmark_item(const QString& name);
    QTreeWidgetItem* add_folder_item(QTreeWidgetItem* bookmark, const QString& path);
    QTreeWidgetItem* bookmark_item_under(const QPoint& viewport_pos) const;
    void on_item_changed(QTreeWidgetItem* item, int column);
    void show_context_menu(const QPoint& viewport_pos);
    void end_drag(const QPoint& viewport_pos);
    std::shared_ptr<quenderlock::_folder_bookmark> find_bookmark(const QString& name) const;
    std::shared_ptr<quenderlock::_folder_bookmark> bookmark_holding(const QString& path, QString& stored) const;

    folder_bookmarks_host host_;

    bool building_ = false;   // the dialog itself changes the tree
    // Dragging a folder item.
    QPointer<QLabel> drag_image_;
    bool dragging_ = false;
    QTreeWidgetItem* drag_item_ = nullptr;
    QPoint press_pos_;
};
