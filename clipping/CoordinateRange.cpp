/*
 * Defines the text that is thrown for an out-of-range coordinate.
 */
#include "clipping/CoordinateRange.h"

namespace clip {

const char *const kRangeError = "Coordinate outside allowed range";

}  // namespace clip
