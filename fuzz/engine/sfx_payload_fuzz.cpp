// libFuzzer target for a self-extracting program's payload: the header of the ".drp" file found at
// the stub's end, then the decryption of everything from there on, on programs of any bytes.
//
// The first input byte picks the form of the rest:
//   bit 0 clear: the rest is the whole program, byte for byte (short programs, foreign files);
//   bit 0 set:   the rest is the payload after a stub of zeros; bit 1 gives it in plain form,
//                sealed as the ".drp" target does (bit 2 the right verifier, bit 3 matching fields).

#include "codec/sfx.h"
#include "drp_fuzz_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace drp_fuzz;
    if (size == 0 || size > (1u << 20)) return 0;
    const uint8_t mode = data[0];
    std::vector<uint8_t> program;
    if (mode & 1) {
        program.assign(codec::sfx_stub_area, 0);
        const std::vector<uint8_t> payload =
            (mode & 2) ? seal(data + 1, size - 1, mode & 4, mode & 8) : std::vector<uint8_t>(data + 1, data + size);
        program.insert(program.end(), payload.begin(), payload.end());
    } else {
        program.assign(data + 1, data + size);
    }
    const fs::path source = state().folder / "program.exe";
    write_file(source, program);
    const std::u16string wide = mbstr_to_wstr2(source.string());
    try {
        codec::read_sfx_payload_header(wide);
    } catch (const codec::err_exception&) {
        // A program without a payload goes no further, as in the extractor.
        fs::remove(source);
        return 0;
    }
    decrypt_and_clear(wide, false, codec::sfx_stub_area);
    return 0;
}
