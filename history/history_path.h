#pragma once

#include <QString>

namespace history {

// Where the history of cycles is kept across launches: history.sqlite in the tool's folder of
// $XDG_STATE_HOME, or of ~/.local/state when that is unset or not an absolute path.
QString DefaultHistoryPath();

// The JSON Lines file that earlier versions kept beside the history at historyPath.
QString JsonLinesPathBeside(const QString& historyPath);

} // namespace history
