#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

// Another program's hold on a history's write lock: a connection of its own, on a thread of its
// own, in a transaction that it ends when let go, from any thread, or when it goes.
class HistoryLock {
public:
    explicit HistoryLock(const QString& path) {
        thread_ = std::thread([this, path] {
            const QString name = QString("lock-%1").arg(reinterpret_cast<quintptr>(this), 0, 16);
            {
                QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", name);
                database.setDatabaseName(path);
                const bool took = database.open() && QSqlQuery(database).exec("BEGIN IMMEDIATE");
                {
                    const std::lock_guard lock(mutex_);
                    held_ = took;
                    started_ = true;
                }
                changed_.notify_all();
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return let_; });
                lock.unlock();
                QSqlQuery(database).exec("COMMIT");
                database.close();
            }
            QSqlDatabase::removeDatabase(name);
        });
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return started_; });
    }
    HistoryLock(const HistoryLock&) = delete;
    HistoryLock& operator=(const HistoryLock&) = delete;
    ~HistoryLock() { LetGo(); }

    // Whether the lock was taken.
    bool Held() {
        const std::lock_guard lock(mutex_);
        return held_;
    }
    // Ends the transaction and waits until it has.
    void LetGo() {
        {
            const std::lock_guard lock(mutex_);
            let_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable())
            thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool started_ = false;
    bool held_ = false;
    bool let_ = false;
    std::thread thread_;
};
