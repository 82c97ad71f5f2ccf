#include "platform/front_process.h"
#include "program.h"

#include <cstdio>

int main(int argc, char** argv) {
    // First, before any thread: a signal then ends the program for whoever waits on it at
    // once, even while a thread waits in the kernel for a volume that does not answer.
    platform::StayInFront();
    return cli::RunProgram({argv + 1, argv + argc}, stdout, stderr);
}
