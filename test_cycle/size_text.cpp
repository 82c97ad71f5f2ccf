#include "size_text.h"

#include <cstdio>
#include <cstdlib>

namespace test_cycle {

std::string SizeText(std::int64_t bytes) {
    static const char* const kUnits[] = {"B", "KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
    if (bytes < 1024)
        return std::to_string(bytes) + " B";
    double value = static_cast<double>(bytes);
    int unit = 0;
    while (value >= 1024 && unit < 6) {
        value /= 1024;
        ++unit;
    }
    // Rounded first, so that 1023.9 KiB is "1 MiB" and not "1.02e+03 KiB".
    const int decimals = value < 10 ? 2 : value < 100 ? 1 : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    if (std::strtod(text, nullptr) >= 1024 && unit < 6) {
        value /= 1024;
        ++unit;
        std::snprintf(text, sizeof text, "%.2f", value);
    }
    std::string number = text;
    if (number.find('.') != std::string::npos) {
        number.erase(number.find_last_not_of('0') + 1);
        if (number.back() == '.')
            number.pop_back();
    }
    return number + " " + kUnits[unit];
}

} // namespace test_cycle
