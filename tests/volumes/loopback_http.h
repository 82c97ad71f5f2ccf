#pragma once

#include <cstdint>
#include <string>

// Plain HTTP on the loopback, for the servers that tests start on ports of their own.

// A port the kernel has just handed out and taken back: free unless another program takes it
// in between, which the server's start then notices. Throws std::runtime_error.
std::uint16_t FreeLoopbackPort();

// One HTTP/1.0 GET of path from 127.0.0.1:port; true with the body when the answer is 200.
bool LoopbackGet(std::uint16_t port, const std::string& path, std::string& body);
