// The batch job: events and their order, stop and pause, erasing originals, statistics.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "codec/batch_job.h"
#include "codec/format.h"
#include "engine_test_support.h"
#include "varn32/strings.h"

using namespace codec;
using engine_test::pattern;
using engine_test::read_bytes;
using engine_test::u16;
using engine_test::write_bytes;
namespace fs = engine_test::fs;

namespace {

// A copy of one job_event, with null texts stored as empty strings, so the record stays usable
// after the event call returns.
struct recorded_event {
    int code;
    int number;
    std::u16string text;
    std::u16string second;
};

// Records every event; a test may act on an event through `action`.
class recording_sink : public event_sink {
public:
    // The lock guards events against readers on the test thread, such as codes() while the worker
    // is suspended. action runs after the lock is released, so it can call back into the job
    // (RequestStop, Start) without holding it.
    void on_job_event(codec::codec& job, const job_event& e) override {
        {
            std::lock_guard lock(mutex);
            events.push_back({e.code, e.number, e.text ? e.text : u"", e.second_text ? e.second_text : u""});
        }
        if (action) action(job, e);
    }
    // Answers a stop question with stop_answer; stop_questions counts how often the job asked.
    bool confirm_stop() override {
        ++stop_questions;
        return stop_answer;
    }

    // A copy taken under the lock, so callers can read it while the worker still adds events.
    std::vector<int> codes() {
        std::lock_guard lock(mutex);
        std::vector<int> c;
        for (auto& e : events) c.push_back(e.code);
        return c;
    }
    std::size_t count() {
        std::lock_guard lock(mutex);
        return events.size();
    }

    std::mutex mutex;
    std::vector<recorded_event> events;
    // Runs on each event after it is recorded; null means no action.
    std::function<void(codec::codec&, const job_event&)> action;
    bool stop_answer = true;
    int stop_questions = 0;
};

class BatchJob : public ::testing::Test {
protected:
    // Paths become the engine's string list and "secret" becomes the password. run returns false
    // only when Start refuses; otherwise it waits for the batch to end, so tests read final
    // results.
    bool run(const std::vector<fs::path>& files) {
        string_list list;
        for (const auto& f : files) list.push_back(make_string(u16(f)));
        engine_test::password_buffer p(u"secret");
        if (!job.Start(options, list, p.buffer, p.units, sink)) return false;
        job.Wait();
        return true;
    }
    // One text per log item, in the order the job logged them.
    std::vector<std::u16string> log_texts() const {
        std::vector<std::u16string> t;
        for (const auto& item : job.log_items()) t.push_back(item->text);
        return t;
    }

    engine_test::scratch_dir dir;
    // Default options, unless a test sets a member before run.
    job_options options;
    recording_sink sink;
    codec::codec job;
};

} // namespace

TEST(ElapsedText, WrapsHoursAndNeverShowsZeroSeconds) {
    // Elapsed seconds are shown as hours:minutes:seconds, with hours wrapping each day: 3661 is
    // 01:01:01, and 86405 is 86400 + 5, so 00:00:05. A seconds field of zero is shown as one, so 0
    // gives 00:00:01 and 60 gives 00:01:01.
    const std::pair<int64_t, std::u16string> rows[] = {
        {0, u"00:00:01"}, {59, u"00:00:59"}, {60, u"00:01:01"}, {3661, u"01:01:01"}, {86405, u"00:00:05"}};
    for (auto& [seconds, text] : rows) EXPECT_EQ(elapsed_text(seconds), text) << seconds;
}

// With no items the batch still completes and ends, and the elapsed time reads one second because
// zero seconds are never shown.
TEST_F(BatchJob, AnEmptyListSendsOnlyTheEndEvents) {
    ASSERT_TRUE(run({}));
    EXPECT_EQ(sink.codes(), (std::vector<int>{event_batch_complete, event_batch_end}));
    EXPECT_EQ(job.statistics().items, 0);
    EXPECT_EQ(job.statistics().elapsed, u"00:00:01");
    EXPECT_FALSE(job.working());
}

