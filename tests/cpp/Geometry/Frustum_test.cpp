/*
 * Checks Frustum on fixed cameras built by one helper: at the origin, looking down -Z with +Y up,
 * near 1 and far 10, with either two 90° fields of view or a 4 by 3 ortho box. Tests compare
 * corner and edge numbering, plane orientation, projection and unprojection, and containment of
 * points and shapes against values worked out by hand. Others check the NaN state of a default
 * frustum, the messages logged when the kind is incomplete, and which setters refresh the cached
 * world and view-projection matrices. The last test checks the screen and viewport mappings.
 */
#include "Geometry/Frustum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "Geometry/AABB.h"
#include "Geometry/OBB.h"
#include "Geometry/Polygon.h"
#include "Geometry/Polyhedron.h"
#include "Geometry/Triangle.h"
#include "log_capture.h"

using math::float2;
using math::float3;
using math::float3x4;
using math::float4x4;
using math::Frustum;

namespace {

// kPi / 2 as both fields of view gives tan(45°) = 1, so the near plane at distance 1 spans -1 to 1
// (width 2).
const float kPi = 3.14159265f;

// Frame and distances are set before the projection setter so the cached view-projection is
// filled. A projection setter leaves it NaN while the world matrix is still NaN.
Frustum Camera(math::FrustumType type, math::FrustumProjectiveSpace space, math::FrustumHandedness handedness) {
    Frustum f;
    f.SetKind(space, handedness);
    f.SetFrame(float3(0, 0, 0), float3(0, 0, -1), float3(0, 1, 0));
    f.SetViewPlaneDistances(1, 10);
    if (type == math::PerspectiveFrustum)
        f.SetPerspective(kPi / 2, kPi / 2);
    else
        f.SetOrthographic(4, 3);
    return f;
}

Frustum GLRightHanded() { return Camera(math::PerspectiveFrustum, math::OpenGLSpace, math::RightHanded); }

bool AllNaN(const float4x4 &m) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!std::isnan(m.At(r, c))) return false;
    return true;
}

// Compares bit patterns with memcmp, so a NaN matches an identical NaN and -0 differs from +0,
// which is stricter than ==.
bool SameMatrix(const float4x4 &a, const float4x4 &b) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            const float x = a.At(r, c), y = b.At(r, c);
            if (std::memcmp(&x, &y, sizeof x) != 0) return false;
        }
    return true;
}

void ExpectNear3(const float3 &expected, const float3 &actual, float tolerance) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

const char *const kProjectionError =
    "Error: Not all values of Frustum were initialized properly! Please initialize correctly before calling "
    "Frustum::ProjectionMatrix()!\n";

}  // namespace

TEST(FrustumTest, RightHandedCameraLookingDownZ) {
    // At distance d the half width is d: the near bottom-left corner is (-1, -1, -1) and the far
    // top-right is (10, 10, -10). A point at depth 5 is inside up to |x| = 5, so 4.9 passes and
    // 5.2 fails; the centre -5.5 is midway between near 1 and far 10.
    const Frustum f = GLRightHanded();
    EXPECT_TRUE(f.WorldRight().Equals(float3(1, 0, 0), 1e-7f));
    ExpectNear3(float3(-1, -1, -1), f.CornerPoint(0), 1e-6f);
    ExpectNear3(float3(10, 10, -10), f.CornerPoint(7), 1e-5f);
    EXPECT_TRUE(f.Contains(float3(0, 0, -5)));
    EXPECT_FALSE(f.Contains(float3(0, 0, 5)));
    EXPECT_FALSE(f.Contains(float3(0, 0, -10.5f)));
    EXPECT_FALSE(f.Contains(float3(0, 0, -0.5f)));
    EXPECT_TRUE(f.Contains(float3(4.9f, -4.9f, -5)));
    EXPECT_FALSE(f.Contains(float3(5.2f, 0, -5)));
    ExpectNear3(float3(0, 0, -5.5f), f.CenterPoint(), 0.f);

    // With the same front and up, left-handedness flips world right to -X, so corner 0 (left,
    // bottom, near) moves to x = +1.
    const Frustum left = Camera(math::PerspectiveFrustum, math::OpenGLSpace, math::LeftHanded);
    EXPECT_TRUE(left.WorldRight().Equals(float3(-1, 0, 0), 1e-7f));
    ExpectNear3(float3(1, -1, -1), left.CornerPoint(0), 1e-6f);
}

