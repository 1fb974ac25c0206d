// The generate button: the stage a run restarts from, the long-process
// question, runs that end early, the save dialog, failures, and the counts,
// rejections, slips and cost it shows.
#include <fcntl.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "main/V1ravudS.h"
#include "main/conditions_form.h"
#include "main/development_set.h"
#include "main/generator.h"
#include "model/devfile.h"
#include "model/kinds.h"
#include "platform/testing/scripted_desktop.h"
#include "platform/testing/text_printer.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;
using platform::Answer;

// Registers Answer with Qt's meta-type system so that values of it can be held in a QVariant.
Q_DECLARE_METATYPE(mv::platform::Answer)

namespace {

// The exact text of the long-process question; the tests compare it verbatim, leading and inner
// spaces included.
const QString kLongPrompt = QStringLiteral("  Puede modificar la BASE!!     Continua?");

// Columns of a development file by its length; -1 when it is missing.
qint64 columnCount(const QString& path) {
    QFileInfo fi(path);
    if (!fi.exists()) return -1;
    // A development file is a 14-byte header followed by 15 bytes per column, so adding one and
    // dividing by 15 counts the header as one extra slot, which is then taken off. For example, 14
    // + 15 × 27 = 419 bytes gives 420 / 15 − 1 = 27, and a header-only file of 14 bytes gives 0.
    // qMax keeps a shorter file at 0 rather than −1.
    return qMax<qint64>(0, (fi.size() + 1) / 15 - 1);
}

// What tells one file from another with the same bytes: a file replaced by
// another gets a new inode; one written in place gets a new time (the files
// are dated back first, so that any write shows).
struct FileId {
    bool exists = false;
    ino_t inode = 0;
    // Nanoseconds since the epoch, taken from st_mtim so that two writes within the same second
    // still differ.
    qint64 mtimeNs = 0;
    QByteArray bytes;
    bool operator==(const FileId&) const = default;
};

FileId fileId(const QString& path) {
    FileId id;
    struct stat st {};
    // A path that cannot be stat'ed gives exists false with every other field zero, so any two
    // missing files compare equal.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return id;
    id.exists = true;
    id.inode = st.st_ino;
    id.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    // The contents are read only after stat succeeds, so a missing file never has its bytes read.
    id.bytes = readBytes(path);
    return id;
}

// Sets both the access and the modification time to one fixed value. A write made later by the
// code under test then always shows up as a new mtimeNs, even if it happens within the same clock
// tick as the setup.
void dateBack(const QString& path) {
    const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    // The QCOMPARE fails the running test at once if the times cannot be set, so no comparison
    // relies on a file that was not dated back.
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// The order here fixes the position of each character in the string from buttons(). The generate
// button Command1 comes first, which is why only the first character of kLocked is '1'.
const QStringList kEleven{"Command1",  "Command2",  "Command72", "Command9",
                          "Command10", "Command68", "Command33", "Command62",
                          "Command3",  "Command6",  "Command7"};

// The enabled state of the eleven buttons that a run locks, "1" or "0" each.
QString buttons(const V1ravudS& w) {
    QString s;
    for (const QString& name : kEleven)
        s += w.control(name)->enabled ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}
const QString kAllEnabled = QStringLiteral("11111111111");
// The state every test expects while a question or a warning is on screen during a run.
const QString kLocked = QStringLiteral("10000000000");  // the generate button stays enabled

// The list box contents as a plain QStringList, so that QCOMPARE can print both sides when they
// differ.
QStringList items(const ListBox& l) {
    return l.items;
}

// The loaded window with its random source seeded with 3, and the files of a run.
struct Window : LoadedWindow {
    // The fixed seed makes each run draw the same random values, so the exact counts asserted
    // below can be repeated.
    Window() : LoadedWindow(3) {}
    // The pure, groups and final developments and the run record all live in the folder held in
    // form.dire, except the final file, whose path comes from form.archFinal.
    QString pure() const { return form.dire + QStringLiteral("mv.tmp"); }
    QString groups() const { return form.dire + QStringLiteral("mvc.QUB"); }
    QString final() const { return form.archFinal; }
    // The same four paths in one value, as putDevelopmentSet and the other development-set helpers
    // take them.
    GenerationFiles files() const {
        return {pure(), groups(), final(), form.dire + kRunRecordFileName};
    }

    // A combination with limits on the general column, all three groups and
    // three of four base columns (C3 has no limit): 324 pure columns, 48 in
    // the groups development, 20 in the final one.
    void rich() {
        V1ravudS& w = form;
        // Each string gives one character per match, fifteen in all, with '.' leaving a cell
        // empty. Column 2 of tabla is the general column, columns 3 to 5 are the groups, and
        // tablac holds the base columns.
        setColumn(w.tabla, 2, QStringLiteral("444456111111111"));
        setColumn(w.tabla, 3, QStringLiteral("xx..x.........."));
        setColumn(w.tabla, 4, QStringLiteral("..22.2........."));
        setColumn(w.tabla, 5, QStringLiteral(".666..........."));
        setColumn(w.tablac, 0, QStringLiteral("1111..........."));
        setColumn(w.tablac, 1, QStringLiteral("....xx........."));
        setColumn(w.tablac, 2, QStringLiteral("2.............."));
        setColumn(w.tablac, 3, QStringLiteral("55555.........."));
        w.Text4(1).text = QStringLiteral("0123");  // V of the general column
        w.Text4(5).text = QStringLiteral("01");    // X of G1
        w.Text4(9).text = QStringLiteral("12");    // 2 of G2
        w.Text4(10).text = QStringLiteral("123");  // V of G3
        // Boxes 13, 14 and 16 are the limits the tests later change as the limits of base columns
        // C1 and the rest; restartStage's "C1 limit" row changes box 13.
        w.Text4(13).text = QStringLiteral("23");
        w.Text4(14).text = QStringLiteral("12");
        w.Text4(16).text = QStringLiteral("3456");
    }
};

// Entry 0 of the result is rechazos[1], so rechazos[0] of the form is never looked at. Entries 0
// to 3 follow the pure and group stages and entries 4 and up follow the base columns, as the
// worked counts below show.
QList<int> rejections(const V1ravudS& w) {
    QList<int> r;
    for (int k = 1; k <= 10; ++k) r << w.rechazos[k];
    return r;
}

}  // namespace

// QtTest runs these private slots in the order they are declared. Each xxx_data slot fills the
// table that its test of the same name reads through QFETCH, and every test builds its own Window,
// so no test depends on the files of another.
class TestCommand1 : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void firstRunShowsTheSummary();
    void restartStage_data();
    void restartStage();
    void longProcessQuestion_data();
    void longProcessQuestion();
    void afterNoTheNextRunAsksNothing();
    void afterNoALaterChangeRebuildsEverything();
    void red13MarksRebuildFromThePureDevelopment_data();
    void red13MarksRebuildFromThePureDevelopment();
    void red13MarksNeverAsk();
    void generationUsesTheCombinationAsTyped_data();
    void generationUsesTheCombinationAsTyped();
    void emptyGeneralCellStopsTheRun_data();
    void emptyGeneralCellStopsTheRun();
    void saveDialog_data();
    void saveDialog();
    void failureKeepsTheOldFiles_data();
    void failureKeepsTheOldFiles();
    void aRunAfterAFailureStartsFromThePureDevelopment();
    void noLimitsGivesThreeEqualFiles();
    void boxesWithoutALimitSetNoCondition_data();
    void boxesWithoutALimitSetNoCondition();
    void slipsAndCost_data();
    void slipsAndCost();
    void workingDevelopmentShown();
};

