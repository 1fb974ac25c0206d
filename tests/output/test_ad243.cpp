// The AD243 file: its header and check digits, the generator's sort into whole
// slips, its refusals that leave the old files whole, the reader's checks and
// the scrutiny.
#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>

#include "base/file_calls.h"
#include "base/staged_file.h"
#include "output/ad243.h"
#include "tests/output/ad243_fixtures.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;

namespace {

// The fields of the shared development's files; the check digits come from delegación then
// receptor, "1234567" giving the "08" that ends this header, as the headers below show.
const Ad243Fields kFxbFields{"09", "121002", "12", "34567"};

// Each Run owns a fresh temporary folder, so one test's development, "ordenado.qub" and "ad243"
// never meet another's; generate writes the development with its 14-byte header before it calls
// generateAd243.
struct Run {
    QTemporaryDir dir;
    QString dev() const { return dir.filePath("dev.QUB"); }
    QString ordered() const { return dir.filePath("ordenado.qub"); }
    QString ad() const { return dir.filePath("ad243"); }
    Ad243Outcome generate(const QByteArray& columns, const QString& cell,
                          const Ad243Fields& f = kFxbFields) {
        writeBytes(dev(), developmentOf(columns));
        return generateAd243(dev(), cell, f, ordered(), ad());
    }
    // Record 0 is the header, so slip s (from 1) starts at byte 123 * s.
    QByteArray slip(int s) const { return readBytes(ad()).mid(123 * s, 123); }
    // Bet k (from 1) of "ordenado.qub".
    QByteArray orderedBet(qint64 k) const { return readBytes(ordered()).mid(15 * k - 1, 15); }
};

// The 14 signs of a coded column, as a slip holds them.
QByteArray signsOf(const QByteArray& coded) {
    // Only the first 14 codes: a slip holds 14 signs per bet and the 15th sign once, at its last
    // byte.
    QByteArray out;
    for (int k = 0; k < 14; ++k) out += signChar(signOfCode(static_cast<unsigned char>(coded[k])));
    return out;
}

}  // namespace

class TestAd243 : public QObject {
    Q_OBJECT

  private slots:
    void checkDigits_data();
    void checkDigits();
    void fieldsChecked_data();
    void fieldsChecked();
    void oneDigitJornadaGetsItsZero();
    void fxbWrittenToTheByte_data();
    void fxbWrittenToTheByte();
    void refusalsLeaveOldFilesWhole_data();
    void refusalsLeaveOldFilesWhole();
    void evenGroupsTakeEveryOtherBetOfTheirSecondHalf();
    void unevenGroupsCompleteWithTheirOwnBets();
    void needOfAsManyAsTheSecondHalfTakesEveryOtherBet();
    void betsOutsideTheGeneralColumnAreLeftOut();
    void sixDigitsAtMost_data();
    void sixDigitsAtMost();
    void writeFailureKeepsTheOldFile();
    void otherSpellingsGoOnceTheNewFileIsIn();
    void otherSpellingsThatStayAreTold_data();
    void otherSpellingsThatStayAreTold();
    void readerRefusesDamagedFiles_data();
    void readerRefusesDamagedFiles();
    void readerAcceptsBlankBetsAndHeaderOnly();
    void readerCountsAnEmptyFileAsNone();
    void fileCutShortIsARead_data();
    void fileCutShortIsARead();
    void scrutiny_data();
    void scrutiny();
    void scrutinyChecksTheWholeFileFirst();
    void scrutinyInPartsAsInOne();
    void scrutinyCountsAsBetByBet_data();
    void scrutinyCountsAsBetByBet();
    void largeDevelopmentToTheByte();
};

// The seven digits are delegación then receptor as the header writes them: "0500000" gives the
// "10" that oneDigitJornadaGetsItsZero expects.
void TestAd243::checkDigits_data() {
    QTest::addColumn<QByteArray>("seven");
    QTest::addColumn<QByteArray>("crc");
    QTest::newRow("template") << QByteArray("8989260") << QByteArray("00");
    QTest::newRow("12 34567") << QByteArray("1234567") << QByteArray("08");
    QTest::newRow("05 00000") << QByteArray("0500000") << QByteArray("10");
    QTest::newRow("blanks count 0") << QByteArray("12") << QByteArray("05");
}

void TestAd243::checkDigits() {
    QFETCH(QByteArray, seven);
    QFETCH(QByteArray, crc);
    QCOMPARE(ad243Crc(seven), crc);
}

