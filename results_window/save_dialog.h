#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace results_window {

// Asks where to save a file of the kind filter names (suffix added when none is typed), then
// calls save with the path. Neither the dialog nor the question whether to replace a file
// that is there already runs an event loop of its own, so a cycle under way goes on while
// they are up; the dialog's own replace question would, so it is ours.
void AskWhereToSave(QWidget* parent, const QString& title, const QString& filter,
                    const QString& suffix, const QString& name,
                    std::function<void(const QString&)> save);

} // namespace results_window