TEST(FrustumTest, NumberingAndOutOfRangeIndices) {
    const Frustum f = GLRightHanded();
    // Out-of-range indices fall back to index 0: corners 8, -1 and 100, edge 12, and planes 6 and
    // -1, where plane 0 is the near plane.
    for (int i : {8, -1, 100}) EXPECT_TRUE(f.CornerPoint(i).BitEquals(f.CornerPoint(0)));
    EXPECT_TRUE(f.Edge(12).a.BitEquals(f.Edge(0).a) && f.Edge(12).b.BitEquals(f.Edge(0).b));
    EXPECT_TRUE(f.Edge(11).a.BitEquals(f.CornerPoint(6)) && f.Edge(11).b.BitEquals(f.CornerPoint(7)));
    EXPECT_TRUE(f.GetPlane(6).normal.BitEquals(f.GetPlane(0).normal));
    EXPECT_EQ(f.GetPlane(-1).d, f.NearPlane().d);
    float3 corners[8];
    f.GetCornerPoints(corners);
    // GetCornerPoints orders corners differently from CornerPoint: array slot 1 is near
    // bottom-right (corner 4), while CornerPoint(1) is far bottom-left. cornerOrder maps each slot
    // to its corner index.
    ExpectNear3(float3(1, -1, -1), corners[1], 1e-6f);            // near bottom-right
    ExpectNear3(float3(-10, -10, -10), f.CornerPoint(1), 1e-5f);  // far bottom-left
    const int cornerOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};          // array index -> corner index
    for (int j = 0; j < 8; ++j) ExpectNear3(f.CornerPoint(cornerOrder[j]), corners[j], 1e-5f);
    // Null output arrays only have to return without writing.
    f.GetCornerPoints(nullptr);
    f.GetPlanes(nullptr);
}

// Every corner lies on or inside every plane, the centre strictly inside, for all kinds.
TEST(FrustumTest, PlanesFaceOutwards) {
    for (math::FrustumType type : {math::PerspectiveFrustum, math::OrthographicFrustum})
        for (math::FrustumHandedness h : {math::LeftHanded, math::RightHanded}) {
            // Rotating and moving the frame checks orientation away from the axes: every signed
            // distance is negative inside. The centre must be at least 0.1 inside each plane, and
            // the corners at most 1e-5 outside.
            Frustum f = Camera(type, math::Direct3DSpace, h);
            f.SetFrame(float3(1, 2, 3), float3(0.6f, 0, 0.8f), float3(0, 1, 0));
            math::Plane planes[6];
            f.GetPlanes(planes);
            for (int p = 0; p < 6; ++p) {
                SCOPED_TRACE(testing::Message() << type << " " << h << " plane " << p);
                EXPECT_NEAR(planes[p].normal.Length(), 1.f, 1e-6f);
                EXPECT_LT(planes[p].SignedDistance(f.CenterPoint()), -0.1f);
                for (int i = 0; i < 8; ++i) EXPECT_LT(planes[p].SignedDistance(f.CornerPoint(i)), 1e-5f);
            }
        }
}

TEST(FrustumTest, ProjectionOfTheViewPlanes) {
    struct Case {
        math::FrustumType type;
        math::FrustumProjectiveSpace space;
        // The near plane's device depth per space; the far plane projects to 1 in every case.
        float nearDepth;
    } cases[] = {{math::PerspectiveFrustum, math::OpenGLSpace, -1.f},
                 {math::PerspectiveFrustum, math::Direct3DSpace, 0.f},
                 {math::OrthographicFrustum, math::OpenGLSpace, -1.f},
                 {math::OrthographicFrustum, math::Direct3DSpace, 0.f}};
    for (const Case &c : cases)
        for (math::FrustumHandedness h : {math::LeftHanded, math::RightHanded}) {
            SCOPED_TRACE(testing::Message() << c.type << " " << c.space << " " << h);
            const Frustum f = Camera(c.type, c.space, h);
            // Plane positions take coordinates in [-1, 1] across the plane, so projecting them
            // returns those same x and y.
            ExpectNear3(float3(0.5f, -0.25f, c.nearDepth), f.Project(f.NearPlanePos(0.5f, -0.25f)), 1e-5f);
            ExpectNear3(float3(-0.75f, 1, 1), f.Project(f.FarPlanePos(-0.75f, 1)), 1e-5f);
            EXPECT_TRUE(f.Contains(f.PointInside(0.3f, 0.9f, 0.5f)));
            // PointInside's third argument interpolates from near (0) to far (1), and the ends
            // must equal the plane positions bit for bit.
            EXPECT_TRUE(f.PointInside(0.3f, 0.9f, 0).BitEquals(f.NearPlanePos(0.3f, 0.9f)));
            EXPECT_TRUE(f.PointInside(0.3f, 0.9f, 1).BitEquals(f.FarPlanePos(float2(0.3f, 0.9f))));
            EXPECT_TRUE(SameMatrix(f.viewProjMatrix, f.ComputeViewProjMatrix()));
        }
}

