#pragma once

#include <QApplication>

// The application object for a cycle measured with the window's widgets, on the offscreen
// platform: made in the child process that runs the cycle.
class OffscreenApplication {
public:
    OffscreenApplication() : application_(argc_, argv_) {}

private:
    struct Platform {
        Platform() { qputenv("QT_QPA_PLATFORM", "offscreen"); }
    } platform_; // before the application object reads it
    int argc_ = 1;
    char name_[20] = "testdiskspeed_bench";
    char* argv_[2] = {name_, nullptr};
    QApplication application_;
};
