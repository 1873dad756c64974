// What a batch does when files change, break or hide under it: nothing is lost, nothing failed
// is reported as done, and no file goes unmentioned.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "codec/batch_job.h"
#include "codec/job_file_list.h"
#include "engine_test_support.h"

using namespace codec;
using engine_test::pattern;
using engine_test::read_bytes;
using engine_test::u16;
using engine_test::write_bytes;
namespace fs = engine_test::fs;

namespace {

// Lets a test act on the files at a chosen event while the job runs; with no action set, events
// are ignored.
class acting_sink : public event_sink {
public:
    void on_job_event(codec::codec& job, const job_event& e) override {
        if (action) action(job, e);
    }
    std::function<void(codec::codec&, const job_event&)> action;
};

class DataSafety : public ::testing::Test {
protected:
    void run(const std::vector<fs::path>& files) {
        string_list list;
        for (const auto& f : files) list.push_back(make_string(u16(f)));
        run_list(list);
    }
    // Every batch uses the password "secret"; Start must succeed, and the job is waited on before
    // returning, so the test reads the log and statistics of a finished batch.
    void run_list(const string_list& list) {
        engine_test::password_buffer p(u"secret");
        ASSERT_TRUE(job.Start(options, list, p.buffer, p.units, sink));
        job.Wait();
    }
    // Keeps only each log item's text, in log order.
    std::vector<std::u16string> texts() const {
        std::vector<std::u16string> t;
        for (const auto& item : job.log_items()) t.push_back(item->text);
        return t;
    }
    // report.txt (108,894 bytes of pattern 1) and its encryption report.drp, one bit of the data
    // flipped.
    void make_damaged_report() {
        write_bytes(dir / "report.txt", pattern(108894, 1));
        run({dir / "report.txt"});
        auto encrypted = read_bytes(dir / "report.drp");
        // XOR with 0x40 flips exactly one bit at offset 5,744 of the encrypted file; report.txt
        // itself is left in place, as the later tests rely on.
        encrypted[744 + 5000] ^= 0x40;
        write_bytes(dir / "report.drp", encrypted);
    }
    // lstat reports on the path itself, not a link's target; the 07777 mask keeps the permission,
    // setuid, setgid and sticky bits and drops the file type, and 0 means the path could not be
    // examined.
    static unsigned mode_of(const fs::path& p) {
        struct stat st {};
        return ::lstat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }

    engine_test::scratch_dir dir;
    job_options options;
    acting_sink sink;
    // One job serves every run of a test; the two-round loop below expects texts() to hold only
    // the latest batch's items.
    codec::codec job;
};

} // namespace

TEST_F(DataSafety, ASourceThatGrowsWhileEncryptedFailsAndIsNeverErased) {
    // 3 << 20 = 3,145,728 bytes, large enough that a progress event arrives while the file is
    // still being read.
    write_bytes(dir / "log.txt", pattern(3 << 20));
    options.erase_originals = true;
    bool grown = false;
    sink.action = [&](codec::codec&, const job_event& e) {
        // The flag makes the append happen once, though progress events repeat.
        if (e.code == event_file_progress && !grown) {
            std::ofstream(dir / "log.txt", std::ios::app) << "a new line the job never saw\n";
            grown = true;
        }
    };
    run({dir / "log.txt"});
    ASSERT_TRUE(grown);
    EXPECT_EQ(texts(), std::vector<std::u16string>{u"File read error [" + u16(dir / "log.txt") + u"]"});
    // The appended line is 29 bytes with its newline; the grown original is still there at full
    // size.
    EXPECT_EQ(fs::file_size(dir / "log.txt"), (3u << 20) + 29);
    // No output and no part file remain beside the original.
    EXPECT_EQ(engine_test::folder_names(dir.path()), std::vector<std::string>{"log.txt"});
}

TEST_F(DataSafety, ADamagedFileNeverReplacesAnExistingOne) {
    make_damaged_report();

    options.overwrite = true;
    // Round 1 saves to "report (damaged).txt"; round 2 finds that name taken and uses "(damaged
    // 2)", while report.txt is never replaced although overwriting is on.
    for (int round = 1; round <= 2; ++round) {
        run({dir / "report.drp"});
        const std::string kept = round == 1 ? "report (damaged).txt" : "report (damaged 2).txt";
        EXPECT_EQ(texts(), std::vector<std::u16string>{u"Invalid checksum (file corrupted?) [" + u16(dir / kept) + u"]"});
        EXPECT_EQ(read_bytes(dir / "report.txt"), pattern(108894, 1)); // untouched
        // All 108,894 bytes are saved, the flipped bit notwithstanding.
        EXPECT_EQ(fs::file_size(dir / kept), 108894u);                  // what could be saved
    }
}

