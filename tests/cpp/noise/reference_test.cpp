// Simplex and cubic noise against a plain reference: each kernel written out step by step in
// double precision, with its own lattice lookups, floor, gradients and corner ranks, sharing
// with the library only the seeded permutation and the table of lattice values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "noise/Noise.h"
#include "noise/NoiseTables.h"

using namespace noise;

namespace {

// Holds a reference to the Noise's permutation, so each Reference is used only while that Noise
// lives, as in the tests below.
class Reference {
public:
    explicit Reference(const Noise &n) : p_(n.GetPermutation()) {}

    double Simplex(int offset, double x, double y) const {
        // Skew by (x + y) / 2 to find the cell, then unskew by (i + j) / 4 back to its first
        // corner: for (0.3, 0.7), t = 0.5 gives cell (0, 1), then t = 0.25 gives x0 = 0.55, y0 =
        // -0.05.
        double t = (x + y) * 0.5;
        const long i = Floor(x + t), j = Floor(y + t);
        t = (i + j) * 0.25;
        const double x0 = x - (i - t), y0 = y - (j - t);
        // The larger offset chooses the triangle: x0 > y0 steps x first, and a tie steps y.
        const int i1 = x0 > y0 ? 1 : 0, j1 = x0 > y0 ? 0 : 1;
        const auto corner = [&](long ci, long cj, double a, double b) {
            // Each corner fades as (0.5 - r^2)^4 and adds nothing once r^2 passes 0.5.
            const double s = 0.5 - a * a - b * b;
            if (s < 0) return 0.0;
            // Only the first two components count here, so gradients 4 to 7 act along x alone and
            // 8 to 11 along y alone.
            const int g = Lookup(offset, {ci, cj}) % 12;
            return s * s * s * s * (a * kGrad[g][0] + b * kGrad[g][1]);
        };
        return 50 * (corner(i, j, x0, y0) + corner(i + i1, j + j1, x0 - i1 + 0.25, y0 - j1 + 0.25) +
                     corner(i + 1, j + 1, x0 - 0.5, y0 - 0.5));
    }

    double Simplex(int offset, double x, double y, double z) const {
        double t = (x + y + z) / 3;
        const long i = Floor(x + t), j = Floor(y + t), k = Floor(z + t);
        t = (i + j + k) / 6.0;
        const double d0[3] = {x - (i - t), y - (j - t), z - (k - t)};
        const double x0 = d0[0], y0 = d0[1], z0 = d0[2];
        int o1[3], o2[3];
        const auto set = [](int *o, int a, int b, int c) {
            o[0] = a;
            o[1] = b;
            o[2] = c;
        };
        // The middle corners follow the order of the offsets: o1 steps along the largest, o2 along
        // the two largest; x0 = 0.5, y0 = 0.2, z0 = 0.3 gives (1, 0, 0) then (1, 0, 1).
        if (x0 >= y0) {
            if (y0 >= z0)
                set(o1, 1, 0, 0), set(o2, 1, 1, 0);
            else if (x0 >= z0)
                set(o1, 1, 0, 0), set(o2, 1, 0, 1);
            else
                set(o1, 0, 0, 1), set(o2, 1, 0, 1);
        } else {
            if (y0 < z0)
                set(o1, 0, 0, 1), set(o2, 0, 1, 1);
            else if (x0 < z0)
                set(o1, 0, 1, 0), set(o2, 0, 1, 1);
            else
                set(o1, 0, 1, 0), set(o2, 1, 1, 0);
        }
        const int o0[3] = {0, 0, 0}, o3[3] = {1, 1, 1};
        const int *offsets[4] = {o0, o1, o2, o3};
        double sum = 0;
        for (int c = 0; c < 4; ++c) {
            // Corner c lies c / 6 back along the diagonal from its lattice point.
            double d[3], s = 0.6;
            for (int n = 0; n < 3; ++n) {
                d[n] = d0[n] - offsets[c][n] + c / 6.0;
                s -= d[n] * d[n];
            }
            // The 3D falloff ends at r^2 = 0.6; corners beyond it are skipped.
            if (s < 0) continue;
            const int g = Lookup(offset, {i + offsets[c][0], j + offsets[c][1], k + offsets[c][2]}) % 12;
            sum += s * s * s * s * (d[0] * kGrad[g][0] + d[1] * kGrad[g][1] + d[2] * kGrad[g][2]);
        }
        return 32 * sum;
    }

