#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

// Marks a text for translation where Qt is not linked: lupdate reads it as QT_TRANSLATE_NOOP.
#define TDS_TEXT(context, source)                                                                  \
    ::platform::Pattern {                                                                          \
        context, source                                                                            \
    }

namespace platform {

// A text of the program's own, in English, and the context it is translated in.
struct Pattern {
    const char* context;
    const char* source;
};

// A text for the user: its English pattern with %1 to %9 and the parts that go there, kept
// apart until it is shown, so that a front end shows it in the user's language while what is
// kept (a record, the history) keeps the English. A part is a name or a figure, shown as it
// is, or a text of its own.
class Text {
public:
    Text() = default;
    // Shown as it is, in every language: a name, a figure, the system's own message.
    Text(std::string plain) : plain_(std::move(plain)) {}
    Text(const char* plain) : plain_(plain) {}
    Text(Pattern pattern, std::initializer_list<Text> parts = {})
        : pattern_(pattern), parts_(parts) {}
    // For a pattern picked from several whose parts are gathered as they are found.
    Text(Pattern pattern, std::vector<Text> parts) : pattern_(pattern), parts_(std::move(parts)) {}

    // The pattern in the user's language, given its English; the English when none is known.
    using Translate = std::function<std::string(const Pattern&)>;

    std::string In(const Translate& translate) const;
    std::string English() const;
    bool Empty() const { return !pattern_.source && plain_.empty(); }

private:
    Pattern pattern_{nullptr, nullptr};
    std::string plain_;
    std::vector<Text> parts_;
};

} // namespace platform
