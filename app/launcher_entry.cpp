#include "launcher_entry.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

#include <cmath>

namespace app {

LauncherEntry::LauncherEntry() = default;

// A progress left on the task bar would stay there after the program has gone.
LauncherEntry::~LauncherEntry() {
    Hide();
}

// Of this process: each program shows its own.
QString LauncherEntry::Path() {
    return QStringLiteral("/com/canonical/unity/launcherentry/%1")
        .arg(QCoreApplication::applicationPid());
}

void LauncherEntry::Show(double share) {
    const int percent = static_cast<int>(std::lround(std::clamp(share, 0.0, 1.0) * 100));
    if (percent != percent_)
        Send(share, true);
    percent_ = percent;
}

void LauncherEntry::Hide() {
    if (percent_ >= 0)
        Send(0, false);
    percent_ = -1;
}

void LauncherEntry::Send(double share, bool visible) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage update = QDBusMessage::createSignal(Path(), kInterface, QStringLiteral("Update"));
    update << QString(kApplication)
           << QVariantMap{{QStringLiteral("progress"), std::clamp(share, 0.0, 1.0)},
                          {QStringLiteral("progress-visible"), visible}};
    bus.send(update);
}

} // namespace app
