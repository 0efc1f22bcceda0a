// Uses one type of each staged library through its installed headers.
#include <cstdio>

#include "Math/float3.h"
#include "clipping/Path.h"
#include "noise/Noise.h"

int main() {
    const float length = math::float3(3, 4, 0).Length();
    const clip::Path square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const noise::Noise generator;
    const float value = generator.GetSimplex(0.5f, 0.25f);
    const bool ok = length == 5.f && clip::Orientation(square) && value >= -1.f && value <= 1.f;
    std::printf("%s\n", ok ? "ok" : "wrong");
    return ok ? 0 : 1;
}