void TestAd243::fieldsChecked_data() {
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<int>("check");
    const int ok = int(FieldsCheck::Ok), missing = int(FieldsCheck::Missing),
              bad = int(FieldsCheck::Incorrect);
    QTest::newRow("all") << QStringList{"09", "121002", "12", "34567"} << ok;
    QTest::newRow("one-digit jornada") << QStringList{"5", "121002", "12", "34567"} << ok;
    QTest::newRow("no jornada") << QStringList{"", "121002", "12", "34567"} << missing;
    QTest::newRow("no fecha") << QStringList{"09", "", "12", "34567"} << missing;
    QTest::newRow("no delegación") << QStringList{"09", "121002", "", "34567"} << missing;
    QTest::newRow("no receptor") << QStringList{"09", "121002", "12", ""} << missing;
    // Each field has a fixed width: a four-digit receptor, a three-digit jornada or a five-digit
    // fecha is Incorrect, not Missing; only an empty field is Missing, and a one-digit jornada
    // passes.
    QTest::newRow("short receptor") << QStringList{"09", "121002", "12", "8926"} << bad;
    QTest::newRow("long jornada") << QStringList{"123", "121002", "12", "34567"} << bad;
    QTest::newRow("letter in fecha") << QStringList{"09", "12100a", "12", "34567"} << bad;
    QTest::newRow("short fecha") << QStringList{"09", "12100", "12", "34567"} << bad;
    QTest::newRow("long delegación") << QStringList{"09", "121002", "123", "34567"} << bad;
    QTest::newRow("blank in receptor") << QStringList{"09", "121002", "12", "3456 "} << bad;
}

void TestAd243::fieldsChecked() {
    QFETCH(QStringList, fields);
    QFETCH(int, check);
    // The four strings go in the order jornada, fecha, delegación, receptor, as the row names
    // show.
    QCOMPARE(int(checkFields({fields[0], fields[1], fields[2], fields[3]})), check);
}

void TestAd243::oneDigitJornadaGetsItsZero() {
    // Jornada "5" is written "05"; after C01243 come jornada, fecha, delegación and receptor, then
    // 56 bets and 7 slips in six digits each around "01", then the check digits "10", 37 bytes in
    // all, and 86 blanks fill the 123-byte record.
    const QByteArray h = ad243Header({"5", "121002", "05", "00000"}, 56, 7);
    QCOMPARE(h.size(), 123);
    QCOMPARE(h.left(37), QByteArray("C012430512100205000000000560100000710"));
    QCOMPARE(h.mid(37), QByteArray(86, ' '));
    // Every field to its last place: six digits of each count, the most the
    // file takes.
    const QByteArray full = ad243Header({"38", "311299", "99", "99999"}, 999999, 124999);
    // 999999 bets and 124999 slips fill their six places, and the check digits of "9999999" are
    // "10".
    QCOMPARE(full.size(), 123);
    QCOMPARE(full.left(37), QByteArray("C01243"
                                       "38311299"
                                       "9999999"
                                       "99999901"
                                       "124999"
                                       "10"));
    QCOMPARE(full.mid(37), QByteArray(86, ' '));
}

void TestAd243::fxbWrittenToTheByte_data() {
    QTest::addColumn<QString>("cell");
    QTest::newRow("1") << "1  ";
    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << "   ";
}

void TestAd243::fxbWrittenToTheByte() {
    QFETCH(QString, cell);
    Run run;
    // fxbColumns is 2^4 * 3 = 48 bets, all with 15th sign "1", so a cell of "1  ", "" or "   "
    // keeps every one of them, and 48 is already a multiple of 8: six slips and no copies.
    const Ad243Outcome out = run.generate(fxbColumns(), cell);
    QVERIFY2(out.written(), qPrintable(out.failure.reason));
    QCOMPARE(out.bets, 48);
    QCOMPARE(out.slips, 6);
    QCOMPARE(out.leftOut, 0);
    const QByteArray ad = readBytes(run.ad());
    // The header and six slips of 123 bytes: 7 * 123 = 861.
    QCOMPARE(ad.size(), 861);
    QCOMPARE(sha256Hex(ad),
             QByteArray("4ee36776194082715520b9ad7f94626f6b990ee2e0207a821a6e663a60f49ad7"));
    QCOMPARE(ad.left(123),
             QByteArray("C012430912100212345670000480100000608") + QByteArray(86, ' '));
    QCOMPARE(out.header, ad.left(123));
    // A slip is "D", its number in eight digits, "8", eight bets of 14 signs and the 15th sign: 1
    // + 8 + 1 + 112 + 1 = 123 bytes.
    QCOMPARE(run.slip(1),
             QByteArray("D000000018111111111111111111X11111111111112111111111111X1111111"
                        "111111XX111111111111X211111111111X1111111111111X1X1111111111"));
    QCOMPARE(run.slip(6),
             QByteArray("D000000068XX1XX111111111XX1X2111111111XXX11111111111XXX1X11111"
                        "1111XXX12111111111XXXX1111111111XXXXX111111111XXXX21111111111"));
    // With nothing left out or added, "ordenado.qub" is the development byte for byte, header
    // included.
    QCOMPARE(readBytes(run.ordered()), developmentOf(fxbColumns()));
}

