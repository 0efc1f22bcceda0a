#include "triangle_reach.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The closest-point tests multiply four coordinate differences together: beyond this, they
// may overflow a float; below the shortest edge, they may underflow. Triangles outside either
// bound are always measured.
static constexpr double kLargest = 1e9;
static constexpr double kShortestEdge = 1e-6;
static constexpr double kUnit = 1.0 / 16777216.0;  // a float's relative rounding, 2^-24
static constexpr double kTiny = 1e-36;             // far above what underflowing products lose

// L and A as for the constructor below. Far from a thin triangle va, vb and vc lose their sign
// to rounding, yet the tests still end at a vertex or an edge wherever the dot products with ab
// (d1, d3, d5) all share a strict sign, or those with ac (d2, d4, d6) do: each product then
// compares two rounded products whose order those signs and the failed earlier tests fix, and
// rounding keeps that order. Both triples change sign only within 4.01u|p - v| of the bands
// across ab and across ac that the triangle spans: a parallelogram whose corners lie within D
// of a, so such a p lies within R = (D + L) / (1 - 8.02u / sin f) of every vertex, f the angle
// at a. There the dot products are at most B = L(W + 4.01uR), W the wider band, and off by at
// most E = 4.01uLR; va, vb and vc are off by at most V = 4BE + 2E^2 + 4.01u(B + E)^2. Case by
// case over where p's exact closest point lies, a vertex or edge test then passes once p is
// farther from the triangle than V / (A m) + 7EL / A, m the shorter of ab and ac, and than V /
// (A |bc|) + 7EL / A where va decides; it decides only near the region beyond bc, which leaves
// the band across ab (W + 4.01uR + |bc| + 2E / |ab|) |ab| |bc| / A + 2EL / A from the triangle.
// Twice that bounds the measure from every point; HUGE_VAL for a triangle whose bands do not
// cross.
static double decided_beyond(const math::Triangle &t, double longest, double area) {
    const double ab_x = double(t.b.x) - t.a.x, ab_y = double(t.b.y) - t.a.y;
    const double ac_x = double(t.c.x) - t.a.x, ac_y = double(t.c.y) - t.a.y;
    const double ab = std::hypot(ab_x, ab_y), ac = std::hypot(ac_x, ac_y), bc = std::hypot(ac_x - ab_x, ac_y - ab_y);
    const double n1_x = ab_x / ab, n1_y = ab_y / ab, n2_x = ac_x / ac, n2_y = ac_y / ac;
    const double sine = n1_x * n2_y - n1_y * n2_x, sin_f = 0.999 * std::fabs(sine);
    if (!(sin_f > 16.04 * kUnit)) return HUGE_VAL;
    const double c_along = n1_x * ac_x + n1_y * ac_y, b_along = n2_x * ab_x + n2_y * ab_y;
    const double lo1 = std::min({0.0, ab, c_along}), hi1 = std::max({0.0, ab, c_along});
    const double lo2 = std::min({0.0, b_along, ac}), hi2 = std::max({0.0, b_along, ac});
    double corner = 0;
    for (const double s : {lo1, hi1})
        for (const double r : {lo2, hi2})
            corner = std::max(corner, std::hypot((s * n2_y - r * n1_y) / sine, (r * n1_x - s * n2_x) / sine));
    const double within = 1.001 * (corner + longest) / (1 - 8.02 * kUnit / sin_f);
    const double band = 1.001 * std::max(hi1 - lo1, hi2 - lo2) + 4.01 * kUnit * within;
    const double e = 4.01 * kUnit * longest * within + kTiny, b = longest * band;
    const double v = 4 * b * e + 2 * e * e + 4.01 * kUnit * (b + e) * (b + e) + kTiny;
    const double spread = 7 * e * longest / area;
    const double by_bc =
        std::min(v / (area * bc) + spread, (band + bc + 2 * e / ab) * ab * bc / area + 2 * e * longest / area);
    return 2 * std::max(v / (area * std::min(ab, ac)) + spread, by_bc);
}

