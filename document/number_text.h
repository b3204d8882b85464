#pragma once
// Numbers written the way a person (and a JavaScript engine) writes them: 10, not 10.0;
// 0.1; 1e+21; shortest form that reads back to the same double.

#include <string>

namespace linewright::document {

// Shortest round-trip text of `value`: integers without a fraction, "NaN", "Infinity", "-Infinity".
std::string numberText(double value);

}  // namespace linewright::document