TEST_F(BatchJob, EachFileGetsItsEventsInOrder) {
    // 200000 bytes give several progress events for a.txt, while 10 bytes keep the second file
    // short.
    write_bytes(dir / "a.txt", pattern(200000));
    write_bytes(dir / "b.txt", pattern(10));
    ASSERT_TRUE(run({dir / "a.txt", dir / "b.txt"}));

    // Copied after Wait, once the worker sends no more events.
    std::vector<recorded_event> ev = sink.events;
    ASSERT_GE(ev.size(), 9u);
    EXPECT_EQ(ev[0].code, event_file_start);
    EXPECT_EQ(ev[0].text, u"a.txt");
    // A file-start event carries the file name first and its folder second.
    EXPECT_EQ(ev[0].second, dir.wide());
    std::size_t i = 1;
    int last = -1;
    // The progress events of one file rise strictly and end at 100.
    for (; ev[i].code == event_file_progress; ++i) {
        EXPECT_GT(ev[i].number, last);
        last = ev[i].number;
    }
    EXPECT_EQ(last, 100);
    EXPECT_EQ(ev[i].code, event_file_done);
    EXPECT_EQ(ev[i + 1].code, event_overall_progress);
    // After the first of two files, the overall progress is 1 / 2 = 50 percent.
    EXPECT_EQ(ev[i + 1].number, 50);
    EXPECT_EQ(ev[i + 2].code, event_file_start);
    EXPECT_EQ(ev[i + 2].text, u"b.txt");
    EXPECT_EQ(ev.back().code, event_batch_end);
    EXPECT_EQ(ev[ev.size() - 2].code, event_batch_complete);
    // The last three events are overall progress at 100, batch complete and batch end.
    EXPECT_EQ(ev[ev.size() - 3].code, event_overall_progress);
    EXPECT_EQ(ev[ev.size() - 3].number, 100);

    EXPECT_EQ(log_texts(), (std::vector<std::u16string>{u"Encrypted", u"Encrypted"}));
    const job_statistics& s = job.statistics();
    EXPECT_EQ(s.items, 2);
    EXPECT_EQ(s.encrypted, 2);
    // 200000 + 10 = 200010 bytes, all of them encrypted.
    EXPECT_EQ(s.bytes_encrypted, 200010u);
    EXPECT_EQ(s.bytes_processed, 200010u);
    // No item is current once the batch is over, and the output takes the .drp extension in the
    // same folder.
    EXPECT_EQ(job.current_item_index(), -1);
    EXPECT_TRUE(fs::exists(dir / "a.drp"));
}

// The first run makes one.drp, and the plain file is then removed, so the decryption has to
// recreate it. The second batch holds that encrypted file, a plain file under a folder named
// backup.drp, and a plain file. The middle one is taken for decryption, fails as an invalid file
// and counts its 5 bytes as failed.
TEST_F(BatchJob, PlainFilesAreEncryptedAndDrpPathsDecryptedInOneBatch) {
    write_bytes(dir / "one.txt", pattern(100, 1));
    ASSERT_TRUE(run({dir / "one.txt"}));
    fs::remove(dir / "one.txt");
    fs::create_directory(dir / "backup.drp");
    write_bytes(dir / "backup.drp" / "notes.txt", pattern(5));
    write_bytes(dir / "two.txt", pattern(100, 2));

    ASSERT_TRUE(run({dir / "one.drp", dir / "backup.drp" / "notes.txt", dir / "two.txt"}));
    EXPECT_EQ(log_texts(), (std::vector<std::u16string>{u"Decrypted", u"Invalid Quenderlock file (corrupted?)",
                                                        u"Encrypted"}));
    EXPECT_EQ(read_bytes(dir / "one.txt"), pattern(100, 1));
    const job_statistics& s = job.statistics();
    EXPECT_EQ(s.decrypted, 1);
    EXPECT_EQ(s.encrypted, 1);
    EXPECT_EQ(s.errors, 1);
    EXPECT_EQ(s.bytes_failed, 5u);
    // The encrypt-failed event is only for encryptions.
    for (auto& e : sink.events) EXPECT_NE(e.code, event_encrypt_failed);
}

