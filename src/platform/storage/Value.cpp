/*
 * Implements a variant value that can be null, a scalar, a string, a map or a vector, with lenient
 * conversions between the kinds. The as...() methods do not report failure: a value that cannot be
 * converted gives zero, false, or an empty string or container. Strings are converted through
 * parseInteger() and parseReal(), which are strict and return nullopt unless the whole text is a
 * number. Containers sit behind owning pointers, so copying and comparing follow the pointer to
 * the contents.
 */
#include "platform/storage/Value.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/core/FromChars.hpp"

namespace lumi {

namespace {

std::string_view trimBlanks(std::string_view text) {
    constexpr std::string_view blanks = " \t\n\r\f\v";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// from_chars takes no '+' sign; a lone one is stripped, never "+-1" or "++1".
std::string_view numberBody(std::string_view text) {
    text = trimBlanks(text);
    if (text.size() > 1 && text[0] == '+' && text[1] != '+' && text[1] != '-')
        text.remove_prefix(1);
    return text;
}

// Only `a` is lowered, so `b` must be given in lower case. The folding covers ASCII letters and
// does not depend on the locale.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (x != b[i]) return false;
    }
    return true;
}

// Casting a double that does not fit the integer type is undefined behaviour, so NaN and both ends
// are handled before the cast. What remains is cut toward zero: -3.7 gives -3.
template <typename Int>
Int clampedTruncation(double v) {
    if (std::isnan(v)) return 0;
    constexpr double low = static_cast<double>(std::numeric_limits<Int>::min());
    // 2^63 and 2^31 are exact in a double; anything at or past them does not fit.
    constexpr double high = -low;
    if (v <= low) return std::numeric_limits<Int>::min();
    if (v >= high) return std::numeric_limits<Int>::max();
    return static_cast<Int>(v);
}

// A static object, so that asValueMap() can return a reference that outlives the call.
const ValueMap& emptyMap() {
    static const ValueMap empty;
    return empty;
}

const ValueVector& emptyVector() {
    static const ValueVector empty;
    return empty;
}

}  // namespace

