// The sector and identity reductions: their codes and bounds, the passes and
// their join, the panel that runs them and what it shows, and their failures.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QtTest>
#include <functional>
#include <memory>
#include <tuple>

#include "base/file_calls.h"
#include "base/staged_file.h"
#include "base/text.h"
#include "filters/reductions.h"
#include "main/V1ravudS.h"
#include "model/devfile.h"
#include "model/kinds.h"
#include "platform/testing/scripted_desktop.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;
using platform::Icon;

namespace {

// What a run came to, in one word.
enum Status { Done, Damaged, SeedMissing, TooManyKept, Failed };
// Damage is tested first, so a damaged source reads as Damaged whatever stop the outcome also
// records; the two stop reasons come next, and only an outcome with none of these is split by
// done() into Done or Failed.
int statusOf(const ReductionOutcome& r) {
    if (r.failure.kind == FailureKind::Damaged) return Damaged;
    if (r.stopped == ReductionOutcome::Stop::SeedMissing) return SeedMissing;
    if (r.stopped == ReductionOutcome::Stop::TooManyKept) return TooManyKept;
    return r.done() ? Done : Failed;
}

// Fifteen bytes, one column's width; a sector pass writes it into the pass file in place of a
// column that an earlier pass already put in the output, as plainSector does.
const QByteArray kMarker = QByteArrayLiteral("1+++++++++++++ ");

// Column k (0-based) of every development of these tests: a distinct column
// for each k below 3^15, match 15 least significant.
QByteArray column(qint64 k) {
    // Writes k in base 3, least significant digit at byte 14 (match 15), each digit turned into a
    // byte by signCode for its match; k = 5 is 12 in base 3, so match 15 gets signCode(15, 2),
    // match 14 signCode(14, 1) and matches 1 to 13 signCode(i, 0).
    QByteArray c(15, '\0');
    for (int i = 15; i >= 1; --i, k /= 3) c[i - 1] = signCode(i, int(k % 3));
    return c;
}
QByteArray development(const QList<QByteArray>& columns) {
    // A development is a zeroed 14-byte header followed by 15-byte columns back to back, so n
    // columns take 14 + 15n bytes.
    QByteArray out(14, '\0');
    for (const QByteArray& c : columns) out += c;
    return out;
}
QList<QByteArray> distinct(int n) {
    QList<QByteArray> out;
    for (int k = 0; k < n; ++k) out << column(k);
    return out;
}
QList<QByteArray> columnsOf(const QByteArray& file) {
    QList<QByteArray> out;
    // Reads from offset 14 and stops at the last whole column: a 359-byte file gives (359 - 14) /
    // 15 = 23 columns, a bare header gives none, and a shorter tail is dropped.
    for (qsizetype p = 14; p + 15 <= file.size(); p += 15) out << file.mid(p, 15);
    return out;
}

int identity(const QByteArray& a, const QByteArray& b) {
    int d = 0;
    // Counts the matches at which the two columns hold the same byte, 0 to 15; 15 means the
    // columns are equal.
    for (int i = 0; i < 15; ++i) d += a[i] == b[i];
    return d;
}

// The identity reduction as plainly as it can be said: every column in order,
// compared with every kept one, from the last kept back to the seed.
struct Plain {
    QList<QByteArray> output;
    // One slot per count 0 to 15; each kept column adds one under its count against the pass's
    // seed.
    std::array<qint64, 16> histogram{};
    // Set only when the first pass's seed lies past the source; a later pass whose seed does so
    // just ends the run with the earlier passes kept.
    bool seedMissing = false;
};
Plain plainIdentity(const QList<QByteArray>& src, qint64 start, qint64 end, const QString& code,
                    int drift, int passes) {
    Plain p;
    const qint64 n = src.size();
    for (int pass = 1;; ++pass) {
        // The seed is record max(n / 4, 3) plus drift times the pass: with 20 columns and drift 1,
        // pass 1 starts from record 5 + 1 = 6.
        const qint64 seed = qMax<qint64>(n / 4, 3) + qint64(drift) * pass;
        if (seed > n) {
            p.seedMissing = pass == 1;
            break;
        }
        // Each pass starts afresh from its seed alone; columns kept by earlier passes take no part
        // in its comparisons.
        QList<QByteArray> kept{src[seed - 1]};
        for (qint64 c = start; c <= end; ++c) {
            int d = 0;
            bool ok = true;
            // Walks the kept list from the newest back to the seed and rejects on the first count
            // whose hex digit is in the code; when nothing rejects, d ends as the count against
            // the seed, which is what the histogram records.
            for (qsizetype k = kept.size(); k-- > 0;) {
                d = identity(src[c - 1], kept[k]);
                if (code.contains(Hex(d))) {
                    ok = false;
                    break;
                }
            }
            if (!ok) continue;
            ++p.histogram[d];
            kept << src[c - 1];
        }
        // Pass 1 goes out whole, seed and repeats included; each later pass adds only columns
        // absent from the output before it, so a column that pass keeps twice goes out twice.
        const QSet<QByteArray> before(p.output.begin(), p.output.end());
        for (const QByteArray& k : kept)
            if (pass == 1 || !before.contains(k)) p.output << k;
        // A drift of 1 or less gives a single pass whatever number was asked; reaching the asked
        // number ends it too.
        if (pass >= passes || drift <= 1) break;
    }
    return p;
}

// The sector reduction as plainly as it can be said: record by record, each
// pass against the columns the earlier passes put in the output.
struct PlainSector {
    // passFile holds only the last pass, header included; output stays empty when a damaged record
    // ends the run.
    QByteArray output, passFile;
    int passes = 0;
    qint64 damaged = 0;
    bool reached = false;
};
PlainSector plainSector(const QList<QByteArray>& src, const QString& code, qint64 start, qint64 end,
                        int drift, int passes) {
    PlainSector p;
    const SectorCode sc = readSectorCode(code);
    // A P below 1 counts as 1. Starts advance by S from pos up to end - E, and each start reads E
    // records spaced P apart, beginning P records past the record before it.
    const qint64 n = src.size(), S = sc.S, E = sc.E, P = qMax(1, sc.P);
    QSet<QByteArray> inOutput;
    QList<QByteArray> output;
    qint64 pos = start;
    for (int pass = 1;; ++pass) {
        QByteArray passFile(14, '\0');
        QSet<QByteArray> added;
        // With 0040084 (S 40, E 8, P 4) over 100 columns, starts 1, 41 and 81 read records 4 to
        // 32, 44 to 72 and 84 to 100; the read at 104 breaks the inner loop.
        for (qint64 i = pos; i <= end - E; i += S) {
            for (qint64 e = 1; e <= E; ++e) {
                const qint64 r = i - 1 + P * e;
                if (r > n) break;
                const QByteArray& c = src[r - 1];
                // Each of the 15 bytes must decode back to its own match number; the first that
                // does not ends the run at once, with nothing joined and no output built.
                for (int m = 0; m < 15; ++m) {
                    if (matchOfCode(uchar(c[m])) != m + 1) {
                        p.damaged = r;
                        return p;
                    }
                }
                // Only columns of earlier passes count as present: inOutput is joined with added
                // after the pass, so a repeat inside one pass is output again, as
                // repeatsWithinAPassStay checks.
                if (inOutput.contains(c)) {
                    passFile += kMarker;
                } else {
                    added.insert(c);
                    output << c;
                    passFile += c;
                }
            }
        }
        inOutput.unite(added);
        p.passFile = passFile;
        ++p.passes;
        // Ends once the output holds as many columns as the source, as in the whole-source row,
        // where an end of 1001 with one-record sectors lets the starts reach record 1000.
        if (output.size() + 1 > n) {
            p.reached = true;
            break;
        }
        if (pass >= passes || drift <= 1) break;
        // Each further pass starts drift records later; the end stays where it was.
        pos += drift;
    }
    p.output = development(output);
    return p;
}

// Puts a source development in a fresh temporary folder beside the output and pass file paths, and
// the folder goes with the Folder, taking all three files.
struct Folder {
    QTemporaryDir tmp;
    // files uses tmp, which is declared first and so is built first; the tests reach the paths as
    // files.source, files.output and files.passFile.
    ReductionFiles files{tmp.filePath(QStringLiteral("src.QUB")),
                         tmp.filePath(QStringLiteral("Jz.QUB")),
                         tmp.filePath(QStringLiteral("ipaso.riv"))};
    explicit Folder(const QList<QByteArray>& source) {
        // Only the source is written here; the output and pass file exist once a test or a run
        // writes them.
        writeBytes(files.source, development(source));
    }
};

ReductionSettings sector(const QString& code, qint64 start, qint64 end, int drift = 1,
                         int passes = 1) {
    // Fills only the sector code, bounds, drift and passes; identitySettings fills forbidden
    // counts instead, so each settings object carries one reduction's code.
    ReductionSettings s;
    s.sector = readSectorCode(code);
    s.start = start;
    s.end = end;
    s.drift = drift;
    s.passes = passes;
    return s;
}

ReductionSettings identitySettings(const QString& code, qint64 start, qint64 end, int drift = 1,
                                   int passes = 1) {
    ReductionSettings s;
    // The box text goes through identityCode first, so an empty or lower-case code is read as the
    // panel reads it.
    s.forbidden = forbiddenCounts(identityCode(code));
    s.start = start;
    s.end = end;
    s.drift = drift;
    s.passes = passes;
    return s;
}

// Adds to the loaded window the paths of the groups file and the pass file, both under the form's
// dire folder.
struct Window : LoadedWindow {
    MainForm& w = form;
    QString groups() const { return form.dire + QStringLiteral("mvc.QUB"); }
    QString passFile() const { return form.dire + QStringLiteral("ipaso.riv"); }
};

}  // namespace

