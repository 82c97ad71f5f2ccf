#pragma once

#include <QIcon>

// The application's own icon, as the menu shows it, from the pictures built into the program.
QIcon ApplicationIcon();
