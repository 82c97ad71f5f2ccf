#pragma once

#include <QString>

namespace app {

// The error box's caption: the program file's name without its folder and without everything
// from its first "." on, its first character as it is and the rest in lower case.
QString ErrorBoxCaption(const QString& programFilePath);

// The error box's text: the message, with a "." added when its last character sorts after ".".
QString ErrorBoxText(const QString& message);

} // namespace app
