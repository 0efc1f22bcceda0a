/*
 * Implements the out-of-line members of float3: constants, index access and swizzles, length
 * control, tolerance tests, basis building, projection, reflection and refraction, spherical
 * coordinates, random boxes and the text forms. The copying forms (Normalized, ScaledToLength, the
 * Lerp member, the FromSphericalCoordinates pair) copy or build a vector and call the in-place or
 * static form, so each formula lives in one place. Clamp is Min followed by Max, and the
 * three-vector Orthonormalize extends the two-vector one. Text is written and read through the
 * shared detail helpers, and PointVecFromString picks float4 or float3 parsing from the text's
 * prefix or its count of commas.
 */
#include "Math/float3.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>

#include "Algorithm/Random/LCG.h"
#include "Math/Assume.h"
#include "Math/ComponentRules.h"
#include "Math/FloatCodec.h"
#include "Math/MathFunc.h"
#include "Math/MathOps.h"
#include "Math/TextFormat.h"
#include "Math/TextForms.h"
#include "Math/float2.h"
#include "Math/float3x3.h"
#include "Math/float4.h"

namespace math {

using namespace component_rules;

// The const At returns nan.x for a bad index, and Normalize falls back to unitX, so both depend on
// these constants.
const float3 float3::nan = float3(__builtin_nanf(""));  // 0x7FC00000
const float3 float3::zero = float3(0.f, 0.f, 0.f);
const float3 float3::one = float3(1.f, 1.f, 1.f);
const float3 float3::unitX = float3(1.f, 0.f, 0.f);
const float3 float3::unitY = float3(0.f, 1.f, 0.f);
const float3 float3::unitZ = float3(0.f, 0.f, 1.f);
const float3 float3::inf = float3(__builtin_inff());

// Callers pass a valid pointer; a null one still leaves no indeterminate members.
float3::float3(const float *data) : float3(data ? float3(data[0], data[1], data[2]) : nan) {}

float3::float3(const float2 &xy, float z_) : x(xy.x), y(xy.y), z(z_) {}

float3 float3::FromScalar(float scalar) { return float3(scalar); }

void float3::SetFromScalar(float scalar) { x = y = z = scalar; }

void float3::Set(float x_, float y_, float z_) {
    x = x_;
    y = y_;
    z = z_;
}

float float3::At(int index) const {
    switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        default: return nan.x;
    }
}

// A reference cannot carry NaN, so index 1 gives y, index 2 gives z and every other index,
// negative ones included, gives x.
float &float3::At(int index) {
    switch (index) {
        case 1: return y;
        case 2: return z;
        default: return x;
    }
}

float2 float3::xx() const { return float2(x, x); }
float2 float3::xy() const { return float2(x, y); }
float2 float3::xz() const { return float2(x, z); }
float2 float3::yx() const { return float2(y, x); }
float2 float3::yy() const { return float2(y, y); }
float2 float3::yz() const { return float2(y, z); }
float2 float3::zx() const { return float2(z, x); }
float2 float3::zy() const { return float2(z, y); }
float2 float3::zz() const { return float2(z, z); }

// Each slot goes through the const At, so on (1, 2, 3), Swizzled(2, 5) gives (3, NaN).
float2 float3::Swizzled(int i, int j) const { return float2(At(i), At(j)); }

float3 float3::Swizzled(int i, int j, int k) const { return float3(At(i), At(j), At(k)); }

float4 float3::Swizzled(int i, int j, int k, int l) const { return float4(At(i), At(j), At(k), At(l)); }

float4 float3::ToPos4() const { return float4(*this, 1.f); }

float4 float3::ToDir4() const { return float4(*this, 0.f); }

// The length, not its square, is compared with 1e-6. A NaN length fails the test too, so a NaN
// vector becomes (1, 0, 0) and the call returns 0.
float float3::Normalize() {
    const float length = Length();
    if (length > 1e-6f) {
        *this *= 1.f / length;
        return length;
    }
    *this = unitX;
    return 0.f;
}

float3 float3::Normalized() const {
    float3 copy = *this;
    copy.Normalize();
    return copy;
}

float float3::ScaleToLength(float newLength) {
    const float lengthSq = LengthSq();
    // This threshold is on the squared length, so it falls back for lengths below about 1e-3. A
    // vector of length 5e-4 is scaled by Normalize but becomes (newLength, 0, 0) here.
    if (lengthSq < 1e-6f) {
        Set(newLength, 0.f, 0.f);
        return 0.f;
    }
    const float length = sqrtf(lengthSq);
    *this *= newLength / length;
    return length;
}

float3 float3::ScaledToLength(float newLength) const {
    float3 copy = *this;
    copy.ScaleToLength(newLength);
    return copy;
}