// Each test gets a fresh Window from init; the panel tests drive it by clicks and read its boxes,
// tables and written files, while the engine tests build a Folder and call the reductions
// directly.
class TestReductions : public QObject {
    Q_OBJECT

    std::unique_ptr<Window> win;
    V1ravudS& w() { return win->w; }
    platform::ScriptedDesktop& desk() { return win->desk; }

    // The 108 columns of "Grupos": triples at matches 1-3, "1X" at 4 and 5.
    void develop108() {
        // Putting this row into column 2 and clicking Command1 develops the columns the panel
        // tests reduce; grupoElegido must read 5 before they go on.
        setColumn(w().tabla, 2, QStringLiteral("444551111111111"));
        w().Command1_Click();
        QCOMPARE(w().grupoElegido, 5);
        // The development's own messages are cleared so each test counts only those its reduction
        // raises.
        desk().messages.clear();
    }
    void openPanel(bool identity) {
        // Set to 1 so the click opens the panel; panelSwitch shows that click moving it to 2 and a
        // second click back to 1.
        w().modoAccion = 1;
        QVERIFY(click(w(), identity ? QStringLiteral("Command3") : QStringLiteral("Command10")));
    }
    void chooseRow(int row) {
        // The reduction runs on this click, on the file of the chosen row.
        w().List10.listIndex = row;
        QVERIFY(click(w(), QStringLiteral("List10")));
    }

  private slots:
    // A new window for every test, so no box text, file name or mode carries over.
    void init() { win = std::make_unique<Window>(); }
    void cleanup() {
        win.reset();
        // Also passes 0 to failFileCallsForTesting, as each run in panelShowsTheReductionOnDisk
        // does, so an injected failure is not left for the next test.
        failFileCallsForTesting(0);
    }
    void panelShowsTheReductionOnDisk_data();
    void panelShowsTheReductionOnDisk();

    // ---- codes and boxes ----
    void sectorCodes_data();
    void sectorCodes();
    void bounds_data();
    void bounds();
    void counters_data();
    void counters();
    void identityCodes();

    // ---- the engines ----
    void sectorRecords();
    void passesJoined();
    void repeatsWithinAPassStay();
    void sectorAsThePlainWay_data();
    void sectorAsThePlainWay();
    void identityAsThePlainWay_data();
    void identityAsThePlainWay();
    void fromMemoryAsFromTheFile_data();
    void fromMemoryAsFromTheFile();
    void identityKeepsTheSeedTwiceWithoutF();
    void identitySeedPastTheEnd();
    void identityKeepsAtMost18000();
    void damagedSourceWritesNothing_data();
    void damagedSourceWritesNothing();

    // ---- the panel ----
    void panelSwitch_data();
    void panelSwitch();
    void panelBoxes_data();
    void panelBoxes();
    void sectorOfGroups();
    void seriesNeeded_data();
    void seriesNeeded();
    void wrongSectorCodes_data();
    void wrongSectorCodes();
    void emptyPassShowsNothingChosen();
    void reducidosReadsTheOtherReduction();
    void identityRunAfterAScrutinyClick();
    void identitySeedMissingOnTheWindow();
    void red13Row();
};

// ---- codes and boxes ----

