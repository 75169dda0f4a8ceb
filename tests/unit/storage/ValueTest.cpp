/*
 * Checks how a Value turns into text, numbers and booleans, and how container values copy and
 * compare. Most tests loop over a table that pairs an input with the result expected from each
 * reading method, and the failure message prints the input where the table is long. The round-trip
 * test instead chains two values: a number becomes text, and a second Value built from that text
 * must give the same number back. The tests share nothing but the constants, so they can run in
 * any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "platform/storage/Value.hpp"

namespace lumi {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

TEST(Value, EveryKindReadsAsText) {
    struct Case {
        Value value;
        const char* text;
    };
    // The integer row is -(2^53 + 1), which a double cannot hold, so it fails if integers pass
    // through a double on their way to text. Maps and vectors read as empty text, just like a null
    // value.
    const Case cases[] = {
        {Value(), ""},
        {Value(true), "true"},
        {Value(false), "false"},
        {Value(3), "3"},
        {Value(int64_t{-9007199254740993}), "-9007199254740993"},
        {Value(0.1), "0.1"},
        {Value(1.0), "1"},
        {Value(-2.5), "-2.5"},
        {Value(1e21), "1e+21"},
        {Value(kNaN), "nan"},
        {Value(-kInf), "-inf"},
        {Value("  text <&> "), "  text <&> "},
        {Value(ValueMap{{"a", Value(1)}}), ""},
        {Value(ValueVector{Value(1)}), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.value.asString(), c.text);
}

// Game code stores a float as a real and later reads it back through the value's text.
TEST(Value, RealsSurviveTheirTextForm) {
    // The fixed seed repeats the same numbers on each run, so a failure can be reproduced.
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> wide(-1e6, 1e6);
    for (int i = 0; i < 2000; ++i) {
        // Odd rounds use plain values up to a million; even rounds scale them by 2^-300 to 2^299
        // to reach very small and very large exponents. The cast to int comes before the
        // subtraction because rng() is unsigned and 0 - 300 would wrap.
        double d = i % 2 ? wide(rng) : std::ldexp(wide(rng), static_cast<int>(rng() % 600) - 300);
        // Compared exactly, not approximately: the text must carry enough digits to find the same
        // double again.
        EXPECT_EQ(Value(Value(d).asString()).asDouble(), d);
        float f = static_cast<float>(wide(rng));
        EXPECT_EQ(Value(Value(f).asString()).asFloat(), f);
    }
    for (double d : {std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(),
                     -0.0, kInf, -kInf})
        EXPECT_EQ(Value(Value(d).asString()).asDouble(), d);
    // NaN is unequal to itself, so EXPECT_EQ could not pass here.
    EXPECT_TRUE(std::isnan(Value(Value(kNaN).asString()).asDouble()));
}

TEST(Value, TextReadsAsNumbersStrictly) {
    struct Case {
        const char* text;
        int asInt;
        int64_t asInt64;
        double asDouble;
        bool asBool;
    };
    // Blanks around the number and one sign are accepted, but any leftover character makes the
    // whole text read as 0, so "12abc" is not 12. Integers clamp: "99999999999" gives kIntMax as
    // int and its own value as int64_t. A number too large for a double, as "1e999", reads as 0.
    const Case cases[] = {
        {"42", 42, 42, 42, true},
        {" \t42\n", 42, 42, 42, true},
        {"+5", 5, 5, 5, true},
        {"-3.9", -3, -3, -3.9, true},
        {"1e3", 1000, 1000, 1000, true},
        {"0", 0, 0, 0, false},
        {"0.5", 0, 0, 0.5, true},
        {"99999999999", kIntMax, 99999999999, 99999999999.0, true},
        {"-99999999999", kIntMin, -99999999999, -99999999999.0, true},
        {"99999999999999999999", kIntMax, std::numeric_limits<int64_t>::max(), 1e20, true},
        {"true", 0, 0, 0, true},
        {"YES", 0, 0, 0, true},
        {"False", 0, 0, 0, false},
        {"no", 0, 0, 0, false},
        {"", 0, 0, 0, false},
        {"abc", 0, 0, 0, false},
        {"12abc", 0, 0, 0, false},
        {"1.2.3", 0, 0, 0, false},
        {"+-1", 0, 0, 0, false},
        {"++1", 0, 0, 0, false},
        {"0x10", 0, 0, 0, false},
        {"1 2", 0, 0, 0, false},
        {"1e999", 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        Value v(c.text);
        EXPECT_EQ(v.asInt(), c.asInt) << '"' << c.text << '"';
        EXPECT_EQ(v.asInt64(), c.asInt64) << '"' << c.text << '"';
        EXPECT_EQ(v.asDouble(), c.asDouble) << '"' << c.text << '"';
        EXPECT_EQ(v.asFloat(), static_cast<float>(c.asDouble)) << '"' << c.text << '"';
        // "0.5" is true although its integer reading is 0, so the boolean must not be taken from
        // the truncated number.
        EXPECT_EQ(v.asBool(), c.asBool) << '"' << c.text << '"';
    }
}

TEST(Value, RealsConvertToIntegersByTruncationWithinRange) {
    struct Case {
        double real;
        int asInt;
        int64_t asInt64;
        bool asBool;
    };
    // 9223372036854775808.0 is 2^63, one above the largest int64_t. Casting it directly is
    // undefined in C++, and the largest int64_t itself rounds up to 2^63 as a double, so a plain
    // "greater than max" check would let it through.
    const Case cases[] = {
        {-2.7, -2, -2, true},
        {2.7, 2, 2, true},
        {1e300, kIntMax, std::numeric_limits<int64_t>::max(), true},
        {-1e300, kIntMin, std::numeric_limits<int64_t>::min(), true},
        {9223372036854775808.0, kIntMax, std::numeric_limits<int64_t>::max(), true},
        {kInf, kIntMax, std::numeric_limits<int64_t>::max(), true},
        {kNaN, 0, 0, false},
        {-0.0, 0, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Value(c.real).asInt(), c.asInt) << c.real;
        EXPECT_EQ(Value(c.real).asInt64(), c.asInt64) << c.real;
        EXPECT_EQ(Value(c.real).asBool(), c.asBool) << c.real;
    }
    // Clamped, not cut to the low 32 bits, which would give 705032704.
    EXPECT_EQ(Value(int64_t{5000000000}).asInt(), kIntMax);
    EXPECT_EQ(Value(int64_t{5000000000}).asFloat(), 5e9f);
    EXPECT_EQ(Value(true).asDouble(), 1.0);
}

TEST(Value, ContainersCopyDeeplyAndOtherKindsReadAsEmpty) {
    ValueMap inner{{"n", Value(1)}, {"list", Value(ValueVector{Value("a"), Value(2.5)})}};
    Value outer(ValueMap{{"inner", Value(inner)}});

    Value copy = outer;
    EXPECT_EQ(copy, outer);
    copy = Value(ValueMap{});
    // Overwriting the copy must leave the original's nested content as it was.
    EXPECT_EQ(outer.asValueMap().at("inner").asValueMap(), inner);

    // Assigning a value from inside itself must not read freed memory.
    outer = outer.asValueMap().at("inner");
    EXPECT_EQ(outer.asValueMap(), inner);
    Value list = outer.asValueMap().at("list");
    list = list.asValueVector()[1];
    EXPECT_EQ(list, Value(2.5));

    // Asking for the wrong container kind gives an empty container instead of an error, also
    // between maps and vectors.
    for (const Value& v : {Value(), Value(1), Value("x"), Value(ValueVector{Value(1)})})
        EXPECT_TRUE(v.asValueMap().empty());
    EXPECT_TRUE(Value(ValueMap{{"a", Value(1)}}).asValueVector().empty());
    EXPECT_EQ(Value(ValueMap{{"a", Value(1)}}).asInt(), 0);
}

TEST(Value, EqualityComparesKindAndContent) {
    // Values of different kinds differ even when they convert to the same number.
    EXPECT_NE(Value(1), Value(1.0));
    EXPECT_NE(Value(1), Value(true));
    EXPECT_NE(Value("1"), Value(1));
    // Unlike plain doubles, two NaN values count as equal here.
    EXPECT_EQ(Value(kNaN), Value(kNaN));
    EXPECT_NE(Value(ValueVector{Value(1), Value(2)}), Value(ValueVector{Value(2), Value(1)}));
    EXPECT_EQ(Value(), Value());
    EXPECT_EQ(Value(7u).getType(), Value::Type::Integer);
    EXPECT_EQ(Value(1.5f).getType(), Value::Type::Real);
    EXPECT_TRUE(Value().isNull());
}

}  // namespace
}  // namespace lumi
