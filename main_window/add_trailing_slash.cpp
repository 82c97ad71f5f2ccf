#include "add_trailing_slash.h"

QString AddTrailingSlash(const QString& directory) {
    return directory.endsWith('/') ? directory : directory + '/';
}