void TestAd243::refusalsLeaveOldFilesWhole_data() {
    QTest::addColumn<QByteArray>("columns");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<int>("kind");     // when nothing failed
    QTest::addColumn<int>("failure");  // the kind of failure
    QTest::addColumn<qint64>("badBet");
    QByteArray damaged = fxbColumns();
    // Byte 15 * 19 + 2 is match 3 of column 20 (from 1), hence badBet 20.
    damaged[15 * 19 + 2] = ' ';
    const int none = int(FailureKind::None);
    const int tooFew = int(Ad243Outcome::TooFew);
    // The shared development has only "1" as its 15th sign, so a cell of "X" or of no sign keeps
    // none of it.
    QTest::newRow("X keeps nothing") << fxbColumns() << "X  " << tooFew << none << 0LL;
    QTest::newRow("no sign in the cell") << fxbColumns() << "a  " << tooFew << none << 0LL;
    // 47 kept bets are refused as TooFew, as are 40 kept of 60 once the 20 X bets are left out;
    // the 48 of fxbWrittenToTheByte are written.
    QTest::newRow("47 bets") << numberedColumns(1, 47, '1') << "1  " << tooFew << none << 0LL;
    QTest::newRow("40 kept of 60") << numberedColumns(1, 40, '1') + numberedColumns(41, 20, 'X')
                                   << "1  " << tooFew << none << 0LL;
    QTest::newRow("bet 20 damaged")
        << damaged << "1  " << int(Ad243Outcome::Written) << int(FailureKind::Damaged) << 20LL;
    // Column 58 is an X bet that the cell "1" leaves out, with its 15th byte damaged; the refusal
    // shows the whole development is checked, not only the kept bets.
    QByteArray late = fxbColumns() + numberedColumns(49, 10, 'X');
    late[15 * 57 + 14] = 'a';
    QTest::newRow("damage in a bet left out")
        << late << "1  " << int(Ad243Outcome::Written) << int(FailureKind::Damaged) << 58LL;
}

void TestAd243::refusalsLeaveOldFilesWhole() {
    QFETCH(QByteArray, columns);
    QFETCH(QString, cell);
    QFETCH(int, kind);
    QFETCH(int, failure);
    QFETCH(qint64, badBet);
    Run run;
    const QByteArray oldAd("old ad243"), oldOrdered("old ordered");
    writeBytes(run.ad(), oldAd);
    writeBytes(run.ordered(), oldOrdered);
    const Ad243Outcome out = run.generate(columns, cell);
    QCOMPARE(int(out.failure.kind), failure);
    // out.kind is checked only when nothing failed; for the damaged rows the failure alone is
    // compared.
    if (!out.failure) QCOMPARE(int(out.kind), kind);
    QVERIFY(!out.written());
    QCOMPARE(out.failure.column, badBet);
    if (badBet) QCOMPARE(out.failure.file, run.dev());
    QCOMPARE(readBytes(run.ad()), oldAd);
    QCOMPARE(readBytes(run.ordered()), oldOrdered);
    // Three files, dev, ad243 and ordenado.qub, means a refusal leaves no new file beside them.
    QCOMPARE(QDir(run.dir.path()).entryList(QDir::Files).size(), 3);
}

void TestAd243::evenGroupsTakeEveryOtherBetOfTheirSecondHalf() {
    Run run;
    const QByteArray cols =
        numberedColumns(1, 50, '1') + numberedColumns(51, 50, 'X') + numberedColumns(101, 50, '2');
    const Ad243Outcome out = run.generate(cols, "1X2");
    QVERIFY2(out.written(), qPrintable(out.failure.reason));
    QCOMPARE(out.bets, 168);
    QCOMPARE(out.slips, 21);
    // Copies of 26, 28 ... 36; 81 ... 91; 136 ... 146 of the ordered file.
    for (int k = 0; k < 6; ++k) {
        QCOMPARE(run.orderedBet(51 + k), run.orderedBet(26 + 2 * k));
        QCOMPARE(run.orderedBet(107 + k), run.orderedBet(81 + 2 * k));
        QCOMPARE(run.orderedBet(163 + k), run.orderedBet(136 + 2 * k));
    }
    // The X group begins right after the 56 bets of group "1", with its first bet, column 51.
    QCOMPARE(run.orderedBet(57), numberedColumn(51, 'X'));
    // A 14-byte header and then 168 bets of 15 bytes: 2534 bytes.
    QCOMPARE(readBytes(run.ordered()).size(), 14 + 168 * 15);
    for (int s = 1; s <= 21; ++s) {
        const QByteArray slip = run.slip(s);
        QCOMPARE(slip.left(10), "D" + QByteArray::number(s).rightJustified(8, '0') + "8");
        QCOMPARE(slip[122], s <= 7 ? '1' : s <= 14 ? 'X' : '2');
    }
}

void TestAd243::unevenGroupsCompleteWithTheirOwnBets() {
    Run run;
    // The cell "1X " keeps both groups: the 50 bets of "1" round up to 56 by copies, and the three
    // X bets fill their one slip by repeating 51, 52, 53 in turn.
    const QByteArray cols = numberedColumns(1, 50, '1') + numberedColumns(51, 3, 'X');
    const Ad243Outcome out = run.generate(cols, "1X ");
    QVERIFY2(out.written(), qPrintable(out.failure.reason));
    QCOMPARE(out.slips, 8);
    // Slip 7 ends group "1": its last own bets, 49 and 50, then the copies of 26, 28 ... 36.
    QByteArray slip7 =
        "D000000078" + signsOf(numberedColumn(49, '1')) + signsOf(numberedColumn(50, '1'));
    for (int k : {26, 28, 30, 32, 34, 36}) slip7 += signsOf(numberedColumn(k, '1'));
    QCOMPARE(run.slip(7), slip7 + "1");
    QByteArray slip8 = "D000000088";
    for (int k : {51, 52, 53, 51, 52, 53, 51, 52}) slip8 += signsOf(numberedColumn(k, 'X'));
    QCOMPARE(run.slip(8), slip8 + "X");
}

