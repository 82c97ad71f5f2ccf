#pragma once

#include <QString>

namespace app {

// The progress of the cycle under way on the desktop's task bar, through the launcher-entry
// signal (com.canonical.Unity.LauncherEntry) that GNOME's and KDE's docks read. Without a
// session bus it does nothing. A change of less than a percent is not sent again.
class LauncherEntry {
public:
    LauncherEntry();
    LauncherEntry(const LauncherEntry&) = delete;
    LauncherEntry& operator=(const LauncherEntry&) = delete;
    ~LauncherEntry();

    // share: done, 0 to 1.
    void Show(double share);
    void Hide();

    static QString Path();
    static constexpr const char* kInterface = "com.canonical.Unity.LauncherEntry";
    static constexpr const char* kApplication = "application://testdiskspeed.desktop";

private:
    void Send(double share, bool visible);

    int percent_ = -1; // sent last; -1: hidden
};

} // namespace app
