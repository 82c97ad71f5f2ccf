#pragma once

#include "platform/files/text.h"

#include <QString>
#include <exception>

namespace translations {

// text in the language of the translations installed, English without.
QString Translated(const platform::Text& text);

// The message of an exception as the user reads it: one of ours translated, another's as the
// library gave it.
QString UserMessage(const std::exception& error);

} // namespace translations