void TestAd243::needOfAsManyAsTheSecondHalfTakesEveryOtherBet() {
    Run run;
    // 16 + 10 bets when the X group ends: 6 missing, and 26 / 4 = 6 to take
    // them from, every other bet from the group's 5th on; the last three fall
    // on the copies just made (its 11th, 13th and 15th bets).
    const QByteArray cols =
        numberedColumns(1, 16, '1') + numberedColumns(17, 10, 'X') + numberedColumns(27, 22, '2');
    const Ad243Outcome out = run.generate(cols, "1X2");
    QVERIFY2(out.written(), qPrintable(out.failure.reason));
    // Groups of 16, 10 and 22 become 16, 16 and 24 bets: 56 bets and 7 slips, with the X group in
    // slips 3 and 4.
    QCOMPARE(out.bets, 56);
    QCOMPARE(out.slips, 7);
    QByteArray slip4 = "D000000048";
    // Slip 4 holds the X group's 9th to 16th bets: its own 9th and 10th (columns 25 and 26), then
    // the six added ones.
    for (int k : {25, 26, 21, 23, 25, 21, 25, 25}) slip4 += signsOf(numberedColumn(k, 'X'));
    QCOMPARE(run.slip(4), slip4 + "X");
}

void TestAd243::betsOutsideTheGeneralColumnAreLeftOut() {
    Run run;
    QStringList cells;
    // Matches 1-4 of three signs and match 15 of two give 81 * 2 = 162 columns, half of them with
    // 15th sign "X".
    for (int k = 1; k <= 15; ++k) cells << (k <= 4 ? "1X2" : k == 15 ? "1X " : "1  ");
    const QByteArray cols = pureColumns(cells);
    QCOMPARE(cols.size(), 162 * 15);
    const Ad243Outcome out = run.generate(cols, "1  ");
    QVERIFY2(out.written(), qPrintable(out.failure.reason));
    QCOMPARE(out.bets, 88);
    // The 81 X bets are left out; the 81 kept round up to 88 with seven copies of bets 42, 44 ...
    // 54 of the ordered file.
    QCOMPARE(out.leftOut, 81);
    for (int k = 0; k < 7; ++k) QCOMPARE(run.orderedBet(82 + k), run.orderedBet(42 + 2 * k));
}

void TestAd243::sixDigitsAtMost_data() {
    QTest::addColumn<qint64>("count");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("counts");
    // The 15 bytes from 21 are the bet count, "01", the slip count and the first check digit;
    // 999992 bets fill 124999 slips exactly.
    QTest::newRow("48") << 48LL << int(Ad243Outcome::Written) << QByteArray("000048010000060");
    QTest::newRow("999,992") << 999992LL << int(Ad243Outcome::Written)
                             << QByteArray("999992011249990");
    // 999993 bets of one group round up to 1000000, seven digits, so the generator answers TooMany
    // and writes neither file.
    QTest::newRow("999,993") << 999993LL << int(Ad243Outcome::TooMany) << QByteArray();
}

void TestAd243::sixDigitsAtMost() {
    QFETCH(qint64, count);
    QFETCH(int, kind);
    QFETCH(QByteArray, counts);
    Run run;
    const Ad243Outcome out = run.generate(numberedColumns(1, count, '2'), "");
    QCOMPARE(out.failure.kind, FailureKind::None);
    QCOMPARE(int(out.kind), kind);
    if (counts.isEmpty()) {
        QVERIFY(!QFile::exists(run.ad()));
        QVERIFY(!QFile::exists(run.ordered()));
        return;
    }
    QCOMPARE(readBytes(run.ad()).mid(21, 15), counts);
    QCOMPARE(readBytes(run.ad()).size(), 123 * (out.slips + 1));
}

void TestAd243::writeFailureKeepsTheOldFile() {
    Run run;
    // The old ad243 is a header with no slips, so it can be told apart from a half-written new
    // one.
    const QByteArray oldAd = ad243Header(kFxbFields, 0, 0);
    writeBytes(run.ad(), oldAd);
    writeBytes(run.dev(), developmentOf(fxbColumns()));
    // Room for "ordenado.qub", the header and two slips.
    DiskFile::setRoomForTesting(734 + 123 + 2 * 123);
    // 734 is 14 + 48 * 15, the whole "ordenado.qub", so the room runs out two slips into the new
    // ad243.
    const Ad243Outcome out = generateAd243(run.dev(), "1  ", kFxbFields, run.ordered(), run.ad());
    // The limit is lifted before any check, since a failing QCOMPARE returns at once and would
    // leave it on for later tests.
    DiskFile::setRoomForTesting(-1);
    QCOMPARE(out.failure.kind, FailureKind::Write);
    QCOMPARE(out.failure.file, run.ad());
    QVERIFY(!out.failure.reason.isEmpty());
    QCOMPARE(readBytes(run.ad()), oldAd);
    // The failed write takes "ordenado.qub" with it, and only dev and the old ad243 remain.
    QVERIFY(!QFile::exists(run.ordered()));
    QCOMPARE(QDir(run.dir.path()).entryList(QDir::Files).size(), 2);
}

