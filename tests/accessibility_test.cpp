#include "main_window/main_window.h"
#include "platform/system.h"
#include "support/application_test_main.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QSlider>

namespace {

QString AccessibleText(QWidget* widget, QAccessible::Text text) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(text) : QString();
}

} // namespace

// What a screen reader is told about the window's controls.
class AccessibilityTest : public QObject {
    Q_OBJECT

    platform::System system_;

private slots:
    void everyControlIsNamed() {
        TTestDiskForm form(system_);
        form.show();
        int controls = 0;
        for (QWidget* control : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            ++controls;
            QVERIFY2(!AccessibleText(control, QAccessible::Name).isEmpty(),
                     qPrintable(control->objectName()));
        }
        QCOMPARE(controls, 9);
    }

    void namesSayWhatControlsHold_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("name");
        QTest::newRow("directories") << "TestDirectory"
                                     << "Directories";
        QTest::newRow("files") << "TestFiles"
                               << "Files in the directory";
        QTest::newRow("results") << "MessageList"
                                 << "Test results";
        QTest::newRow("slider") << "MemorySize"
                                << "Buffer size";
        QTest::newRow("run") << "RunTestButton"
                             << "Run Test";
        QTest::newRow("cancel") << "CancelButton"
                                << "Cancel";
        QTest::newRow("continuous") << "RunContinuous"
                                    << "Run Continuous";
        QTest::newRow("label") << "BufferSizeTag"
                               << "Buffer Size: 512 KB";
    }
    void namesSayWhatControlsHold() {
        QFETCH(QString, control);
        QFETCH(QString, name);
        TTestDiskForm form(system_);
        QCOMPARE(AccessibleText(form.findChild<QWidget*>(control), QAccessible::Name), name);
    }

    // Qt on Linux names a combo box by the entry it shows and says what the box is for in its
    // description.
    void volumeSelectorSaysWhatItIsFor() {
        TTestDiskForm form(system_);
        auto* volumes = form.findChild<QComboBox*>("TestDrive");
        QVERIFY(!volumes->currentText().isEmpty());
        QCOMPARE(AccessibleText(volumes, QAccessible::Name), volumes->currentText());
        QCOMPARE(AccessibleText(volumes, QAccessible::Description), "Volume to test");
    }

    void sliderTellsTheBufferSize_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("size");
        QTest::newRow("smallest") << 0 << "1 KB";
        QTest::newRow("one step up") << 1 << "2 KB";
        QTest::newRow("at start-up") << 9 << "512 KB";
        QTest::newRow("largest") << 10 << "1024 KB";
    }
    void sliderTellsTheBufferSize() {
        QFETCH(int, position);
        QFETCH(QString, size);
        TTestDiskForm form(system_);
        form.show();
        auto* slider = form.findChild<QSlider*>("MemorySize");
        auto* label = form.findChild<QLabel*>("BufferSizeTag");
        if (position != 9) {
            slider->setFocus();
            QTest::keyClick(slider, position < 9 ? Qt::Key_Home : Qt::Key_End);
            for (int at = position < 9 ? 0 : 10; at != position; at += position < 9 ? 1 : -1)
                QTest::keyClick(slider, position < 9 ? Qt::Key_Right : Qt::Key_Left);
        }
        QCOMPARE(slider->value(), position);
        QCOMPARE(AccessibleText(slider, QAccessible::Description), size);
        QVERIFY(label->text().endsWith(": " + size));
    }

    void labelIsTheSlidersBuddy() {
        TTestDiskForm form(system_);
        auto* slider = form.findChild<QSlider*>("MemorySize");
        auto* label = form.findChild<QLabel*>("BufferSizeTag");
        QCOMPARE(label->buddy(), slider);
        bool labelled = false;
        for (const auto& relation :
             QAccessible::queryAccessibleInterface(slider)->relations(QAccessible::Label))
            labelled = labelled || relation.first->object() == label;
        QVERIFY(labelled);
    }
};

APPLICATION_TEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
