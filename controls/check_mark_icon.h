#pragma once

#include <QIcon>

namespace controls {

// A check mark on a 16 × 16 grid: red with a black lower-right edge, and for the disabled state
// grey (127, 127, 127) with a white edge. It is drawn as lines at whatever size and device pixel
// ratio it is asked for, so it stays sharp on a scaled screen.
QIcon CheckMarkIcon();

} // namespace controls
