#pragma once

#include <string>

// How long the window program takes from its start to its window mapped and first drawn,
// beside a bare Qt window started the same way, on the X display in $DISPLAY: medians of
// runs that take turns. The programs see a scratch home of their own.
void PrintStartupTimes(int runs, const std::string& program, const std::string& bare);
