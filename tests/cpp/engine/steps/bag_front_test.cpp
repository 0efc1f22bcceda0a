// The front of a long bag, shuffled without the bag, must be the whole bag's shuffle cut to
// its first n entries, with the same draws from the engine.
#include "engine/steps/bag_front.h"
#include "engine/steps/shuffle.h"

#include <gtest/gtest.h>

#include <random>

namespace {

TEST(ShuffledBagFront, IsTheWholeBagsShuffleCutToItsFront) {
    struct Case {
        std::vector<int> copies;
        int n;
    };
    std::mt19937 sizes(5);
    std::vector<Case> cases = {
        {{3}, 1},                    // one definition, the bag three times the records
        {{2, 0, 5}, 2},              // a definition with no copies between two
        {{1000, 1000, 1000}, 1000},  // every definition once per record
        {{1, 1, 1, 1, 1, 1, 1}, 3},
        {{40, 3, 40}, 17},
    };
    for (int k = 0; k < 200; ++k) {
        const int n = std::uniform_int_distribution<int>(1, 300)(sizes);
        std::vector<int> copies(std::uniform_int_distribution<int>(1, 40)(sizes));
        for (int &c : copies) c = std::uniform_int_distribution<int>(0, n)(sizes);
        cases.push_back({copies, n});
    }
    std::mt19937 front_engine, whole_engine;
    engine::Pace pace(engine::no_hooks());
    for (const Case &c : cases) {
        std::vector<int> bag;
        for (size_t i = 0; i < c.copies.size(); ++i) bag.insert(bag.end(), c.copies[i], static_cast<int>(i));
        if (bag.size() <= static_cast<size_t>(c.n)) continue;
        engine::shuffle(bag, whole_engine, pace);
        const std::vector<int> front = engine::shuffled_bag_front(c.copies, c.n, front_engine, pace);
        EXPECT_EQ(std::vector<int>(bag.begin(), bag.begin() + c.n), front)
            << c.copies.size() << " definitions, " << c.n;
        EXPECT_TRUE(front_engine == whole_engine) << "the engines run on alike";
    }
}

}  // namespace
