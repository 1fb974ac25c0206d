// The text file of bets: its export from the AD243 window and its copy to the
// removable disk, the count of the disk's copy, and the import back into a
// development of the combination.
#include <QLocale>
#include <QtTest>
#include <algorithm>
#include <cerrno>

#include "base/staged_file.h"
#include "output/EDITaD234.h"
#include "output/bets_text.h"
#include "platform/testing/recording_mail.h"
#include "tests/output/ad243_fixtures.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;
using platform::Answer;

namespace {

// The plain export of twoBets(): each bet's 15 signs and then CR LF. It is also what a copied disk
// file must hold.
const QByteArray kTwoBets = "111111111111111\r\n11111111111111X\r\n";

// A device that hands over at most `step` bytes a read, so that line ends fall
// across the reader's blocks everywhere.
class Trickle : public QIODevice {
  public:
    // The device opens itself, unbuffered, so every read the reader makes reaches readData and
    // gets at most `step` bytes, with no buffer in between to join them.
    Trickle(const QByteArray& data, qint64 step) : data_(data), step_(step) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    // Sequential, so the reader cannot seek or learn the size ahead and must take the bytes as
    // they come.
    bool isSequential() const override { return true; }

  protected:
    // Gives the smallest of what is asked, the step and what is left. Once at_ reaches the end it
    // gives 0, which marks the end of the data. With 17 bytes and a step of 16, the reads give 16,
    // then 1, then 0.
    qint64 readData(char* into, qint64 max) override {
        const qint64 n = std::min({max, step_, qint64(data_.size()) - at_});
        memcpy(into, data_.constData() + at_, size_t(n));
        at_ += n;
        return n;
    }
    // The device is opened read-only, so any write is refused with -1.
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    QByteArray data_;
    qint64 step_;
    // The offset of the next byte to hand over; it only grows, up to data_.size().
    qint64 at_ = 0;
};

// A loaded window whose form copies to a folder drive standing as the removable disk, with an open
// combination J01.VAC. The import tests find the development they write under dire, as J01 and the
// letter given, with .QUB.
struct Window {
    LoadedWindow w;
    platform::FolderDrive drive;
    // Declared after w, so it binds to the form only once w is built.
    EDITaD234& v = w.form.EDITaD234;
    Window() {
        // The drive pointer is set before any click, so each copy or count goes to this folder.
        w.form.drive = &drive;
        w.form.combActual = w.tmp.filePath("J01.VAC");
    }
    QString text() const { return w.form.dire + "morvalen.TXT"; }
    // Writes the development of the columns as mv.tmp in the form's folder. That is the file the
    // export reads, as Text32 then shows ".../mv.tmp".
    void pure(const QByteArray& columns) {
        writeBytes(w.form.dire + "mv.tmp", developmentOf(columns));
    }
    // The titles of the messages shown, in the order they came.
    QStringList titles() const {
        QStringList t;
        for (const auto& m : w.desk.messages) t << m.title;
        return t;
    }
};

// Two coded columns that differ only at match 15.
QByteArray twoBets() {
    return codedColumn("111111111111111") + codedColumn("11111111111111X");
}

// `count` columns of varied signs, every match turning.
QByteArray variedColumns(qint64 count) {
    QByteArray cols(count * kColumnBytes, Qt::Uninitialized);
    // A fixed seed and a linear congruential step give the same columns on every run.
    quint64 v = 12345;
    for (qint64 i = 0; i < count; ++i) {
        v = v * 6364136223846793005ULL + 1442695040888963407ULL;
        // The low bits of the state are dropped. Each match then takes the next base-3 digit of
        // what is left, so the sign 0, 1 or 2 goes to signCode(m, s).
        quint64 digits = v >> 20;
        for (int m = 1; m <= kColumnBytes; ++m, digits /= 3)
            cols[i * kColumnBytes + m - 1] = signCode(m, int(digits % 3));
    }
    return cols;
}

// The record of one item, as the tests expect it: the codes of its signs among
// its first 15 characters, each of the match its place gives, then blanks.
QByteArray betRecord(const QByteArray& item) {
    // Characters other than 1, X and x are skipped, so the codes pack to the left. For example, "1
    // X 2" gives signCode(1,0), signCode(3,1), signCode(5,2) and then 12 blanks, and fourteen
    // signs followed by "a" give 14 codes and one blank.
    QByteArray rec;
    for (int k = 0; k < qMin(item.size(), qsizetype(kColumnBytes)); ++k) {
        // The byte is upper-cased so that 'x' counts as 'X'. indexOf gives -1 for anything else,
        // and that character gives no code.
        const int s = QByteArray("1X2").indexOf(char(QChar::toUpper(uint(uchar(item[k])))));
        if (s >= 0) rec += signCode(k + 1, s);
    }
    return rec.leftJustified(kColumnBytes, ' ');
}

// Turns each code back into its sign and keeps the blanks. The match a code names is lost: the
// codes for matches 1, 3 and 5 read as "1X2" and blanks, which is why the spaced row checks the
// raw codes apart.
QByteArray decodedRecord(const QByteArray& rec) {
    QByteArray out;
    for (char c : rec) out += c == ' ' ? ' ' : signChar(signOfCode(uchar(c)));
    return out;
}

}  // namespace

