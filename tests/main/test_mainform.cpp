// The main window without a screen: start-up, exit, the command lock, the grid
// layout, development kinds and their files.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "main/V1ravudS.h"
#include "model/signs.h"
#include "platform/testing/scripted_desktop.h"
#include "platform/testing/text_printer.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;
using platform::Answer;

// These declarations let Color and Answer be used as QTest data columns, as in tablasColours_data
// and exitAnswers_data.
Q_DECLARE_METATYPE(mv::Color)
Q_DECLARE_METATYPE(mv::platform::Answer)

namespace {

// Every window built in these tests gets this clock, so Text25 and anything drawn from the time do
// not change between runs.
const QDateTime kWednesday(QDate(2005, 3, 9), QTime(8, 5, 0));
// Long enough that the development shown in tabla3 loses the start of its path.
const QString kFolderName = QStringLiteral("Desarrollos-de-la-jornada-treinta-y-ocho");

// These are the back colours tablasColours expects after Form_Load. They are compared through
// colorText.
constexpr Color kLightBlue = rgb(196, 228, 236);
constexpr Color kTan = rgb(209, 165, 124);
constexpr Color kSand = rgb(252, 219, 152);
constexpr Color kSalmon = rgb(254, 159, 146);
constexpr Color kSky = rgb(143, 206, 220);
constexpr Color kGreen = rgb(150, 236, 60);
constexpr Color kLightGrey = rgb(220, 220, 220);
constexpr Color kPaleGrey = rgb(213, 210, 208);
constexpr Color kMidGrey = rgb(174, 170, 166);
constexpr Color kSilver = rgb(192, 192, 192);

// screen() lists the grids in this order, and gridOf knows exactly these names.
const QStringList kGridNames{"tabla", "tablac", "tablae", "tab15", "tbla1",
                             "tbla2", "tabla3", "tabla4", "tabla5"};

// The name is mapped to a pointer to the Grid member, so the same table serves any V1ravudS. Only
// the nine names in kGridNames are in the table.
Grid& gridOf(V1ravudS& w, const QString& name) {
    static const QHash<QString, Grid V1ravudS::*> grids{
        {"tabla", &V1ravudS::tabla},   {"tablac", &V1ravudS::tablac},
        {"tablae", &V1ravudS::tablae}, {"tab15", &V1ravudS::tab15},
        {"tbla1", &V1ravudS::tbla1},   {"tbla2", &V1ravudS::tbla2},
        {"tabla3", &V1ravudS::tabla3}, {"tabla4", &V1ravudS::tabla4},
        {"tabla5", &V1ravudS::tabla5}};
    // The member pointer is applied to this window to give its grid.
    return w.*grids.value(name);
}

// Colours are compared as text, so a failing QCOMPARE shows the three components.
QString colorText(Color c) {
    return QStringLiteral("RGB(%1,%2,%3)").arg(c.r).arg(c.g).arg(c.b);
}

// Everything the nine grids show, one line per fact, for comparing two screens.
QStringList screen(V1ravudS& w) {
    // Each grid gives one summary line, one line per column and one line per cell. Comparing two
    // of these lists finds any change of size, place, colour, current cell, alignment or text.
    QStringList out;
    for (const QString& name : kGridNames) {
        const Grid& g = gridOf(w, name);
        out << QStringLiteral("%1 %2x%3 at %4,%5 size %6,%7 back %8 current %9,%10 visible %11")
                   .arg(name)
                   .arg(g.rows())
                   .arg(g.cols())
                   .arg(g.rect.left)
                   .arg(g.rect.top)
                   .arg(g.rect.width)
                   .arg(g.rect.height)
                   .arg(colorText(g.backColor))
                   .arg(g.row)
                   .arg(g.col)
                   .arg(g.visible);
        for (int c = 0; c < g.cols(); ++c)
            out << QStringLiteral("%1 col %2 width %3 align %4")
                       .arg(name)
                       .arg(c)
                       .arg(g.colWidth(c))
                       .arg(int(g.colAlignment(c)));
        for (int r = 0; r < g.rows(); ++r)
            for (int c = 0; c < g.cols(); ++c)
                out << QStringLiteral("%1(%2,%3) \"%4\" %5 on %6")
                           .arg(name)
                           .arg(r)
                           .arg(c)
                           .arg(g.text(r, c), colorText(g.cellForeColor(r, c)),
                                colorText(g.cellBackColor(r, c)));
    }
    // The left edges of Frame12 and Frame21 are also part of the compared screen.
    out << QStringLiteral("Frame12 %1 Frame21 %2")
               .arg(w.Frame12.rect.left)
               .arg(w.Frame21.rect.left);
    return out;
}

// touch creates the file or empties it. The tests only use the fact that the file exists, which is
// what figus and existeFichero look for.
void touch(const QString& path) {
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(QByteArray(14, '\0'));
}

// These are the files figus can pick for the combination J01.VAC. mv.tmp and mvc.QUB do not depend
// on the combination, while the other seven are the names archivos derives from it.
const QStringList kDerivedFiles{"mv.tmp",   "mvc.QUB",  "J01.QUB",  "J01r.QUB", "J01z.QUB",
                                "J01d.QUB", "J01u.QUB", "J01i.QUB", "J01-.QUB"};

}  // namespace

class TestMainForm : public QObject {
    Q_OBJECT

  private:
    // The folder under the temporary directory is made again for each test in init and removed in
    // cleanup.
    QTemporaryDir tmp;
    QString folder;  // the program folder of the window under test
    // The desktop, printer and window are rebuilt for each test, so scripted answers, messages and
    // jobs never carry over from one test to the next.
    std::unique_ptr<platform::ScriptedDesktop> desk;
    std::unique_ptr<platform::TextPrinter> printer;
    std::unique_ptr<V1ravudS> w;