void TestReductions::sectorCodes_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("E");
    QTest::addColumn<int>("P");
    // Empty or blank boxes take the code 0040084, with E 8 and P 4.
    QTest::newRow("empty") << "" << int(SectorCode::Ok) << "0040084" << 8 << 4;
    QTest::newRow("six blanks") << "      " << int(SectorCode::Ok) << "0040084" << 8 << 4;
    QTest::newRow("E lowered") << "0010054" << int(SectorCode::Ok) << "0010024" << 2 << 4;
    QTest::newRow("step 0 is 1") << "0040080" << int(SectorCode::Ok) << "0040081" << 8 << 1;
    QTest::newRow("E down to 0") << "0001099" << int(SectorCode::Ok) << "0001009" << 0 << 9;
    // For a code that is not Ok only the status is compared, so text, E and P on these rows are
    // not read.
    QTest::newRow("six digits") << "004008" << int(SectorCode::WrongLength) << "004008" << 0 << 1;
    QTest::newRow("eight digits") << "00400840" << int(SectorCode::WrongLength) << "00400840" << 0
                                  << 1;
    QTest::newRow("sector 0") << "0000084" << int(SectorCode::NoSector) << "0000084" << 8 << 4;
    QTest::newRow("letters") << "abcdefg" << int(SectorCode::NoSector) << "abcdefg" << 0 << 0;
}

void TestReductions::sectorCodes() {
    QFETCH(QString, box);
    QFETCH(int, status);
    QFETCH(QString, text);
    QFETCH(int, E);
    QFETCH(int, P);
    const SectorCode c = readSectorCode(box);
    QCOMPARE(int(c.status), status);
    if (status != SectorCode::Ok) return;
    QCOMPARE(c.text, text);
    QCOMPARE(c.E, E);
    QCOMPARE(c.P, P);
}

void TestReductions::bounds_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("end");
    QTest::newRow("both") << "1234/3000" << qint64(1234) << qint64(3000);
    QTest::newRow("end only") << "/3000" << qint64(1) << qint64(3000);
    // Bounds are read against a development of 5000 columns: a missing start is 1 and a missing
    // end is 5000.
    QTest::newRow("start only") << "1234/" << qint64(1234) << qint64(5000);
    QTest::newRow("a bare number is the end") << "500" << qint64(1) << qint64(500);
    QTest::newRow("blanks") << "   /   " << qint64(1) << qint64(5000);
    QTest::newRow("the initial text")
        << QString(14, QLatin1Char(' ')) + QLatin1Char('/') << qint64(1) << qint64(5000);
    // A start above the end is kept as given, not swapped; emptyPassShowsNothingChosen shows such
    // bounds writing only the header.
    QTest::newRow("start above the end") << "50/10" << qint64(50) << qint64(10);
    // A start of 0 is raised to 1 and an end past the development cut to 5000.
    QTest::newRow("past the development") << "0/99999" << qint64(1) << qint64(5000);
}

void TestReductions::bounds() {
    QFETCH(QString, box);
    QFETCH(qint64, start);
    QFETCH(qint64, end);
    const Bounds b = readBounds(box, 5000);
    QCOMPARE(b.start, start);
    QCOMPARE(b.end, end);
}

void TestReductions::counters_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("value");
    QTest::newRow("01") << "01" << 1;
    QTest::newRow("12") << "12" << 12;
    QTest::newRow("no number") << "ab" << 0;
    // Counter boxes round to the nearest whole number and hold to 0 through 99, text and negatives
    // giving 0.
    QTest::newRow("rounded") << "7.6" << 8;
    QTest::newRow("above 99") << "150" << 99;
    QTest::newRow("past 16 bits") << "99999999" << 99;
    QTest::newRow("negative") << "-5" << 0;
}

void TestReductions::counters() {
    QFETCH(QString, box);
    QFETCH(int, value);
    QCOMPARE(counterValue(box), value);
}

void TestReductions::identityCodes() {
    // An empty code box reads as CDE, and a lower-case code is upper-cased.
    QCOMPARE(identityCode(QString()), QStringLiteral("CDE"));
    QCOMPARE(identityCode(QStringLiteral("edc")), QStringLiteral("EDC"));
    // 0x7000 has bits 12, 13 and 14 set, the values of hex C, D and E; F09 gives bits 15, 9 and 0,
    // and letters outside hex set no bit.
    QCOMPARE(forbiddenCounts(QStringLiteral("CDE")), quint16(0x7000));
    QCOMPARE(forbiddenCounts(identityCode(QStringLiteral("edc"))), quint16(0x7000));
    QCOMPARE(forbiddenCounts(QStringLiteral("F09")), quint16(0x8201));
    QCOMPARE(forbiddenCounts(QStringLiteral("XYZ")), quint16(0));
}

// ---- the engines ----

void TestReductions::sectorRecords() {
    Folder f(distinct(100));
    const ReductionOutcome r =
        runSectorReduction(f.files, sector(QStringLiteral("0040084"), 1, 100));
    QCOMPARE(statusOf(r), int(Done));
    QList<QByteArray> expected;
    // Starts 1, 41 and 81 each read eight records four apart; 21 columns in all.
    for (int rec : {4,  8,  12, 16, 20, 24, 28, 32, 44, 48, 52,
                    56, 60, 64, 68, 72, 84, 88, 92, 96, 100})  // 104, 108 and 112 lie past the end
        expected << column(rec - 1);
    QCOMPARE(columnsOf(readBytes(f.files.output)), expected);
    // One pass into an empty output adds every record it reads, so the pass file and the output
    // hold the same bytes.
    QCOMPARE(readBytes(f.files.passFile), readBytes(f.files.output));
    QCOMPARE(r.outputColumns, 21);
    QCOMPARE(r.passesJoined, 1);
}

void TestReductions::passesJoined() {
    Folder f(distinct(108));
    // Drift 12 moves the starts to 13, 53 and 93 in pass two and to 25 and 65 in pass three, where
    // 105 is past end - E = 100.
    const ReductionOutcome r =
        runSectorReduction(f.files, sector(QStringLiteral("0040084"), 1, 108, 12, 3));
    QCOMPARE(statusOf(r), int(Done));
    QCOMPARE(r.passesJoined, 3);
    QList<int> records;
    for (int rec = 4; rec <= 32; rec += 4) records << rec;
    for (int rec = 44; rec <= 72; rec += 4) records << rec;
    for (int rec = 84; rec <= 108; rec += 4) records << rec;
    // Pass two reads 16 to 44, 56 to 84 and 96 to 108, of which only 36, 40, 76 and 80 are new;
    // pass three reads 28 to 56 and 68 to 96, all joined by then, giving the 16 markers below.
    records << 36 << 40 << 76 << 80;  // what the second pass adds; the third adds nothing
    QList<QByteArray> expected;
    for (int rec : records) expected << column(rec - 1);
    QCOMPARE(columnsOf(readBytes(f.files.output)), expected);
    // The pass file holds the last pass, every column of it already joined.
    QCOMPARE(readBytes(f.files.passFile), QByteArray(14, '\0') + kMarker.repeated(16));
}

