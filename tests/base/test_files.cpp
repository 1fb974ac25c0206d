// The text files of the data folder: quoted values, Windows-1252 and UTF-8 text,
// and the replacement of a file that never leaves half of it.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "base/atomic_file.h"
#include "base/file_calls.h"
#include "base/file_errors.h"
#include "base/journal.h"
#include "base/quoted_values.h"
#include "base/staged_file.h"
#include "base/textfile.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;

namespace {

// Lists every entry of a folder, hidden and system ones included, without "." and "..", sorted by
// name. Tests compare the whole listing before and after a call, so any staged or temporary file
// left beside the target shows up as an extra name.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

// A Qt Test class. Each slot with a _data partner runs once per row added there, and the slot
// reads that row's columns by name with QFETCH.
class TestFiles : public QObject {
    Q_OBJECT

  private slots:
    void readValues_data();
    void readValues();
    void valuesByRules_data();
    void valuesByRules();
    void writeValues_data();
    void writeValues();
    void valuesRoundTripThroughAFile();

    void windows1252EveryByteRoundTrips();
    void windows1252Characters_data();
    void windows1252Characters();
    void encodeReportsMissingCharacters_data();
    void encodeReportsMissingCharacters();
    void decodeTextChoosesTheEncoding_data();
    void decodeTextChoosesTheEncoding();
    void utf8FileWithByteOrderMark();
    void readMissingFileFails();

    void writeReplacesTheOldFile();
    void copyReplacesTheTarget();
    void copyOfALargeFile();
    void oneCopy_data();
    void oneCopy();
    void failedWriteLeavesOldFile_data();
    void failedWriteLeavesOldFile();
    void failedCopyLeavesOldFile_data();
    void failedCopyLeavesOldFile();
    void replacementKeepsPermissions();
    void stagedFiles_data();
    void stagedFiles();
    void newContentSyncedBeforeItIsPut_data();
    void newContentSyncedBeforeItIsPut();
    void unsyncedFolderIsTold_data();
    void unsyncedFolderIsTold();
};

// ---- Quoted values ----

void TestFiles::readValues_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");

    // The trailing blank of "1X " survives because it sits inside quotes. The next rows show that
    // blanks outside quotes are trimmed.
    QTest::newRow("one per line, CR LF") << "\"J01\"\r\n\"1X \"\r\n" << QStringList{"J01", "1X "};
    QTest::newRow("one line, commas") << "\"a\",\"b\",\"c\"\r\n" << QStringList{"a", "b", "c"};
    QTest::newRow("comma inside quotes is kept")
        << "\"Peña, la\",\"x\"" << QStringList{"Peña, la", "x"};
    QTest::newRow("LF only") << "\"a\"\n\"b\"\n" << QStringList{"a", "b"};
    // A lone CR ends a line as well, and values without quotes are read bare.
    QTest::newRow("CR only") << "1\r2\r" << QStringList{"1", "2"};
    QTest::newRow("line ends and commas mixed")
        << "\"a\",1\r\n2\n\"b\",\"c\"\r\n3" << QStringList{"a", "1", "2", "b", "c", "3"};
    QTest::newRow("no line end after the last value") << "\"a\",\"b\"" << QStringList{"a", "b"};
    QTest::newRow("empty value between commas") << "a,,b\r\n" << QStringList{"a", "", "b"};
    // A lone comma gives two empty values, one on each side of it. Empty text, a few rows down,
    // gives no value at all.
    QTest::newRow("two empty values") << "," << QStringList{"", ""};
    QTest::newRow("empty value at the line end") << "a,\r\nb" << QStringList{"a", "", "b"};
    QTest::newRow("empty quoted value") << "\"\",\"\"\r\n" << QStringList{"", ""};
    QTest::newRow("blanks around unquoted values trimmed")
        << "  12 ,\t3.5  \r\n  x y  " << QStringList{"12", "3.5", "x y"};
    QTest::newRow("blanks inside quotes kept") << "\" 1X \",\"  \"" << QStringList{" 1X ", "  "};
    QTest::newRow("blanks around a quoted value dropped") << "  \"a\"  ,  \"b\"\r\n"
                                                          << QStringList{"a", "b"};
    // Only lines with nothing on them add nothing. In "a,\r\nb" above, the comma itself is what
    // makes the empty value.
    QTest::newRow("empty lines give no value") << "a\r\n\r\n\n\"b\"\r\n\r\n"
                                               << QStringList{"a", "b"};
    QTest::newRow("empty text") << "" << QStringList{};
    // An open quote does not make the read fail: the value simply takes the rest of the text.
    QTest::newRow("unterminated quote runs to the end") << "1,\"abc" << QStringList{"1", "abc"};
    // Values come back as text only; no number or boolean is converted.
    QTest::newRow("booleans and numbers stay text")
        << "#TRUE#,-1.5,.5" << QStringList{"#TRUE#", "-1.5", ".5"};
    QTest::newRow("settings line")
        << "\"HP\",\"1\",\"tok\",.5,0,0,0,0,0,0,5,\"J01.VAC\"\r\n"
        << QStringList{"HP", "1", "tok", ".5", "0", "0", "0", "0", "0", "0", "5", "J01.VAC"};
}

