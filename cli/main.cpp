#include "program.h"

#include <cstdio>

int main(int argc, char** argv) {
    return cli::RunProgram({argv + 1, argv + argc}, stdout, stderr);
}
