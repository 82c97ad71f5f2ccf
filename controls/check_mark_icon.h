#pragma once

#include <QIcon>

// A 16 × 16 check mark: red with a black lower-right edge, and for the disabled state grey
// (127, 127, 127) with a white edge.
QIcon CheckMarkIcon();