void TestFiles::readValues() {
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(readQuotedValues(text), expected);
    // The same values from the bytes of a file held in memory.
    QBuffer file;
    file.setData(text.toUtf8());
    // The list starts non-empty, so the comparison proves that readValuesFile replaces its
    // contents rather than appending to them.
    QStringList fromFile{QStringLiteral("stale")};
    // The buffer is handed over without being opened, and the test expects success. Contrast this
    // with readMissingFileFails, where a buffer opened write-only must fail.
    QVERIFY(readValuesFile(file, &fromFile));
    QCOMPARE(fromFile, expected);
}

// The rules a format may change, each row read with the common ones and with
// those of a file of one value a line. A file's bytes give the same values as
// its decoded text.
void TestFiles::valuesByRules_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("common");
    QTest::addColumn<QStringList>("oneALine");
    // A line holding only tabs and blanks yields no value under either set of rules.
    QTest::newRow("a line of tabs")
        << "1X2\r\n\t\t\t\r\n \t \r\n2" << QStringList{"1X2", "2"} << QStringList{"1X2", "2"};
    QTest::newRow("blanks around a bare value")
        << "1X2 \r\n1X2\t\v\f\r\n \v1X2" << QStringList{"1X2", "1X2", "1X2"}
        << QStringList{"1X2", "1X2", "1X2"};
    QTest::newRow("blanks inside quotes") << "\" 1X2\t\"\r\n"
                                          << QStringList{" 1X2\t"} << QStringList{" 1X2\t"};
    // The blanks are the same whatever the encoding: a byte reader cannot tell
    // a no-break space from part of another character.
    QTest::newRow("a no-break space is kept")
        << QStringLiteral("\u00A01X2\u00A0\r\n") << QStringList{QStringLiteral("\u00A01X2\u00A0")}
        << QStringList{QStringLiteral("\u00A01X2\u00A0")};
    // The common rules give "1X2," two values and "2,," three, and the lone comma two, which makes
    // seven. With one value a line, a comma at the line's end adds no empty value: "1X2" alone,
    // "2" and "", then "".
    QTest::newRow("a final comma")
        << "1X2,\r\n2,,\r\n," << QStringList{"1X2", "", "2", "", "", "", ""}
        << QStringList{"1X2", "2", "", ""};
    // The blanks after the final comma do not change the outcome: the one-a-line rules still add
    // no empty value.
    QTest::newRow("a final comma, blanks after it")
        << "1X2, \t" << QStringList{"1X2", ""} << QStringList{"1X2"};
    // Under the common rules a quote runs across line ends, so the CR LF pairs become part of the
    // value. With one value a line, each line end closes the open quote.
    QTest::newRow("a quote open at the line's end")
        << "\"1X2\r\n2\r\n\"X\",1" << QStringList{"1X2\r\n2\r\n", "1"}
        << QStringList{"1X2", "2", "X", "1"};
    QTest::newRow("a quote open at the text's end")
        << "1,\"X2" << QStringList{"1", "X2"} << QStringList{"1", "X2"};
}

void TestFiles::valuesByRules() {
    QFETCH(QString, text);
    QFETCH(QStringList, common);
    QFETCH(QStringList, oneALine);
    // The rules for a file of one value a line. A default-constructed QuotedValueRules gives the
    // common rules used by the first comparison.
    const QuotedValueRules lineRules{true, false};
    QCOMPARE(readQuotedValues(text), common);
    QCOMPARE(readQuotedValues(text, lineRules), oneALine);
    // A sink for the byte-level reader. start clears the current value and character appends one
    // byte. end keeps only the first length bytes of what was appended and decodes them as UTF-8,
    // so the reader alone decides where each value stops.
    struct Bytes {
        QStringList values;
        QByteArray value;
        void start(qint64, bool, bool) { value.clear(); }
        void character(char c) { value.append(c); }
        void end(qsizetype length, bool) { values << QString::fromUtf8(value.left(length)); }
    };
    const QByteArray bytes = text.toUtf8();
    // The same text as UTF-8 bytes is fed to the byte reader under both rule sets. Its values must
    // equal those of the text reader row for row.
    for (const bool oneValueALine : {false, true}) {
        Bytes sink;
        QuotedValueReader<char, Bytes> reader(sink, oneValueALine ? lineRules : QuotedValueRules{});
        // Each byte is passed with its offset in the text.
        for (qsizetype i = 0; i < bytes.size(); ++i) reader.step(bytes[i], i);
        // finish gets the end offset and closes any value still open, as in the rows whose quote
        // is never closed.
        reader.finish(bytes.size());
        QCOMPARE(sink.values, oneValueALine ? oneALine : common);
    }
}

