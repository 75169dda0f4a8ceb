#pragma once

#include <charconv>

namespace lumi {

// std::from_chars of a float or double (chars_format::general), which not every C++ library has
// (Android's has none). The same results as the standard's: no leading '+' or blanks, "inf" and
// "nan" read, no hexadecimal, and a number beyond the type's range is result_out_of_range with
// the value left as it was.
std::from_chars_result fromChars(const char* first, const char* last, double& value);
std::from_chars_result fromChars(const char* first, const char* last, float& value);

}  // namespace lumi
