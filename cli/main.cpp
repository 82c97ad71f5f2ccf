#include "platform/process/front_process.h"
#include "platform/process/standard_streams.h"
#include "program.h"
#include "qt_messages/qt_messages.h"
#include "translations/installed_translations.h"

#include <QCoreApplication>

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (!platform::OpenClosedStandardStreams("testdiskspeed-cli"))
        return 1;
    // Before any thread: a signal then ends the program for whoever waits on it at once, even
    // while a thread waits in the kernel for a volume that does not answer.
    platform::StayInFront(platform::FirstInterrupt::Cancels);
    qt_messages::SilenceQtMessages("testdiskspeed-cli");
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // For the translations alone: the command line is read from the arguments above.
    QCoreApplication application(argc, argv);
    // The application set the C library's locale from the environment; back to "C", so that
    // figures are printed and read with a "." in every language, and the system's messages
    // that a record keeps stay English. The translations follow the environment on their own.
    std::setlocale(LC_ALL, "C");
    const translations::InstalledTranslations translated(application);
    return cli::RunProgram(arguments, stdout, stderr);
}
