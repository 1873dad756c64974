#include "sfx_mode.h"

#include <cstdio>

#include "codec/errors.h"
#include "codec/file_info.h"
#include "codec/log_item.h"
#include "codec/sfx.h"
#include "console_sink.h"
#include "varn32/paths.h"
#include "varn32/shipped_data.h"
#include "varn32/strings.h"

namespace cli {
namespace {

constexpr const char* created_text = "SFX create process success";

// The questions are answered from the options; boxes become the file's result.
class option_prompts : public codec::sfx_prompts {
public:
    explicit option_prompts(bool overwrite) : overwrite_(overwrite) {}

    bool ask_yes_no(const std::u16string&, const std::u16string&) override { return overwrite_; }
    void show_message(box_kind, const std::u16string&, const std::u16string& text) override { last_ = text; }

    std::u16string take() {
        std::u16string text;
        text.swap(last_);
        return text;
    }

private:
    bool overwrite_;
    std::u16string last_;
};

// The stub shipped with this program (beside it, or in the installed data folder).
std::u16string default_stub() {
    std::u16string folder;
    if (!get_module_path(nullptr, folder, true)) return u"win32.sfx";
    return shipped_data_folder(folder) + u"win32.sfx";
}

// A result is one line: the engine's multi-line texts are joined with spaces.
std::string one_line(std::u16string text) {
    for (char16_t& c : text)
        if (c == u'\n' || c == u'\r' || c == u'\t') c = u' ';
    return printable(text);
}

void print_result(const std::string& status, const std::string& source, const std::string& destination) {
    std::printf("%s\t%s\t%s\n", status.c_str(), source.c_str(), destination.c_str());
    std::fflush(stdout);
}

} // namespace

int create_sfx_programs(const arguments& args) {
    const std::u16string stub = args.stub.empty() ? default_stub() : path_argument(args.stub);
    option_prompts prompts(args.overwrite);
    int status = 0;
    for (const std::string& path : args.paths) {
        const std::u16string source = path_argument(path);
        std::u16string message, output;
        bool made = false;
        try {
            // Only a ".drp" file can be read by the stub; anything else is refused up front.
            codec::read_file_header(source);
            made = codec::create_sfx(prompts, source, stub, nullptr, {&message, codec::error_text_limit}, &output);
            const std::u16string boxed = prompts.take();
            if (!made && message.empty()) message = boxed;
        } catch (const codec::err_exception& e) {
            message = e.text();
        }
        if (made) {
            print_result(created_text, printable(source), printable(output));
        } else {
            print_result(one_line(message), printable(source), utf8(codec::log_text_error));
            status = 1;
        }
    }
    return status;
}

} // namespace cli