class TestBetsText : public QObject {
    Q_OBJECT

  private slots:
    // Spanish number forms, so the count messages show a decimal comma and a thousands dot, as in
    // "4,50" and "8.319".
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }
    void exportForms_data();
    void exportForms();
    void exportRefusesFewAndDamaged();
    void exportRefusesBytesThatAreNoSign_data();
    void exportRefusesBytesThatAreNoSign();
    void exportCopiesToTheDisk_data();
    void exportCopiesToTheDisk();
    void countOnTheDisk_data();
    void countOnTheDisk();
    void countTellsWhy_data();
    void countTellsWhy();
    void hoverTexts();
    void records_data();
    void records();
    void shortAndSpacedLinesKeepEveryCase_data();
    void shortAndSpacedLinesKeepEveryCase();
    void readerRefusesBinary();
    void importAsksTheLetter();
    void importStopsWithNothingWritten_data();
    void importStopsWithNothingWritten();
    void importTellsShortRecords_data();
    void importTellsShortRecords();
    void importBackGivesTheDevelopment();
    void largeFilesThroughTheBlocks_data();
    void largeFilesThroughTheBlocks();
    void largeImportOfMixedLines();
};

// The answer to the "Modo del archivo TXT" question picks the form: Ok for plain lines, Cancel for
// quoted ones.
void TestBetsText::exportForms_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("plain") << int(Answer::Ok) << kTwoBets;
    QTest::newRow("quoted") << int(Answer::Cancel)
                            << QByteArray("\"111111111111111\"\r\n\"11111111111111X\"\r\n");
}

void TestBetsText::exportForms() {
    QFETCH(int, answer);
    QFETCH(QByteArray, bytes);
    Window f;
    f.pure(twoBets());
    // The first answer picks the form. The second, Cancel, turns down the copy to the disk, which
    // is why the drive stays without the file.
    f.w.desk.answers = {Answer(answer), Answer::Cancel};
    QVERIFY(click(f.v, "Command7"));
    QCOMPARE(readBytes(f.text()), bytes);
    QCOMPARE(f.v.Text32.text, ".../mv.tmp");
    QCOMPARE(f.v.napVista, 2);
    QCOMPARE(f.titles(),
             (QStringList{"Modo del archivo TXT", "Tarvelo, Obtención de morvalen.TXT"}));
    QCOMPARE(f.w.desk.messages[0].text,
             "<<Aceptar>>  Apuestas sin comillas Ej: 1X22XX22XX1111 \r\n<<Cancelar>> Apuestas "
             "entre comillas \"1X22XX22XX1111\" ");
    QVERIFY(!QFile::exists(f.drive.path("morvalen.TXT")));
    // A second export replaces the first whole.
    f.pure(codedColumn("222222222222222") + codedColumn("XXXXXXXXXXXXXXX"));
    f.w.desk.answers = {Answer::Ok, Answer::Cancel};
    QVERIFY(click(f.v, "Command7"));
    QCOMPARE(readBytes(f.text()), QByteArray("222222222222222\r\nXXXXXXXXXXXXXXX\r\n"));
}

// The text file starts as "old", so any refused export can be seen to leave it as it was.
void TestBetsText::exportRefusesFewAndDamaged() {
    Window f;
    writeBytes(f.text(), "old");
    // One bet: nothing asked, nothing written.
    f.pure(codedColumn("111111111111111"));
    // A single bet is refused before any question is asked.
    QVERIFY(click(f.v, "Command7"));
    QVERIFY(f.w.desk.messages.isEmpty());
    QCOMPARE(readBytes(f.text()), QByteArray("old"));
    // A short imported record (blanks) in column 3 stops it, naming the column.
    QByteArray c = twoBets() + codedColumn("111111111111111");
    // A blank at offset 2*15+14, the last match of the third column, is no sign code.
    c[2 * kColumnBytes + 14] = ' ';
    f.pure(c);
    f.w.desk.answers = {Answer::Ok};
    QVERIFY(click(f.v, "Command7"));
    // The form question, then the message that names the damaged column.
    QCOMPARE(f.w.desk.messages.size(), 2);
    QVERIFY(f.w.desk.messages[1].text.contains("la apuesta 3 no es válida"));
    QCOMPARE(readBytes(f.text()), QByteArray("old"));
    // The kind's file missing: figus says so, "...\" alone.
    f.w.desk.messages.clear();
    // With this kind selected there is no file to read, and Text32 shows the folder alone.
    f.v.tipoVista = 2;
    QVERIFY(click(f.v, "Command7"));
    QCOMPARE(f.w.desk.messageTexts(), QStringList{" No Existe Archivo!!"});
    QCOMPARE(f.v.Text32.text, ".../");
}

