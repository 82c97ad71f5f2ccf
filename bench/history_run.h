#pragma once

#include <string>

// The history at scale, in a folder below directory: 100,000 cycles with full profiles, how
// soon the results window shows its first rows and what memory it takes, and what appending
// a cycle costs, to an empty history and to the full one.
void PrintHistoryBenchmark(const std::string& directory);
