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

// German for the texts the guard's tests show, and for nothing else: what it is not asked
// for stays English, as with a translation that lacks an entry.
class GermanOfSome : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char* = nullptr,
                      int = -1) const override {
        static const QHash<QPair<QString, QString>, QString> german{
            {{"test", "Could not open directory: %1: %2"}, "Ordner %1 ging nicht auf: %2"},
            {{"test", "No such file or directory"}, "Keine solche Datei"},
            {{"app::HandlerGuard", "Out of memory."}, "Nicht genug Speicher."},
            {{"app::HandlerGuard", "Unknown error"}, "Unbekannter Fehler"}};
        return german.value({context, source});
    }
    bool isEmpty() const override { return false; }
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

    // The error box says the project's own messages in the user's language, their parts (a
    // path, the system's words) as they are and where that language puts them; another
    // library's message stays as it gave it.
    void messagesInTheUsersLanguage_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("shown");
        QTest::newRow("the project's text with its parts")
            << 0 << "Ordner /mnt/x ging nicht auf: No such file or directory";
        QTest::newRow("a plain text of the project's") << 1 << "Could not take it";
        QTest::newRow("a standard exception") << 2 << "bad range";
        QTest::newRow("out of memory") << 3 << "Nicht genug Speicher.";
        QTest::newRow("anything else") << 4 << "Unbekannter Fehler";
    }
    void messagesInTheUsersLanguage() {
        QFETCH(int, kind);
        QFETCH(QString, shown);
        GermanOfSome german;
        QCoreApplication::installTranslator(&german);
        app::Guard([kind] {
            if (kind == 0)
                throw platform::Error(
                    platform::Text(TDS_TEXT("test", "Could not open directory: %1: %2"),
                                   {"/mnt/x", "No such file or directory"}));
            if (kind == 1)
                throw platform::Error("Could not take it");
            if (kind == 2)
                throw std::out_of_range("bad range");
            if (kind == 3)
                throw std::bad_alloc();
            throw 7;
        });
        QCoreApplication::removeTranslator(&german);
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
