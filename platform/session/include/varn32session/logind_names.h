#pragma once

#include <QString>

// The names logind answers by on the system bus.
namespace logind {

inline const QString service = QStringLiteral("org.freedesktop.login1");
inline const QString path = QStringLiteral("/org/freedesktop/login1");
inline const QString manager_interface = QStringLiteral("org.freedesktop.login1.Manager");
inline const QString session_interface = QStringLiteral("org.freedesktop.login1.Session");

} // namespace logind