void TestAd243::otherSpellingsGoOnceTheNewFileIsIn() {
    Run run;
    // Old files whose names differ from "ad243" only in case.
    writeBytes(run.dir.filePath("AD243"), "old");
    writeBytes(run.dir.filePath("aD243"), "older");
    QVERIFY(QDir(run.dir.path()).mkdir("Ad243"));  // a folder is no spelling of the file
    QVERIFY(run.generate(fxbColumns(), "1  ").written());
    // Only "ad243" is left among the files, and the folder "Ad243" is not touched.
    QCOMPARE(QDir(run.dir.path()).entryList({"*243*"}, QDir::Files), QStringList{"ad243"});
    QVERIFY(QFileInfo(run.dir.filePath("Ad243")).isDir());
}

void TestAd243::otherSpellingsThatStayAreTold_data() {
    QTest::addColumn<QStringList>("others");   // the old files of other spellings
    QTest::addColumn<int>("failing");          // how many of the last removals fail
    QTest::addColumn<QStringList>("staying");  // the ones told, in this order
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason");
    const QString denied = QStringLiteral("No tiene permiso");
    // The errno of the failed removals and the reason the outcome gives for each of them.
    QTest::newRow("one, no permission")
        << QStringList{"AD243"} << 1 << QStringList{"AD243"} << int(EACCES) << denied;
    QTest::newRow("one, in use") << QStringList{"AD243"} << 1 << QStringList{"AD243"} << int(EBUSY)
                                 << QStringLiteral("El archivo está en uso");
    // Those that stay are told in byte order of their names, capitals first, whatever order they
    // were made in; with two, AD243 is removed first, so failing only the last removal leaves
    // Ad243.
    QTest::newRow("three, all stay")
        << QStringList{"aD243", "AD243", "Ad243"} << 3 << QStringList{"AD243", "Ad243", "aD243"}
        << int(EACCES) << denied;
    QTest::newRow("two, the first goes")
        << QStringList{"Ad243", "AD243"} << 1 << QStringList{"Ad243"} << int(EACCES) << denied;
}

// The new file is in; the old ones of other spellings that cannot go stay, and
// the outcome names each of them with why, and none that went.
void TestAd243::otherSpellingsThatStayAreTold() {
    QFETCH(QStringList, others);
    QFETCH(int, failing);
    QFETCH(QStringList, staying);
    QFETCH(int, error);
    QFETCH(QString, reason);
    Run run;
    for (const QString& name : others) writeBytes(run.dir.filePath(name), name.toLatin1());
    // Counting from zero with no failure: the first run measures how many file calls a clean
    // generation makes.
    failFileCallsForTesting(0);  // counts from here
    const Ad243Outcome clean = run.generate(fxbColumns(), "1  ");
    const qint64 calls = fileCallsForTesting();
    QVERIFY(clean.written());
    QVERIFY(clean.notRemoved.isEmpty());
    const QByteArray written = readBytes(run.ad());

    // Removing the new file and writing the old ones again gives the second run the same start as
    // the first, so its calls fall where the first run's did.
    QFile::remove(run.ad());
    for (const QString& name : others) writeBytes(run.dir.filePath(name), name.toLatin1());
    // Fails the last failing calls: with three failing and N calls, calls N - 2, N - 1 and N fail,
    // all with the same error.
    failFileCallsForTesting(calls - failing + 1, failing, error);  // the last removals
    const Ad243Outcome out = run.generate(fxbColumns(), "1  ");
    // Counting is reset at once, so nothing after this run fails.
    failFileCallsForTesting(0);
    QVERIFY(out.written());
    QCOMPARE(out.notRemoved.size(), staying.size());
    for (qsizetype i = 0; i < staying.size(); ++i) {
        QCOMPARE(out.notRemoved[i].file, run.dir.filePath(staying[i]));
        QCOMPARE(out.notRemoved[i].systemError, error);
        QCOMPARE(out.notRemoved[i].reason, reason);
    }
    for (const QString& name : others)
        QCOMPARE(QFile::exists(run.dir.filePath(name)), staying.contains(name));
    for (const QString& name : staying)
        QCOMPARE(readBytes(run.dir.filePath(name)), name.toLatin1());
    // The failed removals leave the new file as it is: byte for byte the clean run's.
    QCOMPARE(readBytes(run.ad()), written);
}