TEST_F(BatchJob, FailedEncryptionsSendEvent32) {
    // A file that does not exist fails to open; the event carries the error text and the full
    // source path.
    ASSERT_TRUE(run({dir / "missing.txt"}));
    bool seen = false;
    for (auto& e : sink.events)
        if (e.code == event_encrypt_failed) {
            seen = true;
            EXPECT_EQ(e.text, u"File open error");
            EXPECT_EQ(e.second, u16(dir / "missing.txt"));
        }
    EXPECT_TRUE(seen);
}

// Five files of 1000 bytes each, except the third at 1 MiB, so a stop can land while it is still
// in progress.
TEST_F(BatchJob, AStopDuringTheThirdOfFiveFilesEndsTheBatchThere) {
    std::vector<fs::path> files;
    for (int i = 1; i <= 5; ++i) {
        files.push_back(dir / engine_test::numbered("f", static_cast<std::size_t>(i), ".txt"));
        write_bytes(files.back(), pattern(i == 3 ? 1 << 20 : 1000, static_cast<uint32_t>(i)));
    }
    int file_index = -1;
    // The index is taken at each file start; a progress event below 100 during the third file
    // (index 2) requests the stop.
    sink.action = [&](codec::codec& job_, const job_event& e) {
        if (e.code == event_file_start) file_index = job_.current_item_index();
        if (e.code == event_file_progress && file_index == 2 && e.number < 100) job_.RequestStop();
    };
    ASSERT_TRUE(run(files));

    EXPECT_EQ(log_texts(), (std::vector<std::u16string>{u"Encrypted", u"Encrypted", u"Cancelled"}));
    // The stop is asked once and answered yes by default, after which the sink's display state is
    // cancelling. The job reports itself cancelled with no stop request left pending. Items counts
    // all five listed files, although the last two were never reached.
    EXPECT_EQ(sink.stop_questions, 1);
    EXPECT_EQ(sink.display_state(), display_cancelling);
    EXPECT_TRUE(job.cancelled());
    EXPECT_FALSE(job.stop_requested());
    EXPECT_EQ(job.statistics().items, 5);
    EXPECT_EQ(fs::exists(dir / "f3.drp"), false);
    EXPECT_EQ(fs::exists(dir / "f4.drp"), false);
    EXPECT_EQ(fs::exists(dir / "f5.drp"), false);
    // The third file's partial output is gone, and files four and five were never encrypted.
    EXPECT_EQ(engine_test::folder_names(dir.path()),
              (std::vector<std::string>{"f1.drp", "f1.txt", "f2.drp", "f2.txt", "f3.txt", "f4.txt", "f5.txt"}));
    // After file three: its failure event (an encryption), no file-done or overall progress,
    // straight to batch-complete and batch-end.
    const auto codes = sink.codes();
    // after becomes the index of the third file-start event.
    std::size_t starts = 0, after = 0;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (codes[i] == event_file_start && ++starts == 3) after = i;
    }
    std::vector<int> tail;
    // Progress events are left out, as their number depends on timing.
    for (std::size_t i = after + 1; i < codes.size(); ++i)
        if (codes[i] != event_file_progress) tail.push_back(codes[i]);
    EXPECT_EQ(tail, (std::vector<int>{event_encrypt_failed, event_batch_complete, event_batch_end}));
}