// A byte that is no sign code, just past the last code or below the first, is
// a damaged column, named, and nothing is written; never read as a sign.
void TestBetsText::exportRefusesBytesThatAreNoSign_data() {
    // The rows cover the first, a middle and the last match, in both plain and quoted form.
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("match");
    QTest::addColumn<bool>("quoted");
    QTest::newRow("96 at the 15th") << 96 << 15 << false;
    QTest::newRow("96 at the 1st, quoted") << 96 << 1 << true;
    QTest::newRow("50 at the 1st") << 50 << 1 << false;
    QTest::newRow("0 at the 8th") << 0 << 8 << true;
    QTest::newRow("255 at the 14th") << 255 << 14 << false;
}

void TestBetsText::exportRefusesBytesThatAreNoSign() {
    QFETCH(int, byte);
    QFETCH(int, match);
    QFETCH(bool, quoted);
    QTemporaryDir tmp;
    // exportBetsText is called directly, with no window or questions.
    const QString dev = tmp.filePath("dev.QUB"), text = tmp.filePath("morvalen.TXT");
    writeBytes(text, "old");
    // Column 2 in the second half of its block and in the first, which are
    // encoded apart.
    for (const qint64 n : {qint64(3), qint64(40)}) {
        QByteArray cols = variedColumns(n);
        // The offset kColumnBytes + match - 1 puts the byte at that match of the second column.
        cols[kColumnBytes + match - 1] = char(byte);
        writeBytes(dev, developmentOf(cols));
        const BetsExport out = exportBetsText(dev, text, quoted);
        QCOMPARE(out.failure.kind, FailureKind::Damaged);
        QCOMPARE(out.failure.column, qint64(2));
        // A refused export reports no bets and leaves the text file as it was.
        QCOMPARE(out.bets, qint64(0));
        QCOMPARE(readBytes(text), QByteArray("old"));
    }
}

void TestBetsText::exportCopiesToTheDisk_data() {
    QTest::addColumn<bool>("present");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QByteArray>("onDisk");
    QTest::addColumn<int>("messages");
    QTest::newRow("copied") << true << int(Answer::Ok) << kTwoBets << 2;
    QTest::newRow("cancel keeps the disk") << true << int(Answer::Cancel) << QByteArray("old") << 2;
    // With no disk the copy cannot happen, and a third message, about USB, follows the two
    // questions.
    QTest::newRow("no disk") << false << int(Answer::Ok) << QByteArray("old") << 3;
}

void TestBetsText::exportCopiesToTheDisk() {
    QFETCH(bool, present);
    QFETCH(int, answer);
    QFETCH(QByteArray, onDisk);
    QFETCH(int, messages);
    Window f;
    f.pure(twoBets());
    // The old copy on the disk is named in another case. The entry list below shows that the copy
    // replaces it under that one name and does not add a second file.
    writeBytes(f.drive.path("MORVALEN.txt"), "old");
    f.drive.present = present;
    // Ok writes plain lines; the second answer decides the copy.
    f.w.desk.answers = {Answer::Ok, Answer(answer)};
    QVERIFY(click(f.v, "Command7"));
    QCOMPARE(readBytes(f.text()), kTwoBets);
    QCOMPARE(readBytes(f.drive.path("MORVALEN.txt")), onDisk);
    QCOMPARE(QDir(f.drive.folder.path()).entryList(QDir::Files), QStringList{"MORVALEN.txt"});
    QCOMPARE(f.w.desk.messages.size(), messages);
    if (!present) QVERIFY(f.w.desk.messages[2].text.contains("USB"));
}

void TestBetsText::countOnTheDisk_data() {
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("text");
    // In these expected texts, bets go eight to a ticket: 9 = 1*8 + 1 and 100 = 12*8 + 4. Each bet
    // costs 0,50 Eur., and the Pts figure rounds the cost at the fixed peseta rate, so 4,50 gives
    // 749. An empty file shows its zero cost as ",00".
    const QByteArray nine = QByteArray("111111111111111\r\n").repeated(9);
    QTest::newRow("nine") << true << nine
                          << "Comprueba -morvalen.TXT- en la unidad A:\r\n\r\nApuestas:=  9\r\n"
                             "Boletos...:=  1 +  1 Ap.   Coste= 4,50 Eur./ 749 Pts.\r\n";
    // 99 ended lines and one unended "1" make 100, so a last line without an end still counts.
    QTest::newRow("last line unended")
        << true << QByteArray("1\r\n").repeated(99) + "1"
        << "Comprueba -morvalen.TXT- en la unidad A:\r\n\r\nApuestas:=  100\r\n"
           "Boletos...:=  12 +  4 Ap.   Coste= 50,00 Eur./ 8.319 Pts.\r\n";
    // Six lines ended by CR alone, then one ended by CR LF, one by LF and one by CR: nine lines. A
    // CR followed by LF ends one line, not two.
    QTest::newRow("CR alone, CR LF and LF")
        << true << QByteArray("111111111111111\r").repeated(6) + "1\r\n1\n1\r"
        << "Comprueba -morvalen.TXT- en la unidad A:\r\n\r\nApuestas:=  9\r\n"
           "Boletos...:=  1 +  1 Ap.   Coste= 4,50 Eur./ 749 Pts.\r\n";
    QTest::newRow("empty") << true << QByteArray()
                           << "Comprueba -morvalen.TXT- en la unidad A:\r\n\r\nApuestas:=  0\r\n"
                              "Boletos...:=  0 +  0 Ap.   Coste= ,00 Eur./ 0 Pts.\r\n";
    QTest::newRow("missing") << true << QByteArray("<none>")
                             << "No existe morvalen.TXT en la unidad A:";
    // The literal is split after "\0" so that the next "1" does not join the escape as an octal
    // digit. The explicit length of 7 keeps the bytes after the null.
    QTest::newRow("not text") << true
                              << QByteArray(
                                     "11\r\n1\0"
                                     "1",
                                     7)
                              << "No se puede leer morvalen.TXT de la unidad A: no es un archivo "
                                 "de texto (la línea 2 tiene un carácter nulo)";
}