void TestAd243::readerRefusesDamagedFiles_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("damage");
    Run run;
    // The rows are damaged copies of the shared 861-byte file of six slips.
    run.generate(fxbColumns(), "1  ");
    const QByteArray good = readBytes(run.ad());
    QByteArray b = good.left(860);
    QTest::newRow("860 bytes") << b
                               << "el archivo tiene 860 bytes, que no son registros enteros de 123";
    QTest::newRow("short") << good.left(100)
                           << "el archivo tiene 100 bytes, que no son registros enteros de 123";
    b = good;
    b[5] = '4';
    QTest::newRow("C01244") << b << "la cabecera no empieza por C01243";
    b = good;
    // Bytes 29 to 34 are the slip count and 21 to 26 the bet count; byte 122 of a slip is its 15th
    // sign and byte 0 its "D".
    b.replace(29, 6, "000007");
    QTest::newRow("7 slips in 6 records")
        << b << "la cabecera indica 7 boletos y el archivo tiene 6";
    b = good;
    b.replace(29, 6, "00006 ");
    QTest::newRow("slip count not digits")
        << b << "el número de boletos de la cabecera no es válido";
    b = good;
    b[123 * 2 + 122] = '3';
    QTest::newRow("byte 123 of slip 2") << b << "el boleto 2 no es válido";
    b = good;
    b[123 * 6] = 'E';
    QTest::newRow("slip 6 not D") << b << "el boleto 6 no es válido";
    b = good;
    b.replace(21, 6, "00004A");
    QTest::newRow("bet count 00004A") << b << "el número de apuestas de la cabecera no es válido";
}

void TestAd243::readerRefusesDamagedFiles() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, damage);
    QBuffer buffer(&bytes);
    Ad243Reader reader;
    // Damage to the header or the length already fails open; damage inside a slip is found only by
    // forEachSlip.
    if (reader.open(buffer)) QVERIFY(!reader.forEachSlip([](qint64, const char*) {}));
    QVERIFY(!reader.good() && !reader.missing());
    QCOMPARE(reader.failure().kind, FailureKind::Damaged);
    QCOMPARE(reader.failure().reason, damage);
    // A damaged slip is named by its number; the header and the length by none.
    const QRegularExpressionMatch slip =
        QRegularExpression(QStringLiteral("^el boleto (\\d+) ")).match(damage);
    // column is the slip number for a damaged slip and 0 for any other damage.
    QCOMPARE(reader.failure().column, slip.hasMatch() ? slip.captured(1).toLongLong() : 0);
}

void TestAd243::readerAcceptsBlankBetsAndHeaderOnly() {
    Run run;
    run.generate(fxbColumns(), "1  ");
    QByteArray bytes = readBytes(run.ad());
    // A bet count of six blanks reads as 0 bets, and the file still opens.
    bytes.replace(21, 6, "      ");
    QBuffer buffer(&bytes);
    Ad243Reader reader;
    QVERIFY(reader.open(buffer));
    QCOMPARE(reader.bets(), 0);
    QCOMPARE(reader.slips(), 6);
    int seen = 0;
    // Slips are numbered from 1, and each record starts with its "D".
    QVERIFY(reader.forEachSlip([&seen](qint64 s, const char* r) {
        QCOMPARE(r[0], 'D');
        QCOMPARE(s, ++seen);
    }));
    QCOMPARE(seen, 6);

    // A header with no slips is a valid file of 0 slips and 0 bets.
    QByteArray header = ad243Header(kFxbFields, 0, 0);
    QBuffer headerOnly(&header);
    Ad243Reader r2;
    QVERIFY(r2.open(headerOnly));
    QCOMPARE(r2.slips(), 0);
    QCOMPARE(r2.bets(), 0);
}

void TestAd243::readerCountsAnEmptyFileAsNone() {
    Run run;
    Ad243Reader reader;
    // A file that is not there is missing, not a failure, and opening it does not create it; an
    // empty file counts the same.
    QVERIFY(!reader.open(run.ad()));
    QVERIFY(reader.missing() && !reader.failure());
    QVERIFY(!QFile::exists(run.ad()));
    writeBytes(run.ad(), QByteArray());
    Ad243Reader r2;
    QVERIFY(!r2.open(run.ad()));
    QVERIFY(r2.missing() && !r2.failure());
}

void TestAd243::scrutiny_data() {
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<QList<qint64>>("totals");
    QTest::addColumn<QList<int>>("firstPrizes");  // hits of the prizes in order, first three
    // Totals run from 15 hits at index 0 to 10 hits at index 5. The all-"1" bet has 14 hits and
    // its 15th sign; one X in matches 1-4 or a non-1 in match 5 gives 4 + 2 = 6 bets of 13, two
    // wrong give 6 + 8 = 14, three give 4 + 12 = 16, four give 1 + 8 = 9.
    QTest::newRow("fifteen 1") << QByteArray(15, '1') << QList<qint64>{1, 1, 6, 14, 16, 9}
                               << QList<int>{14, 15, 13};
    // An X as 15th sign takes away only the 15, so the first bet's 14 is followed directly by 13s.
    QTest::newRow("X at 15") << QByteArray(14, '1') + "X" << QList<qint64>{0, 1, 6, 14, 16, 9}
                             << QList<int>{14, 13, 13};
    // An empty result hits nothing and gives no prize.
    QTest::newRow("no result") << QByteArray() << QList<qint64>{0, 0, 0, 0, 0, 0} << QList<int>{};
}

