#include "application.h"
#include "closed_when_destroyed.h"
#include "desktop_identity.h"
#include "main_window/main_window.h"
#include "platform/system.h"

int main(int argc, char** argv) {
    Application application(argc, argv);
    UseDesktopIdentity();
    platform::System system;
    TTestDiskForm form(system);
    ClosedWhenDestroyed closedWhenDestroyed(form);
    form.show();
    return application.exec();
}
