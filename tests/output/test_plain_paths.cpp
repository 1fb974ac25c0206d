// The engines over stored columns give the same answers through the vector
// paths and through their plain twins, which run on processors without the
// wide instructions: the AD243 file made and scrutinised, and a development
// scrutinised, whole and damaged.
#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

#include "analysis/scrutiny.h"
#include "model/devformat.h"
#include "output/ad243.h"
#include "tests/analysis/scrutiny_fixtures.h"
#include "tests/output/ad243_fixtures.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;

namespace {

// Header fields shared by every AD243 file made here, so that both passes and both tests write the
// same heading.
const Ad243Fields kFields{"09", "121002", "12", "34567"};

// Runs the plain twins while it lives.
struct PlainPath {
    // Switches every engine to its plain twin for as long as this object lives.
    explicit PlainPath(bool plain) { setPlainFormatPath(plain); }
    // Always switches back to the vector path, even when a QCOMPARE returns early, so the next
    // pass or test does not inherit the plain setting.
    ~PlainPath() { setPlainFormatPath(false); }
};

// `count` columns of signs drawn with a fixed seed, so that neighbouring bets
// differ anywhere.
QByteArray randomColumns(qint64 count) {
    // Each column is 15 signs that codedColumn turns into 15 stored bytes; the tests index bytes
    // as 15 × (column − 1) + match.
    QByteArray cols;
    // A fixed seed gives the same columns on every run and in both passes, so their outputs can be
    // compared byte for byte.
    quint64 state = 0x9E3779B97F4A7C15ull;
    for (qint64 i = 0; i < count; ++i) {
        QByteArray signs(15, '1');
        for (char& c : signs) {
            // One xorshift step per sign; the state carries over between columns, so neighbouring
            // columns get unrelated signs.
            state ^= state << 13, state ^= state >> 7, state ^= state << 17;
            c = "1X2"[state % 3];
        }
        cols += codedColumn(signs);
    }
    return cols;
}

// What a scrutiny of an AD243 file gave.
struct Ad243Scrutiny {
    // Stays false when the reader cannot open the bytes; the other fields then keep their
    // defaults.
    bool ok = false;
    Ad243Totals totals;
    QList<Ad243Prize> prizes;
    QString damage;
    // From 1; 0 when the reader reports no damage.
    qint64 damagedSlip = 0;
};

// The bytes come by value because QBuffer needs a writable array; each pass reads its own copy of
// the same bytes.
Ad243Scrutiny scrutinyOf(QByteArray bytes, const QByteArray& result) {
    Ad243Scrutiny s;
    QBuffer buffer(&bytes);
    Ad243Reader reader;
    if (!reader.open(buffer)) return s;
    // Prizes are kept in the order the callback delivers them, and the test compares them index by
    // index.
    s.ok = scrutinizeAd243(
        reader, result, [&s](const Ad243Prize& p) { s.prizes << p; }, &s.totals);
    // The reader's failure is read whatever scrutinizeAd243 returned, so a damaged slip shows both
    // as ok false and as its reason and slip number.
    s.damage = reader.failure().reason;
    s.damagedSlip = reader.failure().column;
    return s;
}

// What a scrutiny of a development gave, as one reading in order and as the
// parts read at once, and loaded for many results.
struct DevScrutiny {
    ScrutinyOutcome ordered, inParts;
    QList<qint64> prized;
    QByteArray codes;
    bool loaded = false;
    ScrutinyOutcome loadOutcome;
    ScrutinyCounts fromLoaded;
};

DevScrutiny devScrutinyOf(const QByteArray& file, const CodedResult& result) {
    DevScrutiny s;
    ScrutinySinks listing;
    // Each prize is flattened into three numbers (column, hits, rank), so one list comparison
    // checks all of them in order.
    listing.prized = [&s](qint64 column, int hits, qint64 rank) {
        s.prized << column << hits << rank;
    };
    s.ordered = scrutinizeBytes(file, result, listing);
    ScrutinySinks codes;
    codes.codes = [&s](const QByteArray& c) { s.codes += c; };
    // The second scrutiny of the same bytes feeds only the codes sink, so the counts of both
    // scrutinies can be checked against each other.
    s.inParts = scrutinizeBytes(file, result, codes);
    LoadedDevelopment loaded;
    s.loaded = loaded.loadBytes(file, &s.loadOutcome);
    // A development that fails to load leaves fromLoaded at its defaults in both passes.
    if (s.loaded) s.fromLoaded = loaded.scrutinize(result);
    return s;
}

}  // namespace

class TestPlainPaths : public QObject {
    Q_OBJECT

  private slots:
    void ad243MadeAlike_data();
    void ad243MadeAlike();
    void ad243ScrutinyAlike_data();
    void ad243ScrutinyAlike();
    void developmentScrutinyAlike_data();
    void developmentScrutinyAlike();
};

