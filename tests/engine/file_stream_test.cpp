// FileStream and the two path operations.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "codec/file_stream.h"
#include "engine_test_support.h"

using namespace codec;
using engine_test::read_bytes;
using engine_test::write_bytes;

class FileStreamTest : public ::testing::Test {
protected:
    engine_test::scratch_dir dir;
};

TEST_F(FileStreamTest, ReadPastTheEndDeliversWhatIsThereAndZeroesTheRest) {
    write_bytes(dir / "f", engine_test::pattern(20));
    FileStream s;
    // Buffer capacity 0: this stream is read only through caller buffers.
    ASSERT_TRUE(s.Open(dir.wide("f"), true, FileStream::read_access, FileStream::open_existing, 0, 0));
    EXPECT_EQ(s.size(), 20u);
    // Position 17 of 20 leaves 3 bytes, so count comes back as 3 and bytes 3 to 9 are zeroed over
    // the 0xEE fill.
    ASSERT_TRUE(s.Seek(17));
    uint8_t buf[10];
    std::fill(std::begin(buf), std::end(buf), 0xEE);
    uint32_t count = 10;
    EXPECT_TRUE(s.Read(buf, count));
    EXPECT_EQ(count, 3u);
    for (int i = 3; i < 10; ++i) EXPECT_EQ(buf[i], 0) << i;

    count = 0;
    EXPECT_FALSE(s.Read(buf, count)); // count 0 never reads
    count = 4;
    EXPECT_TRUE(s.Read(buf, count)); // at the end: true with nothing read
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(s.ReadChunk(count)); // no buffer
}

TEST_F(FileStreamTest, CloseTruncatesOnlyAtANonZeroPosition) {
    const auto data = engine_test::pattern(112);
    // A cut of 0 keeps all 112 bytes written; a cut of 100 leaves 100.
    for (uint32_t cut : {0u, 100u}) {
        FileStream s;
        ASSERT_TRUE(s.Open(dir.wide("t"), true, FileStream::write_access, FileStream::create_always,
                           FileStream::attr_normal, 0));
        uint32_t count = 112;
        ASSERT_TRUE(s.Write(data.data(), count));
        EXPECT_EQ(count, 112u);
        EXPECT_TRUE(s.Close(cut));
        EXPECT_FALSE(s.is_open());
        EXPECT_EQ(std::filesystem::file_size(dir / "t"), cut ? cut : 112u);
    }
}

TEST_F(FileStreamTest, ChunkReadsUseTheSecureBuffer) {
    const auto data = engine_test::pattern(70000);
    write_bytes(dir / "big", data);
    FileStream s;
    // The last argument sizes the stream's own buffer, here one chunk.
    ASSERT_TRUE(s.Open(dir.wide("big"), true, FileStream::read_access, FileStream::open_existing, 0, chunk_size));
    EXPECT_EQ(s.capacity(), chunk_size);
    uint32_t count = 1u << 20; // more than the buffer holds: cut to its capacity
    ASSERT_TRUE(s.ReadChunk(count));
    EXPECT_EQ(count, chunk_size);
    EXPECT_TRUE(std::equal(s.data(), s.data() + chunk_size, data.begin()));
    count = chunk_size;
    ASSERT_TRUE(s.ReadChunk(count));
    // The 70000-byte file gives one full chunk, then the remainder.
    EXPECT_EQ(count, 70000u - chunk_size);
    EXPECT_TRUE(s.Close());
    // Closing gives up the buffer as well as the handle.
    EXPECT_EQ(s.capacity(), 0u);
    EXPECT_FALSE(s.Close()); // no handle any more
}

TEST_F(FileStreamTest, OpenFailuresLeaveTheStreamClosed) {
    FileStream s;
    // A failed open allocates no buffer, though 16 bytes were asked for.
    EXPECT_FALSE(s.Open(dir.wide("missing"), true, FileStream::read_access, FileStream::open_existing, 0, 16));
    EXPECT_FALSE(s.is_open());
    EXPECT_EQ(s.capacity(), 0u);
    // Folders and FIFOs are not files to stream.
    EXPECT_FALSE(s.Open(dir.wide(), true, FileStream::read_access, FileStream::open_existing, 0, 0));
    // The folder itself, opened as dir.wide() with its trailing '/', must fail, and so must this
    // FIFO.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    EXPECT_FALSE(s.Open(dir.wide("fifo"), true, FileStream::read_access, FileStream::open_existing, 0, 0));
    // Create-new refuses a name that is taken.
    write_bytes(dir / "taken", {1});
    EXPECT_FALSE(s.Open(dir.wide("taken"), true, FileStream::write_access, FileStream::create_new, 0, 0));
    EXPECT_EQ(read_bytes(dir / "taken").size(), 1u);
}

TEST_F(FileStreamTest, SizeAndChecksumOfPaths) {
    write_bytes(dir / "digits", {'1', '2', '3', '4', '5', '6', '7', '8', '9'});
    write_bytes(dir / "empty", {});
    const auto big = engine_test::pattern(300000, 5);
    write_bytes(dir / "big", big);

    EXPECT_EQ(file_size(dir.wide("digits")), 9u);
    // A missing file reports size 0 rather than failing.
    EXPECT_EQ(file_size(dir.wide("missing")), 0u);

    // Starting from 1 shows that each call sets crc instead of adding to it.
    uint32_t crc = 1;
    file_checksum(dir.wide("digits"), crc);
    // "123456789" gives the well-known CRC-32 check value; an empty file gives 0 and a missing one
    // 0xFFFFFFFF.
    EXPECT_EQ(crc, 0xCBF43926u);
    file_checksum(dir.wide("empty"), crc);
    EXPECT_EQ(crc, 0u);
    file_checksum(dir.wide("missing"), crc);
    EXPECT_EQ(crc, 0xFFFFFFFFu);
    file_checksum(dir.wide("big"), crc);
    // 300000 bytes span several reads and must match the bitwise reference.
    EXPECT_EQ(crc, engine_test::reference_crc32(big.data(), big.size()));
}
