/*
 * Checks the SQLite history of test cycles by writing records, opening the same file again and
 * comparing what comes back. Cycle() derives a whole record from one number, so a test can insert
 * it and later build the expected value again instead of keeping a copy. A second connection,
 * RawDatabase, goes round the store to inspect or alter the file as another program would, and the
 * Fingerprint and Mode helpers look at paths without following links. The helpers use QTest
 * macros, which on failure return from the helper alone, so a caller that must stop asks
 * currentTestFailed() itself. Each run of a test function gets a fresh temporary folder, which
 * holds every history it makes.
 */
#include "cycle_record/record_json.h"
#include "history/history_path.h"
#include "history/history_store.h"
#include "history/jsonl_import.h"
#include "history/profile_blob.h"
#include "history/waiting_cycles.h"
#include "support/history_lock.h"

#include <QCryptographicHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using cycle_record::CycleRecord;

namespace {

// The number alone decides which optional parts a record has: 1 has neither wrong nor unreadable
// ranges, 2 has wrong ones, 3 unreadable ones and 6 both. Tests pick their numbers for this, so a
// change to the two conditions below changes what they cover. The start time grows by one second
// per number, which makes the highest number the newest cycle whatever the order of insertion.
CycleRecord Cycle(int number, qint64 bytes = 1 << 20) {
    CycleRecord record;
    record.timestamp = QDateTime(QDate(2024, 5, 6), QTime(7, 0), Qt::UTC).addSecs(number);
    record.cycle = number;
    // The lone byte e9 at the end is not valid UTF-8. The directory comes back equal only if it is
    // carried as raw bytes, with no conversion to text on the way.
    record.directory = "/mnt/usb/caf\xe9";
    record.volume = {"/mnt/usb", "vfat", "/dev/sdb1", "SanDisk Ultra", 32010928128};
    record.bufferBytes = 512 * 1024;
    record.sizeLimit = 8 << 20;
    record.bytesWritten = bytes;
    record.writeSeconds = 0.1 * number + 0.25;
    record.writeLimited = true;
    record.bytesRead = bytes / 2;
    record.readSeconds = 0.125;
    record.readCancelled = true;
    // 1024 points with byte counts in even steps: for the default 1 MiB each step is 1024 bytes,
    // and the last point reaches the full count. The few added nanoseconds, 0 to 6 by point % 7,
    // keep the times from lying on a straight line, so a profile rebuilt from its end points would
    // not match.
    for (int point = 1; point <= 1024; ++point)
        record.writeProfile.push_back(
            {record.writeSeconds * point / 1024 + 1e-9 * (point % 7), bytes * point / 1024});
    // The last of the two points agrees with bytesRead and readSeconds above: half the bytes after
    // 0.125 seconds.
    record.readProfile = {{0.0625, bytes / 4}, {0.125, bytes / 2}};
    // Odd numbers get a null string, not merely an empty one. InsertAsVersion1 has to turn it into
    // an empty string for a column that takes no NULL.
    record.error =
        number % 2 ? QString() : QString("Could not read file: /mnt/usb/x: %1.").arg(number);
    record.readBack.checked = bytes / 2;
    // For number 2 the wrong ranges run from 8194 to 12288 and from 20480 to 24576. firstWrong is
    // the start of the first range, and lastWrong, 24575, lies one before the end of the second.
    if (number % 2 == 0) {
        record.readBack.misplaced = 4096;
        record.readBack.damaged = 10;
        record.readBack.firstWrong = 8192 + number;
        record.readBack.lastWrong = 6 * 4096 - 1;
        record.readBack.keptEstimate = bytes / 3;
        record.readBack.ranges.Add(8192 + number, 3 * 4096);
        record.readBack.ranges.Add(5 * 4096, 6 * 4096);
    }
    // The count is the sum of the two ranges added here. For number 3 they are 8192 and 4099 bytes
    // long, together 12291, which is 3 * 4096 + 3.
    if (number % 3 == 0) {
        record.readBack.unreadable = 3 * 4096 + number;
        record.readBack.firstUnreadable = 7 * 4096;
        record.readBack.unreadableRanges.Add(7 * 4096, 9 * 4096);
        record.readBack.unreadableRanges.Add(12 * 4096, 13 * 4096 + number);
    }
    return record;
}

// The cycle as a history of the first version keeps it: nothing of what could not be read.
CycleRecord AsVersion1(CycleRecord record) {
    // A default-built set of figures supplies the values, so the expectation follows whatever the
    // type starts with instead of assuming zeros here.
    const test_cycle::ReadBackFigures none;
    record.readBack.unreadable = none.unreadable;
    record.readBack.firstUnreadable = none.firstUnreadable;
    record.readBack.unreadableRanges = none.unreadableRanges;
    return record;
}

// The sizes are compared first: a mismatch returns at once, and the loop can then index both lists
// by one counter without running past the shorter.
void CompareRanges(const test_cycle::WrongRanges& got, const test_cycle::WrongRanges& expected) {
    QCOMPARE(got.Ranges().size(), expected.Ranges().size());
    for (std::size_t range = 0; range < got.Ranges().size(); ++range) {
        QCOMPARE(got.Ranges()[range].start, expected.Ranges()[range].start);
        QCOMPARE(got.Ranges()[range].end, expected.Ranges()[range].end);
    }
}

// With profiles false the record is expected as a summary: the plain figures must still match,
// firstUnreadable and unreadable among them, while both profiles and both lists of ranges must be
// empty. The expected record may be a full one in either case, as its lists are not looked at for
// a summary.
void CompareRecords(const CycleRecord& got, const CycleRecord& expected, bool profiles) {
    QCOMPARE(got.timestamp, expected.timestamp);
    QCOMPARE(got.cycle, expected.cycle);
    QCOMPARE(got.directory, expected.directory);
    QCOMPARE(got.volume.mountPoint, expected.volume.mountPoint);
    QCOMPARE(got.volume.fileSystem, expected.volume.fileSystem);
    QCOMPARE(got.volume.device, expected.volume.device);
    QCOMPARE(got.volume.drive, expected.volume.drive);
    QCOMPARE(got.volume.driveBytes, expected.volume.driveBytes);
    QCOMPARE(got.bufferBytes, expected.bufferBytes);
    QCOMPARE(got.sizeLimit, expected.sizeLimit);
    QCOMPARE(got.bytesWritten, expected.bytesWritten);
    QCOMPARE(got.writeSeconds, expected.writeSeconds);
    QCOMPARE(got.writeCancelled, expected.writeCancelled);
    QCOMPARE(got.writeLimited, expected.writeLimited);
    QCOMPARE(got.bytesRead, expected.bytesRead);
    QCOMPARE(got.readSeconds, expected.readSeconds);
    QCOMPARE(got.readCancelled, expected.readCancelled);
    QCOMPARE(got.error, expected.error);
    QCOMPARE(got.readBack.checked, expected.readBack.checked);
    QCOMPARE(got.readBack.misplaced, expected.readBack.misplaced);
    QCOMPARE(got.readBack.damaged, expected.readBack.damaged);
    QCOMPARE(got.readBack.firstWrong, expected.readBack.firstWrong);
    QCOMPARE(got.readBack.lastWrong, expected.readBack.lastWrong);
    QCOMPARE(got.readBack.keptEstimate, expected.readBack.keptEstimate);
    QCOMPARE(got.readBack.unreadable, expected.readBack.unreadable);
    QCOMPARE(got.readBack.firstUnreadable, expected.readBack.firstUnreadable);
    // A summary that carried its lists after all would be a failure too, so they are checked to be
    // empty and not just passed over.
    if (!profiles) {
        QVERIFY(got.writeProfile.empty() && got.readProfile.empty());
        QVERIFY(got.readBack.ranges.Ranges().empty());
        QVERIFY(got.readBack.unreadableRanges.Ranges().empty());
        return;
    }
    CompareRanges(got.readBack.ranges, expected.readBack.ranges);
    // A failed comparison inside CompareRanges returns from that function only. Without this check
    // the comparisons would go on and report further failures on a record already known to differ.
    if (QTest::currentTestFailed())
        return;
    CompareRanges(got.readBack.unreadableRanges, expected.readBack.unreadableRanges);
    if (QTest::currentTestFailed())
        return;
    // Pointers in the pairs let one loop serve the write and the read profile without copying the
    // points. The size check again comes before the indexing.
    for (const auto& [a, b] : {std::pair(&got.writeProfile, &expected.writeProfile),
                               std::pair(&got.readProfile, &expected.readProfile)}) {
        QCOMPARE(a->size(), b->size());
        for (std::size_t point = 0; point < a->size(); ++point) {
            QCOMPARE((*a)[point].bytes, (*b)[point].bytes);
            QCOMPARE((*a)[point].seconds, (*b)[point].seconds); // exactly
        }
    }
}

// The permission bits in octal, without the file's type: a mode of 0100600 gives "600". lstat
// looks at a link itself and not at its target, and a path where it fails gives "missing", which
// no mode can equal.
QString Mode(const QString& path) {
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return "missing";
    return QString::number(status.st_mode & 07777, 8);
}

// What lies at a path, to see that it is left as it was: its kind, a link's target, a
// file's bytes.
QByteArray Fingerprint(const QString& path) {
    // Only lstat touches the path at first, because some tests put a FIFO or a link to /dev/zero
    // there: opening the one could block, and reading the other would not end.
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    if (::lstat(name.constData(), &status) != 0)
        return "missing";
    // The mode goes in with its type bits, so a file replaced by a folder or a link gives another
    // print even where the permissions agree.
    QByteArray print = QByteArray::number(status.st_mode, 8) + ' ';
    if (S_ISLNK(status.st_mode))
        return print + QFile::symLinkTarget(path).toUtf8();
    // Only a regular file is opened and hashed. For a folder, a FIFO or a device the mode is the
    // whole print, and so it is for a file that cannot be opened.
    if (S_ISREG(status.st_mode)) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            print += QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
    }
    return print;
}