    double Simplex(int offset, double x, double y, double z, double w) const {
        const double f4 = 0.309017, g4 = 0.1381966;
        const double p[4] = {x, y, z, w};
        const double skew = (x + y + z + w) * f4;
        long cell[4], cellSum = 0;
        for (int n = 0; n < 4; ++n) cellSum += cell[n] = Floor(p[n] + skew);
        double d0[4];
        // Every component is skewed by the same sum and unskewed by the cell sum times g4, giving
        // the offset from the cell's first corner.
        for (int n = 0; n < 4; ++n) d0[n] = p[n] - (cell[n] - cellSum * g4);
        // A component's rank: how many of the others it exceeds, ties going to the later one.
        int rank[4] = {0, 0, 0, 0};
        // Breaking every tie the same way makes the order strict, so the ranks are 0 to 3 each
        // once: d0 = {0.4, 0.1, 0.4, 0.2} ranks {2, 0, 3, 1}.
        for (int a = 0; a < 4; ++a)
            for (int b = a + 1; b < 4; ++b) ++rank[d0[a] > d0[b] ? a : b];
        double sum = 0;
        for (int m = 0; m <= 4; ++m) {
            double d[4], s = 0.6;
            std::vector<long> corner(4);
            for (int n = 0; n < 4; ++n) {
                // Corner m steps along the m highest-ranked components, from the cell itself at m
                // = 0 to all four at m = 4, each lying m * g4 further along the diagonal.
                const int step = rank[n] >= 4 - m ? 1 : 0;
                corner[n] = cell[n] + step;
                d[n] = d0[n] - step + m * g4;
                s -= d[n] * d[n];
            }
            if (s < 0) continue;
            // The five low bits select one of 32 gradients.
            const int q = Lookup(offset, corner) & 31;
            double dot = 0;
            for (int n = 0; n < 4; ++n) dot += d[n] * Gradient4(q, n);
            sum += s * s * s * s * dot;
        }
        return 27 * sum;
    }

    double Cubic(int offset, double x, double y) const {
        // Sixteen lattice values, from one cell below to two above on each axis, are blended along
        // x row by row, then the rows along y.
        const long cx = Floor(x), cy = Floor(y);
        double rows[4];
        for (int j = 0; j < 4; ++j) {
            double v[4];
            for (int i = 0; i < 4; ++i) v[i] = VAL_LUT[Lookup(offset, {cx - 1 + i, cy - 1 + j})];
            rows[j] = CubicLerp(v, x - cx);
        }
        return CubicLerp(rows, y - cy) * 4 / 9;
    }

    double Cubic(int offset, double x, double y, double z) const {
        const long cx = Floor(x), cy = Floor(y), cz = Floor(z);
        double planes[4];
        // As in 2D, with a third pass blending four planes along z.
        for (int k = 0; k < 4; ++k) {
            double rows[4];
            for (int j = 0; j < 4; ++j) {
                double v[4];
                for (int i = 0; i < 4; ++i) v[i] = VAL_LUT[Lookup(offset, {cx - 1 + i, cy - 1 + j, cz - 1 + k})];
                rows[j] = CubicLerp(v, x - cx);
            }
            planes[k] = CubicLerp(rows, y - cy);
        }
        return CubicLerp(planes, z - cz) * 8 / 27;
    }

private:
    // Truncation toward zero, one less below zero (so -2 lies in the cell of -3).
    static long Floor(double f) { return static_cast<long>(f) - (f < 0 ? 1 : 0); }

    // The permutation chain from the last coordinate inward, the offset at its start.
    int Lookup(int offset, const std::vector<long> &cell) const {
        // Each step adds a coordinate's low byte to the previous byte entry, so with an offset up
        // to 255 every index stays under 512; -1 masks to 255.
        int index = offset;
        for (auto c = cell.rbegin(); c != cell.rend(); ++c) index = p_[static_cast<int>(*c & 255) + index];
        return index;
    }

    // The 4D gradients: the zero in position q / 8, the other three signs + before -, the
    // first of them changing slowest.
    static double Gradient4(int q, int n) {
        // For q = 13 the zero is in position 1 and the three signs read bits 2, 1 and 0 of 13,
        // giving (-1, 0, 1, -1).
        const int zero = q / 8;
        if (n == zero) return 0;
        const int rank = n < zero ? n : n - 1;
        return (q >> (2 - rank)) & 1 ? -1 : 1;
    }

