#pragma once

#include "platform/files/text.h"

#include <exception>
#include <string>

namespace cli {

// A text of ours in the language of the translations installed, its parts exactly as they
// came: a name the user gave is bytes, which need not be UTF-8, and is printed as given.
std::string Shown(const platform::Text& text);

// The message of an exception as the command line prints it: one of ours translated, another's
// as the library gave it.
std::string ShownMessage(const std::exception& error);

} // namespace cli