void TestFiles::writeValues_data() {
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QString>("perLine");
    QTest::addColumn<QString>("oneLine");

    // Strings are quoted and numbers bare. 0.5 is written ".5" with no leading zero, and 2.0 is
    // written as "2".
    QTest::newRow("strings quoted, numbers bare")
        << QVariantList{QStringLiteral("J01"), 3, 0.5, -1.5, 2.0}
        << "\"J01\"\r\n3\r\n.5\r\n-1.5\r\n2\r\n"
        << "\"J01\",3,.5,-1.5,2\r\n";
    QTest::newRow("blank-padded sign sets keep their blanks")
        << QVariantList{QStringLiteral("1  "), QStringLiteral("1X2"), QString()}
        << "\"1  \"\r\n\"1X2\"\r\n\"\"\r\n"
        << "\"1  \",\"1X2\",\"\"\r\n";
    QTest::newRow("booleans") << QVariantList{true, false} << "#TRUE#\r\n#FALSE#\r\n"
                              << "#TRUE#,#FALSE#\r\n";
    // The format has no escape for a quote inside a value, so the quote is dropped: a"b is written
    // as "ab".
    QTest::newRow("a double quote cannot be stored")
        << QVariantList{QStringLiteral("a\"b")} << "\"ab\"\r\n"
        << "\"ab\"\r\n";
    QTest::newRow("large count") << QVariantList{qint64(4782969)} << "4782969\r\n"
                                 << "4782969\r\n";
    // With no values, the per-line form gives empty text, while the one-line form still ends its
    // single line with CR LF.
    QTest::newRow("nothing") << QVariantList{} << ""
                             << "\r\n";
}

void TestFiles::writeValues() {
    QFETCH(QVariantList, values);
    QFETCH(QString, perLine);
    QFETCH(QString, oneLine);
    QCOMPARE(writeValuesPerLine(values), perLine);
    QCOMPARE(writeValuesOneLine(values), oneLine);
}

void TestFiles::valuesRoundTripThroughAFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("J01.VAC"));
    const QVariantList values{QStringLiteral("Atlético - Peña, º1"),
                              QStringLiteral("1X "),
                              QStringLiteral("12,50 €/"),
                              QStringLiteral(""),
                              7,
                              0.75,
                              QStringLiteral("¿Qué? ¡Sí!")};
    QStringList expected;
    // The expected text is each value's toString(), except the double 0.75. QVariant would give
    // "0.75" for it, but the writer gives ".75".
    for (const QVariant& v : values)
        expected.append(v.typeId() == QMetaType::Double ? QStringLiteral(".75") : v.toString());

    for (bool oneLine : {false, true}) {
        const QString text = oneLine ? writeValuesOneLine(values) : writeValuesPerLine(values);
        // writeFileStaged returns a Failure that tests false on success; its reason is printed if
        // the check fails.
        const Failure written = writeFileStaged(path, encodeWindows1252(text));
        QVERIFY2(!written, qPrintable(written.reason));
        QString error;
        // Stored in Windows-1252 with CR LF: one byte per character.
        const QByteArray bytes = readBytes(path);
        // Every character here has one Windows-1252 byte, including é, ñ, º and €, and each line
        // end is two characters, CR and LF. So the byte count equals the character count.
        QCOMPARE(bytes.size(), text.size());
        QVERIFY(
            bytes.contains("Atl\xE9tico - Pe\xF1"
                           "a, \xBA"
                           "1"));
        QVERIFY(bytes.contains("12,50 \x80/"));
        QVERIFY(bytes.endsWith("\r\n"));
        QString back;
        // These bytes are not valid UTF-8 (É is the single byte E9), so, as in the decodeText
        // rows, the whole text is taken as Windows-1252 and comes back unchanged.
        QVERIFY(readTextFile(path, &back, &error));
        QCOMPARE(back, text);
        QCOMPARE(readQuotedValues(back), expected);
        QStringList values;
        QVERIFY(readValuesFile(path, &values, &error));
        QCOMPARE(values, expected);
    }
}

// ---- Windows-1252 and UTF-8 ----

void TestFiles::windows1252EveryByteRoundTrips() {
    // Every byte from 0 to 255, in order.
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(char(b));
    const QString text = decodeWindows1252(all);
    QCOMPARE(text.size(), 256);
    bool lossless = false;
    // The flag starts false, so this check proves the encoder sets it when no character was
    // replaced.
    QCOMPARE(encodeWindows1252(text, &lossless), all);
    QVERIFY(lossless);
    // Every byte that holds a character gives a distinct one.
    QSet<QChar> seen;
    // Bytes below 0x20 are left out of the distinctness check. Of the rest, 224 bytes must give
    // 224 different characters.
    for (int b = 0x20; b < 256; ++b) seen.insert(text[b]);
    QCOMPARE(seen.size(), 256 - 0x20);
}

void TestFiles::windows1252Characters_data() {
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("unicode");
    QTest::newRow("space") << 0x20 << 0x20;
    QTest::newRow("e acute") << 0xE9 << 0xE9;
    QTest::newRow("n tilde") << 0xF1 << 0xF1;
    QTest::newRow("N tilde") << 0xD1 << 0xD1;
    QTest::newRow("euro") << 0x80 << 0x20AC;
    QTest::newRow("ordinal") << 0xBA << 0xBA;
    QTest::newRow("inverted exclamation") << 0xA1 << 0xA1;
    QTest::newRow("inverted question") << 0xBF << 0xBF;
    QTest::newRow("left single quote") << 0x91 << 0x2018;
    QTest::newRow("right double quote") << 0x94 << 0x201D;
    QTest::newRow("en dash") << 0x96 << 0x2013;
    QTest::newRow("trade mark") << 0x99 << 0x2122;
    QTest::newRow("Y diaeresis") << 0x9F << 0x178;
    QTest::newRow("y diaeresis") << 0xFF << 0xFF;
}

