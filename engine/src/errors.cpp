#include "codec/errors.h"

namespace codec {
namespace {

constexpr const char16_t* messages[error_code_count] = {
    u"OK",
    u"File no access",
    u"File open error",
    u"File overwrite error",
    u"File exists already",
    u"Invalid Quenderlock file (corrupted?)",
    u"Unsupported file version",
    u"Invalid password",
    u"Invalid checksum (file corrupted?)",
    u"Cancelled",
    u"File too large (the limit is 4 GiB)",
    u"File read error",
    u"File write error",
    u"Original not erased",
    u"Only the symbolic link was erased, not the file it points to",
    u"Original changed after encryption; not erased",
    u"Original's folder was replaced; not erased",
    u"Original deleted plainly, not erased by Scourmill",
    u"Only this name was removed; the data remains under its other names",
    u"File name holds a control character",
};

} // namespace

const char16_t* error_message(int code) {
    if (code < 0 || code >= error_code_count) return u"";
    return messages[code];
}

std::u16string error_text(int code, const std::u16string& detail) {
    std::u16string text = error_message(code);
    if (!detail.empty()) {
        text += u" [";
        text += detail;
        text += u"]";
    }
    if (text.size() > error_text_limit) text.resize(error_text_limit);
    return text;
}

} // namespace codec
