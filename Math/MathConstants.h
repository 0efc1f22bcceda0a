#pragma once

// Angles in float, each what float arithmetic gives from kPi (kPi / 2, 2 * kPi, kPi / 180,
// 180 / kPi), so either spelling of a constant gives the same bits. All but kDegreesPerRadian
// are also the float nearest the exact value; 180 / kPi lies one step below its nearest float.

namespace math {

constexpr float kPi = 3.14159274f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kThreeHalvesPi = 4.712389f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kFourPi = 12.566371f;

constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kDegreesPerRadian = 57.2957763671875f;

}  // namespace math
