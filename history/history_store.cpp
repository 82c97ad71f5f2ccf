#include "history_store.h"

#include "history_path.h"
#include "path_kind.h"
#include "platform/files/error.h"
#include "profile_blob.h"
#include "record_row.h"
#include "translations/translated_text.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QtEndian>

#include <QDir>

#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace history {
namespace {

// The database header's application id: "TDSH". A database without it is not ours.
constexpr quint32 kApplicationId = 0x54445348;
// SQLite's user_version: 2 keeps what could not be read beside what came back wrong.
constexpr int kSchemaVersion = 2;
// Long enough for another window or command line to end its write; the waits are on the
// thread of the store, never on the window's.
constexpr int kBusyMilliseconds = 10000;
constexpr char kDriver[] = "QSQLITE";
constexpr int kCheckpointPages = 256;

[[noreturn]] void Fail(const platform::Text& message) {
    throw platform::Error(message);
}

// SQLite's codes for a lock that another connection holds, in the low byte of the extended
// ones.
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;

// what: a pattern with the history's path for %1 and SQLite's message for %2.
[[noreturn]] void FailQuery(const platform::Pattern& what, const QString& path,
                            const QSqlError& error) {
    const platform::Text message(what, {path.toStdString(), error.databaseText().toStdString()});
    const int code = error.nativeErrorCode().toInt() & 0xff;
    if (code == kSqliteBusy || code == kSqliteLocked)
        throw HistoryLocked(message);
    Fail(message);
}

// what: a pattern with the path for %1 and the system's message for %2.
platform::Text SystemFailure(const platform::Pattern& what, const QString& path, int error) {
    return platform::Text(what, {path.toStdString(), std::strerror(error)});
}

void MakeFolders(const QString& folder) {
    if (QFileInfo(folder).isDir())
        return;
    const QString parent = QFileInfo(folder).absolutePath();
    if (parent != folder)
        MakeFolders(parent);
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) == 0)
        return;
    // Something else of that name is no folder either.
    const int error = errno;
    if (error != EEXIST || !QFileInfo(folder).isDir())
        Fail(SystemFailure(TDS_TEXT("history", "Could not create folder: %1: %2"), folder, error));
}

// Whether the regular file at path is a database that this program made: its header, read
// without SQLite, names it.
bool IsOurDatabase(const QString& path) {
    RegularFile file(path);
    char header[100];
    std::size_t have = 0;
    while (have < sizeof header) {
        const std::size_t count = file.Read(header + have, sizeof header - have);
        if (count == 0)
            return false;
        have += count;
    }
    return std::memcmp(header, "SQLite format 3", 16) == 0 &&
           qFromBigEndian<quint32>(header + 68) == kApplicationId;
}

class Statement {
public:
    Statement(const QSqlDatabase& database, const QString& path) : query_(database), path_(path) {}

    QSqlQuery& Query() { return query_; }
    // Runs text, or the statement prepared when text is empty.
    QSqlQuery& Run(const QString& text = QString()) {
        if (!(text.isEmpty() ? query_.exec() : query_.exec(text)))
            FailQuery(TDS_TEXT("history", "Could not use the history: %1: %2"), path_,
                      query_.lastError());
        return query_;
    }

private:
    QSqlQuery query_;
    QString path_;
};

void Run(const QSqlDatabase& database, const QString& path, const QString& text) {
    Statement(database, path).Run(text);
}

