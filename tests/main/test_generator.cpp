// The generator's engines: the order of the pure development, the groups and
// base-column filters, the files they leave, and a comparison with a plain
// enumeration on many random combinations.
#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cerrno>

#include "base/file_calls.h"
#include "base/staged_file.h"
#include "base/workers.h"
#include "main/development_set.h"
#include "main/generator.h"
#include "model/devfile.h"
#include "model/signs.h"
#include "tests/small_disk.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;

namespace {

// The number of columns of the pure development of a general column.
qint64 pureColumnCount(const std::array<QString, 15>& general) {
    qint64 n = 1;
    for (const QString& cell : general) n *= qMax<qint64>(1, cellSigns(cell).size());
    return n;
}

std::array<QString, 15> allOnes() {
    std::array<QString, 15> g;
    g.fill(QStringLiteral("1  "));
    return g;
}

// The plain signs of every column of a file.
QStringList columnsOf(const QString& path) {
    const QByteArray cols = readAllColumns(path);
    QStringList out;
    for (qsizetype k = 0; k + 15 <= cols.size(); k += 15)
        out.append(QString::fromLatin1(decodeColumns(cols.mid(k, 15))));
    return out;
}

struct Dir {
    QTemporaryDir tmp;
    GenerationFiles files() const {
        return {tmp.filePath("mv.tmp"), tmp.filePath("mvc.QUB"), tmp.filePath("J01.QUB"), {}};
    }
};

const QByteArray kRecord = QByteArray("ABCDEFGHIJKLMNO");

}  // namespace

class TestGenerator : public QObject {
    Q_OBJECT

  private slots:
    void pureOrder_data();
    void pureOrder();
    void oneColumn();
    void cellThatIsNoSignSetIsRefused_data();
    void cellThatIsNoSignSetIsRefused();
    void noLimitsGivesThreeEqualFiles();
    void groupLimit_data();
    void groupLimit();
    void baseLimits();
    void emptyBaseLimitSetsNoCondition();
    void emptyResults();
    void restartsFromFiles_data();
    void restartsFromFiles();
    void damagedPureFileIsRebuiltOnce();
    void failureKeepsOldFiles();
    void replacedFilesAreLetGo_data();
    void replacedFilesAreLetGo();
    void everyNewFileSyncedBeforeItIsPut();
    void setPutReachesTheDiskInItsOrder_data();
    void setPutReachesTheDiskInItsOrder();
    void replacedFilesAreLetGoBeforeTheirRoomIsNeeded();
    void failureAtEveryCallTellsTheFileAndItsError();
    void matchesPlainEnumeration();
};

void TestGenerator::pureOrder_data() {
    QTest::addColumn<QStringList>("cells");  // "match:cell"
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("1X2 at match 15")
        << QStringList{"15:1X2"}
        << QStringList{"111111111111111", "11111111111111X", "111111111111112"};
    QTest::newRow("X2 at 1, 1X2 at 15")
        << QStringList{"1:X2 ", "15:1X2"}
        << QStringList{"X11111111111111", "X1111111111111X", "X11111111111112",
                       "211111111111111", "21111111111111X", "211111111111112"};
    QTest::newRow("12 at 2, X2 at 3")
        << QStringList{"2:12 ", "3:X2 "}
        << QStringList{"11X111111111111", "112111111111111", "12X111111111111", "122111111111111"};
}

void TestGenerator::pureOrder() {
    QFETCH(QStringList, cells);
    QFETCH(QStringList, expected);
    Dir d;
    GenerationConditions conditions;
    conditions.general = allOnes();
    for (const QString& c : cells) {
        const int match = c.section(':', 0, 0).toInt();
        conditions.general[match - 1] = c.section(':', 1);
    }
    const auto r = generate(conditions, 1, d.files(), kRecord);
    QVERIFY2(!r.failure, qPrintable(r.failure.reason));
    QCOMPARE(columnsOf(d.files().pure), expected);
    QCOMPARE(r.pureCount, expected.size());
    QCOMPARE(readBytes(d.files().pure).left(14), QByteArray(14, '\0'));
    QCOMPARE(r.lastPureColumn, readBytes(d.files().pure).right(15));
}

void TestGenerator::oneColumn() {
    Dir d;
    GenerationConditions conditions;
    conditions.general = allOnes();
    conditions.general[4] = QStringLiteral("X  ");
    // With a limit too: one column is a whole development, built once.
    GroupCondition g;
    g.cells = conditions.general;
    g.limitX = QStringLiteral("1");
    conditions.groups.append(g);
    const auto r = generate(conditions, 1, d.files(), kRecord);
    QVERIFY(!r.failure);
    const QByteArray pure = readBytes(d.files().pure);
    QCOMPARE(pure.size(), 29);
    QCOMPARE(pure.left(14), QByteArray(14, '\0'));
    QCOMPARE(columnsOf(d.files().pure), QStringList{"1111X1111111111"});
    QCOMPARE(r.groupsCount, 1);
    QCOMPARE(r.finalCount, 1);

    // The restart at stage 2 finds one column and rebuilds it once, no more.
    const auto again = generate(conditions, 2, d.files(), kRecord);
    QVERIFY(!again.failure);
    QCOMPARE(again.stageRun, 1);
    QCOMPARE(again.finalCount, 1);
}