void TestCommand1::initTestCase() {
    // Runs once before every test. The Spanish locale is what gives the comma decimals and dot
    // thousands the tests expect, as in "10,00 €/1.663 Pt".
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
}

void TestCommand1::firstRunShowsTheSummary() {
    Window win;
    V1ravudS& w = win.form;
    win.rich();
    // The line count, the hidden label, action mode 2 and a non-empty clipboard are set only so
    // that the run can be seen to reset each of them.
    w.nlineas = 3;
    w.Label2.visible = false;
    w.modoAccion = 2;
    win.desk.clipboard = QStringLiteral("algo");

    w.Command1_Click();

    QVERIFY2(win.desk.messages.isEmpty(), qPrintable(win.desk.messageTexts().join('|')));
    QVERIFY(win.desk.fileRequests.isEmpty());
    // The counts agree with the rejections below: 324 − 240 rejected by the general column = 84,
    // minus 6 + 25 + 5 rejected by the groups = 48, minus 28 rejected by base column C2 = 20.
    QCOMPARE(columnCount(win.pure()), 324);
    QCOMPARE(columnCount(win.groups()), 48);
    QCOMPARE(columnCount(win.final()), 20);
    QCOMPARE(rejections(w), (QList<int>{240, 6, 25, 5, 0, 28, 0, 0, 0, 0}));
    QCOMPARE(w.Text8(1).text, QStringLiteral("DC=  48"));
    QCOMPARE(w.Text8(2).text, QStringLiteral("DF=  20"));
    QCOMPARE(w.Text8(3).text, QStringLiteral("Ant.=  0"));
    QCOMPARE(w.Text8(17).text, QStringLiteral("BS:  240"));
    QCOMPARE(items(w.List23(0)), (QStringList{"G1=6", "G2=25", "G3=5"}));
    QCOMPARE(items(w.List23(1)), (QStringList{"C1=0", "C2=28", "C3=0", "C4=0", "C5=0", "C6=0"}));
    // The totals are sums of the lists above: G is 6 + 25 + 5 = 36, C is 28, and T is 240 + 36 +
    // 28 = 304.
    QCOMPARE(w.Text34.text, QStringLiteral("G: 36"));
    QCOMPARE(w.Text35.text, QStringLiteral("C: 28"));
    QCOMPARE(w.Text36.text, QStringLiteral("T: 304"));
    QCOMPARE(w.tabla3.text(5, 0), QStringLiteral("CF"));
    // The line is read as slips of 8 columns plus a remainder: 2 × 8 + 4 = 20 columns.
    QCOMPARE(w.tabla3.text(1, 0), QStringLiteral(" 2 bol +  4 Apu. 10,00 €/1.663 Pt"));
    QCOMPARE(w.napuestas, 20);
    // After a complete run, the previous count equals the new one, so the next run can show it as
    // "Ant.".
    QCOMPARE(w.napuestasAnt, 20);
    QCOMPARE(win.desk.beeps, 1);
    QCOMPARE(w.grupoElegido, 5);
    QCOMPARE(w.modoAccion, 1);
    QCOMPARE(w.Command5.caption, QStringLiteral("5-Saltos  3 Líneas"));
    // A complete run leaves the clipboard empty, and it puts the progress bar away and unlocks
    // every button.
    QCOMPARE(win.desk.clipboard, QString());
    QVERIFY(w.Label2.visible);
    QVERIFY(!w.ProgressBar1.visible);
    QCOMPARE(buttons(w), kAllEnabled);

    // The next run shows the count it replaces.
    w.Text4(13).text = QStringLiteral("3");
    w.Command1_Click();
    // Changing only C1's limit to "3" leaves 9 of the 48 groups columns. The "Ant." box shows the
    // 20 of the run before, and both count fields then hold 9.
    QCOMPARE(w.Text8(2).text, QStringLiteral("DF=  9"));
    QCOMPARE(w.Text8(3).text, QStringLiteral("Ant.=  20"));
    QCOMPARE(w.napuestas, 9);
    QCOMPARE(w.napuestasAnt, 9);
    QCOMPARE(win.desk.beeps, 2);
}