// Command8 counts the bets in the disk's morvalen.TXT and shows the result in one message.
void TestBetsText::countOnTheDisk() {
    QFETCH(bool, present);
    QFETCH(QByteArray, file);
    QFETCH(QString, text);
    Window f;
    f.drive.present = present;
    if (file != "<none>") writeBytes(f.drive.path("morvalen.TXT"), file);
    QVERIFY(click(f.v, "Command8"));
    QCOMPARE(f.w.desk.messageTexts(), QStringList{text});
    QCOMPARE(f.w.desk.messages[0].title, "Morvalen  Archivo  A:\\morvalen.TXT");
    // Reading made nothing.
    QCOMPARE(QDir(f.drive.folder.path()).entryList(QDir::Files).size(), file == "<none>" ? 0 : 1);
}

void TestBetsText::countTellsWhy_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<qint64>("lines");
    QTest::addColumn<FailureKind>("kind");
    QTest::addColumn<int>("systemError");
    // "1\r\n1\n1\r1" counts 4: one line for each kind of end, plus an unended last line.
    QTest::newRow("counted") << QByteArray("1\r\n1\n1\r1") << qint64(4) << FailureKind::None << 0;
    // With no file, the count fails to read it, and systemError carries ENOENT.
    QTest::newRow("missing") << QByteArray("<none>") << qint64(0) << FailureKind::Read << ENOENT;
    QTest::newRow("not text") << QByteArray("11\r\n1\0", 6) << qint64(0) << FailureKind::Refused
                              << 0;
}

// The count of a file's lines says why it has none: the file of a read failure
// and the system's error, or a file that is not text.
void TestBetsText::countTellsWhy() {
    QFETCH(QByteArray, file);
    QFETCH(qint64, lines);
    QFETCH(FailureKind, kind);
    QFETCH(int, systemError);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("morvalen.TXT"));
    if (file != "<none>") writeBytes(path, file);
    // countBetLines is called directly, with no window.
    const BetLineCount count = countBetLines(path);
    QCOMPARE(count.lines, lines);
    QCOMPARE(count.failure.kind, kind);
    QCOMPARE(count.failure.systemError, systemError);
    // Only a read failure names the file it could not read.
    if (kind == FailureKind::Read) QCOMPARE(count.failure.file, path);
}

// Moving the mouse over a button sets its help text in Label2.
void TestBetsText::hoverTexts() {
    Window f;
    QVERIFY(mouseMove(f.v, "Command8"));
    QCOMPARE(f.w.form.Label2.caption,
             " Obtiene los datos del archivo en formato ASCII (morvalen.TXT), si existe en la "
             "Unidad A:");
    QVERIFY(mouseMove(f.v, "Command7"));
    QVERIFY(f.w.form.Label2.caption.startsWith(" Permite EXPORTAR el desarrollo"));
    QVERIFY(f.w.form.Label2.caption.endsWith("apuestas entre comillas o limpias."));
    QVERIFY(f.w.form.Label2.caption.contains("Vd.\r\n El archivo"));
}