std::optional<int64_t> parseInteger(std::string_view text) {
    text = numberBody(text);
    int64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The end test rejects trailing characters: "12abc" stops after "12" and counts as no number.
    // A value outside the int64_t range sets the error code and is rejected as well.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

std::optional<double> parseReal(std::string_view text) {
    text = numberBody(text);
    double v = 0;
    auto [end, ec] = fromChars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

std::string formatReal(double v) {
    char buffer[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // so 0.1 stays "0.1". It also ignores the locale, so the decimal point is always a dot.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    if (ec != std::errc()) return "0";
    return std::string(buffer, end);
}

Value::Value(ValueMap v) : data_(std::make_unique<ValueMap>(std::move(v))) {}
Value::Value(ValueVector v) : data_(std::make_unique<ValueVector>(std::move(v))) {}

Value::~Value() = default;

// The owning pointers cannot be copied, so containers are duplicated in full. Their elements are
// copied through this same constructor, which makes the copy deep at every level.
Value::Value(const Value& other) {
    switch (other.getType()) {
        case Type::Map:
            data_ = std::make_unique<ValueMap>(other.asValueMap());
            break;
        case Type::Vector:
            data_ = std::make_unique<ValueVector>(other.asValueVector());
            break;
        case Type::Null:
            break;
        case Type::Boolean:
            data_ = std::get<bool>(other.data_);
            break;
        case Type::Integer:
            data_ = std::get<int64_t>(other.data_);
            break;
        case Type::Real:
            data_ = std::get<double>(other.data_);
            break;
        case Type::String:
            data_ = std::get<std::string>(other.data_);
            break;
    }
}

Value& Value::operator=(const Value& other) {
    // Copy first: `other` may live inside this value's own container.
    if (this != &other) *this = Value(other);
    return *this;
}

std::string Value::asString() const {
    switch (getType()) {
        case Type::Boolean:
            return std::get<bool>(data_) ? "true" : "false";
        case Type::Integer:
            return std::to_string(std::get<int64_t>(data_));
        case Type::Real:
            return formatReal(std::get<double>(data_));
        case Type::String:
            return std::get<std::string>(data_);
        default:
            return {};
    }
}

int64_t Value::asInt64() const {
    switch (getType()) {
        case Type::Boolean:
            return std::get<bool>(data_) ? 1 : 0;
        case Type::Integer:
            return std::get<int64_t>(data_);
        case Type::Real:
            return clampedTruncation<int64_t>(std::get<double>(data_));
        case Type::String: {
            const auto& text = std::get<std::string>(data_);
            // The integer parse comes first because a double cannot hold every int64_t:
            // "9007199254740993" would lose its last digit. The real parse then covers "3.9",
            // which gives 3, and "9223372036854775808", which is too big for the first parse and
            // is clamped to the maximum.
            if (auto v = parseInteger(text)) return *v;
            if (auto v = parseReal(text)) return clampedTruncation<int64_t>(*v);
            return 0;
        }
        default:
            return 0;
    }
}

int Value::asInt() const {
    int64_t v = asInt64();
    // Clamps instead of letting the cast wrap: with a 32-bit int, 3000000000 becomes 2147483647.
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

double Value::asDouble() const {
    switch (getType()) {
        case Type::Boolean:
            return std::get<bool>(data_) ? 1.0 : 0.0;
        case Type::Integer:
            // Integers beyond 2^53 may be rounded here; asInt64() keeps them exact.
            return static_cast<double>(std::get<int64_t>(data_));
        case Type::Real:
            return std::get<double>(data_);
        case Type::String:
            return parseReal(std::get<std::string>(data_)).value_or(0.0);
        default:
            return 0.0;
    }
}

float Value::asFloat() const {
    return static_cast<float>(asDouble());
}

bool Value::asBool() const {
    switch (getType()) {
        case Type::Boolean:
            return std::get<bool>(data_);
        case Type::Integer:
            return std::get<int64_t>(data_) != 0;
        case Type::Real: {
            double v = std::get<double>(data_);
            // NaN compares unequal to zero, so without the second test it would count as true.
            return v != 0.0 && !std::isnan(v);
        }
        case Type::String: {
            std::string_view text = trimBlanks(std::get<std::string>(data_));
            if (equalsIgnoringCase(text, "true") || equalsIgnoringCase(text, "yes")) return true;
            if (equalsIgnoringCase(text, "false") || equalsIgnoringCase(text, "no")) return false;
            // Any other text is judged as a number: "2" is true, while "0.0" and words such as
            // "on" are false.
            double v = parseReal(text).value_or(0.0);
            return v != 0.0 && !std::isnan(v);
        }
        default:
            return false;
    }
}

// The reference points into this value, so it is valid only until the value is reassigned or
// destroyed. Any other type gives the shared empty map.
const ValueMap& Value::asValueMap() const {
    if (auto* map = std::get_if<std::unique_ptr<ValueMap>>(&data_)) return **map;
    return emptyMap();
}

const ValueVector& Value::asValueVector() const {
    if (auto* vector = std::get_if<std::unique_ptr<ValueVector>>(&data_)) return **vector;
    return emptyVector();
}

bool Value::operator==(const Value& other) const {
    // No conversion takes place: integer 1 and real 1.0 are different values.
    if (getType() != other.getType()) return false;
    switch (getType()) {
        // Containers need their own cases, since comparing the variants would compare the pointers
        // and call two equal maps different.
        case Type::Map:
            return asValueMap() == other.asValueMap();
        case Type::Vector:
            return asValueVector() == other.asValueVector();
        case Type::Real:
            // Any two NaNs count as equal, so that a written NaN reads back as the same value.
            return std::get<double>(data_) == std::get<double>(other.data_) ||
                   (std::isnan(std::get<double>(data_)) &&
                    std::isnan(std::get<double>(other.data_)));
        default:
            return data_ == other.data_;
    }
}

}  // namespace lumi
