// The enclosing spheres and the fits against CGAL: the minimal sphere of points in double
// precision and the exact circumcentres.
#include <gtest/gtest.h>

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Min_sphere_of_spheres_d.h>
#include <CGAL/Min_sphere_of_spheres_d_traits_3.h>
#include <CGAL/Simple_cartesian.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "Geometry/Sphere.h"
#include "Geometry/geometry_oracle.h"

using math::float3;
using math::Sphere;
using oracle::D3;

namespace {

// A sphere in double precision that holds CGAL's minimal sphere, so the reference is never rounded
// to float.
struct Ball {
    D3 centre;
    double r;
};

// Each point becomes a ball of radius 0, so CGAL's minimal sphere of spheres is the minimal sphere
// of the points, computed with double coordinates. The centre is read through CGAL's coordinate
// iterator, x then y then z.
Ball CgalMinimalSphere(const std::vector<float3> &points) {
    using K = CGAL::Simple_cartesian<double>;
    using Traits = CGAL::Min_sphere_of_spheres_d_traits_3<K, double>;
    std::vector<Traits::Sphere> balls;
    for (const float3 &p : points) balls.emplace_back(K::Point_3(p.x, p.y, p.z), 0.0);
    CGAL::Min_sphere_of_spheres_d<Traits> ms(balls.begin(), balls.end());
    auto c = ms.center_cartesian_begin();
    const double x = *c++;
    const double y = *c++;
    const double z = *c;
    return {D3(x, y, z), ms.radius()};
}

using Exact = CGAL::Exact_predicates_exact_constructions_kernel;
// These build points and centres for the exact kernel; only the finished circumcentre is rounded
// to double.
Exact::Point_3 ExactPoint(const float3 &p) { return Exact::Point_3(p.x, p.y, p.z); }
D3 ToD3(const Exact::Point_3 &p) { return D3(CGAL::to_double(p.x()), CGAL::to_double(p.y()), CGAL::to_double(p.z())); }

enum class Shape { Cube, SphereSurface, Cluster, FlatDisc, NearLine, GridWithDuplicates, TwoClusters };

// Fills count points of one shape from a generator seeded with seed, so each set is reproducible.
// Three uniform draws in [-1, 1] are taken for every point before the shape is chosen, so every
// shape advances the engine by them. Grid points sit on a lattice with 7 values per axis, 343
// sites in all, so larger counts must repeat points. TwoClusters alternates unit cubes centred at
// x = 9 and x = -9. FlatDisc fills a 20 by 20 square at z = 5.
std::vector<float3> MakeSet(Shape shape, int count, uint32_t seed) {
    std::mt19937 engine(seed);
    std::uniform_real_distribution<float> unit(-1.f, 1.f);
    std::normal_distribution<float> normal(0.f, 1.f);
    std::uniform_int_distribution<int> cell(-3, 3);
    std::vector<float3> points;
    for (int i = 0; i < count; ++i) {
        const float x = unit(engine), y = unit(engine), z = unit(engine);
        switch (shape) {
            case Shape::Cube: points.push_back(float3(x, y, z) * 10.f); break;
            case Shape::SphereSurface: {
                const float3 d(normal(engine), normal(engine), normal(engine));
                points.push_back(d.Normalized() * 8.f + float3(3, -2, 1));
                break;
            }
            case Shape::Cluster: points.push_back(float3(normal(engine), normal(engine), normal(engine)) * 3.f); break;
            case Shape::FlatDisc: points.push_back(float3(x * 10.f, y * 10.f, 5.f)); break;
            case Shape::NearLine: points.push_back(float3(x * 10.f, y * 0.01f, z * 0.01f)); break;
            case Shape::GridWithDuplicates:
                points.push_back(float3(cell(engine), cell(engine), cell(engine)) * 2.f);
                break;
            case Shape::TwoClusters: points.push_back(float3(x, y, z) + float3(i % 2 ? 9.f : -9.f, 0.f, 0.f)); break;
        }
    }
    return points;
}

// Measures the distance in double, so the float rounding of the subtraction does not enter the
// check.
double D3Distance(const float3 &a, const float3 &b) { return oracle::Distance(D3(a), D3(b)); }

}  // namespace

