#include "text.h"

namespace platform {

std::string Text::In(const Translate& translate) const {
    if (!pattern_.source)
        return plain_;
    const std::string pattern = translate ? translate(pattern_) : std::string(pattern_.source);
    // One pass, so that a part holding "%2" is not taken for a place of its own.
    std::string text;
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        const char c = pattern[at];
        const std::size_t next = at + 1;
        if (c == '%' && next < pattern.size() && pattern[next] >= '1' && pattern[next] <= '9') {
            const std::size_t part = std::size_t(pattern[next] - '1');
            if (part < parts_.size())
                text += parts_[part].In(translate);
            ++at;
            continue;
        }
        text += c;
    }
    return text;
}

std::string Text::English() const {
    return In(nullptr);
}

} // namespace platform