// The write lock from the start, so that the busy wait covers the whole transaction: a
// deferred one that meets another writer halfway fails at once.
class Transaction {
public:
    Transaction(const QSqlDatabase& database, const QString& path)
        : database_(database), path_(path) {
        Run(database_, path_, "BEGIN IMMEDIATE");
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction() {
        if (open_)
            QSqlQuery(database_).exec("ROLLBACK");
    }
    void Commit() {
        Run(database_, path_, "COMMIT");
        open_ = false;
    }

private:
    const QSqlDatabase& database_;
    QString path_;
    bool open_ = true;
};

void CreateSchema(const QSqlDatabase& database, const QString& path) {
    Run(database, path, QString("PRAGMA application_id = %1").arg(kApplicationId));
    Run(database, path, QString("PRAGMA user_version = %1").arg(kSchemaVersion));
    Run(database, path,
        QString("CREATE TABLE IF NOT EXISTS cycles (%1)").arg(SummaryColumnDefinitions()));
    Run(database, path, "CREATE INDEX IF NOT EXISTS cycles_by_start ON cycles (started_ms, id)");
    Run(database, path,
        "CREATE TABLE IF NOT EXISTS profiles (cycle_id INTEGER PRIMARY KEY, write_profile BLOB, "
        "read_profile BLOB, wrong_ranges BLOB, unreadable_ranges BLOB)");
}

platform::Text NewerVersion(const QString& path) {
    return platform::Text(TDS_TEXT("history", "%1 is a history of a newer version of this program: "
                                              "it was not read and is left as it is"),
                          {path.toStdString()});
}

int SchemaVersion(const QSqlDatabase& database, const QString& path) {
    Statement statement(database, path);
    QSqlQuery& query = statement.Run("PRAGMA user_version");
    return query.next() ? query.value(0).toInt() : 0;
}

// From 1 to 2: what could not be read, counted apart. The rows from before get the columns'
// defaults and no ranges, as nothing of theirs was counted so.
void AddUnreadable(const QSqlDatabase& database, const QString& path) {
    for (const QString& column : SummaryColumnsAddedIn(2))
        Run(database, path, "ALTER TABLE cycles ADD COLUMN " + column);
    Run(database, path, "ALTER TABLE profiles ADD COLUMN unreadable_ranges BLOB");
}

// Brings a history of an earlier version to this one in one transaction, so that a step that
// fails leaves it as it was. One of a newer version is neither read nor changed.
void Upgrade(const QSqlDatabase& database, const QString& path) {
    const int found = SchemaVersion(database, path);
    if (found > kSchemaVersion)
        Fail(NewerVersion(path));
    if (found == kSchemaVersion)
        return;
    Transaction transaction(database, path);
    // Another program may have brought it up while this one waited for the lock.
    const int from = SchemaVersion(database, path);
    if (from < 2)
        AddUnreadable(database, path);
    if (from < kSchemaVersion)
        Run(database, path, QString("PRAGMA user_version = %1").arg(kSchemaVersion));
    transaction.Commit();
}

// Who the file at a path is, the path's last part not followed; nothing when it is no regular
// file.
std::optional<std::pair<dev_t, ino_t>> RegularFileAt(const QString& path) {
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return std::pair(status.st_dev, status.st_ino);
}

// The name SQLite opened the main database by, its links resolved.
QString OpenedFile(const QSqlDatabase& database, const QString& path) {
    Statement statement(database, path);
    QSqlQuery& query = statement.Run("PRAGMA database_list");
    while (query.next())
        if (query.value(1).toString() == "main")
            return query.value(2).toString();
    return QString();
}

std::vector<test_cycle::ProfilePoint> Profile(const QVariant& blob) {
    auto points = ProfileFromBlob(blob.toByteArray());
    return points ? std::move(*points) : std::vector<test_cycle::ProfilePoint>();
}

} // namespace

HistoryStore::HistoryStore(const QString& path)
    : path_(path),
      connection_(
          QString("testdiskspeed-history-%1").arg(reinterpret_cast<quintptr>(this), 0, 16)) {
    if (!QSqlDatabase::isDriverAvailable(kDriver)) {
        unusable_ = platform::Text(TDS_TEXT(
            "history", "Results are not kept: Qt's SQLite driver (libqt6sql6-sqlite) is missing"));
        opening_.problem = translations::Translated(unusable_);
        return;
    }
    if (!path_.isEmpty()) {
        try {
            OpenOnDisk();
            opening_.kept = true;
            return;
        } catch (const platform::Error& error) {
            opening_.problem = translations::UserMessage(error);
        }
    }
    try {
        OpenInMemory();
    } catch (const platform::Error& error) {
        unusable_ = error.Message();
        opening_.problem = translations::UserMessage(error);
    }
}

