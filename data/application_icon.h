#pragma once

#include <QIcon>

namespace data {

// The application's own icon, as the menu shows it, from the pictures built into the program.
QIcon ApplicationIcon();

} // namespace data
