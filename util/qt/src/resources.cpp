/*
 * Loads the program's bitmaps, icons, strings and menus from the Qt resource system by number,
 * reading menus and the string table from JSON. Missing or unreadable resources give null or empty
 * results, not errors. Menus are built recursively from the JSON item lists. Each command item
 * carries its number, which is how find_menu_command locates it later.
 */
#include "varn32qt/resources.h"

#include <QAction>
#include <QBitmap>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>

namespace {

QJsonDocument read_json(const QString& path)
{
    QFile file(path);
    // A missing file gives an empty document whose object() is empty, so callers simply find no
    // entries.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll());
}

// The string table is read once; it never changes while the program runs.
const QHash<int, QString>& string_table()
{
    static const QHash<int, QString> table = [] {
        QHash<int, QString> result;
        const QJsonObject entries = read_json(QStringLiteral(":/strings/strings.json")).object();
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            bool ok = false;
            // Keys that are not integers, such as "abc", are skipped, while "12" becomes entry 12.
            const int id = it.key().toInt(&ok);
            if (ok)
                result.insert(id, it.value().toString());
        }
        return result;
    }();
    return table;
}

void add_items(QMenu* menu, const QJsonArray& items)
{
    for (const QJsonValue& value : items) {
        const QJsonObject item = value.toObject();
        if (item.value(QStringLiteral("separator")).toBool()) {
            menu->addSeparator();
        } else if (item.contains(QStringLiteral("items"))) {
            QMenu* sub = menu->addMenu(item.value(QStringLiteral("text")).toString());
            add_items(sub, item.value(QStringLiteral("items")).toArray());
        } else {
            // A missing "command" reads as 0.
            const int command = item.value(QStringLiteral("command")).toInt();
            QAction* action = menu->addAction(item.value(QStringLiteral("text")).toString());
            action->setData(command);
            action->setObjectName(QString::number(command));
        }
    }
}

} // namespace

QPixmap load_bitmap(int id)
{
    return QPixmap(QStringLiteral(":/bitmaps/%1.png").arg(id));
}

QIcon load_icon(int id)
{
    QIcon icon;
    const QDir folder(QStringLiteral(":/icons/%1").arg(id));
    // Each PNG in the icon's folder adds one size. A missing folder lists nothing and leaves the
    // icon null.
    for (const QString& name : folder.entryList({QStringLiteral("*.png")}, QDir::Files))
        icon.addFile(folder.filePath(name));
    return icon;
}

QString load_string(int id)
{
    return string_table().value(id);
}

QMenu* load_menu_popup(int id, int index, QWidget* parent)
{
    const QJsonArray popups =
        read_json(QStringLiteral(":/menus/%1.json").arg(id)).object().value(QStringLiteral("popups")).toArray();
    if (index < 0 || index >= popups.size())
        return nullptr;
    const QJsonObject popup = popups.at(index).toObject();
    // The parent owns the new menu and deletes it along with itself. With a null parent, the
    // caller owns it.
    auto* menu = new QMenu(popup.value(QStringLiteral("text")).toString(), parent);
    menu->setObjectName(QString::number(id));
    add_items(menu, popup.value(QStringLiteral("items")).toArray());
    return menu;
}

QAction* find_menu_command(QMenu* menu, int command)
{
    if (!menu)
        return nullptr;
    for (QAction* action : menu->actions()) {
        if (action->menu()) {
            if (QAction* found = find_menu_command(action->menu(), command))
                return found;
        } else if (!action->isSeparator() && action->data().toInt() == command) {
            return action;
        }
    }
    return nullptr;
}

QPixmap make_transparent(const QPixmap& bitmap, colorref mask)
{
    if (bitmap.isNull())
        return bitmap;
    QPixmap result = bitmap;
    // The mask goes on a copy, so the bitmap passed in keeps its own pixels and mask.
    result.setMask(bitmap.createMaskFromColor(to_qcolor(mask), Qt::MaskInColor));
    return result;
}