void TestCommand1::restartStage_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("pureKept");
    QTest::addColumn<bool>("groupsKept");
    QTest::addColumn<int>("groupsCount");
    QTest::addColumn<int>("finalCount");
    // Each row tells which stage a single change restarts from. Kept files and untouched
    // rejections at 1001 to 1004 mean that the pure and group stages did not run again.
    QTest::addColumn<QList<int>>("rechazos");  // 1001..1004: left from before the run

    // In the C1 limit row, 48 groups columns, minus 33 rejected by C1 and 6 by C2, leave 9.
    QTest::newRow("C1 limit") << "C1 limit" << true << true << 48 << 9
                              << QList<int>{1001, 1002, 1003, 1004, 33, 6, 0, 0, 0, 0};
    QTest::newRow("C2 cell") << "C2 cell" << true << true << 48 << 15
                             << QList<int>{1001, 1002, 1003, 1004, 0, 33, 0, 0, 0, 0};
    // Emptying a G1 cell reruns the groups stage: 324 − 240 − (2 + 27 + 6) = 49 groups columns,
    // and 49 − 28 = 21 final columns.
    QTest::newRow("G1 cell") << "G1 cell" << true << false << 49 << 21
                             << QList<int>{240, 2, 27, 6, 0, 28, 0, 0, 0, 0};
    QTest::newRow("G3 limit") << "G3 limit" << true << false << 18 << 7
                              << QList<int>{240, 6, 25, 35, 0, 11, 0, 0, 0, 0};
    // A wider limit on the general column keeps more: 324 − 128 = 196, then 196 − 36 − 46 − 5 =
    // 109 groups columns, then 109 − 42 − 28 = 39 final columns.
    QTest::newRow("general column limit") << "general limit" << true << false << 109 << 39
                                          << QList<int>{128, 36, 46, 5, 42, 28, 0, 0, 0, 0};
    // A new general cell doubles the pure development to 648 and rebuilds every file: 648 − 544 −
    // (6 + 33 + 9) = 56, and 56 − 34 = 22.
    QTest::newRow("general column cell") << "general cell" << false << false << 56 << 22
                                         << QList<int>{544, 6, 33, 9, 0, 34, 0, 0, 0, 0};
    QTest::newRow("nothing: everything again")
        << "nothing" << false << false << 48 << 20 << QList<int>{240, 6, 25, 5, 0, 28, 0, 0, 0, 0};
}

void TestCommand1::restartStage() {
    QFETCH(QString, change);
    QFETCH(bool, pureKept);
    QFETCH(bool, groupsKept);
    QFETCH(int, groupsCount);
    QFETCH(int, finalCount);
    QFETCH(QList<int>, rechazos);

    Window win;
    V1ravudS& w = win.form;
    win.rich();
    w.Command1_Click();
    QCOMPARE(columnCount(win.final()), 20);
    // The record buffer keeps the last column of the pure development.
    const QByteArray lastPure = readBytes(win.pure()).right(15);
    // regApuesta is compared byte for byte with the last 15 bytes of the pure file, that is, with
    // its last column.
    QCOMPARE(w.regApuesta, lastPure);
    // The files are dated back before they are identified, so that an in-place rewrite with the
    // same bytes still changes their FileId.
    for (const QString& f : {win.pure(), win.groups(), win.final()}) dateBack(f);
    const FileId pure = fileId(win.pure()), groups = fileId(win.groups()),
                 final = fileId(win.final());
    // Sentinel values: any rejection count that a stage does not recompute stays at 1000 + k,
    // which shows that the stage was skipped.
    for (int k = 1; k <= 10; ++k) w.rechazos[k] = 1000 + k;

    if (change == QLatin1String("C1 limit")) w.Text4(13).text = QStringLiteral("3");
    if (change == QLatin1String("C2 cell")) w.tablac.setText(5, 1, QString());
    if (change == QLatin1String("G1 cell")) w.tabla.setText(5, 3, QString());
    if (change == QLatin1String("G3 limit")) w.Text4(10).text = QStringLiteral("2");
    if (change == QLatin1String("general limit")) w.Text4(1).text = QStringLiteral("01234");
    if (change == QLatin1String("general cell")) w.tabla.setText(15, 2, QStringLiteral("1X "));
    w.Command1_Click();

    QVERIFY2(win.desk.messages.isEmpty(), qPrintable(win.desk.messageTexts().join('|')));
    // The file of a skipped stage must keep its inode, time and bytes, not merely its contents.
    // The final file is always rewritten.
    QCOMPARE(fileId(win.pure()) == pure, pureKept);
    QCOMPARE(fileId(win.groups()) == groups, groupsKept);
    QVERIFY(fileId(win.final()) != final);
    QCOMPARE(columnCount(win.pure()), change == QLatin1String("general cell") ? 648 : 324);
    QCOMPARE(columnCount(win.groups()), groupsCount);
    QCOMPARE(columnCount(win.final()), finalCount);
    // The text is built as "DC= " followed by " %1", which matches the two spaces of "DC=  48".
    QCOMPARE(w.Text8(1).text, QStringLiteral("DC= ") + QStringLiteral(" %1").arg(groupsCount));
    QCOMPARE(w.Text8(2).text, QStringLiteral("DF= ") + QStringLiteral(" %1").arg(finalCount));
    QCOMPARE(rejections(w), rechazos);
    QCOMPARE(w.Text8(17).text, QStringLiteral("BS:  %1").arg(rechazos[0]));
    // Two beeps count one for each of the two completed runs in this test.
    QCOMPARE(win.desk.beeps, 2);
    QCOMPARE(w.grupoElegido, 5);
    // The filtered final file starts with the first 14 bytes of the column the
    // buffer held when the run began; the buffer now holds the last pure column.
    QCOMPARE(readBytes(win.final()).left(14), lastPure.left(14));
    QCOMPARE(w.regApuesta, readBytes(win.pure()).right(15));
}

void TestCommand1::longProcessQuestion_data() {
    QTest::addColumn<QString>("general");
    QTest::addColumn<QString>("title");  // "" when nothing is asked

    QTest::newRow("11 triples: 177147") << "444444444441111"
                                        << "Proceso largo    Minutos=  1";
    QTest::newRow("10 triples and a double: 118098") << "444444444481111"
                                                     << "Proceso largo    Minutos=  1";
    QTest::newRow("10 triples and 5 doubles: 1889568") << "444444444455556"
                                                       << "Proceso largo    Minutos=  9";
    QTest::newRow("15 triples") << "444444444444444"
                                << "Proceso largo    Minutos=  64";
    QTest::newRow("10 triples: 59049 asks nothing") << "444444444411111"
                                                    << "";
}