    // A loaded window whose combination is J01.VAC in the program folder.
    void loadWithCombination() {
        // Start-up messages are cleared, so the message counts in the tests only see what the
        // tested call shows.
        w->Form_Load();
        desk->messages.clear();
        // cd1 is filled in as if the open dialog had chosen J01.VAC in the program folder.
        // archivos then derives the development file names from it.
        w->cd1.FileName = w->dire + QStringLiteral("J01.VAC");
        w->cd1.FileTitle = QStringLiteral("J01.VAC");
        w->archivos();
    }

  private slots:
    void drawsFollowTheClock();
    void init();
    void cleanup();

    // Development kinds and their files.
    void figusFindsTheKindsFile_data();
    // The kind passed in figu picks the file. Kind 9 picks the same file as kind 3. Row 4 of
    // tabla3 shows ".../" and the file name without ".QUB", and figu itself is not changed.
    void figusFindsTheKindsFile();
    void figusMissingFile_data();
    void figusMissingFile();
    void figusOtherCodesCheckWhatNombretHolds();
    void figusRemovesEveryOccurrenceOfTheExtension();
    void figusBeforeAnyCombination();
    void archivos_data();
    void archivos();
    void existeFichero();

    // Start-up.
    void dateStamp_data();
    void dateStamp();
    void formLoad();
    void formLoadKeepsPricesAlreadySet_data();
    void formLoadKeepsPricesAlreadySet();
    void formLoadFolderEndsOnce();

    // Command lock.
    void hcmdDisablesExactlyTheElevenButtons();

    // Exit.
    void exitCancelThenCloseBoxKeepsWindowOpen();
    void exitAnswers_data();
    void exitAnswers();
    void exitAsksAgainOnAnyOtherAnswer();
    void closeAfterConfirmedExitDoesNotAsk();

    // Layout.
    void tablasTwiceIsTablasOnce();
    void tablasKeepsTheCombinationAndRestoresLabels();
    void tablasColours_data();
    void tablasColours();
    void tablasLeavesCurrentCells_data();
    void tablasLeavesCurrentCells();
    void windowHelpText();
    void outOfRangeControlsAreHarmless();
};

void TestMainForm::init() {
    QVERIFY(tmp.isValid());
    folder = tmp.path() + QLatin1Char('/') + kFolderName;
    QVERIFY(QDir().mkpath(folder));
    desk = std::make_unique<platform::ScriptedDesktop>();
    printer = std::make_unique<platform::TextPrinter>();
    w = std::make_unique<V1ravudS>(*desk, *printer, folder, [] { return kWednesday; });
}

void TestMainForm::cleanup() {
    w.reset();
    printer.reset();
    desk.reset();
    QDir(folder).removeRecursively();
}

// ---- figus, archivos, existeFichero ----

void TestMainForm::figusFindsTheKindsFile_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("shown");
    QTest::newRow("pure") << 0 << "mv.tmp"
                          << ".../mv";
    QTest::newRow("groups") << 1 << "mvc.QUB"
                            << ".../mvc";
    QTest::newRow("final") << 2 << "J01.QUB"
                           << ".../J01";
    QTest::newRow("sign changes") << 3 << "J01r.QUB"
                                  << ".../J01r";
    QTest::newRow("reduced") << 4 << "J01z.QUB"
                             << ".../J01z";
    QTest::newRow("runs") << 5 << "J01d.QUB"
                          << ".../J01d";
    QTest::newRow("union") << 6 << "J01u.QUB"
                           << ".../J01u";
    QTest::newRow("identity") << 7 << "J01i.QUB"
                              << ".../J01i";
    QTest::newRow("red-13") << 8 << "J01-.QUB"
                            << ".../J01-";
    QTest::newRow("9 is sign changes") << 9 << "J01r.QUB"
                                       << ".../J01r";
}

void TestMainForm::figusFindsTheKindsFile() {
    QFETCH(int, kind);
    QFETCH(QString, file);
    QFETCH(QString, shown);
    loadWithCombination();
    // Every derived file is created, so only the choice of file decides the result.
    for (const QString& f : kDerivedFiles) touch(w->dire + f);

    int figu = kind;
    w->figus(figu);
    QCOMPARE(w->nombret, w->dire + file);
    QCOMPARE(w->tabla3.text(4, 0), shown);
    QCOMPARE(desk->messages.size(), 0);
    QCOMPARE(figu, kind);
}

// Only the named file exists. A kind whose own file is missing fails even when other kinds' files
// are present; for example, 3 does not fall back to J01z.QUB.
void TestMainForm::figusMissingFile_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("present");  // the only file there
    QTest::newRow("final missing") << 2 << "";
    QTest::newRow("pure missing") << 0 << "mvc.QUB";
    QTest::newRow("sign changes missing, others there") << 3 << "J01z.QUB";
    QTest::newRow("9 does not take the reduced file") << 9 << "J01z.QUB";
    QTest::newRow("red-13 does not take the final file") << 8 << "J01.QUB";
}

