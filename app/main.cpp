/*
 * Hands the command line to the window program and returns its status.
 */
#include "window_program.h"

int main(int argc, char** argv) {
    return app::RunWindowProgram(argc, argv);
}