// A history of this program holding one cycle.
void MakeHistory(const QString& path) {
    // The store lives only for this call. The caller finds a history on disk and can then put
    // links at or beside it.
    history::HistoryStore store(path);
    QVERIFY(store.Opening().kept);
    store.Append(Cycle(1));
}

// Opening with WriteOnly alone truncates, so a second call on the same path replaces the file;
// importsJsonLinesOnce uses that to make its file longer. The data is flushed when the QFile goes
// out of scope.
void PutFile(const QString& path, const QByteArray& contents) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(contents), contents.size());
}

// A database that another program made: SQLite, without this program's mark.
void PutOtherDatabase(const QString& path) {
    {
        // The handle and the queries live in a block of their own because Qt wants none of them
        // left when the connection is removed by name. Removing it while one exists makes Qt warn
        // that the connection is still in use.
        QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", "other");
        database.setDatabaseName(path);
        QVERIFY(database.open());
        QVERIFY(QSqlQuery(database).exec("CREATE TABLE notes (text TEXT)"));
        QVERIFY(QSqlQuery(database).exec("INSERT INTO notes VALUES ('mine')"));
        database.close();
    }
    QSqlDatabase::removeDatabase("other");
}

// What the first version of the history's schema made, in its own statements, so that it stays
// what that version wrote whatever this one does.
constexpr char kVersion1Columns[] =
    "started_ms, cycle, directory, mount_point, filesystem, device, buffer_bytes, "
    "size_limit_bytes, bytes_written, write_seconds, write_cancelled, write_limited, bytes_read, "
    "read_seconds, read_cancelled, error, bytes_checked, bytes_misplaced, bytes_damaged, "
    "first_wrong_byte, last_wrong_byte, kept_bytes_estimate, drive, drive_bytes";