void TestMainForm::figusMissingFile() {
    QFETCH(int, kind);
    QFETCH(QString, present);
    loadWithCombination();
    if (!present.isEmpty()) touch(w->dire + present);
    const QString labelBefore = w->tabla3.text(4, 0);
    // nombret points at a name beforehand, so the test shows that a miss empties nombret whatever
    // it held.
    w->nombret = w->dire + QStringLiteral("mvc.QUB");

    int figu = kind;
    w->figus(figu);
    QCOMPARE(w->nombret, QString());
    QCOMPARE(desk->messages.size(), 1);
    QCOMPARE(desk->messages[0].text, QStringLiteral(" No Existe Archivo!!"));
    QCOMPARE(desk->messages[0].title, QStringLiteral("Aviso"));
    QCOMPARE(desk->messages[0].buttons, platform::Buttons::Ok);
    // On a miss the "Desar. Actual" label keeps its old text.
    QCOMPARE(w->tabla3.text(4, 0), labelBefore);
}

// Codes outside the kinds do not choose a file. They check the nombret already set: an existing
// file updates the label and is kept, while a missing file, or the emptied name after it, clears
// nombret and shows a message each time.
void TestMainForm::figusOtherCodesCheckWhatNombretHolds() {
    loadWithCombination();
    touch(w->dire + QStringLiteral("J01u.QUB"));

    for (int code : {15, 20, -1}) {
        desk->messages.clear();
        w->nombret = w->dire + QStringLiteral("J01u.QUB");
        w->tabla3.setText(4, 0, QStringLiteral("Desar. Actual .."));
        int figu = code;
        w->figus(figu);
        QCOMPARE(w->nombret, w->dire + QStringLiteral("J01u.QUB"));
        QCOMPARE(w->tabla3.text(4, 0), QStringLiteral(".../J01u"));
        QCOMPARE(desk->messages.size(), 0);

        w->nombret = w->dire + QStringLiteral("J01z.QUB");  // not there
        w->figus(figu);
        QCOMPARE(w->nombret, QString());
        QCOMPARE(desk->messages.size(), 1);

        w->figus(figu);  // now "" : missing as well
        QCOMPARE(w->nombret, QString());
        QCOMPARE(desk->messages.size(), 2);
    }
}

// The combination B.QUBJ.VAC gives the final file B.QUBJ.QUB. The label removes every ".QUB" from
// the name, not only the last one, which leaves "BJ".
void TestMainForm::figusRemovesEveryOccurrenceOfTheExtension() {
    w->Form_Load();
    w->cd1.FileName = w->dire + QStringLiteral("B.QUBJ.VAC");
    w->archivos();
    touch(w->archFinal);
    int figu = 2;
    w->figus(figu);
    QCOMPARE(w->nombret, w->dire + QStringLiteral("B.QUBJ.QUB"));
    QCOMPARE(w->tabla3.text(4, 0), QStringLiteral(".../BJ"));
}

void TestMainForm::figusBeforeAnyCombination() {
    // No combination yet: the derived names are empty and no file has them.
    w->Form_Load();
    // A file called just ".QUB" is present, yet kinds 2 to 9, whose files come from the
    // combination, still report a missing file.
    touch(w->dire + QStringLiteral(".QUB"));
    for (int kind = 2; kind <= 9; ++kind) {
        desk->messages.clear();
        int figu = kind;
        w->figus(figu);
        QCOMPARE(w->nombret, QString());
        QCOMPARE(desk->messages.size(), 1);
    }
}

// The expected names are listed in the order final, r, z, u, d, i, -. The ".VAC" ending is
// recognised in any letter case. The derived names keep the base name's case and always end in an
// upper-case ".QUB".
void TestMainForm::archivos_data() {
    QTest::addColumn<QString>("combination");
    QTest::addColumn<QStringList>("expected");  // final, r, z, u, d, i, - ; empty: not fixed

    QTest::newRow("A.VAC") << "/datos/A.VAC"
                           << QStringList{"/datos/A.QUB",  "/datos/Ar.QUB", "/datos/Az.QUB",
                                          "/datos/Au.QUB", "/datos/Ad.QUB", "/datos/Ai.QUB",
                                          "/datos/A-.QUB"};
    QTest::newRow("lower-case .vac")
        << "/datos/j01.vac"
        << QStringList{"/datos/j01.QUB",  "/datos/j01r.QUB", "/datos/j01z.QUB", "/datos/j01u.QUB",
                       "/datos/j01d.QUB", "/datos/j01i.QUB", "/datos/j01-.QUB"};
    QTest::newRow("mixed-case .Vac")
        << "/datos/J01.Vac"
        << QStringList{"/datos/J01.QUB",  "/datos/J01r.QUB", "/datos/J01z.QUB", "/datos/J01u.QUB",
                       "/datos/J01d.QUB", "/datos/J01i.QUB", "/datos/J01-.QUB"};
    QTest::newRow("no .VAC") << "/datos/J01.txt" << QStringList{};
    QTest::newRow("no extension") << "/datos/J01" << QStringList{};
    QTest::newRow("already a development name") << "/datos/J01.QUB" << QStringList{};
}

void TestMainForm::archivos() {
    QFETCH(QString, combination);
    QFETCH(QStringList, expected);
    w->cd1.FileName = combination;
    w->archivos();
    const QStringList got{w->archFinal,    w->archRupturas,  w->archReducido, w->archUnion,
                          w->archSeguidos, w->archIdenticos, w->archRed13};
    // Names that do not end in ".VAC" have no expected list, so only the general checks below
    // apply to them.
    if (!expected.isEmpty()) QCOMPARE(got, expected);

    // Whatever the name, no development is ever written over the combination
    // itself, and each kind has a file of its own.
    const QStringList suffixes{".QUB", "r.QUB", "z.QUB", "u.QUB", "d.QUB", "i.QUB", "-.QUB"};
    // In the "already a development name" row the combination is itself J01.QUB, and the final
    // name must still differ from it, ignoring case.
    for (int i = 0; i < got.size(); ++i) {
        QVERIFY2(got[i].compare(combination, Qt::CaseInsensitive) != 0, qPrintable(got[i]));
        QVERIFY2(got[i].endsWith(suffixes[i]), qPrintable(got[i]));
        QCOMPARE(got.count(got[i]), 1);
    }
}