TEST_F(BatchJob, AnsweringNoToReallyStopCompletesTheBatch) {
    // Every progress event below 100 requests a stop, so the question may come more than once.
    // Each no lets the batch go on, and both files end encrypted.
    sink.stop_answer = false;
    write_bytes(dir / "a.txt", pattern(300000));
    write_bytes(dir / "b.txt", pattern(10));
    sink.action = [](codec::codec& job_, const job_event& e) {
        if (e.code == event_file_progress && e.number < 100) job_.RequestStop();
    };
    ASSERT_TRUE(run({dir / "a.txt", dir / "b.txt"}));
    EXPECT_GE(sink.stop_questions, 1);
    EXPECT_EQ(log_texts(), (std::vector<std::u16string>{u"Encrypted", u"Encrypted"}));
    EXPECT_FALSE(job.cancelled());
}

TEST_F(BatchJob, ARequestWhileCancellingAsksNothing) {
    // The sink already shows cancelling, so the requests during the batch ask nothing, and the
    // file still ends encrypted.
    sink.set_display_state(display_cancelling);
    write_bytes(dir / "a.txt", pattern(300000));
    sink.action = [](codec::codec& job_, const job_event& e) {
        if (e.code == event_file_progress) job_.RequestStop();
    };
    ASSERT_TRUE(run({dir / "a.txt"}));
    EXPECT_EQ(sink.stop_questions, 0);
    EXPECT_EQ(log_texts(), std::vector<std::u16string>{u"Encrypted"});
}

TEST_F(BatchJob, OriginalsAreErasedAfterTheBatchAndOnlyForSuccesses) {
    // bad.drp is not valid encrypted data, so it fails and is not scheduled for erasing.
    options.erase_originals = true;
    write_bytes(dir / "a.txt", pattern(10));
    write_bytes(dir / "bad.drp", pattern(10));
    write_bytes(dir / "c.txt", pattern(20));
    bool present_at_end = false;
    // At batch complete the originals are still present and the erase list holds the two
    // successes, so erasing happens after that event.
    sink.action = [&](codec::codec& job_, const job_event& e) {
        if (e.code == event_batch_complete) {
            present_at_end = fs::exists(dir / "a.txt") && fs::exists(dir / "c.txt");
            EXPECT_EQ(job_.erase_list().size(), 2u);
        }
    };
    ASSERT_TRUE(run({dir / "a.txt", dir / "bad.drp", dir / "c.txt"}));
    EXPECT_TRUE(present_at_end);
    // Afterwards only the outputs and the failed file remain, and the erase list is empty.
    EXPECT_EQ(engine_test::folder_names(dir.path()), (std::vector<std::string>{"a.drp", "bad.drp", "c.drp"}));
    EXPECT_TRUE(job.erase_list().empty());
}

TEST_F(BatchJob, AnOriginalWhoseOutputWasReplacedIsKept) {
    options.erase_originals = true;
    // With overwrite on, report.doc and report.txt both map to report.drp, so the second
    // encryption replaces the first. report.doc is kept because its encrypted copy is gone, while
    // report.txt is erased.
    options.overwrite = true;
    write_bytes(dir / "report.doc", pattern(10, 1));
    write_bytes(dir / "report.txt", pattern(10, 2));
    ASSERT_TRUE(run({dir / "report.doc", dir / "report.txt"}));
    EXPECT_EQ(log_texts(), (std::vector<std::u16string>{u"Encrypted", u"Encrypted"}));
    // report.drp now holds report.txt; report.doc has no other encrypted copy.
    EXPECT_EQ(engine_test::folder_names(dir.path()), (std::vector<std::string>{"report.doc", "report.drp"}));
}

TEST_F(BatchJob, OutputFolderIsCreatedWithItsParents) {
    // A folder two levels deep under the scratch directory, neither level existing yet; the job
    // creates both.
    options.output_folder = dir.wide("out/deeper");
    write_bytes(dir / "a.txt", pattern(10));
    ASSERT_TRUE(run({dir / "a.txt"}));
    EXPECT_TRUE(fs::exists(dir / "out" / "deeper" / "a.drp"));
}

