#pragma once

#include <functional>

namespace clip {

// Called now and then by the long loops of the clip engine so that its caller can abandon
// the work by throwing: the exception leaves the engine as it came, with no result written
// and its output rings freed.
using CancelCheck = std::function<void()>;

}  // namespace clip