// A single No answer is queued. onMessage records the buttons at the moment the question is shown,
// before the answer is taken.
void TestCommand1::longProcessQuestion() {
    QFETCH(QString, general);
    QFETCH(QString, title);

    Window win;
    V1ravudS& w = win.form;
    // Files of an earlier generation.
    writeBytes(win.pure(), QByteArray(14, '\0') + "viejo puro.....");
    writeBytes(win.groups(), QByteArray(14, '\0') + "viejo grupos...");
    writeBytes(win.final(), QByteArray("cabecera final.") + "viejo final....");
    for (const QString& f : {win.pure(), win.groups(), win.final()}) dateBack(f);
    const FileId pure = fileId(win.pure()), groups = fileId(win.groups()),
                 final = fileId(win.final());
    // A known "DF=" value, so the test can check that a refused run does not reset it.
    w.Text8(2).text = QStringLiteral("DF=  1");
    setColumn(w.tabla, 2, general);
    win.desk.answers.push_back(Answer::No);
    QString buttonsWhileAsked;
    win.desk.onMessage = [&](const platform::MessageRecord&) { buttonsWhileAsked = buttons(w); };

    w.Command1_Click();

    // Below the threshold nothing is asked. The queued No is never used, the run completes, and
    // the final file holds all dtPuro columns.
    if (title.isEmpty()) {
        QVERIFY(win.desk.messages.isEmpty());
        QCOMPARE(columnCount(win.final()), w.dtPuro);
        QCOMPARE(win.desk.beeps, 1);
        return;
    }
    QCOMPARE(win.desk.messages.size(), 1);
    const auto& m = win.desk.messages.first();
    QCOMPARE(m.title, title);
    QCOMPARE(m.text, kLongPrompt);
    QCOMPARE(m.buttons, platform::Buttons::YesNo);
    QCOMPARE(buttonsWhileAsked, kLocked);
    // No: every file as it was, nothing shown, and the buttons unlocked.
    QVERIFY(fileId(win.pure()) == pure);
    QVERIFY(fileId(win.groups()) == groups);
    QVERIFY(fileId(win.final()) == final);
    // The three developments and the data folder's lock, and no temporary file.
    QCOMPARE(QDir(win.tmp.path()).entryList(QDir::Files),
             (QStringList{"J01.QUB", "mv.lock", "mv.tmp", "mvc.QUB"}));
    QCOMPARE(w.Text8(2).text, QStringLiteral("DF=  1"));
    QCOMPARE(win.desk.beeps, 0);
    QCOMPARE(buttons(w), kAllEnabled);
    // After a refusal grupoElegido is 1, whereas completed runs in the other tests leave it at 5.
    QCOMPARE(w.grupoElegido, 1);
}

void TestCommand1::afterNoTheNextRunAsksNothing() {
    Window win;
    V1ravudS& w = win.form;
    setColumn(w.tabla, 2, QStringLiteral("444444444441111"));
    win.desk.answers = {Answer::No};
    w.Command1_Click();
    QCOMPARE(win.desk.messages.size(), 1);
    // After No, no pure development was ever written, so columnCount reports the missing file as
    // −1.
    QCOMPARE(columnCount(win.pure()), -1);

    // The second run asks nothing, so the answer list is not touched again. It builds all 177147
    // columns at once.
    w.Command1_Click();  // nothing changed since the question
    QCOMPARE(win.desk.messages.size(), 1);
    QCOMPARE(columnCount(win.pure()), 177147);
    QCOMPARE(columnCount(win.final()), 177147);
    QCOMPARE(w.Text8(2).text, QStringLiteral("DF=  177147"));

    // A new general column asks again; Yes runs it.
    w.tabla.setText(15, 2, QStringLiteral("12 "));
    win.desk.answers = {Answer::Yes};
    w.Command1_Click();
    QCOMPARE(win.desk.messages.size(), 2);
    QCOMPARE(win.desk.messages.last().title, QStringLiteral("Proceso largo    Minutos=  2"));
    QCOMPARE(columnCount(win.final()), 354294);
    QCOMPARE(buttons(w), kAllEnabled);
}

void TestCommand1::afterNoALaterChangeRebuildsEverything() {
    // A complete run, then a new general column refused at the question, then a
    // change of C1's limit alone: the stale files of the first run must not be
    // refiltered; the development of the general column on screen is rebuilt.
    Window win;
    V1ravudS& w = win.form;
    setColumn(w.tabla, 2, QStringLiteral("444111111111111"));
    w.Command1_Click();
    QCOMPARE(columnCount(win.final()), 27);

    setColumn(w.tabla, 2, QStringLiteral("444444444441111"));
    win.desk.answers = {Answer::No};
    w.Command1_Click();
    // The refused run kept the 27-column pure file of the first run.
    QCOMPARE(columnCount(win.pure()), 27);

    // The base-column limit "01" keeps every column, which is why all three files hold the full
    // 177147 columns.
    setColumn(w.tablac, 0, QStringLiteral("1.............."));
    w.Text4(13).text = QStringLiteral("01");
    w.Command1_Click();
    QCOMPARE(win.desk.messages.size(), 1);  // no second question
    QCOMPARE(columnCount(win.pure()), 177147);
    QCOMPARE(columnCount(win.groups()), 177147);
    QCOMPARE(columnCount(win.final()), 177147);
    QCOMPARE(w.grupoElegido, 5);

    // Once a run completes, a later change restarts at its own stage again.
    const FileId pure = fileId(win.pure());
    w.Text4(13).text = QStringLiteral("1");
    w.Command1_Click();
    QVERIFY(fileId(win.pure()) == pure);
    // With pure unchanged, limit "1" on C1 keeps one third: 177147 / 3 = 59049.
    QCOMPARE(columnCount(win.final()), 177147 / 3);
}