TEST_F(BatchJob, TheAlgorithmByteIsTheClampedAlgorithmNumber) {
    // The byte at offset 6 of the output holds the algorithm number: 2 and 3 are written as they
    // are, 7 and -1 as 0. The output is removed each round, so every run starts without it.
    for (auto [number, byte] : {std::pair{2, 2}, std::pair{7, 0}, std::pair{-1, 0}, std::pair{3, 3}}) {
        job.algorithm_number = number;
        write_bytes(dir / "a.txt", pattern(10));
        ASSERT_TRUE(run({dir / "a.txt"}));
        EXPECT_EQ(read_bytes(dir / "a.drp")[6], byte) << number;
        EXPECT_EQ(job.written_algorithm(), byte);
        fs::remove(dir / "a.drp");
    }
}

TEST_F(BatchJob, SuspendHoldsTheWorkerUntilResume) {
    write_bytes(dir / "a.txt", pattern(300000));
    write_bytes(dir / "b.txt", pattern(10));
    std::atomic<bool> suspended{false};
    sink.action = [&](codec::codec& job_, const job_event& e) {
        // Suspending from the first file's start event holds the worker there, and the flag lets
        // the test thread wait for it.
        if (e.code == event_file_start && job_.current_item_index() == 0) suspended = job_.Suspend();
    };
    string_list list{make_string(u16(dir / "a.txt")), make_string(u16(dir / "b.txt"))};
    engine_test::password_buffer p(u"secret");
    ASSERT_TRUE(job.Start(options, list, p.buffer, p.units, sink));
    while (!suspended) std::this_thread::yield();
    EXPECT_TRUE(job.suspended());
    // Suspend and Resume each succeed only once per change of state; a repeated call returns
    // false.
    EXPECT_FALSE(job.Suspend()); // already
    // The pause gives a running worker time to finish a.txt, so a file-done event here would show
    // it was not held.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (int code : sink.codes()) EXPECT_NE(code, event_file_done); // held at the first chunk boundary
    EXPECT_TRUE(job.Resume());
    EXPECT_FALSE(job.Resume());
    // Resume lets the worker go on, and Wait returns once both files are encrypted.
    job.Wait();
    EXPECT_EQ(log_texts(), (std::vector<std::u16string>{u"Encrypted", u"Encrypted"}));
}

TEST_F(BatchJob, StartRefusesWhileWorkingAndWorksAgainAfterRelease) {
    write_bytes(dir / "a.txt", pattern(10));
    bool second_start = true;
    sink.action = [&](codec::codec& job_, const job_event& e) {
        engine_test::password_buffer p(u"x");
        // A Start from inside an event while the batch still runs is refused. ReleaseThreadHandle
        // at batch end leaves the job startable, as the second run shows.
        if (e.code == event_file_start) second_start = job_.Start(options, {}, p.buffer, p.units, sink);
        if (e.code == event_batch_end) job_.ReleaseThreadHandle();
    };
    ASSERT_TRUE(run({dir / "a.txt"}));
    EXPECT_FALSE(second_start);
    sink.action = nullptr;
    // The output is removed, so the second run must write it anew.
    fs::remove(dir / "a.drp");
    ASSERT_TRUE(run({dir / "a.txt"}));
    EXPECT_TRUE(fs::exists(dir / "a.drp"));
}

TEST_F(BatchJob, WaitJoinsTheWorker) {
    // After Wait the job keeps no thread handle.
    ASSERT_TRUE(run({}));
    EXPECT_FALSE(job.has_thread_handle());
}

