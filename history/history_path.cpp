/*
 * Builds paths only, creating nothing; an unset XDG_STATE_HOME reads as empty, which is not
 * absolute, so the home folder is used.
 */
#include "history_path.h"

#include <QDir>
#include <QFileInfo>

namespace history {

QString DefaultHistoryPath() {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(state))
        state = QDir::homePath() + "/.local/state";
    return state + "/testdiskspeed/history.sqlite";
}

QString JsonLinesPathBeside(const QString& historyPath) {
    return QFileInfo(historyPath).absolutePath() + "/results.jsonl";
}

} // namespace history
