#include "app/window_program.h"
#include "main_window/main_window.h"

#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <cstring>

#include <sys/resource.h>

namespace {

// This program's argument by which it runs as the window program, writing the window's
// captions to the file that follows once the window is up, and then ending.
constexpr char kCaptionsOf[] = "--captions-of-window";

// The window program writes next to nothing here; the limit leaves room for a core.
constexpr rlim_t kFileSizeLimit = rlim_t(256) << 20;

// For a loaded machine: the window comes within a moment, the test fails only after this.
constexpr int kMarginMs = 60000;

// What the user reads first, one caption a line: the window's title, its buttons, its labels,
// the test size box's first entry, and the Yes of a box of Qt's own.
QStringList CaptionsOf(const QWidget& form) {
    const auto text = [&form](const char* name) {
        const QObject* control = form.findChild<QObject*>(name);
        return control ? control->property("text").toString() : QString("(no %1)").arg(name);
    };
    const auto* testSize = form.findChild<QComboBox*>("TestSize");
    QMessageBox box(QMessageBox::Question, QString(), QString(),
                    QMessageBox::Yes | QMessageBox::No);
    return {form.windowTitle(),
            text("RunTestButton"),
            text("CancelButton"),
            text("RunContinuous"),
            text("TestSizeTag"),
            text("BufferSizeTag"),
            testSize ? testSize->itemText(0) : QString("(no TestSize)"),
            box.button(QMessageBox::Yes)->text()};
}

int RunWindowProgramForCaptions(char* self, const QString& captionsFile) {
    int argc = 1;
    char* argv[] = {self, nullptr};
    return app::RunWindowProgram(argc, argv, [captionsFile](main_window::TTestDiskForm& form) {
        QFile file(captionsFile);
        if (file.open(QIODevice::WriteOnly))
            file.write(CaptionsOf(form).join('\n').toUtf8());
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    });
}

} // namespace

// The window program in the language of the locale it is started in, as a desktop session
// sets it: LANG alone, the other variables empty. The program runs in a child process, from
// the build tree, where it finds the translations as it does once installed.
class WindowLanguageTest : public QObject {
    Q_OBJECT

private slots:
    void captionsInTheLocalesLanguage_data() {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("language"); // LANGUAGE, a list of languages to prefer
        QTest::addColumn<QStringList>("captions");
        const QStringList english{"Test Disk Speed", "Run Test",   "Cancel",
                                  "Run Continuous",  "Test size:", "Buffer Size: 512 KB",
                                  "Fill the volume", "&Yes"};
        QTest::newRow("C") << "C"
                           << "" << english;
        QTest::newRow("C.UTF-8") << "C.UTF-8"
                                 << "" << english;
        // The C locale keeps the English, as the C library does, whatever LANGUAGE asks for.
        QTest::newRow("C, German asked for in LANGUAGE") << "C"
                                                         << "de" << english;
        QTest::newRow("English") << "en_US.UTF-8"
                                 << "" << english;
        const QStringList german{"Laufwerksgeschwindigkeit testen",
                                 "Testen",
                                 "Stopp",
                                 "Endlos testen",
                                 "Testgröße:",
                                 "Puffergröße: 512 KB",
                                 "Datenträger füllen",
                                 "&Ja"};
        QTest::newRow("German") << "de_DE.UTF-8"
                                << "" << german;
        // A country without a file of its own takes its language's.
        QTest::newRow("Austrian German") << "de_AT.UTF-8"
                                         << "" << german;
        QTest::newRow("French") << "fr_FR.UTF-8"
                                << ""
                                << QStringList{"Tester la vitesse du disque",
                                               "Tester",
                                               "Annuler",
                                               "Tester en boucle",
                                               "Taille du test :",
                                               "Taille du tampon : 512 KB",
                                               "Remplir le volume",
                                               "&Oui"};
    }
    void captionsInTheLocalesLanguage() {
        QFETCH(QString, lang);
        QFETCH(QString, language);
        QFETCH(QStringList, captions);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir(dir.path()).mkdir("runtime"));
        QVERIFY(QFile::setPermissions(dir.filePath("runtime"), QFileDevice::ReadOwner |
                                                                   QFileDevice::WriteOwner |
                                                                   QFileDevice::ExeOwner));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString& name : environment.keys())
            if (name.startsWith("LC_") || name == "DISPLAY" || name == "WAYLAND_DISPLAY")
                environment.remove(name);
        environment.insert("LANG", lang);
        environment.insert("LC_ALL", "");
        environment.insert("LC_MESSAGES", "");
        environment.insert("LANGUAGE", language);
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_STATE_HOME", dir.filePath("state"));
        environment.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        environment.insert("XDG_RUNTIME_DIR", dir.filePath("runtime"));

        QProcess program;
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(dir.path());
        program.setChildProcessModifier([] {
            const rlimit size{kFileSizeLimit, kFileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &size);
        });
        const QString captionsFile = dir.filePath("captions");
        program.start(QCoreApplication::applicationFilePath(), {kCaptionsOf, captionsFile});
        const bool ended = program.waitForFinished(kMarginMs);
        if (!ended)
            program.kill();
        QVERIFY2(ended, program.readAllStandardError().constData());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QFile file(captionsFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()).split('\n'), captions);
    }
};

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], kCaptionsOf) == 0)
        return RunWindowProgramForCaptions(argv[0], QString::fromLocal8Bit(argv[2]));
    QCoreApplication application(argc, argv);
    WindowLanguageTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "window_language_test.moc"
