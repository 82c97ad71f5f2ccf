/*
 * Wires the form's progress signals to the launcher entry, with this object as context so that the
 * connections end with it.
 */
#include "task_bar_progress.h"

#include "app/guard/handler_guard.h"
#include "main_window/main_window.h"

namespace app {

TaskBarProgress::TaskBarProgress(const main_window::TTestDiskForm& form) {
    connect(&form, &main_window::TTestDiskForm::progressChanged, this,
            Guarded(&entry_, &LauncherEntry::Show));
    connect(&form, &main_window::TTestDiskForm::progressEnded, this,
            Guarded(&entry_, &LauncherEntry::Hide));
}

} // namespace app