void TestReductions::repeatsWithinAPassStay() {
    QList<QByteArray> src;
    // The 40 records repeat columns 0 to 9 four times over.
    for (int k = 0; k < 40; ++k) src << column(k % 10);
    Folder f(src);
    const ReductionOutcome r =
        runSectorReduction(f.files, sector(QStringLiteral("0001011"), 1, 40, 5, 2));
    QCOMPARE(statusOf(r), int(Done));
    // Pass one keeps records 1..39, repeats and all; pass two finds them all joined.
    QCOMPARE(columnsOf(readBytes(f.files.output)), src.mid(0, 39));
    QCOMPARE(readBytes(f.files.passFile), QByteArray(14, '\0') + kMarker.repeated(34));
}

void TestReductions::sectorAsThePlainWay_data() {
    QTest::addColumn<qint64>("columns");
    QTest::addColumn<qint64>("period");  // the source repeats its first `period` columns
    QTest::addColumn<QString>("code");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("end");
    QTest::addColumn<int>("drift");
    QTest::addColumn<int>("passes");
    QTest::addColumn<qint64>("damaged");  // a record whose match 4 plays match 5's code; 0 none
    const qint64 big = 250000;            // several blocks of the source
    QTest::newRow("0040084, large")
        << big << big << "0040084" << qint64(1) << big << 12 << 3 << qint64(0);
    QTest::newRow("0001011, large, repeats")
        << big << qint64(70001) << "0001011" << qint64(1) << big << 12 << 3 << qint64(0);
    QTest::newRow("0001011, large, one pass")
        << big << big << "0001011" << qint64(1) << big << 1 << 1 << qint64(0);
    QTest::newRow("sectors across blocks")
        << big << qint64(99991) << "7001033" << qint64(5) << big - 3 << 700 << 4 << qint64(0);
    QTest::newRow("a middle stretch")
        << big << big << "0100057" << qint64(71999) << qint64(144003) << 3 << 5 << qint64(0);
    QTest::newRow("a step longer than the sector")
        << qint64(5000) << qint64(5000) << "0003107" << qint64(1) << qint64(5000) << 1 << 1
        << qint64(0);
    QTest::newRow("past the end") << qint64(1000) << qint64(1000) << "0020029" << qint64(990)
                                  << qint64(1000) << 1 << 1 << qint64(0);
    // Only an end past the source lets a sector pass take its last column.
    QTest::newRow("the whole source") << qint64(1000) << qint64(1000) << "0001011" << qint64(1)
                                      << qint64(1001) << 1 << 1 << qint64(0);
    QTest::newRow("damaged in a later block")
        << big << big << "0040084" << qint64(1) << big << 12 << 3 << qint64(200004);
    QTest::newRow("damaged in pass two only")
        << big << big << "0040084" << qint64(1) << big << 12 << 3 << qint64(144036);
    QTest::newRow("damaged in a column no pass reads")
        << big << big << "0040084" << qint64(1) << big << 1 << 1 << qint64(144036);
    QTest::newRow("damaged past the columns worked on")
        << big << big << "0040084" << qint64(1) << qint64(100000) << 1 << 1 << qint64(200004);
}

void TestReductions::sectorAsThePlainWay() {
    QFETCH(qint64, columns);
    QFETCH(qint64, period);
    QFETCH(QString, code);
    QFETCH(qint64, start);
    QFETCH(qint64, end);
    QFETCH(int, drift);
    QFETCH(int, passes);
    QFETCH(qint64, damaged);
    QList<QByteArray> src;
    // 14348907 is 3^15 and 7919 shares no factor with 3, so each k % period maps to its own valid
    // column and the source repeats exactly with the row's period.
    for (qint64 k = 0; k < columns; ++k) src << column((k % period) * 7919 % 14348907);
    // Match 4's byte is overwritten with match 5's, so that record no longer decodes match by
    // match.
    if (damaged) src[damaged - 1][3] = src[damaged - 1][4];
    Folder f(src);
    // Written first so the damage rows can check that the output is left byte for byte as it was.
    writeBytes(f.files.output, "previous");
    const ReductionOutcome r = runSectorReduction(f.files, sector(code, start, end, drift, passes));
    const PlainSector p = plainSector(src, code, start, end, drift, passes);
    // A damaged column is refused whether a pass reads it or not.
    if (damaged) {
        // The plain model stops only at damage it reads, so on these rows the engine is checked
        // against the row's record rather than against p.
        QCOMPARE(statusOf(r), int(Damaged));
        QCOMPARE(r.failure.column, damaged);
        QCOMPARE(readBytes(f.files.output), QByteArray("previous"));
        return;
    }
    QCOMPARE(statusOf(r), int(Done));
    QCOMPARE(r.passesJoined, p.passes);
    QCOMPARE(r.reachedSource, p.reached);
    // Only one row ends with the output as large as the source.
    QCOMPARE(r.reachedSource, QTest::currentDataTag() == QByteArray("the whole source"));
    // outputColumns counts the columns after the 14-byte header.
    QCOMPARE(r.outputColumns, (p.output.size() - 14) / 15);
    QVERIFY(readBytes(f.files.output) == p.output);
    QVERIFY(readBytes(f.files.passFile) == p.passFile);
}

void TestReductions::identityAsThePlainWay_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("end");
    QTest::addColumn<int>("drift");
    QTest::addColumn<int>("passes");
    QTest::newRow("CDE") << "CDE" << qint64(1) << qint64(729) << 1 << 1;
    QTest::newRow("F") << "F" << qint64(1) << qint64(729) << 1 << 1;
    QTest::newRow("low counts") << "0123" << qint64(1) << qint64(729) << 1 << 1;
    QTest::newRow("9, A and F") << "9AF" << qint64(1) << qint64(729) << 1 << 1;
    QTest::newRow("E alone") << "E" << qint64(1) << qint64(729) << 1 << 1;
    QTest::newRow("a sector, three passes") << "89ABCDEF" << qint64(100) << qint64(600) << 40 << 3;
    QTest::newRow("a start above the end") << "CDE" << qint64(600) << qint64(100) << 1 << 1;
    // Sources of several blocks repeating their first 500 columns.
    QTest::newRow("several blocks, F") << "F" << qint64(1) << qint64(160000) << 1 << 1;
    QTest::newRow("several blocks, BCDEF, two passes")
        << "BCDEF" << qint64(3) << qint64(159000) << 7 << 2;
}

