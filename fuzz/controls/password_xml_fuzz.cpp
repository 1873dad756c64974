// libFuzzer target for the random password creator's XML file: any password (UTF-8 input) is
// either refused or saved as a document that TinyXML reads back to exactly that password.

#include <QFile>
#include <QString>
#include <cstdint>
#include <string>
#include <tinyxml.h>

#include "fuzz_scratch.h"
#include "password_xml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 2048)
        return 0;
    static const std::filesystem::path file = fuzz_scratch::folder() / "password.xml";
    static const QString path = QString::fromStdString(file.string());
    const QString password = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    if (!write_password_xml(path, password))
        return 0;
    QFile saved(path);
    if (!saved.open(QIODevice::ReadOnly))
        __builtin_trap();
    const QByteArray bytes = saved.readAll();
    TiXmlDocument document;
    document.Parse(bytes.constData());
    const TiXmlElement* root = document.RootElement();
    const char* text = root ? root->GetText() : nullptr;
    const bool latin1 = std::all_of(password.begin(), password.end(), [](QChar c) { return c.unicode() <= 0xFF; });
    const QByteArray expected = latin1 ? password.toLatin1() : password.toUtf8();
    if (document.Error() || !text || expected != QByteArray(text))
        __builtin_trap();
    return 0;
}
