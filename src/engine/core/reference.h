// The straightforward algorithms stay in the engine as the reference that the indexed ones
// must match bit for bit. Only the engine's C++ tests and benchmarks switch them on; Ruby
// cannot reach it.
#pragma once

namespace engine {

extern bool use_reference_algorithms;

// Sets use_reference_algorithms for as long as it lives and restores the setting it found
// however the scope ends, so that a failed assertion or an exception in a comparison cannot
// leave the reference on for the runs that follow.
class ReferenceAlgorithms {
public:
    explicit ReferenceAlgorithms(bool on = true);
    ~ReferenceAlgorithms();
    ReferenceAlgorithms(const ReferenceAlgorithms &) = delete;
    ReferenceAlgorithms &operator=(const ReferenceAlgorithms &) = delete;

private:
    bool previous_;
};

}  // namespace engine
