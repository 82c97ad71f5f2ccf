#pragma once

namespace platform {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed. A program started with one
// closed would otherwise get it back from the next file it opens (the socket to the front
// process first), and write its report or its messages into that file, or read from it. Call
// first thing in main(), before anything opens a file. Throws platform::Error where /dev/null
// cannot be opened.
void OpenClosedStandardStreams();

// The same for a program's main(): false once it has said on standard error, after program's
// name, why it cannot go on.
bool OpenClosedStandardStreams(const char* program);

} // namespace platform
