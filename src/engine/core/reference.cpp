/*
 * Holds the process-wide reference switch and the scoped guard that sets it and puts it back.
 */
#include "reference.h"

namespace engine {

bool use_reference_algorithms = false;

// Saves the setting it finds before overwriting it, so nested guards restore the settings in
// reverse order.
ReferenceAlgorithms::ReferenceAlgorithms(bool on) : previous_(use_reference_algorithms) {
    use_reference_algorithms = on;
}

ReferenceAlgorithms::~ReferenceAlgorithms() { use_reference_algorithms = previous_; }

}  // namespace engine
