#pragma once

#include <cstdint>

namespace clip {

// Up to this magnitude 64-bit slope products cannot overflow.
constexpr std::int64_t kLowRange = 0x3FFFFFFF;
// Beyond this magnitude a coordinate is refused.
constexpr std::int64_t kHighRange = 0x3FFFFFFFFFFFFFFF;
// The thrown text of a coordinate beyond the high range (thrown as a bare const char*).
extern const char *const kRangeError;

}  // namespace clip
