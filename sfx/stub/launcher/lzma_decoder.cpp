// LZMA decoding: an adaptive binary range coder over literals, matches and repeated matches,
// the whole output serving as the dictionary.
#include "lzma_decoder.h"

namespace lzma {
namespace {

constexpr unsigned states = 12;
constexpr unsigned pos_states_max = 16;
constexpr unsigned end_pos_model_index = 14;
constexpr unsigned full_distances = 128;
constexpr uint16_t probability_init = 1024; // one half, in 11 bits

// Range decoder over [in, end); reading past end yields zeros and sets the flag decode checks
// before each symbol.
class range_decoder {
public:
    range_decoder(const uint8_t* in, const uint8_t* end) : p_(in), end_(end) {
        // Five bytes prime the 32-bit code, so the first drops out; a code equal to the whole
        // range is damage.
        for (int i = 0; i < 5; ++i) code_ = (code_ << 8) | next();
        if (code_ == range_) bad_ = true;
    }

    bool bad() const { return bad_; }

    unsigned bit(uint16_t& probability) {
        // The counter is the chance of a 0 in 11 bits and moves a thirty-second toward each bit
        // seen: 1024 becomes 1056 after a 0, 992 after a 1.
        const uint32_t bound = (range_ >> 11) * probability;
        unsigned b;
        if (code_ < bound) {
            range_ = bound;
            probability = static_cast<uint16_t>(probability + ((2048 - probability) >> 5));
            b = 0;
        } else {
            range_ -= bound;
            code_ -= bound;
            probability = static_cast<uint16_t>(probability - (probability >> 5));
            b = 1;
        }
        normalize();
        return b;
    }

    // Even-odds bits: t is all ones when code_ went below zero, which adds the range back and
    // makes t + 1 a 0 bit.
    uint32_t direct(unsigned count) {
        uint32_t r = 0;
        while (count--) {
            range_ >>= 1;
            code_ -= range_;
            const uint32_t t = 0u - (code_ >> 31);
            code_ += range_ & t;
            normalize();
            r = (r << 1) + (t + 1);
        }
        return r;
    }

    // Most significant bit first.
    unsigned tree(uint16_t* probabilities, unsigned bits) {
        unsigned m = 1;
        // m descends from node 1 and ends in [2^bits, 2^(bits+1)); removing the top bit leaves the
        // symbol, e.g. bits 1,0,1 give 13 - 8 = 5.
        for (unsigned i = 0; i < bits; ++i) m = (m << 1) + bit(probabilities[m]);
        return m - (1u << bits);
    }

    // Least significant bit first.
    unsigned reverse_tree(uint16_t* probabilities, unsigned bits) {
        unsigned m = 1, symbol = 0;
        for (unsigned i = 0; i < bits; ++i) {
            const unsigned b = bit(probabilities[m]);
            m = (m << 1) + b;
            symbol |= b << i;
        }
        return symbol;
    }

private:
    uint8_t next() {
        if (p_ == end_) {
            bad_ = true;
            return 0;
        }
        return *p_++;
    }
    void normalize() {
        if (range_ < (1u << 24)) {
            range_ <<= 8;
            code_ = (code_ << 8) | next();
        }
    }

