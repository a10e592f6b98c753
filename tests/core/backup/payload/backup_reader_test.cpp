/*
 * Feeds JSON backup payloads to readBackupPayload in pieces of one byte up to a megabyte and
 * checks that the BackupRowSink calls are the same whatever the cut. The sink gets a row for each
 * object in a table array, notAnObject for any other element, and finish with the tables found.
 * Further tests check the Italian error messages, their byte positions and which fault is reported
 * first, also through an encrypted import that must leave the stored rows as they were.
 */
#include "core/backup/payload/backup_reader.h"
#include "core/errors.h"
#include "core/storage/athlete_repository.h"
#include "support/await_task.h"
#include "support/backup_fixture.h"
#include "support/qt_printers.h"
#include "support/sqlite_file.h"

#include <gtest/gtest.h>

using namespace deduvere;
using namespace deduvere::test;

namespace {

// Records what the reader hands on.
class RecordingSink : public BackupRowSink {
public:
    // Prints name=value with the variant shown: text quoted, integers bare, doubles with a
    // trailing d, bytes as Base64 or bytes:invalid, anything else as other.
    void row(BackupTable table, BackupRow row) override {
        QStringList members;
        for (const BackupMember& member : row) {
            QString value;
            if (std::holds_alternative<std::monostate>(member.value))
                value = QStringLiteral("null");
            else if (const auto* text = std::get_if<QString>(&member.value))
                value = u'"' + *text + u'"';
            else if (const auto* integer = std::get_if<qint64>(&member.value))
                value = QString::number(*integer);
            else if (const auto* real = std::get_if<double>(&member.value))
                value = QString::number(*real) + u'd';
            else if (const auto* bytes = std::get_if<BytesValue>(&member.value))
                value = bytes->bytes ? u"bytes:"_qs + QString::fromLatin1(bytes->bytes->toBase64())
                                     : u"bytes:invalid"_qs;
            else
                value = QStringLiteral("other");
            members << member.name + u'=' + value;
        }
        events << QString::number(int(table)) + u':' + members.join(u',');
    }
    void notAnObject(BackupTable table) override {
        events << QString::number(int(table)) + u":not an object"_qs;
    }
    // One digit per table in enum order, 1 where present, so finish 10001 marks the first and
    // fifth tables.
    void finish(const std::array<bool, backupTableCount>& present) override {
        QString tables;
        for (const bool isPresent : present)
            tables += isPresent ? u'1' : u'0';
        events << u"finish "_qs + tables;
    }

    QStringList events;
};

// Serves pieceSize-byte slices through the pull callback and nullopt once at passes the end; mid
// clips the last slice.
QStringList readAll(const QByteArray& payload, qsizetype pieceSize) {
    RecordingSink sink;
    qsizetype at = 0;
    readBackupPayload(
        [&]() -> std::optional<QByteArray> {
            if (at >= payload.size())
                return std::nullopt;
            QByteArray piece = payload.mid(at, pieceSize);
            at += pieceSize;
            return piece;
        },
        sink);
    return sink.events;
}

// The unknown member x is skipped though it holds an athlete_sheets key, and the second
// athlete_sheets array gives no row. An object is bytes only when its bytes member is a string;
// nested arrays and a numeric bytes print as other, true comes as integer 1, and an integer past
// qint64 comes as a double.
TEST(BackupReaderTest, HandsOnRowsWithTheirValuesWhateverThePieceSize) {
    const QByteArray payload =
        R"({"x":{"athlete_sheets":[{"no":1}]},"athlete_sheets":[{"id":"a","photo":{"bytes":"QQ==","n":[1,{"bytes":"x"}]},)"
        R"("deep":[[{"a":1}]],"odd":{"bytes":7},"t":true,"big":18446744073709551615,"r":2.5,"z":null},7],)"
        R"("format":1,"athlete_sheets":[{"id":"second"}],"settings":[],"athlete_fields":{}})";
    // The element 7 is no error; an empty settings array counts as present, athlete_fields written
    // as an object does not.
    const QStringList expected{
        QStringLiteral(
            R"(0:id="a",photo=bytes:QQ==,deep=other,odd=other,t=1,big=1.84467e+19d,r=2.5d,z=null)"),
        QStringLiteral("0:not an object"), QStringLiteral("finish 10001")};
    for (const qsizetype pieceSize : {qsizetype(1), qsizetype(7), qsizetype(1 << 20)})
        EXPECT_EQ(readAll(payload, pieceSize), expected) << "pieces of " << pieceSize;
}

TEST(BackupReaderTest, StringsKeepEscapesAndPositionsWhereverThePiecesEnd) {
    // 5000 plain bytes carry the string past a 4096-byte piece, so escapes and text must join
    // wherever a cut falls.
    const QByteArray plain(5000, 'k');
    const QByteArray payload = R"({"format":1,"athlete_sheets":[{"id":"a\"b\\c\nd\u00e8/)" + plain +
                               R"(\"","x":""}],"settings":[],"athlete_fields":[]})";
    const QStringList expected{u"0:id=\"a\"b\\c\ndè/"_qs + QString::fromLatin1(plain) + u"\"\",x=\"\""_qs,
                               QStringLiteral("finish 11001")};
    // A raw tab in a string is refused at its byte offset in the whole payload, whatever the piece
    // size.
    const QByteArray control = R"({"format":1,"athlete_sheets":[{"id":"abc)" + plain + "\t\"}]}";
    const QString controlMessage =
        u"Il backup non è JSON valido (posizione %1: sequenza di escape non valida)"_qs.arg(
            control.indexOf('\t'));
    for (const qsizetype pieceSize : {qsizetype(1), qsizetype(3), qsizetype(4096), qsizetype(1 << 20)}) {
        EXPECT_EQ(readAll(payload, pieceSize), expected) << "pieces of " << pieceSize;
        QString message;
        try {
            readAll(control, pieceSize);
        } catch (const FormatError& error) {
            message = error.message();
        }
        EXPECT_EQ(message, controlMessage) << "pieces of " << pieceSize;
    }
}

