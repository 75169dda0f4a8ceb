#pragma once

#include <concepts>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace lumi {

class Value;
// Sorted by key, so a written dictionary is the same text for the same content.
using ValueMap = std::map<std::string, Value>;
using ValueVector = std::vector<Value>;

// One property-list value. Every kind reads as every other: numbers as text and text as numbers,
// so code that stores a real and later reads "the text of the value" gets the same number back.
class Value {
  public:
    enum class Type { Null, Boolean, Integer, Real, String, Map, Vector };

    Value() = default;
    Value(bool v) : data_(v) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) Value(T v) : data_(static_cast<int64_t>(v)) {}
    template <std::floating_point T>
    Value(T v) : data_(static_cast<double>(v)) {}
    Value(const char* v) : data_(std::string(v ? v : "")) {}
    Value(std::string v) : data_(std::move(v)) {}
    Value(std::string_view v) : data_(std::string(v)) {}
    Value(ValueMap v);
    Value(ValueVector v);

    Value(const Value& other);
    Value(Value&& other) noexcept = default;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept = default;
    ~Value();

    Type getType() const { return static_cast<Type>(data_.index()); }
    bool isNull() const { return getType() == Type::Null; }

    // Integers in decimal, reals in the shortest text that reads back as the same double, bools
    // as "true"/"false"; null, dictionaries and arrays as "".
    std::string asString() const;
    // Text is parsed strictly (surrounding blanks allowed); anything that is not a whole number
    // reads as 0. Reals are truncated toward zero and clamped to the target range; NaN gives 0.
    int asInt() const;
    int64_t asInt64() const;
    float asFloat() const;
    double asDouble() const;
    // Text: "true"/"yes" and "false"/"no" in any case, else a number compared with 0.
    bool asBool() const;
    // An empty container when the value holds another kind.
    const ValueMap& asValueMap() const;
    const ValueVector& asValueVector() const;

    // Same kind and same content; an integer 1 differs from a real 1.0.
    bool operator==(const Value& other) const;

  private:
    using Data = std::variant<std::monostate, bool, int64_t, double, std::string,
                              std::unique_ptr<ValueMap>, std::unique_ptr<ValueVector>>;
    Data data_;
};

// Strict number parsing shared by the value and the property-list reader: the whole text (minus
// surrounding blanks and one leading '+') must be the number.
std::optional<int64_t> parseInteger(std::string_view text);
std::optional<double> parseReal(std::string_view text);
// The shortest text that parses back to exactly `v` ("nan", "inf" and "-inf" when not finite).
std::string formatReal(double v);

}  // namespace lumi