    const uint8_t* p_;
    const uint8_t* end_;
    uint32_t range_ = 0xFFFFFFFFu;
    uint32_t code_ = 0;
    bool bad_ = false;
};

// choice picks low (0-7), choice2 mid (8-15), else high (16-271); decode adds 2, so lengths run 2
// to 273.
struct length_model {
    uint16_t choice;
    uint16_t choice2;
    uint16_t low[pos_states_max][8];
    uint16_t mid[pos_states_max][8];
    uint16_t high[256];
};

struct model {
    uint16_t is_match[states][pos_states_max];
    uint16_t is_rep[states];
    uint16_t is_rep_g0[states];
    uint16_t is_rep_g1[states];
    uint16_t is_rep_g2[states];
    uint16_t is_rep0_long[states][pos_states_max];
    uint16_t pos_slot[4][64];
    uint16_t pos_special[1 + full_distances - end_pos_model_index];
    uint16_t align[16];
    length_model length;
    length_model rep_length;
    // The literal coders follow: 0x300 counters for each of the 2^(lc + lp) contexts.
};

// All members are uint16_t, so this counts the model's counters; the literal tables follow them in
// the workspace.
constexpr std::size_t model_counters = sizeof(model) / sizeof(uint16_t);

unsigned decode_length(range_decoder& rc, length_model& m, unsigned pos_state) {
    if (!rc.bit(m.choice)) return rc.tree(m.low[pos_state], 3);
    if (!rc.bit(m.choice2)) return 8 + rc.tree(m.mid[pos_state], 3);
    return 16 + rc.tree(m.high, 8);
}

} // namespace

bool raw_properties(unsigned lc, unsigned lp, unsigned pb, stream_info& info) {
    if (lc > 8 || lp > 4 || pb > 4 || lc + lp > 8) return false;
    info.lc = lc;
    info.lp = lp;
    info.pb = pb;
    info.size = ~uint64_t{0};
    // For lc 3, lp 0: model_counters plus 6144 literal counters.
    info.probability_count = model_counters + (std::size_t{0x300} << (lc + lp));
    return true;
}

bool read_header(const uint8_t* in, std::size_t in_size, stream_info& info) {
    // The first byte packs lc + 9 * (lp + 5 * pb); 93 gives lc 3, lp 0, pb 2.
    if (in_size < header_size || in[0] >= 9 * 5 * 5) return false;
    if (!raw_properties(in[0] % 9, in[0] / 9 % 5, in[0] / 45, info)) return false;
    info.size = 0;
    // Bytes 5 to 12 give the size, least significant first; the dictionary size is not needed, as
    // all output is dictionary.
    for (int i = 12; i >= 5; --i) info.size = (info.size << 8) | in[i];
    return true;
}

long long decode(const uint8_t* data, std::size_t size, const stream_info& info, uint16_t* workspace,
                 uint8_t* out, std::size_t capacity) {
    for (std::size_t i = 0; i < info.probability_count; ++i) workspace[i] = probability_init;
    model& m = *reinterpret_cast<model*>(workspace);
    uint16_t* const literals = workspace + model_counters;
    const bool sized = info.size != ~uint64_t{0};
    // An unsized stream may fill out to capacity before its end marker.
    if (sized && info.size > capacity) return -1;
    const std::size_t limit = sized ? static_cast<std::size_t>(info.size) : capacity;

    range_decoder rc(data, data + size);
    const unsigned pb_mask = (1u << info.pb) - 1, lp_mask = (1u << info.lp) - 1;
    std::size_t pos = 0;
    unsigned state = 0;
    uint32_t rep0 = 0, rep1 = 0, rep2 = 0, rep3 = 0;
    while (!rc.bad()) {
        if (sized && pos == limit) return static_cast<long long>(pos);
        const unsigned pos_state = pos & pb_mask;
        if (!rc.bit(m.is_match[state][pos_state])) {
            if (pos == limit) return -1;
            const unsigned previous = pos ? out[pos - 1] : 0;
            // Context from the low lp bits of pos and top lc bits of the previous byte: lc 3, lp 0
            // and byte 0xE5 select table 7.
            uint16_t* probabilities = literals + 0x300 * (((pos & lp_mask) << info.lc) + (previous >> (8 - info.lc)));
            unsigned symbol = 1;
            if (state >= 7) {
                // After a match the byte at the match distance steers the coder until they differ.
                unsigned match_byte = out[pos - rep0 - 1];
                do {
                    const unsigned match_bit = (match_byte >> 7) & 1;
                    match_byte <<= 1;
                    // While bits agree with the match byte, counters at 0x100 or 0x200 (by match
                    // bit) are used; the first disagreement continues in the plain counters below
                    // 0x100.
                    const unsigned b = rc.bit(probabilities[((1 + match_bit) << 8) + symbol]);
                    symbol = (symbol << 1) | b;
                    if (match_bit != b) break;
                } while (symbol < 0x100);
            }
            while (symbol < 0x100) symbol = (symbol << 1) | rc.bit(probabilities[symbol]);
            out[pos++] = static_cast<uint8_t>(symbol);
            // States 7 to 11 follow a match or repeat; a literal maps 0-3 to 0, 4-9 down 3, 10-11
            // down 6.
            state = state < 4 ? 0 : state < 10 ? state - 3 : state - 6;
            continue;
        }
        unsigned length;
        if (rc.bit(m.is_rep[state])) {
            if (pos == 0) return -1;
            if (!rc.bit(m.is_rep_g0[state])) {
                if (!rc.bit(m.is_rep0_long[state][pos_state])) {
                    // One byte from the last distance.
                    state = state < 7 ? 9 : 11;
                    if (pos == limit) return -1;
                    out[pos] = out[pos - rep0 - 1];
                    ++pos;
                    continue;
                }
            } else {
                uint32_t distance;
                if (!rc.bit(m.is_rep_g1[state])) {
                    distance = rep1;
                } else {
                    if (!rc.bit(m.is_rep_g2[state])) {
                        distance = rep2;
                    } else {
                        distance = rep3;
                        rep3 = rep2;
                    }
                    rep2 = rep1;
                }
                rep1 = rep0;
                rep0 = distance;
            }
            length = decode_length(rc, m.rep_length, pos_state);
            state = state < 7 ? 8 : 11;
        } else {
            rep3 = rep2;
            rep2 = rep1;
            rep1 = rep0;
            length = decode_length(rc, m.length, pos_state);
            state = state < 7 ? 7 : 10;
            // length is still 0-based, so contexts 0 to 3 stand for lengths 2, 3, 4 and 5 or more.
            const unsigned slot = rc.tree(m.pos_slot[length < 3 ? length : 3], 6);
            if (slot < 4) {
                rep0 = slot;
            } else {
                const unsigned direct_bits = (slot >> 1) - 1;
                // Slot 4 and up: binary 10 or 11 followed by direct_bits bits; slot 9 gives 3 << 3
                // = 24 plus 3 bits, 24 to 31.
                uint32_t distance = (2 | (slot & 1)) << direct_bits;
                // Below slot 14 the low bits use adaptive counters; above, middle bits come at
                // even odds and the low four from align.
                if (slot < end_pos_model_index) {
                    distance += rc.reverse_tree(m.pos_special + distance - slot, direct_bits);
                } else {
                    distance += rc.direct(direct_bits - 4) << 4;
                    distance += rc.reverse_tree(m.align, 4);
                }
                rep0 = distance;
            }
            // All ones is the end marker, valid only if no input was missing and a sized stream is
            // complete.
            if (rep0 == 0xFFFFFFFFu) return rc.bad() || (sized && pos != limit) ? -1 : static_cast<long long>(pos);
            // Copies read out[pos - rep0 - 1], so rep0 must stay below pos.
            if (rep0 >= pos) return -1;
        }
        length += 2;
        if (limit - pos < length) return -1;
        // The forward copy lets a short distance repeat: rep0 0, length 4 writes the previous byte
        // four times.
        for (; length; --length, ++pos) out[pos] = out[pos - rep0 - 1];
    }
    return -1;
}

} // namespace lzma