// Records are shown through decodedRecord, so a short or spaced record reads as its signs in order
// and then blanks.
void TestBetsText::records_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArrayList>("signs");
    QTest::newRow("lower case") << QByteArray("1x21x2x1112x21x\r\n")
                                << QByteArrayList{"1X21X2X1112X21X"};
    QTest::newRow("quoted and plain") << QByteArray("\"111111111111112\"\r\n222222222222221\n")
                                      << QByteArrayList{"111111111111112", "222222222222221"};
    // Fourteen signs give one record with a blank in its last place.
    QTest::newRow("fourteen") << QByteArray("11111111111111\r\n")
                              << QByteArrayList{"11111111111111 "};
    // Characters past the 15th are ignored.
    QTest::newRow("twenty") << QByteArray("11111111111111122222\r\n")
                            << QByteArrayList{"111111111111111"};
    QTest::newRow("spaced") << QByteArray("1 X 2 1 X 2 1 X\r\n")
                            << QByteArrayList{"1X21X21X       "};
    // Commas split a line into items, and each item is a record of its own.
    QTest::newRow("commas") << QByteArray("1,X,2\r\n")
                            << QByteArrayList{"1              ", "X              ",
                                              "2              "};
    QTest::newRow("empty lines") << QByteArray("\r\n111111111111111\r\n\r\n  \r\n")
                                 << QByteArrayList{"111111111111111"};
    // Tabs stand as blanks: a line of them holds no bet, and those before a
    // bet do not move its signs.
    QTest::newRow("a line of tabs")
        << QByteArray("111111111111111\r\n\t\t\t\r\n \t \r\n") << QByteArrayList{"111111111111111"};
    QTest::newRow("tabs before a bet")
        << QByteArray("\t\tX2X2X2X2X2X2X2X\r\n") << QByteArrayList{"X2X2X2X2X2X2X2X"};
    // A bet a line: a comma ending a line leaves no empty bet, and a quote left
    // open ends with its line.
    QTest::newRow("a comma ending a line") << QByteArray("111111111111111,\r\n1X2, \t\r\n")
                                           << QByteArrayList{"111111111111111", "1X2            "};
    QTest::newRow("a quote left open")
        << QByteArray("\"111111111111111\r\n\"X2X2X2X2X2X2X2X\r\n2\"")
        << QByteArrayList{"111111111111111", "X2X2X2X2X2X2X2X", "2              "};
    QTest::newRow("CR alone ends a line")
        << QByteArray("111111111111111\rX2X2X2X2X2X2X2X\r222222222222222\r")
        << QByteArrayList{"111111111111111", "X2X2X2X2X2X2X2X", "222222222222222"};
    // Traced: a CR LF line, "1X2" ended by CR, an empty line ended by CR, "X" ended by LF, a
    // quoted line ended by CR, and a final unended "2". That makes five records.
    QTest::newRow("CR LF, CR and LF mixed")
        << QByteArray("111111111111111\r\n1X2\r\rX\n\"222222222222222\"\r2")
        << QByteArrayList{"111111111111111", "1X2            ", "X              ",
                          "222222222222222", "2              "};
}

// The reader hands its records to the callback in runs: `count` records of 15 bytes each, one
// after another. Returning true lets it go on.
void TestBetsText::records() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArrayList, signs);
    QBuffer b;
    b.setData(text);
    QByteArrayList got;
    BetsTextRead read;
    QVERIFY(readBetsText(
        b,
        [&](const char* r, qint64 count) {
            for (qint64 i = 0; i < count; ++i) got << decodedRecord(QByteArray(r + 15 * i, 15));
            return true;
        },
        &read));
    QCOMPARE(got, signs);
    QCOMPARE(read.records, signs.size());
    // The same however the bytes come in.
    for (const qint64 step : {1, 2, 3, 16, 17}) {
        Trickle t(text, step);
        QByteArrayList again;
        QVERIFY(readBetsText(
            t,
            [&](const char* r, qint64 count) {
                for (qint64 i = 0; i < count; ++i)
                    again << decodedRecord(QByteArray(r + 15 * i, 15));
                return true;
            },
            &read));
        QCOMPARE(again, signs);
    }
    // The match of a sign is its position: "1 X 2" puts X on match 3.
    if (QTest::currentDataTag() == QByteArray("spaced")) {
        QBuffer spaced;
        spaced.setData("1 X 2\r\n");
        QByteArray record;
        BetsTextRead read;
        QVERIFY(readBetsText(
            spaced,
            [&](const char* r, qint64 count) {
                record += QByteArray(r, 15 * count);
                return true;
            },
            &read));
        QCOMPARE(record, QByteArray() + signCode(1, 0) + signCode(3, 1) + signCode(5, 2) +
                             QByteArray(12, ' '));
    }
}

// A line that is not 15 signs in a row is read sign by sign: each "1", "X" or
// "x" and "2" among its first 15 characters gives the code of the match its
// place names, the codes one after another and blanks after them. Both cases
// of X are one sign: a lower-case x is never lost, short line or spaced.
void TestBetsText::shortAndSpacedLinesKeepEveryCase_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QList<int>>("matches");  // the match of each code, from 1
    QTest::addColumn<QByteArray>("signs");    // the sign of each code
    const QList<int> first3{1, 2, 3}, odd3{1, 3, 5};
    QTest::newRow("short, upper-case X") << QByteArray("1X2") << first3 << QByteArray("1X2");
    QTest::newRow("short, lower-case x") << QByteArray("1x2") << first3 << QByteArray("1X2");
    QTest::newRow("short, quoted, lower-case x")
        << QByteArray("\"x1\"") << QList<int>{1, 2} << QByteArray("X1");
    QTest::newRow("spaced, upper-case X") << QByteArray("1 X 2") << odd3 << QByteArray("1X2");
    QTest::newRow("spaced, lower-case x") << QByteArray("1 x 2") << odd3 << QByteArray("1X2");
    QTest::newRow("spaced history line, lower-case x: its first 15 characters")
        << QByteArray("1 x 2 1 1 1 1 1 1 1 1 1 1 1 x ") << QList<int>{1, 3, 5, 7, 9, 11, 13, 15}
        << QByteArray("1X211111");
    QTest::newRow("fifteen with a blank, lower-case x")
        << QByteArray("1x2 11111111111")
        << QList<int>{1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}
        << QByteArray("1X211111111111");
    QTest::newRow("fifteen signs, lower-case x")
        << QByteArray("x1x2x1x2x1x2x1x")
        << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}
        << QByteArray("X1X2X1X2X1X2X1X");
}