float3 float3::ClampLength(float maxLength) const {
    const float lengthSq = LengthSq();
    // Only shortens. A vector within maxLength, the zero vector included, comes back unchanged.
    if (lengthSq > maxLength * maxLength) return *this * (maxLength / sqrtf(lengthSq));
    return *this;
}

float3 float3::ClampLength(float minLength, float maxLength) const {
    const float lengthSq = LengthSq();
    // The maximum is tested first. With min 2 and max 1, a vector of length 3 is scaled to 1 and
    // one of length 0.5 is scaled to 2.
    if (lengthSq > maxLength * maxLength) return *this * (maxLength / sqrtf(lengthSq));
    if (lengthSq < minLength * minLength) return *this * (minLength / sqrtf(lengthSq));
    return *this;
}

// The tolerance bounds the squared length, so a length of 1.01 (square 1.0201) passes with
// epsilonSq 0.03.
bool float3::IsNormalized(float epsilonSq) const { return fabsf(LengthSq() - 1.f) <= epsilonSq; }

bool float3::IsZero(float epsilonSq) const { return LengthSq() <= epsilonSq; }

bool float3::IsFinite() const { return is_finite(x) && is_finite(y) && is_finite(z); }

bool float3::IsPerpendicular(const float3 &other, float epsilonSq) const {
    const float dot = Dot(other);
    // Compares cos² of the angle with epsilonSq without any square root. A zero vector makes both
    // sides 0, so it counts as perpendicular to everything.
    return dot * dot <= (LengthSq() * epsilonSq) * other.LengthSq();
}

bool float3::AreCollinear(const float3 &p1, const float3 &p2, const float3 &p3, float epsilonSq) {
    // The squared length of the cross product is the square of twice the triangle's area, so the
    // same epsilonSq is stricter for widely spread points.
    return (p2 - p1).Cross(p3 - p1).LengthSq() <= epsilonSq;
}

bool float3::AreOrthogonal(const float3 &a, const float3 &b, float epsilon) { return a.IsPerpendicular(b, epsilon); }

bool float3::AreOrthogonal(const float3 &a, const float3 &b, const float3 &c, float epsilon) {
    return a.IsPerpendicular(b, epsilon) && a.IsPerpendicular(c, epsilon) && b.IsPerpendicular(c, epsilon);
}

// The perpendicular test receives epsilon as is, while the length tests receive epsilon squared.
bool float3::AreOrthonormal(const float3 &a, const float3 &b, float epsilon) {
    return a.IsPerpendicular(b, epsilon) && a.IsNormalized(epsilon * epsilon) && b.IsNormalized(epsilon * epsilon);
}

bool float3::AreOrthonormal(const float3 &a, const float3 &b, const float3 &c, float epsilon) {
    return AreOrthogonal(a, b, c, epsilon) && a.IsNormalized(epsilon * epsilon) && b.IsNormalized(epsilon * epsilon) &&
           c.IsNormalized(epsilon * epsilon);
}

bool float3::Equals(const float3 &other, float epsilon) const { return Equals(other.x, other.y, other.z, epsilon); }

bool float3::Equals(float x_, float y_, float z_, float epsilon) const {
    return EqualAbs(x, x_, epsilon) && EqualAbs(y, y_, epsilon) && EqualAbs(z, z_, epsilon);
}

bool float3::BitEquals(const float3 &other) const {
    return bits_of(x) == bits_of(other.x) && bits_of(y) == bits_of(other.y) && bits_of(z) == bits_of(other.z);
}

float3x3 float3::OuterProduct(const float3 &v) const {
    return float3x3(x * v.x, x * v.y, x * v.z, y * v.x, y * v.y, y * v.z, z * v.x, z * v.y, z * v.z);
}

float float3::ScalarTripleProduct(const float3 &u, const float3 &v, const float3 &w) { return u.Cross(v).Dot(w); }

int float3::MinElementIndex() const {
    // Ties go to the lower index: (2, 2, 1) passes x <= y, fails x <= z and returns 2.
    if (x <= y) return x <= z ? 0 : 2;
    return y <= z ? 1 : 2;
}

int float3::MaxElementIndex() const {
    if (x >= y) return x >= z ? 0 : 2;
    return y >= z ? 1 : 2;
}

float3 float3::Clamp(float floor, float ceil) const { return Min(ceil).Max(floor); }

float3 float3::Clamp(const float3 &floor, const float3 &ceil) const { return Min(ceil).Max(floor); }

float3 float3::Clamp01() const { return Clamp(0.f, 1.f); }

// When this and hint are parallel, the cross product is near zero and hint2 is returned as given,
// neither normalised nor checked.
float3 float3::Perpendicular(const float3 &hint, const float3 &hint2) const {
    const float3 c = Cross(hint);
    const float length = c.Length();
    if (length > 1e-6f) return c * (1.f / length);
    return hint2;
}