// existeFichero is true for a folder, with or without the trailing slash. It is false for an empty
// path, a missing file, a path that goes on through a file, and a missing folder.
void TestMainForm::existeFichero() {
    w->Form_Load();
    QVERIFY(w->existeFichero(folder));
    QVERIFY(w->existeFichero(w->dire));
    QVERIFY(!w->existeFichero(QString()));
    QVERIFY(!w->existeFichero(w->dire + QStringLiteral("J01.QUB")));
    touch(w->dire + QStringLiteral("J01.QUB"));
    QVERIFY(w->existeFichero(w->dire + QStringLiteral("J01.QUB")));
    QVERIFY(!w->existeFichero(w->dire + QStringLiteral("J01.QUB/x")));
    QVERIFY(!w->existeFichero(QStringLiteral("/no/such/folder/J01.QUB")));
}

// ---- Start-up ----

void TestMainForm::dateStamp_data() {
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("stamp");
    QTest::newRow("Wednesday: the name fills its field")
        << kWednesday << QStringLiteral("9 Miércoles3/05  H:08:05 ");
    QTest::newRow("Sunday, evening, seconds dropped")
        << QDateTime(QDate(2005, 3, 13), QTime(21, 30, 59))
        << QStringLiteral("13 Domingo  3/05  H:21:30 ");
    QTest::newRow("Saturday, midnight, year 2000") << QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0))
                                                   << QStringLiteral("1 Sábado   1/00  H:00:00 ");
    QTest::newRow("Friday, last minute of the year")
        << QDateTime(QDate(2010, 12, 31), QTime(23, 59, 59))
        << QStringLiteral("31 Viernes  12/10  H:23:59 ");
    QTest::newRow("Monday noon") << QDateTime(QDate(2024, 9, 2), QTime(12, 0, 0))
                                 << QStringLiteral("2 Lunes    9/24  H:12:00 ");
}

void TestMainForm::dateStamp() {
    QFETCH(QDateTime, when);
    QFETCH(QString, stamp);
    QCOMPARE(w->dateStamp(when), stamp);
    // The weekday field is always 9 characters wide, whatever the name.
    const qsizetype day = QString::number(when.date().day()).size();
    // The start skips the day's digits, one space and the 9-character weekday field. For "13
    // Domingo  3/05  H:21:30 " that is 2+1+9 = 12, leaving "3/05  H:21:30 ". A year of 2000 gives
    // "00".
    QCOMPARE(stamp.mid(day + 1 + 9), QStringLiteral("%1/%2  H:%3 ")
                                         .arg(when.date().month())
                                         .arg(when.date().year() % 100, 2, 10, QLatin1Char('0'))
                                         .arg(when.time().toString(QStringLiteral("HH:mm"))));
}

void TestMainForm::formLoad() {
    // The program folder keeps its own letter case; paths are case-sensitive here.
    const QString mixed = tmp.path() + QStringLiteral("/Quinielas/MiCarpeta");
    QVERIFY(QDir().mkpath(mixed));
    V1ravudS form(*desk, *printer, mixed, [] { return kWednesday; });
    form.Command1.enabled = false;  // as a previous run might leave it: start-up enables all
    form.modoAccion = 2;
    form.desElegido = 5;
    form.Form_Load();

    // Form_Load adds a single slash to the folder and keeps its letter case.
    QCOMPARE(form.dire, mixed + QLatin1Char('/'));
    // No settings file: a new file's prices.
    QCOMPARE(form.costes, (std::array<double, 8>{0.5, 500000, 60000, 900, 120, 9, 5, 5}));
    // Form_Load sets desElegido back to 1 and modoAccion back to 0, whatever they held before.
    QCOMPARE(form.desElegido, 1);
    QCOMPARE(form.modoAccion, 0);
    QVERIFY(form.Label28.visible);
    QVERIFY(form.Command8.visible);
    QCOMPARE(form.Command8.caption, QStringLiteral("    L  I  M  I  T  E  S      "));
    QCOMPARE(form.rect.width, 12090);
    QCOMPARE(form.rect.height, 9000);
    QCOMPARE(form.rect.top, 10);
    QCOMPARE(form.rect.left, 30);
    QCOMPARE(form.Text25.text, QStringLiteral("9 Miércoles3/05  H:08:05 "));
    // Form_Load fills tablaSignos with the same table that buildSignTable gives.
    QVERIFY(form.tablaSignos == buildSignTable());
    QCOMPARE(form.tabla.text(0, 0), QStringLiteral("Nº"));
    QCOMPARE(form.tabla.text(15, 0), QStringLiteral("15"));
    // Match numbers in column 0 are padded to two characters, so row 1 reads " 1".
    QCOMPARE(form.tabla.text(1, 0), QStringLiteral(" 1"));
}

// costes[0] below 0.2 becomes 0.5, so 0 and 0.19 are replaced while 0.2 and 0.75 stay. costes[7]
// becomes 5 only when it is 0; other values, negatives included, are kept.
void TestMainForm::formLoadKeepsPricesAlreadySet_data() {
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("eighth");
    QTest::addColumn<double>("price2");
    QTest::addColumn<double>("eighth2");
    QTest::newRow("defaults") << 0.0 << 0.0 << 0.5 << 5.0;
    QTest::newRow("price below 0.2") << 0.19 << 3.0 << 0.5 << 3.0;
    QTest::newRow("price of 0.2 stays") << 0.2 << 1.0 << 0.2 << 1.0;
    QTest::newRow("price 0.75") << 0.75 << 0.0 << 0.75 << 5.0;
    QTest::newRow("negative eighth stays") << 1.0 << -2.0 << 1.0 << -2.0;
}

