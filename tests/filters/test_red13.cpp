// The Red-13 reduction: marking the matches, the reduction of the pure
// development with the files it replaces and the results it shows, its refusals
// and failures, and the guarantee of its tables.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <memory>

#include "base/file_calls.h"
#include "base/staged_file.h"
#include "base/text.h"
#include "filters/red13.h"
#include "main/V1ravudS.h"
#include "main/conditions_form.h"
#include "main/development_set.h"
#include "main/generator.h"
#include "main/set_outcome_form.h"
#include "model/devfile.h"
#include "model/kinds.h"
#include "model/limit_code.h"
#include "platform/testing/scripted_desktop.h"
#include "tests/filters/developments.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;
using platform::Icon;

namespace {

constexpr Color kMark = rgb(254, 120, 146);
constexpr Color kOdd = rgb(196, 228, 236);
constexpr Color kEven = rgb(143, 206, 220);
constexpr Color kLast = rgb(150, 236, 60);
const QString kWrongTitle = QStringLiteral("Partidos elegidos para Reducir al 13");

struct Window : LoadedWindow {
    MainForm& w = form;
    QString pure() const { return form.dire + QStringLiteral("mv.tmp"); }
    QString groups() const { return form.dire + QStringLiteral("mvc.QUB"); }
};

QStringList cells(const Grid& g) {
    QStringList out;
    for (int r = 0; r < g.rows(); ++r)
        for (int c = 0; c < g.cols(); ++c) out << g.text(r, c);
    return out;
}

// The rows of G3 that show the mark colour.
QList<int> markedRows(const V1ravudS& w) {
    QList<int> out;
    for (int r = 1; r <= 15; ++r)
        if (w.tabla.cellBackColor(r, 5) == kMark) out << r;
    return out;
}

// "c:r c:r ..." as (row, column) pairs.
QList<QPair<int, int>> cellList(const QString& s) {
    QList<QPair<int, int>> out;
    for (const QString& p : s.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList cr = p.split(QLatin1Char(':'));
        out.append({cr[1].toInt(), cr[0].toInt()});
    }
    return out;
}

// The columns of a development file as signs, one string each.
QStringList signColumns(const QByteArray& file) {
    QStringList out;
    const QByteArray signs = decodeColumns(file.mid(14));
    for (qsizetype k = 0; k + 15 <= signs.size(); k += 15)
        out << QString::fromLatin1(signs.mid(k, 15));
    return out;
}

// A development file of the given columns, written as signs.
QByteArray development(const QStringList& columns) {
    QByteArray out(14, '\0');
    for (const QString& c : columns) {
        QByteArray coded;
        if (!encodeColumn(c, &coded)) return QByteArray("<bad column>");
        out += coded;
    }
    return out;
}

// Every column of a general column, match 1 most significant, signs in the
// order of each cell.
QStringList allColumns(const QStringList& general) {
    QStringList out{QString()};
    for (const QString& cell : general) {
        QStringList next;
        const QString signs = cell.trimmed();
        for (const QString& head : out)
            for (QChar s : signs) next << head + s;
        out = next;
    }
    return out;
}

int count(const QString& column, QChar sign, int from, int to) {
    int n = 0;
    for (int i = from; i <= to; ++i) n += column[i - 1] == sign;
    return n;
}

// The reduction of a pure development in a folder of its own, run by the
// engine: the 81 columns of "1X2" at matches 1 to 4, four triples marked, 9 kept.
struct Red13Folder {
    QTemporaryDir dir;
    Red13Job job;
    QByteArray reduced;  // the files the reduction writes

    explicit Red13Folder(bool groupsToo) {
        const QString d = dir.path() + QLatin1Char('/');
        job.files = {d + kPureFileName, d + kGroupsFileName, d + QStringLiteral("J01.QUB"),
                     d + kRunRecordFileName};
        job.red13 = d + QStringLiteral("J01r.QUB");
        job.groupsToo = groupsToo;
        for (int m = 1; m <= 15; ++m)
            job.conditions.general[std::size_t(m - 1)] =
                m <= 4 ? QStringLiteral("1X2") : QStringLiteral("1  ");
        for (int m = 1; m <= 4; ++m) job.marks.append({m, QStringLiteral("1X2")});
        const QByteArray pure = developmentBytes(columns81());
        writeBytes(job.files.pure, pure);
        writeBytes(job.files.groups, "old groups");
        writeBytes(job.files.final, "old final");
        writeBytes(job.red13, "old Red-13");
        writeBytes(job.files.record,
                   reducedPureRecord(job.conditions, job.files.record, 81, true).toBytes());
        QByteArray out;
        QBuffer source, target(&out);
        source.setData(pure);
        reduceRed13(source, job.marks, target);
        reduced = out;
    }
    // The four files of the set and the record, "-" for a file that is not there.
    QByteArrayList files() const {
        QByteArrayList out;
        for (const QString& f :
             {job.red13, job.files.pure, job.files.groups, job.files.final, job.files.record})
            out << (QFile::exists(f) ? readBytes(f) : QByteArray("-"));
        return out;
    }
    // The set as the reduction leaves it, the record aside.
    QByteArrayList reducedSet(const QByteArrayList& before) const {
        return {reduced, reduced, job.groupsToo ? reduced : before[2],
                job.groupsToo ? QByteArray("-") : before[3]};
    }
    QStringList leftovers() const {
        QStringList out;
        for (const QString& n : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
            if (isStagedName(n)) out << n;
        return out;
    }
};

}  // namespace

class TestRed13 : public QObject {
    Q_OBJECT

    std::unique_ptr<Window> win;
    V1ravudS& w() { return win->w; }
    platform::ScriptedDesktop& desk() { return win->desk; }

    void click(const QString& grid, int r, int c) {
        static_cast<Grid*>(w().control(grid))->setCurrent(r, c);
        QVERIFY(mv::testing::click(w(), grid));
    }
    // Develops a general column of 15 keys.
    void develop(const QString& general) {
        setColumn(w().tabla, 2, general);
        w().Command1_Click();
        QCOMPARE(w().grupoElegido, 5);
        desk().messages.clear();
    }
    // Vouches for a pure development written by the test as the general
    // column's own, as the generator's record does for its runs.
    void ownPure() {
        const GenerationFiles f{win->pure(), win->groups(), w().archFinal,
                                w().dire + kRunRecordFileName};
        const Failure put = putDevelopmentSet(f.record,
                                              reducedPureRecord(readConditions(w()), f.record,
                                                                fileColumnCount(f.pure), false),
                                              {}, {})
                                .failure;
        QVERIFY2(!put, qPrintable(put.reason));
    }
    // Marks the matches as the grid's clicks would, and reduces.
    void reduce(const QList<int>& rows, int marks = -1) {
        for (int k = 0; k < rows.size() && k + 1 < 8; ++k) w().filasMarcadas13[k + 1] = rows[k];
        w().marcadas13 = marks < 0 ? int(rows.size()) : marks;
        w().modoRed13 = true;
        QVERIFY(mv::testing::click(w(), QStringLiteral("List20(0)")));
    }
    struct Files {
        QByteArray pure, groups, final, red13;
        bool operator==(const Files&) const = default;
    };
    Files files() {
        return {readBytes(win->pure()), readBytes(win->groups()), readBytes(w().archFinal),
                readBytes(w().archRed13)};
    }

