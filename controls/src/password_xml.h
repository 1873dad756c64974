#pragma once

#include <QString>

// The random password creator's file: an XML declaration and <password>...</password>,
// serialised by TinyXML and checked by reading it back before the file is replaced.
bool write_password_xml(const QString& path, const QString& password);