void TestMainForm::formLoadKeepsPricesAlreadySet() {
    QFETCH(double, price);
    QFETCH(double, eighth);
    QFETCH(double, price2);
    QFETCH(double, eighth2);
    w->costes[0] = price;
    w->costes[7] = eighth;
    w->costes[3] = 123.0;  // a prize is never defaulted
    w->Form_Load();
    QCOMPARE(w->costes[0], price2);
    QCOMPARE(w->costes[7], eighth2);
    QCOMPARE(w->costes[3], 123.0);
}

// A folder given with a trailing slash still ends in one slash in dire, not two.
void TestMainForm::formLoadFolderEndsOnce() {
    V1ravudS form(*desk, *printer, folder + QLatin1Char('/'), [] { return kWednesday; });
    form.Form_Load();
    QCOMPARE(form.dire, folder + QLatin1Char('/'));
}

// ---- hcmd ----

void TestMainForm::hcmdDisablesExactlyTheElevenButtons() {
    w->Form_Load();
    const QStringList eleven{"Command1",  "Command2",  "Command72", "Command9",
                             "Command10", "Command68", "Command33", "Command62",
                             "Command3",  "Command6",  "Command7"};
    QStringList buttons;
    // Every button in the window's control registry is collected, so the check below covers all of
    // them and not just the eleven.
    for (const ControlEntry& e : w->controls())
        if (e.kind == ControlKind::Button) buttons << e.control->name;
    for (const QString& b : eleven) QVERIFY2(buttons.contains(b), qPrintable(b));
    for (const QString& b : buttons) QVERIFY2(w->control(b)->enabled, qPrintable(b));

    // Another operation left two buttons of its own disabled.
    w->Command11.enabled = false;
    w->Command5.enabled = true;

    // A nonzero flag disables exactly the eleven buttons and leaves the others as they were:
    // Command11 stays disabled and Command5 stays enabled, however often hcmd is called.
    for (int flag : {5, 1, 5}) {
        w->hcmd(flag);
        for (const QString& b : buttons) {
            const bool expected = eleven.contains(b) ? false : b != QLatin1String("Command11");
            QCOMPARE(w->control(b)->enabled, expected);
        }
    }
    // Some of the eleven were enabled again by an open panel: hcmd(0) enables all.
    w->Command9.enabled = true;
    w->Command33.enabled = true;
    for (int round = 0; round < 2; ++round) {
        // After hcmd(0) every button except Command11 is enabled, so the zero flag does not enable
        // Command11. Calling it twice gives the same result.
        w->hcmd(0);
        for (const QString& b : buttons)
            QCOMPARE(w->control(b)->enabled, b != QLatin1String("Command11"));
    }
}

// ---- Exit ----

void TestMainForm::exitCancelThenCloseBoxKeepsWindowOpen() {
    w->Form_Load();
    desk->messages.clear();

    // With Cancel from the menu, grupoElegido is left at 34 and the program keeps running. The
    // single question is YesNoCancel with no icon.
    desk->answers = {Answer::Cancel};
    w->mnuSalir_Click();
    QCOMPARE(w->grupoElegido, 34);
    QVERIFY(!w->programEnded);
    QCOMPARE(desk->messages.size(), 1);
    QCOMPARE(desk->messages[0].buttons, platform::Buttons::YesNoCancel);
    QCOMPARE(desk->messages[0].icon, platform::Icon::None);

    // The close box right after: no question, the window stays, the state resets.
    int cancel = 0;
    // At 34 the close box asks nothing. It sets cancel to keep the window open and puts
    // grupoElegido back to 0.
    w->Form_Unload(cancel);
    QVERIFY(cancel != 0);
    QCOMPARE(w->grupoElegido, 0);
    QVERIFY(!w->programEnded);
    QCOMPARE(desk->messages.size(), 1);

    // The next close asks again; Cancel keeps the window open once more.
    desk->answers = {Answer::Cancel};
    cancel = 0;
    // With grupoElegido at 0 the close box asks the same question again.
    w->Form_Unload(cancel);
    QCOMPARE(desk->messages.size(), 2);
    QCOMPARE(desk->messages[1].text, desk->messages[0].text);
    QCOMPARE(desk->messages[1].title, desk->messages[0].title);
    QVERIFY(cancel != 0);
    QCOMPARE(w->grupoElegido, 0);
    QVERIFY(!w->programEnded);

    // And again, now answering No: the program ends.
    desk->answers = {Answer::No};
    cancel = 0;
    w->Form_Unload(cancel);
    QCOMPARE(desk->messages.size(), 3);
    QCOMPARE(cancel, 0);
    QVERIFY(w->programEnded);
}

// The data covers both ways out (menu or close box), a grupoElegido already set (0, 5 or 3), and
// the answers Yes and No.
void TestMainForm::exitAnswers_data() {
    QTest::addColumn<bool>("fromMenu");
    QTest::addColumn<int>("grupoBefore");
    QTest::addColumn<Answer>("answer");
    QTest::newRow("menu, No") << true << 0 << Answer::No;
    QTest::newRow("menu, Yes") << true << 0 << Answer::Yes;
    QTest::newRow("close box, No") << false << 0 << Answer::No;
    QTest::newRow("close box, Yes") << false << 0 << Answer::Yes;
    QTest::newRow("close box after a generation, No") << false << 5 << Answer::No;
    QTest::newRow("close box with a group chosen, Yes") << false << 3 << Answer::Yes;
}

