#pragma once

#include <QString>

#include <string>

namespace controls {

// A size the engine wrote ("1.5 TB", "64 MiB") with the decimal point of the user's locale, as
// the volume's tool tip shows its space: "1,5 TB" in German. Its units stay as they are.
QString InLocale(const std::string& size);

} // namespace controls