// Each expected code is signCode(match, index of the sign in "1X2"). The codes are padded with
// blanks to one record of 15 bytes.
void TestBetsText::shortAndSpacedLinesKeepEveryCase() {
    QFETCH(QByteArray, line);
    QFETCH(QList<int>, matches);
    QFETCH(QByteArray, signs);
    QByteArray expected;
    for (int i = 0; i < matches.size(); ++i)
        expected += signCode(matches[i], QByteArray("1X2").indexOf(signs[i]));
    expected = expected.leftJustified(kColumnBytes, ' ');
    const QByteArray text = line + "\r\n";
    // Read whole and a byte at a time, the line falling across the blocks.
    for (const qint64 step : {qint64(text.size()), qint64(1)}) {
        Trickle t(text, step);
        QByteArray records;
        BetsTextRead read;
        QVERIFY(readBetsText(
            t,
            [&](const char* r, qint64 count) {
                records += QByteArray(r, kColumnBytes * count);
                return true;
            },
            &read));
        QCOMPARE(records, expected);
        // A record with fewer than 15 codes counts as short, once per line.
        QCOMPARE(read.shortRecords, matches.size() < kColumnBytes ? 1 : 0);
    }
    // And the development the import writes holds that record after its header.
    QTemporaryDir dir;
    const QString source = dir.filePath("bets.txt"), target = dir.filePath("Ji.QUB");
    writeBytes(source, text);
    const BetsImport imported = importBetsText(source, target);
    QVERIFY2(!imported.failure, qPrintable(imported.failure.reason));
    // The development starts with 14 zero bytes and then holds the one record.
    QCOMPARE(readBytes(target), QByteArray(14, '\0') + expected);
}

// The length of 20 keeps the null that ends the second line.
void TestBetsText::readerRefusesBinary() {
    QBuffer b;
    b.setData(QByteArray("111111111111111\r\n11\0", 20));
    BetsTextRead read;
    QVERIFY(!readBetsText(
        b, [](const char*, qint64) { return true; }, &read));
    QCOMPARE(read.failure.kind, FailureKind::Refused);
    QCOMPARE(read.failure.reason, "no es un archivo de texto (la línea 2 tiene un carácter nulo)");
}

// An import through the menu asks for the file, then for a letter that names the target.
void TestBetsText::importAsksTheLetter() {
    Window f;
    const QString source = f.w.tmp.filePath("bets.txt");
    writeBytes(source, "1x21x2x1112x21x\r\n");
    f.w.desk.files = {source};
    // "rz", "a" and "" are each refused and asked again, since no message is shown and all four
    // inputs are used. The upper-case "Z" then gives the lower-case name J01z.QUB.
    f.w.desk.inputs = {QString("rz"), QString("a"), QString(""), QString("Z")};
    QVERIFY(click(f.w.form, "mnuimptxt"));
    QVERIFY(f.w.desk.inputs.empty());
    QVERIFY(f.w.desk.messages.isEmpty());
    QCOMPARE(f.w.desk.fileRequests.size(), 1);
    QCOMPARE(f.w.desk.fileRequests[0].dialogTitle, " Archivos de desarrollos *.TXT");
    QCOMPARE(f.w.desk.fileRequests[0].filter, "Desarrollos 1X2(*.TXT)|*.TXT|All Files (*.*)|*.*");
    // A text file's name under the filter of text files.
    QCOMPARE(f.w.desk.fileRequests[0].fileName, f.w.form.dire + "morvalen.TXT");
    const QByteArray target = readBytes(f.w.form.dire + "J01z.QUB");
    QCOMPARE(target.left(14), QByteArray(14, '\0'));
    QCOMPARE(decodedRecord(target.mid(14)), QByteArray("1X21X2X1112X21X"));
    // After the import, the dialog's file name is set back to the open combination.
    QCOMPARE(f.w.form.cd1.FileName, f.w.form.combActual);
}

// With no combination open, the import stops before any dialog. With the dialog cancelled, it
// stops with no message.
void TestBetsText::importStopsWithNothingWritten_data() {
    QTest::addColumn<bool>("combination");
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("dialogs");
    QTest::newRow("no combination")
        << false << true << QStringList{"Falta Abrir Combinación!!"} << 0;
    QTest::newRow("dialog cancelled") << true << false << QStringList{} << 1;
}