    // The program started again on this window's folder, which this one lets
    // go of; what the start says.
    QStringList startAgain() {
        const QString folder = w().dire;
        w().bloqueoCarpeta.reset();
        platform::ScriptedDesktop desk;
        platform::TextPrinter printer;
        MainForm next(desk, printer, folder);
        next.load();
        return desk.messageTexts();
    }

    // Develops `general` and reduces rows 1-4 on a disk that fails for good
    // from the call that puts the Red-13 file in place, counted on a clean
    // run first; the files as they were before the reduction.
    Files reduceOnADiskThatFailsForGood(const QString& general) {
        qint64 put = 0;
        develop(general);
        qint64 n = 0;
        const QString red13 = w().archRed13;
        watchFileCallsForTesting([&](FileCall kind, const QString& path) {
            ++n;
            if (kind == FileCall::Rename && path == red13 && put == 0) put = n;
        });
        reduce({1, 2, 3, 4});
        watchFileCallsForTesting({});
        [&] { QVERIFY(put > 0); }();
        win = std::make_unique<Window>();
        develop(general);
        const Files old = files();
        failFileCallsForTesting(put, 1 << 30, EIO);
        reduce({1, 2, 3, 4});
        failFileCallsForTesting(0);
        return old;
    }

  private slots:
    void init() { win = std::make_unique<Window>(); }
    void cleanup() {
        DiskFile::setRoomForTesting(-1);
        win.reset();
    }

    // ---- marking ----
    void marking_data();
    void marking();
    void theOrderMessage();
    void redButtonTogglesMarking();

    // ---- the reduction ----
    void fourTriples();
    void reductions_data();
    void reductions();
    void blocksOf2200();
    void historyKeepsItsLast33();
    void pureDevelopmentChecked_data();
    void pureDevelopmentChecked();
    void noCombination();
    void developmentOfAnotherGeneralColumnRefused();
    void failedWriteChangesNothing_data();
    void failedWriteChangesNothing();
    void marksShowTheFilesOnDisk_data();
    void marksShowTheFilesOnDisk();
    void groupLimitsRefilterTheReduction();
    void baseLimitsFilterTheReduction();
    void baseLimitAddedAfterAReductionWithoutLimits();

    // ---- the engine's commit ----
    void commitPutsTheWholeSet_data();
    void commitPutsTheWholeSet();
    void fullDiskLeavesTheOldSet_data();
    void fullDiskLeavesTheOldSet();
    void failureAtEveryCallIsAllOrNone_data();
    void failureAtEveryCallIsAllOrNone();
    void failureAtEveryCallIsSettledInTheSession_data();
    void failureAtEveryCallIsSettledInTheSession();
    void putThatCannotBeSettledSaysTheStartFinishesIt();
    void putThatCannotBeSettledIsPutInOrderAtTheEnd();
    void journalThatCannotGoLeavesTheReductionInPlace_data();
    void journalThatCannotGoLeavesTheReductionInPlace();