// Runs 7 shapes by 7 counts by 4 seeds, 196 sets in all. Each set compares the detail entry point,
// the public optimal sphere and the fast sphere with CGAL's minimal one.
TEST(SphereEnclosingCgal, OptimalAndFastAgainstTheMinimalSphere) {
    const Shape shapes[] = {Shape::Cube,     Shape::SphereSurface,      Shape::Cluster,    Shape::FlatDisc,
                            Shape::NearLine, Shape::GridWithDuplicates, Shape::TwoClusters};
    const int counts[] = {5, 6, 9, 20, 60, 250, 2000};
    int maxRestarts = 0;
    double worstExcess = 0;
    for (const Shape shape : shapes) {
        for (const int count : counts) {
            for (uint32_t seed = 1; seed <= 4; ++seed) {
                // The seed depends on seed and count but not on shape, so shapes at the same count
                // share a seed.
                const std::vector<float3> points = MakeSet(shape, count, seed * 7919u + count);
                const Ball minimal = CgalMinimalSphere(points);
                // The floor of 1 makes the 3e-4 tolerance absolute for small sets: a minimal
                // radius of 0.2 allows 3e-4, while one of 50 allows 0.015.
                const double size = std::max(minimal.r, 1.0);
                int restarts = 0;
                const Sphere optimal = math::detail::OptimalEnclosingSphere(points.data(), count, restarts);
                const Sphere fast = Sphere::FastEnclosingSphere(points.data(), count);
                // The public overload must give the same bits as the detail call, so the restart
                // count measured there belongs to the tested result.
                ASSERT_TRUE(optimal.BitEquals(Sphere::OptimalEnclosingSphere(points.data(), count)));
                maxRestarts = std::max(maxRestarts, restarts);
                for (int i = 0; i < count; ++i) {
                    ASSERT_TRUE(optimal.Contains(points[i])) << "optimal, shape " << int(shape) << ", " << count
                                                             << " points, seed " << seed << ", point " << i;
                    ASSERT_TRUE(fast.Contains(points[i]))
                        << "fast, shape " << int(shape) << ", " << count << " points, seed " << seed << ", point " << i;
                }
                EXPECT_LE(optimal.r, minimal.r + 3e-4 * size)
                    << "shape " << int(shape) << ", " << count << " points, seed " << seed;
                // Because it contains every point, the fast sphere cannot be smaller than the
                // minimal one beyond rounding.
                EXPECT_GE(fast.r, minimal.r * (1 - 1e-6));
                worstExcess = std::max(worstExcess, (optimal.r - minimal.r) / size);
            }
        }
    }
    EXPECT_LT(maxRestarts, 200);
    // RecordProperty stores the worst restart count and excess in the gtest report, such as its
    // XML output.
    RecordProperty("max_restarts", maxRestarts);
    RecordProperty("worst_relative_excess", std::to_string(worstExcess));
}