void TestGenerator::cellThatIsNoSignSetIsRefused_data() {
    QTest::addColumn<QString>("where");  // "general", "group" or "base"
    QTest::addColumn<QString>("cell");
    QTest::addColumn<int>("stage");
    QTest::addColumn<QString>("error");
    const QString general = QStringLiteral("Columna General Incorrecta!!!!");
    QTest::newRow("five triples in one general cell") << "general"
                                                      << "1X21X21X21X21X2" << 1 << general;
    QTest::newRow("a sign twice") << "general"
                                  << "11 " << 1 << general;
    QTest::newRow("signs out of order") << "general"
                                        << "X1 " << 1 << general;
    QTest::newRow("no blanks") << "general"
                               << "1X" << 1 << general;
    QTest::newRow("lower-case x") << "general"
                                  << "x  " << 1 << general;
    QTest::newRow("empty general cell") << "general"
                                        << "" << 1 << general;
    QTest::newRow("blanks alone") << "general"
                                  << "   " << 1 << general;
    QTest::newRow("a byte no sign") << "general" << QString(QChar(0xFF)) << 1 << general;
    QTest::newRow("group cell, restart at stage 2")
        << "group"
        << "1X21X2" << 2
        << "Grupo G1 incorrecto: el partido 9 no tiene una casilla "
           "de signos.";
    QTest::newRow("base cell, restart at stage 3")
        << "base"
        << "2 2" << 3
        << "Columna base C1 incorrecta: el partido 9 no tiene una "
           "casilla de signos.";
}

void TestGenerator::cellThatIsNoSignSetIsRefused() {
    QFETCH(QString, where);
    QFETCH(QString, cell);
    QFETCH(int, stage);
    QFETCH(QString, error);
    Dir d;
    GenerationConditions conditions;
    conditions.general = allOnes();
    conditions.general[8] = QStringLiteral("1X2");
    GroupCondition general;
    general.cells = conditions.general;
    GroupCondition g1;
    g1.cells[8] = QStringLiteral("1X2");
    g1.limitX = QStringLiteral("01");
    BaseCondition c1;
    c1.cells.fill(QStringLiteral("1  "));
    c1.limit = QStringLiteral("de");
    conditions.groups = {general, g1};
    conditions.bases = {c1};
    // The files of sound conditions, for a restart to build on.
    const auto first = generate(conditions, 1, d.files(), kRecord);
    QVERIFY(!first.failure);
    const QByteArray pure = readBytes(d.files().pure), groups = readBytes(d.files().groups),
                     final = readBytes(d.files().final);

    if (where == QLatin1String("general")) {
        conditions.general[8] = cell;
        conditions.groups[0].cells[8] = cell;
    } else if (where == QLatin1String("group")) {
        conditions.groups[1].cells[8] = cell;
    } else {
        conditions.bases[0].cells[8] = cell;
    }
    const auto r = generate(conditions, stage, d.files(), kRecord);
    QCOMPARE(r.failure.kind, FailureKind::Refused);
    QCOMPARE(r.failure.reason, error);
    // Nothing was written.
    QCOMPARE(readBytes(d.files().pure), pure);
    QCOMPARE(readBytes(d.files().groups), groups);
    QCOMPARE(readBytes(d.files().final), final);
}

void TestGenerator::noLimitsGivesThreeEqualFiles() {
    Dir d;
    GenerationConditions conditions;
    conditions.general = allOnes();
    conditions.general[0] = QStringLiteral("1X2");
    conditions.general[7] = QStringLiteral("X2 ");
    conditions.general[14] = QStringLiteral("12 ");
    const auto r = generate(conditions, 1, d.files(), kRecord);
    QVERIFY(!r.failure);
    QCOMPARE(r.pureCount, 12);
    QCOMPARE(r.groupsCount, 12);
    QCOMPARE(r.finalCount, 12);
    const QByteArray pure = readBytes(d.files().pure);
    QCOMPARE(pure.size(), 12 * 15 + 14);
    QCOMPARE(readBytes(d.files().groups), pure);
    QCOMPARE(readBytes(d.files().final), pure);
    for (int k = 1; k <= 10; ++k) QCOMPARE(r.rechazos[k], 0);
}

