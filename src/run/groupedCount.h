#pragma once
#include <string>

namespace brantle {

// A count with its thousands separated by commas: 1234567 -> "1,234,567".
inline std::string groupedCount(unsigned long long n) {
    const std::string digits = std::to_string(n);
    std::string out;
    for (size_t k = 0; k < digits.size(); ++k) {
        if (k > 0 && (digits.size() - k) % 3 == 0) out += ',';
        out += digits[k];
    }
    return out;
}

}  // namespace brantle