void TestCommand1::red13MarksRebuildFromThePureDevelopment_data() {
    QTest::addColumn<int>("marcadas13");
    QTest::addColumn<int>("pureCount");
    QTest::addColumn<QList<int>>("rechazos");
    // With no marks, the one-column reduced pure file stays, and the pure and group rejections
    // keep their sentinels. The final 9 comes from the groups development: 48 − 33 − 6.
    QTest::newRow("no marks: the reduced pure file stays")
        << 0 << 1 << QList<int>{1001, 1002, 1003, 1004, 33, 6, 0, 0, 0, 0};
    // With marks, the pure development is rebuilt to 324 and every stage recounts, giving 240, 6,
    // 25 and 5 again before the same 33 and 6.
    QTest::newRow("marks: the pure file is rebuilt")
        << 2 << 324 << QList<int>{240, 6, 25, 5, 33, 6, 0, 0, 0, 0};
}

void TestCommand1::red13MarksRebuildFromThePureDevelopment() {
    QFETCH(int, marcadas13);
    QFETCH(int, pureCount);
    QFETCH(QList<int>, rechazos);

    Window win;
    V1ravudS& w = win.form;
    win.rich();
    w.Command1_Click();
    // A reduction replaced the pure development by one of its columns.
    writeBytes(win.pure(), readBytes(win.pure()).left(29));
    const GenerationFiles files = win.files();
    // The run record is rewritten to describe the reduced pure file, so that the next run sees a
    // reduced development rather than the full one it generated.
    const Failure put = putDevelopmentSet(files.record,
                                          reducedPureRecord(readConditions(w), files.record,
                                                            fileColumnCount(files.pure), false),
                                          {}, {})
                            .failure;
    // A failure from putDevelopmentSet stops the test here, with its reason printed.
    QVERIFY2(!put, qPrintable(put.reason));
    for (int k = 1; k <= 10; ++k) w.rechazos[k] = 1000 + k;
    w.marcadas13 = marcadas13;
    w.Text4(13).text = QStringLiteral("3");  // alone, a change of the last stage

    w.Command1_Click();

    QVERIFY(win.desk.messages.isEmpty());
    QCOMPARE(columnCount(win.pure()), pureCount);
    QCOMPARE(columnCount(win.final()), 9);
    QCOMPARE(rejections(w), rechazos);
}

// With marcadas13 set, even 177147 columns raise no question. The queued No is left unused and the
// run completes.
void TestCommand1::red13MarksNeverAsk() {
    Window win;
    V1ravudS& w = win.form;
    setColumn(w.tabla, 2, QStringLiteral("444444444441111"));
    w.marcadas13 = 1;
    win.desk.answers = {Answer::No};
    w.Command1_Click();
    QVERIFY(win.desk.messages.isEmpty());
    QCOMPARE(columnCount(win.final()), 177147);
    QCOMPARE(w.grupoElegido, 5);
}

void TestCommand1::generationUsesTheCombinationAsTyped_data() {
    QTest::addColumn<QString>("general");
    QTest::addColumn<QStringList>("limits");
    QTest::addColumn<QString>("c1");
    QTest::addColumn<int>("pureCount");
    QTest::addColumn<int>("finalCount");

    // With no limits, all 27 pure columns reach the final file.
    QTest::newRow("a new general column") << "444111111111111" << QStringList{} << "" << 27 << 27;
    // Limit "0" on box 2 keeps 8 of the 27 columns.
    QTest::newRow("a limit of the general column")
        << "444111111111111" << QStringList{"2=0"} << "" << 27 << 8;
    // Limit "3" on box 13, with C1 set, keeps a single column.
    QTest::newRow("a base column and its limit")
        << "444111111111111" << QStringList{"13=3"} << "111............" << 27 << 1;
    // G1 has no sign, so its limit in box 5 is dropped and all 27 columns remain.
    QTest::newRow("a group limit made unused")  // G1 holds no sign: the limit is dropped
        << "444111111111111" << QStringList{"5=0"} << "" << 27 << 27;
}

void TestCommand1::generationUsesTheCombinationAsTyped() {
    QFETCH(QString, general);
    QFETCH(QStringList, limits);
    QFETCH(QString, c1);
    QFETCH(int, pureCount);
    QFETCH(int, finalCount);

    Window win;
    V1ravudS& w = win.form;
    setColumn(w.tabla, 2, QStringLiteral("111111111111111"));
    // lee50(0) first records a check of a one-column general column with no limits, so the run can
    // be seen to use the combination typed afterwards rather than the one last checked.
    QVERIFY(w.lee50(0));  // the last check saw one column and no limit
    setColumn(w.tabla, 2, general);
    for (const QString& e : limits) w.Text4(e.section('=', 0, 0).toInt()).text = e.section('=', 1);
    if (!c1.isEmpty()) setColumn(w.tablac, 0, c1);

    w.Command1_Click();

    QVERIFY(win.desk.messages.isEmpty());
    QCOMPARE(w.dtPuro, pureCount);
    QCOMPARE(columnCount(win.pure()), pureCount);
    QCOMPARE(columnCount(win.final()), finalCount);
    QCOMPARE(w.Text8(2).text, QStringLiteral("DF=  %1").arg(finalCount));
    // Every stored byte is a sign code of its match.
    for (const QString& f : {win.pure(), win.groups(), win.final()}) {
        // Only the 14-byte header is skipped. Position k inside a column is match k % 15 + 1, and
        // each byte must be one of three consecutive codes. For example, at k = 0 the codes are
        // 51, 52 and 53, and at k = 14 they are 93, 94 and 95.
        const QByteArray b = readBytes(f).mid(14);
        for (qsizetype k = 0; k < b.size(); ++k)
            QVERIFY2(uchar(b[k]) == uchar(48 + 3 * (k % 15 + 1)) ||
                         uchar(b[k]) == uchar(49 + 3 * (k % 15 + 1)) ||
                         uchar(b[k]) == uchar(50 + 3 * (k % 15 + 1)),
                     qPrintable(f));
    }
}

