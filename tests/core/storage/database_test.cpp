/*
 * Tests `Database`, the queued SQLite layer. Jobs such as `insert`, `run` and `transaction` are
 * issued as tasks, and each job gets a `SqlSession` to work with. The tests cover how opening can
 * fail and then recover, how values keep their type on a round trip, conflict handling, and how
 * prepared inserts are reused across changing row shapes. They also cover rollback, the order jobs
 * run in, quoting of identifiers, statements run from inside a row callback, and `DiskWriteback`
 * flushing of the file. The fixture opens a file under a `layer` folder of the working directory,
 * with a table `t` whose `k` is the key.
 */
#include "core/errors.h"
#include "core/storage/database.h"
#include "core/storage/disk_writeback.h"
#include "support/await_task.h"
#include "support/sql_jobs.h"

#include <QDir>

#include <functional>
#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace deduvere;
using namespace deduvere::test;

namespace {

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        // `v` is declared without a type, so SQLite gives it no affinity and each value keeps the
        // storage class it was written with.
        database.open({.version = 1, .onCreate = [](SqlSession& session, int) {
                           session.execute(QStringLiteral("CREATE TABLE t (k TEXT PRIMARY KEY, v)"));
                       }});
    }

    // Formats each row as "k=v"; a null `v` turns into an empty string, so it reads "c=".
    QStringList keysAndValues(const QString& table = QStringLiteral("t")) {
        QStringList result;
        for (const QVariantList& row :
             awaitTask(querySql(database, QStringLiteral("SELECT k, v FROM %1 ORDER BY k").arg(table))))
            result << row[0].toString() + QLatin1Char('=') + row[1].toString();
        return result;
    }

    Database database{QDir::current().absoluteFilePath(QStringLiteral("layer/test.sqlite"))};
};