// Apart from the id, which SQLite assigns, every column is declared NOT NULL and has no default.
// An insert therefore has to name all 24 of them, as kVersion1Columns does, and bind no null.
constexpr char kVersion1Cycles[] =
    "CREATE TABLE IF NOT EXISTS cycles (id INTEGER PRIMARY KEY, started_ms INTEGER NOT NULL, "
    "cycle INTEGER NOT NULL, directory BLOB NOT NULL, mount_point BLOB NOT NULL, filesystem TEXT "
    "NOT NULL, device TEXT NOT NULL, buffer_bytes INTEGER NOT NULL, size_limit_bytes INTEGER NOT "
    "NULL, bytes_written INTEGER NOT NULL, write_seconds REAL NOT NULL, write_cancelled INTEGER "
    "NOT NULL, write_limited INTEGER NOT NULL, bytes_read INTEGER NOT NULL, read_seconds REAL NOT "
    "NULL, read_cancelled INTEGER NOT NULL, error TEXT NOT NULL, bytes_checked INTEGER NOT NULL, "
    "bytes_misplaced INTEGER NOT NULL, bytes_damaged INTEGER NOT NULL, first_wrong_byte INTEGER "
    "NOT NULL, last_wrong_byte INTEGER NOT NULL, kept_bytes_estimate INTEGER NOT NULL, drive TEXT "
    "NOT NULL, drive_bytes INTEGER NOT NULL)";

// A connection of the test's own to the database at path, as another program has it.
class RawDatabase {
public:
    // The outcome of open() is not returned. Where opening failed, the statements run later fail
    // as well, and Run hands back their error text.
    explicit RawDatabase(const QString& path) {
        database_ = QSqlDatabase::addDatabase("QSQLITE", name_);
        database_.setDatabaseName(path);
        database_.open();
    }
    // The member is a handle to the connection, so it is replaced by an empty one before
    // removeDatabase; otherwise the connection would still count as in use. Tests use this class
    // as a temporary, and the connection then ends with the full expression.
    ~RawDatabase() {
        database_.close();
        database_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
    }
    // The first value of the statement's first row; what went wrong, if it failed.
    QVariant Run(const QString& text) {
        // The query is local, so the statement is finished on return and keeps no read open on the
        // database. A statement without rows gives an invalid QVariant. As an error comes back as
        // text, toInt() on the result of a failed statement gives 0.
        QSqlQuery query(database_);
        if (!query.exec(text))
            return query.lastError().text();
        return query.next() ? query.value(0) : QVariant();
    }
    // A failed read shows as 0 here, which differs from the versions 1, 2, 3 and 99 that the tests
    // deal with.
    int Version() { return Run("PRAGMA user_version").toInt(); }
    // Every table and index, as the database describes them, and its version.
    QString Schema() {
        // The inner query sorts by name so that two calls on an unchanged schema can be compared
        // as text. Entries without SQL, such as indexes SQLite makes for itself, are null and
        // group_concat passes over them.
        return Run("SELECT group_concat(sql, ';') FROM (SELECT sql FROM sqlite_master ORDER BY "
                   "name)")
                   .toString() +
               " version " + QString::number(Version());
    }
    // A cycle as the first version's store inserted it.
    bool InsertAsVersion1(const CycleRecord& record) {
        // Serves two purposes: filling a history of the first version, and acting as a program of
        // that version on a history already upgraded. The second works only while each column
        // added since can be left out of an insert, because the statements here name the old
        // columns alone.
        QSqlQuery cycle(database_);
        // One placeholder for each of the 24 columns: 23 times "?, " and a last "?" without a
        // comma.
        cycle.prepare(QString("INSERT INTO cycles (%1) VALUES (%2)")
                          .arg(kVersion1Columns, QString("?, ").repeated(23) + "?"));
        const test_cycle::ReadBackFigures& back = record.readBack;
        // The values are bound by position, so their order has to be that of kVersion1Columns. A
        // null error becomes an empty string, since Qt binds a null QString as NULL and the column
        // refuses that.
        for (const QVariant& value :
             std::initializer_list<QVariant>{record.timestamp.toMSecsSinceEpoch(),
                                             record.cycle,
                                             record.directory,
                                             record.volume.mountPoint,
                                             record.volume.fileSystem,
                                             record.volume.device,
                                             record.bufferBytes,
                                             record.sizeLimit,
                                             record.bytesWritten,
                                             record.writeSeconds,
                                             record.writeCancelled,
                                             record.writeLimited,
                                             record.bytesRead,
                                             record.readSeconds,
                                             record.readCancelled,
                                             record.error.isNull() ? QString("") : record.error,
                                             qint64(back.checked),
                                             qint64(back.misplaced),
                                             qint64(back.damaged),
                                             qint64(back.firstWrong),
                                             qint64(back.lastWrong),
                                             qint64(back.keptEstimate),
                                             record.volume.drive,
                                             record.volume.driveBytes})
            cycle.addBindValue(value);
        if (!cycle.exec())
            return false;
        // The profiles' row takes the id that SQLite gave the cycle just inserted, so this has to
        // follow the first statement. The unreadable ranges of the record are left out, and a test
        // that reads such a row back expects AsVersion1 of it.
        QSqlQuery profiles(database_);
        profiles.prepare("INSERT INTO profiles (cycle_id, write_profile, read_profile, "
                         "wrong_ranges) VALUES (?, ?, ?, ?)");
        profiles.addBindValue(cycle.lastInsertId());
        profiles.addBindValue(history::ProfileBlob(record.writeProfile));
        profiles.addBindValue(history::ProfileBlob(record.readProfile));
        profiles.addBindValue(history::RangesBlob(back.ranges.Ranges()));
        return profiles.exec();
    }

private:
    // Qt keeps connections by name for the whole process, so two objects alive at once need
    // different names. The object's address in hexadecimal provides that, and being a default
    // initializer it is set before the constructor's body uses it.
    QString name_ = QString("raw-%1").arg(reinterpret_cast<quintptr>(this), 0, 16);
    QSqlDatabase database_;
};