TEST(FrustumTest, UnProjection) {
    const Frustum p = GLRightHanded();
    // With a 2 by 2 near plane at distance 1, viewport (0.5, 0.5) is the near point (0.5, 0.5,
    // -1), so the ray starts at the eye and points along it.
    const math::Ray r = p.UnProject(0.5f, 0.5f);
    EXPECT_TRUE(r.pos.BitEquals(p.pos));
    ExpectNear3(float3(0.5f, 0.5f, -1).Normalized(), r.dir, 1e-6f);
    const math::Ray fromNear = p.UnProjectFromNearPlane(0.5f, 0.5f);
    EXPECT_TRUE(fromNear.pos.BitEquals(p.NearPlanePos(0.5f, 0.5f)));
    const Frustum o = Camera(math::OrthographicFrustum, math::OpenGLSpace, math::RightHanded);
    // Ortho rays start on the near plane: (1, -1) is the box's right-bottom edge, x = 2 and y =
    // -1.5 at z = -1, and all rays share the front direction.
    const math::Ray ortho = o.UnProject(1, -1);
    ExpectNear3(float3(2, -1.5f, -1), ortho.pos, 1e-6f);
    ExpectNear3(float3(0, 0, -1), ortho.dir, 1e-6f);
    EXPECT_NEAR(o.NearPlaneWidth(), 4.f, 0.f);
    EXPECT_NEAR(p.NearPlaneWidth(), 2.f, 1e-6f);
}

// A camera with near 0.1 and far 100 on the axis: its device depth crowds toward 1 beyond the
// far plane, and the eye itself (w = 0) has no device coordinates. Depth along the view
// direction; the far plane's slack is 0.001 of the depth.
TEST(FrustumTest, PerspectiveContainmentEndsAtTheEyeAndTheFarPlane) {
    struct Case {
        float depth;
        bool inside;
    };
    // Near 0.1: 0.0995 is out and 0.1005 in. Far 100 with a slack of 0.001 of depth (0.1): 100.05
    // is in and 100.5 out. The eye and every point behind it are out.
    const Case cases[] = {
        {0.f, false},    {-0.05f, false},  {-1.f, false},   {-1e3f, false}, {-1e5f, false},
        {1e-7f, false},  {0.0995f, false}, {0.1005f, true}, {50.f, true},   {99.9f, true},
        {100.05f, true}, {100.5f, false},  {199.f, false},  {1e3f, false},  {1e5f, false},
    };
    for (math::FrustumProjectiveSpace space : {math::OpenGLSpace, math::Direct3DSpace})
        for (math::FrustumHandedness h : {math::LeftHanded, math::RightHanded}) {
            Frustum f;
            f.SetKind(space, h);
            f.SetFrame(float3(1, 2, 3), float3(0, 0, -1), float3(0, 1, 0));
            f.SetViewPlaneDistances(0.1f, 100.f);
            f.SetPerspective(kPi / 2, kPi / 3);
            for (const Case &c : cases) {
                const float3 p = f.pos + f.front * c.depth;
                EXPECT_EQ(f.Contains(p), c.inside) << "depth " << c.depth << " space " << space << " handedness " << h;
                // Offsetting by half the depth along up stays inside: even the narrower angle,
                // π/3, has a half-angle tangent of about 0.577, which is above 0.5.
                EXPECT_EQ(f.Contains(p + f.up * (0.5f * c.depth)), c.inside) << "depth " << c.depth << " off the axis";
            }
        }
}

