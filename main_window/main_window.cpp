#include "main_window.h"

#include "app/guard/handler_guard.h"
#include "controls/check_mark_icon.h"
#include "controls/directory_list.h"
#include "cycle_record/cycle_record_of.h"
#include "history/history_path.h"
#include "platform/files/error.h"
#include "platform/files/message_text.h"
#include "platform/files/paths.h"
#include "probe/probe.h"
#include "probe/probe_text.h"
#include "remembered_test_size.h"
#include "results_window/results_window.h"
#include "test_cycle/cycle.h"
#include "test_cycle/report_lines.h"
#include "translations/translated_text.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>

#include <cmath>
#include <utility>

namespace main_window {

TTestDiskForm::TTestDiskForm(platform::System& system, QWidget* parent)
    : QWidget(parent), TestDiskFormLayout(this), messages_(*MessageList),
      escape_(QKeySequence(Qt::Key_Escape), this),
      showResults_(QKeySequence(Qt::CTRL | Qt::Key_R), this), system_(system),
      history_(history::DefaultHistoryPath()), cycles_(system, [this] {
          // From the cycle's thread: the update is taken on the window's thread, when its turn
          // comes.
          QMetaObject::invokeMethod(this, app::Guarded(this, &TTestDiskForm::TakeCycleUpdates),
                                    Qt::QueuedConnection);
      }) {
    move(210, 108);
    RunTestButton->setIcon(controls::CheckMarkIcon());
    CancelButton->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    TestDrive->setDirectoryList(TestDirectory);
    TestDirectory->setFileList(TestFiles);
    TestDrive->setFocus();

    FormCreate();
    connect(MemorySize, &QSlider::valueChanged, this,
            app::Guarded(this, &TTestDiskForm::MemorySizeChange));
    TestSize->setWanted(RememberedTestSize());
    TestSize->offerBelow(TestDrive->currentFree());
    test_.WriteLimit = TestSize->chosen();
    connect(TestSize, &controls::TestSizeBox::chosenChanged, this,
            app::Guarded(this, &TTestDiskForm::TestSizeChange));
    connect(TestSize, &controls::TestSizeBox::picked, this,
            app::Guarded(this, &TTestDiskForm::TestSizePicked));
    connect(TestDrive, &controls::VolumeSelector::spaceChanged, this,
            app::Guarded(this, &TTestDiskForm::TestDriveSpaceChange));
    connect(RunTestButton, &QPushButton::clicked, this,
            app::Guarded(this, &TTestDiskForm::RunTestButtonClick));
    // A test goes to the directory shown, so none starts while one is still being read.
    RunTestButton->setEnabled(!TestDirectory->reading());
    connect(TestDirectory, &controls::DirectoryList::readingChanged, this,
            app::Guarded(this, &TTestDiskForm::DirectoryReadingChanged));
    connect(CancelButton, &QPushButton::clicked, this,
            app::Guarded(this, &TTestDiskForm::CancelButtonClick));
    connect(&escape_, &QShortcut::activated, this,
            app::Guarded(this, &TTestDiskForm::EscapePressed));
    connect(&showResults_, &QShortcut::activated, this,
            app::Guarded(this, &TTestDiskForm::ShowResultsPressed));
    connect(MessageList, &controls::MessageListBox::showResultsRequested, this,
            app::Guarded(this, &TTestDiskForm::ShowResultsPressed));
    // Often enough that the count of seconds it shows moves once a second.
    watch_.setInterval(250);
    connect(&watch_, &QTimer::timeout, this, app::Guarded(this, &TTestDiskForm::WatchTheVolume));
}

TTestDiskForm::~TTestDiskForm() = default;

void TTestDiskForm::FormCreate() {
    test_.Figures.Cancelled = false;
    MemorySize->setValue(9);
    MemorySizeChange();
}

void TTestDiskForm::MemorySizeChange() {
    test_.BufferSize = (1 << MemorySize->value()) * 1024;
    BufferSizeTag->setText(tr("Buffer Size: %1 KB").arg(test_.BufferSize / 1024));
}

// The probe is no cycle: it writes no size, and runs once.
void TTestDiskForm::TestSizeChange(qint64 bytes) {
    const bool probe = bytes == controls::TestSizeBox::kProbe;
    RunContinuous->setEnabled(!probe);
    if (probe)
        return;
    if (running_)
        nextWriteLimit_ = bytes;
    else
        test_.WriteLimit = bytes;
}

// The probe writes where a counterfeit may lose files, so it is chosen each time anew.
void TTestDiskForm::TestSizePicked(qint64 bytes) {
    if (bytes != controls::TestSizeBox::kProbe)
        RememberTestSize(bytes);
}

// The sizes offered follow the volume shown, but not the space a running test takes: they are
// brought up to date once it has given the space back.
void TTestDiskForm::TestDriveSpaceChange(qint64 freeBytes) {
    if (!running_)
        TestSize->offerBelow(freeBytes);
}

void TTestDiskForm::RunTestButtonClick() {
    if (TestSize->chosen() == controls::TestSizeBox::kProbe) {
        AskToProbe();
        return;
    }
    test_.Figures.Cancelled = false;
    cycles_.ForgetCancel();
    RunTestButton->setEnabled(false);
    CancelButton->setEnabled(true);
    running_ = true;
    cycle_ = 0;
    StartCycle();
}

void TTestDiskForm::StartCycle() {
    test_.Figures.BytesWritten = 0;
    test_.Figures.BytesRead = 0;
    if (nextWriteLimit_)
        test_.WriteLimit = *std::exchange(nextWriteLimit_, std::nullopt);
    messages_.Clear();
    messages_.Add(test_cycle::kStartLine);
    const QByteArray directory = TestDirectory->DirectoryBytes();
    const std::string fileName =
        platform::AddTrailingSlash(directory.toStdString()) + test_cycle::kTestFileName;
    cancelAsked_ = false;
    if (results_)
        results_->FollowCycle(true);
    underWay_.emplace(++cycle_, directory);
    cycles_.Start(test_, messages_.Count(), fileName, underWay_->Begin());
    watch_.start();
}

void TTestDiskForm::TakeCycleUpdates() {
    const auto ended = cycles_.Take(messages_, test_);
    const results_window::WriteTarget target{
        test_.WriteLimit > 0 ? test_.WriteLimit : test_.Figures.FreeAtStart, test_.WriteLimit > 0};
    if (results_)
        results_->SetWriteTarget(target);
    // The task bar shows what the results window says, in one fill for the whole cycle.
    const auto& read = test_.Figures.ReadProfile.Points();
    if (const auto progress =
            results_window::ProgressOf(test_.Figures.WriteProfile.Points(), read, target);
        progress && !ended)
        emit progressChanged(((read.empty() ? 0 : 1) + progress->share) / 2);
    if (ended)
        CycleEnded(*ended);
}

void TTestDiskForm::CycleEnded(const test_cycle::CycleThread::Ended& ended) {
    cycle_record::CycleRecord record = underWay_->Record(test_, ended.cancelTaken);
    if (ended.failure) {
        try {
            std::rethrow_exception(ended.failure);
        } catch (const platform::Error& error) {
            // Kept with its message; the error box still says it.
            cycle_record::AddFailure(record, error);
            history_.Add(std::move(record));
            Idle();
            throw;
        } catch (...) {
            Idle();
            throw;
        }
    }
    history_.Add(std::move(record));
    if (RunContinuous->isChecked() && !leaving_)
        StartCycle();
    else
        Idle();
}

void TTestDiskForm::Idle() {
    watch_.stop();
    messages_.EndStandIn();
    RunTestButton->setEnabled(!TestDirectory->reading());
    CancelButton->setEnabled(false);
    running_ = false;
    if (nextWriteLimit_)
        test_.WriteLimit = *std::exchange(nextWriteLimit_, std::nullopt);
    TestSize->offerBelow(TestDrive->currentFree());
    TestDrive->askSpace();
    probe_.reset();
    emit progressEnded();
    if (results_)
        results_->StopFollowing();
    if (closeRequested_)
        QMetaObject::invokeMethod(this, app::Guarded(this, &TTestDiskForm::CloseOnceNoBoxIsUp),
                                  Qt::QueuedConnection);
    emit cyclesEnded();
}

// The last line says so while the routine under way has not returned for a while, and the
// line it stands in for is back once the volume answers.
void TTestDiskForm::WatchTheVolume() {
    if (probe_) {
        WatchTheProbe();
        return;
    }
    const double waited = cycles_.WaitingSeconds();
    if (waited < kNotAnsweringSeconds) {
        messages_.EndStandIn();
        return;
    }
    const int seconds = static_cast<int>(std::floor(waited));
    messages_.ShowStandIn(cancelAsked_ ? test_cycle::CancelWaitingLine(seconds)
                                       : test_cycle::NotAnsweringLine(seconds));
}

void TTestDiskForm::DirectoryReadingChanged(bool reading) {
    if (!running_)
        RunTestButton->setEnabled(!reading);
}

// Taken by the cycle once the transfer under way returns; the list says so at once when the
// volume does not answer.
void TTestDiskForm::CancelButtonClick() {
    if (probe_) {
        probe_->Cancel();
        return;
    }
    test_.Figures.Cancelled = true;
    if (!running_)
        return;
    cycles_.Cancel();
    cancelAsked_ = true;
    WatchTheVolume();
}

void TTestDiskForm::EscapePressed() {
    if (CancelButton->isEnabled() && CancelButton->isVisible())
        CancelButton->click();
}

// A close asked for while cycles run waits for them, and for the error box of a failed one;
// while the volume does not answer, it asks whether to leave without waiting.
void TTestDiskForm::closeEvent(QCloseEvent* event) {
    app::Guard([&] {
        if (running_ && !leaving_) {
            closeRequested_ = true;
            event->ignore();
            // A probe has no result worth waiting for: it ends at its next step.
            if (probe_)
                probe_->Cancel();
            if (cycles_.WaitingSeconds() >= kNotAnsweringSeconds)
                AskToLeave();
            return;
        }
        if (results_)
            results_->close();
        QWidget::closeEvent(event);
    });
}

// A box over this window without a loop of its own, as every box of this window is: the cycle
// and the watch go on while it is up. A question defaults to No, so that Enter does nothing
// that was not asked for. Qt deletes the box once it is answered.
QMessageBox* TTestDiskForm::OpenBox(QMessageBox::Icon icon, const QString& text,
                                    QMessageBox::StandardButtons buttons) {
    auto* box = new QMessageBox(icon, windowTitle(), text, buttons, this);
    box->setTextFormat(Qt::PlainText);
    if (buttons.testFlag(QMessageBox::No))
        box->setDefaultButton(QMessageBox::No);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return box;
}

// Not leaving keeps the close waiting for the cycles.
void TTestDiskForm::AskToLeave() {
    if (leaveQuestion_) {
        leaveQuestion_->raise();
        return;
    }
    QMessageBox* box = OpenBox(QMessageBox::Question,
                               tr("The volume under test does not answer.\n\nLeave without "
                                  "waiting for it? The test file goes once the volume lets go "
                                  "of it."),
                               QMessageBox::Yes | QMessageBox::No);
    leaveQuestion_ = box;
    connect(box, &QMessageBox::finished, this, app::Guarded([this, box] {
                if (box->clickedButton() != box->button(QMessageBox::Yes))
                    return;
                leaving_ = true;
                if (results_)
                    results_->close();
                close();
                if (running_)
                    emit leftWithoutWaiting();
            }));
}

// The probe starts only on Yes.
void TTestDiskForm::AskToProbe() {
    if (probeQuestion_) {
        probeQuestion_->raise();
        return;
    }
    QMessageBox* box = OpenBox(
        QMessageBox::Warning,
        tr("The probe writes stamps across all the free space of the volume holding %1 and "
           "reads them back, without filling it.\n\nOn a counterfeit drive, what is written "
           "past its real size lands on its first blocks, as a full test's writes do, and other "
           "files there can be damaged. Probe the volume?")
            .arg(TestDirectory->Directory()),
        QMessageBox::Yes | QMessageBox::No);
    probeQuestion_ = box;
    connect(box, &QMessageBox::finished, this, app::Guarded([this, box] {
                if (box->clickedButton() == box->button(QMessageBox::Yes) && !running_ &&
                    !closeRequested_)
                    StartProbe();
            }));
}

// On a thread of its own, as a cycle runs: the list shows how far it is, then its verdict.
void TTestDiskForm::StartProbe() {
    RunTestButton->setEnabled(false);
    CancelButton->setEnabled(true);
    running_ = true;
    messages_.Clear();
    messages_.Add(tr("Probing for a counterfeit...").toStdString());
    messages_.Add(std::string());
    probe_ = std::make_unique<probe::ProbeThread>(
        system_, TestDirectory->DirectoryBytes().toStdString(), [this] {
            QMetaObject::invokeMethod(this, app::Guarded(this, &TTestDiskForm::ProbeEnded),
                                      Qt::QueuedConnection);
        });
    watch_.start();
}

// The last line says which step the probe is at and how far into it; the task bar shows the
// steps as equal shares.
void TTestDiskForm::WatchTheProbe() {
    const probe::ProbeThread::Progress reached = probe_->Reached();
    const int percent = reached.total > 0 ? int(reached.done * 100 / reached.total) : 0;
    QString line;
    switch (reached.stage) {
    case probe::ProbeWatch::Stage::Preallocating:
        line = tr("Taking the free space...");
        break;
    case probe::ProbeWatch::Stage::Writing:
        line = tr("Writing stamps: %1%").arg(percent);
        break;
    case probe::ProbeWatch::Stage::Reading:
        line = tr("Reading them back: %1%").arg(percent);
        break;
    case probe::ProbeWatch::Stage::Narrowing:
        line = tr("Narrowing down the size: %1%").arg(percent);
        break;
    }
    messages_.Delete(messages_.Count() - 1);
    messages_.Add(line.toStdString());
    emit progressChanged((int(reached.stage) + percent / 100.0) / 4);
}

void TTestDiskForm::ProbeEnded() {
    const probe::ProbeThread::End end = probe_->Join();
    messages_.Delete(messages_.Count() - 1);
    if (!end.failure) {
        const QString verdict = translations::Translated(probe::VerdictText(end.figures));
        const QString work = translations::Translated(probe::WorkText(end.figures));
        messages_.Add(verdict.toStdString());
        messages_.Add(work.toStdString());
        Idle();
        // The list is too narrow for the verdict's sentence, which is what the probe was for.
        OpenBox(end.figures.Counterfeit() ? QMessageBox::Warning : QMessageBox::Information,
                verdict + "\n\n" + work, QMessageBox::Ok);
        return;
    }
    Idle();
    try {
        std::rethrow_exception(end.failure);
    } catch (const probe::ProbeCancelled& cancelled) {
        messages_.Add(platform::MessageWithPeriod(translations::UserMessageBytes(cancelled)));
    }
    // Any other failure goes to the error box.
}

void TTestDiskForm::CloseOnceNoBoxIsUp() {
    if (QWidget* box = QApplication::activeModalWidget()) {
        connect(box, &QObject::destroyed, this,
                app::Guarded(this, &TTestDiskForm::CloseOnceNoBoxIsUp), Qt::QueuedConnection);
        return;
    }
    close();
}

results_window::ResultsWindow& TTestDiskForm::ShowResults() {
    if (!results_) {
        // A window of its own, so that a box over it holds nothing of this one.
        results_ = std::make_unique<results_window::ResultsWindow>(
            history_, test_.Figures.WriteProfile, test_.Figures.ReadProfile);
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

} // namespace main_window