// Stores opened on the history at path at once, each on a thread of its own with its own
// connection, each then given to write: what each found wrong, empty where nothing was.
std::vector<QString>
WritersAtOnce(const QString& path, int writers,
              const std::function<void(history::HistoryStore& store, int writer)>& write) {
    // Sized before the first thread starts and not resized after, so each thread can hold a
    // reference to its own element and write to it without a lock.
    std::vector<QString> problems(static_cast<std::size_t>(writers));
    std::vector<std::thread> threads;
    for (int writer = 0; writer < writers; ++writer)
        threads.emplace_back([&, writer] {
            QString& problem = problems[static_cast<std::size_t>(writer)];
            // Built inside the thread because a Qt SQL connection may be used only by the thread
            // that created it. The opening, too, then runs against that of the other writers.
            history::HistoryStore store(path);
            problem = store.Opening().problem;
            // An exception that left a thread's function would end the whole process. Here its
            // text replaces the opening's problem, and the caller compares the strings on the
            // test's own thread.
            try {
                write(store, writer);
            } catch (const std::exception& error) {
                problem = error.what();
            }
        });
    // The threads refer to the vector and to the write function of this call, so all have to be
    // finished before it returns.
    for (std::thread& thread : threads)
        thread.join();
    return problems;
}

// A history that the first version made, holding cycles. profilesBeside: more columns of its
// profiles' table.
void PutVersion1History(const QString& path, const std::vector<CycleRecord>& cycles,
                        const QString& profilesBeside = {}, const QString& journal = "WAL") {
    // The tables come before the cycles, and the journal mode is set after the tables. WAL is
    // recorded in the database file, so a later opening finds the history in that mode without
    // asking for it. The connection closes on return, before any test hands the path to a store.
    RawDatabase database(path);
    for (const QString& statement :
         {QString("PRAGMA application_id = %1").arg(0x54445348), QString("PRAGMA user_version = 1"),
          QString(kVersion1Cycles),
          QString("CREATE INDEX IF NOT EXISTS cycles_by_start ON cycles (started_ms, id)"),
          "CREATE TABLE IF NOT EXISTS profiles (cycle_id INTEGER PRIMARY KEY, write_profile BLOB, "
          "read_profile BLOB, wrong_ranges BLOB" +
              profilesBeside + ")",
          "PRAGMA journal_mode = " + journal}) {
        const QVariant refused = database.Run(statement);
        QVERIFY2(!refused.toString().contains("Error"), qPrintable(refused.toString()));
    }
    for (const CycleRecord& record : cycles)
        QVERIFY(database.InsertAsVersion1(record));
}

} // namespace

// The history database: what it keeps across openings, what it takes in from an earlier
// version, what it leaves alone, and several writers at once.
class HistoryStoreTest : public QObject {
    Q_OBJECT

private slots:
    // QTest calls init and cleanup around each row of a data-driven test as well, so rows that use
    // the same file name do not see each other's files. Dropping the QTemporaryDir in cleanup
    // deletes the folder with its contents.
    void init() {
        state_ = std::make_unique<QTemporaryDir>();
        QVERIFY(state_->isValid());
    }
    void cleanup() { state_.reset(); }

    // Every field and both profiles come back exactly from a later opening, newest first;
    // the folders made are private, and so is the database.
    void keepsAcrossOpenings() {
        // Neither a nor b exists yet, so the store has to make both, and the modes checked below
        // are those it gave them.
        const QString path = state_->filePath("a/b/history.sqlite");
        {
            // The store is destroyed at the end of this block, so the cycles read further down
            // come from a new opening of the file and not from the object that wrote them.
            history::HistoryStore store(path);
            QVERIFY2(store.Opening().kept, qPrintable(store.Opening().problem));
            QVERIFY(!store.Opening().imported.found);
            store.Append(Cycle(1));
            // Cycle 3 is inserted before cycle 2, yet the order expected below is 3, 2, 1: it
            // follows the start time and not the insertion. The 5 GiB of cycle 3 do not fit in 32
            // bits, and the qint64 keeps the shift itself from overflowing an int.
            store.AppendAll({Cycle(3, qint64(5) << 30), Cycle(2)});
        }
        QCOMPARE(Mode(state_->filePath("a")), "700");
        QCOMPARE(Mode(state_->filePath("a/b")), "700");
        QCOMPARE(Mode(path), "600");
        QCOMPARE(RawDatabase(path).Version(), 2);
        history::HistoryStore store(path);
        QVERIFY(store.Opening().kept);
        QCOMPARE(store.Count(), 3);
        const auto newest = store.Newest(0, 10, true);
        QCOMPARE(newest.size(), std::size_t(3));
        CompareRecords(newest[0], Cycle(3, qint64(5) << 30), true);
        CompareRecords(newest[1], Cycle(2), true);
        CompareRecords(newest[2], Cycle(1), true);
        // A page further down, and summaries without their profiles.
        const auto page = store.Newest(1, 1, false);
        // Newest takes how many rows to skip and how many to give at most. Skipping one of 3, 2, 1
        // and taking one gives cycle 2, and skipping all three gives an empty result, not an
        // error.
        QCOMPARE(page.size(), std::size_t(1));
        CompareRecords(page[0], Cycle(2), false);
        QVERIFY(store.Newest(3, 10, false).empty());
    }