void TestGenerator::groupLimit_data() {
    QTest::addColumn<QString>("general");  // keys of the general column, as typed
    QTest::addColumn<QString>("group");    // keys of G1, "." for an empty cell
    QTest::addColumn<QString>("limitV");
    QTest::addColumn<QString>("limitX");
    QTest::addColumn<QString>("limit2");
    QTest::addColumn<int>("kept");
    QTest::addColumn<int>("rejected");
    // G1 holds "1X" at matches 1..3 of a general column with triples there: 27 columns.
    // Columns with k X in those matches: 8, 12, 6, 1 for k = 0..3.
    const QString triples = QStringLiteral("444111111111111");
    const QString oneX = QStringLiteral("555............");
    QTest::newRow("0 rejects any X") << triples << oneX << ""
                                     << "0"
                                     << "" << 8 << 19;
    QTest::newRow("every count rejects nothing") << triples << oneX << ""
                                                 << "0123"
                                                 << "" << 27 << 0;
    QTest::newRow("one or two X") << triples << oneX << ""
                                  << "12"
                                  << "" << 18 << 9;
    QTest::newRow("a count above the matches") << triples << oneX << ""
                                               << "9"
                                               << "" << 0 << 27;

    // "X2" at matches 1 and 2: four columns, XX, X2, 2X and 22. A limit on a
    // sign the group never holds sets no condition, though the columns hold
    // that sign at the group's matches; all four columns stay.
    const QString fourColumns = QStringLiteral("661111111111111");
    QTest::newRow("an X limit on a group of 1 and 2") << fourColumns << "88............."
                                                      << ""
                                                      << "1"
                                                      << "" << 4 << 0;
    QTest::newRow("a 2 limit on a group of 1X") << fourColumns << "55............."
                                                << ""
                                                << ""
                                                << "1" << 4 << 0;
    QTest::newRow("limits on a group with no cells") << fourColumns << "..............."
                                                     << "1"
                                                     << "1"
                                                     << "1" << 4 << 0;
    QTest::newRow("a V limit on a group of fixed 1") << fourColumns << "11............."
                                                     << "1"
                                                     << ""
                                                     << "" << 4 << 0;
    // A group that holds only one of X and 2 still counts that one for V.
    QTest::newRow("a V limit on a group of 1 and 2 counts its 2")
        << fourColumns << "88............."
        << "1"
        << ""
        << "" << 2 << 2;
}

void TestGenerator::groupLimit() {
    QFETCH(QString, general);
    QFETCH(QString, group);
    QFETCH(QString, limitV);
    QFETCH(QString, limitX);
    QFETCH(QString, limit2);
    QFETCH(int, kept);
    QFETCH(int, rejected);
    Dir d;
    GenerationConditions conditions;
    for (int i = 0; i < 15; ++i) conditions.general[i] = cellOf(general[i]);
    conditions.groups.append(GroupCondition{conditions.general, {}, {}, {}});
    GroupCondition g1;
    for (int i = 0; i < 15; ++i) g1.cells[i] = cellOf(group[i]);
    g1.limitV = limitV;
    g1.limitX = limitX;
    g1.limit2 = limit2;
    conditions.groups.append(g1);
    const auto r = generate(conditions, 1, d.files(), kRecord);
    QVERIFY(!r.failure);
    QCOMPARE(r.groupsCount, kept);
    QCOMPARE(r.rechazos[2], rejected);
    QCOMPARE(r.rechazos[1], 0);
    const QStringList groups = columnsOf(d.files().groups);
    if (rejected == 0) QCOMPARE(groups, columnsOf(d.files().pure));
    // The X limit, where G1 holds X, counts the X of the column at those matches.
    const bool holdsX = std::any_of(g1.cells.begin(), g1.cells.end(),
                                    [](const QString& c) { return c.contains('X'); });
    if (!limitX.isEmpty() && holdsX) {
        for (const QString& col : groups) {
            int x = 0;
            for (int i = 0; i < 15; ++i)
                if (col[i] == 'X' && g1.cells[i].contains('X')) ++x;
            QVERIFY(limitX.contains(QString::number(x)));
        }
    }
    // No base column: the final file is the groups file.
    QCOMPARE(readBytes(d.files().final), readBytes(d.files().groups));
}

void TestGenerator::baseLimits() {
    Dir d;
    GenerationConditions conditions;
    conditions.general = allOnes();
    for (int i = 0; i < 4; ++i) conditions.general[i] = QStringLiteral("1X2");
    // C1 must hit 2 of "1" at matches 1..4 (and the 11 fixed "1" after them: 11 more);
    // C2 holds "X" at match 1, and its limit asks for no hit.
    BaseCondition c1, c2;
    for (int i = 0; i < 15; ++i) c1.cells[i] = QStringLiteral("1  ");
    c1.limit = QString::number(11 + 2, 16);  // "d"
    c2.cells[0] = QStringLiteral("X  ");
    c2.limit = QStringLiteral("0");
    conditions.bases = {c1, c2};
    const auto r = generate(conditions, 1, d.files(), kRecord);
    QVERIFY(!r.failure);
    QCOMPARE(r.pureCount, 81);
    // Two "1" among four matches: 6 · 4 = 24 columns; of these, those with X at match 1
    // (3 · 2 = 6... counted below) fall to C2.
    int expectC1 = 0, expectC2 = 0, expectKept = 0;
    for (const QString& col : columnsOf(d.files().pure)) {
        if (col.left(4).count('1') != 2)
            ++expectC1;
        else if (col[0] == 'X')
            ++expectC2;
        else
            ++expectKept;
    }
    QCOMPARE(r.rechazos[5], expectC1);
    QCOMPARE(r.rechazos[6], expectC2);
    QCOMPARE(r.finalCount, expectKept);
    const QByteArray fin = readBytes(d.files().final);
    QCOMPARE(fin.size(), 15 * expectKept + 14);
    QCOMPARE(fin.left(14), kRecord.left(14));
}

