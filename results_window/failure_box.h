#pragma once

#include <QString>

class QWidget;

namespace results_window {

// Says why something the user asked for failed, in a box over window that runs no event loop
// of its own: a cycle under way goes on while it is up.
void ShowFailure(QWidget* window, const QString& message);

} // namespace results_window