    // A history of the schema's first version is brought up to this one as it is opened, in one
    // transaction: its cycles come back whole with nothing counted as unreadable, new ones keep
    // it, and a program of that version can still add to it. One whose upgrade fails halfway,
    // or one of a newer version, is left as it was, and the session's cycles are kept in
    // memory.
    void opensEachVersion_data() {
        QTest::addColumn<QString>("history");
        QTest::addColumn<QString>("problem"); // empty: kept
        QTest::newRow("none yet: made at this version") << "none" << QString();
        QTest::newRow("of the first version") << "1" << QString();
        QTest::newRow("of the first version, with a rollback journal") << "1, delete" << QString();
        // The old history already has a column named unreadable_ranges in its profiles' table. The
        // upgrade wants to add that name, and SQLite refuses it with the message expected here.
        QTest::newRow("of the first version, its upgrade failing halfway")
            << "1, failing"
            << "duplicate column name: unreadable_ranges";
        QTest::newRow("of a newer version, its last change still in its log")
            << "newer, log"
            << "is a history of a newer version of this program";
        QTest::newRow("of a newer version") << "newer"
                                            << "is a history of a newer version of this program";
    }
    void opensEachVersion() {
        QFETCH(QString, history);
        QFETCH(QString, problem);
        const QString path = state_->filePath("history.sqlite");
        // Oldest first, and between them covering three cases: a plain cycle, one with wrong
        // ranges, and one whose unreadable ranges the first version does not store.
        const std::vector<CycleRecord> earlier =
            history == "none" ? std::vector<CycleRecord>()
                              : std::vector<CycleRecord>{Cycle(1), Cycle(2), Cycle(3)};
        if (history != "none")
            PutVersion1History(path, earlier,
                               history == "1, failing" ? ", unreadable_ranges BLOB" : "",
                               history == "1, delete" ? "DELETE" : "WAL");
        // The history is first made whole at version 1 and then marked 3, one more than the
        // version 2 this program writes. The number alone has to keep the store from touching it.
        if (history == "newer")
            RawDatabase(path).Run("PRAGMA user_version = 3");
        if (history == "newer, log") {
            // As a program of that version leaves it when it is killed: its change in the log
            // only, for the next one to copy back.
            const QString made = state_->filePath("made.sqlite");
            // Renamed before the connection opens, so that this connection's closing copies the
            // log back into made.sqlite and leaves the copy at path alone.
            QVERIFY(QFile::rename(path, made));
            RawDatabase raw(made);
            // With automatic checkpoints off, the next statement's change stays in the log. The
            // main file still says version 1, and a check that read it without its log would take
            // the history for one to upgrade.
            raw.Run("PRAGMA wal_autocheckpoint = 0");
            raw.Run("PRAGMA user_version = 3");
            // Copied while the connection is still open, since closing the last one copies the log
            // back and removes it. The shared-memory file is not copied; SQLite builds it again
            // from the log.
            QVERIFY(QFile::copy(made, path) && QFile::copy(made + "-wal", path + "-wal"));
        }
        // The helper's failed checks end only the helper, so without this the test would go on
        // with a history half made.
        if (QTest::currentTestFailed())
            return;
        // Looked at by the files alone: a connection's close would copy a log back. An empty
        // log is none: a reader makes one.
        const auto files = [&] {
            return Fingerprint(path) + " " +
                   (QFileInfo(path + "-wal").size() > 0 ? Fingerprint(path + "-wal") : "no log");
        };
        const QByteArray before = files();
        {
            history::HistoryStore store(path);
            QCOMPARE(store.Opening().kept, problem.isEmpty());
            if (!problem.isEmpty()) {
                QVERIFY2(store.Opening().problem.contains(path) &&
                             store.Opening().problem.contains(problem),
                         qPrintable(store.Opening().problem));
                // The count of 1 shows that the memory store starts empty: the three cycles in the
                // file are not mixed in with the session's own.
                store.Append(Cycle(6));
                QCOMPARE(store.Count(), 1);
            } else {
                const auto newest = store.Newest(0, 10, true);
                QCOMPARE(newest.size(), earlier.size());
                // Newest runs the other way from earlier, so the index is turned round: with three
                // cycles, newest[0] is compared with earlier[2], which is cycle 3.
                for (std::size_t at = 0; at < newest.size(); ++at)
                    CompareRecords(newest[at], AsVersion1(earlier[earlier.size() - 1 - at]), true);
                if (!earlier.empty())
                    CompareRecords(store.Newest(0, 1, false).front(), AsVersion1(Cycle(3)), false);
                store.Append(Cycle(6));
            }
        }
        // Compared after the block has destroyed the store, so that anything done on closing
        // counts as well. The checks below need a history at version 2 and do not apply to one
        // left alone.
        if (!problem.isEmpty()) {
            QCOMPARE(files(), before);
            return;
        }
        RawDatabase raw(path);
        QCOMPARE(raw.Version(), 2);
        // Writers that read meanwhile: the log, whatever journal it had.
        QCOMPARE(raw.Run("PRAGMA journal_mode").toString(), QString("wal"));
        // An insert by the old statements into the upgraded tables. Cycle 9 is chosen because it
        // has unreadable ranges: they are not passed on by that insert, so the row has to read
        // back with the default figures.
        QVERIFY(raw.InsertAsVersion1(Cycle(9)));
        // Opened while the raw connection still exists. Cycle 9 comes first as it starts three
        // seconds after cycle 6, and cycle 6, having wrong and unreadable ranges both, shows that
        // an upgraded history keeps the newer fields.
        history::HistoryStore again(path);
        QVERIFY2(again.Opening().kept, qPrintable(again.Opening().problem));
        const auto newest = again.Newest(0, 2, true);
        QCOMPARE(newest.size(), std::size_t(2));
        CompareRecords(newest[0], AsVersion1(Cycle(9)), true);
        CompareRecords(newest[1], Cycle(6), true);
    }

    // Programs that open a history of the first version at once: one brings it up, the others
    // find it done, and each adds its cycles.
    void upgradeByWritersAtOnce() {
        // The old history is finished before the writers start, so what they compete for is the
        // upgrade and not the making of the file. Cycles 10 to 13 join the one already there,
        // which makes five.
        const QString path = state_->filePath("history.sqlite");
        PutVersion1History(path, {Cycle(1)});
        if (QTest::currentTestFailed())
            return;
        constexpr int kWriters = 4;
        for (const QString& problem :
             WritersAtOnce(path, kWriters, [](history::HistoryStore&store, int writer) {
                 store.Append(Cycle(10 + writer, 4096));
             }))
            QCOMPARE(problem, QString());
        QCOMPARE(RawDatabase(path).Version(), 2);
        history::HistoryStore store(path);
        QCOMPARE(store.Count(), 1 + kWriters);
    }

