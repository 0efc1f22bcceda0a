/*
 * Checks that engine::ReferenceAlgorithms sets engine::use_reference_algorithms for its lifetime
 * and puts back the value it found when it ends, by normal exit or by exception, and that nested
 * scopes restore in turn.
 */
#include "engine/core/reference.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The comparisons switch the reference on around one run; whatever ends the run, the runs
// after it must see the setting from before.
TEST(ReferenceAlgorithms, RestoresTheSettingItFoundHoweverItsScopeEnds) {
    struct Case {
        bool before, on, throws;
    };
    // Every before/on pairing appears; the {true, true, true} and {false, false, false} cases
    // check restoring when the scope changes nothing.
    const Case cases[] = {{false, true, false}, {false, true, true}, {true, false, false},
                          {true, false, true},  {true, true, true},  {false, false, false}};
    for (const Case &c : cases) {
        engine::use_reference_algorithms = c.before;
        try {
            const engine::ReferenceAlgorithms scope(c.on);
            EXPECT_EQ(engine::use_reference_algorithms, c.on);
            if (c.throws) throw std::runtime_error("a failed comparison");
        } catch (const std::runtime_error &) {}
        EXPECT_EQ(engine::use_reference_algorithms, c.before) << c.before << " " << c.on << " " << c.throws;
    }
    // Leaves the setting false, which the nested test below expects once its scopes close.
    engine::use_reference_algorithms = false;
}

TEST(ReferenceAlgorithms, NestedScopesUnwindInTurn) {
    {
        // With no argument the scope switches the setting on, as the check after the inner scope
        // shows.
        const engine::ReferenceAlgorithms outer;
        {
            const engine::ReferenceAlgorithms inner(false);
            EXPECT_FALSE(engine::use_reference_algorithms);
        }
        EXPECT_TRUE(engine::use_reference_algorithms);
    }
    EXPECT_FALSE(engine::use_reference_algorithms);
}

}  // namespace
