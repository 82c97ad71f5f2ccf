#pragma once

#include <QByteArray>

// A directory as the start of a path, on its bytes: "/" for an empty path, the path itself
// when it already ends in "/", else the path and a "/".
QByteArray AddTrailingSlash(const QByteArray& directory);