void TestReductions::identityAsThePlainWay() {
    QFETCH(QString, code);
    QFETCH(qint64, start);
    QFETCH(qint64, end);
    QFETCH(int, drift);
    QFETCH(int, passes);
    // Columns 0..728 spread over the matches, with some repeated.
    QList<QByteArray> src;
    // Short runs use a fixed 729-column source whose indices are taken modulo 3^14, so every index
    // is a valid column.
    if (end <= 729) {
        for (int k = 0; k < 729; ++k)
            src << column((qint64(k) * 7919 + (k % 5 == 0 ? 0 : k)) % 4782969);
    } else {
        // Longer runs get end + 7 columns, so the source reaches past the end, and only the first
        // 500 columns are distinct.
        for (qint64 k = 0; k < end + 7; ++k) src << column((k % 500) * 7919 % 4782969);
    }
    Folder f(src);
    const ReductionOutcome r =
        runIdentityReduction(f.files, identitySettings(code, start, end, drift, passes));
    // The plain model takes the code through identityCode, as identitySettings does, so both sides
    // read the same forbidden counts.
    const Plain p = plainIdentity(src, start, end, identityCode(code), drift, passes);
    QCOMPARE(statusOf(r), int(Done));
    QCOMPARE(columnsOf(readBytes(f.files.output)), p.output);
    QCOMPARE(r.histogram, p.histogram);
    QCOMPARE(r.outputColumns, p.output.size());
}

void TestReductions::fromMemoryAsFromTheFile_data() {
    QTest::addColumn<bool>("identity");
    QTest::addColumn<QString>("code");
    QTest::addColumn<qint64>("damaged");  // a record whose match 4 plays match 5's code; 0 none
    QTest::newRow("sector, several blocks") << false << "0001011" << qint64(0);
    QTest::newRow("sector, sectors across blocks") << false << "7001033" << qint64(0);
    QTest::newRow("sector, damaged in a later block") << false << "0001011" << qint64(200004);
    QTest::newRow("identity, several blocks") << true << "BCDEF" << qint64(0);
}

// A source handed over in memory, as a device every block's thread shares,
// gives the same outcome, output and pass file as the same bytes in a file.
void TestReductions::fromMemoryAsFromTheFile() {
    QFETCH(bool, identity);
    QFETCH(QString, code);
    QFETCH(qint64, damaged);
    const qint64 n = 250000;
    QList<QByteArray> src;
    // A period of 99991 over 250000 columns, so repeats fall in later blocks.
    for (qint64 k = 0; k < n; ++k) src << column((k % 99991) * 7919 % 14348907);
    if (damaged) src[damaged - 1][3] = src[damaged - 1][4];
    Folder f(src);
    const ReductionSettings s =
        identity ? identitySettings(code, 3, n - 5, 7, 2) : sector(code, 5, n - 3, 700, 4);
    const auto run = [&](QIODevice* device) {
        // Both files are reset before each run so the second run cannot match by finding the first
        // run's bytes.
        writeBytes(f.files.output, "previous");
        writeBytes(f.files.passFile, "previous");
        ReductionOutcome r;
        if (identity)
            r = device ? runIdentityReduction(*device, f.files, s)
                       : runIdentityReduction(f.files, s);
        else
            r = device ? runSectorReduction(*device, f.files, s) : runSectorReduction(f.files, s);
        return std::make_tuple(statusOf(r), r.failure.column, r.passesJoined, r.outputColumns,
                               r.histogram, readBytes(f.files.output), readBytes(f.files.passFile));
    };
    const auto fromFile = run(nullptr);
    QCOMPARE(std::get<0>(fromFile), int(damaged ? Damaged : Done));
    QBuffer inMemory;
    // The buffer holds the same bytes as the source file, header included.
    inMemory.setData(development(src));
    const auto fromMemory = run(&inMemory);
    QCOMPARE(std::get<0>(fromMemory), std::get<0>(fromFile));
    QCOMPARE(std::get<1>(fromMemory), std::get<1>(fromFile));
    QCOMPARE(std::get<2>(fromMemory), std::get<2>(fromFile));
    QCOMPARE(std::get<3>(fromMemory), std::get<3>(fromFile));
    QCOMPARE(std::get<4>(fromMemory), std::get<4>(fromFile));
    QVERIFY(std::get<5>(fromMemory) == std::get<5>(fromFile));
    QVERIFY(std::get<6>(fromMemory) == std::get<6>(fromFile));
}

void TestReductions::identityKeepsTheSeedTwiceWithoutF() {
    // Every column plays "1" at match 1: no identity count is 0.
    Folder f(distinct(20));
    const ReductionOutcome r = runIdentityReduction(f.files, identitySettings("0", 1, 20));
    QCOMPARE(statusOf(r), int(Done));
    QList<QByteArray> expected{column(5 + 1 - 1)};  // the seed: record 20 \ 4 + 1 = 6
    // The seed goes out first, then every record 1 to 20, record 6 among them.
    expected << distinct(20);
    QCOMPARE(columnsOf(readBytes(f.files.output)), expected);
    // Record 6 against the seed agrees at all 15 matches, the only count of 15; the other nineteen
    // counts lie from 1 to 14.
    QCOMPARE(r.histogram[15], 1);  // the seed's own copy
}

void TestReductions::identitySeedPastTheEnd() {
    Folder f(distinct(40));
    // 40 \ 4 = 10: the seed of pass 1 is record 40 with a drift of 30, of pass 2 record 70.
    ReductionOutcome r = runIdentityReduction(f.files, identitySettings("CDE", 1, 40, 30, 5));
    QCOMPARE(statusOf(r), int(Done));
    // The second pass's seed lies past the end, which ends the run with pass one joined and no
    // failure.
    QCOMPARE(r.passesJoined, 1);
    r = runIdentityReduction(f.files, identitySettings("CDE", 1, 40, 31, 5));
    // At drift 31 the first seed, 10 + 31 = 41, is already past the 40 columns.
    QCOMPARE(statusOf(r), int(SeedMissing));
    QVERIFY(!r.written);
}

void TestReductions::identityKeepsAtMost18000() {
    // 19683 is 3^9 distinct columns; any two distinct columns count below 15, so with only F in
    // the code the plain rule would keep all of them and the seed, more than 18000.
    Folder f(distinct(19683));
    writeBytes(f.files.output, "previous");
    const ReductionOutcome r = runIdentityReduction(f.files, identitySettings("F", 1, 19683));
    QCOMPARE(statusOf(r), int(TooManyKept));
    // Neither the output nor a pass file is written when the run stops for keeping too many.
    QCOMPARE(readBytes(f.files.output), QByteArray("previous"));
    QVERIFY(!QFile::exists(f.files.passFile));
}

void TestReductions::damagedSourceWritesNothing_data() {
    QTest::addColumn<bool>("identity");
    QTest::addColumn<int>("passes");
    QTest::addColumn<qint64>("end");  // the last column worked on
    // Record 36 is read by the second sector pass only (drift 12: 16..44).
    QTest::newRow("sector, read by the second pass") << false << 2 << qint64(100);
    QTest::newRow("sector, never read") << false << 1 << qint64(100);
    QTest::newRow("sector, past the columns worked on") << false << 2 << qint64(30);
    QTest::newRow("identity") << true << 1 << qint64(100);
    QTest::newRow("identity, past the columns worked on") << true << 1 << qint64(30);
}