void TestBetsText::importStopsWithNothingWritten() {
    QFETCH(bool, combination);
    QFETCH(bool, chosen);
    QFETCH(QStringList, messages);
    QFETCH(int, dialogs);
    Window f;
    if (!combination) f.w.form.combActual.clear();
    const QString source = f.w.tmp.filePath("bets.txt");
    writeBytes(source, "111111111111111\r\n");
    // nullopt answers the file dialog as cancelled.
    f.w.desk.files = {chosen ? std::optional<QString>(source) : std::nullopt};
    QVERIFY(click(f.w.form, "mnuimptxt"));
    QCOMPARE(f.w.desk.messageTexts(), messages);
    QCOMPARE(f.w.desk.fileRequests.size(), dialogs);
    QVERIFY(!QFile::exists(f.w.form.dire + "J01r.QUB"));
}

void TestBetsText::importTellsShortRecords_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("two short")
        << QByteArray("111111111111111\r\n1X2\r\n22222222222222\r\n")
        << QStringList{"2 apuestas tienen menos de 15 signos; la primera, en la línea 2:\r\n1X2"};
    // "2222222222222X" has 14 signs, so it is the only short line.
    QTest::newRow("one short") << QByteArray(
                                      "111111111111111\r\n2222222222222X\r\n1X21X21X21X21X2\r\n")
                               << QStringList{
                                      "1 apuesta tiene menos de 15 signos, en la línea "
                                      "2:\r\n2222222222222X"};
    QTest::newRow("lines ended by CR alone")
        << QByteArray("111111111111111\r1X2\r22222222222222\r")
        << QStringList{"2 apuestas tienen menos de 15 signos; la primera, en la línea 2:\r\n1X2"};
    QTest::newRow("none short") << QByteArray(
                                       "111111111111111\r\n2222222222222X2\r\nXXXXXXXXXXXXXXX\r\n")
                                << QStringList{};
}

void TestBetsText::importTellsShortRecords() {
    QFETCH(QByteArray, text);
    QFETCH(QStringList, messages);
    Window f;
    const QString source = f.w.tmp.filePath("bets.txt");
    writeBytes(source, text);
    writeBytes(f.w.form.dire + "J01d.QUB", "old");
    f.w.desk.files = {source};
    f.w.desk.inputs = {QString("d")};
    QVERIFY(click(f.w.form, "mnuimptxt"));
    QCOMPARE(f.w.desk.messageTexts(), messages);
    // 14 header bytes and three records of 15. The "old" target is replaced whole, and short lines
    // are still imported.
    QCOMPARE(readBytes(f.w.form.dire + "J01d.QUB").size(), 14 + 3 * 15);
    // A file without a single sign is refused and the old target stays.
    writeBytes(source, "hola\r\nadios\r\n");
    f.w.desk.messages.clear();
    f.w.desk.files = {source};
    f.w.desk.inputs = {QString("d")};
    QVERIFY(click(f.w.form, "mnuimptxt"));
    QCOMPARE(f.w.desk.messageTexts(),
             QStringList{"No se ha importado bets.txt: ninguna línea tiene signos 1, X o 2"});
    QCOMPARE(readBytes(f.w.form.dire + "J01d.QUB").size(), 14 + 3 * 15);
}

void TestBetsText::importBackGivesTheDevelopment() {
    // Both forms of an export give the development's columns back.
    for (const Answer form : {Answer::Ok, Answer::Cancel}) {
        Window f;
        // Several matches with more than one sign, so the development holds many columns.
        // Exporting and then importing them must give the same file back.
        const QByteArray cols = pureColumns(
            {"1X2", "1X2", "1X2", "1", "1", "1", "1", "1", "1", "X2", "1", "1", "1", "1", "1X2"});
        f.pure(cols);
        f.w.desk.answers = {form, Answer::Cancel};
        QVERIFY(click(f.v, "Command7"));
        // The exported text is chosen as the import's source, with "u" as the letter.
        f.w.desk.files = {f.text()};
        f.w.desk.inputs = {QString("u")};
        QVERIFY(click(f.w.form, "mnuimptxt"));
        QCOMPARE(readBytes(f.w.form.dire + "J01u.QUB"), developmentOf(cols));
    }
}

void TestBetsText::largeFilesThroughTheBlocks_data() {
    QTest::addColumn<bool>("quoted");
    QTest::newRow("plain") << false;
    QTest::newRow("quoted") << true;
}