// A syntax fault outranks the format check: [1 fails at position 2, the end of input. When format
// is repeated the first value counts, 1.0 passes as 1, and a non-object in settings is no error,
// hence the empty message.
TEST(BackupReaderTest, RefusesInOrderOfPrecedence) {
    const struct {
        const char* name;
        QByteArray payload;
        const char* message;
    } cases[] = {
        {"not JSON although the format is wrong first", R"([1)",
         "Il backup non è JSON valido (posizione 2: manca ‘,’ o ‘]’ dopo un elemento)"},
        {"an array", R"([1])", "Formato del backup non valido"},
        {"no format", R"({"athlete_sheets":[]})", "Formato del backup non valido"},
        {"format twice, the first wins", R"({"format":2,"format":1})", "Formato del backup non valido"},
        {"format 1.0", R"({"format":1.0,"settings":[3]})", ""},
    };
    for (const auto& c : cases) {
        QString message;
        try {
            readAll(c.payload, 3);
        } catch (const FormatError& error) {
            message = error.message();
        }
        EXPECT_EQ(message, QString::fromUtf8(c.message)) << c.name;
    }
}

// The reader as an import meets it, behind the file's envelope.
class BackupReaderImportTest : public BackupFixture {};

// Each payload is encrypted and imported; besides the message, the rows must match the snapshot
// taken before.
TEST_F(BackupReaderImportTest, HostileJsonIsRefusedWithAnItalianMessageAndItsPosition) {
    awaitTask(
        repository.save(AthleteSheet({.id = QStringLiteral("1"),
                                      .createdAt = Timestamp::now(),
                                      .updatedAt = Timestamp::now(),
                                      .fields = {{QStringLiteral("cognome"), QStringLiteral("Rossi")}}})));
    const QStringList before = file.allDataRows();
    const QByteArray good = backup(sheetRow("a"), fieldRows("a", "A", "1"));
    const QByteArray unclosed = R"({"format":1,"x":)" + QByteArray(140000, '[');
    const QByteArray withField =
        backup(sheetRow("a"), R"({"athlete_id":"a","field_key":"cognome","value":"X"})");
    // A lone high surrogate is reported at valueAt + 1, its backslash; a lone low one at valueAt +
    // 8, past the closing quote.
    const qsizetype valueAt = withField.indexOf(R"("X")");
    const struct {
        const char* name;
        QByteArray payload;
        QString message;
    } cases[] = {
        {"nesting 140,000 deep, never closed", unclosed,
         QStringLiteral("Il backup non è JSON valido (posizione %1: valore non valido)")
             .arg(unclosed.size())},
        {"a NUL and junk after the object", good + QByteArray("\0junk", 5),
         QStringLiteral("Il backup non è JSON valido (posizione %1: altro testo dopo il valore)")
             .arg(good.size())},
        {"a lone high surrogate", QByteArray(withField).replace(R"("X")", R"("\ud800")"),
         QStringLiteral("Il backup non è JSON valido (posizione %1: surrogato UTF-16 isolato)")
             .arg(valueAt + 1)},
        {"a lone low surrogate", QByteArray(withField).replace(R"("X")", R"("\udc00")"),
         QStringLiteral("Il backup non è JSON valido (posizione %1: surrogato UTF-16 isolato)")
             .arg(valueAt + 8)},
        {"a number too big for a double", R"({"format":1,"x":1e400})",
         QStringLiteral("Il backup non è JSON valido (posizione 16: numero troppo grande)")},
        {"a member without its colon", R"({"format" 1})",
         QStringLiteral("Il backup non è JSON valido (posizione 10: manca ‘:’ dopo il nome di un membro)")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(importError(codec.encrypt(c.payload)), c.message) << c.name;
        EXPECT_EQ(file.allDataRows(), before) << c.name;
    }
}

// mid(1) drops the backup's opening brace so its members continue the object holding the deep
// ignored array.
TEST_F(BackupReaderImportTest, DeepNestingInAnIgnoredMemberIsReadWithoutRecursion) {
    const QByteArray deep = QByteArray(140000, '[') + QByteArray(140000, ']');
    EXPECT_EQ(importPayload(R"({"format":1,"x":)" + deep + "," +
                            backup(sheetRow("a"), fieldRows("a", "A", "1")).mid(1)),
              1);
}

} // namespace
