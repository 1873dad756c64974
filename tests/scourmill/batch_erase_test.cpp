// A batch that erases its originals through the companion, as the program runs it: the erase
// step of the job's event sink hands the list to the eraser, which finds the real companion.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "codec/batch_job.h"
#include "companion_fixture.h"
#include "engine_test_support.h"
#include "scourmill/erase_originals.h"

namespace fs = std::filesystem;

namespace {

// An event sink that ignores job events and hands the job's erase step to an originals_eraser
// bound to the companion's socket; the erase callback sets the sink's display to erasing, which
// the test reads afterwards.
class companion_sink : public codec::event_sink {
public:
    explicit companion_sink(const std::string& socket) : eraser(socket) {}
    void on_job_event(codec::codec&, const codec::job_event&) override {}
    codec::erase_failures erase_files(const codec::original_list& originals) override {
        // true allows the eraser to use the companion.
        return eraser.erase(originals, true, [this] { set_display_state(codec::display_erasing); });
    }
    // A stop of the job is passed on to the eraser.
    void stop_erasing() override { eraser.stop(); }

    scourmill::originals_eraser eraser;
};

TEST(batch_erase, originals_are_overwritten_by_the_companion_before_they_are_gone) {
    engine_test::scratch_dir dir;
    const std::string socket = (dir / "Scourmill").string();
    companion_process companion(socket);
    ASSERT_TRUE(companion.ready());

    std::vector<int> held;
    string_list files;
    for (const char* name : {"letter.txt", "photo.raw"}) {
        engine_test::write_bytes(dir / name, engine_test::pattern(200000));
        // Descriptors opened before the job still read the files' data after the names are
        // deleted, showing what was left in them.
        held.push_back(::open((dir / name).c_str(), O_RDONLY | O_CLOEXEC));
        files.push_back(make_string(engine_test::u16(dir / name)));
    }

    companion_sink sink(socket);
    codec::job_options options;
    options.erase_originals = true;
    codec::codec job;
    engine_test::password_buffer password(u"secret");
    ASSERT_TRUE(job.Start(options, files, password.buffer, password.units, sink));
    job.Wait();

    EXPECT_TRUE(sink.eraser.used_companion());
    EXPECT_EQ(sink.display_state(), codec::display_erasing);
    // Only the socket and the two outputs remain; both originals are gone.
    EXPECT_EQ(engine_test::folder_names(dir.path()), (std::vector<std::string>{"Scourmill", "letter.drp", "photo.drp"}));
    for (int fd : held) {
        std::vector<char> seen(200000);
        ASSERT_EQ(::pread(fd, seen.data(), seen.size(), 0), ssize_t(seen.size()));
        // All zeros through a held descriptor means the data was overwritten in place before the
        // name went away.
        EXPECT_EQ(seen, std::vector<char>(seen.size(), 0)) << "the original was not overwritten";
        ::close(fd);
    }
}

} // namespace