void TestMainForm::exitAnswers() {
    QFETCH(bool, fromMenu);
    QFETCH(int, grupoBefore);
    QFETCH(Answer, answer);
    w->Form_Load();
    desk->messages.clear();
    w->grupoElegido = grupoBefore;
    const QStringList filesBefore = QDir(folder).entryList(QDir::Files);

    desk->answers = {answer};
    // Yes saves through the save dialog first.
    const QString saved = w->dire + QStringLiteral("J05.VAC");
    // Answering Yes saves the file through the save dialog, which the desktop answers with this
    // path from its script.
    desk->files = {saved};
    int cancel = 0;
    if (fromMenu)
        w->mnuSalir_Click();
    else
        w->Form_Unload(cancel);
    QCOMPARE(QFileInfo::exists(saved), answer == Answer::Yes);
    QVERIFY(w->programEnded);
    QCOMPARE(cancel, 0);
    // However the exit started, grupoElegido ends below 33.
    QVERIFY(w->grupoElegido < 33);
    QVERIFY(!desk->messages.isEmpty());
    QCOMPARE(desk->messages[0].buttons, platform::Buttons::YesNoCancel);
    // The question is asked once: the unload inside the exit does not ask again.
    int questions = 0;
    for (const auto& m : desk->messages)
        if (m.buttons == platform::Buttons::YesNoCancel && m.text == desk->messages[0].text)
            ++questions;
    QCOMPARE(questions, 1);
    if (answer == Answer::No)  // nothing saved
        QCOMPARE(QDir(folder).entryList(QDir::Files), filesBefore);
}

void TestMainForm::exitAsksAgainOnAnyOtherAnswer() {
    w->Form_Load();
    desk->messages.clear();
    // Ok and Retry are not Yes, No or Cancel, so the question comes back until No ends the
    // program: three messages in all.
    desk->answers = {Answer::Ok, Answer::Retry, Answer::No};
    w->mnuSalir_Click();
    QCOMPARE(desk->messages.size(), 3);
    QVERIFY(w->programEnded);
}

void TestMainForm::closeAfterConfirmedExitDoesNotAsk() {
    w->Form_Load();
    desk->messages.clear();
    // With grupoElegido at 33 the close box neither asks nor cancels. It ends the program and puts
    // grupoElegido back to 0.
    w->grupoElegido = 33;
    int cancel = 0;
    w->Form_Unload(cancel);
    QCOMPARE(cancel, 0);
    QCOMPARE(desk->messages.size(), 0);
    QVERIFY(w->programEnded);
    QCOMPARE(w->grupoElegido, 0);
}

// ---- tablas ----

void TestMainForm::tablasTwiceIsTablasOnce() {
    w->Form_Load();
    const QStringList once = screen(*w);
    // After Form_Load the screen is already what tablas produces, so calling tablas again, or
    // pressing its button, changes nothing.
    w->tablas();
    QCOMPARE(screen(*w), once);
    QVERIFY(click(*w, QStringLiteral("Command11")));  // the "Tabla" button
    QCOMPARE(screen(*w), once);
}

void TestMainForm::tablasKeepsTheCombinationAndRestoresLabels() {
    w->Form_Load();
    const QStringList fresh = screen(*w);

    // A combination typed in, and results written by operations.
    const QStringList general{"1  ", "X  ", "2  ", "1X ", "12 ", "X2 ", "1X2", "1  ",
                              "1  ", "X  ", "2  ", "1X2", "1X2", "1X ", "1  "};
    for (int r = 1; r <= 15; ++r) {
        w->tabla.setText(r, 2, general[r - 1]);
        w->tablae.setText(r, 0, QStringLiteral("Equipo %1 - Rival").arg(r));
        // "1X2"[r % 3] gives 'X' for row 1, '2' for row 2 and '1' for row 3, so neighbouring rows
        // differ.
        w->tab15.setText(r, 0, QString(QLatin1Char("1X2"[r % 3])));
    }
    w->tabla.setText(3, 3, QStringLiteral("1X "));
    w->tabla.setText(4, 5, QStringLiteral("2  "));
    w->tablac.setText(5, 1, QStringLiteral("X2 "));
    w->tabla.setText(0, 2, QStringLiteral("15"));  // a sign count
    w->tabla.setText(16, 2, QStringLiteral("7"));
    w->tab15.setText(16, 0, QStringLiteral("9"));
    w->tabla.setText(0, 0, QStringLiteral("9"));
    w->tabla.setText(7, 0, QStringLiteral("x"));
    w->tablae.setText(0, 0, QStringLiteral("?"));
    w->tbla2.setText(0, 0, QStringLiteral("Rupturas= 1234"));
    w->tbla2.setText(5, 0, QStringLiteral("Red-13 = 81"));
    for (int r = 1; r <= 5; ++r) w->tabla3.setText(r, 0, QStringLiteral("operation %1").arg(r));
    // The current cell is moved to (8,3) and the grid back colour is set to white; tablas has to
    // restore both of them.
    w->tabla.setCurrent(8, 3);
    w->tabla.setCellBackColor(colors::white);

    // This single call must keep the typed cells and put back every label.
    w->tablas();

    for (int r = 1; r <= 15; ++r) {
        QCOMPARE(w->tabla.text(r, 2), general[r - 1]);
        QCOMPARE(w->tablae.text(r, 0), QStringLiteral("Equipo %1 - Rival").arg(r));
        QCOMPARE(w->tab15.text(r, 0), QString(QLatin1Char("1X2"[r % 3])));
    }
    QCOMPARE(w->tabla.text(3, 3), QStringLiteral("1X "));
    QCOMPARE(w->tabla.text(4, 5), QStringLiteral("2  "));
    QCOMPARE(w->tablac.text(5, 1), QStringLiteral("X2 "));
    QCOMPARE(w->tabla.text(0, 2), QStringLiteral("15"));
    QCOMPARE(w->tabla.text(16, 2), QStringLiteral("7"));
    QCOMPARE(w->tab15.text(16, 0), QStringLiteral("9"));

    // The labelled cells get their bare labels back.
    QCOMPARE(w->tabla.text(0, 0), QStringLiteral("Nº"));
    QCOMPARE(w->tabla.text(7, 0), QStringLiteral(" 7"));
    QCOMPARE(w->tablae.text(0, 0), QStringLiteral("  ENCUENTROS "));
    const QStringList labels2{
        "Rupturas=", "RSalvaje=", "Seguidos=", "Unión   =", "RIdentcs=", " Red-13 ="};
    for (int r = 0; r < 6; ++r) QCOMPARE(w->tbla2.text(r, 0), labels2[r]);
    const QStringList labels3{"Boletos, Costes, Premios, Beneficios, Des. Actual, Hist",
                              "Boleto/Precio ..",
                              "Premio= ..",
                              "Combin. Actual ..",
                              "Desar. Actual ..",
                              "Historial .."};
    for (int r = 0; r < 6; ++r) QCOMPARE(w->tabla3.text(r, 0), labels3[r]);
    QCOMPARE(w->tabla5.text(0, 0), QStringLiteral("Triples"));

    // Apart from the typed cells, the screen is the fresh one.
    QStringList now = screen(*w);
    QCOMPARE(now.size(), fresh.size());
    QStringList differing;
    for (int i = 0; i < now.size(); ++i)
        if (now[i] != fresh[i]) differing << now[i].section(QLatin1Char(' '), 0, 0);
    for (const QString& cell : differing) {
        const bool typed =
            cell.startsWith(QLatin1String("tablae(")) || cell.startsWith(QLatin1String("tab15(")) ||
            cell.startsWith(QLatin1String("tabla(")) || cell.startsWith(QLatin1String("tablac("));
        // The labelled cells (0,0) and the moved cell (8,3) must match the fresh screen again.
        QVERIFY2(typed && cell != QLatin1String("tabla(0,0)") &&
                     cell != QLatin1String("tablae(0,0)") && cell != QLatin1String("tabla(8,3)"),
                 qPrintable(cell));
    }
}

