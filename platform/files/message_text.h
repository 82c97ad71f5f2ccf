#pragma once

#include <string>

namespace platform {

// A failure's message as the user reads it: with a "." added when its last character sorts
// after ".", so a message that ends in a path or a word becomes a sentence while one that
// already ends in punctuation or a blank stays as it is. Bytes compare unsigned, so a name
// ending in a character beyond ASCII counts as a word. Inline, so that every front end shares
// it without one more library to link.
inline std::string MessageWithPeriod(const std::string& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + '.';
    return message;
}

} // namespace platform
