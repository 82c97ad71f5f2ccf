#include "task_bar_progress.h"

#include "app/guard/handler_guard.h"
#include "main_window/main_window.h"

namespace app {

TaskBarProgress::TaskBarProgress(const TTestDiskForm& form) {
    connect(&form, &TTestDiskForm::progressChanged, this, Guarded(&entry_, &LauncherEntry::Show));
    connect(&form, &TTestDiskForm::progressEnded, this, Guarded(&entry_, &LauncherEntry::Hide));
}

} // namespace app
