#include "Math/GaussJordan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "Math/gauss_jordan_reference.h"

namespace {

float FromBits(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Matrices that take every path of the elimination: pivots exchanged or not, ties between
// equal magnitudes, failures at each column, NaNs and infinities spreading, and rounding at
// the ends of the float range.
enum class Kind {
    Uniform,        // entries in [-10, 10]
    AnyBits,        // every class of float: NaNs, infinities, subnormals, huge and tiny
    SmallIntegers,  // -2 to 2: ties and singular matrices
    Dependent,      // one row a multiple of another
    ZeroLine,       // a column or row of zeros of either sign
    NonFinite,      // one to three entries NaN or infinite
    MixedScales,    // entries from 2^-125 to 2^125 together
    Subnormal,      // every entry subnormal or zero
    Affine,         // last row (0, 0, 0, 1) or (0, 0, 1)
    NearTolerance,  // entries around 1e-6
    kCount
};

template <int N>
void Fill(float (&m)[N][N], Kind kind, std::mt19937 &random) {
    std::uniform_real_distribution<float> uniform(-10.f, 10.f);
    float *e = &m[0][0];
    for (int i = 0; i < N * N; ++i) {
        switch (kind) {
            case Kind::AnyBits: e[i] = FromBits(static_cast<uint32_t>(random())); break;
            case Kind::SmallIntegers: e[i] = static_cast<float>(static_cast<int>(random() % 5) - 2); break;
            case Kind::MixedScales: e[i] = std::ldexp(uniform(random), static_cast<int>(random() % 251) - 125); break;
            case Kind::Subnormal: e[i] = FromBits(static_cast<uint32_t>(random()) & 0x807FFFFFu); break;
            case Kind::NearTolerance: e[i] = uniform(random) * 1e-6f * static_cast<float>(random() % 3); break;
            default: e[i] = uniform(random); break;
        }
    }
    const int a = static_cast<int>(random() % N);
    const int b = (a + 1 + static_cast<int>(random() % (N - 1))) % N;
    if (kind == Kind::Dependent) {
        const float factor = uniform(random);
        for (int c = 0; c < N; ++c) m[b][c] = factor * m[a][c];
    } else if (kind == Kind::ZeroLine) {
        for (int k = 0; k < N; ++k) {
            if (random() & 1)
                m[k][a] = 0.f;
            else
                m[a][k] = -0.f;
        }
    } else if (kind == Kind::NonFinite) {
        const float specials[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity(), FromBits(0xFFC00001u)};
        for (int k = 1 + static_cast<int>(random() % 3); k > 0; --k) e[random() % (N * N)] = specials[random() % 4];
    } else if (kind == Kind::Affine) {
        for (int c = 0; c < N; ++c) m[N - 1][c] = c == N - 1 ? 1.f : 0.f;
    }
}

// The first matrix, of count drawn, whose elimination on four-lane rows differs from the
// one-element-at-a-time elimination in a bit or in its result, for any of the tolerances; an
// empty text when there is none.
template <int N>
std::string FirstDifference(int count, unsigned seed) {
    const float tolerances[] = {1e-6f, 0.f, 1.f, std::numeric_limits<float>::quiet_NaN()};
    std::mt19937 random(seed);
    for (int i = 0; i < count; ++i) {
        const Kind kind = static_cast<Kind>(i % static_cast<int>(Kind::kCount));
        float m[N][N];
        Fill(m, kind, random);
        for (const float epsilon : tolerances) {
            float lanes[N][N], reference[N][N];
            std::memcpy(lanes, m, sizeof m);
            std::memcpy(reference, m, sizeof m);
            const bool inverted = math::GaussJordanInverse(lanes, epsilon);
            if (inverted != reference::GaussJordanInverse(reference, epsilon) ||
                std::memcmp(lanes, reference, sizeof m) != 0)
                return "matrix " + std::to_string(i) + " of kind " + std::to_string(static_cast<int>(kind)) +
                       ", epsilon " + std::to_string(epsilon);
        }
    }
    return "";
}

}  // namespace

TEST(GaussJordanInverse, FourLaneRowsGiveTheBitsOfTheElementwiseElimination) {
    EXPECT_EQ(FirstDifference<4>(1000000, 35), "");
    EXPECT_EQ(FirstDifference<3>(300000, 36), "");
}

TEST(GaussJordanInverse, AFailureLeavesTheAccumulatorOfTheColumnsBefore) {
    // Column 0 eliminated with rows 0 and 1 exchanged, column 1 left without a pivot.
    float m[4][4] = {{0, 0, 1, 0}, {2, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 1, 1}};
    EXPECT_FALSE(math::GaussJordanInverse(m, 1e-6f));
    const float expected[4][4] = {{0, 0.5f, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    EXPECT_EQ(std::memcmp(m, expected, sizeof m), 0);
    // A NaN pivot fails like a small one, whatever epsilon.
    float withNaN[3][3] = {{std::numeric_limits<float>::quiet_NaN(), 0, 0}, {0, 1, 0}, {0, 0, 1}};
    EXPECT_FALSE(math::GaussJordanInverse(withNaN, 0.f));
}
