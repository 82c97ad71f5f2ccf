#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace cli {

// The whole program for the arguments after its name: help, version, a refused command line
// (exit status 2) or the cycles. Returns the exit status.
int RunProgram(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err);

} // namespace cli
