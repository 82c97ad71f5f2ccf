#pragma once

#include <QString>

// A directory as the start of a path: "/" for an empty text, the text itself when it already
// ends in "/", else the text and a "/".
QString AddTrailingSlash(const QString& directory);