HistoryStore::~HistoryStore() {
    Disconnect();
}

void HistoryStore::Disconnect() {
    insertCycle_.reset();
    insertProfiles_.reset();
    database_.close();
    database_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connection_);
}

void HistoryStore::OpenOnDisk() {
    PathKind kind = KindAt(path_);
    if (kind == PathKind::Missing) {
        Create();
        kind = KindAt(path_);
    }
    if (kind != PathKind::RegularFile)
        Fail(platform::Text(TDS_TEXT("history", "%1 is %2, not a history of this program: it was "
                                                "not read and is left as it is"),
                            {path_.toStdString(), KindText(kind)}));
    if (!IsOurDatabase(path_))
        Fail(platform::Text(TDS_TEXT("history", "%1 is not a history of this program: it was not "
                                                "read and is left as it is"),
                            {path_.toStdString()}));
    // SQLite follows links, at the database's path and at its log's: none may be there. Qt
    // gives no way to open with SQLITE_OPEN_NOFOLLOW, so the file is looked at before and
    // after, and SQLite's own name for what it opened must be the path itself.
    for (const char* beside : {"-wal", "-shm"}) {
        const PathKind besideKind = KindAt(path_ + beside);
        if (besideKind != PathKind::Missing && besideKind != PathKind::RegularFile)
            Fail(platform::Text(TDS_TEXT("history",
                                         "%1 is a history whose log %1%2 is %3, not a history of "
                                         "this program's log: it was not read and is left as it "
                                         "is"),
                                {path_.toStdString(), beside, KindText(besideKind)}));
    }
    const auto before = RegularFileAt(path_);
    const QFileInfo at(path_);
    const auto checkOpened = [&](const QSqlDatabase& database) {
        if (!before || RegularFileAt(path_) != before ||
            OpenedFile(database, path_) != at.dir().canonicalPath() + "/" + at.fileName())
            Fail(platform::Text(TDS_TEXT("history", "%1 changed as it was opened, not a history of "
                                                    "this program: it was not read and is left as "
                                                    "it is"),
                                {path_.toStdString()}));
    };
    // The version is read without the right to write: closing the last connection that may
    // write copies the log into the database, which would change a newer version's history.
    {
        const QString look = connection_ + "-look";
        const auto remove = qScopeGuard([&look] { QSqlDatabase::removeDatabase(look); });
        QSqlDatabase database = Connect(path_, look, true);
        checkOpened(database);
        const int version = SchemaVersion(database, path_);
        database.close();
        if (version > kSchemaVersion)
            Fail(NewerVersion(path_));
    }
    database_ = Connect(path_, connection_);
    // The session's history in memory then takes the connection's name.
    auto disconnect = qScopeGuard([this] { Disconnect(); });
    checkOpened(database_);
    Upgrade(database_, path_);
    Run(database_, path_, "PRAGMA journal_mode = WAL");
    // A commit waits for no disk; a power cut may lose the last cycles, never the history.
    Run(database_, path_, "PRAGMA synchronous = NORMAL");
    // The log is copied back in small pieces, so that no append waits for a large one: at the
    // default's 4 MiB the append that copies takes over 10 ms, at 1 MiB under 5.
    Run(database_, path_, QString("PRAGMA wal_autocheckpoint = %1").arg(kCheckpointPages));
    Prepare();
    disconnect.dismiss();
}

QSqlDatabase HistoryStore::Connect(const QString& file, const QString& name, bool readOnly) {
    QSqlDatabase database = QSqlDatabase::addDatabase(kDriver, name);
    database.setDatabaseName(file);
    database.setConnectOptions(QString("QSQLITE_BUSY_TIMEOUT=%1%2")
                                   .arg(kBusyMilliseconds)
                                   .arg(readOnly ? ";QSQLITE_OPEN_READONLY" : ""));
    if (!database.open()) {
        const QString problem = database.lastError().databaseText();
        database = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        Fail(platform::Text(TDS_TEXT("history", "Could not open the history: %1: %2"),
                            {file.toStdString(), problem.toStdString()}));
    }
    return database;
}

