/*
 * Checks fromChars against the rules of std::from_chars in two ways: a table of texts with fixed
 * expected results, then a comparison with the standard function on generated texts. Both parsers
 * run through the same helper, which records the error code, the number of characters read and the
 * value left in the output. Results count as equal only when all three agree, the value bit for
 * bit. Because the output is filled with a marker first, the tests also see whether a failed parse
 * wrote to it.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "platform/core/FromChars.hpp"

namespace lumi {
namespace {

// Has an exact form in both float and double, so the cast in parse loses nothing and a bitwise
// comparison still recognises it.
constexpr double kUntouched = 12345.5;

template <typename T>
struct Parsed {
    std::errc ec;
    // Characters read from the start: 0 when nothing matches, but the whole number when it is out
    // of range, so "1e400" gives 5.
    long used;
    T value;
};

template <typename T, typename Parse>
Parsed<T> parse(const std::string& text, Parse parseFn) {
    T value = static_cast<T>(kUntouched);
    auto [ptr, ec] = parseFn(text.data(), text.data() + text.size(), value);
    return {ec, ptr - text.data(), value};
}

template <typename T>
Parsed<T> ours(const std::string& text) {
    // The lambda picks the overload for T; the bare name of an overloaded function could not be
    // deduced as Parse.
    return parse<T>(text, [](const char* a, const char* b, T& v) { return fromChars(a, b, v); });
}

template <typename T>
Parsed<T> standard(const std::string& text) {
    return parse<T>(text,
                    [](const char* a, const char* b, T& v) { return std::from_chars(a, b, v); });
}

template <typename T>
bool same(const Parsed<T>& a, const Parsed<T>& b) {
    // Comparing bytes tells -0.0 from 0.0 and lets a NaN equal itself, neither of which == would
    // do.
    return a.ec == b.ec && a.used == b.used && std::memcmp(&a.value, &b.value, sizeof(T)) == 0;
}

// Where the fast parser's own defaults part from the standard's: a number out of the type's
// range (it rounds to infinity or zero) and the forms that a more lenient reader takes.
TEST(FromChars, ReadsAsTheStandardDoesWhereTheFastParserWouldNot) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr auto ok = std::errc();
    constexpr auto invalid = std::errc::invalid_argument;
    constexpr auto range = std::errc::result_out_of_range;
    struct Case {
        const char* text;
        std::errc ec;
        long used;
        double value;
    };
    // An incomplete tail is left unread: "1e+" gives 1 after one character and "infinit" gives
    // infinity after three. "2e-324" lies below half the smallest double, about 4.9e-324, so it
    // would round to zero and counts as out of range, while "0e-400" is a true zero.
    const Case doubles[] = {
        {"", invalid, 0, kUntouched},
        {"+1", invalid, 0, kUntouched},
        {" 1", invalid, 0, kUntouched},
        {"1 ", ok, 1, 1},
        {"1e", ok, 1, 1},
        {"1e+", ok, 1, 1},
        {"2E-3x", ok, 4, 2e-3},
        {".5", ok, 2, 0.5},
        {"-", invalid, 0, kUntouched},
        {"0x1p3", ok, 1, 0},
        {"-Infinity", ok, 9, -inf},
        {"infinit", ok, 3, inf},
        {"1e400", range, 5, kUntouched},
        {"-1e400", range, 6, kUntouched},
        {"1e-400", range, 6, kUntouched},
        {"-0.0001e-330", range, 12, kUntouched},
        {"0e-400", ok, 6, 0},
        {"-0", ok, 2, -0.0},
        {"4.9e-324", ok, 8, 4.9e-324},
        {"2e-324", range, 6, kUntouched},
        {"1.7976931348623159e308", range, 22, kUntouched},
    };
    for (const Case& c : doubles) {
        auto got = ours<double>(c.text);
        EXPECT_TRUE(same(got, {c.ec, c.used, c.value})) << '"' << c.text << '"';
    }
    const Case floats[] = {
        {"3.4028235e38", ok, 12, 3.4028235e38f},
        {"3.4028236e38", range, 12, kUntouched},
        {"1e-45", ok, 5, 1e-45f},
        {"1e-46", range, 5, kUntouched},
        {"nan(x1)", ok, 7, std::numeric_limits<float>::quiet_NaN()},
    };
    for (const Case& c : floats) {
        auto got = ours<float>(c.text);
        EXPECT_TRUE(same(got, {c.ec, c.used, static_cast<float>(c.value)})) << '"' << c.text << '"';
    }
}

// The standard library of this build still has the floating-point from_chars: every text of a
// seeded random set, and every float's and double's shortest text, read alike.
TEST(FromChars, AgreesWithTheStandardLibrary) {
    std::mt19937_64 random(7);
    const std::string alphabet = "0123456789000001..eE+-- xXpPinfINFaAnNty()_";
    int differ = 0;
    // Stops after the round in which the count reaches five, so a broken parser does not flood the
    // output.
    for (int i = 0; i < 100000 && differ < 5; ++i) {
        std::string text;
        for (size_t n = random() % 14; n > 0; --n)
            text += alphabet[random() % alphabet.size()];
        // A mantissa with an exponent near either end of the ranges.
        std::string number = std::to_string(random() >> (random() % 64)) + "e" +
                             std::to_string(static_cast<int>(random() % 760) - 380);
        // Any bit pattern may come up, so NaNs, infinities and subnormals are among the texts.
        uint64_t bits = random();
        double d;
        float f;
        std::memcpy(&d, &bits, sizeof d);
        std::memcpy(&f, &bits, sizeof f);
        char buffer[64];
        std::string shortestDouble(buffer, std::to_chars(buffer, buffer + 64, d).ptr);
        std::string shortestFloat(buffer, std::to_chars(buffer, buffer + 64, f).ptr);
        for (const std::string& t : {text, number, shortestDouble, shortestFloat}) {
            bool alike = same(ours<double>(t), standard<double>(t)) &&
                         same(ours<float>(t), standard<float>(t));
            if (!alike) ++differ;
            EXPECT_TRUE(alike) << '"' << t << '"';
        }
    }
}

}  // namespace
}  // namespace lumi