void TestPlainPaths::ad243MadeAlike_data() {
    QTest::addColumn<qint64>("damagedBet");  // from 1, 0 for none
    QTest::newRow("whole") << qint64(0);
    QTest::newRow("a byte of another match in bet 3001") << qint64(3001);
}

// The slips are decoded from the stored columns, each checked first.
void TestPlainPaths::ad243MadeAlike() {
    QFETCH(qint64, damagedBet);
    QByteArray cols = randomColumns(8 * 4000);
    // For bet 3001 the byte at 3000 × 15 + 6 = 45006, the slot of match 7, gets the code of match
    // 8; generation must stop with that bet as the damaged column.
    if (damagedBet) cols[(damagedBet - 1) * 15 + 6] = signCode(8, 0);
    // Both arrays are indexed by the bool: 0 for the vector pass, 1 for the plain one.
    QByteArray made[2];
    Ad243Outcome outcome[2];
    for (const bool plain : {false, true}) {
        const PlainPath path(plain);
        // A fresh folder per pass keeps either pass from finding the other's files.
        QTemporaryDir dir;
        writeBytes(dir.filePath("dev.QUB"), developmentOf(cols));
        outcome[plain] = generateAd243(dir.filePath("dev.QUB"), "", kFields,
                                       dir.filePath("ordenado.qub"), dir.filePath("ad243"));
        // Both output files are joined so that one hash compares them together.
        made[plain] = readBytes(dir.filePath("ad243")) + readBytes(dir.filePath("ordenado.qub"));
    }
    QCOMPARE(outcome[1].kind, outcome[0].kind);
    QCOMPARE(outcome[1].failure.kind, outcome[0].failure.kind);
    QCOMPARE(outcome[1].failure.column, outcome[0].failure.column);
    QCOMPARE(sha256Hex(made[1]), sha256Hex(made[0]));
    if (damagedBet) {
        QCOMPARE(outcome[0].failure.kind, FailureKind::Damaged);
        QCOMPARE(outcome[0].failure.column, damagedBet);
    } else {
        QVERIFY(outcome[0].written());
        QVERIFY(outcome[0].slips >= 4000);
    }
}

void TestPlainPaths::ad243ScrutinyAlike_data() {
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<qint64>("damagedSlip");  // from 1, 0 for none
    QTest::newRow("all 1") << QByteArray("111111111111111") << qint64(0);
    QTest::newRow("mixed") << QByteArray("1X21X21X21X21XX") << qint64(0);
    QTest::newRow("short, an unknown sign") << QByteArray("1X21X2?1X21X2") << qint64(0);
    QTest::newRow("a damaged slip") << QByteArray("1X21X21X21X21XX") << qint64(4321);
}

void TestPlainPaths::ad243ScrutinyAlike() {
    QFETCH(QByteArray, result);
    QFETCH(qint64, damagedSlip);
    QTemporaryDir dir;
    writeBytes(dir.filePath("dev.QUB"), developmentOf(randomColumns(8 * 6000)));
    // The file is made once on the vector path; only the scrutiny is run in both passes.
    QVERIFY(generateAd243(dir.filePath("dev.QUB"), "", kFields, dir.filePath("ordenado.qub"),
                          dir.filePath("ad243"))
                .written());
    QByteArray bytes = readBytes(dir.filePath("ad243"));
    // For slip 4321 the byte at 123 × 4321 + 40 = 531523 becomes '0', and the reader must name
    // slip 4321 as damaged.
    if (damagedSlip) bytes[123 * damagedSlip + 40] = '0';
    Ad243Scrutiny s[2];
    for (const bool plain : {false, true}) {
        const PlainPath path(plain);
        s[plain] = scrutinyOf(bytes, result);
    }
    QCOMPARE(s[1].ok, s[0].ok);
    QCOMPARE(s[1].damage, s[0].damage);
    QCOMPARE(s[1].damagedSlip, s[0].damagedSlip);
    QCOMPARE(s[0].damagedSlip, damagedSlip);
    QVERIFY(s[1].totals.t == s[0].totals.t);
    QCOMPARE(s[1].prizes.size(), s[0].prizes.size());
    for (qsizetype i = 0; i < s[0].prizes.size(); ++i) {
        QCOMPARE(s[1].prizes[i].slip, s[0].prizes[i].slip);
        QCOMPARE(s[1].prizes[i].bet, s[0].prizes[i].bet);
        QCOMPARE(s[1].prizes[i].hits, s[0].prizes[i].hits);
        QCOMPARE(s[1].prizes[i].running, s[0].prizes[i].running);
    }
    if (damagedSlip) {
        QVERIFY(!s[0].ok);
        QCOMPARE(s[0].damage, QStringLiteral("el boleto %1 no es válido").arg(damagedSlip));
    } else {
        QVERIFY(s[0].ok);
        QVERIFY(!s[0].prizes.isEmpty());
        // The whole file's totals must also equal plainTotals over the same bytes and result.
        QVERIFY(s[0].totals.t == plainTotals(bytes, result).t);
    }
}

