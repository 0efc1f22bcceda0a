// The generators hand their points on in batches as they make them, so that no copy of a
// large result builds up (giving back hundreds of megabytes outlasted an interrupt), and a
// caller that stops taking them stops the generator at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "engine/steps/generators.h"
#include "engine/draws/random_draws.h"
#include "scene_support.h"

namespace {

// Keeps what it is given; throws instead once it holds `stop_after` points or more.
class Collecting : public engine::PointSink {
public:
    explicit Collecting(size_t stop_after = SIZE_MAX) : stop_after_(stop_after) {}
    void start(bool bare_points, size_t) override {
        ++starts;
        bare = bare_points;
    }
    void take(const engine::GeneratedPoint *batch, size_t count) override {
        if (points.size() >= stop_after_) throw std::runtime_error("interrupted");
        largest_batch = std::max(largest_batch, count);
        points.insert(points.end(), batch, batch + count);
    }

    int starts = 0;
    bool bare = false;
    size_t largest_batch = 0;
    std::vector<engine::GeneratedPoint> points;

private:
    size_t stop_after_;
};

TEST(Generators, HandTheirPointsOnInBatchesThatDoNotGrowWithTheCount) {
    const engine::Scene scene = square_scene(1000);
    engine::Pace pace(engine::no_hooks());
    struct Case {
        const char *what;
        void (*generate)(const engine::Scene &, engine::Pace &, engine::PointSink &);
        bool bare;
    };
    const Case cases[] = {
        {"jittered grid",
         [](const engine::Scene &s, engine::Pace &p, engine::PointSink &sink) {
             engine::grid_points(*s.surface, 0, 7, {1, 1, 50, 50, 0, 0}, p, sink);
         },
         true},
        {"random points above the faces",
         [](const engine::Scene &s, engine::Pace &p, engine::PointSink &sink) {
             engine::random_points(s, {true, 3, 1, 1}, p, sink);
         },
         true},
        {"random points on the faces",
         [](const engine::Scene &s, engine::Pace &p, engine::PointSink &sink) {
             engine::random_points(s, {false, 3, 1, 1}, p, sink);
         },
         false},
    };
    for (const Case &c : cases) {
        Collecting sink;
        c.generate(scene, pace, sink);
        EXPECT_EQ(1, sink.starts) << c.what;
        EXPECT_EQ(c.bare, sink.bare) << c.what;
        EXPECT_GT(sink.points.size(), 900000u) << c.what;
        EXPECT_LE(sink.largest_batch * 100, sink.points.size()) << c.what;
    }
}

int draws = 0;
int counted_next() {
    ++draws;
    return 0;
}
void no_seed(unsigned) {}

// With jitter drawn as 0, every cell draws twice and keeps its point: so the draws tell how
// far the grid went.
TEST(Generators, StopWhereTheCallerStopsTakingThem) {
    const engine::Scene scene = square_scene(1000);
    engine::Pace pace(engine::no_hooks());
    engine::set_random_source({&counted_next, &no_seed});
    draws = 0;
    Collecting sink(1);
    EXPECT_THROW(engine::grid_points(*scene.surface, 0, 7, {1, 1, 50, 50, 0, 0}, pace, sink), std::runtime_error);
    engine::reset_random_source();
    ASSERT_GT(sink.points.size(), 0u);
    EXPECT_EQ(2 * static_cast<long>(sink.points.size() + sink.largest_batch), draws);
}

}  // namespace