    // The curve passes through v[1] at t = 0, and at t = 1 the p terms cancel and the rest sums to
    // v[2].
    static double CubicLerp(const double (&v)[4], double t) {
        const double a = v[0], b = v[1], c = v[2], d = v[3];
        const double p = (d - c) - (a - b);
        return t * t * t * p + t * t * ((a - b) - p) + t * (c - a) + b;
    }

    // The twelve cube-edge directions, shared by the 2D and 3D kernels.
    static constexpr double kGrad[12][3] = {{1, 1, 0},  {-1, 1, 0},  {1, -1, 0}, {-1, -1, 0}, {1, 0, 1},  {-1, 0, 1},
                                            {1, 0, -1}, {-1, 0, -1}, {0, 1, 1},  {0, -1, 1},  {0, 1, -1}, {0, -1, -1}};
    const Permutation &p_;
};

// The 2D, 3D and 4D kernels read the first two, three or all four coordinates of the same point.
struct Point {
    int offset;
    float p[4];
};

// Points around the origin, on both sides of it, and each with an octave offset.
std::vector<Point> Points() {
    // A fixed seed repeats the same points from run to run with a given standard library.
    std::mt19937 rng(2024);
    std::uniform_real_distribution<float> u(-10, 10);
    std::uniform_int_distribution<int> offset(0, 255);
    std::vector<Point> out(400);
    for (Point &pt : out) {
        pt.offset = offset(rng);
        for (float &c : pt.p) c = u(rng);
    }
    // Two hand-picked points replace the first random ones, one of them with offset 0.
    out[0] = {0, {0.3f, 0.7f, -0.2f, 0.45f}};
    out[1] = {17, {-5.5f, 2.25f, 3.125f, -0.75f}};
    return out;
}

// The library computes in floats: a few units in the last place of the terms apart.
constexpr double kTolerance = 2e-5;

}  // namespace

TEST(NoiseReference, SimplexMatchesTheStepByStepReference) {
    const Noise n(314);
    const Reference ref(n);
    double largest[3] = {0, 0, 0};
    for (const Point &pt : Points()) {
        // The offset is drawn in 0 to 255, so the cast keeps its value.
        const auto o = static_cast<std::uint8_t>(pt.offset);
        const float *p = pt.p;
        const double expected[3] = {ref.Simplex(o, p[0], p[1]), ref.Simplex(o, p[0], p[1], p[2]),
                                    ref.Simplex(o, p[0], p[1], p[2], p[3])};
        EXPECT_NEAR(n.SingleSimplex(o, p[0], p[1]), expected[0], kTolerance) << p[0] << " " << p[1];
        EXPECT_NEAR(n.SingleSimplex(o, p[0], p[1], p[2]), expected[1], kTolerance)
            << p[0] << " " << p[1] << " " << p[2];
        EXPECT_NEAR(n.SingleSimplex(o, p[0], p[1], p[2], p[3]), expected[2], kTolerance)
            << p[0] << " " << p[1] << " " << p[2] << " " << p[3];
        // The largest magnitude per kernel shows whether the points reached far enough for its
        // scale factor to matter.
        for (int k = 0; k < 3; ++k) largest[k] = std::max(largest[k], std::fabs(expected[k]));
    }
    // The points reach well into each kernel's range, where a scale factor shows.
    for (double l : largest) EXPECT_GT(l, 0.5);
}

TEST(NoiseReference, CubicMatchesTheStepByStepReference) {
    const Noise n(271);
    const Reference ref(n);
    double largest[2] = {0, 0};
    for (const Point &pt : Points()) {
        const auto o = static_cast<std::uint8_t>(pt.offset);
        const float *p = pt.p;
        const double expected[2] = {ref.Cubic(o, p[0], p[1]), ref.Cubic(o, p[0], p[1], p[2])};
        EXPECT_NEAR(n.SingleCubic(o, p[0], p[1]), expected[0], kTolerance) << p[0] << " " << p[1];
        EXPECT_NEAR(n.SingleCubic(o, p[0], p[1], p[2]), expected[1], kTolerance) << p[0] << " " << p[1] << " " << p[2];
        for (int k = 0; k < 2; ++k) largest[k] = std::max(largest[k], std::fabs(expected[k]));
    }
    // Over the same points the cubic kernels must each reach past 0.25.
    for (double l : largest) EXPECT_GT(l, 0.25);
}
