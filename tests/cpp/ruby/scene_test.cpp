// The loaders build a whole new part of the scene and swap it in only when the load
// succeeded; a step holds the scene it began with.
#include "engine/steps/scene.h"

#include <gtest/gtest.h>

#include <cmath>

#include "module_functions.h"
#include "ruby_test_support.h"
#include "scene_store.h"

using engine_test::call_module_function;
using engine_test::eval;

namespace {

const VALUE kModule = Qnil;  // the receiver; the loaders do not read it

// Evaluates both Ruby sources before the protected call, so the Outcome reports only what the
// loader itself raised; use_axis becomes Qtrue or Qfalse for the loader.
engine_test::Outcome load_surface(const char *faces, bool use_axis, const char *axis) {
    const VALUE f = eval(faces);
    const VALUE a = eval(axis);
    return call_module_function([&] { return cpp_initialize_surface(kModule, f, use_axis ? Qtrue : Qfalse, a); });
}

// Expects the load to succeed and returns the loader's Float, which the tests read as the box's
// lowest x: infinity for no faces, 0.0 for kTriangle.
VALUE loaded(const char *faces, bool use_axis = false, const char *axis = "[0, 0, -1]") {
    const auto out = load_surface(faces, use_axis, axis);
    EXPECT_TRUE(NIL_P(out.error)) << out.message();
    return out.result;
}

// Dereferences the current scene's surface unchecked, so call it only after a surface load has
// succeeded.
const engine::Surface &surface() { return *engine::current_scene()->surface; }

// Reads a face's normal from the Ruby array the binding holds for the scene, indexed like the
// faces.
VALUE normal(long face) { return rb_ary_entry(binding::hold_scene().normals, face); }

// One triangle whose second vertex rises to z = 1, so its box spans x 0..2, y 0..3 and z 0..1.
const char *kTriangle = "[[[[0, 0, 0], [2, 0, 1], [0, 3, 0]], [0.0, 0.0, 1.0]]]";

TEST(SurfaceLoader, NoFacesLeaveTheEmptyBox) {
    const VALUE min_x = loaded("[]");
    EXPECT_EQ(INFINITY, RFLOAT_VALUE(min_x));
    EXPECT_EQ(engine::SceneKind::surface, engine::current_scene()->kind);
    EXPECT_TRUE(surface().faces().empty());
    EXPECT_TRUE(surface().face_bounds().empty());
}

TEST(SurfaceLoader, StoresFacesTheirBoundsAndTheBoxAroundAll) {
    EXPECT_EQ(0.0, RFLOAT_VALUE(loaded(kTriangle)));
    ASSERT_EQ(1u, surface().faces().size());
    EXPECT_EQ(3, surface().faces()[0].NumVertices());
    // Vertices are stored as floats, so the comparison allows a tolerance.
    EXPECT_TRUE(surface().faces()[0].vertices[1].Equals(math::float3(2, 0, 1), 0.5f));
    EXPECT_EQ(0.0f, surface().face_bounds()[0].minCorner.x);
    EXPECT_EQ(0.0f, surface().face_bounds()[0].minCorner.y);
    EXPECT_EQ(2.0f, surface().face_bounds()[0].maxCorner.x);
    EXPECT_EQ(3.0f, surface().face_bounds()[0].maxCorner.y);
    EXPECT_TRUE(surface().bounds().minCorner.BitEquals(math::float3(0, 0, 0)));
    EXPECT_TRUE(surface().bounds().maxCorner.BitEquals(math::float3(2, 3, 1)));
}

// With the axis [0, 0, 1] the frame negates x and z and keeps y: (2, 0, 1) becomes (-2, 0, -1),
// while (0, 3, 0) stays.
TEST(SurfaceLoader, RotatesVerticesIntoTheFrameButNeverTheNormals) {
    const VALUE faces = eval(kTriangle);
    const VALUE given = rb_ary_entry(rb_ary_entry(faces, 0), 1);
    const VALUE axis = eval("[0, 0, 1]");
    call_module_function([&] { return cpp_initialize_surface(kModule, faces, Qtrue, axis); });
    const math::float3 expected[] = {{0, 0, 0}, {-2, 0, -1}, {0, 3, 0}};
    for (int j = 0; j < 3; ++j) EXPECT_TRUE(surface().faces()[0].vertices[j].Equals(expected[j], 1e-5f)) << j;
    // The stored normal is the very VALUE passed in, compared by identity.
    EXPECT_EQ(given, normal(0));
    // Face bounds are taken after the rotation; rounding absorbs the rotation's float error.
    EXPECT_EQ(-2.0f, std::round(surface().face_bounds()[0].minCorner.x));
}

// The loader refuses faces of fewer than three points; the surface itself still carries the
// bounds over one.
TEST(Surface, BoundsCarryOverAnEmptyFace) {
    // The second outline is empty, and its bounds repeat the first face's: min x 5, max y 9.
    const engine::Surface s({{{5, 6, 0}, {7, 9, 0}}, {}}, false, math::Quat::identity);
    ASSERT_EQ(2u, s.faces().size());
    EXPECT_EQ(0, s.faces()[1].NumVertices());
    EXPECT_EQ(5.0f, s.face_bounds()[1].minCorner.x);
    EXPECT_EQ(9.0f, s.face_bounds()[1].maxCorner.y);
}

// Compaction is exercised by the Ruby suites, where the interpreter runs a full program.
TEST(SurfaceLoader, NormalsSurviveACollection) {
    // One normal is a bare Object and one a long String; after a full collection the held array
    // must still yield the identical objects.
    const VALUE faces =
        eval("[[[[0, 0, 0], [1, 0, 0], [0, 1, 0]], Object.new], [[[0, 0, 0], [1, 0, 0], [0, 1, 0]], 'n' * 100]]");
    const VALUE axis = eval("[0, 0, -1]");
    call_module_function([&] { return cpp_initialize_surface(kModule, faces, Qfalse, axis); });
    rb_gc_start();
    for (long i = 0; i < 2; ++i) EXPECT_EQ(rb_ary_entry(rb_ary_entry(faces, i), 1), normal(i)) << i;
}

TEST(SurfaceLoader, AFailedLoadLeavesTheSceneAsItWas) {
    struct Case {
        const char *faces;
        const char *error_class;
    };
    const Case cases[] = {
        {"[[[[1, 1, 1], [2, 1, 1], [1, 2, 1]], 1], [[[1, 2]], 2]]", "TypeError"},  // a point without z
        {"[[[[1, 1, 1], [2, 1, 1], [1, 2, 1]], 1], [[[1, 2, 0], [0, 0, 0]], 2]]", "ArgumentError"},  // two points
        {"[[[[1, 1, 1], [2, 1, 1], [1, 2, 1]], 1], [[[0, 0, 0], [1, 0, 0], [0, 0.0/0, 0]], 2]]", "ArgumentError"},
    };
    // A known surface whose first vertex is (9, 9, 9), so each failing case can check that nothing
    // replaced it.
    loaded("[[[[9, 9, 9], [10, 9, 9], [9, 10, 9]], 1]]");
    for (const Case &c : cases) {
        // Scene pointer and normals array are kept to compare by identity after the failed load; a
        // partial swap would change either.
        const auto before = engine::current_scene();
        const VALUE normals_before = binding::hold_scene().normals;
        const auto out = load_surface(c.faces, false, "[0, 0, -1]");
        EXPECT_EQ(c.error_class, out.error_class()) << c.faces;
        EXPECT_EQ(before, engine::current_scene()) << c.faces;
        EXPECT_EQ(normals_before, binding::hold_scene().normals);
        ASSERT_EQ(1u, surface().faces().size());
        EXPECT_TRUE(surface().faces()[0].vertices[0].BitEquals(math::float3(9, 9, 9)));
    }
}

TEST(SurfaceLoader, MalformedInputRaises) {
    // Each pair is faces then axis; every case must raise TypeError.
    const char *cases[][2] = {
        {"nil", "[0, 0, -1]"},
        {"[nil]", "[0, 0, -1]"},
        {"[[nil, 1]]", "[0, 0, -1]"},
        {"[[[[0, 0, 0]], 1]]", "nil"},  // the axis is read even when unused
    };
    for (const auto &c : cases)
        EXPECT_EQ("TypeError", load_surface(c[0], false, c[1]).error_class()) << c[0] << " " << c[1];
}

// Consecutive points pair into segments: three points give two, and two equal points give one
// segment of zero length.
TEST(CurveLoader, SegmentsJoinConsecutivePoints) {
    loaded(kTriangle);
    const VALUE curves = eval("[[[0, 0, 0], [1, 0, 0], [1, 2, 0]], [[5, 5, 5], [5, 5, 5]], [[1, 1, 1], [2, 1, 1]]]");
    const auto out = call_module_function([&] { return cpp_initialize_curves(kModule, curves); });
    EXPECT_EQ(Qtrue, out.result);
    // The scene kind becomes curve, yet the surface from the earlier load is kept, as the last
    // check shows.
    const auto scene = engine::current_scene();
    EXPECT_EQ(engine::SceneKind::curve, scene->kind);
    const engine::Curves &c = *scene->curves;
    ASSERT_EQ(3u, c.size());
    ASSERT_EQ(2u, c[0].size());
    EXPECT_TRUE(c[0][1].a.BitEquals(math::float3(1, 0, 0)));
    EXPECT_TRUE(c[0][1].b.BitEquals(math::float3(1, 2, 0)));
    ASSERT_EQ(1u, c[1].size());  // of zero length
    EXPECT_TRUE(c[1][0].b.BitEquals(math::float3(5, 5, 5)));
    ASSERT_EQ(1u, c[2].size());
    EXPECT_EQ(1u, surface().faces().size()) << "a curve load leaves the surface";
}

TEST(ObjectAreaLoader, FootprintsLieAtZeroAndTheSceneKindStays) {
    loaded(kTriangle);
    // One footprint of a triangle at z = 5, and one object with no footprints.
    const VALUE areas = eval("[[[[1, 2, 5], [3, 2, 5], [3, 4, 5]]], []]");
    const auto out = call_module_function([&] { return cpp_initialize_object_areas(kModule, areas); });
    EXPECT_EQ(Qtrue, out.result);
    const auto scene = engine::current_scene();
    // Loading object areas leaves the kind a surface scene already had.
    EXPECT_EQ(engine::SceneKind::surface, scene->kind);
    const auto &objects = scene->object_areas->objects();
    ASSERT_EQ(2u, objects.size());
    ASSERT_EQ(1u, objects[0].size());
    // The given z of 5 is stored as 0.
    EXPECT_TRUE(objects[0][0].vertices[0].BitEquals(math::float3(1, 2, 0)));
    // An object with no footprints stays present as an empty entry, keeping the objects' indices
    // aligned with the input.
    EXPECT_TRUE(objects[1].empty());
}

}  // namespace
