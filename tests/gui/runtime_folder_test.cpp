// The runtime folder that holds the single-instance lock and socket: a folder that cannot be
// used is named in a message, and the program runs on without the single-instance channel.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "gui_test_support.h"
#include "quenderlock/instance_claim.h"
#include "varn32instance/instance.h"

namespace {

// A folder of the given mode, owned by another user when foreign (root can give it away;
// otherwise "/" stands in, a folder that belongs to root).
std::string make_folder(const QString& path, mode_t mode, bool foreign) {
    if (foreign && ::getuid() != 0) return "/";
    QDir().mkpath(path);
    const QByteArray local = path.toLocal8Bit();
    ::chmod(local.constData(), mode);
    if (foreign) {
        EXPECT_EQ(::chown(local.constData(), 65534, 65534), 0);
    }
    return local.toStdString();
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

} // namespace

TEST(RuntimeFolder, SessionFolderAndTemporaryFallback) {
    const std::string uid = std::to_string(::getuid());
    struct row {
        const char* name;
        bool session; // XDG_RUNTIME_DIR set (else the fallback in TMPDIR)
        mode_t mode;  // 0: the folder does not exist
        bool foreign;
        bool usable;
        const char* reason; // in the problem text
    };
    const row table[] = {
        {"private session folder", true, 0700, false, true, ""},
        {"world-writable session folder", true, 0777, false, false,
         "can be entered or changed by other users (mode 0777)"},
        {"group-readable session folder", true, 0750, false, false, "(mode 0750)"},
        {"session folder of another user", true, 0700, true, false, "belongs to another user"},
        {"missing session folder", true, 0, false, false, "cannot be used"},
        {"fallback made when missing", false, 0, false, true, ""},
        {"pre-created fallback of another user", false, 0700, true, false, "belongs to another user"},
        {"pre-created open fallback", false, 0755, false, false, "(mode 0755)"},
    };
    for (const row& r : table) {
        SCOPED_TRACE(r.name);
        QTemporaryDir temp;
        std::string folder;
        runtime_folder_choice choice;
        if (r.session) {
            folder = r.mode ? make_folder(temp.path() + "/session", r.mode, r.foreign)
                            : (temp.path() + "/missing").toStdString();
            choice = find_runtime_folder(folder.c_str(), nullptr);
            if (!r.usable) {
                EXPECT_TRUE(contains(choice.problem, "(XDG_RUNTIME_DIR)")) << choice.problem;
            }
        } else {
            folder = (temp.path() + "/runtime-").toStdString() + uid;
            if (r.mode) folder = make_folder(QString::fromStdString(folder), r.mode, r.foreign);
            if (folder == "/") // no foreign fallback without root
                continue;
            choice = find_runtime_folder(nullptr, temp.path().toLocal8Bit().constData());
        }
        if (r.usable) {
            EXPECT_EQ(choice.folder, folder);
            EXPECT_EQ(choice.problem, "");
            struct stat st {};
            ASSERT_EQ(::stat(folder.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0700u);
        } else {
            EXPECT_EQ(choice.folder, "");
            EXPECT_TRUE(contains(choice.problem, "The runtime folder " + folder + " ")) << choice.problem;
            EXPECT_TRUE(contains(choice.problem, r.reason)) << choice.problem;
        }
    }
}

// An unusable folder is not "another copy runs": the program is told apart, warns and runs on.
TEST(RuntimeFolder, UnusableFolderIsReportedNotTakenForARunningCopy) {
    QTemporaryDir temp;
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray open_folder = temp.path().toLocal8Bit();
    ::chmod(open_folder.constData(), 0777);
    qputenv("XDG_RUNTIME_DIR", open_folder);

    message_box_log boxes;
    std::uint32_t handle = 0;
    EXPECT_EQ(claim_program_instance(&handle), instance_claim::unavailable);
    EXPECT_EQ(handle, 0u);
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_TRUE(boxes.seen[0].text.contains(temp.path())) << boxes.seen[0].text.toStdString();
    EXPECT_TRUE(boxes.seen[0].text.contains(QStringLiteral("runs without its single-instance channel")));
    EXPECT_EQ(setup_new_instance(u"_quenderlock_", &handle, 0, 0), 0u);

    // Made private, the same folder serves: the first claim holds the name, the next finds it held.
    ::chmod(open_folder.constData(), 0700);
    boxes.seen.clear();
    EXPECT_EQ(claim_program_instance(&handle), instance_claim::first);
    std::uint32_t second = 0;
    EXPECT_EQ(claim_program_instance(&second), instance_claim::other_running);
    EXPECT_TRUE(boxes.seen.empty());
    release_instance(&handle);
    qputenv("XDG_RUNTIME_DIR", saved);
}