    // While another program holds the write lock, a write fails as locked and writes nothing;
    // the cycles held back wait in order, count as the newest rows, and go in when it goes.
    void waitsForAnotherProgramsLock() {
        // The journal in WAL mode lets readers go on while another connection holds the write
        // lock. That is why the counts and rows can be checked inside the block below.
        const QString path = state_->filePath("history.sqlite");
        history::HistoryStore store(path);
        QVERIFY(store.Opening().kept);
        store.Append(Cycle(1));
        // A short wait makes each refused write fail after about 20 milliseconds, so the test does
        // not sit through a longer one at every attempt.
        store.SetLockWait(std::chrono::milliseconds(20));
        history::WaitingCycles waiting(store);
        {
            HistoryLock lock(path);
            QVERIFY(lock.Held());
            // The refused cycle is not taken into the waiting ones: Append throws, and what to do
            // with the record is left to the caller. Number 9 is therefore missing from the list
            // at the end.
            QVERIFY_THROWS_EXCEPTION(history::HistoryLocked, store.Append(Cycle(9)));
            waiting.Add(Cycle(2));
            waiting.Add(Cycle(3));
            // A retry under the lock does not throw. Both cycles stay in the queue, so the count
            // is one stored and two waiting, while the raw connection sees just the stored one.
            waiting.Retry();
            QCOMPARE(waiting.Waiting(), std::size_t(2));
            QCOMPARE(waiting.Count(), 3);
            QCOMPARE(RawDatabase(path).Run("SELECT COUNT(*) FROM cycles").toInt(), 1);
            const auto newest = waiting.Newest(0, 3, true);
            QCOMPARE(newest.size(), std::size_t(3));
            CompareRecords(newest[0], Cycle(3), true);
            CompareRecords(newest[1], Cycle(2), true);
            CompareRecords(newest[2], Cycle(1), true);
            // Skipping two rows passes over both waiting cycles and reaches the stored one, so a
            // page can begin beyond the queue.
            CompareRecords(waiting.Newest(2, 1, false).front(), Cycle(1), false);
            QList<int> oldest;
            // The stored cycle comes first here and the waiting ones after it, the reverse of
            // Newest. All three have the mount point asked for.
            waiting.ForEachOldest(QByteArray("/mnt/usb"),
                                  [&](const CycleRecord& record) { oldest << record.cycle; });
            QCOMPARE(oldest, QList<int>({1, 2, 3}));
        }
        // The lock went with the end of the block, so this retry can write and the queue empties.
        waiting.Retry();
        QCOMPARE(waiting.Waiting(), std::size_t(0));
        // Sorted by id, which follows the order of insertion, and not by start time. Only so does
        // the result show that the waiting cycles went in first come, first served.
        QCOMPARE(RawDatabase(path)
                     .Run("SELECT group_concat(cycle) FROM (SELECT cycle FROM "
                          "cycles ORDER BY id)")
                     .toString(),
                 QString("1,2,3"));
    }

    // A history that a newer version took over after it was opened is written no more.
    void newerVersionMeanwhile() {
        // The version changes under a store that is already open. A check made at opening alone
        // would miss it, so the store has to look at the version again when it writes.
        const QString path = state_->filePath("history.sqlite");
        history::HistoryStore store(path);
        store.Append(Cycle(1));
        RawDatabase(path).Run("PRAGMA user_version = 99");
        const QString before = RawDatabase(path).Schema();
        // The message is examined as well as the type, so QVERIFY_THROWS_EXCEPTION would not do.
        // QFAIL marks the case where Append returns normally.
        try {
            store.Append(Cycle(2));
            QFAIL("written");
        } catch (const platform::Error& error) {
            QVERIFY2(QString(error.what()).contains(path + " is now a history of a newer version"),
                     error.what());
        }
        QVERIFY_THROWS_EXCEPTION(platform::Error, store.Clear());
        // Schema() includes the version number, so this also shows that the 99 was not set back,
        // and the count shows that Clear removed nothing.
        QCOMPARE(RawDatabase(path).Schema(), before);
        QCOMPARE(RawDatabase(path).Run("SELECT COUNT(*) FROM cycles").toInt(), 1);
    }

    // All cycles, or one volume's, oldest first.
    void forEachOldest() {
        // The mount point ending in byte ff is not valid UTF-8 and has to be matched as bytes. The
        // cycles go in as 3, 2, 1 and are expected as 1, 2, 3, by start time.
        history::HistoryStore store(state_->filePath("history.sqlite"));
        CycleRecord other = Cycle(2);
        other.volume.mountPoint = "/mnt/\xff";
        store.AppendAll({Cycle(3), other, Cycle(1)});
        const auto cycles = [&](const std::optional<QByteArray>& mountPoint) {
            QList<int> numbers;
            store.ForEachOldest(mountPoint,
                                [&](const CycleRecord& record) { numbers << record.cycle; });
            return numbers;
        };
        QCOMPARE(cycles(std::nullopt), QList<int>({1, 2, 3}));
        QCOMPARE(cycles(QByteArray("/mnt/usb")), QList<int>({1, 3}));
        QCOMPARE(cycles(QByteArray("/mnt/\xff")), QList<int>({2}));
        // A mount point is matched whole: "/mnt" is the beginning of both stored ones and still
        // selects nothing.
        QCOMPARE(cycles(QByteArray("/mnt")), QList<int>());
    }

    // The same store writes again after Clear, and the second opening finds just that later cycle,
    // so the clearing reached the file and left its tables usable.
    void clear() {
        const QString path = state_->filePath("history.sqlite");
        {
            history::HistoryStore store(path);
            store.AppendAll({Cycle(1), Cycle(2)});
            store.Clear();
            QCOMPARE(store.Count(), 0);
            store.Append(Cycle(3));
        }
        history::HistoryStore store(path);
        QCOMPARE(store.Count(), 1);
        QCOMPARE(store.Newest(0, 1, false)[0].cycle, 3);
    }

