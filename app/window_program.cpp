#include "window_program.h"

#include "app/guard/handler_guard.h"
#include "application.h"
#include "closed_when_destroyed.h"
#include "desktop_identity.h"
#include "end_process_now.h"
#include "ending_signal_notifier.h"
#include "fonts_ahead.h"
#include "main_window/main_window.h"
#include "platform/files/system.h"
#include "platform/process/front_process.h"
#include "platform/process/standard_streams.h"
#include "qt_messages/qt_messages.h"
#include "task_bar_progress.h"
#include "translations/installed_translations.h"

namespace app {

int RunWindowProgram(int argc, char** argv,
                     const std::function<void(main_window::TTestDiskForm&)>& shown) {
    if (!platform::OpenClosedStandardStreams("testdiskspeed"))
        return 1;
    platform::StayInFront();
    // Before any thread, Qt's own included: they all leave these signals to this one.
    platform::EndingSignals taken;
    ReadFontConfigurationAhead();
    qt_messages::SilenceQtMessages("testdiskspeed");
    Application application(argc, argv);
    // Before any window, so that Qt's own buttons and dialogs speak the same language.
    const translations::InstalledTranslations translated(application);
    const EndingSignalNotifier ending(taken);
    platform::System system;
    main_window::TTestDiskForm form(system);
    UseDesktopIdentity(form);
    const TaskBarProgress taskBar(form);
    ClosedWhenDestroyed closedWhenDestroyed(form);
    // A signal to end, or leaving while the volume does not answer, ends the process now:
    // nothing may wait for the cycle's thread, which the kernel may hold until the volume
    // answers. The test file, nameless or with its name already gone, goes with the process.
    QObject::connect(&ending, &EndingSignalNotifier::arrived,
                     Guarded([](int signal) { EndProcessNow(signal, 128 + signal); }));
    QObject::connect(&form, &main_window::TTestDiskForm::leftWithoutWaiting,
                     Guarded([] { EndProcessNow(0, 0); }));
    form.show();
    if (shown)
        shown(form);
    const int status = application.exec();
    if (form.CyclesRunning())
        EndProcessNow(0, status);
    return status;
}

} // namespace app