void TestGenerator::emptyBaseLimitSetsNoCondition() {
    // C1 has signs but no limit; C2 a limit. C1 must not reject anything, and
    // C2 must still filter.
    Dir d;
    GenerationConditions conditions;
    conditions.general = allOnes();
    conditions.general[0] = QStringLiteral("1X2");
    BaseCondition c1, c2;
    c1.cells[0] = QStringLiteral("2  ");
    c2.cells[0] = QStringLiteral("X  ");
    c2.limit = QStringLiteral("1");
    conditions.bases = {c1, c2};
    const auto r = generate(conditions, 1, d.files(), kRecord);
    QVERIFY(!r.failure);
    QCOMPARE(r.rechazos[5], 0);
    QCOMPARE(r.rechazos[6], 2);
    QCOMPARE(columnsOf(d.files().final), QStringList{"X11111111111111"});
}

void TestGenerator::emptyResults() {
    // A groups development that keeps nothing is an empty file; a final one that
    // keeps nothing holds the 15-byte record buffer.
    Dir d;
    GenerationConditions conditions;
    conditions.general = allOnes();
    conditions.general[0] = QStringLiteral("1X ");
    GroupCondition g;
    g.cells = conditions.general;
    g.limitX = QStringLiteral("5");
    conditions.groups.append(g);
    auto r = generate(conditions, 1, d.files(), kRecord);
    QVERIFY(!r.failure);
    QCOMPARE(r.groupsCount, 0);
    QCOMPARE(readBytes(d.files().groups), QByteArray());
    QCOMPARE(readBytes(d.files().final), QByteArray());  // a copy of the empty groups file

    conditions.groups.clear();
    BaseCondition c;
    c.cells[0] = QStringLiteral("1  ");
    c.limit = QStringLiteral("e");
    conditions.bases.append(c);
    r = generate(conditions, 1, d.files(), kRecord);
    QVERIFY(!r.failure);
    QCOMPARE(r.finalCount, 0);
    QCOMPARE(readBytes(d.files().final), kRecord);
    QCOMPARE(columnCount(kRecord.size()), 0);
}

void TestGenerator::restartsFromFiles_data() {
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("stage");
    // A last block of exactly one column, for the program's own block size and
    // for the 1200-column blocks files were always read in.
    QTest::newRow("1201 at stage 2") << 1201 << 2;
    QTest::newRow("1201 at stage 3") << 1201 << 3;
    QTest::newRow("32769 at stage 2") << 32769 << 2;
    QTest::newRow("65537 at stage 3") << 65537 << 3;
}

void TestGenerator::restartsFromFiles() {
    QFETCH(int, columns);
    QFETCH(int, stage);
    Dir d;
    // Column k spells k in base 3 over matches 15 down to 1: all differ.
    QByteArray cols;
    QStringList plain;
    for (int k = 0; k < columns; ++k) {
        QString s(15, '1');
        int v = k;
        for (int i = 14; i >= 0; --i, v /= 3) s[i] = QLatin1Char("1X2"[v % 3]);
        QByteArray coded;
        encodeColumn(s, &coded);
        cols += coded;
        plain += s;
    }
    const QString input = stage == 2 ? d.files().pure : d.files().groups;
    writeBytes(input, QByteArray(14, '\0') + cols);
    const QByteArray other = "untouched";
    const QString before = stage == 2 ? QString() : d.files().pure;
    if (!before.isEmpty()) writeBytes(before, other);

    // Keep the columns whose match 15 is not "2" (the last column, index
    // columns - 1, is chosen to be kept or rejected by that rule like any other).
    GenerationConditions conditions;
    conditions.general = allOnes();
    BaseCondition c;
    c.cells[14] = QStringLiteral("2  ");
    c.limit = QStringLiteral("0");
    conditions.bases.append(c);
    if (stage == 2) {
        GroupCondition g;
        g.cells[13] = QStringLiteral("X  ");
        g.limitX = QStringLiteral("0");
        conditions.groups.append(g);
    }
    const auto r = generate(conditions, stage, d.files(), kRecord);
    QVERIFY2(!r.failure, qPrintable(r.failure.reason));
    QCOMPARE(r.stageRun, stage);
    QStringList expectGroups, expectFinal;
    for (const QString& s : plain) {
        if (stage == 2 && s[13] == 'X') continue;
        expectGroups += s;
        if (s[14] != '2') expectFinal += s;
    }
    if (stage == 2) QCOMPARE(columnsOf(d.files().groups), expectGroups);
    QCOMPARE(columnsOf(d.files().final), expectFinal);
    QCOMPARE(r.finalCount, expectFinal.size());
    QCOMPARE(r.groupsCount, expectGroups.size());
    if (!before.isEmpty()) QCOMPARE(readBytes(before), other);
}

