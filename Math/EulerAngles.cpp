/*
 * Defines the Euler-angle members of float3x3, float3x4, float4x4 and Quat for each of the twelve
 * axis orders, one macro expansion per order. Matrix members write the rotation into an identity
 * matrix and read angles back through the ExtractEuler templates. Quaternion members multiply the
 * elementary rotations in the same P, Q, R order.
 */
#include "Math/EulerAngles.h"

#include "Math/Quat.h"
#include "Math/float3.h"
#include "Math/float3x3.h"
#include "Math/float3x4.h"
#include "Math/float4x4.h"

namespace math {

namespace {

// Starting from the identity gives the 3x4 and 4x4 forms their zero translation and
// row 3 before the 3x3 part is written.
template <typename Matrix, void (*SetPart)(Matrix &, float, float, float)>
Matrix FromEuler(float a, float b, float c) {
    Matrix m = Matrix::identity;
    SetPart(m, a, b, c);
    return m;
}

template <typename Matrix, void (*ExtractAngles)(const Matrix &, float &, float &, float &)>
float3 ToEuler(const Matrix &m) {
    float3 angles;
    ExtractAngles(m, angles.x, angles.y, angles.z);
    return angles;
}

// Indexed by the euler::Axis values (kX = 0, kY = 1, kZ = 2), so the template arguments pick the
// rotation for each axis.
Quat (*const kQuatRotation[3])(float) = {&Quat::RotateX, &Quat::RotateY, &Quat::RotateZ};

template <int P, int Q, int R>
Quat QuatFromEuler(float a, float b, float c) {
    // The product RotP(a) RotQ(b) RotR(c) matches the matrix form, so the rotation about R acts
    // first.
    const Quat pq = kQuatRotation[P](a) * kQuatRotation[Q](b);
    return (pq * kQuatRotation[R](c)).Normalized();
}

}  // namespace

#define VANDREL_EULER_MATRIX_MEMBERS(P, Q, R, Matrix)                               \
    Matrix Matrix::FromEuler##P##Q##R(float a, float b, float c) {                  \
        return FromEuler<Matrix, &Set3x3PartRotateEuler##P##Q##R<Matrix>>(a, b, c); \
    }                                                                               \
    float3 Matrix::ToEuler##P##Q##R() const { return ToEuler<Matrix, &ExtractEuler##P##Q##R<Matrix>>(*this); }

// Quat::ToEuler goes through ToFloat3x3, so it takes the same end branches as the matrix
// extraction when the element lies at or beyond plus or minus 1.
#define VANDREL_EULER_QUAT_MEMBERS(P, Q, R, _)                                \
    Quat Quat::FromEuler##P##Q##R(float a, float b, float c) {                \
        return QuatFromEuler<euler::k##P, euler::k##Q, euler::k##R>(a, b, c); \
    }                                                                         \
    float3 Quat::ToEuler##P##Q##R() const { return ToFloat3x3().ToEuler##P##Q##R(); }

// Each line defines 24 members for one type: FromEuler and ToEuler for each of the twelve orders.
VANDREL_EULER_ORDERS(VANDREL_EULER_MATRIX_MEMBERS, float3x3)
VANDREL_EULER_ORDERS(VANDREL_EULER_MATRIX_MEMBERS, float3x4)
VANDREL_EULER_ORDERS(VANDREL_EULER_MATRIX_MEMBERS, float4x4)
VANDREL_EULER_ORDERS(VANDREL_EULER_QUAT_MEMBERS, )

#undef VANDREL_EULER_QUAT_MEMBERS
#undef VANDREL_EULER_MATRIX_MEMBERS

}  // namespace math