// The colours are the ones Form_Load leaves. Even and odd rows alternate, row 15 is green in the
// four match grids, and the header and last rows are tan, except tab15's last row, which is light
// blue.
void TestMainForm::tablasColours_data() {
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<Color>("color");
    QTest::newRow("tabla 15th match") << "tabla" << 15 << 2 << kGreen;
    QTest::newRow("tabla header") << "tabla" << 0 << 3 << kTan;
    QTest::newRow("tabla limit row") << "tabla" << 16 << 5 << kTan;
    QTest::newRow("tabla general column, even row") << "tabla" << 2 << 2 << kSalmon;
    QTest::newRow("tabla general column, odd row") << "tabla" << 3 << 2 << kLightBlue;
    QTest::newRow("tabla group, even row") << "tabla" << 14 << 4 << kSky;
    QTest::newRow("tabla number, odd row") << "tabla" << 13 << 0 << kLightBlue;
    QTest::newRow("tablac even row") << "tablac" << 2 << 0 << kSand;
    QTest::newRow("tablac odd row") << "tablac" << 3 << 5 << kLightBlue;
    QTest::newRow("tablac 15th match") << "tablac" << 15 << 3 << kGreen;
    QTest::newRow("tablac hits row") << "tablac" << 16 << 0 << kTan;
    QTest::newRow("tablae header") << "tablae" << 0 << 0 << kTan;
    QTest::newRow("tablae even row") << "tablae" << 8 << 0 << kSand;
    QTest::newRow("tablae odd row") << "tablae" << 9 << 0 << kLightBlue;
    QTest::newRow("tablae 15th match") << "tablae" << 15 << 0 << kGreen;
    QTest::newRow("tablae hits row") << "tablae" << 16 << 0 << kTan;
    QTest::newRow("tab15 header") << "tab15" << 0 << 0 << kTan;
    QTest::newRow("tab15 even row") << "tab15" << 14 << 0 << kSalmon;
    QTest::newRow("tab15 odd row") << "tab15" << 1 << 0 << kLightBlue;
    QTest::newRow("tab15 15th match") << "tab15" << 15 << 0 << kGreen;
    QTest::newRow("tab15 hits row") << "tab15" << 16 << 0 << kLightBlue;
    QTest::newRow("tbla2 row 0") << "tbla2" << 0 << 0 << kLightGrey;
    QTest::newRow("tbla2 row 1") << "tbla2" << 1 << 0 << kPaleGrey;
    QTest::newRow("tbla2 row 2 mid grey") << "tbla2" << 2 << 0 << kMidGrey;
    QTest::newRow("tbla2 row 3") << "tbla2" << 3 << 0 << kLightBlue;
    QTest::newRow("tbla2 row 5") << "tbla2" << 5 << 0 << kPaleGrey;
    QTest::newRow("tabla3 combination") << "tabla3" << 3 << 0 << kGreen;
    QTest::newRow("tabla3 development") << "tabla3" << 4 << 0 << kGreen;
    QTest::newRow("tabla3 history") << "tabla3" << 5 << 0 << kSilver;
}