// Sets of 3 to 6 points, clustered, flat, thin or in a cube, at scales 0.001 to 1000: the
// sphere is within a thousandth of the minimal one's radius. At 1000 the fixed padding is
// within a few float steps of the radius, so containment is checked to a millionth of it.
TEST(SphereEnclosingCgal, SmallSetsAtAnyScaleAreNearlyMinimal) {
    enum class Kind { Cluster, Coplanar, Thin, Cube };
    struct Case {
        Kind kind;
        const char *name;
    };
    const Case kinds[] = {
        {Kind::Cluster, "cluster"}, {Kind::Coplanar, "coplanar"}, {Kind::Thin, "thin"}, {Kind::Cube, "cube"}};
    for (const Case &c : kinds) {
        for (const float scale : {0.001f, 0.01f, 1.f, 1000.f}) {
            for (int count = 3; count <= 6; ++count) {
                SCOPED_TRACE(::testing::Message() << c.name << ", scale " << scale << ", " << count << " points");
                // The engine is reseeded from count and kind inside the scale loop, so each scale
                // sees the same sets, scaled as a whole, offset included.
                std::mt19937 engine(count * 31u + static_cast<unsigned>(c.kind));
                std::normal_distribution<float> normal;
                std::uniform_real_distribution<float> unit(-1.f, 1.f);
                double worst = 0;
                for (int set = 0; set < 200; ++set) {
                    const float ox = unit(engine), oy = unit(engine), oz = unit(engine);
                    const float3 offset = float3(ox, oy, oz) * (3.f * scale);
                    std::vector<float3> points;
                    for (int i = 0; i < count; ++i) {
                        const float x = normal(engine), y = normal(engine), z = normal(engine);
                        float3 p(x, y, z);
                        if (c.kind == Kind::Coplanar) p.z = 0.f;
                        if (c.kind == Kind::Thin) p = float3(x, y * 0.01f, z * 0.01f);
                        // The cube kind draws three more uniform values and discards the normal
                        // ones for that point.
                        if (c.kind == Kind::Cube) p = float3(unit(engine), unit(engine), unit(engine));
                        points.push_back(p * scale + offset);
                    }
                    const Ball minimal = CgalMinimalSphere(points);
                    const Sphere s = Sphere::OptimalEnclosingSphere(points.data(), count);
                    for (const float3 &p : points) ASSERT_LE(D3Distance(s.pos, p), s.r * (1 + 1e-6)) << set;
                    // This is the excess relative to CGAL's radius, which the check below keeps
                    // under a thousandth.
                    worst = std::max(worst, (s.r - minimal.r) / minimal.r);
                }
                EXPECT_LT(worst, 1e-3);
            }
        }
    }
}

// Compares the three- and four-point fits with circumcentres from CGAL's exact kernel on 300
// random quadruples.
TEST(SphereEnclosingCgal, FitsAgreeWithExactCircumcentres) {
    std::mt19937 engine(99);
    std::uniform_real_distribution<float> coordinate(-10.f, 10.f);
    // Separate statements fix the draw order as x, y, z; as arguments to float3 their evaluation
    // order would be unspecified.
    const auto point = [&] {
        const float x = coordinate(engine);
        const float y = coordinate(engine);
        const float z = coordinate(engine);
        return float3(x, y, z);
    };
    int checked3 = 0, checked4 = 0;
    for (int i = 0; i < 300; ++i) {
        const float3 a = point(), b = point(), c = point(), d = point();
        // Well-shaped inputs only: the circumcentre of a sliver is ill-conditioned in any precision.
        const D3 ab = D3(b) - D3(a), ac = D3(c) - D3(a), ad = D3(d) - D3(a);
        // The cross product's length is |ab||ac| times the sine of the angle at a, so this keeps
        // only triangles whose angle there has a sine above 0.3.
        const double area = oracle::Length(oracle::Cross(ab, ac));
        if (area > 0.3 * oracle::Length(ab) * oracle::Length(ac)) {
            const D3 exact = ToD3(CGAL::circumcenter(ExactPoint(a), ExactPoint(b), ExactPoint(c)));
            const Sphere fit = Sphere::FitThroughPoints(a, b, c);
            const double r = oracle::Distance(exact, D3(a));
            EXPECT_TRUE(oracle::Near(fit.pos, exact, 1e-4 * r)) << i;
            EXPECT_NEAR(fit.r, r, 1e-4 * r) << i;
            ++checked3;
        }
        const double volume = std::fabs(oracle::Dot(ab, oracle::Cross(ac, ad)));
        // The triple product over the three edge lengths must exceed 0.2, which keeps only
        // tetrahedra far from flat.
        if (volume > 0.2 * oracle::Length(ab) * oracle::Length(ac) * oracle::Length(ad)) {
            const D3 exact = ToD3(CGAL::circumcenter(ExactPoint(a), ExactPoint(b), ExactPoint(c), ExactPoint(d)));
            const Sphere fit = Sphere::FitThroughPoints(a, b, c, d);
            const double r = oracle::Distance(exact, D3(a));
            EXPECT_TRUE(oracle::Near(fit.pos, exact, 1e-4 * r)) << i;
            EXPECT_NEAR(fit.r, r, 1e-4 * r) << i;
            ++checked4;
        }
    }
    // Enough quadruples must pass the shape filters for the comparison to mean something.
    EXPECT_GT(checked3, 100);
    EXPECT_GT(checked4, 50);
}