// Each row is checked both ways: one byte decoded to its character, and that character encoded
// back to the same single byte.
void TestFiles::windows1252Characters() {
    QFETCH(int, byte);
    QFETCH(int, unicode);
    const QByteArray one(1, char(byte));
    QCOMPARE(int(decodeWindows1252(one).at(0).unicode()), unicode);
    bool lossless = false;
    QCOMPARE(encodeWindows1252(QString(QChar(unicode)), &lossless), one);
    QVERIFY(lossless);
}

void TestFiles::encodeReportsMissingCharacters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("lossless");
    QTest::newRow("all present") << QStringLiteral("Peña €")
                                 << QByteArray(
                                        "Pe\xF1"
                                        "a \x80")
                                 << true;
    QTest::newRow("greek omega") << QStringLiteral("a\u03A9b") << QByteArray("a?b") << false;
    // Byte 0x80 decodes to the euro sign U+20AC, so the character U+0080 itself has no byte of its
    // own and becomes '?'.
    QTest::newRow("C1 control with a 1252 meaning")
        << QString(QChar(0x80)) << QByteArray("?") << false;
    QTest::newRow("chinese") << QStringLiteral("x\u4E2D") << QByteArray("x?") << false;
    // A real '?' in the text leaves the flag true: the flag tracks replaced characters, not the
    // presence of '?' in the output.
    QTest::newRow("question mark itself is fine")
        << QStringLiteral("¿?") << QByteArray("\xBF?") << true;
}

void TestFiles::encodeReportsMissingCharacters() {
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    QFETCH(bool, lossless);
    // The flag starts opposite to the expected answer, so the check proves the encoder writes it
    // in both directions.
    bool got = !lossless;
    QCOMPARE(encodeWindows1252(text, &got), expected);
    QCOMPARE(got, lossless);
    QCOMPARE(encodeWindows1252(text), expected);  // the flag is optional
}

// Bytes that form valid UTF-8 are decoded as UTF-8. Any invalid sequence makes the whole text
// decode byte by byte as Windows-1252, as the following rows show.
void TestFiles::decodeTextChoosesTheEncoding_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::newRow("ASCII") << QByteArray("\"J01\"\r\n") << QStringLiteral("\"J01\"\r\n");
    QTest::newRow("UTF-8") << QByteArray(
                                  "Pe\xC3\xB1"
                                  "a \xE2\x82\xAC\n")
                           << QStringLiteral("Peña €\n");
    QTest::newRow("UTF-8, four bytes")
        << QByteArray("\xF0\x9F\x98\x80") << QString::fromUtf8("\xF0\x9F\x98\x80");
    QTest::newRow("Windows-1252") << QByteArray(
                                         "Pe\xF1"
                                         "a \x80\r\n")
                                  << QStringLiteral("Peña €\r\n");
    // C3 A9 is valid UTF-8, but the stray E9 after it is not. So all three bytes are read as
    // Windows-1252, giving three characters, the first two no longer joined.
    QTest::newRow("UTF-8 then a stray byte: all 1252")
        << QByteArray("\xC3\xA9\xE9") << QStringLiteral("Ã©é");
    // A sequence cut short at the end of the text counts as invalid, just like a stray byte in the
    // middle.
    QTest::newRow("cut sequence at the end") << QByteArray("ab\xC3") << QStringLiteral("abÃ");
    // Overlong forms, surrogate code points and values past U+10FFFF are all rejected as UTF-8, so
    // each byte is decoded on its own.
    QTest::newRow("overlong form") << QByteArray("\xC0\xAF") << QStringLiteral("À¯");
    QTest::newRow("overlong three bytes") << QByteArray("\xE0\x80\xAF") << QStringLiteral("à€¯");
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << QStringLiteral("í\u00A0€");
    QTest::newRow("beyond U+10FFFF")
        << QByteArray("\xF4\x90\x80\x80") << QStringLiteral("ô\u0090€€");
    QTest::newRow("empty") << QByteArray() << QString();
}

// decodeText, readTextFile on a path and readTextFile on a buffer holding the same bytes must all
// agree.
void TestFiles::decodeTextChoosesTheEncoding() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QCOMPARE(decodeText(bytes), expected);
    // Read from a file and from the same bytes in memory.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("J01.VAC"));
    writeBytes(path, bytes);
    QString fromFile, fromMemory;
    QVERIFY(readTextFile(path, &fromFile));
    QCOMPARE(fromFile, expected);
    QBuffer memory;
    memory.setData(bytes);
    QVERIFY(readTextFile(memory, &fromMemory));
    QCOMPARE(fromMemory, expected);
}

void TestFiles::utf8FileWithByteOrderMark() {
    // Editors often put a byte order mark in front of a UTF-8 file; it is no value.
    const QByteArray bytes("\xEF\xBB\xBF\"Peña\",1\r\n");
    // The expected first value is "Peña" with no mark in front, so the mark is gone by the time
    // the values are read.
    QCOMPARE(readQuotedValues(decodeText(bytes)), (QStringList{"Peña", "1"}));
}