TEST(FrustumTest, ContainsShapes) {
    const Frustum f = GLRightHanded();
    // The box spans depths 4 to 6 at |x|, |y| <= 1, well within the half width of 4 or more at
    // those depths. across reaches depth 12, past the far plane.
    const math::AABB inside(float3(-1, -1, -6), float3(1, 1, -4));
    const math::AABB across(float3(-1, -1, -12), float3(1, 1, -4));
    EXPECT_TRUE(f.Contains(inside));
    EXPECT_FALSE(f.Contains(across));
    EXPECT_TRUE(f.Contains(math::OBB(inside)));
    EXPECT_TRUE(f.Contains(inside.ToPolyhedron()));
    EXPECT_FALSE(f.Contains(across.ToPolyhedron()));
    // Empty polygons and polyhedra count as contained.
    EXPECT_TRUE(f.Contains(math::Polygon()));
    EXPECT_TRUE(f.Contains(math::Polyhedron()));
    EXPECT_TRUE(f.Contains(math::LineSegment(float3(0, 0, -2), float3(1, 1, -9))));
    // This segment ends at z = 1, behind the eye, so it leaves through the near plane.
    EXPECT_FALSE(f.Contains(math::LineSegment(float3(0, 0, -2), float3(0, 0, 1))));
    EXPECT_TRUE(f.Contains(math::Triangle(float3(0, 0, -2), float3(1, 0, -3), float3(0, 1, -3))));
    Frustum smaller = f;
    // Same frame and fields of view with depths 2 to 5, so smaller nests inside f but not the
    // other way round.
    smaller.SetViewPlaneDistances(2, 5);
    EXPECT_TRUE(f.Contains(smaller));
    EXPECT_FALSE(smaller.Contains(f));
}

TEST(FrustumTest, DefaultConstructionLeavesNothingUnset) {
    const Frustum f;
    EXPECT_EQ(f.type, math::InvalidFrustum);
    EXPECT_TRUE(std::isnan(f.hFov) && std::isnan(f.vFov) && std::isnan(f.nearDistance));
    EXPECT_TRUE(AllNaN(f.projectionMatrix));
    EXPECT_TRUE(AllNaN(f.viewProjMatrix));
    EXPECT_FALSE(f.IsFinite());
    // A fully default frustum gives NaN silently; only a partly set kind logs (next test).
    std::string log = StderrOf([&] { EXPECT_TRUE(AllNaN(f.ComputeProjectionMatrix())); });
    EXPECT_EQ(log, "");
    // A frame before any projection setter multiplies by the projection matrix.
    Frustum framed;
    // SetFrame alone fills the world matrix but cannot fill the view-projection, because the
    // projection is still NaN.
    framed.SetFrame(float3(0, 0, 0), float3(0, 0, -1), float3(0, 1, 0));
    EXPECT_TRUE(AllNaN(framed.viewProjMatrix));
    EXPECT_FALSE(std::isnan(framed.worldMatrix.At(0, 0)));
}

TEST(FrustumTest, IncompleteKindsLogAndGiveNaN) {
    Frustum f;
    f.type = math::PerspectiveFrustum;
    f.projectiveSpace = math::OpenGLSpace;
    // Type and space are set but handedness is not: the result is NaN with the error message
    // logged.
    std::string log = StderrOf([&] { EXPECT_TRUE(AllNaN(f.ComputeProjectionMatrix())); });
    EXPECT_EQ(WithoutStackLines(log), kProjectionError);
    // An out-of-range type value logs the same message even with handedness set.
    f.type = static_cast<math::FrustumType>(5);
    f.handedness = math::RightHanded;
    log = StderrOf([&] { f.ComputeProjectionMatrix(); });
    EXPECT_EQ(WithoutStackLines(log), kProjectionError);
    Frustum noSpace = GLRightHanded();
    noSpace.projectiveSpace = math::InvalidProjectiveSpace;
    // Without a valid projective space, Contains logs its own message and answers false.
    log = StderrOf([&] { EXPECT_FALSE(noSpace.Contains(float3(0, 0, -5))); });
    EXPECT_EQ(WithoutStackLines(log),
              "Error: Not all values of Frustum were initialized properly! Please initialize correctly before calling "
              "Frustum::Contains()!\n");
}

