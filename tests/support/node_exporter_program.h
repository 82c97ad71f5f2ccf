#pragma once

#include <QStandardPaths>
#include <QString>

// The node_exporter installed here, by Debian's name or upstream's; empty when there is none.
inline QString NodeExporterProgram() {
    const QString debian = QStandardPaths::findExecutable("prometheus-node-exporter");
    return debian.isEmpty() ? QStandardPaths::findExecutable("node_exporter") : debian;
}