void TestPlainPaths::developmentScrutinyAlike_data() {
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<qint64>("damaged");  // the damaged column, from 1; 0 for none
    const QStringList mixed{"1", "X", "2", "1", "X", "2", "1", "X",
                            "2", "1", "X", "2", "1", "X", "2"};
    QStringList blank15 = mixed;
    blank15[14] = "";
    QTest::newRow("a whole result") << mixed << qint64(0);
    QTest::newRow("no 15th sign") << blank15 << qint64(0);
    QTest::newRow("a damaged column") << mixed << qint64(61234);
}

void TestPlainPaths::developmentScrutinyAlike() {
    QFETCH(QStringList, cells);
    QFETCH(qint64, damaged);
    // Enough columns to be read in parts, some of them twice, and a few that
    // hit the result from 9 to 15.
    QByteArray cols = randomColumns(90000);
    // Columns 501 to 3500 are appended again, 3000 repeats after the 90000 drawn ones.
    cols += cols.mid(15 * 500, 15 * 3000);
    QByteArray resultSigns;
    // A blank cell becomes '1' in the columns built to hit the result, while codeResult below
    // still gets the blank cell itself.
    for (const QString& c : cells) resultSigns += c.isEmpty() ? '1' : c.at(0).toLatin1();
    for (int wrong = 0; wrong <= 6; ++wrong) {
        QByteArray signs = resultSigns;
        // With `wrong` = k the signs at positions 0, 2, …, 2k − 2 are swapped between '1' and 'X',
        // so k = 0 hits all 15 and k = 6 hits 9.
        for (int k = 0; k < wrong; ++k) signs[2 * k] = signs[2 * k] == '1' ? 'X' : '1';
        cols += codedColumn(signs);
    }
    // Column 61234 gets, at its match 9 slot (byte 918503), one more than the code of sign 2 of
    // match 9; every engine must report that column as damaged.
    if (damaged) cols[15 * (damaged - 1) + 8] = char(signCode(9, 2) + 1);
    const QByteArray file = developmentOf(cols);
    const CodedResult result = codeResult(cells);
    DevScrutiny s[2];
    for (const bool plain : {false, true}) {
        const PlainPath path(plain);
        s[plain] = devScrutinyOf(file, result);
    }
    // The vector and plain outcomes of the ordered scan, the scan in parts and the load are
    // checked pair by pair.
    for (const auto& [a, b] :
         {std::pair{&s[0].ordered, &s[1].ordered}, std::pair{&s[0].inParts, &s[1].inParts},
          std::pair{&s[0].loadOutcome, &s[1].loadOutcome}}) {
        QCOMPARE(int(b->failure.kind), int(a->failure.kind));
        QCOMPARE(b->failure.column, a->failure.column);
        QVERIFY(b->counts.counts == a->counts.counts);
    }
    QCOMPARE(s[1].prized, s[0].prized);
    QCOMPARE(s[1].codes, s[0].codes);
    QCOMPARE(s[1].loaded, s[0].loaded);
    QVERIFY(s[1].fromLoaded.counts == s[0].fromLoaded.counts);
    if (damaged) {
        QCOMPARE(int(s[0].ordered.failure.kind), int(FailureKind::Damaged));
        QCOMPARE(s[0].ordered.failure.column, damaged);
        QCOMPARE(s[0].inParts.failure.column, damaged);
        QCOMPARE(s[0].loadOutcome.failure.column, damaged);
        // A damaged development is not loaded, so fromLoaded is not compared with the scans here.
        QVERIFY(!s[0].loaded);
    } else {
        QCOMPARE(int(s[0].ordered.failure.kind), int(FailureKind::None));
        QVERIFY(s[0].loaded);
        // The loaded development counts as the scan does; 15 hits count among 14 too.
        QVERIFY(s[0].fromLoaded.counts == s[0].inParts.counts.counts);
        QVERIFY(s[0].ordered.counts.counts == s[0].inParts.counts.counts);
        // Index 9 of the counts must not be zero; the near-hit columns appended above are there so
        // that it is not.
        QVERIFY(s[0].ordered.counts.counts[9] > 0);
        // One code per stored column: 93007 columns give 93007 codes.
        QCOMPARE(s[0].codes.size(), qsizetype(cols.size() / 15));
    }
}

QTEST_APPLESS_MAIN(TestPlainPaths)
#include "test_plain_paths.moc"
