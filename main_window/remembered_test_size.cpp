#include "remembered_test_size.h"

#include <QSettings>

#include <algorithm>

namespace main_window {
namespace {

constexpr const char* kKey = "window/testSize";

// Beside the history's folder of the same name; the application object sets no names.
QSettings Settings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, "testdiskspeed",
                     "testdiskspeed");
}

} // namespace

std::int64_t RememberedTestSize() {
    // A hand-edited value that is no size is a fill.
    return std::max<std::int64_t>(0, Settings().value(kKey, 0).toLongLong());
}

void RememberTestSize(std::int64_t bytes) {
    Settings().setValue(kKey, qint64(bytes));
}

} // namespace main_window