void TestFiles::readMissingFileFails() {
    QTemporaryDir dir;
    // Both outputs start as "kept", so the checks prove that a failed read leaves them untouched
    // and only fills in the error.
    QString text = QStringLiteral("kept"), error;
    QVERIFY(!readTextFile(dir.filePath(QStringLiteral("configmv.cfg")), &text, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(text, QStringLiteral("kept"));
    QStringList values{QStringLiteral("kept")};
    error.clear();
    QVERIFY(!readValuesFile(dir.filePath(QStringLiteral("configmv.cfg")), &values, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(values, QStringList{"kept"});
    // A device open for writing only is no file to read.
    QByteArray bytes("\"a\"\r\n");
    // The QBuffer writes into bytes, and it is opened for writing only, so it cannot be read.
    QBuffer writeOnly(&bytes);
    QVERIFY(writeOnly.open(QIODevice::WriteOnly));
    error.clear();
    QVERIFY(!readValuesFile(writeOnly, &values, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(values, QStringList{"kept"});
}

// ---- Atomic replacement ----

void TestFiles::writeReplacesTheOldFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("configmv.cfg"));
    // The old file is 1000 bytes, far longer than the new content, so any leftover tail of it
    // would show in the comparison.
    writeBytes(path, QByteArray(1000, 'x'));
    const Failure f = writeFileStaged(path, QByteArray("new\r\n"));
    QVERIFY2(!f, qPrintable(f.reason));
    QCOMPARE(readBytes(path), QByteArray("new\r\n"));  // no tail of the longer old file
    // Only the target is in the folder, so no staged copy is left beside it.
    QCOMPARE(entries(dir.path()), QStringList{"configmv.cfg"});
    // Empty content is accepted and leaves a file of zero bytes.
    QVERIFY(!writeFileStaged(path, QByteArray()));
    QCOMPARE(QFileInfo(path).size(), 0);
}

void TestFiles::copyReplacesTheTarget() {
    QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("ad243"));
    const QString to = dir.filePath(QStringLiteral("copia"));
    // The length 4 is given explicitly because the literal holds a NUL byte, which would otherwise
    // end it. The copy must carry that byte like any other.
    writeBytes(from, QByteArray("\x01\x02\x00\xFF", 4));
    writeBytes(to, QByteArray(500, 'o'));
    const Failure f = copyFile(from, to);
    QVERIFY2(!f, qPrintable(f.reason));
    QCOMPARE(readBytes(to), QByteArray("\x01\x02\x00\xFF", 4));
    QCOMPARE(readBytes(from), QByteArray("\x01\x02\x00\xFF", 4));
    // Only the two files remain, so the copy left no staged file behind.
    QCOMPARE(entries(dir.path()), (QStringList{"ad243", "copia"}));

    // An empty source empties the target.
    writeBytes(from, QByteArray());
    QVERIFY(!copyFile(from, to));
    QCOMPARE(readBytes(to), QByteArray());
}

void TestFiles::copyOfALargeFile() {
    // Larger than one copy block, and not a multiple of it.
    QTemporaryDir dir;
    QByteArray big;
    // 9 << 20 is 9437184 bytes. Adding 7 makes the last block a short one.
    big.reserve(9 << 20);
    // A pattern repeating every 45 bytes, so a block written at the wrong place or repeated would
    // not match.
    for (int i = 0; i < (9 << 20) + 7; ++i) big.append(char(51 + i % 45));
    const QString from = dir.filePath(QStringLiteral("J01.QUB"));
    const QString to = dir.filePath(QStringLiteral("J01u.QUB"));
    writeBytes(from, big);
    QVERIFY(!copyFile(from, to));
    QVERIFY(readBytes(to) == big);
}

void TestFiles::oneCopy_data() {
    QTest::addColumn<int>("bytes");
    QTest::addColumn<bool>("synced");
    QTest::newRow("empty") << 0 << true;
    QTest::newRow("one byte") << 1 << true;
    // 8 << 20 plus 3 is 8388611 bytes, several blocks with a short final one.
    QTest::newRow("several blocks") << (8 << 20) + 3 << true;
    QTest::newRow("several blocks, not synced") << (8 << 20) + 3 << false;
}

// The copy every copier of the program uses: the blocks it reads are seen in
// order, and a failure of any call on the way, or a block refused, leaves the
// old target whole and no staged file behind.
void TestFiles::oneCopy() {
    QFETCH(int, bytes);
    QFETCH(bool, synced);
    QTemporaryDir dir;
    const QString from = dir.filePath(QStringLiteral("J01.QUB"));
    const QString to = dir.filePath(QStringLiteral("J01u.QUB"));
    QByteArray content;
    for (int i = 0; i < bytes; ++i) content.append(char(49 + i % 47));
    writeBytes(from, content);
    const QByteArray old(700, 'o');
    writeBytes(to, old);
    const QStringList before = entries(dir.path());

    QByteArray seen;
    bool refuseLast = false;
    FileCopyOptions options;
    options.synced = synced;
    // Receives every block the copy reads. An offset different from the bytes seen so far means a
    // block out of order and is refused. With refuseLast set, the block that completes the content
    // is refused. A default Failure lets the copy go on.
    options.onBlock = [&](const char* data, qint64 size, qint64 offset) {
        if (offset != seen.size())
            return failureOf(FailureKind::Refused, from, QStringLiteral("fuera de orden"));
        seen.append(data, size);
        if (refuseLast && seen.size() == content.size())
            return failureOf(FailureKind::Refused, from, QStringLiteral("rechazado"));
        return Failure();
    };
    // The old state is whole when the folder listing is unchanged, with no staged file left, the
    // target still holds its old bytes, and the source is untouched.
    const auto oldIsWhole = [&] {
        return entries(dir.path()) == before && readBytes(to) == old && readBytes(from) == content;
    };

    // Each call that writes fails in turn, with a full disk.
    DiskFile::failCallForTesting(-1);
    QVERIFY(!copyFile(from, to, options));
    const int calls = DiskFile::callsForTesting();
    QVERIFY(calls >= 3);  // create, sync or close, rename at least
    // The successful copy overwrote the target, so the old bytes are written back before the
    // failure rounds.
    writeBytes(to, old);
    // Each counted call is made to fail in turn, reporting a full disk. The injection is switched
    // off right after each copy so that oldIsWhole and the later steps use real calls. The kind is
    // Write or Put depending on which call failed, but the failure always names the target.
    for (int call = 0; call < calls; ++call) {
        seen.clear();
        DiskFile::failCallForTesting(call);
        const Failure failure = copyFile(from, to, options);
        DiskFile::failCallForTesting(-1);
        QVERIFY(failure.kind == FailureKind::Write || failure.kind == FailureKind::Put);
        QCOMPARE(failure.file, to);
        QVERIFY2(failure.reason.contains(fileErrorReason(QFileDevice::WriteError, ENOSPC)),
                 qPrintable(failure.reason));
        QVERIFY2(oldIsWhole(), qPrintable(QString::number(call)));
    }

    // A block refused by the copier.
    if (bytes > 0) {
        seen.clear();
        refuseLast = true;
        const Failure failure = copyFile(from, to, options);
        QCOMPARE(failure.kind, FailureKind::Refused);
        QCOMPARE(failure.reason, QStringLiteral("rechazado"));
        QVERIFY(oldIsWhole());
        refuseLast = false;
    }

    // A source that cannot be read.
    const Failure missing = copyFile(dir.filePath(QStringLiteral("missing")), to, options);
    QCOMPARE(missing.kind, FailureKind::Read);
    QCOMPARE(missing.file, dir.filePath(QStringLiteral("missing")));
    QCOMPARE(missing.systemError, ENOENT);
    QVERIFY(oldIsWhole());

    // A copy of the size counted before it: a source of several blocks that
    // shrinks on the way cannot be read, and what grows on one is left out.
    FileCopyOptions counted;
    counted.synced = synced;
    counted.size = bytes;
    // Only for sources past 2 << 20 (2097152) bytes. At offset 0 the callback shrinks the source
    // to that size, so the copy finds fewer bytes than the counted size and must fail as a read.
    // If the shrink itself fails, the callback refuses instead, and the kind check catches it.
    if (bytes > (2 << 20)) {
        counted.onBlock = [&](const char*, qint64, qint64 offset) {
            if (offset > 0 || QFile::resize(from, 2 << 20)) return Failure();
            return failureOf(FailureKind::Refused, from, QStringLiteral("no se pudo acortar"));
        };
        QCOMPARE(copyFile(from, to, counted).kind, FailureKind::Read);
        // The source is restored and the callback cleared before the next step.
        writeBytes(from, content);
        QVERIFY(oldIsWhole());
        counted.onBlock = {};
    }
    if (bytes > 0) {
        // Counting one byte fewer than the file holds makes the copy stop there and succeed. The
        // target gets the content without its last byte; for the one-byte row, that means an empty
        // target.
        counted.size = bytes - 1;
        QVERIFY(!copyFile(from, to, counted));
        QVERIFY(readBytes(to) == content.chopped(1));
    }

    // A last clean copy: every block is seen in order, the target matches the source, and the
    // listing is unchanged because the target already existed.
    seen.clear();
    QVERIFY(!copyFile(from, to, options));
    QVERIFY(seen == content);
    QVERIFY(readBytes(to) == content);
    QCOMPARE(entries(dir.path()), before);
}

void TestFiles::failedWriteLeavesOldFile_data() {
    QTest::addColumn<QString>("target");  // relative to the temporary folder
    QTest::newRow("missing folder") << "no-such-folder/configmv.cfg";
    // "sub" is a folder that holds a file, so replacing it with a file must fail and leave its
    // contents alone.
    QTest::newRow("target is a folder") << "sub";
}

void TestFiles::failedWriteLeavesOldFile() {
    QFETCH(QString, target);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    writeBytes(dir.filePath(QStringLiteral("sub/old")), "old content");
    writeBytes(dir.filePath(QStringLiteral("configmv.cfg")), "settings");
    const QStringList before = entries(dir.path());

    // Both rows must fail as a write that names the requested target.
    const Failure f = writeFileStaged(dir.filePath(target), QByteArray("new"));
    QCOMPARE(f.kind, FailureKind::Write);
    QCOMPARE(f.file, dir.filePath(target));
    QVERIFY(!f.reason.isEmpty());

    // Nothing replaced, nothing left behind.
    QCOMPARE(entries(dir.path()), before);
    QCOMPARE(entries(dir.filePath(QStringLiteral("sub"))), QStringList{"old"});
    QCOMPARE(readBytes(dir.filePath(QStringLiteral("sub/old"))), QByteArray("old content"));
    QCOMPARE(readBytes(dir.filePath(QStringLiteral("configmv.cfg"))), QByteArray("settings"));
}

void TestFiles::stagedFiles_data() {
    QTest::addColumn<bool>("remakeable");
    QTest::addColumn<qint64>("room");  // bytes the disk takes; -1 all
    QTest::addColumn<int>("oldBytes");
    // A 3-byte old file. Rows with room 100000 cap the disk far below the 20 MiB written, so those
    // writes fail.
    QTest::newRow("synced") << false << qint64(-1) << 3;
    QTest::newRow("remakeable") << true << qint64(-1) << 3;
    QTest::newRow("synced, disk full") << false << qint64(100000) << 3;
    QTest::newRow("remakeable, disk full") << true << qint64(100000) << 3;
    // A large old file is let go of on another thread, and a remakeable file
    // is swapped with it rather than renamed over it.
    QTest::newRow("synced over a large file") << false << qint64(-1) << (3 << 20);
    QTest::newRow("remakeable over a large file") << true << qint64(-1) << (3 << 20);
    QTest::newRow("remakeable over a large file, disk full") << true << qint64(100000) << (3 << 20);
}

// Synced or not, a staged file takes the target's place whole, or leaves the
// old file and nothing else behind.
void TestFiles::stagedFiles() {
    QFETCH(bool, remakeable);
    QFETCH(qint64, room);
    QFETCH(int, oldBytes);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("lpremiosmv.ltt"));
    const QByteArray old(oldBytes, 'o');
    writeBytes(target, old);
    const QByteArray content(20 << 20, 'x');  // past the size that starts a write-back
    bool ok = false;
    {
        StagedFile f(target);
        // The file is marked remakeable before it is opened.
        if (remakeable) f.setRemakeable();
        QVERIFY(f.open());
        // The room limit covers the write, finish and put only, and it is lifted before the
        // destructor runs.
        DiskFile::setRoomForTesting(room);
        // The steps short-circuit: a short write, a failed finish or a failed put skips the rest,
        // and ok stays false.
        ok = f.device().write(content) == content.size() && f.finish() && f.put();
        DiskFile::setRoomForTesting(-1);
    }
    // Success is expected exactly when no room limit was set.
    QCOMPARE(ok, room < 0);
    // Whether it succeeded or not, only the target remains in the folder.
    QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("lpremiosmv.ltt")});
    QVERIFY(readBytes(target) == (ok ? content : old));
}

