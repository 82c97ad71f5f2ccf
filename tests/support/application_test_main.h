#pragma once

#include "app/application.h"

#include <QtTest>

// A QtTest main that runs the test object under the tool's own application object, so that
// exceptions leaving a handler end in the error box as they do in the tool.
#define APPLICATION_TEST_MAIN(TestObject)                                                          \
    int main(int argc, char** argv) {                                                              \
        Application application(argc, argv);                                                       \
        application.setQuitOnLastWindowClosed(false);                                              \
        TestObject test;                                                                           \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
