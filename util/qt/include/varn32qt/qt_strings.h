/*
 * Crosses strings between the headless library's UTF-16 strings and Qt's QString, for single
 * values and for a whole string_list, keeping entry order.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <string_view>

#include "varn32/string_list.h"

// Crossing between the headless library's UTF-16 strings and Qt's.

inline QString to_qstring(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

inline std::u16string to_u16(const QString& text)
{
    return text.toStdU16String();
}

// Each null entry becomes a null QString, so the indices of the result match those of list.
inline QStringList to_qstringlist(const string_list& list)
{
    QStringList out;
    out.reserve(qsizetype(list.size()));
    for (const auto& entry : list)
        out.append(entry ? to_qstring(*entry) : QString());
    return out;
}

inline void append_to_list(string_list& list, const QString& text)
{
    list.push_back(make_string(to_u16(text)));
}
