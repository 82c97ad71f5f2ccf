#pragma once

#include "app/application.h"

#include <QtTest>

// Runs the test object under the tool's own application object, so that exceptions leaving a
// handler end in the error box as they do in the tool. The history of results goes to a state
// folder of the test's own, and the settings to a folder of its own, never the user's.
template <typename TestObject> int RunApplicationTest(int argc, char** argv) {
    QTemporaryDir state;
    QTemporaryDir config;
    if (!state.isValid() || !config.isValid())
        qFatal("no temporary directory for the state and settings folders");
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    app::Application application(argc, argv);
    application.setQuitOnLastWindowClosed(false);
    TestObject test;
    return QTest::qExec(&test, argc, argv);
}

// A QtTest main that does that.
#define APPLICATION_TEST_MAIN(TestObject)                                                          \
    int main(int argc, char** argv) {                                                              \
        return RunApplicationTest<TestObject>(argc, argv);                                         \
    }