// Overwriting off, a damaged file whose name is taken writes nothing: the name is refused as
// it is for an intact one (small files learn it only when their output is finished).
TEST_F(DataSafety, ADamagedFileWhoseNameIsTakenIsRefusedAsExisting) {
    make_damaged_report();
    run({dir / "report.drp"});
    EXPECT_EQ(texts(), std::vector<std::u16string>{u"File exists already [" + u16(dir / "report.txt") + u"]"});
    EXPECT_EQ(read_bytes(dir / "report.txt"), pattern(108894, 1));
    // No damaged copy was written beside the two files.
    EXPECT_EQ(engine_test::folder_names(dir.path()), (std::vector<std::string>{"report.drp", "report.txt"}));
}

// An immutable file cannot be erased or replaced: it fails as denied access before anything is
// written, though its owner's bits allow reading and writing.
TEST_F(DataSafety, AnImmutableFileFailsAsDeniedAccess) {
    write_bytes(dir / "fixed.txt", pattern(100, 1));
    const int fd = ::open((dir / "fixed.txt").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    int flags = 0;
    // The comma expression reads the flags, ORs in the immutable bit, then writes them back;
    // either ioctl failing leaves made false.
    const bool made = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                      (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    if (!made) {
        ::close(fd);
        GTEST_SKIP() << "no immutable files here (needs the right and a file system that has them)";
    }
    options.erase_originals = true;
    run({dir / "fixed.txt"});
    // The flag is cleared after the run so the scratch folder can be removed.
    flags &= ~FS_IMMUTABLE_FL;
    ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    ::close(fd);
    // This message carries no path, unlike the others.
    EXPECT_EQ(texts(), std::vector<std::u16string>{u"File no access"});
    EXPECT_EQ(engine_test::folder_names(dir.path()), std::vector<std::string>{"fixed.txt"});
}

TEST_F(DataSafety, EveryFileAFolderHoldsIsListed) {
    fs::create_directories(dir / "tree");
    // The tree holds a plain file, a dangling link, a link to itself, a name with bytes that are
    // not UTF-8, and a link to a folder.
    write_bytes(dir / "tree" / "plain.txt", {1});
    fs::create_symlink("nowhere", dir / "tree" / "dangling");
    fs::create_symlink("loop", dir / "tree" / "loop");
    write_bytes(dir / "tree" / "bad\xff\xfe.txt", {2});
    fs::create_directories(dir / "tree" / "outside");
    fs::create_directory_symlink(dir / "tree" / "outside", dir / "tree" / "linked-folder");
    // A tree deeper than the system's path limit, made by descriptor.
    int fd = ::open((dir / "tree").c_str(), O_RDONLY | O_DIRECTORY);
    // 80 levels of 61 bytes each (name and slash) give more than 4,880 bytes of path; each level
    // is made relative to the previous descriptor, so no call ever sees the whole path.
    const std::string level(60, 'd');
    for (int i = 0; i < 80; ++i) {
        ASSERT_EQ(::mkdirat(fd, level.c_str(), 0755), 0);
        const int next = ::openat(fd, level.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        fd = next;
    }
    const int deep = ::openat(fd, "deep.txt", O_WRONLY | O_CREAT, 0644);
    ::close(deep);
    ::close(fd);

    string_list files;
    rebuild_file_list({make_string(u16(dir / "tree"))}, true, filter_all, files);
    std::vector<std::u16string> names;
    for (auto& f : files) names.push_back(*f);
    std::sort(names.begin(), names.end());
    std::u16string deep_path = u16(dir / "tree") + u"/";
    for (int i = 0; i < 80; ++i) deep_path += u16(level) + u"/";
    // The folder link adds no entry, the folder it reaches being empty.
    std::vector<std::u16string> expected = {u16(dir / "tree" / "bad\xff\xfe.txt"), u16(dir / "tree" / "dangling"),
                                            u16(dir / "tree" / "loop"), u16(dir / "tree" / "plain.txt"),
                                            deep_path + u"deep.txt"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);

    // Each is either processed or reported: the job's log names every one of them.
    run_list(files);
    // One log item per listed file, and 2 encrypted plus 3 errors make all five.
    ASSERT_EQ(job.log_items().size(), expected.size());
    EXPECT_EQ(job.statistics().encrypted, 2);
    EXPECT_EQ(job.statistics().errors, 3);
    // The name with bad bytes is one of the two encrypted: its .drp is 744 + 16 bytes for one byte
    // of data.
    EXPECT_EQ(read_bytes(dir / "tree" / "bad\xff\xfe.drp").size(), 744u + 16);
    // The too-deep tree is removed with rm -rf.
    EXPECT_EQ(std::system(("rm -rf '" + (dir / "tree").string() + "'").c_str()), 0);
}

TEST_F(DataSafety, NamesThatAreNotUtf8KeepTheirOwnBytes) {
    // "\xff" is no UTF-8; "\xef\xbf\xbd" is a real U+FFFD, which a lossy mapping would confuse.
    write_bytes(dir / "a\xff.txt", pattern(100, 1));
    write_bytes(dir / "a\xef\xbf\xbd.txt", pattern(200, 2));
    run({dir / "a\xff.txt", dir / "a\xef\xbf\xbd.txt"});
    // Each name maps to its own output, so neither overwrote the other.
    EXPECT_EQ(texts(), (std::vector<std::u16string>{u"Encrypted", u"Encrypted"}));
    // The originals are removed so the decrypted files cannot be confused with them.
    fs::remove(dir / "a\xff.txt");
    fs::remove(dir / "a\xef\xbf\xbd.txt");
    run({dir / "a\xff.drp", dir / "a\xef\xbf\xbd.drp"});
    EXPECT_EQ(texts(), (std::vector<std::u16string>{u"Decrypted", u"Decrypted"}));
    EXPECT_EQ(read_bytes(dir / "a\xff.txt"), pattern(100, 1));
    EXPECT_EQ(read_bytes(dir / "a\xef\xbf\xbd.txt"), pattern(200, 2));
}

TEST_F(DataSafety, ALocalNameWithAControlCharacterIsNotEncrypted) {
    // Its stored name could never be decrypted again.
    write_bytes(dir / "two\nlines.txt", {1});
    run({dir / "two\nlines.txt"});
    EXPECT_EQ(texts(), std::vector<std::u16string>{u"File name holds a control character [" + u16(dir / "two\nlines.txt") +
                                                   u"]"});
    // Nothing was written for that name.
    EXPECT_FALSE(fs::exists(dir / "two\nlines.drp"));
}

TEST_F(DataSafety, OriginalsThatStayAreReportedNotPassedOver) {
    write_bytes(dir / "a.txt", {1});
    write_bytes(dir / "real.txt", {2});
    fs::create_symlink("real.txt", dir / "b.txt");
    options.erase_originals = true;
    write_bytes(dir / "gone.txt", {3});
    options.erase_originals = true;
    // Originals the erase cannot remove: a folder took one's name after it was encrypted, another
    // is no longer there.
    sink.action = [&](codec::codec&, const job_event& e) {
        if (e.code != event_batch_complete) return;
        fs::remove(dir / "a.txt");
        fs::create_directories(dir / "a.txt" / "inside");
        fs::remove(dir / "gone.txt");
    };
    run({dir / "a.txt", dir / "b.txt", dir / "gone.txt"});
    // Three encryptions come first, then one erase outcome per source in batch order, and all
    // three outcomes count as errors.
    EXPECT_EQ(texts(), (std::vector<std::u16string>{u"Encrypted", u"Encrypted", u"Encrypted",
                                                    u"Original changed after encryption; not erased",
                                                    u"Only the symbolic link was erased, not the file it points to",
                                                    u"Original not erased [No such file or directory]"}));
    EXPECT_EQ(job.log_items()[3]->source_path, u16(dir / "a.txt"));
    EXPECT_EQ(job.log_items()[4]->source_path, u16(dir / "b.txt"));
    EXPECT_EQ(job.log_items()[5]->source_path, u16(dir / "gone.txt"));
    EXPECT_EQ(job.statistics().errors, 3);
    EXPECT_TRUE(fs::exists(dir / "real.txt"));
    // Neither the link's target nor the folder that took a.txt's name was removed.
    EXPECT_TRUE(fs::exists(dir / "a.txt" / "inside"));
}

namespace {

// File times advance in clock ticks of a few milliseconds: a change made in the tick the original
// was read in would carry the same change time. Waits until a new file's change time differs.
void pass_a_file_clock_tick(const fs::path& f) {
    // The probe is written again until its change time differs from the original's, so any change
    // made afterwards carries a change time the job has not seen.
    struct stat before {}, probe {};
    ASSERT_EQ(::stat(f.c_str(), &before), 0);
    // The probe sits next to the original, on the same file system.
    const fs::path probe_path = fs::path(f) += ".tick";
    do {
        write_bytes(probe_path, {1});
        ASSERT_EQ(::stat(probe_path.c_str(), &probe), 0);
    } while (probe.st_ctim.tv_sec == before.st_ctim.tv_sec && probe.st_ctim.tv_nsec == before.st_ctim.tv_nsec);
    fs::remove(probe_path);
}

} // namespace

TEST_F(DataSafety, AnOriginalChangedAfterItsOutputWasWrittenIsKept) {
    // Each row changes the first original between its encryption and the erase step, in one of
    // the ways the erase must notice; the second original of the batch is erased as usual.
    const struct {
        const char* what;
        std::function<void(const fs::path&)> change;
    } rows[] = {
        {"appended", [](const fs::path& f) { std::ofstream(f, std::ios::app) << "more"; }},
        {"rewritten in place, same size",
         [](const fs::path& f) {
             const int fd = ::open(f.c_str(), O_WRONLY);
             ASSERT_GE(fd, 0);
             // One byte is overwritten at offset 0, keeping the size.
             ASSERT_EQ(::pwrite(fd, "\x7f", 1, 0), 1);
             // Back to the old modification time: the change time still tells.
             const timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
             ::futimens(fd, times);
             ::close(fd);
         }},
        {"permissions changed", [](const fs::path& f) { fs::permissions(f, fs::perms::owner_read); }},
        {"replaced by another file",
         [](const fs::path& f) {
             // The replacement has the same 100 bytes as the original, so only the file's identity
             // differs.
             write_bytes(fs::path(f) += ".new", pattern(100, 1));
             fs::rename(fs::path(f) += ".new", f);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row gets a fresh folder, but reuses the fixture's job, options and sink.
        engine_test::scratch_dir here;
        write_bytes(here / "report.txt", pattern(100, 1));
        write_bytes(here / "other.txt", pattern(50, 2));
        // The same-size row starts from a modification time of 1,000,000,000 s, the value its
        // change restores, so only the change time differs.
        if (std::string(row.what).find("same size") != std::string::npos) {
            const timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
            ::utimensat(AT_FDCWD, (here / "report.txt").c_str(), times, 0);
        }
        options.erase_originals = true;
        // The change is made once the batch completes, after the clock tick, and so before the
        // erase step.
        sink.action = [&](codec::codec&, const job_event& e) {
            if (e.code != event_batch_complete) return;
            pass_a_file_clock_tick(here / "report.txt");
            row.change(here / "report.txt");
        };
        run({here / "report.txt", here / "other.txt"});
        EXPECT_EQ(texts(), (std::vector<std::u16string>{u"Encrypted", u"Encrypted",
                                                        u"Original changed after encryption; not erased"}));
        EXPECT_EQ(job.log_items()[2]->source_path, u16(here / "report.txt"));
        EXPECT_EQ(job.statistics().errors, 1);
        // The changed original stays, and other.txt was erased as usual.
        EXPECT_EQ(engine_test::folder_names(here.path()), (std::vector<std::string>{"other.drp", "report.drp", "report.txt"}));
    }
}

TEST_F(DataSafety, AFolderSwappedForALinkBeforeTheEraseKeepsWhatItNowReaches) {
    // Someone who owns pub/ puts a link to another folder in place of pub/work after the batch
    // read pub/work/report.txt: the erase must not reach the other folder's report.txt, nor
    // look for the original anywhere but in the folder it was read in.
    fs::create_directories(dir / "pub" / "work");
    fs::create_directories(dir / "victim");
    write_bytes(dir / "pub" / "work" / "report.txt", pattern(100, 1));
    write_bytes(dir / "victim" / "report.txt", pattern(100, 1));
    options.erase_originals = true;
    sink.action = [&](codec::codec&, const job_event& e) {
        if (e.code != event_batch_complete) return;
        // The real folder is renamed to moved and a link to victim takes its name.
        fs::rename(dir / "pub" / "work", dir / "pub" / "moved");
        fs::create_directory_symlink(dir / "victim", dir / "pub" / "work");
    };
    run({dir / "pub" / "work" / "report.txt"});
    EXPECT_EQ(texts(), (std::vector<std::u16string>{u"Encrypted", u"Original's folder was replaced; not erased"}));
    EXPECT_EQ(job.statistics().errors, 1);
    EXPECT_EQ(read_bytes(dir / "victim" / "report.txt"), pattern(100, 1));
    // The original remains beside its output in the folder it was read in.
    EXPECT_EQ(engine_test::folder_names(dir / "pub" / "moved"), (std::vector<std::string>{"report.drp", "report.txt"}));
}

TEST_F(DataSafety, AnOriginalWithOtherNamesLosesOnlyItsOwnAndTheLogSaysSo) {
    fs::create_directories(dir / "backup");
    write_bytes(dir / "doc.txt", pattern(100, 1));
    // A second name for the same data, in another folder.
    fs::create_hard_link(dir / "doc.txt", dir / "backup" / "doc.txt");
    options.erase_originals = true;
    run({dir / "doc.txt"});
    EXPECT_EQ(texts(), (std::vector<std::u16string>{
                           u"Encrypted", u"Only this name was removed; the data remains under its other names"}));
    // Losing only one name is logged but not counted as an error.
    EXPECT_EQ(job.statistics().errors, 0);
    EXPECT_FALSE(fs::exists(dir / "doc.txt"));
    EXPECT_EQ(read_bytes(dir / "backup" / "doc.txt"), pattern(100, 1));
}

TEST_F(DataSafety, OutputsTakeTheirSourcesPermissionsAndPartsAreOwnerOnly) {
    const std::pair<const char*, unsigned> rows[] = {{"private.txt", 0600}, {"shared.txt", 0644}, {"group.txt", 0640}};
    unsigned part_mode = 0;
    // Records the mode of the part file seen at the first progress event that finds one; 2 MiB
    // sources make progress happen while it exists.
    sink.action = [&](codec::codec&, const job_event& e) {
        if (e.code != event_file_progress || part_mode) return;
        for (auto& entry : fs::directory_iterator(dir.path()))
            if (entry.path().extension() == ".part") part_mode = mode_of(entry.path());
    };
    for (auto [name, mode] : rows) {
        write_bytes(dir / name, pattern(2 << 20));
        ::chmod((dir / name).c_str(), mode);
    }
    run({dir / "private.txt", dir / "shared.txt", dir / "group.txt"});
    // The part is owner-only even when the source is readable by others.
    EXPECT_EQ(part_mode, 0600u);
    for (auto [name, mode] : rows) {
        const fs::path drp = (dir / name).replace_extension(".drp");
        EXPECT_EQ(mode_of(drp), mode) << name;
        fs::remove(dir / name);
        // Decrypting restores the original's mode on the new file.
        run({drp});
        EXPECT_EQ(mode_of(dir / name), mode) << name;
    }
}

TEST_F(DataSafety, StalePartsOfInterruptedJobsAreRemovedWhenTheFolderIsWrittenAgain) {
    // Writes 10 bytes, dates them age seconds back (a negative age dates them ahead), and hands
    // them to another owner when one is given, which needs root.
    const auto make = [&](const std::string& name, time_t age, uid_t owner) {
        write_bytes(dir / name, pattern(10));
        const timeval times[2] = {{::time(nullptr) - age, 0}, {::time(nullptr) - age, 0}};
        ::utimes((dir / name).c_str(), times);
        if (owner != ::geteuid()) (void)!::chown((dir / name).c_str(), owner, static_cast<gid_t>(-1));
    };
    make(".ql-0123456789abcdef.part", 3600, ::geteuid()); // ours, stale
    make(".ql-fedcba9876543210.part", -3600, ::geteuid()); // written after this run began
    make(".ql-not-our-pattern.part", 3600, ::geteuid());
    const bool can_chown = ::geteuid() == 0;
    if (can_chown) make(".ql-00000000000000aa.part", 3600, 54321); // someone else's
    write_bytes(dir / "a.txt", {1});
    run({dir / "a.txt"});
    // Only our own stale part is removed: one dated after the run began, one not matching the name
    // pattern and one owned by someone else all stay.
    std::vector<std::string> expected = {".ql-fedcba9876543210.part", ".ql-not-our-pattern.part", "a.drp", "a.txt"};
    // Someone else's part is expected first, where its name sorts.
    if (can_chown) expected.insert(expected.begin(), ".ql-00000000000000aa.part");
    EXPECT_EQ(engine_test::folder_names(dir.path()), expected);
}
