/*
 * Gathers the PNG pictures of a built-in resource directory into a single icon.
 */
#include "application_icon.h"

#include <QDirIterator>

namespace data {

QIcon ApplicationIcon() {
    QIcon icon;
    QDirIterator pictures(":/testdiskspeed/icons", {"*.png"});
    while (pictures.hasNext())
        icon.addFile(pictures.next());
    return icon;
}

} // namespace data
