#include "Math/MathConstants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

uint32_t BitsOf(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// Each constant is what float arithmetic gives from kPi, so that code writing kPi / 2 and code
// writing kHalfPi agree to the bit; all but 180 / kPi are also the float nearest the exact value.
TEST(MathConstants, EachIsTheFloatFormFromPi) {
    const double pi = std::acos(-1.0);
    struct Case {
        const char *name;
        float constant;
        double exact;
        float fromPi;
        bool nearest;
    };
    const Case cases[] = {
        {"pi", math::kPi, pi, math::kPi, true},
        {"pi / 2", math::kHalfPi, pi / 2, math::kPi / 2.f, true},
        {"3 pi / 2", math::kThreeHalvesPi, 3 * pi / 2, 3.f * math::kPi / 2.f, true},
        {"2 pi", math::kTwoPi, 2 * pi, 2.f * math::kPi, true},
        {"4 pi", math::kFourPi, 4 * pi, 4.f * math::kPi, true},
        {"pi / 180", math::kRadiansPerDegree, pi / 180, math::kPi / 180.f, true},
        {"180 / pi", math::kDegreesPerRadian, 180 / pi, 180.f / math::kPi, false},
    };
    for (const Case &c : cases) {
        if (c.nearest)
            EXPECT_EQ(BitsOf(c.constant), BitsOf(static_cast<float>(c.exact))) << c.name;
        else
            EXPECT_EQ(BitsOf(c.constant) + 1, BitsOf(static_cast<float>(c.exact))) << c.name;
        EXPECT_EQ(BitsOf(c.constant), BitsOf(c.fromPi)) << c.name;
    }
}

}  // namespace
