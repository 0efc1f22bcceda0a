/*
 * Checks the binding layer that turns interpreter values into engine numbers, integers, text and
 * hash entries, and turns failures back into interpreter exceptions. Every call runs through
 * call_module_function, which returns either a result or a captured error class and message. A
 * reader failure must surface as the interpreter's own error, led by the calling function
 * ("test_call") and the Where path of the failing value. C++ exceptions thrown inside a call
 * become interpreter exceptions only after C++ destructors have run. Messages longer than the
 * guard's buffer are cut and marked with an ellipsis.
 */
#include "convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <stdexcept>

#include "engine/core/error.h"
#include "ruby_test_support.h"

using engine_test::call_module_function;
using engine_test::eval;

namespace {

// 0.1 is stored as a float and widened back, so it returns as 0.10000000149011612 rather than 0.1;
// the integer 0 comes back as a Float, and 2**40 is exact because it is a power of two.
TEST(PointConversion, ReadsNumbersAsFloatsAndWritesThemWidened) {
    const auto out = call_module_function(
        [] { return binding::point_value(binding::read_point(eval("[0.1, 0, 2**40]"), binding::Where("point"))); });
    ASSERT_TRUE(NIL_P(out.error)) << out.message();
    ASSERT_EQ(3, RARRAY_LEN(out.result));
    EXPECT_EQ(0.10000000149011612, RFLOAT_VALUE(rb_ary_entry(out.result, 0)));
    EXPECT_TRUE(RB_FLOAT_TYPE_P(rb_ary_entry(out.result, 1)));
    EXPECT_EQ(1099511627776.0, RFLOAT_VALUE(rb_ary_entry(out.result, 2)));
}

// One malformed input: the reader to apply, plus the exception class and a fragment its message
// must contain.
struct FailureCase {
    const char *what;
    const char *source;  // the Ruby value handed to the reader
    int reader;          // which reader to apply
    const char *error_class;
    const char *message_part;
};

// Each reader's result is wrapped back into a VALUE so that every case shares one call shape; any
// reader number past 4 selects array_length.
VALUE apply_reader(int reader, VALUE v) {
    const binding::Where at("value");
    switch (reader) {
        case 0: return binding::point_value(binding::read_point(v, at));
        case 1: return INT2NUM(binding::read_int(v, at));
        case 2: return DBL2NUM(binding::read_double(v, at));
        case 3: return rb_str_new_cstr(binding::read_text(v, at).c_str());
        case 4: return binding::hash_value(v, "key", at);
        default: return INT2NUM(binding::array_length(v, at));
    }
}

// Fragments are matched because the interpreter writes the messages. 2**31 is one past the int
// range and -2**31 - 1 one below it. The two-element point fails on nil, the missing third
// component.
TEST(Readers, MalformedValuesRaiseTheInterpretersErrors) {
    const FailureCase cases[] = {
        {"two-element point", "[1, 2]", 0, "TypeError", "nil"},
        {"nil point", "nil", 0, "TypeError", "wrong argument type nil (expected Array)"},
        {"string component", "[1, '2', 3]", 0, "TypeError", "from string"},
        {"int beyond 32 bits", "2**31", 1, "RangeError", "too big"},
        {"int below 32 bits", "-2**31 - 1", 1, "RangeError", "too small"},
        {"bignum int", "2**70", 1, "RangeError", "bignum too big"},
        {"nil int", "nil", 1, "TypeError", "nil"},
        {"nil number", "nil", 2, "TypeError", "nil"},
        {"true number", "true", 2, "TypeError", "true"},
        {"string number", "'1.5'", 2, "TypeError", "from string"},
        {"non-string", ":sym", 3, "TypeError", "Symbol"},
        {"string with NUL", "\"a\\0b\"", 3, "ArgumentError", "null byte"},
        {"non-hash", "[]", 4, "TypeError", "expected Hash"},
        {"non-array length", "{}", 5, "TypeError", "expected Array"},
    };
    for (const auto &c : cases) {
        const VALUE v = eval(c.source);
        const auto out = call_module_function([&] { return apply_reader(c.reader, v); });
        EXPECT_EQ(c.error_class, out.error_class()) << c.what;
        EXPECT_NE(std::string::npos, out.message().find(c.message_part)) << c.what << ": " << out.message();
    }
}

// The message leads with the function and the place of the value that failed; the rest is
// the interpreter's own.
TEST(Readers, AFailureNamesTheFunctionAndThePlace) {
    struct Case {
        const char *source;
        int reader;  // 0: a point, 1: a record's scale, 2: a Hash's "points" as an Array
        const char *error_class;
        const char *leading;
    };
    // Where nests, appending each index or key in brackets, so the third element of the second row
    // reads rows[1][2].
    const Case cases[] = {
        {"nil", 0, "TypeError", "test_call: value: wrong argument type nil (expected Array)"},
        {"[1, nil, 3]", 0, "TypeError", "test_call: value[1]: "},
        {"[[[0, 0, 0], nil, 1.0], [[0, 0, 0], nil, 'x']]", 1, "TypeError", "test_call: rows[1][2]: "},
        {"[[[0, 0, 0], nil, 1.0], 5]", 1, "TypeError",
         "test_call: rows[1]: wrong argument type Integer (expected Array)"},
        {"{}", 2, "TypeError", "test_call: settings[\"points\"]: wrong argument type nil (expected Array)"},
    };
    for (const auto &c : cases) {
        const VALUE v = eval(c.source);
        const auto out = call_module_function([&] {
            if (c.reader == 0) return binding::point_value(binding::read_point(v, binding::Where("value")));
            if (c.reader == 1) {
                const binding::Where at("rows");
                // Row 0 has a valid scale at element 2, so only row 1 fails; when row 1 is 5
                // rather than an Array, the row itself is reported before its scale is read.
                for (int i = 0; i < binding::array_length(v, at); ++i) binding::RecordReader(v, i, at).scale();
                return Qnil;
            }
            const binding::Where at("settings");
            // Where(at, "points") appends the key; the missing key yields nil, which array_length
            // then rejects with the settings["points"] prefix.
            binding::array_length(binding::hash_value(v, "points", at), binding::Where(at, "points"));
            return Qnil;
        });
        EXPECT_EQ(c.error_class, out.error_class()) << c.source;
        // find must return 0, so the text has to lead the message and not merely appear in it.
        EXPECT_EQ(0u, out.message().find(c.leading)) << c.source << ": " << out.message();
    }
}

struct ValueCase {
    const char *source;
    int reader;
    double expected;
};

TEST(Readers, AcceptWhatTheInterpreterConverts) {
    // Floats truncate toward zero for ints, 2**31 - 1 is the largest int accepted, and Rationals
    // and bignums convert to doubles; 2**64 is exact as a double.
    const ValueCase cases[] = {
        {"3.7", 1, 3},  // Floats truncate to ints
        {"-3.7", 1, -3},
        {"2**31 - 1", 1, 2147483647},
        {"Rational(1, 4)", 2, 0.25},
        {"2**64", 2, 18446744073709551616.0},
        {"[1, 2, 3]", 5, 3},
    };
    for (const auto &c : cases) {
        const VALUE v = eval(c.source);
        const auto out = call_module_function([&] { return apply_reader(c.reader, v); });
        ASSERT_TRUE(NIL_P(out.error)) << c.source << ": " << out.message();
        EXPECT_EQ(c.expected, NUM2DBL(out.result)) << c.source;
    }
}

TEST(Readers, HashValueUnderAStringKeyAndNilWhenMissing) {
    // Only string keys are looked up: the symbol key :other is not found under "other" and gives
    // nil instead of raising.
    const VALUE hash = eval("{'key' => 5, :other => 6}");
    EXPECT_EQ(INT2FIX(5),
              call_module_function([&] { return binding::hash_value(hash, "key", binding::Where("hash")); }).result);
    EXPECT_EQ(Qnil,
              call_module_function([&] { return binding::hash_value(hash, "other", binding::Where("hash")); }).result);
}

TEST(Readers, FlagsFollowRubyTruthiness) {
    // Only nil and false read as off; 0, the empty string and the empty array all read as on.
    const char *on[] = {"0", "''", "[]", "true"};
    const char *off[] = {"nil", "false"};
    for (const char *s : on) EXPECT_TRUE(binding::read_flag(eval(s))) << s;
    for (const char *s : off) EXPECT_FALSE(binding::read_flag(eval(s))) << s;
}

// Counts destructions, to show that a raise never skips a C++ destructor.
struct Tracked {
    // The count of live instances; a test reads 0 after a call only if every destructor ran even
    // though the call raised.
    static int alive;
    Tracked() { ++alive; }
    ~Tracked() { --alive; }
};
int Tracked::alive = 0;

// read_int raises on nil inside the call; alive returning to 0 shows the exception left the C++
// frame only after t was destroyed.
TEST(Guard, RubyExceptionsLeaveOnlyAfterTheCppStackUnwound) {
    const auto out = call_module_function([] {
        Tracked t;
        return INT2NUM(binding::read_int(eval("nil"), binding::Where("value")));
    });
    EXPECT_EQ("TypeError", out.error_class());
    EXPECT_EQ(0, Tracked::alive);
}

TEST(Guard, CppExceptionsBecomeRubyExceptions) {
    struct Case {
        void (*thrower)();
        const char *error_class;
        const char *message;
    };
    // bad_alloc maps to NoMemoryError, runtime_error to RuntimeError, RubyError to the class it
    // carries with printf-style arguments, and engine::fail of the argument kind to ArgumentError.
    const Case cases[] = {
        // Each message is led by the module function that failed.
        {[] { throw std::bad_alloc(); }, "NoMemoryError", "test_call: failed to allocate memory"},
        {[] { throw std::runtime_error("broken"); }, "RuntimeError", "test_call: broken"},
        {[] { throw binding::RubyError(rb_eIndexError, "index %d", 7); }, "IndexError", "test_call: index 7"},
        {[] { engine::fail(engine::ErrorKind::argument, "sx: bad"); }, "ArgumentError", "test_call: sx: bad"},
    };
    for (const auto &c : cases) {
        const auto out = call_module_function([&] {
            Tracked t;
            c.thrower();
            return Qnil;
        });
        EXPECT_EQ(c.error_class, out.error_class());
        EXPECT_EQ(c.message, out.message());
        EXPECT_EQ(0, Tracked::alive);
    }
}

// A message past the guard's buffer keeps its start and shows the cut.
TEST(Guard, AnOverlongMessageKeepsItsStartAndEndsInAnEllipsis) {
    // "at " plus 600 characters overflows the buffer; the result keeps its start, ends in "...",
    // and is 511 characters long in all.
    const std::string text(600, 'x');
    const auto out = call_module_function([&]() -> VALUE { throw std::runtime_error("at " + text); });
    ASSERT_EQ("RuntimeError", out.error_class());
    const std::string message = out.message();
    EXPECT_EQ(511u, message.size());
    EXPECT_EQ("test_call: at xxx", message.substr(0, 17));
    EXPECT_EQ("x...", message.substr(message.size() - 4));
}

}  // namespace