void TestMainForm::tablasColours() {
    QFETCH(QString, grid);
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(Color, color);
    w->Form_Load();
    QCOMPARE(colorText(gridOf(*w, grid).cellBackColor(row, col)), colorText(color));
}

// These are the current cells each grid has once Form_Load is done.
void TestMainForm::tablasLeavesCurrentCells_data() {
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::newRow("tablae") << "tablae" << 15 << 0;
    QTest::newRow("tabla") << "tabla" << 16 << 5;
    QTest::newRow("tablac") << "tablac" << 16 << 5;
    QTest::newRow("tab15") << "tab15" << 16 << 0;
    QTest::newRow("tbla2") << "tbla2" << 5 << 0;
    QTest::newRow("tabla3") << "tabla3" << 5 << 0;
}

void TestMainForm::tablasLeavesCurrentCells() {
    QFETCH(QString, grid);
    QFETCH(int, row);
    QFETCH(int, col);
    w->Form_Load();
    Grid& g = gridOf(*w, grid);
    QCOMPARE(QPoint(g.row, g.col), QPoint(row, col));
    // Also when the user had moved elsewhere before pressing "Tabla".
    g.setCurrent(1, 0);
    w->tablas();
    QCOMPARE(QPoint(g.row, g.col), QPoint(row, col));
}

void TestMainForm::windowHelpText() {
    w->Form_Load();
    const QString expected =
        QStringLiteral(
            "  \r\n"
            "            Programa de Investigación y Generación de Desarrollos "
            "Quinielísticos \r\n") +
        QString(21, QLatin1Char(' ')) +
        QStringLiteral(
            "       Morvalen \r\n"
            "            Instrumento de trabajo para cualquier peña quinielísta.\r\n");
    // Form_MouseMove sets Label2 to the program's help text. The 21 spaces are added separately,
    // in the middle of the third line.
    w->Form_MouseMove();
    QCOMPARE(w->Label2.caption, expected);
    // The text holds four "\r\n" pairs and ends with one, so splitting it gives five pieces, the
    // last of them empty.
    QCOMPARE(w->Label2.caption.split(QStringLiteral("\r\n")).size(), 5);
    w->Label2.caption.clear();
    // mouseMove() reaches the same handler by the form's own control name.
    QVERIFY(mouseMove(*w, QStringLiteral("V1ravudS")));
    QCOMPARE(w->Label2.caption, expected);
}

void TestMainForm::outOfRangeControlsAreHarmless() {
    w->Form_Load();
    const QStringList before = screen(*w);
    // Text4 has boxes 1 to 18. Writes through indices outside that range must not reach any of the
    // 18 boxes, and those names are not found by control().
    for (int i : {0, -1, 19, 99}) w->Text4(i).text = QStringLiteral("bad");
    for (int i = 1; i <= 18; ++i) QCOMPARE(w->Text4(i).text, QString());
    w->Text8(35).text = QStringLiteral("x");
    w->List21(0).addItem(QStringLiteral("x"));
    w->List20(7).clear();
    QVERIFY(w->control(QStringLiteral("Text4(0)")) == nullptr);
    QVERIFY(w->control(QStringLiteral("Text4(19)")) == nullptr);

    for (const QString& name : kGridNames) {
        Grid& g = gridOf(*w, name);
        const int r = g.row, c = g.col;
        // Out-of-range writes and moves are ignored. Out-of-range reads give an empty text, the
        // grid's back colour and a column width of 0.
        g.setText(g.rows(), 0, QStringLiteral("x"));
        g.setText(0, g.cols(), QStringLiteral("x"));
        g.setText(-1, -1, QStringLiteral("x"));
        QCOMPARE(g.text(g.rows(), 0), QString());
        QCOMPARE(g.text(99, 99), QString());
        QCOMPARE(g.text(-1, 0), QString());
        g.setCurrent(g.rows(), g.cols());
        g.setCurrent(-1, 0);
        QCOMPARE(QPoint(g.row, g.col), QPoint(r, c));
        QCOMPARE(g.cellBackColor(99, 99), g.backColor);
        QCOMPARE(g.colWidth(99), 0);
        g.setColWidth(-1, 5);
        g.setColAlignment(99, Align::Center);
    }
    // None of the out-of-range calls changes anything the screen shows.
    QCOMPARE(screen(*w), before);

    // Events for controls that have no handler change nothing.
    int key = '1';
    QVERIFY(!click(*w, QStringLiteral("NoSuchControl")));
    QVERIFY(!keyPress(*w, QStringLiteral("NoSuchControl"), key));
    QVERIFY(!mouseMove(*w, QStringLiteral("NoSuchControl")));
    QCOMPARE(key, int('1'));
    QCOMPARE(screen(*w), before);
}

void TestMainForm::drawsFollowTheClock() {
    // The result column drawn by the check depends on the clock the window was
    // given and on nothing else.
    auto draw = [&](const QDateTime& when) {
        V1ravudS form(*desk, *printer, folder, [when] { return when; });
        form.Form_Load();
        // Every match is set to "1X2", so all three signs are open to the draw in lee50.
        for (int i = 1; i <= 15; ++i) form.tabla.setText(i, 2, QStringLiteral("1X2"));
        form.lee50(2);
        // The draw leaves one sign per match in tab15 column 0, which joins to 15 characters.
        return form.tab15.joined(0);
    };
    const QString first = draw(kWednesday);
    QCOMPARE(first.size(), 15);
    QCOMPARE(draw(kWednesday), first);
    // The same clock gives the same column, and a clock one second later gives a different one.
    QVERIFY(draw(kWednesday.addSecs(1)) != first);
}

QTEST_GUILESS_MAIN(TestMainForm)
#include "test_mainform.moc"