TEST(DatabaseOpeningTest, AFailedOpeningFailsTheJobsAfterItUntilOneOpensTheFileAndCloseEndsThat) {
    {
        // A plain file named `blocked` stands where the data folder must be created, so the first
        // open cannot create its folder.
        QFile blocker(QStringLiteral("blocked")); // a file where the folder should be
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    Database database(QDir::current().absoluteFilePath(QStringLiteral("blocked/test.sqlite")));
    database.open({.version = 1, .onCreate = [](SqlSession& session, int) {
                       session.execute(QStringLiteral("CREATE TABLE t (k TEXT PRIMARY KEY, v)"));
                   }});
    EXPECT_TRUE(errorOf(executeSql(database, QStringLiteral("INSERT INTO t VALUES ('a', 1)")))
                    .startsWith(QStringLiteral("impossibile creare la cartella dei dati")));

    // Once the blocking file is removed, the next job opens the file and runs `onCreate`; the row
    // 'a' from the failed job never landed, so only 'b' is there.
    ASSERT_TRUE(QFile::remove(QStringLiteral("blocked")));
    awaitTask(executeSql(database, QStringLiteral("INSERT INTO t VALUES ('b', 2)")));
    EXPECT_EQ(awaitTask(querySql(database, QStringLiteral("SELECT k FROM t"))).size(), 1u);

    awaitTask(database.close());
    // After `close()`, jobs fail with a fixed message instead of reopening the file.
    EXPECT_EQ(errorOf(executeSql(database, QStringLiteral("SELECT 1"))), QStringLiteral("database is not open"));
}

TEST_F(DatabaseTest, ValuesComeBackOfTheKindTheyWentIn) {
    // A byte string with an embedded zero and a byte that is not valid UTF-8, so it must come back
    // as a blob and not as text.
    const QByteArray bytes("\x00\x01\xff", 3);
    // `1 << 40` does not fit in 32 bits, so a narrower integer path would lose it; the empty
    // `QVariant` goes in as SQL NULL.
    const QVariant values[] = {QVariant(QStringLiteral("testo è")), QVariant::fromValue<qint64>(1LL << 40),
                               QVariant(bytes), QVariant()};
    int n = 0;
    // Keys "0" to "3" sort in insertion order, so `read[i]` matches `values[i]`.
    for (const QVariant& value : values)
        awaitTask(database.insert(QStringLiteral("t"), {{QStringLiteral("k"), QString::number(n++)}, {QStringLiteral("v"), value}}));

    QVariantList read;
    QStringList columns;
    awaitTask(database.run([&](SqlSession& session) {
        session.forEachRow(QStringLiteral("SELECT v FROM t ORDER BY k"), {}, [&](const SqlCursor& row) {
            read << row.value(0);
            columns << row.columnName(0);
        });
    }));
    ASSERT_EQ(read.size(), 4);
    EXPECT_EQ(read[0].typeId(), QMetaType::QString);
    EXPECT_EQ(read[0].toString(), QStringLiteral("testo è"));
    EXPECT_EQ(read[1].typeId(), QMetaType::LongLong);
    EXPECT_EQ(read[1].toLongLong(), 1LL << 40);
    EXPECT_EQ(read[2].typeId(), QMetaType::QByteArray);
    EXPECT_EQ(read[2].toByteArray(), bytes);
    EXPECT_TRUE(read[3].isNull());
    EXPECT_EQ(columns, QStringList(4, QStringLiteral("v")));
}

TEST_F(DatabaseTest, ReplaceAlgorithmReplacesAndPlainInsertFailsWithSqliteMessage) {
    // The second insert uses the same key 'a': with `Replace` it overwrites value 1 with 2. The
    // third, a plain insert, fails with SQLite's own constraint message and leaves 'a=2' in place.
    awaitTask(database.insert(QStringLiteral("t"), {{QStringLiteral("k"), QStringLiteral("a")}, {QStringLiteral("v"), 1}}));
    awaitTask(database.insert(QStringLiteral("t"), {{QStringLiteral("k"), QStringLiteral("a")}, {QStringLiteral("v"), 2}},
                              ConflictAlgorithm::Replace));
    EXPECT_EQ(keysAndValues(), QStringList{QStringLiteral("a=2")});

    EXPECT_EQ(errorOf(database.insert(QStringLiteral("t"),
                                      {{QStringLiteral("k"), QStringLiteral("a")}, {QStringLiteral("v"), 3}})),
              QStringLiteral("UNIQUE constraint failed: t.k"));
    EXPECT_EQ(keysAndValues(), QStringList{QStringLiteral("a=2")});
}

// Inserts of one shape reuse their statement; each change of table, columns or their order must
// still reach its own.
TEST_F(DatabaseTest, InsertsWhoseShapeChangesFromOneRowToTheNextLandWhereTheyShould) {
    const QString k = QStringLiteral("k");
    const QString v = QStringLiteral("v");
    const QString t = QStringLiteral("t");
    const QString u = QStringLiteral("u");
    awaitTask(database.transaction([&](SqlSession& session) {
        session.execute(QStringLiteral("CREATE TABLE u (k TEXT, v)"));
        // Row two reorders the columns, row three leaves `v` out, rows four and five switch to `u`
        // with one and then two columns, and row six returns to `t`. Each change must prepare a
        // new statement, not reuse the last one.
        session.insert(t, {{k, QStringLiteral("a")}, {v, 1}});
        session.insert(t, {{v, 2}, {k, QStringLiteral("b")}});
        session.insert(t, {{k, QStringLiteral("c")}});
        session.insert(u, {{k, QStringLiteral("d")}});
        session.insert(u, {{k, QStringLiteral("e")}, {v, 5}});
        session.insert(t, {{k, QStringLiteral("f")}, {v, 6}});
    }));
    EXPECT_EQ(keysAndValues(),
              (QStringList{QStringLiteral("a=1"), QStringLiteral("b=2"), QStringLiteral("c="), QStringLiteral("f=6")}));
    EXPECT_EQ(keysAndValues(u), (QStringList{QStringLiteral("d="), QStringLiteral("e=5")}));
}

TEST_F(DatabaseTest, TransactionRollsBackWhenItsThirdStatementFails) {
    awaitTask(database.insert(QStringLiteral("t"), {{QStringLiteral("k"), QStringLiteral("z")}, {QStringLiteral("v"), 0}}));
    const QString error = errorOf(database.transaction([](SqlSession& session) {
        // The failing third insert repeats key 'a'; rolling back also undoes the second
        // statement's update, so 'z' keeps 0.
        session.insert(QStringLiteral("t"), {{QStringLiteral("k"), QStringLiteral("a")}, {QStringLiteral("v"), 1}});
        session.execute(QStringLiteral("UPDATE t SET v = 9 WHERE k = ?"), {QStringLiteral("z")});
        session.insert(QStringLiteral("t"), {{QStringLiteral("k"), QStringLiteral("a")}, {QStringLiteral("v"), 2}});
    }));
    EXPECT_EQ(error, QStringLiteral("UNIQUE constraint failed: t.k"));
    EXPECT_EQ(keysAndValues(), QStringList{QStringLiteral("z=0")});

    // The connection stays usable, and a transaction whose action throws rolls back as well.
    EXPECT_EQ(errorOf(database.transaction([](SqlSession& session) {
                  session.execute(QStringLiteral("DELETE FROM t"));
                  throw FormatError(QStringLiteral("Dati non validi"));
              })),
              QStringLiteral("Dati non validi"));
    EXPECT_EQ(keysAndValues(), QStringList{QStringLiteral("z=0")});
}

TEST_F(DatabaseTest, OperationsRunInTheOrderIssued) {
    // Issued without waiting in between: each must see the one before it.
    auto first = database.insert(QStringLiteral("t"), {{QStringLiteral("k"), QStringLiteral("a")}, {QStringLiteral("v"), 1}});
    auto second = executeSql(database, QStringLiteral("UPDATE t SET v = 2 WHERE k = 'a'"));
    // The transaction returns the values it read, so the test can see which earlier jobs had
    // already run.
    auto third = database.transaction([](SqlSession& session) {
        QVariantList values;
        session.forEachRow(QStringLiteral("SELECT v FROM t"), {},
                           [&](const SqlCursor& row) { values << row.value(0); });
        return values;
    });
    auto fourth = executeSql(database, QStringLiteral("DELETE FROM t WHERE v = 2"));
    awaitTask(std::move(first));
    awaitTask(std::move(second));
    // A single 2 shows the transaction ran after both the insert and the update.
    EXPECT_EQ(awaitTask(std::move(third)), QVariantList{qint64(2)});
    awaitTask(std::move(fourth));
    EXPECT_TRUE(keysAndValues().isEmpty()); // run before the update, the delete would have left a=2
}

TEST_F(DatabaseTest, QuotesIdentifiersAndBindsValues) {
    const QString hostile = QStringLiteral("x'); DROP TABLE t; --");
    // The text goes in as a bound value, so it is stored word for word and `t` survives.
    awaitTask(database.insert(QStringLiteral("t"), {{QStringLiteral("k"), hostile}, {QStringLiteral("v"), hostile}}));
    EXPECT_EQ(keysAndValues(), QStringList{hostile + QLatin1Char('=') + hostile});
    // The column name is quoted as an identifier, so SQLite reports it as an unknown column
    // instead of running the rest of it.
    EXPECT_EQ(errorOf(database.insert(QStringLiteral("t"), {{QStringLiteral("k\" TEXT); DROP TABLE t; --"), 1}})),
              QStringLiteral("table t has no column named k\" TEXT); DROP TABLE t; --"));
    // Inner double quotes are doubled, and the whole name is wrapped in double quotes.
    EXPECT_EQ(quotedIdentifier(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
}

// Statements run from a row callback must leave the cursor that calls it intact.
TEST_F(DatabaseTest, StatementsRunWhileReadingRowsLeaveTheReadingCursorIntact) {
    const QString read = QStringLiteral("SELECT k FROM t ORDER BY k");
    struct Case {
        const char* name;
        std::function<void(SqlSession&, int row)> duringRow;
    };
    const Case cases[] = {
        {"more distinct statements than the session keeps prepared",
         [](SqlSession& session, int row) {
             for (int i = 0; i < 70; ++i)
                 session.execute(QStringLiteral("SELECT %1 + %2").arg(row).arg(i));
         }},
        {"the reading statement itself",
         [&](SqlSession& session, int) {
             int rows = 0;
             // Runs the very SQL being read, nested inside its own row callback; the nested pass
             // must see all 3 rows and leave the outer cursor where it was.
             session.forEachRow(read, {}, [&](const SqlCursor&) { ++rows; });
             EXPECT_EQ(rows, 3);
         }},
    };
    for (const char* key : {"a", "b", "c"})
        awaitTask(database.insert(QStringLiteral("t"), {{QStringLiteral("k"), QString::fromLatin1(key)}}));
    for (const Case& c : cases) {
        QStringList seen;
        const QString error = errorOf(database.run([&](SqlSession& session) {
            session.forEachRow(read, {}, [&](const SqlCursor& row) {
                seen << row.text(0);
                // If the outer cursor were reset, it would restart at 'a'; throwing after a fourth
                // row turns that case into an error instead of an endless loop.
                if (seen.size() > 3)
                    throw StorageError(QStringLiteral("rows read again"));
                c.duringRow(session, static_cast<int>(seen.size()));
            });
        }));
        EXPECT_EQ(error, QString()) << c.name;
        EXPECT_EQ(seen, (QStringList{"a", "b", "c"})) << c.name;
    }
}

TEST_F(DatabaseTest, WritebackFindsSQLitesOwnDescriptorOfTheFile) {
    // Each row carries a 200000-byte value, so the transaction writes enough pages for the flushes
    // to have data to push.
    awaitTask(database.insert(QStringLiteral("t"), {{QStringLiteral("k"), QStringLiteral("a")},
                                                   {QStringLiteral("v"), QByteArray(200000, 'x')}}));
    // Writes go on while the flushes it starts run on their own thread.
    const int descriptor = awaitTask(database.transaction([](SqlSession& session) {
        DiskWriteback writeback(session);
        for (int i = 0; i < 20; ++i) {
            session.insert(QStringLiteral("t"),
                           {{QStringLiteral("k"), QString::number(i)}, {QStringLiteral("v"), QByteArray(200000, 'y')}});
            writeback.start();
        }
        return writeback.descriptor();
    }));
    // Matching device and inode show that the descriptor found belongs to the database file at
    // `path()`.
    struct stat open {};
    struct stat file {};
    ASSERT_EQ(fstat(descriptor, &open), 0);
    ASSERT_EQ(stat(database.path().toUtf8().constData(), &file), 0);
    EXPECT_EQ(open.st_dev, file.st_dev);
    EXPECT_EQ(open.st_ino, file.st_ino);
    // Still SQLite's: the connection goes on working.
    EXPECT_EQ(keysAndValues().size(), 21);
}

// A failed flush is told once per open file: the commit's own would not hear of it, so the
// transaction must end on it instead of committing over pages that never reached the disk.
TEST_F(DatabaseTest, AFailedFlushRollsTheTransactionBack) {
    // The injected flush fails with `EIO` for any descriptor it is given.
    const auto failingFlush = [](int) { return EIO; };
    const QString error = errorOf(database.transaction([&](SqlSession& session) {
        DiskWriteback writeback(session, failingFlush);
        session.insert(QStringLiteral("t"), {{QStringLiteral("k"), QStringLiteral("a")},
                                             {QStringLiteral("v"), QByteArray(200000, 'z')}});
        writeback.start();
        writeback.finish();
    }));
    // The disk error surfaces as the transaction's error, and the insert is rolled back, leaving
    // `t` empty.
    EXPECT_EQ(error, QStringLiteral("errore di lettura o scrittura sul disco"));
    EXPECT_TRUE(keysAndValues().isEmpty());
}

} // namespace