    // ---- the tables ----
    void everyColumnWithinOneSign_data();
    void everyColumnWithinOneSign();
    void largeSourcesAsThePlainWay_data();
    void largeSourcesAsThePlainWay();
};

// ---- Red-13 marking ----

void TestRed13::marking_data() {
    QTest::addColumn<bool>("marking");
    QTest::addColumn<QString>("base");    // the general column, rows 1..15, "." for empty
    QTest::addColumn<QString>("clicks");  // "column:row ..."
    QTest::addColumn<int>("messages");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("stillMarking");
    QTest::addColumn<QList<int>>("marked");  // coloured rows of G3
    QTest::addColumn<QList<int>>("rows");    // filasMarcadas13(1..count)

    // T triple, D double, F fixed
    QTest::newRow("three triples then a double")
        << true << "TTTD..........."
        << "2:1 2:2 2:3 2:4" << 1 << 4 << true << QList<int>{1, 2, 3} << QList<int>{1, 2, 3, 0};
    QTest::newRow("three doubles then triples")
        << true << "DDDTTT........."
        << "2:1 2:2 2:3 2:4 2:5 2:6" << 0 << 6 << true << QList<int>{1, 2, 3, 4, 5, 6}
        << QList<int>{1, 2, 3, 4, 5, 6};
    // Only the third mark decides: once it is a triple, a double is refused;
    // a triple among the first two does not.
    QTest::newRow("double, double, triple, then a double")
        << true << "DDTD..........."
        << "2:1 2:2 2:3 2:4" << 1 << 4 << true << QList<int>{1, 2, 3} << QList<int>{1, 2, 3, 0};
    QTest::newRow("double, triple, double, then a double")
        << true << "DTDD..........."
        << "2:1 2:2 2:3 2:4" << 0 << 4 << true << QList<int>{1, 2, 3, 4} << QList<int>{1, 2, 3, 4};
    QTest::newRow("four triples in any rows") << true << "T...T...T.....T"
                                              << "2:15 2:1 2:9 2:5" << 0 << 4 << true
                                              << QList<int>{1, 5, 9, 15} << QList<int>{15, 1, 9, 5};
    QTest::newRow("seven doubles")
        << true << "DDDDDDD........"
        << "2:7 2:6 2:5 2:4 2:3 2:2 2:1" << 0 << 7 << true << QList<int>{1, 2, 3, 4, 5, 6, 7}
        << QList<int>{7, 6, 5, 4, 3, 2, 1};
    QTest::newRow("the eighth mark clears all")
        << true << "DDDDDDDD......."
        << "2:1 2:2 2:3 2:4 2:5 2:6 2:7 2:8" << 0 << 0 << false << QList<int>{} << QList<int>{};
    QTest::newRow("other cells keep the marked rows")
        << true << "DDDD..........."
        << "2:1 3:9 2:2 5:11 0:12 1:13 2:3" << 0 << 3 << true << QList<int>{1, 2, 3}
        << QList<int>{1, 2, 3};
    QTest::newRow("marking off") << false << "TTTT..........."
                                 << "2:1 2:2 3:3 2:4" << 0 << 0 << false << QList<int>{}
                                 << QList<int>{};
}

void TestRed13::marking() {
    QFETCH(bool, marking);
    QFETCH(QString, base);
    QFETCH(QString, clicks);
    QFETCH(int, messages);
    QFETCH(int, count);
    QFETCH(bool, stillMarking);
    QFETCH(QList<int>, marked);
    QFETCH(QList<int>, rows);
    for (int r = 1; r <= 15; ++r) {
        const QChar k = base[r - 1];
        w().tabla.setText(r, 2,
                          k == QLatin1Char('T')   ? QStringLiteral("1X2")
                          : k == QLatin1Char('D') ? QStringLiteral("X2 ")
                                                  : QStringLiteral("1  "));
    }
    w().modoRed13 = marking;
    const QStringList before = cells(w().tabla);
    for (auto [r, c] : cellList(clicks)) {
        w().grupoElegido = 34;
        click(QStringLiteral("tabla"), r, c);
        if (c == 2) QCOMPARE(w().grupoElegido, 0);
    }
    QCOMPARE(desk().messages.size(), messages);
    for (const auto& m : desk().messages)
        QCOMPARE(m.title, QStringLiteral("Red-13 de 3D+3T mal introducidos!!"));
    QCOMPARE(w().marcadas13, count);
    QCOMPARE(w().modoRed13, stillMarking);
    QCOMPARE(markedRows(w()), marked);
    for (int k = 0; k < rows.size(); ++k) QCOMPARE(w().filasMarcadas13[k + 1], rows[k]);
    QCOMPARE(cells(w().tabla), before);  // marking writes no cell
    if (!stillMarking && marking) {
        for (int r = 1; r <= 15; ++r)
            QCOMPARE(w().tabla.cellBackColor(r, 5), r == 15 ? kLast : r % 2 ? kOdd : kEven);
    }
}

void TestRed13::theOrderMessage() {
    for (int r = 1; r <= 3; ++r) w().tabla.setText(r, 2, QStringLiteral("1X2"));
    w().tabla.setText(4, 2, QStringLiteral("12 "));
    w().modoRed13 = true;
    for (int r = 1; r <= 3; ++r) click(QStringLiteral("tabla"), r, 2);
    QVERIFY(desk().messages.isEmpty());
    click(QStringLiteral("tabla"), 4, 2);
    QCOMPARE(desk().messages.size(), 1);
    const auto& m = desk().messages[0];
    QCOMPARE(m.title, QStringLiteral("Red-13 de 3D+3T mal introducidos!!"));
    QCOMPARE(m.text, QStringLiteral("Ha introducido mal los equipos,\r\n Primero debe introducir "
                                    "los 3 dobles\r\n Después los 3 Triples,\r\n en este Tipo de "
                                    "Red-13\r\n Vuelva a empezar!!\r\n Pulse <<Red-13>>"));
    QCOMPARE(m.icon, Icon::Information);
    QCOMPARE(m.buttons, platform::Buttons::Ok);
    QCOMPARE(w().signosMarcados13[3], QStringLiteral("12 "));
}

void TestRed13::redButtonTogglesMarking() {
    w().tabla.setText(4, 2, QStringLiteral("1X "));
    QVERIFY(mv::testing::click(w(), QStringLiteral("Command2")));
    QVERIFY(w().modoRed13);
    QCOMPARE(desk().messages.size(), 1);
    QCOMPARE(desk().messages[0].text, QStringLiteral("Ahora puede marcar partidos a Reducir"));
    QCOMPARE(desk().messages[0].title, QStringLiteral("Elegir Partidos a reducir al 13: "));

    click(QStringLiteral("tabla"), 4, 2);
    QCOMPARE(markedRows(w()), QList<int>{4});
    QCOMPARE(w().marcadas13, 1);

    // The second press explains the marking, clears the marks and ends the mode.
    desk().messages.clear();
    QVERIFY(mv::testing::click(w(), QStringLiteral("Command2")));
    QVERIFY(!w().modoRed13);
    QCOMPARE(w().marcadas13, 0);
    QVERIFY(markedRows(w()).isEmpty());
    QCOMPARE(desk().messages.size(), 2);
    QCOMPARE(desk().messages[0].title, QStringLiteral("Elegir partidos a Reducir al 13: "));
    QVERIFY(desk().messages[0].text.startsWith(
        QStringLiteral("Debe marcar en Col. General, los partidos a reducir.\r\nDebe elegir")));
    QVERIFY(desk().messages[0].text.endsWith(
        QStringLiteral("\r\n2ª vez permite nuevas marcas pulsando comando <<Red.13>>")));
    QCOMPARE(desk().messages[1].text,
             QStringLiteral(
                 "No puede marcar partidos a reducir\r\nVuelva a pulsar <<RED.-13 pora Marcar"));
    QCOMPARE(desk().messages[1].title, QStringLiteral("Elegir partidos a reducir al 13: "));
    for (const auto& m : desk().messages) QCOMPARE(m.icon, Icon::Information);

    // Marking is off again: a click marks nothing.
    click(QStringLiteral("tabla"), 4, 2);
    QVERIFY(markedRows(w()).isEmpty());
}

// ---- the reduction ----

void TestRed13::fourTriples() {
    develop(QStringLiteral("444411111111111"));
    const qint32 before = w().napuestasAnt;
    QCOMPARE(before, 81);
    reduce({1, 2, 3, 4});

    QVERIFY(desk().messages.isEmpty());
    const QByteArray red = readBytes(w().archRed13);
    QCOMPARE(red.size(), 149);
    QCOMPARE(red.left(14), QByteArray(14, '\0'));
    QStringList heads;
    for (const QString& c : signColumns(red)) heads << c.left(4);
    QCOMPARE(heads,
             (QStringList{"1111", "1XXX", "1222", "X1X2", "XX21", "X21X", "212X", "2X12", "22X1"}));
    for (const QString& c : signColumns(red)) QCOMPARE(c.mid(4), QString(11, QLatin1Char('1')));
    QCOMPARE(readBytes(win->pure()), red);
    QCOMPARE(readBytes(win->groups()), red);
    QVERIFY(!QFile::exists(w().archFinal));
    QCOMPARE(w().tbla2.text(5, 0), QStringLiteral("Red.13 Tp( 4:1234)=  9 de  81 Puro"));
    QCOMPARE(w().tabla3.text(5, 0), QStringLiteral("CFP3"));
    QCOMPARE(w().Text8(3).text, QStringLiteral("Ant.=  81"));
    QCOMPARE(w().napuestasAnt, 9);
    QCOMPARE(w().napuestas, 81);
    QCOMPARE(w().nombret, win->pure());
    QCOMPARE(w().marcadas13, 0);
    QVERIFY(!w().modoRed13);
    QCOMPARE(w().desElegido, 0);
    QVERIFY(!w().ProgressBar1.visible);
    QVERIFY(desk().repaints > 0);
}

void TestRed13::reductions_data() {
    QTest::addColumn<QString>("general");
    QTest::addColumn<QList<int>>("marks");
    QTest::addColumn<int>("count");  // the count passed, -1: as many as marks
    QTest::addColumn<int>("kept");   // -1: "Son incorrectos"
    QTest::addColumn<QString>("line");

    QTest::newRow("seven doubles") << "555555511111111" << QList<int>{1, 2, 3, 4, 5, 6, 7} << -1
                                   << 16 << "Red.13 Tp( 7:1234567)=  16 de  128 Puro";
    QTest::newRow("three doubles, then three triples")
        << "444568111111111" << QList<int>{4, 5, 6, 1, 2, 3} << -1 << 24
        << "Red.13 Tp( 6:456123)=  24 de  216 Puro";
    QTest::newRow("four triples, late matches first")
        << "111111111144444" << QList<int>{15, 12, 11, 14} << -1 << 27
        << "Red.13 Tp( 4:FCBE)=  27 de  243 Puro";
    QTest::newRow("five marks") << "444441111111111" << QList<int>{1, 2, 3, 4, 5} << -1 << -1 << "";
    QTest::newRow("a fixed sign among six")
        << "568441111111111" << QList<int>{1, 2, 3, 4, 5, 6} << -1 << -1 << "";
    QTest::newRow("triple, doubles, then triples")
        << "466644111111111" << QList<int>{1, 2, 3, 4, 5, 6} << -1 << -1 << "";
    QTest::newRow("a match marked twice")
        << "444411111111111" << QList<int>{1, 2, 3, 3} << -1 << -1 << "";
    QTest::newRow("a triple among seven doubles")
        << "555555411111111" << QList<int>{1, 2, 3, 4, 5, 6, 7} << -1 << -1 << "";
    QTest::newRow("a count whose last digit is 4")
        << "444411111111111" << QList<int>{1, 2, 3, 4} << 14 << -1 << "";
    QTest::newRow("a marked row outside the matches")
        << "444411111111111" << QList<int>{1, 2, 3, 16} << -1 << -1 << "";
}

void TestRed13::reductions() {
    QFETCH(QString, general);
    QFETCH(QList<int>, marks);
    QFETCH(int, count);
    QFETCH(int, kept);
    QFETCH(QString, line);
    develop(general);
    writeBytes(w().archRed13, "previous Red-13 file");
    const Files before = files();
    const QString lineBefore = w().tbla2.text(5, 0);
    reduce(marks, count);

    QVERIFY(!w().modoRed13);
    if (kept < 0) {
        QCOMPARE(desk().messages.size(), 1);
        QCOMPARE(desk().messages[0].text, QStringLiteral("Son incorrectos"));
        QCOMPARE(desk().messages[0].title, kWrongTitle);
        QCOMPARE(desk().messages[0].icon, Icon::Information);
        QVERIFY(files() == before);
        QCOMPARE(w().tbla2.text(5, 0), lineBefore);
        QCOMPARE(w().tabla3.text(5, 0), QStringLiteral("CF"));
        return;
    }
    QVERIFY(desk().messages.isEmpty());
    const QByteArray red = readBytes(w().archRed13);
    QCOMPARE(signColumns(red).size(), kept);
    QCOMPARE(readBytes(win->pure()), red);
    QCOMPARE(w().tbla2.text(5, 0), line);
    QCOMPARE(w().marcadas13, 0);
}

void TestRed13::blocksOf2200() {
    setColumn(w().tabla, 2, QStringLiteral("444411111111111"));
    const QString rest(11, QLatin1Char('1'));
    QStringList columns{QStringLiteral("22X1") + rest, QStringLiteral("1111") + rest};
    while (columns.size() < 2200) columns << QStringLiteral("1112") + rest;  // fits no row
    columns << QStringLiteral("1XXX") + rest;
    writeBytes(win->pure(), development(columns));
    ownPure();
    reduce({1, 2, 3, 4});

    QVERIFY(desk().messages.isEmpty());
    // Each block of 2200 columns lists its kept ones by row: the last column,
    // alone in its block, comes after the ninth row of the first block.
    QCOMPARE(signColumns(readBytes(w().archRed13)),
             (QStringList{QStringLiteral("1111") + rest, QStringLiteral("22X1") + rest,
                          QStringLiteral("1XXX") + rest}));
    QCOMPARE(w().tbla2.text(5, 0), QStringLiteral("Red.13 Tp( 4:1234)=  3 de  2201 Puro"));
}

void TestRed13::historyKeepsItsLast33() {
    develop(QStringLiteral("444411111111111"));
    const QString history = QStringLiteral("CF CZ Ci CZ FZ RZ ZZ DZ UZ Ci Fi Ri");  // 35
    w().tabla3.setText(5, 0, history);
    reduce({1, 2, 3, 4});
    QCOMPARE(w().tabla3.text(5, 0), (history + QStringLiteral("P3")).right(33));
    QCOMPARE(w().tabla3.text(5, 0).size(), 33);
}

void TestRed13::pureDevelopmentChecked_data() {
    QTest::addColumn<QString>("pure");  // missing, short, damaged
    QTest::addColumn<QString>("message");
    const QString none = QStringLiteral(
        "No hay desarrollo puro que reducir (hacen falta al menos 2 columnas):\r\n%1\r\n"
        "Pulse DESARROLLAR antes de reducir al 13.");
    QTest::newRow("missing") << "missing" << none;
    QTest::newRow("one column") << "short" << none;
    QTest::newRow("a byte of another match")
        << "damaged"
        << "El archivo no es un desarrollo válido: la columna 40 no tiene los signos de sus "
           "partidos.\r\n%1\r\nNo se ha cambiado ningún archivo.";
    QTest::newRow("marked columns of a join")
        << "marker"
        << "El archivo no es un desarrollo válido: la columna 81 no tiene los signos de sus "
           "partidos.\r\n%1\r\nNo se ha cambiado ningún archivo.";
    QTest::newRow("no column keeps the marked signs")
        << "other"
        << "Ninguna columna del desarrollo puro tiene los signos de los partidos marcados:\r\n"
           "%1\r\nPulse DESARROLLAR antes de reducir al 13.\r\nNo se ha cambiado ningún archivo.";
}

void TestRed13::pureDevelopmentChecked() {
    QFETCH(QString, pure);
    QFETCH(QString, message);
    develop(QStringLiteral("444411111111111"));
    writeBytes(w().archRed13, "previous Red-13 file");
    QByteArray bytes = readBytes(win->pure());
    if (pure == QLatin1String("missing")) {
        QVERIFY(QFile::remove(win->pure()));
    } else if (pure == QLatin1String("short")) {
        writeBytes(win->pure(), bytes.left(29));
    } else if (pure == QLatin1String("damaged")) {
        bytes[14 + 39 * 15 + 7] = bytes[14 + 39 * 15 + 8];
        writeBytes(win->pure(), bytes);
    } else if (pure == QLatin1String("marker")) {
        bytes.replace(14 + 80 * 15, 15, "1+++++++++++++ ");
        writeBytes(win->pure(), bytes);
    } else {
        writeBytes(win->pure(), development({QStringLiteral("111211111111111"),
                                             QStringLiteral("111211111111112")}));
        ownPure();
    }
    const Files before = files();
    reduce({1, 2, 3, 4});

    QCOMPARE(desk().messages.size(), 1);
    QCOMPARE(desk().messages[0].text, message.arg(win->pure()));
    QCOMPARE(desk().messages[0].title, QStringLiteral("Morvalen 1X2"));
    QVERIFY(files() == before);
    QCOMPARE(w().tbla2.text(5, 0), QStringLiteral(" Red-13 ="));
    QVERIFY(!w().ProgressBar1.visible);
}

void TestRed13::developmentOfAnotherGeneralColumnRefused() {
    develop(QStringLiteral("444411111111111"));
    const Files before = files();
    // The general column shown changes, and is not developed again.
    setColumn(w().tabla, 2, QStringLiteral("444422222222222"));
    reduce({1, 2, 3, 4});

    QCOMPARE(desk().messages.size(), 1);
    QCOMPARE(desk().messages[0].text,
             QStringLiteral("El desarrollo puro no es el de la combinación que se muestra: la "
                            "columna general ha cambiado desde el último desarrollo.\r\nPulse "
                            "DESARROLLAR antes de reducir al 13.\r\nNo se ha cambiado ningún "
                            "archivo."));
    QVERIFY(files() == before);
    QCOMPARE(w().tbla2.text(5, 0), QStringLiteral(" Red-13 ="));

    // Developed again, the same marks reduce it.
    develop(QStringLiteral("444422222222222"));
    reduce({1, 2, 3, 4});
    QVERIFY(desk().messages.isEmpty());
    QCOMPARE(w().tbla2.text(5, 0), QStringLiteral("Red.13 Tp( 4:1234)=  9 de  81 Puro"));
}

void TestRed13::noCombination() {
    develop(QStringLiteral("444411111111111"));
    const Files before = files();
    w().archRed13.clear();
    w().archFinal.clear();
    reduce({1, 2, 3, 4});
    QCOMPARE(desk().messages.size(), 1);
    QCOMPARE(desk().messages[0].text,
             QStringLiteral("La combinación no tiene nombre: guárdela o desarróllela antes de "
                            "reducir al 13.\r\nNo se ha cambiado ningún archivo."));
    QCOMPARE(readBytes(win->pure()), before.pure);
    QCOMPARE(readBytes(win->groups()), before.groups);
}

void TestRed13::failedWriteChangesNothing_data() {
    QTest::addColumn<QString>("limits");
    QTest::addColumn<int>("room");  // bytes the disk takes
    // The Red-13 file is 149 bytes: the disk fills while it is written, or
    // while the first or the second copy is.
    QTest::newRow("the Red-13 file") << "" << 100;
    QTest::newRow("the pure development") << "" << 200;
    QTest::newRow("the groups development") << "" << 350;
    QTest::newRow("the pure development, with limits") << "0123" << 200;
}

void TestRed13::failedWriteChangesNothing() {
    QFETCH(QString, limits);
    QFETCH(int, room);
    w().Text4(groupLimitBox(1, kLimitX)).text = limits;
    develop(QStringLiteral("444411111111111"));
    writeBytes(w().archRed13, "previous Red-13 file");
    const Files before = files();
    QVERIFY(QFile::exists(w().archFinal));
    DiskFile::setRoomForTesting(room);
    reduce({1, 2, 3, 4});
    DiskFile::setRoomForTesting(-1);

    QCOMPARE(desk().messages.size(), 1);
    QVERIFY(desk().messages[0].text.startsWith(
        QStringLiteral("No se pudo guardar el desarrollo reducido:\r\nNo queda espacio en el "
                       "disco")));
    QVERIFY(desk().messages[0].text.endsWith(QStringLiteral("No se ha cambiado ningún archivo.")));
    QVERIFY(files() == before);
    QCOMPARE(w().tbla2.text(5, 0), QStringLiteral(" Red-13 ="));
    QCOMPARE(QDir(w().dire).entryList({QStringLiteral("~mv*")}, QDir::Files | QDir::Hidden),
             QStringList());
}

void TestRed13::marksShowTheFilesOnDisk_data() {
    QTest::addColumn<QString>("limit");  // the first group's limit box
    QTest::addColumn<bool>("reduced");   // rows 1-4 reduced after the development
    QTest::addColumn<QString>("marks");  // the kinds with a file, "Puro" first
    QTest::newRow("the folder's first development") << "" << false << "***      ";
    // Without a limit the reduction takes the final development away.
    QTest::newRow("Red-13 without a limit") << "" << true << "**      *";
    QTest::newRow("Red-13 with a limit") << "3" << true << "***     *";
}

// The marks beside the scrutiny list show the files on disk as soon as a
// command has put them, without waiting for the figures to be read again.
void TestRed13::marksShowTheFilesOnDisk() {
    QFETCH(QString, limit);
    QFETCH(bool, reduced);
    QFETCH(QString, marks);
    w().Text4(1).text = limit;
    develop(QStringLiteral("444411111111111"));
    if (reduced) reduce({1, 2, 3, 4});
    QVERIFY2(desk().messages.isEmpty(), qPrintable(desk().messageTexts().join('|')));
    QCOMPARE(QFile::exists(w().archRed13), reduced);
    QCOMPARE(w().List20(0).items.join(QString()), marks);
}

void TestRed13::groupLimitsRefilterTheReduction() {
    // At most two draws among the first five matches.
    w().Text4(groupLimitBox(1, kLimitX)).text = QStringLiteral("012");
    develop(QStringLiteral("444441111111111"));
    QCOMPARE(signColumns(readBytes(w().archFinal)).size(), 192);
    reduce({1, 2, 3, 4});

    QVERIFY(desk().messages.isEmpty());
    const QStringList reduced = signColumns(readBytes(win->pure()));
    QCOMPARE(reduced.size(), 27);
    QCOMPARE(readBytes(win->pure()), readBytes(w().archRed13));
    QStringList kept;
    for (const QString& c : reduced)
        if (count(c, QLatin1Char('X'), 1, 5) <= 2) kept << c;
    QCOMPARE(signColumns(readBytes(win->groups())), kept);
    QCOMPARE(signColumns(readBytes(w().archFinal)), kept);
    // The generator's summary follows the reduction's line.
    QCOMPARE(w().Text8(2).text, QStringLiteral("DF= ") + Str(kept.size()));
    QCOMPARE(w().tabla3.text(5, 0), QStringLiteral("CF"));
    QCOMPARE(w().tbla2.text(5, 0), QStringLiteral("Red.13 Tp( 4:1234)=  27 de  243 Puro"));
    QCOMPARE(w().Text8(3).text, QStringLiteral("Ant.=  27"));
}

void TestRed13::baseLimitsFilterTheReduction() {
    // C1 holds "1" on the first five matches; at most three of them may hit.
    setColumn(w().tablac, 0, QStringLiteral("11111.........."));
    w().Text4(baseLimitBox(1)).text = QStringLiteral("0123");
    develop(QStringLiteral("444441111111111"));
    reduce({1, 2, 3, 4});

    QVERIFY(desk().messages.isEmpty());
    const QStringList reduced = signColumns(readBytes(win->pure()));
    QCOMPARE(reduced.size(), 27);  // not rebuilt from the general column
    QCOMPARE(signColumns(readBytes(win->groups())), reduced);
    QStringList kept;
    for (const QString& c : reduced)
        if (count(c, QLatin1Char('1'), 1, 5) <= 3) kept << c;
    QVERIFY(kept.size() < reduced.size());
    QCOMPARE(signColumns(readBytes(w().archFinal)), kept);

    // The next generation with nothing changed rebuilds everything, as always.
    w().Command1_Click();
    QCOMPARE(signColumns(readBytes(win->pure())).size(), 243);
}

void TestRed13::baseLimitAddedAfterAReductionWithoutLimits() {
    develop(QStringLiteral("444411111111111"));
    reduce({1, 2, 3, 4});
    QCOMPARE(signColumns(readBytes(win->groups())).size(), 9);
    // A base column limit added later filters the reduction, not the whole
    // development of the general column.
    setColumn(w().tablac, 0, QStringLiteral("1111..........."));
    w().Text4(baseLimitBox(1)).text = QStringLiteral("012");
    w().Command1_Click();

    QVERIFY(desk().messages.isEmpty());
    const QStringList reduced = signColumns(readBytes(win->pure()));
    QCOMPARE(reduced.size(), 9);
    QStringList kept;
    for (const QString& c : reduced)
        if (count(c, QLatin1Char('1'), 1, 4) <= 2) kept << c;
    QCOMPARE(signColumns(readBytes(w().archFinal)), kept);
}

// ---- the engine's commit ----

void TestRed13::commitPutsTheWholeSet_data() {
    QTest::addColumn<bool>("groupsToo");
    QTest::newRow("without limits") << true;
    QTest::newRow("with limits") << false;
}

void TestRed13::commitPutsTheWholeSet() {
    QFETCH(bool, groupsToo);
    Red13Folder f(groupsToo);
    const QByteArrayList before = f.files();
    QList<qint64> heard;
    Red13Outcome o = reducePureDevelopment(f.job, [&](qint64 done, qint64) { heard << done; });
    QVERIFY2(!o.failure, qPrintable(o.failure.reason));
    QCOMPARE(o.columns, qint64(81));
    QCOMPARE(o.kept, qint64(9));
    QCOMPARE(f.reduced.size(), 14 + 9 * 15);
    // Told once it is open, then as it goes.
    QCOMPARE(heard, (QList<qint64>{0, 81}));
    if (!groupsToo) {
        // With limits the Red-13 file and the pure development wait, staged
        // and whole, for the generator's set; nothing is put yet.
        QCOMPARE(f.files(), before);
        QVERIFY(o.red13File && o.pureFile);
        QCOMPARE(readBytes(o.red13File->temporary()), f.reduced);
        QCOMPARE(readBytes(o.pureFile->temporary()), f.reduced);
        o = Red13Outcome();  // let go of: nothing is left behind
        QCOMPARE(f.leftovers(), QStringList());
        return;
    }
    QCOMPARE(f.files().mid(0, 4), f.reducedSet(before));
    // The record vouches for the reduced pure development.
    const RunRecord record = RunRecord::read(f.job.files.record);
    QVERIFY(record.valid && !record.replacing);
    QCOMPARE(record.pureCount, qint64(9));
    QVERIFY(pureDevelopmentIsCurrent(f.job.conditions, f.job.files));
    QCOMPARE(f.leftovers(), QStringList());
}

void TestRed13::fullDiskLeavesTheOldSet_data() {
    QTest::addColumn<bool>("groupsToo");
    QTest::addColumn<int>("room");      // bytes the disk takes; each new file is 149
    QTest::addColumn<QString>("file");  // the one that did not fit
    QTest::newRow("the Red-13 file") << true << 100 << "J01r.QUB";
    QTest::newRow("the pure development") << true << 200 << "mv.tmp";
    QTest::newRow("the groups development") << true << 350 << "mvc.QUB";
    QTest::newRow("the pure development, with limits") << false << 200 << "mv.tmp";
}

void TestRed13::fullDiskLeavesTheOldSet() {
    QFETCH(bool, groupsToo);
    QFETCH(int, room);
    QFETCH(QString, file);
    Red13Folder f(groupsToo);
    const QByteArrayList before = f.files();
    DiskFile::setRoomForTesting(room);
    const Red13Outcome o = reducePureDevelopment(f.job);
    DiskFile::setRoomForTesting(-1);
    QCOMPARE(o.failure.kind, FailureKind::Write);
    QVERIFY(!o.reducing);
    QCOMPARE(o.failure.file, f.dir.filePath(file));
    QVERIFY2(o.failure.reason.startsWith(QStringLiteral("No queda espacio en el disco")),
             qPrintable(o.failure.reason));
    QCOMPARE(f.files(), before);
    QCOMPARE(f.leftovers(), QStringList());
}

void TestRed13::failureAtEveryCallIsAllOrNone_data() {
    QTest::addColumn<bool>("groupsToo");
    QTest::newRow("without limits") << true;
    QTest::newRow("with limits") << false;
}

void TestRed13::failureAtEveryCallIsAllOrNone() {
    QFETCH(bool, groupsToo);
    int calls = 0;
    {
        Red13Folder f(groupsToo);
        DiskFile::failCallForTesting(-1);
        QVERIFY(!reducePureDevelopment(f.job).failure);
        calls = DiskFile::callsForTesting();
    }
    QVERIFY(calls > 6);
    for (int call = 0; call < calls; ++call) {
        Red13Folder f(groupsToo);
        const QByteArrayList before = f.files();
        const QStringList named{f.job.red13, f.job.files.pure, f.job.files.groups,
                                f.job.files.record};
        const QString at = QStringLiteral("call %1 of %2: ").arg(call).arg(calls);
        {
            DiskFile::failCallForTesting(call);
            const Red13Outcome o = reducePureDevelopment(f.job);
            DiskFile::failCallForTesting(-1);
            QVERIFY2(o.failure.kind == FailureKind::Write || o.failure.kind == FailureKind::Put,
                     qPrintable(at + o.failure.reason));
            QVERIFY2(!o.reducing, qPrintable(at));
            QVERIFY2(named.contains(o.failure.file), qPrintable(at + o.failure.file));
            QVERIFY2(o.failure.systemError == ENOSPC,
                     qPrintable(at + QString::number(o.failure.systemError)));
            if (o.failure.kind == FailureKind::Write) {
                // Nothing was put: the files and the record are the old ones.
                QVERIFY2(f.files() == before, qPrintable(at));
            } else {
                // The set was settled at once, forward or back, whole.
                QVERIFY2(groupsToo, qPrintable(at));  // with limits nothing is put here
                const QByteArrayList set = f.files().mid(0, 4);
                QVERIFY2(set == before.mid(0, 4) || set == f.reducedSet(before), qPrintable(at));
                QVERIFY2((set == before.mid(0, 4)) == (o.put.onDisk == SetOnDisk::Old),
                         qPrintable(at));
            }
        }
        QVERIFY2(!settleDataFolder(f.job.files.record).found, qPrintable(at));
        QVERIFY2(f.leftovers().isEmpty(), qPrintable(at + f.leftovers().join(' ')));
    }
}

// A disk that fails at each file call of a reduction in turn, once: the
// window's put is settled before the click ends, so the Red-13 file and the
// three developments are all old or all new, with no step left for the next
// start and no staged file, the message says which, and a second reduction
// reads the development it left.
void TestRed13::failureAtEveryCallIsSettledInTheSession_data() {
    QTest::addColumn<int>("error");
    QTest::newRow("a read or write error") << EIO;
    QTest::newRow("a full disk") << ENOSPC;
}

void TestRed13::failureAtEveryCallIsSettledInTheSession() {
    QFETCH(int, error);
    const QString general = QStringLiteral("444411111111111");
    develop(general);
    const Files old = files();
    const qint64 start = fileCallsForTesting();
    reduce({1, 2, 3, 4});
    const qint64 calls = fileCallsForTesting() - start;
    QVERIFY(desk().messages.isEmpty());
    const Files reduced = files();
    QVERIFY(!QFile::exists(w().archFinal));
    QVERIFY(calls > 20);

    int settledForward = 0;
    for (qint64 call = 1; call <= calls; ++call) {
        const QString at = QStringLiteral("call %1 of %2: ").arg(call).arg(calls);
        win = std::make_unique<Window>();
        develop(general);
        QCOMPARE(files(), old);
        failFileCallsForTesting(call, 1, error);
        reduce({1, 2, 3, 4});
        failFileCallsForTesting(0);
        const Files now = files();
        QVERIFY2(now == old || now == reduced, qPrintable(at));
        QVERIFY2(!readBytes(w().dire + kRunRecordFileName).contains("reemplazando 1"),
                 qPrintable(at));
        QCOMPARE(QDir(w().dire).entryList({QStringLiteral("~mv*")}, QDir::Files | QDir::Hidden),
                 QStringList());
        const QStringList told = desk().messageTexts();
        if (now == old) {
            QVERIFY2(told.size() == 1 &&
                         told[0].endsWith(QStringLiteral("\r\nNo se ha cambiado ningún archivo.")),
                     qPrintable(at + told.join('|')));
            QCOMPARE(w().tbla2.text(5, 0), QStringLiteral(" Red-13 ="));
        } else {
            QVERIFY2(told.isEmpty() || (told.size() == 1 &&
                                        told[0].startsWith(QStringLiteral(
                                            "El desarrollo reducido se ha puesto en su sitio, "))),
                     qPrintable(at + told.join('|')));
            settledForward += !told.isEmpty();
            QCOMPARE(w().tbla2.text(5, 0), QStringLiteral("Red.13 Tp( 4:1234)=  9 de  81 Puro"));
        }
        // The next reduction reads what the first left, vouched for by the record.
        desk().messages.clear();
        reduce({1, 2, 3, 4});
        QVERIFY2(desk().messages.isEmpty(), qPrintable(at + desk().messageTexts().join('|')));
        QVERIFY2(files() == reduced, qPrintable(at));
    }
    QVERIFY(settledForward > 0);  // failures in the put itself were finished there
}

// A disk that fails for good once the reduction has begun to put its set in
// place: nothing of it was put, but the journal cannot go either. The message
// says that the old files are kept and that the program tidies the rest, and
// a start puts it in order and says so once.
void TestRed13::putThatCannotBeSettledSaysTheStartFinishesIt() {
    const QString general = QStringLiteral("444411111111111");
    const Files old = reduceOnADiskThatFailsForGood(general);
    if (QTest::currentTestFailed()) return;

    QCOMPARE(desk().messages.size(), 1);
    // The reasons of the put and of its settling, then what is on disk.
    QCOMPARE(desk().messages[0].text,
             QStringLiteral("No se pudo poner en su sitio el desarrollo reducido:\r\n") +
                 fileErrorText(EIO, w().archRed13) + QStringLiteral("\r\n") +
                 fileErrorReason(QFileDevice::WriteError, EIO) + QStringLiteral("\r\n") +
                 QStringLiteral("No se ha cambiado ningún archivo.\r\n") + tidyingLeftText());
    QCOMPARE(files(), old);  // nothing was put
    QVERIFY(QFile::exists(w().dire + kJournalFileName));
    QCOMPARE(w().tbla2.text(5, 0), QStringLiteral(" Red-13 ="));

    const QString folder = w().dire;
    const QStringList told = startAgain();
    QCOMPARE(told.size(), 1);
    QVERIFY2(told[0].endsWith(QStringLiteral("se han conservado los anteriores.")),
             qPrintable(told[0]));
    QCOMPARE(files(), old);
    QVERIFY(!QFile::exists(folder + kJournalFileName));
    QCOMPARE(QDir(folder).entryList({QStringLiteral("~mv*")}, QDir::Files | QDir::Hidden),
             QStringList());
    QCOMPARE(startAgain(), QStringList());
}

// The same half-done put with a disk that works again before the program
// ends: the end puts the set in order, says which files are on disk, and the
// next start finds nothing to tell.
void TestRed13::putThatCannotBeSettledIsPutInOrderAtTheEnd() {
    const QString general = QStringLiteral("444411111111111");
    const Files old = reduceOnADiskThatFailsForGood(general);
    if (QTest::currentTestFailed()) return;
    QVERIFY(QFile::exists(w().dire + kJournalFileName));
    desk().messages.clear();

    desk().answers.push_back(platform::Answer::No);  // leave without saving
    w().mnuSalir_Click();
    QVERIFY(w().programEnded);
    // Nothing of the set was put, as the session said: the end tidies the
    // rest and has nothing more to tell.
    QCOMPARE(desk().messageTexts(),
             QStringList{QStringLiteral("¿Guardar la combinación antes de salir?")});
    QCOMPARE(files(), old);
    QVERIFY(!QFile::exists(w().dire + kJournalFileName));
    QCOMPARE(QDir(w().dire).entryList({QStringLiteral("~mv*")}, QDir::Files | QDir::Hidden),
             QStringList());

    QCOMPARE(startAgain(), QStringList());
    QCOMPARE(files(), old);
}

// The journal cannot go when the set is in place, nor when the settling
// tries again: the reduced files are in place and their figures shown, the
// message says so and that the program tidies the rest, and the next
// reduction, which settles it first, builds on them.
void TestRed13::journalThatCannotGoLeavesTheReductionInPlace_data() {
    QTest::addColumn<QString>("limits");
    QTest::newRow("without limits") << "";
    QTest::newRow("with limits") << "0123";
}

void TestRed13::journalThatCannotGoLeavesTheReductionInPlace() {
    QFETCH(QString, limits);
    const QString general = QStringLiteral("444411111111111");
    // The removals of the journal while the reduction puts its set, counted
    // on a clean run and on one whose first removal fails.
    auto journalRemovals = [&](const QList<qint64>& failing) {
        win = std::make_unique<Window>();
        w().Text4(groupLimitBox(1, kLimitX)).text = limits;
        develop(general);
        const QString journal = w().dire + kJournalFileName;
        QList<qint64> out;
        qint64 n = 0;
        watchFileCallsForTesting([&](FileCall kind, const QString& path) {
            ++n;
            if (kind == FileCall::Remove && path == journal) out << n;
        });
        failFileCallsForTesting(failing, ENOSPC);
        reduce({1, 2, 3, 4});
        failFileCallsForTesting(0);
        watchFileCallsForTesting({});
        return out;
    };
    const QList<qint64> clean = journalRemovals({});
    QCOMPARE(clean.size(), 1);
    const QList<qint64> retried = journalRemovals({clean[0]});
    QCOMPARE(retried.size(), 2);

    win = std::make_unique<Window>();
    w().Text4(groupLimitBox(1, kLimitX)).text = limits;
    develop(general);
    failFileCallsForTesting({clean[0], retried[1]}, ENOSPC);
    reduce({1, 2, 3, 4});
    failFileCallsForTesting(0);

    const QStringList told = desk().messageTexts();
    QCOMPARE(told.size(), 1);
    QVERIFY2(told[0].contains(QStringLiteral("en su sitio, después de un error del disco:\r\n") +
                              fileErrorReason(QFileDevice::WriteError, ENOSPC)) &&
                 told[0].endsWith(tidyingLeftText()),
             qPrintable(told[0]));
    QCOMPARE(w().tbla2.text(5, 0), QStringLiteral("Red.13 Tp( 4:1234)=  9 de  81 Puro"));
    const Files now = files();
    QCOMPARE(now.red13.size(), 149);
    QCOMPARE(now.pure, now.red13);
    if (limits.isEmpty()) QCOMPARE(now.groups, now.red13);
    // The next reduction settles what was left, and reads the reduced files.
    desk().messages.clear();
    reduce({1, 2, 3, 4});
    QVERIFY2(desk().messages.isEmpty(), qPrintable(desk().messageTexts().join('|')));
    QVERIFY(!QFile::exists(w().dire + kJournalFileName));
    QCOMPARE(QDir(w().dire).entryList({QStringLiteral("~mv*")}, QDir::Files | QDir::Hidden),
             QStringList());
    QCOMPARE(files().pure, now.pure);
}

// ---- the tables ----

void TestRed13::everyColumnWithinOneSign_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<int>>("matches");  // in marking order
    // Every choice of doubles is tried once, in one order of the matches; the
    // other order samples them (its rows are the same table).
    QTest::addColumn<int>("step");
    QTest::newRow("4 triples in order") << 4 << QList<int>{1, 2, 3, 4} << 1;
    QTest::newRow("4 triples, any order") << 4 << QList<int>{15, 9, 1, 5} << 1;
    QTest::newRow("3D+3T in order") << 6 << QList<int>{1, 2, 3, 4, 5, 6} << 1;
    QTest::newRow("3D+3T, any order") << 6 << QList<int>{10, 2, 7, 15, 1, 5} << 1;
    QTest::newRow("7 doubles in order, sampled") << 7 << QList<int>{1, 2, 3, 4, 5, 6, 7} << 97;
    QTest::newRow("7 doubles, any order") << 7 << QList<int>{14, 3, 9, 1, 12, 6, 15} << 1;
}

