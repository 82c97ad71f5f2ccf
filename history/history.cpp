/*
 * Keeps the saved cycles' count and problems for the front end while a FileWorker's thread does
 * the reading and writing. A public call posts work through Post; the work runs against the store
 * on that thread and returns a continuation, which runs back on this object's thread. The count,
 * the flags and the generation are touched on this object's thread alone, so they need no lock.
 * The first work posted opens the store. Since work runs in the order posted, a read sees the
 * writes asked for before it.
 */
#include "history.h"

#include "history_store.h"
#include "platform/files/error.h"
#include "record_text.h"
#include "translations/translated_text.h"
#include "waiting_cycles.h"

#include <QSaveFile>
#include <QTimer>

#include <algorithm>
#include <iterator>

namespace history {
namespace {

// Rows read at a time for a file: memory stays flat however many are saved.
constexpr qint64 kRowsAtATime = 1000;
// A write waits this long for another program's lock, so that reads queued behind it wait
// little; the cycles it holds back are tried again after kRetryLock.
constexpr std::chrono::milliseconds kLockWait{100};
constexpr std::chrono::milliseconds kRetryLock{1000};

QString Problem(const platform::Error& error) {
    return translations::UserMessage(error);
}

// QSaveFile replaces the target only at commit, so an error thrown on the way leaves a file
// already there as it was. Rows go out oldest first, whichever way they were chosen.
void WriteCsv(WaitingCycles& store, const QString& path, const CycleChoice& choice) {
    QSaveFile file(path);
    // Does not return: the exception leaves WriteCsv, and SaveCsv turns it into the text given to
    // its caller.
    const auto failed = [&] {
        throw platform::Error(
            platform::Text(TDS_TEXT("history", "Could not save file: %1: %2"),
                           {path.toStdString(), file.errorString().toStdString()}));
    };
    if (!file.open(QIODevice::WriteOnly) || file.write(CsvHeader()) < 0)
        failed();
    const auto write = [&](const cycle_record::CycleRecord& record) {
        if (file.write(CsvLine(record)) < 0)
            failed();
    };
    if (choice.all || choice.mountPoint) {
        store.ForEachOldest(choice.all ? std::nullopt : choice.mountPoint, write);
    } else {
        std::vector<std::pair<qint64, qint64>> rows = choice.rows;
        // Offsets count from the newest row, at 0, so the largest offset is the oldest stretch and
        // has to come first.
        std::sort(rows.begin(), rows.end(), std::greater<>());
        for (const auto& [offset, count] : rows) {
            // Walks each stretch from its old end. Offset 500 with count 2500 reads rows 2000 to
            // 2999, then 1000 to 1999, then 500 to 999; each batch arrives newest first and is
            // written in reverse. Profiles are not asked for.
            for (qint64 end = offset + count; end > offset;) {
                const qint64 some = std::min(kRowsAtATime, end - offset);
                const std::vector<cycle_record::CycleRecord> records =
                    store.Newest(end - some, some, false);
                std::for_each(records.rbegin(), records.rend(), write);
                end -= some;
            }
        }
    }
    if (!file.commit())
        failed();
}

} // namespace

// Shared with the posted work, which may outlast the History. waiting is built on store, so it is
// declared after it and goes first.
struct History::Store {
    QString path;
    std::unique_ptr<HistoryStore> store;
    std::unique_ptr<WaitingCycles> waiting;
};

History::History(QString path, QObject* parent)
    : QObject(parent), path_(std::move(path)), store_(std::make_shared<Store>()), worker_(this) {
    store_->path = path_;
}

// Posted last, so it runs after the work already queued. It returns an empty function because no
// one is left to take a result.
History::~History() {
    // The connection belongs to the worker's thread: it is closed there.
    worker_.Post([store = std::move(store_)] {
        store->waiting.reset();
        store->store.reset();
        return std::function<void()>();
    });
}

// A write that succeeds passes an empty text on, which clears the problem of an earlier write.
void History::PostWrite(std::function<void(WaitingCycles&)> write) {
    Post([this, write = std::move(write)](WaitingCycles& store) {
        QString problem;
        try {
            write(store);
        } catch (const platform::Error& error) {
            problem = Problem(error);
        }
        return std::function<void()>([this, problem] { SetProblem(writeProblem_, problem); });
    });
}

// The work itself must not use the History, which may be gone while the worker's thread still
// runs; only the returned continuation may, as the worker drops it once the History has gone.
void History::Post(Work work) {
    worker_.Post([this, store = store_, work = std::move(work)]() -> std::function<void()> {
        std::optional<HistoryOpening> opened;
        // Set by the work that opens the store and empty afterwards, so the outcome of the opening
        // is taken over once.
        if (!store->store) {
            store->store = std::make_unique<HistoryStore>(store->path);
            opened = store->store->Opening();
            store->waiting = std::make_unique<WaitingCycles>(*store->store);
            if (opened->kept) {
                try {
                    store->store->SetLockWait(kLockWait);
                } catch (const platform::Error&) {
                    // The longer wait of its opening stays.
                }
            }
        }
        std::function<void()> then = work(*store->waiting);
        // Taken after the work, so that a cycle which this very work had to hold back is counted.
        const qint64 waiting = qint64(store->waiting->Waiting());
        // The opening's outcome and the waiting count are taken over before the work's own
        // continuation, which thus finds them up to date.
        return [this, opened = std::move(opened), then = std::move(then), waiting] {
            if (opened) {
                kept_ = opened->kept;
                openProblem_ = opened->problem;
                imported_ = opened->imported;
                emit problemChanged();
            }
            SetWaiting(waiting);
            if (then)
                then();
        };
    });
}

void History::SetWaiting(qint64 waiting) {
    // retrying_ allows one timer at a time. The retry passes through Post and so ends in
    // SetWaiting again, which starts the next timer as long as cycles are still waiting.
    if (waiting > 0 && !retrying_) {
        retrying_ = true;
        QTimer::singleShot(kRetryLock, this, [this] {
            retrying_ = false;
            PostWrite([](WaitingCycles& store) { store.Retry(); });
        });
    }
    if (waiting == waiting_)
        return;
    waiting_ = waiting;
    emit problemChanged();
}

void History::Load() {
    if (!loading_)
        Recount();
}

// The cycles added after the count was asked for are not in it; they are in count_ already.
void History::Recount() {
    loading_ = true;
    const qint64 addsBefore = addsPosted_;
    Post([this, addsBefore](WaitingCycles& store) -> std::function<void()> {
        qint64 count = 0;
        QString problem;
        try {
            count = store.Count();
        } catch (const platform::Error& error) {
            problem = Problem(error);
        }
        return [this, count, problem, addsBefore] {
            loading_ = false;
            SetProblem(readProblem_, problem);
            // Adds posted since the count was asked for are put on top. With 5 adds before and 7
            // now, a stored count of 10 gives 12.
            const qint64 now = count + (addsPosted_ - addsBefore);
            if (!loaded_) {
                loaded_ = true;
                count_ = now;
                emit loaded();
                emit problemChanged();
            } else if (now != count_) {
                count_ = now;
                // The rows have shifted, so a fetch still under way would bring rows under old
                // numbers; the new generation makes Fetch drop it.
                ++generation_;
                emit reset();
            }
        };
    });
}

void History::Add(cycle_record::CycleRecord record) {
    ++addsPosted_;
    // Tells whether count_ includes this cycle, directly or through the count under way. Only then
    // may a failed write take it off again.
    const bool counted = loaded_ || loading_;
    cycle_record::CycleRecord summary = record;
    summary.writeProfile.clear();
    summary.readProfile.clear();
    Post([this, record = std::move(record), counted](WaitingCycles& store) {
        QString problem;
        try {
            store.Add(record);
        } catch (const platform::Error& error) {
            problem = Problem(error);
        }
        return std::function<void()>([this, problem, counted] {
            SetProblem(writeProblem_, problem);
            // Row 0 is not in the history after all: the rows are numbered anew.
            if (!problem.isEmpty() && counted && loaded_ && count_ > 0) {
                --count_;
                ++generation_;
                emit reset();
            }
        });
    });
    // The row is shown at once, without waiting for the write; the continuation above takes it
    // back if the write fails.
    if (loaded_) {
        ++count_;
        emit added(summary);
    }
}

void History::Clear() {
    count_ = 0;
    // Raised before the work is posted, so that fetches already queued do not bring back rows just
    // cleared.
    ++generation_;
    PostWrite([](WaitingCycles& store) { store.Clear(); });
    emit cleared();
}

// The result is dropped if receiver has gone or the rows were renumbered meanwhile, though a
// problem is still reported. After an error, done gets the rows read up to then.
void History::Fetch(Rows rows, bool profiles, QObject* receiver,
                    std::function<void(Records)> done) {
    const QPointer<QObject> to(receiver);
    const qint64 generation = generation_;
    Post([=, rows = std::move(rows), done = std::move(done)](WaitingCycles& store) {
        auto records = std::make_shared<Records>();
        QString problem;
        try {
            for (const auto& [offset, count] : rows) {
                Records some = store.Newest(offset, count, profiles);
                std::move(some.begin(), some.end(), std::back_inserter(*records));
            }
        } catch (const platform::Error& error) {
            problem = Problem(error);
        }
        return std::function<void()>([this, to, generation, records, problem, done] {
            SetProblem(readProblem_, problem);
            if (to && generation == generation_)
                done(std::move(*records));
        });
    });
}

// The problem goes to done and not into the history's own state; an empty text means that the file
// was saved.
void History::SaveCsv(const QString& path, CycleChoice choice, QObject* receiver,
                      std::function<void(QString)> done) {
    const QPointer<QObject> to(receiver);
    Post([=, choice = std::move(choice), done = std::move(done)](WaitingCycles& store) {
        QString problem;
        try {
            WriteCsv(store, path, choice);
        } catch (const platform::Error& error) {
            problem = Problem(error);
        }
        return std::function<void()>([to, problem, done] {
            if (to)
                done(problem);
        });
    });
}

// problem is one of the object's own texts, changed in place; the signal is sent only when the
// text differs, so repeated failures stay quiet.
void History::SetProblem(QString& problem, const QString& text) {
    if (problem == text)
        return;
    problem = text;
    emit problemChanged();
}

} // namespace history
