// Per-point seeds from positions, and the dealing of definitions by weight.
#include "seeds.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/steps/bag_front.h"
#include "engine/core/error.h"
#include "engine/draws/random_draws.h"
#include "engine/steps/shuffle.h"

namespace engine {

// h = h * 101 + c over the bytes of text, each byte signed, wrapping at 32 bits.
static unsigned hash_seed(const char *first, const char *last, unsigned h) {
    for (const char *c = first; c != last; ++c) h = h * 101u + static_cast<unsigned>(static_cast<signed char>(*c));
    return h;
}

// v's digits with six decimals, exactly rounded (half to even, as printf rounds), for the
// finite floats below 2^63: v is m * 2^e with m below 2^24, so v * 10^6 is m * 10^6 (below
// 2^44) shifted by e. False for the others.
static bool write_six_decimals(float v, char *&out) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const int biased = static_cast<int>(bits >> 23 & 0xFF);
    if (biased == 0xFF) return false;
    const uint64_t m = biased == 0 ? bits & 0x7FFFFF : (bits & 0x7FFFFF) | 0x800000;
    const int e = (biased == 0 ? 1 : biased) - 150;
    if (e > 39) return false;
    uint64_t whole = 0, millionths = 0;
    if (e >= 0) {
        whole = m << e;
    } else if (-e < 45) {  // further right, m * 10^6 is below half a millionth
        const int shift = -e;
        const uint64_t scaled = m * 1000000u;
        uint64_t q = scaled >> shift;
        const uint64_t rest = scaled & ((uint64_t(1) << shift) - 1), half = uint64_t(1) << (shift - 1);
        if (rest > half || (rest == half && (q & 1))) ++q;
        whole = q / 1000000u;
        millionths = q % 1000000u;
    }
    if (bits >> 31) *out++ = '-';
    out = std::to_chars(out, out + 20, whole).ptr;
    *out++ = '.';
    for (int d = 5; d >= 0; --d, millionths /= 10) out[d] = static_cast<char>('0' + millionths % 10);
    out += 6;
    return true;
}

// The text "%f" prints, written several times faster: fixed notation, six decimals, exactly
// rounded, "-nan", "inf" and "-0.000000" included; the library's general conversion takes
// the floats the integer arithmetic can't. `text` holds 64 bytes (the largest float needs
// 46). Kept out of line: the sign of a NaN that two NaNs of opposite signs make depends on
// the order the compiler gives the additions before it, which must stay as it was.
__attribute__((noinline)) static char *percent_f_text(float v, char *text) {
    char *end = text;
    if (write_six_decimals(v, end)) return end;
    return std::to_chars(text, text + 64, v, std::chars_format::fixed, 6).ptr;
}

int point_seed(int seed, const math::float3 &p) {
    const float s = p.SumOfElements();
    float t = p.x * 11.0f + s;
    t = p.y * 12.0f + t;
    t = p.z * 13.0f + t;
    const float v = static_cast<float>(seed) + t;
    char text[64];
    const char *end = percent_f_text(v, text);
    return static_cast<int>(hash_seed(text, end, 0u) % 1000000u);
}

// How often definition i goes into the bag: its share of n records, rounded up; never more
// than n times.
static std::vector<int> bag_copies(const std::vector<float> &weights, float total, int n) {
    const float nf = static_cast<float>(n);
    std::vector<int> copies;
    for (const float w : weights) {
        const float p = w / total;
        const float c = ceilf(nf * p);
        copies.push_back(c > 0.0f ? static_cast<int>(std::fmin(c, nf)) : 0);  // NaN gives none
    }
    return copies;
}

static long long bag_length(const std::vector<int> &copies) {
    long long entries = 0;
    for (const int c : copies) entries += c;
    return entries;
}

// A total the dealing cannot work with is refused: one that is not a finite number above 0,
// one so far above the weights' sum that the bag would leave more than half of the records
// to be dealt round again (a total of 400 for weights of 60 and 40 fills a quarter of them
// and deals every definition four times its share), or one so small that the bag would
// outgrow the shuffle's 32-bit positions.
static void check_total(const std::vector<float> &weights, float total, int n, const std::vector<int> &copies) {
    double sum = 0.0;
    for (const float w : weights) sum += w;
    if (!(std::isfinite(total) && total > 0.0f))
        fail(ErrorKind::argument, "must be a finite number above 0, not %g (the weights sum to %g)",
             static_cast<double>(total), sum);
    const long long entries = bag_length(copies);
    if (2 * entries < n)
        fail(ErrorKind::argument,
             "%g deals definitions to only %lld of %d records, fewer than half (the weights sum to %g)",
             static_cast<double>(total), entries, n, sum);
    if (entries > INT_MAX)
        fail(ErrorKind::argument, "%g asks for a bag of %lld definitions, more than %d (the weights sum to %g)",
             static_cast<double>(total), entries, INT_MAX, sum);
}

// The bag's entries are filled a block at a time between ticks.
static std::vector<int> definition_bag(const std::vector<int> &copies, Pace &pace) {
    constexpr int kBlock = 4096;
    std::vector<int> bag;
    bag.reserve(static_cast<size_t>(bag_length(copies)));
    for (size_t i = 0; i < copies.size(); ++i) {
        for (int left = copies[i]; left > 0; left -= kBlock) {
            pace.tick();
            bag.insert(bag.end(), std::min(left, kBlock), static_cast<int>(i));
        }
    }
    return bag;
}

// The bag after the shuffle, or as much of it as is dealt: its first n entries when it is
// more than eight times as long as that, where the front's table of written entries (32
// bytes a record) takes less memory than the bag (4 bytes an entry).
static std::vector<int> shuffled_bag(const std::vector<int> &copies, int n, Pace &pace) {
    if (bag_length(copies) > 8LL * n) return shuffled_bag_front(copies, n, shuffle_engine(), pace);
    std::vector<int> bag = definition_bag(copies, pace);
    shuffle(bag, pace);
    return bag;
}

std::vector<int> deal_definitions(const std::vector<float> &weights, float total, int n, int seed, Pace &pace) {
    std::vector<int> bag;
    if (!weights.empty()) {
        const std::vector<int> copies = bag_copies(weights, total, n);
        check_total(weights, total, n, copies);
        rng_seed(static_cast<unsigned>(seed));
        bag = shuffled_bag(copies, n, pace);
    }
    rng_seed(static_cast<unsigned>(seed));
    std::vector<int> dealt(n);
    for (int i = 0; i < n; ++i) dealt[i] = bag.empty() ? -1 : bag[i % bag.size()];
    return dealt;
}

}  // namespace engine
