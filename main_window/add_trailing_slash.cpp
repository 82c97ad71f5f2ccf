/*
 * An empty path has no final slash either, so it becomes "/".
 */
#include "add_trailing_slash.h"

QByteArray AddTrailingSlash(const QByteArray& directory) {
    return directory.endsWith('/') ? directory : directory + '/';
}