void TestReductions::damagedSourceWritesNothing() {
    QFETCH(bool, identity);
    QFETCH(int, passes);
    QFETCH(qint64, end);
    QList<QByteArray> src = distinct(100);
    // Record 36 gets match 5's byte at match 4.
    src[35][3] = src[35][4];
    Folder f(src);
    writeBytes(f.files.output, "previous");
    const ReductionOutcome r =
        identity ? runIdentityReduction(f.files, identitySettings("CDE", 1, end))
                 : runSectorReduction(f.files, sector("0040084", 1, end, 12, passes));
    QCOMPARE(statusOf(r), int(Damaged));
    QCOMPARE(r.failure.column, 36);
    QCOMPARE(readBytes(f.files.output), QByteArray("previous"));
    QVERIFY(!QFile::exists(f.files.passFile));
    // No file whose name starts with ~mv, hidden ones included, is left in the folder after the
    // refusal.
    QCOMPARE(QDir(f.tmp.path()).entryList({QStringLiteral("~mv*")}, QDir::Files | QDir::Hidden),
             QStringList());
}

// ---- the panel ----

void TestReductions::panelSwitch_data() {
    QTest::addColumn<bool>("identity");
    QTest::newRow("sector") << false;
    QTest::newRow("identity") << true;
}

void TestReductions::panelSwitch() {
    QFETCH(bool, identity);
    const QString button = identity ? QStringLiteral("Command3") : QStringLiteral("Command10");
    // As in openPanel: from mode 1 the click opens the panel.
    w().modoAccion = 1;
    QVERIFY(click(w(), button));
    QCOMPARE(w().modoAccion, 2);
    QVERIFY(w().Frame19.visible);
    for (Frame* f : {&w().Frame16, &w().Frame13, &w().Frame3, &w().Frame12}) QVERIFY(!f->visible);
    QVERIFY(!w().Label16.visible);
    QVERIFY(w().List10.visible);
    QVERIFY(w().Text10(1).visible);
    QCOMPARE(w().List11.visible, identity);
    const Color color = identity ? rgb(0, 255, 255) : rgb(255, 0, 255);
    QCOMPARE(w().List10.backColor, color);
    QCOMPARE(w().Text21.backColor, color);
    QVERIFY(!w().Command68.visible);
    QVERIFY(!w().Command7.visible);
    QCOMPARE(w().desElegido, 1);
    // Focus goes to the code box.
    QCOMPARE(w().focusRequest(), &w().Text8(34));
    // Only the panel's own button stays enabled.
    QCOMPARE(w().Command10.enabled, !identity);
    QCOMPARE(w().Command3.enabled, identity);
    QVERIFY(!w().Command1.enabled);

    // A second click on the same button closes the panel and restores every button and frame.
    QVERIFY(click(w(), button));
    QCOMPARE(w().modoAccion, 1);
    QVERIFY(!w().Frame19.visible);
    QVERIFY(!w().List10.visible);
    QVERIFY(!w().List11.visible);
    QVERIFY(w().Frame16.visible);
    QVERIFY(w().Command68.visible && w().Command9.visible && w().Command7.visible);
    QCOMPARE(w().modoOper, 0);
    QCOMPARE(w().desElegido, 0);
    QVERIFY(w().Command1.enabled && w().Command3.enabled && w().Command10.enabled);
}

void TestReductions::panelBoxes_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("listIndex");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");  // of the box the control changes
    // Deriva clicks step the drift box by 11, wrapping past 99 (89 gives 00) and reading text as
    // 0; Repet. clicks add 1 to the passes box, with 99 and a value past 16 bits both going to 01.
    QTest::newRow("Deriva from 01") << "Label17" << -1 << "01"
                                    << "12";
    QTest::newRow("Deriva from 89") << "Label17" << -1 << "89"
                                    << "00";
    QTest::newRow("Deriva from text") << "Label17" << -1 << "x"
                                      << "11";
    QTest::newRow("Repet. from 01") << "Label18" << -1 << "01"
                                    << "02";
    QTest::newRow("Repet. from 99") << "Label18" << -1 << "99"
                                    << "01";
    QTest::newRow("Repet. past 16 bits") << "Label18" << -1 << "70000"
                                         << "01";
    // Clicking the drift or passes box itself sets it to 01, the columns box goes back to blank
    // start and end, and Label62 empties the code box.
    QTest::newRow("drift box") << "Text16" << -1 << "45"
                               << "01";
    QTest::newRow("passes box") << "Text19" << -1 << "45"
                                << "01";
    QTest::newRow("columns box") << "Text21" << -1 << "1/2"
                                 << "   /   ";
    QTest::newRow("Código") << "Label62" << -1 << "0040084"
                            << "";
    // A List11 row fills the code box with hex counts from F down: row 0 gives F, row 9 gives 6 to
    // F; with no row chosen the code is left alone.
    QTest::newRow("count 15") << "List11" << 0 << "0040084"
                              << "F";
    QTest::newRow("count 6") << "List11" << 9 << "0040084"
                             << "6789ABCDEF";
    QTest::newRow("no count chosen") << "List11" << -1 << "0040084"
                                     << "0040084";
}

void TestReductions::panelBoxes() {
    QFETCH(QString, control);
    QFETCH(int, listIndex);
    QFETCH(QString, before);
    QFETCH(QString, after);
    // Label17 and Text16 act on the drift box and Label18 and Text19 on the passes box; any other
    // control acts on the code box Text8(34).
    TextBox& box =
        control == QLatin1String("Label17") || control == QLatin1String("Text16")   ? w().Text16
        : control == QLatin1String("Label18") || control == QLatin1String("Text19") ? w().Text19
        : control == QLatin1String("Text21")                                        ? w().Text21
                                                                                    : w().Text8(34);
    box.text = before;
    w().List11.listIndex = listIndex;
    QVERIFY(click(w(), control));
    QCOMPARE(box.text, after);
}

void TestReductions::sectorOfGroups() {
    develop108();
    openPanel(false);
    // The code box opens with this code for the 108 columns; it is replaced with 0040084 before
    // the run.
    QCOMPARE(w().Text8(34).text, QStringLiteral("0015052"));
    w().Text8(34).text = QStringLiteral("0040084");
    chooseRow(0);

    QVERIFY(desk().messages.isEmpty());
    const QByteArray z = readBytes(w().archReducido);
    // One pass over the 108 columns keeps 23, as the first pass of passesJoined does: 14 + 23 × 15
    // = 359 bytes.
    QCOMPARE(z.size(), 359);
    const QList<QByteArray> groups = columnsOf(readBytes(win->groups()));
    QList<QByteArray> expected;
    // Records 36, 40, 76 and 80 fall between the sectors that start at 1, 41 and 81.
    for (int rec = 4; rec <= 108; rec += 4)
        if (rec <= 32 || (rec >= 44 && rec <= 72) || rec >= 84) expected << groups[rec - 1];
    QCOMPARE(columnsOf(z), expected);
    QCOMPARE(readBytes(win->passFile()), z);
    QCOMPARE(w().Text10(1).text, QStringLiteral(" 23 : 107/ 108 DV:01/01"));
    QCOMPARE(w().tbla2.text(1, 0),
             QStringLiteral("R.Z: z(0040084)=  23/ 1 107/ 108 Grup DV:01/01"));
    QCOMPARE(w().tabla3.text(5, 0), QStringLiteral("CF CZ"));
    QCOMPARE(w().Text8(3).text, QStringLiteral("Ant.=  108"));
    QCOMPARE(w().napuestasAnt, 23);
    QCOMPARE(w().napuestas, 24);
    QCOMPARE(w().chosenKind(), int(kGrupos));
    QVERIFY(!w().ProgressBar1.visible);
}