// Let L and l be the longest and the shortest edge, A twice the area, and p a point at
// distance h from the triangle, so within R <= h + L of every vertex. The six dot products
// of the closest-point tests come out within 4uLR of their exact values, and the three
// products va, vb, vc within 20u(LR)^2. Exactly, each of those three is A times an edge
// times p's signed distance from that edge's line, at least A l h where it counts; so its
// sign is right once A l h > 20u L^2 (h + L)^2, which holds, with a factor 4 to spare, for
// h from h0 = 80u L^4 / (A l) (where h <= L) up to H = A l / (80u L^2) (where h >= L). In
// that range a vertex or edge test passes (the tests that share a boundary read the same
// rounded value, and their other conditions are of the kind above), so the point returned
// is a vertex or a point of an edge, in the box up to rounding: the measure lies between the
// nearest and the farthest distance to the box, give or take the margin. Nearer than h0 the
// measure is still at least 0, which is no more than the distance to the box less h0; there
// the interior formula may give the point, from weights va, vb, vc over their sum A^2, off by
// at most (80 + 2 * 270)u L^4 / (A^2 - 270u L^4), no more than 1/12 when A^2 >= 8000u L^4: a
// triangle that fat puts the point within L/6 of p, under the farthest distance to the box.
// The edges and the area are worked out in double, off by far less than the factors spared.
TriangleReach::TriangleReach(const math::Triangle &t) {
    bool flat = true;
    for (const math::float3 &v : {t.a, t.b, t.c}) {
        box.enclose(v.x, v.y);
        flat = flat && v.IsFinite() && v.z == 0.0f;
    }
    if (!flat || !in_range(box)) return;
    const auto edge = [](const math::float3 &from, const math::float3 &to) {
        return std::hypot(double(to.x) - double(from.x), double(to.y) - double(from.y));
    };
    const double ab = edge(t.a, t.b), bc = edge(t.b, t.c), ca = edge(t.c, t.a);
    const double longest = std::max({ab, bc, ca}), shortest = std::min({ab, bc, ca});
    const double area = std::fabs((double(t.b.x) - double(t.a.x)) * (double(t.c.y) - double(t.a.y)) -
                                  (double(t.b.y) - double(t.a.y)) * (double(t.c.x) - double(t.a.x)));
    if (!(shortest >= kShortestEdge && area > 0)) return;
    const double l2 = longest * longest;
    slack = 80 * kUnit * l2 * l2 / (area * shortest);
    const double sound_within = area * shortest / (80 * kUnit * l2);
    sound_within_sq = caps_within_sq = sound_within * sound_within;
    fat = area * area >= 8000 * kUnit * l2 * l2;
    // Beyond sound_within, p lies at least sound_within - L from the triangle.
    const double beyond = decided_beyond(t, longest, area);
    if (beyond == HUGE_VAL) return;
    sound_within_sq = HUGE_VAL;
    if (beyond > sound_within - longest) {
        slack = std::max(slack, beyond);
        fat = false;  // its bound covers the near field only
    }
    // An edge's formula divides 0 by 0, giving NaN, only where dot products differing by an
    // edge's square, at least l^2, both round to the same value: within R of every vertex
    // they are off by at most 4.01uLR each, four of them at most, so not below
    // l^2 / (16.04u L). That is never less than sound_within.
    const double no_nan_within = 0.999 * shortest * shortest / (16.04 * kUnit * longest);
    caps_within_sq = no_nan_within * no_nan_within;
}

TriangleReach TriangleReach::around(const TriangleReach *first, const TriangleReach *end) {
    TriangleReach all = *first;
    for (const TriangleReach *r = first + 1; r < end; ++r) {
        all.box.enclose(r->box.min_x, r->box.min_y);
        all.box.enclose(r->box.max_x, r->box.max_y);
        all.slack = std::max(all.slack, r->slack);
        all.sound_within_sq = std::min(all.sound_within_sq, r->sound_within_sq);
        all.caps_within_sq = std::min(all.caps_within_sq, r->caps_within_sq);
        all.fat = all.fat && r->fat;
    }
    return all;
}

PlanBox TriangleReach::reach(double margin) const {
    const double grow = slack + margin;
    return PlanBox{box.min_x - grow, box.min_y - grow, box.max_x + grow, box.max_y + grow};
}

bool in_range(const PlanBox &area) { return area.largest_coordinate() <= kLargest; }

}  // namespace engine