void TestAd243::scrutiny() {
    QFETCH(QByteArray, result);
    QFETCH(QList<qint64>, totals);
    QFETCH(QList<int>, firstPrizes);
    Run run;
    run.generate(fxbColumns(), "1  ");
    Ad243Reader reader;
    QVERIFY(reader.open(run.ad()));
    QList<Ad243Prize> prizes;
    Ad243Totals t;
    QVERIFY(scrutinizeAd243(
        reader, result, [&](const Ad243Prize& p) { prizes << p; }, &t));
    QCOMPARE(QList<qint64>(t.t.begin(), t.t.end()), totals);
    QList<int> hits;
    // The hits of at most the first three prizes; a 14 with its 15th sign comes as a 14 and then a
    // 15.
    for (int i = 0; i < std::min<qsizetype>(3, prizes.size()); ++i) hits << prizes[i].hits;
    QCOMPARE(hits, firstPrizes);
    if (!prizes.isEmpty()) {
        // The first prize is bet 1 of slip 1, with running number 1.
        QCOMPARE(prizes[0].slip, 1);
        QCOMPARE(prizes[0].bet, 1);
        QCOMPARE(prizes[0].running, 1);
    }
}

void TestAd243::scrutinyChecksTheWholeFileFirst() {
    Run run;
    run.generate(fxbColumns(), "1  ");
    QByteArray bytes = readBytes(run.ad());
    // Byte 50 of slip 6 lies among its bets, and "0" is no sign.
    bytes[123 * 6 + 50] = '0';
    QBuffer buffer(&bytes);
    Ad243Reader reader;
    QVERIFY(reader.open(buffer));
    int calls = 0;
    QVERIFY(!scrutinizeAd243(
        reader, QByteArray(15, '1'), [&calls](const Ad243Prize&) { ++calls; }, nullptr));
    // No prize is given before the whole file is checked, though slip 1 already holds a 14.
    QCOMPARE(calls, 0);
    QCOMPARE(reader.failure().reason, QStringLiteral("el boleto 6 no es válido"));
    QCOMPARE(reader.failure().column, 6);
}

// A file large enough to be read in parts: the prizes and their running
// numbers come as a reading in one part gives them, and of two damaged slips
// the first of the file is reported.
void TestAd243::scrutinyInPartsAsInOne() {
    Run run;
    // 72000 bets and 9000 slips, all with 15th sign "1"; inOne reads a copy held in a buffer,
    // inParts the file on disk.
    const qint64 columns = 8 * 9000;
    QVERIFY(run.generate(numberedColumns(1, columns, '1'), "1  ").written());
    const QByteArray result = QByteArray(14, '1') + "1";
    auto scrutinyOf = [&](Ad243Reader& reader, QList<Ad243Prize>* prizes, Ad243Totals* t) {
        return scrutinizeAd243(
            reader, result, [prizes](const Ad243Prize& p) { *prizes << p; }, t);
    };
    QByteArray bytes = readBytes(run.ad());
    QBuffer buffer(&bytes);
    Ad243Reader inOne, inParts;
    QVERIFY(inOne.open(buffer));
    QVERIFY(inParts.open(run.ad()));
    QList<Ad243Prize> one, parts;
    Ad243Totals t1, t2;
    QVERIFY(scrutinyOf(inOne, &one, &t1));
    QVERIFY(scrutinyOf(inParts, &parts, &t2));
    QVERIFY(t1.t == t2.t);
    // More than 100 prizes of 10 hits, so the comparison covers many prizes across the parts.
    QVERIFY(t1.t[5] > 100);
    QCOMPARE(parts.size(), one.size());
    for (qsizetype i = 0; i < one.size(); ++i) {
        QCOMPARE(parts[i].slip, one[i].slip);
        QCOMPARE(parts[i].bet, one[i].bet);
        QCOMPARE(parts[i].hits, one[i].hits);
        QCOMPARE(parts[i].running, one[i].running);
    }

    // Slip 8500 is damaged first and slip 3000 second; the report names slip 3000, the first in
    // the file, and no prize comes out.
    bytes[123 * 8500 + 50] = '0';
    bytes[123 * 3000 + 50] = '0';
    writeBytes(run.ad(), bytes);
    Ad243Reader damaged;
    QVERIFY(damaged.open(run.ad()));
    QList<Ad243Prize> none;
    QVERIFY(!scrutinyOf(damaged, &none, nullptr));
    QVERIFY(none.isEmpty());
    QCOMPARE(damaged.failure().reason, QStringLiteral("el boleto 3000 no es válido"));
    QCOMPARE(damaged.failure().kind, FailureKind::Damaged);
    QCOMPARE(damaged.failure().column, 3000);
    QCOMPARE(damaged.failure().file, run.ad());
}

void TestAd243::fileCutShortIsARead_data() {
    QTest::addColumn<bool>("scrutiny");
    QTest::newRow("a page of the viewer") << false;
    QTest::newRow("the scrutiny, in parts") << true;
}

