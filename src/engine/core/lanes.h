// Four floats in one vector register: GCC's vector extension, whose arithmetic is the scalar
// IEEE arithmetic in each lane, so that four lanes give the bits of four lone floats.
#pragma once

#include <cstring>

namespace engine {

typedef float Lanes __attribute__((vector_size(16)));

inline Lanes lanes(const float (&four)[4]) {
    Lanes v;
    std::memcpy(&v, four, sizeof v);
    return v;
}

}  // namespace engine