void TestReductions::seriesNeeded_data() {
    QTest::addColumn<int>("columns");
    QTest::newRow("15") << 15;
    QTest::newRow("16") << 16;
}

void TestReductions::seriesNeeded() {
    QFETCH(int, columns);
    develop108();
    // The groups file is overwritten after the development, so the panel reduces these columns
    // instead of the 108.
    writeBytes(win->groups(), development(distinct(columns)));
    openPanel(false);
    // 0004011 reads one record at each start four apart, so 16 columns give records 1, 5, 9 and
    // 13, since starts stop at 16 - 1 = 15.
    w().Text8(34).text = QStringLiteral("0004011");
    chooseRow(0);
    // Fifteen columns are refused before anything is written; sixteen are enough to run.
    if (columns < 16) {
        QCOMPARE(desk().messages.size(), 1);
        QCOMPARE(desk().messages[0].text, QStringLiteral(" Necesita más de 16 series"));
        QCOMPARE(desk().messages[0].title, QStringLiteral("Series Insuficientes"));
        QCOMPARE(desk().messages[0].icon, Icon::Information);
        QVERIFY(!QFile::exists(w().archReducido));
        return;
    }
    QVERIFY(desk().messages.isEmpty());
    QCOMPARE(columnsOf(readBytes(w().archReducido)),
             (QList<QByteArray>{column(0), column(4), column(8), column(12)}));
}

void TestReductions::wrongSectorCodes_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("second");
    QTest::newRow("six digits") << "004008"
                                << "Debe tener 7 dígitos!!";
    QTest::newRow("sector 0") << "0000084"
                              << "El sector (4 primeras cifras) debe ser de 1 o más columnas!!";
    QTest::newRow("letters") << "abcdefg"
                             << "El sector (4 primeras cifras) debe ser de 1 o más columnas!!";
}

void TestReductions::wrongSectorCodes() {
    QFETCH(QString, code);
    QFETCH(QString, second);
    develop108();
    openPanel(false);
    w().Text8(34).text = code;
    chooseRow(0);
    QCOMPARE(desk().messages.size(), 1);
    // Both refusals share the first line and the title; only the second line tells which rule the
    // code broke.
    QCOMPARE(desk().messages[0].text, QStringLiteral(" Código mal Introducido!!\r\n") + second);
    QCOMPARE(desk().messages[0].title, QStringLiteral("Morvalen 1X2  "));
    // Neither the reduced file nor the pass file is written for a wrong code.
    QVERIFY(!QFile::exists(w().archReducido));
    QVERIFY(!QFile::exists(win->passFile()));
    QCOMPARE(w().Text10(1).text, QString());
}

void TestReductions::emptyPassShowsNothingChosen() {
    develop108();
    openPanel(false);
    w().Text8(34).text = QStringLiteral("0040084");
    // Start 50 above end 10 reads no sector, so the output is the 14-byte header alone and the
    // shown figures carry 10 - 50 = -40.
    w().Text21.text = QStringLiteral("50/10");
    chooseRow(0);
    QVERIFY(desk().messages.isEmpty());
    QCOMPARE(readBytes(w().archReducido), QByteArray(14, '\0'));
    QCOMPARE(w().Text10(1).text, QStringLiteral(" 0 :-40/ 108 DV:01/01"));
    QCOMPARE(w().tbla2.text(1, 0), QStringLiteral("R.Z: z(0040084)=  0/ 50-40/ 108 Grup DV:01/01"));
    QCOMPARE(w().napuestasAnt, 0);
}

void TestReductions::reducidosReadsTheOtherReduction() {
    develop108();
    openPanel(false);
    chooseRow(3);  // "Reducidos": the identity reduction's file, which is missing
    QCOMPARE(desk().messages.size(), 1);
    // The message names the missing file, and no reduced file is written.
    QCOMPARE(desk().messages[0].text,
             QStringLiteral(" No Existe Archivo!!\r\n") + w().archIdenticos);
    QVERIFY(!QFile::exists(w().archIdenticos));
    QVERIFY(!QFile::exists(w().archReducido));

    // Once it exists, it is the one reduced, and the one shown.
    writeBytes(w().archIdenticos, development(distinct(40)));
    desk().messages.clear();
    // 0010011 reads one record every 10 columns: records 1, 11, 21 and 31 of the 40.
    w().Text8(34).text = QStringLiteral("0010011");
    chooseRow(3);
    QVERIFY(desk().messages.isEmpty());
    QCOMPARE(columnsOf(readBytes(w().archReducido)).size(), 4);
    QCOMPARE(w().tabla3.text(4, 0), shownFileName(w().archIdenticos));
    QCOMPARE(w().Text10(4).text, QStringLiteral(" 4 : 39/ 40 DV:01/01"));
    QCOMPARE(w().tabla3.text(5, 0), QStringLiteral("CF ZZ"));
}

void TestReductions::identityRunAfterAScrutinyClick() {
    develop108();
    openPanel(true);
    w().modoOper = 0;  // what a scrutiny click leaves
    // Lower case in the box; the run writes it back upper-cased.
    w().Text8(34).text = QStringLiteral("edc");
    chooseRow(0);
    QVERIFY(desk().messages.isEmpty());
    // An identity run writes archIdenticos and leaves archReducido alone.
    QVERIFY(QFile::exists(w().archIdenticos));
    QVERIFY(!QFile::exists(w().archReducido));
    QCOMPARE(w().Text8(34).text, QStringLiteral("EDC"));
    // The plain model reads the same groups file, so the window's run is held to the rule
    // identityAsThePlainWay checks.
    const Plain p =
        plainIdentity(columnsOf(readBytes(win->groups())), 1, 108, QStringLiteral("EDC"), 1, 1);
    QCOMPARE(columnsOf(readBytes(w().archIdenticos)), p.output);
    QCOMPARE(w().tbla2.text(4, 0), QStringLiteral("R.I: i(EDC)= ") + Str(p.output.size()) +
                                       QStringLiteral("/ 1 107/ 108 Grup DV:01/01"));
    QCOMPARE(w().tbla2.text(1, 0), QStringLiteral("RSalvaje="));
    QCOMPARE(w().tabla3.text(5, 0), QStringLiteral("CF Ci"));
    QCOMPARE(w().List11.listCount(), 10);
    // List11 lists counts 15 down to 6, each as its hex digit followed by how many kept columns
    // had that count against the seed.
    for (int d = 15; d >= 6; --d) QCOMPARE(w().List11.item(15 - d), Hex(d) + Str(p.histogram[d]));
}

