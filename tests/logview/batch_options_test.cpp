// The last batch's options as texts: each switch "Yes" or "No", the filter by its name and the
// output folder or "Same as input folder".
#include <QLabel>
#include <gtest/gtest.h>

#include "quenderlock/batch_options_dlg.h"
#include "program/program_options.h"
#include "varn32ctrl/auto_static_vn.h"

namespace {

using B = CBatchOptionsDlg;

// One case: the five switches, the filter number and output folder to set, then the texts expected
// for the filter and the output folder. The switches need no expected text, since each is checked
// against "Yes" or "No" made from its own value.
struct options_case {
    bool recurse, obfuscate, erase, overwrite, clear_password;
    int filter;
    std::u16string output;
    const char* filter_text;
    const char* output_text;
};

} // namespace

TEST(BatchOptions, LabelsTellTheOptionsOfTheLastBatch)
{
    // Filters 0, 1 and 2 each have their own text. An empty output folder shows as "Same as input
    // folder", and any other folder shows exactly as given.
    const options_case cases[] = {
        {true, false, true, false, true, 0, u"", "All Files", "Same as input folder"},
        {false, true, false, true, false, 1, u"/home/ann/out", "Encrypted Files Only", "/home/ann/out"},
        {true, true, true, true, true, 2, u"/x", "Non-Encrypted Files Only", "/x"},
        // A filter number the program never writes takes every file, as the file list does.
        {false, false, false, false, false, 7, u"", "All Files", "Same as input folder"},
    };
    for (const options_case& c : cases) {
        // A fresh options object and dialog for each case, so no value carries over from the case
        // before.
        quenderlock::_program_options options;
        options.recurse = c.recurse;
        options.obfuscate_names = c.obfuscate;
        options.erase_originals = c.erase;
        options.overwrite_existing = c.overwrite;
        options.clear_password = c.clear_password;
        options.filter = c.filter;
        options.output_folder = c.output;
        B dialog(options);
        dialog.show();

        // Every label is looked up by its control id in the dialog built for this case.
        const auto text = [&](int id) { return dialog.control<QLabel>(id)->text(); };
        const auto yes_no = [](bool v) { return v ? QStringLiteral("Yes") : QStringLiteral("No"); };
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Quenderlock - Options"));
        EXPECT_EQ(text(B::IDC_RECURSE), yes_no(c.recurse));
        EXPECT_EQ(text(B::IDC_OBFUSCATE), yes_no(c.obfuscate));
        EXPECT_EQ(text(B::IDC_ERASE), yes_no(c.erase));
        EXPECT_EQ(text(B::IDC_OVERWRITE), yes_no(c.overwrite));
        EXPECT_EQ(text(B::IDC_CLEAR_PASSWORD), yes_no(c.clear_password));
        EXPECT_EQ(text(B::IDC_FILTER), QString::fromLatin1(c.filter_text)) << c.filter;
        // The output folder is shown by a CAutoStaticVN rather than a QLabel, so it is read
        // through its full_text.
        EXPECT_EQ(dialog.control<CAutoStaticVN>(B::IDC_OUTPUT_FOLDER)->full_text(), QString::fromLatin1(c.output_text));
    }
}
