#include "size_in_locale.h"

#include <QLocale>

namespace controls {

QString InLocale(const std::string& size) {
    // The engine's sizes have one decimal point at most and no group separators.
    return QString::fromStdString(size).replace('.', QLocale().decimalPoint());
}

} // namespace controls
