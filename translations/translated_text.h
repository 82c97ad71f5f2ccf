#pragma once

#include "platform/files/text.h"

#include <QString>
#include <exception>
#include <string>

namespace translations {

// text in the language of the translations installed, English without; its parts exactly as
// they came: a name the user gave is bytes, which need not be UTF-8, and a terminal is shown
// them as given.
std::string TranslatedBytes(const platform::Text& text);
QString Translated(const platform::Text& text);

// The message of an exception as the user reads it: one of ours translated, another's as the
// library gave it.
std::string UserMessageBytes(const std::exception& error);
QString UserMessage(const std::exception& error);

} // namespace translations
