#pragma once

// The integer lattice under every kernel: float-to-cell conversion, the interpolation curves
// and the hash of a lattice point. Integer arithmetic wraps at 32 bits.
#include <cmath>
#include <cstdint>
#include <limits>

namespace noise {

enum class Interp : std::int32_t { Linear = 0, Hermite = 1, Quintic = 2 };

// Wrapping sum of lattice coordinates.
inline std::int32_t Wrap(std::int64_t n) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(n)); }

// Truncation toward zero, taken modulo 2^32. Every float of magnitude 2^63 or more (and each
// infinity) is a multiple of 2^32 and gives 0; so does NaN.
inline std::int32_t Truncate(float f) {
    if (!(f > -0x1p63f && f < 0x1p63f)) return 0;
    return Wrap(static_cast<std::int64_t>(f));
}

// Truncation minus one below zero: -2.0 lies in the cell of -3, whose fraction reaches 1.
inline std::int32_t Floor(float f) { return f < 0 ? Wrap(std::int64_t{Truncate(f)} - 1) : Truncate(f); }

inline std::int32_t Nearest(float f) { return f >= 0 ? Truncate(f + 0.5f) : Truncate(f - 0.5f); }

// From 2^24 on every float is whole, and a lattice point within a cell of it is taken to be
// the coordinate itself: converted, the point would round onto the coordinate, or at a tie
// below 2^25 onto the float two away (a fraction of 2), and past 2^31 its integer has
// wrapped. True for infinities, false for NaN, which then runs through the arithmetic.
inline bool Whole(float f) { return std::fabs(f) >= 0x1p24f; }

// A scaled coordinate or frequency that overflowed, as the largest float: it lies in the
// same cell, and a later factor of 0 (a lacunarity, a coordinate, a frequency) then gives
// 0, not NaN.
inline float Finite(float f) {
    constexpr float kMax = std::numeric_limits<float>::max();
    return f > kMax ? kMax : f < -kMax ? -kMax : f;
}

// The float of lattice point `point`, which lies within a cell of f; the largest float for
// an infinity, which the position may yet be scaled by.
inline float LatticeFloat(float f, std::int32_t point) { return Whole(f) ? Finite(f) : static_cast<float>(point); }

// From f to lattice point `point` within a cell of it.
inline float ToLattice(float f, std::int32_t point) { return Whole(f) ? 0.0f : static_cast<float>(point) - f; }

// A coordinate's cell, wrapped to 32 bits as the tables and the hash read it, and its
// fraction above the cell's lowest corner: in [0, 1], 1 only at a negative whole number
// below 2^24 (its cell is the one below), 0 from 2^24 on; NaN for NaN.
struct Cell {
    std::int32_t cell;
    float fraction;
    explicit Cell(float f) {
        if (std::fabs(f) < 0x1p24f) {
            // Neither whole nor NaN: the cell's integer needs no range test.
            cell = static_cast<std::int32_t>(f) - (f < 0 ? 1 : 0);
            fraction = f - static_cast<float>(cell);
        } else {
            cell = Floor(f);
            fraction = std::isnan(f) ? f : 0.0f;
        }
    }
    // The corner i cells above the lowest one.
    std::int32_t Corner(int i) const { return Wrap(std::int64_t{cell} + i); }
};

// The interpolation curve of a fraction; values outside the three curves interpolate linearly.
inline float Curve(Interp interp, float t) {
    switch (interp) {
        case Interp::Hermite: return t * t * (3 - 2 * t);
        case Interp::Quintic: return t * t * t * (t * (t * 6 - 15) + 10);
        default: return t;
    }
}

inline float Lerp(float a, float b, float t) { return a + t * (b - a); }

// The cubic through b at t = 0 and c at t = 1 with a and d as outer neighbours.
inline float CubicLerp(float a, float b, float c, float d, float t) {
    const float p = (d - c) - (a - b);
    return t * t * t * p + t * t * ((a - b) - p) + t * (c - a) + b;
}

// The hash of a lattice point as a float in [-1, 1).
inline float HashToFloat(std::uint32_t n) {
    const std::uint32_t cube = n * n * n * 60493u;
    return static_cast<float>(static_cast<std::int32_t>(cube)) * (1.0f / 2147483648.0f);
}

// The hash of a 2D, 3D or 4D lattice point: missing coordinates are 0, which leaves the
// exclusive or unchanged.
inline float Hash(std::int32_t seed, std::int32_t x, std::int32_t y, std::int32_t z = 0, std::int32_t w = 0) {
    return HashToFloat(std::uint32_t(seed) ^ std::uint32_t(x) * 1619u ^ std::uint32_t(y) * 31337u ^
                       std::uint32_t(z) * 6971u ^ std::uint32_t(w) * 1013u);
}

}  // namespace noise