void TestRed13::everyColumnWithinOneSign() {
    QFETCH(int, type);
    QFETCH(QList<int>, matches);
    QFETCH(int, step);
    const QStringList doubles{QStringLiteral("1X "), QStringLiteral("X2 "), QStringLiteral("12 ")};
    const int doubleCount = type == 4 ? 0 : type == 6 ? 3 : 7;
    int choices = 1;
    for (int k = 0; k < doubleCount; ++k) choices *= 3;
    // One more match is played too: the kept columns repeat for its signs.
    const int other = [&] {
        for (int m = 1; m <= 15; ++m)
            if (!matches.contains(m)) return m;
        return 0;
    }();
    // A sample takes the first and the last choice and every step-th between.
    QList<int> tried;
    for (int choice = 0; choice < choices; choice += step) tried << choice;
    if (tried.last() != choices - 1) tried << choices - 1;
    for (int choice : tried) {
        QStringList general(15, QStringLiteral("1  "));
        general[other - 1] = QStringLiteral("1X2");
        QVector<Red13Mark> marks;
        int rest = choice;
        for (int k = 0; k < type; ++k) {
            QString cell = QStringLiteral("1X2");
            if (k < doubleCount) {
                cell = doubles[rest % 3];
                rest /= 3;
            }
            general[matches[k] - 1] = cell;
            marks.append({matches[k], cell});
        }
        const QStringList pure = allColumns(general);
        QByteArray sourceBytes = development(pure);
        QBuffer source(&sourceBytes);
        QByteArray outBytes;
        QBuffer out(&outBytes);
        const Red13Result r = reduceRed13(source, marks, out);
        QVERIFY(!r.failure);
        const QStringList kept = signColumns(outBytes);
        QCOMPARE(kept.size(), red13Table(type).size() * 3);
        QCOMPARE(r.kept, kept.size());
        const QSet<QString> keptSet(kept.begin(), kept.end());
        QCOMPARE(keptSet.size(), kept.size());
        for (const QString& c : pure) {
            bool near = keptSet.contains(c);
            for (int i = 0; i < 15 && !near; ++i) {
                for (QChar s : general[i].trimmed()) {
                    QString d = c;
                    d[i] = s;
                    if (keptSet.contains(d)) {
                        near = true;
                        break;
                    }
                }
            }
            QVERIFY2(near, qPrintable(c + QStringLiteral(" choice %1").arg(choice)));
        }
    }
}

