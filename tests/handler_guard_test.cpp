#include "app/guard/handler_guard.h"
#include "platform/files/error.h"

#include <QtTest>

#include <new>
#include <stdexcept>

#include <sys/resource.h>

namespace {

// The program run again with this set throws inside a guard under a plain application object.
constexpr char kUnshownChild[] = "TESTDISKSPEED_GUARD_UNSHOWN";

// An application object that keeps what the guard hands it, in place of the error box.
class RecordingApplication : public QCoreApplication, public app::ErrorShower {
public:
    using QCoreApplication::QCoreApplication;
    void ShowError(const QString& message) override { shown << message; }
    QStringList shown;
};

RecordingApplication& Recording() {
    return *static_cast<RecordingApplication*>(QCoreApplication::instance());
}

class Sender : public QObject {
    Q_OBJECT
signals:
    void twoSent(int number, const QString& text);
};

class Receiver : public QObject {
public:
    void TakeNumber(int number) {
        taken << number;
        if (number < 0)
            throw platform::Error("Could not take a negative number");
    }
    QList<int> taken;
};

} // namespace

class HandlerGuardTest : public QObject {
    Q_OBJECT

private slots:
    void init() { Recording().shown.clear(); }

    // What a handler throws ends at its boundary with the message the error box says.
    void throwsReachTheApplicationObject_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("shown");
        QTest::newRow("the project's error") << 0 << "Could not write the test file";
        QTest::newRow("a standard exception") << 1 << "bad range";
        QTest::newRow("out of memory") << 2 << "Out of memory.";
        QTest::newRow("anything else") << 3 << "Unknown error";
    }
    void throwsReachTheApplicationObject() {
        QFETCH(int, kind);
        QFETCH(QString, shown);
        app::Guard([kind] {
            if (kind == 0)
                throw platform::Error("Could not write the test file");
            if (kind == 1)
                throw std::out_of_range("bad range");
            if (kind == 2)
                throw std::bad_alloc();
            throw 7;
        });
        QCOMPARE(Recording().shown, QStringList{shown});
    }

    // A guarded lambda takes the signal's arguments; a guarded member handler takes as many
    // as it has parameters. A throw in either ends in the error box, and the next signal is
    // handled as usual.
    void guardedHandlersTakeTheSignalsArguments() {
        Sender sender;
        Receiver receiver;
        QList<QPair<int, QString>> seen;
        QObject::connect(&sender, &Sender::twoSent, &receiver,
                         app::Guarded([&seen](int number, const QString& text) {
                             seen.append({number, text});
                             if (text.isEmpty())
                                 throw platform::Error("Could not take an empty text");
                         }));
        QObject::connect(&sender, &Sender::twoSent, &receiver,
                         app::Guarded(&receiver, &Receiver::TakeNumber));
        emit sender.twoSent(-1, QString());
        emit sender.twoSent(2, "two");
        QCOMPARE(seen, (QList<QPair<int, QString>>{{-1, QString()}, {2, "two"}}));
        QCOMPARE(receiver.taken, (QList<int>{-1, 2}));
        QCOMPARE(Recording().shown,
                 (QStringList{"Could not take an empty text", "Could not take a negative number"}));
    }

    // Nothing is lost without a word: with no application object that shows errors, the
    // process ends as for an exception nobody catches.
    void withoutAnErrorShowerTheProcessEnds() {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kUnshownChild, "1");
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QVERIFY2(!child.readAllStandardOutput().contains("returned"),
                 "the guard went on past an error nobody was shown");
    }
};

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet(kUnshownChild)) {
        const rlimit noCore{0, 0}; // the end is expected: no core file
        ::setrlimit(RLIMIT_CORE, &noCore);
        QCoreApplication application(argc, argv);
        app::Guard([] { throw platform::Error("Could not write the test file"); });
        std::puts("returned");
        return 0;
    }
    RecordingApplication application(argc, argv);
    HandlerGuardTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "handler_guard_test.moc"