void TestReductions::identitySeedMissingOnTheWindow() {
    develop108();
    openPanel(true);
    w().Text16.text = QStringLiteral("99");  // 108 \ 4 + 99 lies past the end
    chooseRow(0);
    // The message gives the seed, 108 / 4 = 27 plus 99 = 126, and nothing is written or shown.
    QCOMPARE(desk().messages.size(), 1);
    QCOMPARE(desk().messages[0].text,
             QStringLiteral("La columna de partida (126) queda fuera del desarrollo de 108 "
                            "columnas: reduzca la deriva.\r\nNo se ha cambiado ningún archivo."));
    QVERIFY(!QFile::exists(w().archIdenticos));
    QCOMPARE(w().Text10(1).text, QString());
}

void TestReductions::red13Row() {
    develop108();
    // 32 columns in archRed13; code 0004011 reads records 1, 5 and so on to 29, eight columns.
    writeBytes(w().archRed13, development(distinct(32)));
    openPanel(false);
    w().Text8(34).text = QStringLiteral("0004011");
    chooseRow(6);
    QVERIFY(desk().messages.isEmpty());
    QCOMPARE(w().desElegido, int(kRed13));
    QCOMPARE(w().chosenKind(), int(kRed13));
    QCOMPARE(w().Text10(7).text, QStringLiteral(" 8 : 31/ 32 DV:01/01"));
    QCOMPARE(w().tbla2.text(1, 0), QStringLiteral("R.Z: z(0004011)=  8/ 1 31/ 32 Red- DV:01/01"));
    QCOMPARE(w().tabla3.text(5, 0), QStringLiteral("CF"));
}

// After a run that met a failure the panel's figures are those of the
// reduction on disk: all of it when only the disk's confirmation is missing,
// the passes joined before a pass that failed, the old figures when nothing
// was put.
void TestReductions::panelShowsTheReductionOnDisk_data() {
    QTest::addColumn<bool>("identity");
    QTest::addColumn<QString>("failing");  // "syncs", "second pass" or "first pass"
    QTest::addColumn<QString>("shown");    // the passes of the clean run shown: "03", "01", ""
    QTest::addColumn<QString>("told");
    QTest::newRow("sector, unconfirmed") << false << "syncs"
                                         << "03"
                                         << "La reducción se ha puesto en su sitio, pero el disco "
                                            "no confirmó el cambio";
    QTest::newRow("sector, the second pass") << false << "second pass"
                                             << "01"
                                             << "El desarrollo reducido guarda las pasadas "
                                                "anteriores.";
    QTest::newRow("sector, the first pass") << false << "first pass"
                                            << ""
                                            << "No se ha cambiado ningún archivo.";
    QTest::newRow("identity, unconfirmed") << true << "syncs"
                                           << "03"
                                           << "La reducción se ha puesto en su sitio, pero el "
                                              "disco no confirmó el cambio";
}

void TestReductions::panelShowsTheReductionOnDisk() {
    QFETCH(bool, identity);
    QFETCH(QString, failing);
    QFETCH(QString, shown);
    QFETCH(QString, told);
    // Each run builds a new window, since a failure is aimed by counting calls, which lands on the
    // same call only if every run starts from the same state and makes its calls in the same
    // order.
    const auto run = [&](const QString& passes, const std::function<void()>& before) {
        win = std::make_unique<Window>();
        develop108();
        openPanel(identity);
        w().Text8(34).text = identity ? QStringLiteral("CDE") : QStringLiteral("0040084");
        // Drift 05 with the caller's passes, so 03 gives three passes, each creating the pass file
        // once.
        w().Text16.text = QStringLiteral("05");
        w().Text19.text = passes;
        before();
        chooseRow(0);
        // The injected failure is cleared before the output is read, so the reads below are not
        // hit.
        failFileCallsForTesting(0);
        const QString output = identity ? w().archIdenticos : w().archReducido;
        // "-" marks an output that does not exist.
        return std::make_tuple(w().Text10(1).text,
                               QFile::exists(output) ? readBytes(output) : QByteArray("-"));
    };
    // When nothing should be put, a clean 03 run gives the figures the failing run must no longer
    // match.
    const auto expected = shown.isEmpty() ? run("03", [] {}) : run(shown, [] {});
    // The creations of the pass file, one a pass, and the last folder sync.
    QList<qint64> passes;
    qint64 n = 0, lastSync = 0;
    run("03", [&] {
        const QString pass = win->passFile();
        // n counts every file call of the run; passes records the numbers of the pass-file
        // creations and lastSync the number of the last folder sync.
        watchFileCallsForTesting([&, pass](FileCall kind, const QString& path) {
            ++n;
            if (kind == FileCall::Create && path == pass) passes << n;
            if (kind == FileCall::SyncFolder) lastSync = n;
        });
    });
    watchFileCallsForTesting({});
    // Three passes must create the pass file three times, or the failures below would be aimed at
    // the wrong calls.
    QCOMPARE(passes.size(), 3);
    const auto got = run("03", [&] {
        // Failing the last sync leaves the whole reduction in place, failing pass two's creation
        // keeps pass one, and failing pass one's creation puts nothing.
        const qint64 call = failing == "syncs"        ? lastSync
                            : failing == "first pass" ? passes[0]
                                                      : passes[1];
        // The sync fails with EIO, a pass-file creation with ENOSPC.
        failFileCallsForTesting(call, 1, failing == "syncs" ? EIO : ENOSPC);
    });
    const QStringList messages = desk().messageTexts();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].contains(told), qPrintable(messages[0]));
    if (shown.isEmpty()) {
        // Nothing was put: the panel keeps what it showed, and no output is there.
        QCOMPARE(std::get<1>(got), QByteArray("-"));
        QVERIFY(std::get<0>(got) != std::get<0>(expected));
    } else {
        // The count and the columns worked on; the passes asked for follow.
        QCOMPARE(std::get<0>(got).section(QStringLiteral(" DV:"), 0, 0),
                 std::get<0>(expected).section(QStringLiteral(" DV:"), 0, 0));
        QCOMPARE(std::get<1>(got), std::get<1>(expected));
    }
}

QTEST_GUILESS_MAIN(TestReductions)
#include "test_reductions.moc"