void TestGenerator::damagedPureFileIsRebuiltOnce() {
    Dir d;
    writeBytes(d.files().pure, QByteArray(20, 'x'));
    GenerationConditions conditions;
    conditions.general = allOnes();
    conditions.general[2] = QStringLiteral("1X2");
    GroupCondition g;
    g.cells = conditions.general;
    g.limitX = QStringLiteral("0");
    conditions.groups.append(g);
    const auto r = generate(conditions, 2, d.files(), kRecord);
    QVERIFY(!r.failure);
    QCOMPARE(r.stageRun, 1);
    QCOMPARE(r.pureCount, 3);
    QCOMPARE(r.groupsCount, 2);
}

void TestGenerator::failureKeepsOldFiles() {
    Dir d;
    writeBytes(d.files().pure, "old pure");
    writeBytes(d.files().groups, "old groups");
    GenerationConditions conditions;
    conditions.general = allOnes();
    conditions.general[0] = QStringLiteral("1X2");
    GenerationFiles files = d.files();
    files.final = d.tmp.filePath("no/such/folder/J01.QUB");
    const auto r = generate(conditions, 1, files, kRecord);
    QCOMPARE(r.failure.kind, FailureKind::Write);
    QCOMPARE(r.failure.file, files.final);
    QVERIFY(!r.failure.reason.isEmpty());
    QCOMPARE(readBytes(d.files().pure), QByteArray("old pure"));
    QCOMPARE(readBytes(d.files().groups), QByteArray("old groups"));
}

// The files a run opened in `folder`, replaced ones included: what the
// process still holds there is space the disk never gets back.
QStringList heldIn(const QString& folder) {
    QStringList held;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        if (target.startsWith(folder)) held << target;
    }
    return held;
}

void TestGenerator::replacedFilesAreLetGo_data() {
    QTest::addColumn<bool>("record");
    QTest::addColumn<int>("stage");
    QTest::newRow("set put with its record") << true << 1;
    QTest::newRow("files put alone") << false << 1;
    QTest::newRow("from the groups") << true << 2;
    QTest::newRow("final only") << true << 3;
}

