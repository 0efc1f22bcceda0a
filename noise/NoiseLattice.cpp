// Value, Perlin and cubic noise: values or gradients at the lattice points, interpolated.
#include "noise/Interpolate.h"
#include "noise/Noise.h"
#include "noise/NoiseTables.h"

namespace noise {

namespace {

// Cubic noise reads the corners one cell below through two above, with the plain fraction.
struct CubicAxis : Cell {
    // Takes no interpolation mode: the cubic kernels get the plain fraction rather than a smoothed
    // weight.
    explicit CubicAxis(float f) : Cell(f) {}
    std::int32_t Corner(int i) const { return Cell::Corner(i - 1); }
};

// Brings the overshoot of the cubic lines back toward [-1, 1].
constexpr float kCubic2DScale = 4.0f / 9;
// 4/9 is (2/3)^2 and 8/27 is (2/3)^3, so the damping is one factor of 2/3 per axis.
constexpr float kCubic3DScale = 8.0f / 27;

}  // namespace

// Looks up a table value for each of the four corners, hashing the corner's cell together with the
// octave offset, then blends the four values by the smoothed weight of each axis.
float Noise::SingleValue(std::uint8_t offset, float x, float y) const {
    const Axis ax(x, m_interp), ay(y, m_interp);
    // The lookup depends only on the offset and the cell, so two points that share a corner read
    // the same value there, and the field stays continuous across cells.
    const auto corner = [&](int i, int j) { return VAL_LUT[m_perm.Index(offset, ax.Corner(i), ay.Corner(j))]; };
    return Bilinear(corner, ax.smooth, ay.smooth);
}

// The same as the 2D form over the eight corners of the cube, blended trilinearly.
float Noise::SingleValue(std::uint8_t offset, float x, float y, float z) const {
    const Axis ax(x, m_interp), ay(y, m_interp), az(z, m_interp);
    const auto corner = [&](int i, int j, int k) {
        return VAL_LUT[m_perm.Index(offset, ax.Corner(i), ay.Corner(j), az.Corner(k))];
    };
    return Trilinear(corner, ax.smooth, ay.smooth, az.smooth);
}

float Noise::SinglePerlin(std::uint8_t offset, float x, float y) const {
    const Axis ax(x, m_interp), ay(y, m_interp);
    const auto corner = [&](int i, int j) {
        const std::uint8_t g = m_perm.Gradient(offset, ax.Corner(i), ay.Corner(j));
        // Delta(i) is the point's offset along the axis from corner i, so this is the dot product
        // of that offset with the corner's gradient, whose components come from the tables at
        // index g.
        return ax.Delta(i) * GRAD_X[g] + ay.Delta(j) * GRAD_Y[g];
    };
    return Bilinear(corner, ax.smooth, ay.smooth);
}

float Noise::SinglePerlin(std::uint8_t offset, float x, float y, float z) const {
    const Axis ax(x, m_interp), ay(y, m_interp), az(z, m_interp);
    const auto corner = [&](int i, int j, int k) {
        const std::uint8_t g = m_perm.Gradient(offset, ax.Corner(i), ay.Corner(j), az.Corner(k));
        return ax.Delta(i) * GRAD_X[g] + ay.Delta(j) * GRAD_Y[g] + az.Delta(k) * GRAD_Z[g];
    };
    return Trilinear(corner, ax.smooth, ay.smooth, az.smooth);
}

// Reads the 4x4 block of values around the point and blends it by the plain fractions, then damps
// the result by kCubic2DScale.
float Noise::SingleCubic(std::uint8_t offset, float x, float y) const {
    const CubicAxis ax(x), ay(y);
    const auto corner = [&](int i, int j) { return VAL_LUT[m_perm.Index(offset, ax.Corner(i), ay.Corner(j))]; };
    return Bicubic(corner, ax.fraction, ay.fraction) * kCubic2DScale;
}

// Needs 64 lookups per sample, against 8 for value noise in 3D.
float Noise::SingleCubic(std::uint8_t offset, float x, float y, float z) const {
    const CubicAxis ax(x), ay(y), az(z);
    const auto corner = [&](int i, int j, int k) {
        return VAL_LUT[m_perm.Index(offset, ax.Corner(i), ay.Corner(j), az.Corner(k))];
    };
    return Tricubic(corner, ax.fraction, ay.fraction, az.fraction) * kCubic3DScale;
}

}  // namespace noise
