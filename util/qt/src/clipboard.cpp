/*
 * Reads, sets and clears the application's plain-text clipboard. Each call does nothing, or yields
 * empty text, when no clipboard exists.
 */
#include "varn32qt/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

QString get_text_from_clipboard()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return {};
    const QMimeData* data = clipboard->mimeData();
    if (!data || !data->hasText())
        return {};
    QString text = data->text();
    // Text after the first NUL character is dropped, so "ab\0cd" reads as "ab".
    const qsizetype end = text.indexOf(QChar(0));
    if (end >= 0)
        text.truncate(end);
    return text;
}

void copy_text_to_clipboard(const QString& text)
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

void clear_clipboard()
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->clear();
}