TEST(FrustumTest, CachesFollowTheSettersOnly) {
    Frustum f;
    f.SetKind(math::OpenGLSpace, math::RightHanded);  // up is still NaN: no world matrix yet
    EXPECT_TRUE(std::isnan(f.worldMatrix.At(0, 0)));
    f.SetViewPlaneDistances(1, 10);
    f.SetPerspective(1, 1);
    // Projection setters called while the world matrix is NaN leave the view-projection NaN.
    EXPECT_TRUE(AllNaN(f.viewProjMatrix));  // the NaN world matrix leaves it as it was
    f.SetFrame(float3(0, 0, 0), float3(0, 0, -1), float3(0, 1, 0));
    EXPECT_TRUE(SameMatrix(f.viewProjMatrix, f.ComputeViewProjMatrix()));

    // SetWorldMatrix reads the frame but refreshes only the world matrix.
    const float4x4 before = f.viewProjMatrix;
    // The fourth column is the translation, so this moves the camera to z = 20 with an identity
    // rotation.
    const float3x4 moved(float3(1, 0, 0), float3(0, 1, 0), float3(0, 0, 1), float3(0, 0, 20));
    f.SetWorldMatrix(moved);
    EXPECT_TRUE(f.pos.BitEquals(float3(0, 0, 20)));
    EXPECT_TRUE(f.front.Equals(float3(0, 0, -1), 1e-7f));
    // The view-projection is unchanged, so Contains still answers for the camera at the origin.
    EXPECT_TRUE(SameMatrix(f.viewProjMatrix, before));
    EXPECT_TRUE(f.Contains(float3(0, 0, -5)));  // still the old placement
    // SetPos with the same position refreshes the caches. (0, 0, -5) is now 25 ahead, past far 10,
    // so it is out; (0, 0, 15) at depth 5 is in.
    f.SetPos(f.pos);
    EXPECT_FALSE(f.Contains(float3(0, 0, -5)));
    EXPECT_TRUE(f.Contains(float3(0, 0, 15)));
}

TEST(FrustumTest, FieldOfViewFromAspectRatio) {
    Frustum f = GLRightHanded();
    // The given angle is stored exactly, and the other angle is derived so that the aspect ratio
    // comes back within 1e-6.
    f.SetVerticalFovAndAspectRatio(1.f, 16.f / 9.f);
    EXPECT_EQ(f.vFov, 1.f);
    EXPECT_NEAR(f.AspectRatio(), 16.f / 9.f, 1e-6f);
    f.SetHorizontalFovAndAspectRatio(1.5f, 2.f);
    EXPECT_EQ(f.hFov, 1.5f);
    EXPECT_NEAR(f.AspectRatio(), 2.f, 1e-6f);
    EXPECT_EQ(f.type, math::PerspectiveFrustum);
    EXPECT_NEAR(f.NearPlaneWidth() / f.NearPlaneHeight(), 2.f, 1e-6f);
}

TEST(FrustumTest, ScreenAndViewportMappings) {
    struct Case {
        float2 viewport;
        float2 screen;
    } cases[] = {{{-1, 1}, {0, 0}}, {{1, -1}, {639, 479}}, {{0, 0}, {319.5f, 239.5f}}};
    for (const Case &c : cases) {
        const float2 s = Frustum::ViewportToScreenSpace(c.viewport, 640, 480);
        EXPECT_EQ(s.x, c.screen.x);
        EXPECT_EQ(s.y, c.screen.y);
        const float2 v = Frustum::ScreenToViewportSpace(c.screen, 640, 480);
        EXPECT_EQ(v.x, c.viewport.x);
        EXPECT_EQ(v.y, c.viewport.y);
    }
    // The scalar overloads give the same exact results as the float2 ones.
    const float2 v = Frustum::ScreenToViewportSpace(0, 0, 640, 480);
    EXPECT_EQ(v.x, -1.f);
    EXPECT_EQ(v.y, 1.f);
    const float2 s = Frustum::ViewportToScreenSpace(1, -1, 640, 480);
    EXPECT_EQ(s.x, 639.f);
    EXPECT_EQ(s.y, 479.f);
}
