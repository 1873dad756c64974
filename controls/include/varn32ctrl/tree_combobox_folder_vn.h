#pragma once

#include <QComboBox>
#include <QPointer>
#include <QString>

#include "varn32ctrl/export.h"
#include "varn32ctrl/tree_ctrl_vn.h"

class QFrame;

// A tree of the file system's folders with the desktop's small icons. Folders appear as
// add_path names them or as the user opens their parents.
class VARN32CTRL_API CTreeCtrlFolderVN : public CTreeCtrlVN {
    Q_OBJECT
public:
    explicit CTreeCtrlFolderVN(QWidget* parent = nullptr);

    // Adds the folders of an absolute path where they are missing, component by component, and
    // selects the last one; returns it (nullptr for a path that is not absolute).
    QTreeWidgetItem* add_path(const QString& path);
    // The folder of the selected item; empty when none is selected.
    QString get_selected_path() const;
    // The folder an item stands for.
    static QString item_path(const QTreeWidgetItem* item);
    // Empties the tree.
    void free_memory();

private:
    QTreeWidgetItem* child_named(QTreeWidgetItem* parent, const QString& name) const;
    QTreeWidgetItem* add_folder(QTreeWidgetItem* parent, const QString& name, const QString& path);
    void list_children(QTreeWidgetItem* item);
};

// A combo box whose drop-down is a folder tree; it shows the selected folder.
class VARN32CTRL_API CTreeComboboxFolderVN : public QComboBox {
    Q_OBJECT
public:
    explicit CTreeComboboxFolderVN(QWidget* parent = nullptr);

    // Creates the tree: width 0 or less means the combo box's own width, height 0 or less
    // means 100. notify, when given, receives each choice as a command_event carrying the
    // combo box's number; folder_selected tells everyone else.
    void init(int dropdown_width, int dropdown_height, QWidget* notify);
    void add_path(const QString& path);
    QString get_selected_path() const;
    CTreeCtrlFolderVN* tree() const { return tree_; }
    int dropdown_width() const { return dropdown_width_; }
    int dropdown_height() const { return dropdown_height_; }

    void showPopup() override;
    void hidePopup() override;

signals:
    void folder_selected(const QString& path);

private:
    void show_selected();
    void choose(QTreeWidgetItem* item);

    QFrame* popup_ = nullptr;
    QPointer<QWidget> notify_;
    CTreeCtrlFolderVN* tree_ = nullptr;
    int dropdown_width_ = 0;
    int dropdown_height_ = 100;
};