void TestCommand1::emptyGeneralCellStopsTheRun_data() {
    QTest::addColumn<bool>("named");
    QTest::newRow("a named combination") << true;
    QTest::newRow("no name yet: no dialog either") << false;
}

void TestCommand1::emptyGeneralCellStopsTheRun() {
    QFETCH(bool, named);
    Window win;
    V1ravudS& w = win.form;
    // Clearing the file name and calling archivos() leaves the combination without a name, which
    // would otherwise bring up the save dialog.
    if (!named) {
        w.cd1.FileName.clear();
        w.archivos();
    }
    // Row 5 of the general column holds '.', an empty cell.
    setColumn(w.tabla, 2, QStringLiteral("4444.1111111111"));
    w.Text8(2).text = QStringLiteral("DF=  1");

    w.Command1_Click();

    QCOMPARE(win.desk.messages.size(), 1);
    QCOMPARE(win.desk.messages.first().title, kGeneralTitle);
    // After the run, that cell reads "1  ".
    QCOMPARE(w.tabla.text(5, 2), QStringLiteral("1  "));
    // The empty cell stops the run before the save dialog is asked for and before any file is
    // written. DF keeps its value and no beep sounds.
    QVERIFY(win.desk.fileRequests.isEmpty());
    QCOMPARE(filesBesideTheLock(win.tmp.path(), QDir::Files | QDir::NoDotAndDotDot), QStringList());
    QCOMPARE(w.Text8(2).text, QStringLiteral("DF=  1"));
    QCOMPARE(win.desk.beeps, 0);
    QCOMPARE(buttons(w), kAllEnabled);
}

void TestCommand1::saveDialog_data() {
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<QString>("name");  // in the test folder; "" for an empty answer
    QTest::newRow("a name") << true << "J02.VAC";
    QTest::newRow("cancel") << false << "";
    QTest::newRow("an empty name") << true << "";
}

void TestCommand1::saveDialog() {
    QFETCH(bool, chosen);
    QFETCH(QString, name);

    Window win;
    V1ravudS& w = win.form;
    // The combination starts unnamed, so archFinal is empty and the run must ask where to save.
    w.cd1.FileName.clear();
    w.archivos();
    QVERIFY(w.archFinal.isEmpty());
    setColumn(w.tabla, 2, QStringLiteral("444111111111111"));
    writeBytes(win.pure(), QByteArray(14, '\0') + "viejo puro.....");
    dateBack(win.pure());
    const FileId pure = fileId(win.pure());
    const QString path = name.isEmpty() ? QString() : win.tmp.filePath(name);
    // The scripted desktop answers the one file request with the queued entry: a path, an empty
    // path for an empty name, or nullopt for Cancel.
    if (chosen)
        win.desk.files.push_back(path);
    else
        win.desk.files.push_back(std::nullopt);

    w.Command1_Click();

    QCOMPARE(win.desk.fileRequests.size(), 1);
    QVERIFY(win.desk.messages.isEmpty());
    QCOMPARE(buttons(w), kAllEnabled);
    // Cancel and an empty name end the same way: the old pure file is untouched and nothing else
    // is written beside the lock.
    if (path.isEmpty()) {
        QVERIFY(fileId(win.pure()) == pure);
        QCOMPARE(filesBesideTheLock(win.tmp.path()), QStringList{"mv.tmp"});
        QVERIFY(w.archFinal.isEmpty());
        QCOMPARE(win.desk.beeps, 0);
        return;
    }
    QCOMPARE(w.cd1.FileName, path);
    // The final development goes beside the chosen name, with J02.VAC becoming J02.QUB.
    QCOMPARE(w.archFinal, win.tmp.filePath(QStringLiteral("J02.QUB")));
    QCOMPARE(columnCount(w.archFinal), 27);
    QCOMPARE(columnCount(win.pure()), 27);
    QCOMPARE(win.desk.beeps, 1);
    // The combination has its name now: the next run asks nothing.
    w.Command1_Click();
    QCOMPARE(win.desk.fileRequests.size(), 1);
    QCOMPARE(win.desk.beeps, 2);
}

void TestCommand1::failureKeepsTheOldFiles_data() {
    QTest::addColumn<QStringList>("limits");
    QTest::addColumn<int>("groupsCount");
    QTest::newRow("with limits") << QStringList{"2=0"} << 8;
    QTest::newRow("without limits") << QStringList{} << 27;
}

void TestCommand1::failureKeepsTheOldFiles() {
    QFETCH(QStringList, limits);
    QFETCH(int, groupsCount);

    Window win;
    V1ravudS& w = win.form;
    // The name points into a folder that does not exist, so the final development cannot be
    // written and the run fails.
    win.name(QStringLiteral("falta/J01.VAC"));  // a folder that does not exist
    setColumn(w.tabla, 2, QStringLiteral("444111111111111"));
    for (const QString& e : limits) w.Text4(e.section('=', 0, 0).toInt()).text = e.section('=', 1);
    const QByteArray oldPure = QByteArray(14, '\0') + "viejo puro.....";
    const QByteArray oldGroups = QByteArray(14, '\0') + "viejo grupos...";
    writeBytes(win.pure(), oldPure);
    writeBytes(win.groups(), oldGroups);
    // Old values in the summary fields, which a failed run must leave as they are.
    w.Text8(17).text = QStringLiteral("BS:  5");
    w.tabla3.setText(1, 0, QStringLiteral("antes"));
    w.napuestas = 77;
    QString buttonsWhileShown;
    win.desk.onMessage = [&](const platform::MessageRecord&) { buttonsWhileShown = buttons(w); };

    w.Command1_Click();

    QCOMPARE(win.desk.messages.size(), 1);
    const auto& m = win.desk.messages.first();
    QCOMPARE(m.title, QStringLiteral("   A V I S O"));
    QCOMPARE(m.buttons, platform::Buttons::Ok);
    QVERIFY(!m.text.trimmed().isEmpty());
    QCOMPARE(buttonsWhileShown, kLocked);
    QCOMPARE(buttons(w), kAllEnabled);
    // Each file is the old one or a complete new one, never a part, and no
    // temporary file is left behind.
    const QByteArray pure = readBytes(win.pure()), groups = readBytes(win.groups());
    // A complete new pure file holds 14 + 15 × 27 bytes. With limit "2=0" a complete new groups
    // file holds 8 columns, as in the earlier test.
    QVERIFY2(pure == oldPure || pure.size() == 14 + 15 * 27, pure.constData());
    QVERIFY2(groups == oldGroups || groups.size() == 14 + 15 * groupsCount, groups.constData());
    QCOMPARE(QDir(win.tmp.path()).entryList(QDir::Files),
             (QStringList{"mv.lock", "mv.tmp", "mvc.QUB"}));
    // No final file appears at the unreachable path.
    QVERIFY(!QFileInfo::exists(w.archFinal));
    // The summary is not updated; the counts of the pure stage were emptied
    // when it began.
    QCOMPARE(w.Text8(17).text, QStringLiteral("BS:  5"));
    QCOMPARE(w.tabla3.text(1, 0), QStringLiteral("antes"));
    // DF is the only field that is cleared. It was emptied when the pure stage started, and the
    // failure then stopped the run before DF was filled again.
    QCOMPARE(w.Text8(2).text, QString());
    QCOMPARE(w.napuestas, 77);
    QCOMPARE(win.desk.beeps, 0);
}

