// libFuzzer target for the ".drp" reader: header, sealed block and data.
//
// The first input byte picks the form of the rest:
//   bit 0 clear: the rest is the file, byte for byte (headers, truncation, foreign files);
//   bit 0 set:   the rest is a file in plain form: header, then the sealed block and data in
//                clear, which the harness encrypts with the password's key, so the fuzzer reaches
//                the fields behind the verifier; bit 1 also writes the right verifier, and bit 3
//                a stored name, sizes and checksum that match the data, so a run can succeed.
// Every run decrypts the file into a scratch folder that is emptied afterwards.

#include "drp_fuzz_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace drp_fuzz;
    if (size == 0 || size > (1u << 20)) return 0;
    const uint8_t mode = data[0];
    const std::vector<uint8_t> file =
        (mode & 1) ? seal(data + 1, size - 1, mode & 2, mode & 8) : std::vector<uint8_t>(data + 1, data + size);

    const fs::path source = state().folder / "input.drp";
    write_file(source, file);
    const std::u16string wide = mbstr_to_wstr2(source.string());
    try {
        codec::read_file_header(wide);
    } catch (const codec::err_exception&) {
    }
    decrypt_and_clear(wide, (mode & 4) != 0, 0);
    return 0;
}