    // The JSON Lines file of an earlier version is taken in when the history is made, and
    // only then: line by line, a damaged or overlong line skipped, the file left as it was.
    void importsJsonLinesOnce_data() {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<int>("imported");
        QTest::addColumn<int>("damaged");
        const QByteArray one = cycle_record::JsonLine(Cycle(1));
        const QByteArray two = cycle_record::JsonLine(Cycle(2));
        QTest::newRow("empty") << QByteArray() << 0 << 0;
        QTest::newRow("two cycles") << one + two << 2 << 0;
        // The two damaged lines are the object that is no cycle and the last 50 bytes cut from a
        // cycle. The empty line and the one of spaces count neither as imported nor as damaged.
        QTest::newRow("a damaged line, blank lines, a last line cut off")
            << one + "{\"timestamp\": 5}\n\n  \n" + two + one.left(50) << 2 << 2;
        // chopped(1) takes off the newline, so the file ends inside its last line. That line is
        // complete JSON and is still taken in.
        QTest::newRow("a last line without its newline") << one + two.chopped(1) << 2 << 0;
        // The cycle after the overlong line has to be found again, so the import must skip to the
        // next newline and not merely stop at the bound.
        QTest::newRow("a line longer than any cycle's")
            << one + QByteArray(history::kLongestJsonLine + 10, 'x') + "\n" + two << 2 << 1;
        // Spaces after a JSON object are valid, so without the bound this line would be read as a
        // cycle. It counts as damaged for its length alone, and only the second cycle goes in.
        QTest::newRow("a cycle's line padded past the bound")
            << one.chopped(1) + QByteArray(history::kLongestJsonLine, ' ') + "\n" + two << 1 << 1;
    }
    void importsJsonLinesOnce() {
        QFETCH(QByteArray, contents);
        QFETCH(int, imported);
        QFETCH(int, damaged);
        const QString path = state_->filePath("testdiskspeed/history.sqlite");
        const QString lines = history::JsonLinesPathBeside(path);
        QCOMPARE(lines, state_->filePath("testdiskspeed/results.jsonl"));
        // The folder and the file have to be there before the store is built, since the import
        // takes place while the history is made.
        QVERIFY(QDir().mkpath(state_->filePath("testdiskspeed")));
        PutFile(lines, contents);
        const QByteArray before = Fingerprint(lines);
        {
            history::HistoryStore store(path);
            QVERIFY(store.Opening().kept);
            QVERIFY(store.Opening().imported.found);
            QCOMPARE(store.Opening().imported.imported, imported);
            QCOMPARE(store.Opening().imported.damaged, damaged);
            QCOMPARE(store.Opening().imported.problem, QString());
            QCOMPARE(store.Count(), imported);
            // Every row that imports two takes in cycles 1 and 2, so the oldest is cycle 1. The
            // row that imports one keeps cycle 2 instead and is left out here.
            if (imported == 2) {
                const auto newest = store.Newest(0, 10, true);
                CompareRecords(newest.back(), Cycle(1), true);
            }
        }
        QCOMPARE(Fingerprint(lines), before);
        // Not again, though the file grows.
        PutFile(lines, contents + cycle_record::JsonLine(Cycle(9)));
        // The history exists now, so this opening does not look for the file at all: found is
        // false even though the file lies there with one cycle more.
        history::HistoryStore again(path);
        QVERIFY(!again.Opening().imported.found);
        QCOMPARE(again.Count(), imported);
    }