void TestCommand1::aRunAfterAFailureStartsFromThePureDevelopment() {
    Window win;
    V1ravudS& w = win.form;
    win.rich();
    w.Command1_Click();
    QCOMPARE(columnCount(win.groups()), 48);

    // A run with a new group cell fails (a folder stands where its final
    // development goes): the groups development stays the old one.
    w.tabla.setText(5, 3, QString());
    win.name(QStringLiteral("J02.VAC"));
    // A folder with the final file's name makes writing the final development fail.
    QVERIFY(QDir(win.tmp.path()).mkdir(QStringLiteral("J02.QUB")));
    w.Command1_Click();
    QCOMPARE(win.desk.messages.size(), 1);
    QCOMPARE(win.desk.messages.first().title, QStringLiteral("   A V I S O"));
    QCOMPARE(columnCount(win.groups()), 48);

    // The folder goes and only the last stage's limit changes: the run must
    // not build on the groups development the failed run left behind.
    QVERIFY(QDir(win.tmp.path()).rmdir(QStringLiteral("J02.QUB")));
    w.Text4(13).text = QStringLiteral("3");
    // The run must restart from the pure development: the G1 cell change is applied again, giving
    // 49 groups columns and 49 − 33 − 6 = 10 final columns.
    w.Command1_Click();
    // Still one message, because the successful run shows no warning.
    QCOMPARE(win.desk.messages.size(), 1);
    QCOMPARE(columnCount(win.groups()), 49);
    QCOMPARE(columnCount(win.final()), 10);
    QCOMPARE(rejections(w), (QList<int>{240, 2, 27, 6, 33, 6, 0, 0, 0, 0}));
}