TEST_F(BatchJob, ABatchStartedFromTheLastEventJoinsTheWorkerBeforeIt) {
    write_bytes(dir / "a.txt", pattern(10));
    write_bytes(dir / "b.txt", pattern(10));
    bool second_start = false;
    sink.action = [&](codec::codec& job_, const job_event& e) {
        // Only the first batch's end starts another batch, so the second batch's end event does
        // nothing here.
        if (e.code != event_batch_end || second_start) return;
        engine_test::password_buffer p(u"secret");
        // Still inside this event the worker cannot be joined: the handle stays for the next one.
        job_.ReleaseThreadHandle();
        EXPECT_TRUE(job_.has_thread_handle());
        // The second batch starts from inside the first batch's last event, and the start
        // succeeds.
        second_start = job_.Start(options, {make_string(u16(dir / "b.txt"))}, p.buffer, p.units, sink);
    };
    ASSERT_TRUE(run({dir / "a.txt"}));
    // run waited on the first batch; this waits on the second, after which no handle remains and
    // both outputs exist.
    job.Wait(); // the second batch
    EXPECT_TRUE(second_start);
    EXPECT_FALSE(job.has_thread_handle());
    EXPECT_TRUE(fs::exists(dir / "a.drp"));
    EXPECT_TRUE(fs::exists(dir / "b.drp"));
}

TEST_F(BatchJob, DestroyingAWorkingJobEndsItsThread) {
    write_bytes(dir / "a.txt", pattern(2 << 20));
    // 2 MiB, so the job is likely still working when it is destroyed; destroying it must end the
    // worker thread before the test goes on.
    auto local = std::make_unique<codec::codec>();
    string_list list{make_string(u16(dir / "a.txt"))};
    engine_test::password_buffer p(u"secret");
    ASSERT_TRUE(local->Start(options, list, p.buffer, p.units, sink));
    local.reset();
    // Either the file was done before the stop, or the stop removed its partial output.
    for (const std::string& name : engine_test::folder_names(dir.path()))
        EXPECT_TRUE(name == "a.txt" || name == "a.drp") << name;
}

// A stop during the erase step leaves the originals not yet reached, and the log names each of
// them: they are still there in clear.
TEST_F(BatchJob, AStopWhileErasingLogsEveryOriginalItLeft) {
    class stopping_sink : public recording_sink {
    public:
        // Erases through the base class first. On the first call only, it then marks the display
        // as erasing and requests a stop, which the default stop_answer confirms.
        erase_failures erase_files(const original_list& originals) override {
            erase_failures failures = event_sink::erase_files(originals);
            if (calls++ == 0) {
                set_display_state(display_erasing);
                job->RequestStop(); // answered Yes: the next slices are not erased
            }
            return failures;
        }
        codec::codec* job = nullptr;
        int calls = 0;
    };
    stopping_sink stopping;
    stopping.job = &job;
    // Each original is one byte, and all encryptions succeed, so every original is due for
    // erasing.
    const std::size_t count = 4096 + 3; // one slice of the erase step and three originals more
    string_list list;
    for (std::size_t i = 0; i < count; ++i) {
        const fs::path file = dir / engine_test::numbered("f", i, ".txt");
        write_bytes(file, {1});
        list.push_back(make_string(u16(file)));
    }
    options.erase_originals = true;
    engine_test::password_buffer p(u"secret");
    ASSERT_TRUE(job.Start(options, list, p.buffer, p.units, stopping));
    job.Wait();
    // The stop came after the first slice, so erase_files is never called again.
    EXPECT_EQ(stopping.calls, 1);
    // Every log item other than "Encrypted" must name an original left by the stop. Three are
    // expected, each still on disk, and each counts as an error.
    std::vector<std::u16string> kept;
    for (const auto& item : job.log_items())
        if (item->text != u"Encrypted") {
            EXPECT_EQ(item->text, u"Original not erased [erasing was stopped]");
            kept.push_back(item->source_path);
        }
    ASSERT_EQ(kept.size(), 3u);
    for (const std::u16string& path : kept) EXPECT_TRUE(fs::exists(fs::path(std::u16string(path))));
    EXPECT_EQ(job.statistics().errors, 3);
}