void TestGenerator::replacedFilesAreLetGo() {
    QFETCH(bool, record);
    QFETCH(int, stage);
    Dir d;
    GenerationFiles files = d.files();
    if (record) files.record = d.tmp.filePath("mv.est");
    // Files under a megabyte: a staged file lets go of a larger one it replaced
    // on a thread of its own, after the run.
    GenerationConditions conditions;
    conditions.general = allOnes();
    for (int i = 0; i < 9; ++i) conditions.general[size_t(i)] = QStringLiteral("1X2");
    GroupCondition g;
    g.cells = conditions.general;
    g.limitX = QStringLiteral("0123");
    conditions.groups.append(g);
    BaseCondition b;
    b.cells = allOnes();
    b.limit = QStringLiteral("9abcdef");
    conditions.bases.append(b);
    const auto first = generate(conditions, 1, files, kRecord);
    QVERIFY2(!first.failure, qPrintable(first.failure.reason));
    const QByteArray finalBefore = readBytes(files.final);
    const auto again = generate(conditions, stage, files, kRecord);
    QVERIFY2(!again.failure, qPrintable(again.failure.reason));
    QCOMPARE(again.stageRun, stage);
    QCOMPARE(readBytes(files.final), finalBefore);
    QCOMPARE(heldIn(d.tmp.path()), QStringList());
    // Nothing but the set and its record is left in the folder.
    QStringList expected{"J01.QUB", "mv.tmp", "mvc.QUB"};
    if (record) expected << "mv.est";
    expected.sort();
    QCOMPARE(QDir(d.tmp.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
}

// Each development file of a run goes to the disk before any of the set is put
// in place, and nothing is written to it after.
void TestGenerator::everyNewFileSyncedBeforeItIsPut() {
    Dir d;
    GenerationFiles files = d.files();
    files.record = d.tmp.filePath("mv.est");
    const QStringList targets{files.pure, files.groups, files.final};
    for (const QString& f : targets) writeBytes(f, "old");
    GenerationConditions conditions;
    conditions.general = allOnes();
    conditions.general[0] = QStringLiteral("1X2");
    QStringList calls;
    watchFileCallsForTesting([&](FileCall kind, const QString& path) {
        if (kind == FileCall::Sync) calls << "sync " + path;
        if (kind == FileCall::Write) calls << "write " + path;
        if (kind == FileCall::Rename && targets.contains(path)) calls << "rename " + path;
    });
    const GenerationResult r = generate(conditions, 1, files, kRecord);
    watchFileCallsForTesting({});
    QVERIFY2(!r.failure, qPrintable(r.failure.reason));
    qsizetype firstPut = calls.size();
    for (const QString& f : targets) firstPut = qMin(firstPut, calls.indexOf("rename " + f));
    QVERIFY(firstPut > 0);
    for (const QString& f : targets) {
        const qsizetype synced = calls.lastIndexOf("sync " + f, firstPut);
        QVERIFY2(synced >= 0, qPrintable(f + ": " + calls.join('|')));
        QVERIFY2(calls.indexOf("write " + f, synced) < 0, qPrintable(f + ": " + calls.join('|')));
    }
}

// A power cut keeps what a folder's sync put on the disk and may keep any
// part of what came after it. The journal that lists the steps is on the
// disk, with every second name and staged file it lists, before the first
// file is renamed; every rename is, before the first second name goes; and
// the journal goes last, its going synced before the run ends. The record is
// one file of the set.
void TestGenerator::setPutReachesTheDiskInItsOrder_data() {
    QTest::addColumn<bool>("oldFiles");
    QTest::newRow("old files kept under second names") << true;
    QTest::newRow("a first run, nothing replaced") << false;
}

void TestGenerator::setPutReachesTheDiskInItsOrder() {
    QFETCH(bool, oldFiles);
    Dir d;
    GenerationFiles files = d.files();
    files.record = d.tmp.filePath("mv.est");
    const QString journal = d.tmp.filePath("mv.dia");
    const QStringList targets{files.pure, files.groups, files.final, files.record};
    if (oldFiles)
        for (const QString& f : targets) writeBytes(f, "old");
    GenerationConditions conditions;
    conditions.general = allOnes();
    conditions.general[0] = QStringLiteral("1X2");
    QStringList calls;
    watchFileCallsForTesting([&](FileCall kind, const QString& path) {
        const QString name = QFileInfo(path).fileName();
        if (kind == FileCall::SyncFolder) calls << "folder";
        if (kind == FileCall::Sync && path == journal) calls << "sync journal";
        if (kind == FileCall::Link) calls << "link";
        if (kind == FileCall::Rename && path == journal) calls << "rename journal";
        if (kind == FileCall::Rename && targets.contains(path)) calls << "rename";
        if (kind == FileCall::Remove && path == journal) calls << "remove journal";
        if (kind == FileCall::Remove && name.startsWith("~mv")) calls << "remove second name";
    });
    const GenerationResult r = generate(conditions, 1, files, kRecord);
    watchFileCallsForTesting({});
    QVERIFY2(!r.failure, qPrintable(r.failure.reason));
    const QString trace = calls.join('|');
    const qsizetype listed = calls.indexOf("rename journal");
    const qsizetype cleared = calls.indexOf("remove journal");
    const qsizetype firstRename = calls.indexOf("rename");
    const qsizetype lastRename = calls.lastIndexOf("rename");
    QVERIFY2(listed >= 0 && cleared > listed && calls.count("rename journal") == 1,
             qPrintable(trace));
    QVERIFY2(firstRename > listed && lastRename < cleared, qPrintable(trace));
    QCOMPARE(calls.count("rename"), targets.size());
    QCOMPARE(calls.count("link"), oldFiles ? targets.size() : 0);
    // Whether the folder is synced between calls `from` and `to`.
    const auto syncedBetween = [&](qsizetype from, qsizetype to) {
        const qsizetype k = calls.indexOf("folder", from + 1);
        return k >= 0 && k < to;
    };
    QVERIFY2(calls.lastIndexOf("link", listed) < listed, qPrintable(trace));
    QVERIFY2(calls.lastIndexOf("sync journal", listed) >= 0, qPrintable(trace));
    QVERIFY2(syncedBetween(listed, firstRename), qPrintable(trace));
    const qsizetype firstRemoved = calls.indexOf("remove second name", lastRename);
    QVERIFY2(syncedBetween(lastRename, oldFiles ? firstRemoved : cleared), qPrintable(trace));
    QCOMPARE(calls.indexOf("remove second name", listed) >= 0, oldFiles);
    QVERIFY2(calls.lastIndexOf("remove second name") < cleared, qPrintable(trace));
    // One folder sync after all the renames, not one a rename.
    QCOMPARE(calls.mid(firstRename, lastRename - firstRename).count("folder"), 0);
    // The journal's going waits for no sync: a journal a power cut brings
    // back finds every target new.
    QVERIFY2(calls.indexOf("folder", cleared) < 0, qPrintable(trace));
}

// The files the set replaces are let go of before their second names go: on
// a disk short of room their blocks are free before the journal goes, not
// when the run ends. The disk is a small memory one, where the machine lets
// a test make it.
void TestGenerator::replacedFilesAreLetGoBeforeTheirRoomIsNeeded() {
    const SmallDisk disk(24);
    if (!disk.mounted()) QSKIP("no small disk can be made here");
    const GenerationFiles files{disk.filePath("mv.tmp"), disk.filePath("mvc.QUB"),
                                disk.filePath("J01.QUB"), disk.filePath("mv.est")};
    GenerationConditions conditions;
    conditions.general = allOnes();
    for (int m = 0; m < 8; ++m) conditions.general[std::size_t(m)] = QStringLiteral("1X2");
    QVERIFY(!generate(conditions, 1, files, kRecord).failure);
    int held = -1;
    const QString journal = disk.filePath("mv.dia");
    watchFileCallsForTesting([&](FileCall kind, const QString& path) {
        if (kind == FileCall::Remove && path == journal) held = disk.heldOpen();
    });
    holdDetachedWorkForTesting(true);
    const GenerationResult again = generate(conditions, 1, files, kRecord);
    holdDetachedWorkForTesting(false);
    watchFileCallsForTesting({});
    QVERIFY2(!again.failure, qPrintable(again.failure.reason));
    QCOMPARE(held, 0);
}

// A disk that fails at each file call of a run in turn: the run tells the file
// it was writing, or the final development when the set could not be put in
// place, with the system's error. A file not put leaves the old ones; a set
// put half-way is finished forward or back at the next start.
void TestGenerator::failureAtEveryCallTellsTheFileAndItsError() {
    GenerationConditions conditions;
    conditions.general = allOnes();
    conditions.general[0] = QStringLiteral("1X2");
    const auto filesOf = [](const Dir& d) {
        GenerationFiles f = d.files();
        f.record = d.tmp.filePath("mv.est");
        return f;
    };
    int calls = 0;
    {
        Dir d;
        DiskFile::failCallForTesting(-1);
        const GenerationResult clean = generate(conditions, 1, filesOf(d), kRecord);
        calls = DiskFile::callsForTesting();
        QVERIFY2(!clean.failure, qPrintable(clean.failure.reason));
    }
    QVERIFY(calls > 6);
    for (int call = 0; call < calls; ++call) {
        Dir d;
        const GenerationFiles files = filesOf(d);
        const QStringList named{files.pure, files.groups, files.final};
        for (const QString& f : named) writeBytes(f, "old");
        DiskFile::failCallForTesting(call, EIO);
        const GenerationResult r = generate(conditions, 1, files, kRecord);
        DiskFile::failCallForTesting(-1);
        const QString at = QStringLiteral("call %1 of %2: ").arg(call).arg(calls);
        const Failure& f = r.failure;
        QVERIFY2(f.kind == FailureKind::Write || f.kind == FailureKind::Put,
                 qPrintable(at + f.reason));
        QVERIFY2(f.systemError == EIO, qPrintable(at + QString::number(f.systemError)));
        QVERIFY2(f.reason.contains(QStringLiteral("Error de lectura o escritura en el disco")),
                 qPrintable(at + f.reason));
        if (f.kind == FailureKind::Write) {
            QVERIFY2(named.contains(f.file) || f.file == files.record, qPrintable(at + f.file));
            for (const QString& n : named) QVERIFY2(readBytes(n) == "old", qPrintable(at + n));
        } else {
            QCOMPARE(f.file, files.final);
            const Settling recovered = settleDataFolder(files.record);
            QVERIFY2(!recovered.outcome.failure, qPrintable(at + recovered.outcome.failure.reason));
            const bool old = readBytes(files.final) == "old";
            for (const QString& n : named)
                QVERIFY2((readBytes(n) == "old") == old, qPrintable(at + n));
        }
    }
}

// A plain enumeration of the general column, every limit checked as the program
// defines it: a group's V, X and 2 counts are the matches of the group whose cell
// holds that sign and where the column has it (a kind that the group's cells never
// hold sets no condition); a base column's hits are the matches where the column's
// sign stands in the base cell; a count passes when the code holds its hex digit.
void TestGenerator::matchesPlainEnumeration() {
    QRandomGenerator rng(20261212);
    const QStringList sets = {"1  ", "X  ", "2  ", "1X ", "12 ", "X2 ", "1X2"};
    const QStringList groupSets = {"", "", "", "1  ", "X  ", "2  ", "1X ", "12 ", "X2 ", "1X2"};
    auto randomCode = [&](int chance) {
        if (int(rng.bounded(100)) >= chance) return QString();
        QString code;
        const int n = 1 + int(rng.bounded(4));
        for (int k = 0; k < n; ++k) code += QString::number(rng.bounded(8), 16);
        return code;
    };
    for (int round = 0; round < 60; ++round) {
        Dir d;
        GenerationConditions conditions;
        for (int i = 0; i < 15; ++i) {
            const int pick = int(rng.bounded(100));
            conditions.general[i] = pick < 45   ? sets[int(rng.bounded(3))]
                                    : pick < 75 ? sets[3 + int(rng.bounded(3))]
                                                : QStringLiteral("1X2");
        }
        if (round == 0) {
            // One development across several blocks of work.
            for (int i = 0; i < 10; ++i) conditions.general[i] = QStringLiteral("1X2");
            conditions.general[12] = QStringLiteral("X2 ");
        } else if (pureColumnCount(conditions.general) > 20000) {
            --round;
            continue;
        }
        const int groups = int(rng.bounded(5));
        for (int g = 0; g < groups; ++g) {
            GroupCondition gc;
            for (int i = 0; i < 15; ++i)
                gc.cells[i] = g == 0 ? conditions.general[i] : groupSets[int(rng.bounded(10))];
            gc.limitV = randomCode(40);
            gc.limitX = randomCode(40);
            gc.limit2 = randomCode(40).toUpper();
            conditions.groups.append(gc);
        }
        const int bases = int(rng.bounded(7));
        for (int b = 0; b < bases; ++b) {
            BaseCondition bc;
            for (int i = 0; i < 15; ++i) bc.cells[i] = groupSets[int(rng.bounded(10))];
            bc.limit = randomCode(70);
            conditions.bases.append(bc);
        }

        const auto r = generate(conditions, 1, d.files(), kRecord);
        QVERIFY2(!r.failure, qPrintable(r.failure.reason));

        // The oracle.
        QStringList pure, grouped, fin;
        std::array<qint64, 11> rejected{};
        auto allows = [](const QString& code, int count) {
            return code.contains(QString::number(count, 16), Qt::CaseInsensitive);
        };
        QList<QString> partial{QString()};
        for (int i = 0; i < 15; ++i) {
            QList<QString> next;
            for (const QString& p : partial)
                for (QChar s : conditions.general[i])
                    if (s != ' ') next.append(p + s);
            partial = next;
        }
        for (const QString& col : partial) {
            pure += col;
            int reject = 0;
            for (int g = 0; g < conditions.groups.size() && !reject; ++g) {
                const GroupCondition& gc = conditions.groups[g];
                int x = 0, two = 0;
                bool hasX = false, has2 = false;
                for (int i = 0; i < 15; ++i) {
                    hasX |= gc.cells[i].contains('X');
                    has2 |= gc.cells[i].contains('2');
                    if (col[i] == 'X' && gc.cells[i].contains('X')) ++x;
                    if (col[i] == '2' && gc.cells[i].contains('2')) ++two;
                }
                if ((!gc.limit2.isEmpty() && has2 && !allows(gc.limit2.text(), two)) ||
                    (!gc.limitX.isEmpty() && hasX && !allows(gc.limitX.text(), x)) ||
                    (!gc.limitV.isEmpty() && (hasX || has2) && !allows(gc.limitV.text(), x + two)))
                    reject = g + 1;
            }
            if (reject) {
                ++rejected[reject];
                continue;
            }
            grouped += col;
            for (int b = 0; b < conditions.bases.size() && !reject; ++b) {
                const BaseCondition& bc = conditions.bases[b];
                if (bc.limit.isEmpty()) continue;
                int hits = 0;
                for (int i = 0; i < 15; ++i)
                    if (bc.cells[i].contains(col[i])) ++hits;
                if (!allows(bc.limit.text(), hits)) reject = 5 + b;
            }
            if (reject) {
                ++rejected[reject];
                continue;
            }
            fin += col;
        }
        QCOMPARE(columnsOf(d.files().pure), pure);
        QCOMPARE(columnsOf(d.files().groups), grouped);
        QCOMPARE(columnsOf(d.files().final), fin);
        for (int k = 1; k <= 10; ++k) QCOMPARE(r.rechazos[k], rejected[k]);

        // Restarting at stage 2 and 3 from those files gives the same files.
        const QByteArray groupsBytes = readBytes(d.files().groups);
        const QByteArray finalBytes = readBytes(d.files().final);
        const auto r2 = generate(conditions, 2, d.files(), kRecord);
        QVERIFY(!r2.failure);
        QCOMPARE(readBytes(d.files().groups), groupsBytes);
        QCOMPARE(readBytes(d.files().final), finalBytes);
        const auto r3 = generate(conditions, 3, d.files(), kRecord);
        QVERIFY(!r3.failure);
        QCOMPARE(readBytes(d.files().final), finalBytes);
        for (int k = 5; k <= 10; ++k) QCOMPARE(r3.rechazos[k], rejected[k]);
    }
}

QTEST_GUILESS_MAIN(TestGenerator)
#include "test_generator.moc"