// A file cut short after it was opened cannot be read whole: a read failure of
// that file, not a damaged slip.
void TestAd243::fileCutShortIsARead() {
    QFETCH(bool, scrutiny);
    Run run;
    QVERIFY(run.generate(numberedColumns(1, 8 * 9000, '1'), "1  ").written());
    Ad243Reader reader;
    QVERIFY(reader.open(run.ad()));
    // The file shrinks to the header and 7999 slips after the reader opened it with 9000.
    QVERIFY(QFile::resize(run.ad(), 123 * 8000));
    // Either way the slips asked for lie past the cut.
    if (scrutiny)
        QVERIFY(!scrutinizeAd243(reader, QByteArray(15, '1'), {}, nullptr));
    else
        QVERIFY(reader.readSlips(8993, 8).isEmpty());
    // The failure is Read, which tells a cut file apart from a slip whose bytes are wrong.
    QCOMPARE(reader.failure().kind, FailureKind::Read);
    QCOMPARE(reader.failure().file, run.ad());
    QCOMPARE(reader.failure().reason, QStringLiteral("no se pueden leer los boletos"));
}

void TestAd243::scrutinyCountsAsBetByBet_data() {
    QTest::addColumn<QByteArray>("result");
    QTest::newRow("all 1") << QByteArray("111111111111111");
    QTest::newRow("mixed") << QByteArray("1X21X21X21X21XX");
    // A 13-sign result with "?": only the signs given are compared, and without a 15th sign no 15
    // can be won, as plainTotals counts it.
    QTest::newRow("short, an unknown sign") << QByteArray("1X21X2?1X21X2");
}

// Against a count made bet by bet from the bytes of a file of many slips.
void TestAd243::scrutinyCountsAsBetByBet() {
    QFETCH(QByteArray, result);
    Run run;
    QByteArray cols;
    // Signs drawn at random (a fixed seed), so that neighbouring bets differ anywhere.
    quint64 state = 0x9E3779B97F4A7C15ull;
    // 48000 bets in 6000 slips; the empty cell keeps every one of them.
    for (qint64 i = 1; i <= 8 * 6000; ++i) {
        QByteArray signs(15, '1');
        for (char& c : signs) {
            state ^= state << 13, state ^= state >> 7, state ^= state << 17;
            c = "1X2"[state % 3];
        }
        cols += codedColumn(signs);
    }
    QVERIFY(run.generate(cols, "").written());
    const QByteArray bytes = readBytes(run.ad());
    // plainTotals counts straight from the file's bytes, without the reader.
    const Ad243Totals expected = plainTotals(bytes, result);
    qint64 prizes = 0;
    for (qint64 n : expected.t) prizes += n;
    QVERIFY(prizes > 0);
    Ad243Reader reader;
    QVERIFY(reader.open(run.ad()));
    Ad243Totals t;
    qint64 calls = 0;
    QVERIFY(scrutinizeAd243(
        reader, result, [&calls](const Ad243Prize&) { ++calls; }, &t));
    QVERIFY(t.t == expected.t);
    // One callback for each prize counted.
    QCOMPARE(calls, prizes);
}

// A development large enough for the slips to be made in parts, its 15th
// signs mixed: "ordenado.qub" holds each group's bets in the order of the
// file, and every slip of the AD243 file is its eight bets of it.
void TestAd243::largeDevelopmentToTheByte() {
    Run run;
    QByteArray cols;
    std::array<QByteArray, 3> groups;
    for (qint64 i = 1; i <= 50003; ++i) {
        // The 15th sign follows (7i + i / 5) mod 3, so the three groups are mixed all through the
        // file.
        const int sign = int((i * 7 + i / 5) % 3);
        const QByteArray col = numberedColumn(i, "1X2"[sign]);
        cols += col;
        groups[size_t(sign)] += col;
    }
    const Ad243Outcome out = run.generate(cols, "");
    QVERIFY2(out.written(), qPrintable(out.failure.reason));
    const QByteArray ordered = readBytes(run.ordered());
    qint64 at = 14;
    for (const QByteArray& g : groups) {
        const qint64 m = g.size() / 15;
        // Each group's own bets come first, in file order; the bytes up to its end, rounded up to
        // a multiple of eight bets, hold its copies and are not checked here.
        QCOMPARE(ordered.mid(at, g.size()), g);
        at += (m + 7) / 8 * 8 * 15;
    }
    QCOMPARE(ordered.size(), at);
    QCOMPARE(out.bets, (at - 14) / 15);

    QByteArray expected;
    for (qint64 s = 1; s <= out.slips; ++s) {
        expected += 'D' + QByteArray::number(s).rightJustified(8, '0') + '8';
        const qint64 first = 14 + (s - 1) * 8 * 15;
        for (int j = 0; j < 8; ++j) expected += signsOf(ordered.mid(first + j * 15, 15));
        // Every bet of a slip comes from one group, so the 15th code of its fourth bet gives the
        // slip's 15th sign.
        expected += signChar(signOfCode(static_cast<unsigned char>(ordered[first + 3 * 15 + 14])));
    }
    const QByteArray ad = readBytes(run.ad());
    QCOMPARE(ad.size(), 123 * (out.slips + 1));
    QVERIFY(ad.mid(123) == expected);
}

// QTEST_GUILESS_MAIN gives these tests a QCoreApplication without a GUI.
QTEST_GUILESS_MAIN(TestAd243)
#include "test_ad243.moc"