void TestRed13::largeSourcesAsThePlainWay_data() {
    QTest::addColumn<bool>("file");       // the source read from a file, or from memory
    QTest::addColumn<qint64>("damaged");  // a column whose match 4 plays match 5's code; 0 none
    QTest::newRow("a file") << true << qint64(0);
    QTest::newRow("memory") << false << qint64(0);
    QTest::newRow("a file damaged far on") << true << qint64(150001);
    QTest::newRow("memory damaged far on") << false << qint64(150001);
}

void TestRed13::largeSourcesAsThePlainWay() {
    QFETCH(bool, file);
    QFETCH(qint64, damaged);
    // Every column of 11 triples, "1" at the last four matches: many blocks of
    // 2200 columns, the last one short.
    const qint64 n = 177147;
    QByteArray source(14, '\0');
    for (qint64 k = 0; k < n; ++k) {
        char c[15];
        qint64 x = k;
        for (int m = 15; m >= 1; --m) {
            c[m - 1] = signCode(m, m <= 11 ? int(x % 3) : 0);
            if (m <= 11) x /= 3;
        }
        source.append(c, 15);
    }
    if (damaged) source[14 + (damaged - 1) * 15 + 3] = source[14 + (damaged - 1) * 15 + 4];
    const QVector<Red13Mark> marks{{9, QStringLiteral("1X2")},
                                   {2, QStringLiteral("1X2")},
                                   {11, QStringLiteral("1X2")},
                                   {5, QStringLiteral("1X2")}};

    // As plainly as it can be said: block by block, the table's rows in
    // order, each row's columns in file order; a damaged column stops it all.
    const QVector<QByteArray> rows = red13Rows(marks);
    QByteArray plain(14, '\0');
    qint64 firstDamaged = 0;
    for (qint64 c = 0; c < n && !firstDamaged; ++c)
        for (int m = 0; m < 15; ++m)
            if (matchOfCode(uchar(source[14 + c * 15 + m])) != m + 1) firstDamaged = c + 1;
    for (qint64 b = 0; b < n && !firstDamaged; b += 2200) {
        for (const QByteArray& row : rows) {
            for (qint64 c = b; c < qMin(n, b + 2200); ++c) {
                const char* col = source.constData() + 14 + c * 15;
                bool match = true;
                for (int k = 0; k < marks.size(); ++k)
                    match = match && col[marks[k].match - 1] == row[k];
                if (match) plain.append(col, 15);
            }
        }
    }

    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("mv.tmp"));
    writeBytes(path, source);
    QFile onDisk(path);
    QBuffer inMemory(&source);
    QIODevice& device = file ? static_cast<QIODevice&>(onDisk) : inMemory;
    QVERIFY(device.open(QIODevice::ReadOnly));
    QByteArray outBytes;
    QBuffer out(&outBytes);
    const Red13Result r = reduceRed13(device, marks, out);
    QCOMPARE(r.columns, n);
    if (firstDamaged) {
        QCOMPARE(r.failure.kind, FailureKind::Damaged);
        QCOMPARE(r.failure.column, firstDamaged);
        return;
    }
    QVERIFY(!r.failure);
    QCOMPARE(r.kept, (plain.size() - 14) / 15);
    QVERIFY(outBytes == plain);
}

QTEST_GUILESS_MAIN(TestRed13)
#include "test_red13.moc"