float3 float3::AnotherPerpendicular(const float3 &hint, const float3 &hint2) const {
    // The cross product with the first perpendicular is perpendicular to both of them, and
    // normalising it removes this vector's length.
    return Cross(Perpendicular(hint, hint2)).Normalized();
}

void float3::PerpendicularBasis(float3 &outB, float3 &outC) const {
    const float3 a = Abs();
    // Crosses with the axis of the smallest absolute component, so the product stays far from
    // zero. For (0.1, 5, 3) that axis is unitX, and ties also favour unitX. outC = this × outB, so
    // the three vectors are mutually perpendicular.
    const float3 &q = (a.y >= a.x && a.z >= a.x) ? unitX : (a.z >= a.y ? unitY : unitZ);
    outB = Cross(q).Normalized();
    outC = Cross(outB).Normalized();
}

float3 float3::ProjectTo(const float3 &direction) const {
    // direction need not be unit: the squared length divides the result. It is applied as a
    // reciprocal after scaling by the dot product.
    return (direction * Dot(direction)) * (1.f / direction.LengthSq());
}

float3 float3::ProjectToNorm(const float3 &unitDirection) const { return unitDirection * Dot(unitDirection); }

void float3::Decompose(const float3 &unitDirection, float3 &outParallel, float3 &outPerpendicular) const {
    // The parallel part is held in a local before either output is written, so either output may
    // be this same vector.
    const float3 parallel = unitDirection * Dot(unitDirection);
    outPerpendicular = *this - parallel;
    outParallel = parallel;
}

// Keeps the component along the normal and negates the rest: v = (1, 0, 1) with n = (0, 0, 1)
// gives (-1, 0, 1).
float3 float3::Reflect(const float3 &normal) const { return normal * (2.f * Dot(normal)) - *this; }

// Kept without a cosine term in the factor of the normal: the planes and the other vector
// types use this same expression.
float3 float3::Refract(const float3 &normal, float negativeSideRefractionIndex,
                       float positiveSideRefractionIndex) const {
    const float eta = negativeSideRefractionIndex / positiveSideRefractionIndex;
    const float d = Dot(normal);
    // k is eta² · (1 - d²). With eta = 1.5 and d = 0.5, k = 2.25 · 0.75 = 1.6875 > 1, so the
    // vector is reflected instead.
    const float k = (1.f - d * d) * (eta * eta);
    if (k > 1.f) return *this + normal * (2.f * -d);  // total internal reflection
    return *this * eta - normal * (eta + sqrtf(1.f - k));
}

float float3::AngleBetween(const float3 &other) const {
    // Takes one square root of the product of the squared lengths instead of two separate lengths.
    return clamped_acos(Dot(other) / sqrtf(other.LengthSq() * LengthSq()));
}

float float3::AngleBetweenNorm(const float3 &other) const { return clamped_acos(Dot(other)); }

float3 float3::Lerp(const float3 &b, float t) const { return Lerp(*this, b, t); }

float3 float3::Lerp(const float3 &a, const float3 &b, float t) {
    // The weighted form returns exactly a at t = 0 and b at t = 1 for finite inputs.
    const float s = 1.f - t;
    return float3(s * a.x + t * b.x, s * a.y + t * b.y, s * a.z + t * b.z);
}

void float3::Orthogonalize(const float3 &a, float3 &b) {
    if (a.LengthSq() > 1e-7f) b -= b.ProjectTo(a);
}

// c is reduced against a, then against the already-updated b. If b became nearly zero in the first
// step, c keeps only the reduction against a.
void float3::Orthogonalize(const float3 &a, float3 &b, float3 &c) {
    if (a.LengthSq() > 1e-7f) {
        b -= b.ProjectTo(a);
        c -= c.ProjectTo(a);
    }
    if (b.LengthSq() > 1e-7f) c -= c.ProjectTo(b);
}

void float3::Orthonormalize(float3 &a, float3 &b) {
    a.Normalize();
    // a is normalised first so a.Dot(b) is the length of the projection. If b is parallel to a,
    // the remainder is zero and Normalize turns it into (1, 0, 0).
    b -= a * a.Dot(b);
    b.Normalize();
}

void float3::Orthonormalize(float3 &a, float3 &b, float3 &c) {
    Orthonormalize(a, b);
    // Reduced against a and then against the new b in sequence, each step using the result of the
    // one before.
    c -= a * a.Dot(c);
    c -= b * b.Dot(c);
    c.Normalize();
}

