/*
 * Collects the PNG files of one resource folder into a single icon.
 */
#include "application_icon.h"

#include <QDirIterator>

QIcon ApplicationIcon() {
    QIcon icon;
    QDirIterator pictures(":/testdiskspeed/icons", {"*.png"});
    while (pictures.hasNext())
        icon.addFile(pictures.next());
    return icon;
}
