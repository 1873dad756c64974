/*
 * Writes a password into a small XML file through TinyXML, declaring Latin-1 when every character
 * fits in it and UTF-8 otherwise. It tries plain text first and CDATA second, and keeps the first
 * form that reads_back parses to the same bytes. QSaveFile then replaces the file whole. The byte
 * copy and the documents built here are zeroed before they are released.
 */
#include "password_xml.h"

#include <QSaveFile>
#include <algorithm>
#include <string>
#include <tinyxml.h>

namespace {

void wipe(std::string& text)
{
    // Zeroed before clear, because clear alone leaves the characters in the buffer.
    std::fill(text.begin(), text.end(), '\0');
    text.clear();
}

std::string serialise(const std::string& password, const char* encoding, bool cdata)
{
    TiXmlDocument document;
    document.LinkEndChild(new TiXmlDeclaration("1.0", encoding, ""));
    auto* element = new TiXmlElement("password");
    auto* text = new TiXmlText(password.c_str());
    text->SetCDATA(cdata);
    element->LinkEndChild(text);
    document.LinkEndChild(element);
    TiXmlPrinter printer;
    document.Accept(&printer);
    return printer.Str();
}

// TinyXML keeps some texts as they are ("&#x..." sequences) and condenses blanks when it
// reads; a document it would read back differently is not written.
bool reads_back(const std::string& document_text, const std::string& password)
{
    TiXmlDocument document;
    document.Parse(document_text.c_str());
    if (document.Error())
        return false;
    const TiXmlElement* root = document.RootElement();
    const char* text = root ? root->GetText() : nullptr;
    return text && password == text;
}

} // namespace

bool write_password_xml(const QString& path, const QString& password)
{
    // Any character above U+00FF requires UTF-8.
    const bool latin1 = std::all_of(password.begin(), password.end(), [](QChar c) { return c.unicode() <= 0xFF; });
    QByteArray encoded = latin1 ? password.toLatin1() : password.toUtf8();
    std::string bytes(encoded.constData(), std::size_t(encoded.size()));
    encoded.fill('\0');
    const char* encoding = latin1 ? "ISO-8859-1" : "UTF-8";

    bool written = false;
    // If neither form reads back, the file is left untouched and false is returned.
    for (bool cdata : {false, true}) {
        std::string document = serialise(bytes, encoding, cdata);
        if (reads_back(document, bytes)) {
            QSaveFile file(path);
            // A short write or failed commit leaves the old file in place, because QSaveFile drops
            // an uncommitted file.
            written = file.open(QIODevice::WriteOnly) &&
                      file.write(document.data(), qint64(document.size())) == qint64(document.size()) &&
                      file.commit();
            wipe(document);
            break;
        }
        wipe(document);
    }
    wipe(bytes);
    return written;
}