void float3::SetFromSphericalCoordinates(float azimuth, float inclination, float radius) {
    const float cosInclination = Cos(inclination);
    float sinAzimuth, cosAzimuth;
    SinCos(azimuth, sinAzimuth, cosAzimuth);
    // Azimuth 0 and inclination 0 give (0, 0, radius). Inclination π/2 gives y = -radius. The
    // radius multiplies each finished product.
    x = (sinAzimuth * cosInclination) * radius;
    y = -(Sin(inclination) * radius);
    z = (cosInclination * cosAzimuth) * radius;
}

float3 float3::FromSphericalCoordinates(float azimuth, float inclination, float radius) {
    float3 v;
    v.SetFromSphericalCoordinates(azimuth, inclination, radius);
    return v;
}

// Builds a unit vector with the standard sinf and cosf rather than the SinCos, Sin and Cos helpers
// above.
void float3::SetFromSphericalCoordinates(float azimuth, float inclination) {
    const float sinAzimuth = sinf(azimuth);
    const float cosAzimuth = cosf(azimuth);
    const float sinInclination = sinf(inclination);
    const float cosInclination = cosf(inclination);
    x = sinAzimuth * cosInclination;
    y = -sinInclination;
    z = cosInclination * cosAzimuth;
}

float3 float3::FromSphericalCoordinates(float azimuth, float inclination) {
    float3 v;
    v.SetFromSphericalCoordinates(azimuth, inclination);
    return v;
}

float3 float3::ToSphericalCoordinates() const {
    const float length = Length();
    // The negated test also sends a NaN length to zero.
    if (!(length > 1e-5f)) return zero;
    const float3 u = *this * (1.f / length);
    // Inverts the setters: (0, -2, 0) has length 2 and u = (0, -1, 0), giving azimuth atan2(0, 0)
    // = 0, inclination asin(1) = π/2 and radius 2.
    return float3(atan2f(u.x, u.z), asinf(-u.y), length);
}

// No length check: the input is taken as unit, and asinf of a y beyond ±1 gives NaN.
float2 float3::ToSphericalCoordinatesNormalized() const { return float2(atan2f(x, z), asinf(-y)); }

float3 float3::RandomBox(LCG &lcg, float xmin, float xmax, float ymin, float ymax, float zmin, float zmax) {
    // Regroups the per-axis bounds into a min corner and a max corner.
    return RandomBox(lcg, float3(xmin, ymin, zmin), float3(xmax, ymax, zmax));
}

float3 float3::RandomBox(LCG &lcg, float minElem, float maxElem) {
    return RandomBox(lcg, float3(minElem), float3(maxElem));
}

std::string float3::ToString() const {
    char text[256];
    snprintf(text, sizeof text, "(%.3f, %.3f, %.3f)", PrintableFloat(x), PrintableFloat(y), PrintableFloat(z));
    return text;
}

std::ostream &operator<<(std::ostream &out, const float3 &v) { return out << v.ToString(); }

// ---- Text forms ----

std::string float3::SerializeToString() const {
    const float values[] = {x, y, z};
    const std::string text = detail::SerializeFloats(values, 3);
    // The check bounds the text so that it and its terminator fit in 256 characters.
    MATH_ASSUME(text.size() + 1 < 256, "s+1 - str < 256", "Math/float3", 229);
    return text;
}

std::string float3::SerializeToCodeString() const { return "float3(" + SerializeToString() + ")"; }

float3 float3::FromString(const char *str, const char **outEndStr) {
    // C-library number parsing follows the locale's decimal point, hence the assumption of a
    // neutral locale.
    MATH_ASSUME(IsNeutralCLocale(), "IsNeutralCLocale()", "Math/float3", 242);
    return detail::ReadFloatType<float3>(str, outEndStr, "float3");
}

float3 PointVecFromString(const char *str, const char **outEndStr) {
    // Returns before touching *outEndStr.
    if (str == nullptr) return float3::nan;
    // The prefixes are tested before blanks are skipped, so " float4(…)" with a leading blank
    // falls through to float3::FromString.
    if (std::strncmp(str, "float3", 6) == 0) return float3::FromString(str, outEndStr);
    if (std::strncmp(str, "float4", 6) == 0) return float4::FromString(str, outEndStr).xyz();
    while (*str == ' ') ++str;
    if (*str == '(') {
        // A parenthesised group of four numbers is a float4 (w dropped).
        const char *close = FindNext(str, ')');
        // Needs something between the parentheses and exactly three commas: "(1,2,3,4)" is read as
        // a float4 and gives (1, 2, 3).
        if (close - str > 1 && CountCommas(str, close) == 3) return float4::FromString(str, outEndStr).xyz();
    }
    return float3::FromString(str, outEndStr);
}

float3 DirVecFromString(const char *str, const char **outEndStr) { return PointVecFromString(str, outEndStr); }

}  // namespace math
