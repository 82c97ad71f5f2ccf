#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

// The write-behind window a cycle uses right now, in bytes, where the cycle tells it; the
// largest it may ever be otherwise.
template <typename Test, typename = void> struct TellsWindow : std::false_type {};
template <typename Test>
struct TellsWindow<Test, std::void_t<decltype(std::declval<const Test&>().WriteBehindWindow)>>
    : std::true_type {};

constexpr std::int64_t kLargestWriteBehindWindow = std::int64_t(64) << 20;

template <typename Test> std::int64_t WriteBehindWindow(const Test& test) {
    if constexpr (TellsWindow<Test>::value)
        return static_cast<std::int64_t>(test.WriteBehindWindow);
    else
        return kLargestWriteBehindWindow;
}