void TestBetsText::largeFilesThroughTheBlocks() {
    // Enough bets for several blocks of the export (encoded while the one before
    // is written) and a text read a block ahead by the import: the bytes are
    // those of one line per column, and the import gives the columns back.
    QFETCH(bool, quoted);
    QTemporaryDir tmp;
    // 700000 columns: enough for several blocks both ways.
    const qint64 n = 700000;
    const QByteArray cols = variedColumns(n);
    const QString dev = tmp.filePath("big.QUB"), text = tmp.filePath("morvalen.TXT"),
                  back = tmp.filePath("back.QUB");
    writeBytes(dev, developmentOf(cols));
    QByteArray expected;
    // A quoted line is 15 signs, two quotes and CR LF, which makes 19 bytes. A plain line takes
    // 17.
    expected.reserve(n * 19);
    for (qint64 i = 0; i < n; ++i) {
        if (quoted) expected += '"';
        for (int m = 0; m < kColumnBytes; ++m)
            expected += signChar(signOfCode(uchar(cols[i * kColumnBytes + m])));
        expected += quoted ? "\"\r\n" : "\r\n";
    }
    const BetsExport out = exportBetsText(dev, text, quoted);
    QCOMPARE(out.failure.kind, FailureKind::None);
    QCOMPARE(out.bets, n);
    QVERIFY(readBytes(text) == expected);
    const BetsImport in = importBetsText(text, back);
    QCOMPARE(in.failure.kind, FailureKind::None);
    QCOMPARE(in.read.records, n);
    QCOMPARE(in.read.shortRecords, 0);
    QVERIFY(readBytes(back) == developmentOf(cols));
    // The disk full part-way through an import leaves the development imported
    // before whole; with room, the next import replaces it, and no temporary
    // file stays behind (nor the old file swapped out for it).
    DiskFile::setRoomForTesting(3 << 20);
    const BetsImport full = importBetsText(text, back);
    // The room is set back before the checks, so the later writes here are not cut short.
    DiskFile::setRoomForTesting(-1);
    QCOMPARE(full.failure.kind, FailureKind::Write);
    QCOMPARE(full.failure.file, back);
    QVERIFY(!full.failure.reason.isEmpty());
    // The failed import leaves the earlier development whole, byte for byte.
    QVERIFY(readBytes(back) == developmentOf(cols));
    const QString small = tmp.filePath("small.txt");
    writeBytes(small, "111111111111111\r\n1X2111111111112\r\n");
    QCOMPARE(importBetsText(small, back).failure.kind, FailureKind::None);
    QCOMPARE(readBytes(back),
             developmentOf(codedColumn("111111111111111") + codedColumn("1X2111111111112")));
    // Removed so that the file count at the end holds only the three files kept.
    QVERIFY(QFile::remove(small));
    // A byte that is not a sign code deep in a later block: that column is
    // named and the text file written before stays whole.
    for (const qint64 bad : {qint64(600001), n}) {
        QByteArray damaged = cols;
        damaged[(bad - 1) * kColumnBytes + 7] = ' ';
        writeBytes(dev, developmentOf(damaged));
        const BetsExport refused = exportBetsText(dev, text, quoted);
        QCOMPARE(refused.failure.kind, FailureKind::Damaged);
        QCOMPARE(refused.failure.column, bad);
        QVERIFY(readBytes(text) == expected);
    }
    // big.QUB, morvalen.TXT and back.QUB. Hidden files are counted too, so a leftover temporary
    // file would change the count.
    QCOMPARE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

void TestBetsText::largeImportOfMixedLines() {
    // Lines of every form, many of them cut by the ends of the blocks read: each
    // gives the record of its item, in order.
    QTemporaryDir tmp;
    const QByteArray cols = variedColumns(600000);
    // The expected development starts with its header of zero bytes.
    QByteArray text, expected(kHeaderBytes, '\0');
    qint64 records = 0, shortRecords = 0;
    for (qint64 i = 0; i < 600000; ++i) {
        QByteArray signs;
        for (int m = 0; m < kColumnBytes; ++m)
            signs += signChar(signOfCode(uchar(cols[i * kColumnBytes + m])));
        QByteArray item = signs;
        // By i mod 7: plain lines, quoted lines, lower-case lines ended by LF, 1 to 13 signs after
        // two blanks, empty lines, and fourteen signs followed by "a".
        switch (i % 7) {
            case 0:
            case 1:
                text += signs + "\r\n";
                break;
            case 2:
                text += "\"" + signs + "\"\r\n";
                break;
            case 3:
                item = signs.toLower();
                text += item + "\n";
                break;
            case 4:
                // i % 13 + 1 gives 1 to 13 signs. Row 4 gives 5, so its record is short.
                item = signs.left(int(i % 13) + 1);
                text += "  " + item + "\r\n";
                break;
            case 5:
                text += "\r\n";  // an empty line: no record
                continue;
            case 6:
                item = signs.left(14) + "a";
                text += item + "\r\n";
                break;
        }
        expected += betRecord(item);
        ++records;
        // A record with a blank has fewer than 15 codes and counts as short.
        if (betRecord(item).contains(' ')) ++shortRecords;
    }
    const QString source = tmp.filePath("bets.txt"), target = tmp.filePath("in.QUB");
    writeBytes(source, text);
    const BetsImport in = importBetsText(source, target);
    QCOMPARE(in.failure.kind, FailureKind::None);
    QCOMPARE(in.read.records, records);
    QCOMPARE(in.read.shortRecords, shortRecords);
    QCOMPARE(in.read.firstShortLine, 5);
    QVERIFY(readBytes(target) == expected);
}

QTEST_GUILESS_MAIN(TestBetsText)
#include "test_bets_text.moc"
