#include "main_window.h"

#include "controls/check_mark_icon.h"
#include "controls/directory_list.h"
#include "controls/handler_guard.h"
#include "cycle_record/cycle_record_of.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "results/results_window.h"
#include "results/store/history_path.h"
#include "test_cycle/report_lines.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QScopeGuard>

TTestDiskForm::TTestDiskForm(platform::System& system, QWidget* parent)
    : QWidget(parent), TestDiskFormLayout(this), messages_(*MessageList),
      test_(messages_, events_, system), escape_(QKeySequence(Qt::Key_Escape), this),
      showResults_(QKeySequence(Qt::CTRL | Qt::Key_R), this),
      history_(results::DefaultHistoryPath()) {
    move(210, 108);
    RunTestButton->setIcon(CheckMarkIcon());
    CancelButton->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    TestDrive->setDirectoryList(TestDirectory);
    TestDirectory->setFileList(TestFiles);
    TestDrive->setFocus();

    FormCreate();
    connect(MemorySize, &QSlider::valueChanged, this,
            Guarded(this, &TTestDiskForm::MemorySizeChange));
    connect(RunTestButton, &QPushButton::clicked, this,
            Guarded(this, &TTestDiskForm::RunTestButtonClick));
    // A test goes to the directory shown, so none starts while one is still being read.
    RunTestButton->setEnabled(!TestDirectory->reading());
    connect(TestDirectory, &DirectoryList::readingChanged, this,
            Guarded(this, &TTestDiskForm::DirectoryReadingChanged));
    connect(CancelButton, &QPushButton::clicked, this,
            Guarded(this, &TTestDiskForm::CancelButtonClick));
    connect(&escape_, &QShortcut::activated, this, Guarded(this, &TTestDiskForm::EscapePressed));
    connect(&showResults_, &QShortcut::activated, this,
            Guarded(this, &TTestDiskForm::ShowResultsPressed));
    connect(MessageList, &MessageListBox::showResultsRequested, this,
            Guarded(this, &TTestDiskForm::ShowResultsPressed));
}

TTestDiskForm::~TTestDiskForm() = default;

void TTestDiskForm::FormCreate() {
    test_.Cancelled = false;
    MemorySize->setValue(9);
    MemorySizeChange();
}

void TTestDiskForm::MemorySizeChange() {
    test_.BufferSize = (1 << MemorySize->value()) * 1024;
    BufferSizeTag->setText(QString("Buffer Size: %1 KB").arg(test_.BufferSize / 1024));
}

void TTestDiskForm::RunTestButtonClick() {
    test_.Cancelled = false;
    RunTestButton->setEnabled(false);
    CancelButton->setEnabled(true);
    running_ = true;
    const auto idleAgain = qScopeGuard([this] {
        RunTestButton->setEnabled(!TestDirectory->reading());
        CancelButton->setEnabled(false);
        running_ = false;
        if (results_)
            results_->StopFollowing();
        if (closeRequested_)
            QMetaObject::invokeMethod(this, Guarded(this, &TTestDiskForm::CloseOnceNoBoxIsUp),
                                      Qt::QueuedConnection);
    });
    int cycle = 0;
    do {
        test_.BytesWritten = 0;
        test_.BytesRead = 0;
        messages_.Clear();
        messages_.Add(test_cycle::kStartLine);
        const QByteArray directory = TestDirectory->DirectoryBytes();
        const std::string fileName =
            platform::AddTrailingSlash(directory.toStdString()) + test_cycle::kTestFileName;
        cycle_record::CycleRecord record =
            cycle_record::StartedCycle(QDateTime::currentDateTimeUtc(), ++cycle, directory, test_);
        cancelTaken_ = test_.Cancelled;
        if (results_)
            results_->FollowCycle(true);
        try {
            test_.RunDiskTest(fileName);
        } catch (const platform::Error& error) {
            // Kept with its message; the error box still says it.
            cycle_record::AddFigures(record, test_, cancelTaken_);
            cycle_record::AddFailure(record, error.what());
            history_.Add(std::move(record));
            throw;
        }
        cycle_record::AddFigures(record, test_, cancelTaken_);
        history_.Add(std::move(record));
    } while (RunContinuous->isChecked());
}

void TTestDiskForm::DirectoryReadingChanged(bool reading) {
    if (!running_)
        RunTestButton->setEnabled(!reading);
}

void TTestDiskForm::CancelButtonClick() {
    test_.Cancelled = true;
    if (running_)
        cancelTaken_ = true;
}

void TTestDiskForm::EscapePressed() {
    if (CancelButton->isEnabled() && CancelButton->isVisible())
        CancelButton->click();
}

// A close asked for while cycles run waits for them, and for the error box of a failed one.
void TTestDiskForm::closeEvent(QCloseEvent* event) {
    if (running_) {
        closeRequested_ = true;
        event->ignore();
        return;
    }
    if (results_)
        results_->close();
    QWidget::closeEvent(event);
}

void TTestDiskForm::CloseOnceNoBoxIsUp() {
    if (QWidget* box = QApplication::activeModalWidget()) {
        connect(box, &QObject::destroyed, this, Guarded(this, &TTestDiskForm::CloseOnceNoBoxIsUp),
                Qt::QueuedConnection);
        return;
    }
    close();
}

results::ResultsWindow& TTestDiskForm::ShowResults() {
    if (!results_) {
        // A window of its own, so that a box over it holds nothing of this one.
        results_ = std::make_unique<results::ResultsWindow>(history_, test_.WriteProfile,
                                                            test_.ReadProfile);
        if (running_)
            results_->FollowCycle(false);
    }
    results_->show();
    results_->raise();
    results_->activateWindow();
    return *results_;
}

void TTestDiskForm::ShowResultsPressed() {
    ShowResults();
}