void TestCommand1::noLimitsGivesThreeEqualFiles() {
    Window win;
    V1ravudS& w = win.form;
    // The general column gives 108 columns. Group 1 and base column C1 are filled in with no limit
    // boxes set.
    setColumn(w.tabla, 2, QStringLiteral("444581111111111"));
    setColumn(w.tabla, 3, QStringLiteral("xx2xx2xx2xx2xx2"));   // groups and base columns
    setColumn(w.tablac, 0, QStringLiteral("111111111111111"));  // without limits
    w.Command1_Click();

    QVERIFY(win.desk.messages.isEmpty());
    const QByteArray pure = readBytes(win.pure());
    // 108 columns of 15 bytes after the header.
    QCOMPARE(pure.size(), 14 + 15 * 108);
    // With no limits, the groups and final files are byte-for-byte copies of the pure file, and
    // every rejection count and total is 0.
    QCOMPARE(readBytes(win.groups()), pure);
    QCOMPARE(readBytes(win.final()), pure);
    QCOMPARE(w.Text8(1).text, QStringLiteral("DC=  108"));
    QCOMPARE(w.Text8(2).text, QStringLiteral("DF=  108"));
    QCOMPARE(rejections(w), (QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    QCOMPARE(w.Text8(17).text, QStringLiteral("BS:  0"));
    QCOMPARE(items(w.List23(0)), (QStringList{"G1=0", "G2=0", "G3=0"}));
    QCOMPARE(items(w.List23(1)), (QStringList{"C1=0", "C2=0", "C3=0", "C4=0", "C5=0", "C6=0"}));
    QCOMPARE((QStringList{w.Text34.text, w.Text35.text, w.Text36.text}),
             (QStringList{"G: 0", "C: 0", "T: 0"}));
}

void TestCommand1::boxesWithoutALimitSetNoCondition_data() {
    QTest::addColumn<QString>("general");
    QTest::addColumn<QString>("group1");
    QTest::addColumn<QString>("base1");
    // Each entry is "box=text", with the box number before '=' and the text that box receives
    // after it.
    QTest::addColumn<QStringList>("boxes");  // "box=code"
    QTest::addColumn<QString>("groupsCount");
    QTest::addColumn<QString>("finalCount");
    QTest::addColumn<int>("messages");  // limit-code errors shown
    // Blanks alone are no limit, in whichever box they stand.
    QTest::newRow("blank V box of the general column beside a G1 limit")
        << "411111111111111"
        << "4.............."
        << "..............." << QStringList{"1= ", "5=01"} << "DC=  3"
        << "DF=  3" << 0;
    // A box of blanks on C1 sets no limit, so all 27 columns pass.
    QTest::newRow("blank base box") << "444111111111111"
                                    << "..............."
                                    << "111............" << QStringList{"13=  "} << "DC=  27"
                                    << "DF=  27" << 0;
    // A base limit that the check empties leaves the final file a copy of the groups file.
    QTest::newRow("base limit emptied by the check")
        << "444111111111111"
        << "..............."
        << "111............" << QStringList{"13=5x"} << "DC=  27"
        << "DF=  27" << 1;
    // The "e" limit in box 4 keeps no groups column, so both files are only the header.
    QTest::newRow("base limit emptied, groups keep nothing")
        << "444111111111111"
        << "555............"
        << "111............" << QStringList{"4=e", "13=5x"} << "DC=  0"
        << "DF=  0" << 1;
}

void TestCommand1::boxesWithoutALimitSetNoCondition() {
    QFETCH(QString, general);
    QFETCH(QString, group1);
    QFETCH(QString, base1);
    QFETCH(QStringList, boxes);
    QFETCH(QString, groupsCount);
    QFETCH(QString, finalCount);
    QFETCH(int, messages);
    Window win;
    V1ravudS& w = win.form;
    setColumn(w.tabla, 2, general);
    setColumn(w.tabla, 3, group1);
    setColumn(w.tablac, 0, base1);
    for (const QString& b : boxes) w.Text4(b.section('=', 0, 0).toInt()).text = b.section('=', 1);

    w.Command1_Click();

    QCOMPARE(win.desk.messages.size(), messages);
    QCOMPARE(w.Text8(1).text, groupsCount);
    QCOMPARE(w.Text8(2).text, finalCount);
    // With no base-column limit left, the final file is the groups file byte for
    // byte: its header of 14 zero bytes, and nothing at all after an empty one.
    QCOMPARE(readBytes(win.final()), readBytes(win.groups()));
    // ncolBase 0 confirms that no base column kept a limit.
    QCOMPARE(w.ncolBase, 0);
}

void TestCommand1::slipsAndCost_data() {
    QTest::addColumn<QString>("general");
    QTest::addColumn<QStringList>("limits");
    QTest::addColumn<QString>("price");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("line");

    // 27 columns are 3 slips of 8 plus 3, at 0.5 each: 13,50 €.
    QTest::newRow("27 columns at 0.5")
        << "444111111111111" << QStringList{} << "0.5" << 27 << " 3 bol +  3 Apu. 13,50 €/2.246 Pt";
    // A single column is 0 slips plus 1, and the cost is printed as ",50" with no leading zero.
    QTest::newRow("one column") << "111111111111111" << QStringList{} << "0.5" << 1
                                << " 0 bol +  1 Apu. ,50 €/83 Pt";
    // 2460 × 8 + 3 = 19683 columns, and 19683 × 0.75 = 14.762,25 €.
    QTest::newRow("19683 columns at 0.75") << "444444444111111" << QStringList{} << "0.75" << 19683
                                           << " 2460 bol +  3 Apu. 14.762,25 €/2.456.231 Pt";
    // Prices of 0 and 0.1 both give the same line as 0.5.
    QTest::newRow("a price of 0 counts as 0.5")
        << "444111111111111" << QStringList{} << "0" << 27 << " 3 bol +  3 Apu. 13,50 €/2.246 Pt";
    QTest::newRow("a price below 0.2 counts as 0.5")
        << "444111111111111" << QStringList{} << "0.1" << 27 << " 3 bol +  3 Apu. 13,50 €/2.246 Pt";
    // The one column breaks its limit: nothing is kept, and the run ends.
    QTest::newRow("no column kept")
        << "x11111111111111" << QStringList{"2=0"} << "0.5" << 0 << " 0 bol +  0 Apu. ,00 €/0 Pt";
    // 91 × 8 + 1 = 729 columns at 1 each, giving 729,00 €.
    QTest::newRow("a limit that keeps every column, price 1")
        << "444444111111111" << QStringList{"1=0123456789ab"} << "1" << 729
        << " 91 bol +  1 Apu. 729,00 €/121.295 Pt";
}

void TestCommand1::slipsAndCost() {
    QFETCH(QString, general);
    QFETCH(QStringList, limits);
    QFETCH(QString, price);
    QFETCH(int, count);
    QFETCH(QString, line);

    Window win;
    V1ravudS& w = win.form;
    setColumn(w.tabla, 2, general);
    for (const QString& e : limits) w.Text4(e.section('=', 0, 0).toInt()).text = e.section('=', 1);
    // The price comes from the first text box of the cfglo form.
    w.cfglo.Text1(0).text = price;

    w.Command1_Click();

    QCOMPARE(columnCount(win.final()), count);
    QCOMPARE(w.tabla3.text(1, 0), line);
    QCOMPARE(w.Text8(2).text, QStringLiteral("DF=  %1").arg(count));
    QCOMPARE(w.napuestas, count);
    // "DF= " and the slips describe the same columns: 8 to a slip.
    const auto m =
        QRegularExpression(QStringLiteral("^ (\\d+) bol \\+  (\\d+) Apu\\. ")).match(line);
    QVERIFY(m.hasMatch());
    // The slip count and the remainder in the line must add back to the DF count. For example, 3 ×
    // 8 + 3 = 27.
    QCOMPARE(m.captured(1).toInt() * 8 + m.captured(2).toInt(), count);
    // Every row ends in one beep, even the row that keeps no columns.
    QCOMPARE(win.desk.beeps, 1);
}

void TestCommand1::workingDevelopmentShown() {
    Window win;
    V1ravudS& w = win.form;
    // The name holds ".QUB" in the middle and ends in ".VAC", so the test shows which part of the
    // name is displayed.
    win.name(QStringLiteral("jornadas-de-la-temporada-2026-J.QUB-38.VAC"));
    setColumn(w.tabla, 2, QStringLiteral("111111111111111"));
    w.Command1_Click();
    QCOMPARE(columnCount(win.final()), 1);
    // The name after the mark, without any ".QUB", the folders dropped.
    QCOMPARE(w.tabla3.text(4, 0), QStringLiteral(".../jornadas-de-la-temporada-2026-J-38"));
}

// QTEST_GUILESS_MAIN runs the tests without a GUI application, since every dialog goes through the
// scripted desktop. The included .moc file supplies the Q_OBJECT code for TestCommand1.
QTEST_GUILESS_MAIN(TestCommand1)
#include "test_command1.moc"
