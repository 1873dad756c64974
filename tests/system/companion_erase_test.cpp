// The batch's erase step in the program: with "UseScourmill" on and the companion listening in
// the user's runtime folder, the originals go to it and the window shows the erasing state.
#include <fcntl.h>
#include <unistd.h>

#include <QWidget>
#include <filesystem>

#include "companion_fixture.h"
#include "gui_test_support.h"
#include "quenderlock/job_event_bridge.h"

namespace {

class CompanionErase : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved so that TearDown can restore it, or unset it when there was none.
        if (const char* old = std::getenv("XDG_RUNTIME_DIR"))
            old_runtime_ = old;
        std::filesystem::create_directory(folder / "runtime");
        // The runtime folder is left with owner permissions only.
        std::filesystem::permissions(folder / "runtime", std::filesystem::perms::owner_all);
        ::setenv("XDG_RUNTIME_DIR", (folder / "runtime").c_str(), 1);
        for (const char* name : {"a.txt", "b.txt"}) {
            write_text(folder / name, std::string(5000, 'x'));
            // A descriptor held on each file still reads its contents after the name is deleted,
            // which is what zeroed uses.
            held.push_back(::open((folder / name).c_str(), O_RDONLY | O_CLOEXEC));
            codec::original_file original;
            // A file that cannot be identified stops the test in SetUp.
            ASSERT_TRUE(codec::identify_original(path_from_native((folder / name).string()), original));
            paths.push_back(original);
        }
    }
    void TearDown() override
    {
        for (int fd : held)
            ::close(fd);
        if (old_runtime_.empty())
            ::unsetenv("XDG_RUNTIME_DIR");
        else
            ::setenv("XDG_RUNTIME_DIR", old_runtime_.c_str(), 1);
    }
    bool zeroed(int fd)
    {
        std::string seen(5000, '?');
        // True only when all 5,000 bytes read at offset 0 are zero bytes.
        return ::pread(fd, seen.data(), seen.size(), 0) == 5000 && seen == std::string(5000, '\0');
    }

    scratch_folder folder;
    std::string old_runtime_;
    std::vector<int> held;
    codec::original_list paths;
    program_state state;
    // g refers into state, so state must be declared first.
    globals_singleton& g = state.g();
    QWidget window;
};

TEST_F(CompanionErase, UseScourmillSendsTheOriginalsToTheCompanion)
{
    // The companion listens under the runtime folder that SetUp put in XDG_RUNTIME_DIR.
    companion_process companion((folder / "runtime" / "Scourmill").string());
    ASSERT_TRUE(companion.ready());
    g.options.use_scourmill = true;
    job_event_bridge bridge(&window, {});
    bridge.erase_files(paths);
    EXPECT_EQ(g.display_state.load(), int(codec::display_erasing));
    EXPECT_FALSE(std::filesystem::exists(folder / "a.txt"));
    EXPECT_FALSE(std::filesystem::exists(folder / "b.txt"));
    // The companion overwrote each file with zeros before the names went, as the held descriptors
    // show.
    for (int fd : held)
        EXPECT_TRUE(zeroed(fd));
}

TEST_F(CompanionErase, WithoutUseScourmillTheOriginalsAreDeletedPlainly)
{
    companion_process companion((folder / "runtime" / "Scourmill").string());
    ASSERT_TRUE(companion.ready());
    g.options.use_scourmill = false;
    // Set to 0 beforehand, so an unchanged 0 shows that no erasing state was shown.
    g.display_state = 0;
    job_event_bridge bridge(&window, {});
    bridge.erase_files(paths);
    EXPECT_EQ(g.display_state.load(), 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "a.txt"));
    // A plain deletion leaves the old contents readable through the held descriptors.
    for (int fd : held)
        EXPECT_FALSE(zeroed(fd)) << "deleted without the companion";
}

} // namespace
