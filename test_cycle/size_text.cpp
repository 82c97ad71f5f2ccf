#include "size_text.h"

#include <cstdio>
#include <cstdlib>

namespace test_cycle {
namespace {

// bytes in the largest unit of base it makes at least one of, three significant digits at
// most, trailing zeros dropped.
std::string Scaled(std::int64_t bytes, double base, const char* const (&units)[7]) {
    if (bytes < base)
        return std::to_string(bytes) + " B";
    double value = static_cast<double>(bytes);
    int unit = 0;
    while (value >= base && unit < 6) {
        value /= base;
        ++unit;
    }
    // Rounded first, so that 1023.9 KiB is "1 MiB" and not "1.02e+03 KiB".
    const int decimals = value < 10 ? 2 : value < 100 ? 1 : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    if (std::strtod(text, nullptr) >= base && unit < 6) {
        value /= base;
        ++unit;
        std::snprintf(text, sizeof text, "%.2f", value);
    }
    std::string number = text;
    if (number.find('.') != std::string::npos) {
        number.erase(number.find_last_not_of('0') + 1);
        if (number.back() == '.')
            number.pop_back();
    }
    return number + " " + units[unit];
}

} // namespace

std::string SizeText(std::int64_t bytes) {
    static const char* const kUnits[] = {"B", "KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
    return Scaled(bytes, 1024, kUnits);
}

platform::Text SizeWithBytes(std::int64_t bytes) {
    if (bytes < 1024)
        return SizeText(bytes);
    return {TDS_TEXT("test_cycle", "%1 (%2 bytes)"), {SizeText(bytes), std::to_string(bytes)}};
}

std::string SizeWithBytesText(std::int64_t bytes) {
    return SizeWithBytes(bytes).English();
}

platform::Text Offset(std::int64_t offset) {
    const std::string byte = std::to_string(offset);
    if (offset < 1024)
        return {TDS_TEXT("test_cycle", "byte %1"), {byte}};
    return {TDS_TEXT("test_cycle", "%1, byte %2"), {SizeText(offset), byte}};
}

std::string OffsetText(std::int64_t offset) {
    return Offset(offset).English();
}

std::string DriveSizeText(std::int64_t bytes) {
    static const char* const kUnits[] = {"B", "kB", "MB", "GB", "TB", "PB", "EB"};
    double size = static_cast<double>(bytes);
    int unit = 0;
    while (size >= 999.5 && unit < 6) {
        size /= 1000;
        ++unit;
    }
    // Whole units from 10 up, as drives are labelled (a card of 31.9 GB is sold as 32 GB);
    // one decimal below, unless it is a zero.
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", unit > 0 && size < 9.95 ? 1 : 0, size);
    std::string number = text;
    if (number.size() > 2 && number.compare(number.size() - 2, 2, ".0") == 0)
        number.erase(number.size() - 2);
    return number + " " + kUnits[unit];
}

} // namespace test_cycle