// Made whole under a name of its own, the earlier version's file read into it, then linked
// into place: the history's path never holds half a history, and when two programs make it
// at once one of them wins and the other opens that one.
void HistoryStore::Create() {
    const QString folder = QFileInfo(path_).absolutePath();
    MakeFolders(folder);
    QByteArray name = QFile::encodeName(path_ + ".new-XXXXXX");
    const int handle = ::mkstemp(name.data());
    if (handle < 0)
        Fail(SystemFailure(TDS_TEXT("history", "Could not create file: %1: %2"),
                           QFile::decodeName(name), errno));
    ::close(handle);
    const QString made = QFile::decodeName(name);
    const QString connection = connection_ + "-new";
    struct Cleanup {
        QByteArray file;
        QString connection;
        ~Cleanup() {
            QSqlDatabase::removeDatabase(connection);
            ::unlink(file.constData());
        }
    } cleanup{name, connection};
    JsonLinesImport imported;
    {
        QSqlDatabase database = Connect(made, connection);
        CreateSchema(database, made);
        {
            // The inserts of the store serve the import, on the new database.
            const auto done = qScopeGuard([this] {
                insertCycle_.reset();
                insertProfiles_.reset();
                database_ = QSqlDatabase();
            });
            database_ = database;
            Prepare();
            Transaction transaction(database, made);
            imported = ImportJsonLines(
                JsonLinesPathBeside(path_),
                [this](const cycle_record::CycleRecord& record) { Insert(record); });
            transaction.Commit();
        }
        Run(database, made, "PRAGMA journal_mode = WAL");
        database.close();
    }
    if (::link(name.constData(), QFile::encodeName(path_).constData()) != 0) {
        if (errno != EEXIST)
            Fail(SystemFailure(TDS_TEXT("history", "Could not create file: %1: %2"), path_, errno));
        return; // made by another meanwhile
    }
    opening_.imported = imported;
}

void HistoryStore::OpenInMemory() {
    database_ = Connect(":memory:", connection_);
    CreateSchema(database_, path_);
    Prepare();
}

void HistoryStore::Prepare() {
    const QString columns = SummaryColumns();
    insertCycle_ = std::make_unique<QSqlQuery>(database_);
    insertCycle_->prepare(
        QString("INSERT INTO cycles (%1) VALUES (%2)")
            .arg(columns, QString("?, ").repeated(SummaryColumnCount() - 1) + "?"));
    insertProfiles_ = std::make_unique<QSqlQuery>(database_);
    insertProfiles_->prepare("INSERT INTO profiles (cycle_id, write_profile, read_profile, "
                             "wrong_ranges, unreadable_ranges) VALUES (?, ?, ?, ?, ?)");
}

void HistoryStore::SetLockWait(std::chrono::milliseconds wait) {
    Check();
    Run(database_, path_, QString("PRAGMA busy_timeout = %1").arg(wait.count()));
}

// A newer version of this program may have taken the history over since it was opened.
void HistoryStore::CheckVersion() {
    if (SchemaVersion(database_, path_) > kSchemaVersion)
        Fail(platform::Text(TDS_TEXT("history", "%1 is now a history of a newer version of this "
                                                "program: the cycle was not kept in it"),
                            {path_.toStdString()}));
}

void HistoryStore::Check() const {
    if (!unusable_.Empty())
        Fail(unusable_);
}