void TestFiles::failedCopyLeavesOldFile_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("missing source") << "missing"
                                    << "target";
    QTest::newRow("source is a folder") << "sub"
                                        << "target";
    QTest::newRow("target is a folder") << "source"
                                        << "sub";
    QTest::newRow("target in a missing folder") << "source"
                                                << "none/target";
}

void TestFiles::failedCopyLeavesOldFile() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    writeBytes(dir.filePath(QStringLiteral("sub/old")), "old content");
    writeBytes(dir.filePath(QStringLiteral("source")), "source content");
    writeBytes(dir.filePath(QStringLiteral("target")), "target content");
    const QStringList before = entries(dir.path());

    // copyFile with default options. The returned Failure tests true when the copy failed.
    const Failure f = copyFile(dir.filePath(from), dir.filePath(to));
    QVERIFY(f);
    QVERIFY(!f.reason.isEmpty());

    // The folder listing and every file in it must be exactly as before.
    QCOMPARE(entries(dir.path()), before);
    QCOMPARE(entries(dir.filePath(QStringLiteral("sub"))), QStringList{"old"});
    QCOMPARE(readBytes(dir.filePath(QStringLiteral("target"))), QByteArray("target content"));
    QCOMPARE(readBytes(dir.filePath(QStringLiteral("source"))), QByteArray("source content"));
}

