#include "Math/FloatCodec.h"

#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <langinfo.h>

#include "Math/Assume.h"
#include "Math/grisu3.h"

namespace math {

namespace {

template <typename Real>
struct TextTraits;

// A float's "NaN(" pattern keeps the low 32 bits of however many digits follow.
template <>
struct TextTraits<float> {
    using Bits = uint32_t;
    static constexpr Bits kQuietNaN = 0x7FC00000u;
    static constexpr int kMaxHexDigits = INT_MAX;
};

template <>
struct TextTraits<double> {
    using Bits = uint64_t;
    static constexpr Bits kQuietNaN = 0x7FF8000000000000ull;
    static constexpr int kMaxHexDigits = 17;
};

template <typename Real>
Real FromBits(typename TextTraits<Real>::Bits bits) {
    Real value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Hexadecimal digits only (no blanks, sign or "0x"); the value wraps in 64 bits.
int ReadHex(const char *str, int maxDigits, unsigned long long &value) {
    value = 0;
    int count = 0;
    for (int digit; count < maxDigits && (digit = HexDigitValue(str[count])) >= 0; ++count)
        value = (value << 4) | static_cast<unsigned>(digit);
    return count;
}

bool IsBlank(char c) {
    const unsigned char code = static_cast<unsigned char>(c);
    return code >= 1 && code <= 32;
}

const char *SkipBlanks(const char *str) {
    while (IsBlank(*str)) ++str;
    return str;
}

const char *SkipSeparator(const char *str) {
    str = SkipBlanks(str);
    if (*str == ',' || *str == ';') ++str;
    return SkipBlanks(str);
}

// Stops at the first difference, so never reads past the terminator of str.
template <size_t N>
bool StartsWith(const char *str, const char (&prefix)[N]) {
    for (size_t i = 0; i + 1 < N; ++i)
        if (str[i] != prefix[i]) return false;
    return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Where std::from_chars reads the decimal at str as strtod does: past a "+", which from_chars
// does not take, when a digit or a point comes after the sign. Null for any other text (a
// hexadecimal "0x", an infinity, a NaN, a second sign), which only strtod reads.
const char *PlainDecimalStart(const char *str) {
    const char *const lead = *str == '+' || *str == '-' ? str + 1 : str;
    if (!IsDigit(*lead) && *lead != '.') return nullptr;
    if (lead[0] == '0' && (lead[1] == 'x' || lead[1] == 'X')) return nullptr;
    return *str == '+' ? str + 1 : str;
}

// from_chars needs the end of the text; it is given this many characters at most. A number
// that reaches the end of that window may go on beyond it, and so may one that stops at most
// two characters before it, where the window cuts an "e" or "e-" off its exponent digits:
// those go to strtod.
constexpr size_t kQuickDecimalReach = 64;

// strtod, or std::from_chars where that gives the same double and stops at the same place: a
// plain decimal while the locale's decimal point is "." (from_chars knows no locale). Values
// beyond the double range, which from_chars reports instead of rounding them to infinity or
// zero, go to strtod as well.
double ReadDecimal(const char *str, const char *&end) {
    const char *const start = PlainDecimalStart(str);
    if (start != nullptr && IsNeutralCLocale()) {
        const char *const last = start + strnlen(start, kQuickDecimalReach);
        double value;
        const std::from_chars_result read = std::from_chars(start, last, value);
        if (read.ec == std::errc() && (*last == '\0' || last - read.ptr > 2)) {
            end = read.ptr;
            return value;
        }
    }
    char *stop = nullptr;
    const double value = std::strtod(str, &stop);
    end = stop;
    return value;
}

enum class AfterPattern { Stop, SkipSeparator };

template <typename Real>
Real Deserialize(const char *str, const char **outEndStr, AfterPattern afterPattern) {
    using Traits = TextTraits<Real>;
    const Real nan = FromBits<Real>(Traits::kQuietNaN);
    if (str == nullptr) return nan;
    str = SkipBlanks(str);
    if (*str == '\0') return nan;
    if (StartsWith(str, "NaN(")) {
        unsigned long long pattern = 0;
        if (ReadHex(str + 4, Traits::kMaxHexDigits, pattern) == 0) return nan;
        const char *close = FindNext(str + 4, ')');
        const char *end = *close == ')' ? close + 1 : close;
        if (outEndStr) *outEndStr = afterPattern == AfterPattern::SkipSeparator ? SkipSeparator(end) : end;
        return FromBits<Real>(static_cast<typename Traits::Bits>(pattern));
    }
    Real value;
    if (StartsWith(str, "-inf")) {
        value = -std::numeric_limits<Real>::infinity();
        str += 4;
    } else if (StartsWith(str, "inf")) {
        value = std::numeric_limits<Real>::infinity();
        str += 3;
    } else {
        value = static_cast<Real>(ReadDecimal(str, str));
    }
    str = SkipSeparator(str);
    if (outEndStr) *outEndStr = str;
    return value;
}

}  // namespace

char *SerializeFloat(float value, char *buffer) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    if ((bits & 0x7F800000u) == 0x7F800000u && (bits & 0x007FFFFFu) != 0)
        return buffer + std::sprintf(buffer, "NaN(%8X)", bits);
    return buffer + dtoa_grisu3(value, buffer);
}

float DeserializeFloat(const char *str, const char **outEndStr) {
    return Deserialize<float>(str, outEndStr, AfterPattern::Stop);
}

double DeserializeDouble(const char *str, const char **outEndStr) {
    return Deserialize<double>(str, outEndStr, AfterPattern::Stop);
}

float detail::DeserializeListedFloat(const char *str, const char **outEndStr) {
    return Deserialize<float>(str, outEndStr, AfterPattern::SkipSeparator);
}

int hexstr_to_u64(const char *str, unsigned long long *outValue) {
    MATH_ASSUME(outValue != nullptr, "u", "Math/MathFunc", 602);
    if (outValue == nullptr) return 0;
    *outValue = 0;
    if (str == nullptr) return 0;
    return ReadHex(str, TextTraits<double>::kMaxHexDigits, *outValue);
}

// The locale's decimal point as localeconv gives it; localeconv would fill its whole record on
// every call, and every decimal read asks.
bool IsNeutralCLocale() {
    const char *const point = nl_langinfo(RADIXCHAR);
    return point[0] == '.' && point[1] == '\0';
}

int CountCommas(const char *start, const char *end) {
    int count = 0;
    for (const char *c = start; c != nullptr && c < end; ++c) count += *c == ',';
    return count;
}

const char *FindNext(const char *str, char ch) {
    if (str == nullptr) return nullptr;
    while (*str != '\0' && *str != ch) ++str;
    return str;
}

}  // namespace math