void HistoryStore::Insert(const cycle_record::CycleRecord& record) {
    const auto run = [this](QSqlQuery& query) {
        if (!query.exec())
            FailQuery(TDS_TEXT("history", "Could not write the history: %1: %2"), path_,
                      query.lastError());
    };
    BindSummary(*insertCycle_, record);
    run(*insertCycle_);
    insertProfiles_->addBindValue(insertCycle_->lastInsertId());
    insertProfiles_->addBindValue(ProfileBlob(record.writeProfile));
    insertProfiles_->addBindValue(ProfileBlob(record.readProfile));
    insertProfiles_->addBindValue(RangesBlob(record.readBack.ranges.Ranges()));
    insertProfiles_->addBindValue(RangesBlob(record.readBack.unreadableRanges.Ranges()));
    run(*insertProfiles_);
}

void HistoryStore::Append(const cycle_record::CycleRecord& record) {
    AppendAll({record});
}

void HistoryStore::AppendAll(const std::vector<cycle_record::CycleRecord>& records) {
    Check();
    Transaction transaction(database_, path_);
    CheckVersion();
    for (const cycle_record::CycleRecord& record : records)
        Insert(record);
    transaction.Commit();
}

qint64 HistoryStore::Count() {
    Check();
    Statement count(database_, path_);
    QSqlQuery& query = count.Run("SELECT COUNT(*) FROM cycles");
    return query.next() ? query.value(0).toLongLong() : 0;
}

std::vector<cycle_record::CycleRecord> HistoryStore::Newest(qint64 offset, qint64 count,
                                                            bool profiles) {
    Check();
    std::vector<cycle_record::CycleRecord> records;
    if (count <= 0)
        return records;
    Statement statement(database_, path_);
    QSqlQuery& query = statement.Query();
    query.setForwardOnly(true);
    // The rows are found in the index alone; only those wanted are read.
    query.prepare(
        QString("SELECT %1%2 FROM cycles %3 WHERE id IN (SELECT id FROM cycles ORDER "
                "BY started_ms DESC, id DESC LIMIT ? OFFSET ?) ORDER BY started_ms "
                "DESC, id DESC")
            .arg(SummaryColumns(),
                 profiles ? QStringLiteral(
                                ", write_profile, read_profile, wrong_ranges, unreadable_ranges")
                          : QString(),
                 profiles ? QStringLiteral("LEFT JOIN profiles ON cycle_id = id") : QString()));
    query.addBindValue(count);
    query.addBindValue(offset);
    statement.Run();
    const int columns = SummaryColumnCount();
    while (query.next()) {
        records.push_back(SummaryAt(query, 0));
        if (profiles) {
            records.back().writeProfile = Profile(query.value(columns));
            records.back().readProfile = Profile(query.value(columns + 1));
            test_cycle::ReadBackFigures& readBack = records.back().readBack;
            readBack.ranges = RangesFromBlob(query.value(columns + 2).toByteArray());
            readBack.unreadableRanges = RangesFromBlob(query.value(columns + 3).toByteArray());
        }
    }
    return records;
}

void HistoryStore::ForEachOldest(
    const std::optional<QByteArray>& mountPoint,
    const std::function<void(const cycle_record::CycleRecord&)>& each) {
    Check();
    Statement statement(database_, path_);
    QSqlQuery& query = statement.Query();
    query.setForwardOnly(true);
    query.prepare(QString("SELECT %1 FROM cycles %2 ORDER BY started_ms, id")
                      .arg(SummaryColumns(),
                           mountPoint ? QStringLiteral("WHERE mount_point = ?") : QString()));
    if (mountPoint)
        query.addBindValue(mountPoint->isNull() ? QByteArray("") : *mountPoint);
    statement.Run();
    while (query.next())
        each(SummaryAt(query, 0));
}

void HistoryStore::Clear() {
    Check();
    {
        Transaction transaction(database_, path_);
        CheckVersion();
        Run(database_, path_, "DELETE FROM profiles");
        Run(database_, path_, "DELETE FROM cycles");
        transaction.Commit();
    }
    // Gives the file's space back; while another program reads, it stays for later.
    QSqlQuery(database_).exec("VACUUM");
}

} // namespace history