void TestFiles::replacementKeepsPermissions() {
    // The settings file is kept private between uses; replacing it must not
    // quietly widen who may read or write it.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("configmv.cfg"));
    writeBytes(path, "old");
    // Owner read and write only, so any widening done by the replacement would show in the
    // comparison.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    const auto before = QFile::permissions(path);
    QVERIFY(!writeFileStaged(path, "new"));
    QCOMPARE(readBytes(path), QByteArray("new"));
    // The new file must carry exactly the permissions read before the write.
    QCOMPARE(QFile::permissions(path), before);
}

// Each writer that replaces a file syncs the new content to the disk before it
// renames it over the old one, and writes nothing to it after: a power cut
// then finds the old file or the whole new one.
void TestFiles::newContentSyncedBeforeItIsPut_data() {
    QTest::addColumn<QString>("writer");
    QTest::newRow("a staged file") << "staged";
    QTest::newRow("a file written staged") << "writeStaged";
    QTest::newRow("a copy") << "copy";
}

void TestFiles::newContentSyncedBeforeItIsPut() {
    QFETCH(QString, writer);
    QTemporaryDir tmp;
    const QString target = tmp.filePath("target.dat");
    const QString source = tmp.filePath("source.dat");
    // 70000 bytes, enough to need more than one write call.
    const QByteArray bytes(70000, 'n');
    writeBytes(target, "old");
    writeBytes(source, bytes);
    QStringList calls;  // "kind path", in order
    // The list is indexed by int(kind), so its order must follow the values of FileCall.
    const QStringList kinds{"create", "write",  "sync",   "close", "rename",
                            "link",   "remove", "folder", "other"};
    // The watcher records calls only while the chosen writer runs. Passing an empty function
    // afterwards stops the recording.
    watchFileCallsForTesting([&](FileCall kind, const QString& path) {
        calls << kinds[int(kind)] + QLatin1Char(' ') + path;
    });
    bool ok = false;
    if (writer == "staged") {
        StagedFile file(target);
        ok = file.open() && file.device().write(bytes) == bytes.size() && file.finish() &&
             file.put();
    } else if (writer == "writeStaged") {
        ok = !writeFileStaged(target, bytes);
    } else {
        ok = !copyFile(source, target, FileCopyOptions());
    }
    watchFileCallsForTesting({});
    QVERIFY(ok);
    QCOMPARE(readBytes(target), bytes);
    // The rename onto the target is the moment the new content is put in place. It must exist and
    // must not be the first call recorded.
    const qsizetype put = calls.indexOf("rename " + target);
    QVERIFY2(put > 0, qPrintable(calls.join('|')));
    // Searches backwards from the rename for the last sync recorded under the target's path.
    const qsizetype synced = calls.lastIndexOf("sync " + target, put);
    QVERIFY2(synced >= 0, qPrintable(calls.join('|')));
    // No write may come between that sync and the rename, otherwise the synced content would not
    // be what gets put in place.
    for (qsizetype k = synced + 1; k < put; ++k)
        QVERIFY2(!calls[k].startsWith("write "), qPrintable(calls.join('|')));
}

