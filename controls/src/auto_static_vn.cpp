/*
 * Shows a path in a plain-text label, shortened to fit the label's width, which is estimated from
 * the font's average character width. The full text is kept and refitted on each SetWindowTextW
 * and resize.
 */
#include "varn32ctrl/auto_static_vn.h"

#include <QFontMetrics>

CAutoStaticVN::CAutoStaticVN(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

QString CAutoStaticVN::fit_path_text(const QString& text, int average_width, int label_width)
{
    // A zero or negative average width cannot be divided by, so the text is shown whole.
    if (average_width <= 0 || qint64(average_width) * text.size() <= label_width)
        return text;
    const qsizetype fit_count = label_width / average_width;
    const QString head = text.left(3) + QStringLiteral("...");
    const qsizetype last = text.lastIndexOf(QLatin1Char('/'));
    if (last < 0)
        return head + text.right(qMax<qsizetype>(0, fit_count - head.size()));

    const QString name = text.mid(last + 1);
    // Walk back from the last '/' while there is room, never into the three leading characters.
    QString middle;
    // Example: "/home/user/docs/file.txt" with average width 10 and label width 150 gives room for
    // 15 characters, and the result is "/ho.../file.txt". The file name is never cut, even where
    // it alone overflows.
    for (qsizetype i = last; i >= 3 && head.size() + middle.size() + name.size() < fit_count; --i) {
        if (text.at(i) == QLatin1Char(':'))
            continue;
        middle.prepend(text.at(i));
    }
    return head + middle + name;
}

void CAutoStaticVN::SetWindowTextW(const QString& text)
{
    full_text_ = text;
    refit();
}

void CAutoStaticVN::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    refit();
}

// Always works from full_text_, never from the shortened text shown, so a widened label gets the
// whole path back.
void CAutoStaticVN::refit()
{
    const QFontMetrics metrics(font());
    setText(fit_path_text(full_text_, metrics.averageCharWidth(), contentsRect().width()));
}