    // A JSON Lines file that is not a regular file is neither opened for reading nor read;
    // the history is made all the same.
    void importsOnlyARegularFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a FIFO") << "fifo";
        QTest::newRow("a link to /dev/zero") << "zero";
        QTest::newRow("a link to a file of cycles") << "cycles";
        QTest::newRow("a folder") << "folder";
    }
    void importsOnlyARegularFile() {
        QFETCH(QString, kind);
        const QString path = state_->filePath("history.sqlite");
        const QString lines = history::JsonLinesPathBeside(path);
        const QByteArray name = QFile::encodeName(lines);
        // With a FIFO at the path, a plain opening for reading would wait for a writer, and
        // /dev/zero would supply a line without end. Either would hang the store's constructor and
        // not just fail a comparison.
        if (kind == "fifo")
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        else if (kind == "zero")
            QVERIFY(QFile::link("/dev/zero", lines));
        else if (kind == "cycles")
            PutFile(state_->filePath("cycles.jsonl"), cycle_record::JsonLine(Cycle(1)));
        else
            QVERIFY(QDir().mkdir(lines));
        // Even a link to a good file of cycles is refused: it is judged by what lies at the path
        // itself, not by what it leads to.
        if (kind == "cycles")
            QVERIFY(QFile::link(state_->filePath("cycles.jsonl"), lines));
        const QByteArray before = Fingerprint(lines);
        history::HistoryStore store(path);
        QVERIFY(store.Opening().kept);
        // The file counts as found although nothing is taken from it, so the reason can be
        // reported, and the history is still kept on disk.
        QVERIFY(store.Opening().imported.found);
        QCOMPARE(store.Opening().imported.imported, 0);
        QVERIFY2(store.Opening().imported.problem.contains(lines + " is a"),
                 qPrintable(store.Opening().imported.problem));
        QCOMPARE(store.Count(), 0);
        QCOMPARE(Fingerprint(lines), before);
    }

    // Whatever lies at the history's path that is not a history of this program is neither
    // read nor written: the store says so and keeps the session's cycles in memory.
    void leavesWhatIsNotOurs_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a FIFO") << "fifo";
        QTest::newRow("a link to /dev/zero") << "zero";
        QTest::newRow("a link to /dev/full") << "full";
        QTest::newRow("a link to nothing") << "dangling";
        QTest::newRow("a link to a history of this program") << "history";
        QTest::newRow("a history whose log's place holds a link") << "log";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("a text file") << "text";
        QTest::newRow("an empty file") << "empty";
        QTest::newRow("another program's database") << "sqlite";
    }
    void leavesWhatIsNotOurs() {
        QFETCH(QString, kind);
        const QString path = state_->filePath("history.sqlite");
        const QByteArray name = QFile::encodeName(path);
        if (kind == "fifo")
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        else if (kind == "zero" || kind == "full")
            QVERIFY(QFile::link("/dev/" + kind, path));
        else if (kind == "dangling")
            QVERIFY(QFile::link(state_->filePath("gone"), path));
        else if (kind == "history" || kind == "log")
            MakeHistory(kind == "history" ? state_->filePath("elsewhere.sqlite") : path);
        else if (kind == "folder")
            QVERIFY(QDir().mkdir(path));
        else if (kind == "text")
            PutFile(path, "my notes\n");
        else if (kind == "empty")
            PutFile(path, "");
        else
            PutOtherDatabase(path);
        // The links come after MakeHistory, which needs the places free. The "elsewhere" of the
        // log's link does not exist, so anything written through the link would create it, and the
        // last check would find it.
        if (kind == "history")
            QVERIFY(QFile::link(state_->filePath("elsewhere.sqlite"), path));
        else if (kind == "log")
            QVERIFY(QFile::link(state_->filePath("elsewhere"), path + "-wal"));
        // Three records of the state before: the path itself, the history a link may lead to, and
        // the names in the folder. QDir::System is needed for the listing to include FIFOs and
        // links that lead nowhere. For kinds without elsewhere.sqlite its print is "missing" both
        // times.
        const QByteArray before = Fingerprint(path);
        const QByteArray target = Fingerprint(state_->filePath("elsewhere.sqlite"));
        const QStringList beside = QDir(state_->path()).entryList(QDir::AllEntries | QDir::System);
        {
            history::HistoryStore store(path);
            QVERIFY(!store.Opening().kept);
            QVERIFY2(store.Opening().problem.startsWith(path + " is "),
                     qPrintable(store.Opening().problem));
            // This holds for the empty file too, which SQLite by itself would accept as a new
            // database and fill.
            QVERIFY(store.Opening().problem.contains("not a history of this program"));
            store.Append(Cycle(1));
            QCOMPARE(store.Count(), 1);
        }
        QCOMPARE(Fingerprint(path), before);
        QCOMPARE(Fingerprint(state_->filePath("elsewhere.sqlite")), target);
        // No log, shared-memory file or journal may have appeared beside it either, as SQLite
        // could leave when it opens a database.
        QCOMPARE(QDir(state_->path()).entryList(QDir::AllEntries | QDir::System), beside);
        QVERIFY(!QFileInfo::exists(state_->filePath("gone")));
        QVERIFY(!QFileInfo::exists(state_->filePath("elsewhere")));
    }

    // A file where the folder should be stops root too, who may write anywhere.
    void folderThatCannotBeMade() {
        // The parent of the history's path is a regular file, so creating the folder fails for any
        // user. A folder without write permission would not stop root.
        PutFile(state_->filePath("testdiskspeed"), "");
        history::HistoryStore store(state_->filePath("testdiskspeed/history.sqlite"));
        QVERIFY(!store.Opening().kept);
        QVERIFY2(store.Opening().problem.startsWith("Could not create folder: " +
                                                    state_->filePath("testdiskspeed")),
                 qPrintable(store.Opening().problem));
        store.Append(Cycle(1));
        QCOMPARE(store.Count(), 1);
    }

    // Writers on threads of their own, each with its own connection, the first of them
    // making the history while the others start: each waits its turn, and none loses a
    // cycle. (Programs at once: the command line's tests.)
    void writersAtOnce() {
        // Nothing exists at the path, so the writers race to make the history as well as to add to
        // it.
        const QString path = state_->filePath("history.sqlite");
        constexpr int kWriters = 4;
        constexpr int kCycles = 50;
        for (const QString& problem :
             WritersAtOnce(path, kWriters, [](history::HistoryStore&store, int writer) {
                 // Each writer has its own block of 50 numbers, from 0 to 199 in all. The small
                 // size of 4096 bytes affects the figures only; each record still has its 1024
                 // points.
                 for (int cycle = 0; cycle < kCycles; ++cycle)
                     store.Append(Cycle(writer * kCycles + cycle, 4096));
             }))
            QCOMPARE(problem, QString());
        history::HistoryStore store(path);
        QCOMPARE(store.Count(), kWriters * kCycles);
        QSet<int> numbers;
        // The count alone would miss one cycle lost and another written twice. The set holds each
        // number once, so 200 entries mean that all are there.
        store.ForEachOldest(std::nullopt,
                            [&](const CycleRecord& record) { numbers.insert(record.cycle); });
        QCOMPARE(numbers.size(), kWriters * kCycles);
        // No file of the making left beside it.
        QStringList left = QDir(state_->path()).entryList(QDir::Files);
        // The log and the shared-memory file may exist, as the store is still open at this point.
        // removeAll does nothing for a name that is not in the list.
        left.removeAll("history.sqlite");
        left.removeAll("history.sqlite-wal");
        left.removeAll("history.sqlite-shm");
        QCOMPARE(left, QStringList());
    }

    void defaultPath_data() {
        QTest::addColumn<QByteArray>("state");
        QTest::addColumn<QString>("expected");
        QTest::newRow("XDG_STATE_HOME")
            << QByteArray("/somewhere/state") << "/somewhere/state/testdiskspeed/history.sqlite";
        QTest::newRow("unset") << QByteArray()
                               << QDir::homePath() + "/.local/state/testdiskspeed/history.sqlite";
        // A relative path gives the same result as no path at all, since a state folder that
        // depended on the working directory would move with it.
        QTest::newRow("relative: not to be used")
            << QByteArray("state")
            << QDir::homePath() + "/.local/state/testdiskspeed/history.sqlite";
    }
    void defaultPath() {
        QFETCH(QByteArray, state);
        QFETCH(QString, expected);
        // The value read here goes back before the comparison, because a failing QCOMPARE returns
        // at once and would leave the row's value set for the tests after it.
        const QByteArray before = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", state);
        const QString path = history::DefaultHistoryPath();
        qputenv("XDG_STATE_HOME", before);
        QCOMPARE(path, expected);
    }

private:
    std::unique_ptr<QTemporaryDir> state_; // one for each test function
};

// Makes a main with a QCoreApplication, which Qt's SQL drivers need, and without a display. The
// moc file is included below because the class with Q_OBJECT is defined in this source and not in
// a header.
QTEST_GUILESS_MAIN(HistoryStoreTest)
#include "history_store_test.moc"