// A folder that cannot be synced after a file was put in it: the new file is
// in place, nothing is left beside it, and the failure says so with the
// system's error, naming the file. A file made again at will syncs no folder.
void TestFiles::unsyncedFolderIsTold_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("error");
    QTest::newRow("put") << "put" << EIO;
    QTest::newRow("put together") << "together" << EIO;
    // This row injects ENOSPC rather than EIO, so the check on systemError proves the failure
    // carries whichever error was injected.
    QTest::newRow("written whole") << "whole" << ENOSPC;
    QTest::newRow("copied") << "copy" << EIO;
    QTest::newRow("remakeable, not synced") << "remakeable" << EIO;
}

void TestFiles::unsyncedFolderIsTold() {
    QFETCH(QString, how);
    QFETCH(int, error);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("J01.QUB")),
                  other = dir.filePath(QStringLiteral("J01u.QUB")),
                  source = dir.filePath(QStringLiteral("source"));
    writeBytes(path, "old");
    writeBytes(source, "new");
    Failure f;
    StagedFile staged(path), second(other);
    // Opens, writes 3 bytes and finishes, but does not put, so the put can happen after folder
    // syncs are made to fail.
    const auto write = [](StagedFile& s) {
        return s.open() && s.device().write("new") == 3 && s.finish();
    };
    if (how == "remakeable") staged.setRemakeable();
    // Cases built on StagedFile are written before the injection, so that only the folder sync
    // that follows the put fails.
    if (how == "put" || how == "together" || how == "remakeable") {
        QVERIFY(write(staged));
        if (how == "together") QVERIFY(write(second));
    }
    // Folder syncs fail with the given error until it is set back to 0 below.
    DiskFile::failFolderSyncsForTesting(error);
    if (how == "put" || how == "remakeable") {
        // stagedFailure is given Put. The test expects the result to come back as Unconfirmed when
        // only the folder sync failed.
        if (!staged.put()) f = stagedFailure(staged, FailureKind::Put);
    } else if (how == "together") {
        f = putSet(QString(), {&staged, &second}).failure;
    } else if (how == "whole") {
        f = writeFileStaged(path, "new");
    } else {
        f = copyFile(source, path);
    }
    DiskFile::failFolderSyncsForTesting(0);
    QCOMPARE(readBytes(path), QByteArray("new"));
    // A successful put leaves f default-constructed, so its kind is None.
    if (how == "remakeable") {
        QCOMPARE(f.kind, FailureKind::None);
    } else {
        // In place, the disk's confirmation alone missing.
        QCOMPARE(f.kind, FailureKind::Unconfirmed);
        // inPlace confirms that the new file did reach the target, even though the disk never
        // confirmed it.
        QVERIFY(f.inPlace());
        QCOMPARE(f.file, path);
        QCOMPARE(f.systemError, error);
        // The reason must be exactly the text fileErrorText gives for the injected error and the
        // target's path.
        QCOMPARE(f.reason, fileErrorText(error, path));
    }
    // Putting the two files together leaves both targets in the folder; every other case leaves
    // only the target and the source.
    const QStringList expected = how == "together" ? QStringList{"J01.QUB", "J01u.QUB", "source"}
                                                   : QStringList{"J01.QUB", "source"};
    QCOMPARE(entries(dir.path()), expected);
    if (how == "together") QCOMPARE(readBytes(other), QByteArray("new"));
}

QTEST_GUILESS_MAIN(TestFiles)
#include "test_files.moc"
