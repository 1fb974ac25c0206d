// The combination file: saving, opening and deleting combinations, with the
// checks that keep a user's work whole.
#include <sys/resource.h>
#include <QDir>
#include <QFile>
#include <QtTest>
#include <cerrno>
#include <csignal>

#include "base/quoted_values.h"
#include "base/text.h"
#include "base/textfile.h"
#include "forms/testing/scripted_host.h"
#include "main/combination_file.h"
#include "main/settings_file.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;
using platform::Answer;
using platform::Icon;

namespace {

// Adds to LoadedWindow the short name w for its form and helpers that script the file dialogs:
// every call queues one answer on the desk, and the dialogs the window opens take them in the
// order they were queued.
struct Window : LoadedWindow {
    MainForm& w = form;
    Window() {
        // What the fixture names is the combination in use.
        w.cd1.FileTitle = QStringLiteral("J01.VAC");
        // The combination in use starts as the fixture's file name, so that tests of refusals for
        // a combination in use, and of a combination left unchanged, start from a known value.
        w.combActual = w.cd1.FileName;
    }
    // Resolves a name inside the temporary data folder; a name with a subfolder, such as
    // "otra/J01.VAC", stays beneath it.
    QString path(const QString& name) const { return tmp.filePath(name); }
    // The user names `name` in the next file dialog, or cancels it.
    void choose(const std::optional<QString>& name) {
        // A name is made absolute inside the data folder; an empty optional queues a cancelled
        // dialog.
        desk.files.push_back(name ? std::optional(path(*name)) : std::nullopt);
    }
    // The path is queued as it stands, for files outside the data folder.
    void chooseAbsolute(const QString& p) { desk.files.push_back(p); }
};

// The minimal combination: matchday 01, a general column of fifteen "1", the
// pure count of the one column it develops.
void setMinimal(V1ravudS& w) {
    w.Text11.text = QStringLiteral("01");
    setColumn(w.tabla, 2, QStringLiteral("111111111111111"));
    // The count box is set to agree with the single column that fifteen "1" cells develop.
    w.Text8(0).text = QStringLiteral("DT=  1");
}

// Every control the file holds, set to something of its own.
void setEverything(V1ravudS& w) {
    w.Text11.text = QStringLiteral("23");
    // Every kind of general cell appears: one sign, two or three signs and a lower-case x, so that
    // the round trip sees each of them.
    setColumn(w.tabla, 2, QStringLiteral("451678x21111124"));
    setColumn(w.tabla, 3, QStringLiteral("...5.6.x.....1."));
    setColumn(w.tabla, 4, QStringLiteral("4.............."));
    setColumn(w.tabla, 5, QStringLiteral("..............2"));
    // Columns 0 to 5 of tablac are the base columns C1 to C6; all six get the same fifteen cells.
    for (int c = 0; c <= 5; ++c)
        setColumn(w.tablac, c, QStringLiteral("12x45678....12x").mid(0, 15));
    // Match 15 of C6 gets a cell of its own, so that column is not a plain copy of the others.
    w.tablac.setText(15, 5, QStringLiteral("X2 "));
    // All eighteen limit boxes get two-character codes, the figure cycling with k: k = 10 gives
    // "0a" and k = 11 gives "1a".
    for (int k = 1; k <= 18; ++k) w.Text4(k).text = QStringLiteral("%1a").arg(k % 10);
    for (int r = 1; r <= 15; ++r) {
        // r % 3 picks the result by position: r = 1 gives "X", r = 2 gives "2" and r = 3 gives
        // "1".
        w.tab15.setText(r, 0, QStringLiteral("1X2").mid(r % 3, 1));
        // Match names carry ñ, é and guillemets, which Windows-1252 can encode, so the file's
        // encoding is part of the round trip.
        w.tablae.setText(r, 0, QStringLiteral("Peña %1-Atlético, «B»").arg(r));
    }
    w.Text8(17).text = QStringLiteral("BS:  12");
    w.List23(0).items = {QStringLiteral("G1=1"), QStringLiteral("G2=2"), QStringLiteral("G3=3")};
    w.List23(1).items = {QStringLiteral("C1=1"), QStringLiteral("C2=2"), QStringLiteral("C3=3"),
                         QStringLiteral("C4=4"), QStringLiteral("C5=5"), QStringLiteral("C6=6")};
    for (int r = 0; r <= 5; ++r) w.tbla2.setText(r, 0, QStringLiteral("fila %1 = 7").arg(r));
    w.Text8(0).text = QStringLiteral("DT=  5184");
    w.Text8(1).text = QStringLiteral("DC=  300");
    w.Text8(2).text = QStringLiteral("DF=  144");
    // Eight costs with fractions; only the first seven reach the file, as
    // savedAndOpenedGivesEveryValueBack checks with costes[7].
    w.costes = {0.75, 1200000, 60000.5, 900, 120, 9.25, 3, 7};
}

// Builds the bytes the combination file should hold: each value in double quotes, ended by CRLF
// and encoded as Windows-1252.
QByteArray lines(const QStringList& values) {
    QByteArray out;
    for (const QString& v : values)
        out += encodeWindows1252(QLatin1Char('"') + v + QStringLiteral("\"\r\n"));
    return out;
}

}  // namespace

// Each slot is one test; a slot ending in _data supplies the rows that QFETCH reads in the slot of
// the same name.
class TestCombination : public QObject {
    Q_OBJECT

  private slots:
    void minimalCombinationLineByLine();
    void savedAndOpenedGivesEveryValueBack_data();
    void savedAndOpenedGivesEveryValueBack();
    void priceBelowTheBoundIsSavedAsHalf();
    void saveNamesTheCombination_data();
    void saveNamesTheCombination();
    void combinationNamedAlikeSavedAndOpened_data();
    void combinationNamedAlikeSavedAndOpened();
    void newNameEmptiesTheGeneratorCopies_data();
    void newNameEmptiesTheGeneratorCopies();
    void refusedNames_data();
    void refusedNames();
    void failedSaveLeavesTheOldFileWhole();
    void exitStaysOpenWhenTheSaveDoesNotHappen();
    void shortOrBadFileKeepsTheCombination_data();
    void shortOrBadFileKeepsTheCombination();
    void damagedValueIsRefusedNamingItsLine_data();
    void damagedValueIsRefusedNamingItsLine();
    void saveRefusesWhatCouldNotBeOpened();
    void openFromAnotherFolderIsRefused();
    void openingTheCombinationInUseChangesNothing();
    void firstLoadOpensTheStoredTitle_data();
    void firstLoadOpensTheStoredTitle();
    void deleteRemovesTheDevelopments();
    void deleteRefusesTheCombinationInUse_data();
    void deleteRefusesTheCombinationInUse();
    void settingsDialogKeepsTheCombinationInUse();
    void generatorNamesTheCombinationBySaving();
};

void TestCombination::minimalCombinationLineByLine() {
    Window win;
    setMinimal(win.w);
    win.choose(QStringLiteral("J01.VAC"));
    QVERIFY(win.w.mnuGuardar_Click());

    // The first value is the file's full path and the second the matchday; the fifteen general
    // cells that follow are padded to three characters.
    QStringList expected{win.path(QStringLiteral("J01.VAC")), QStringLiteral("01")};
    expected << QStringList(15, QStringLiteral("1  "));
    // 45 + 75 + 17 + 15 + 15 + 1 + 3 + 5 = 176 empty values, so the five labels that follow sit at
    // values 193 to 197 and the count "DT=  1" at value 198.
    expected << QStringList(45 + 75 + 17 + 15 + 15 + 1 + 3 + 5, QString());
    expected << QStringLiteral("Rupturas=") << QStringLiteral("RSalvaje=")
             << QStringLiteral("RIdentcs=") << QStringLiteral("Seguidos=")
             << QStringLiteral("Unión   =");
    expected << QStringLiteral("DT=  1") << QString() << QString();
    // The bet cost is value 201, written with a leading blank and no leading zero; the " Red-13 ="
    // label is value 202.
    expected << QStringLiteral(" .5") << QStringLiteral(" Red-13 =");
    expected << QStringList(15 + 1 + 1, QString());
    // Without a settings file, a new file's prices.
    for (const char* price : {" .5", " 500000", " 60000", " 900", " 120", " 9", " 5"})
        expected << QString::fromLatin1(price);
    // 2 + 15 + 176 + 5 + 3 + 2 + 17 + 7 = 227, which must equal the count the reader and writer
    // use, with the seven prices at values 220 to 226.
    QCOMPARE(expected.size(), kCombinationValueCount);
    const QByteArray bytes = readBytes(win.path(QStringLiteral("J01.VAC")));
    const QList<QByteArray> got = bytes.split('\n');
    QCOMPARE(got.size(), kCombinationValueCount + 1);  // the last line end leaves an empty piece
    for (int i = 0; i < kCombinationValueCount; ++i)
        QCOMPARE(got[i], lines({expected[i]}).chopped(1));
    QCOMPARE(bytes, lines(expected));
    QVERIFY(win.desk.messages.isEmpty());
}

void TestCombination::savedAndOpenedGivesEveryValueBack_data() {
    QTest::addColumn<bool>("everything");
    QTest::newRow("minimal") << false;
    QTest::newRow("every control set") << true;
}

void TestCombination::savedAndOpenedGivesEveryValueBack() {
    QFETCH(bool, everything);
    Window a;
    everything ? setEverything(a.w) : setMinimal(a.w);
    a.choose(QStringLiteral("J02.VAC"));
    QVERIFY(a.w.mnuGuardar_Click());
    // The values the window holds, encoded line by line, must be exactly the file's bytes.
    const QStringList saved = a.w.valoresCombinacion();
    const QByteArray bytes = readBytes(a.path(QStringLiteral("J02.VAC")));
    QCOMPARE(bytes, lines(saved));

    // Another window, in the same folder, opens it once the first has ended.
    a.w.bloqueoCarpeta.reset();
    platform::ScriptedDesktop desk;
    platform::TextPrinter printer;
    MainForm b(desk, printer, a.tmp.path());
    b.load();
    // A marker set before opening: the file carries no value for costes[7], so opening must leave
    // it at 8.
    b.costes[7] = 8;
    desk.files.push_back(a.path(QStringLiteral("J02.VAC")));
    b.mnuAbrir_Click();
    QVERIFY(desk.messages.isEmpty());
    QCOMPARE(b.valoresCombinacion(), saved);
    QCOMPARE(b.combActual, a.path(QStringLiteral("J02.VAC")));
    QCOMPARE(b.tabla3.text(3, 0), QStringLiteral("Combin. Actual=.../J02.VAC"));
    // The development file takes the combination's base name with .QUB, in the same folder.
    QCOMPARE(b.archFinal, a.path(QStringLiteral("J02.QUB")));
    QCOMPARE(b.modoAccion, 1);
    QCOMPARE(b.costes[7], 8.0);  // not in the file
    // The seven prices read back are shown in the settings boxes, formatted by amountText from
    // values 220 to 226.
    for (int k = 0; k <= 6; ++k) QCOMPARE(b.cfglo.Text1(k).text, amountText(Val(saved[220 + k])));
    // Saved again, the same bytes.
    desk.files.push_back(a.path(QStringLiteral("J02.VAC")));
    // Saving what was opened reproduces the first bytes exactly, so a read followed by a write
    // loses nothing.
    QVERIFY(b.mnuGuardar_Click());
    QCOMPARE(readBytes(a.path(QStringLiteral("J02.VAC"))), bytes);
}

// A bet cost of 0.1 is raised to 0.5: in value 201, in value 220 and in the window's own
// costes[0].
void TestCombination::priceBelowTheBoundIsSavedAsHalf() {
    Window win;
    win.w.costes[0] = 0.1;
    win.choose(QStringLiteral("J01.VAC"));
    QVERIFY(win.w.mnuGuardar_Click());
    const CombinationRead read = readCombinationFile(win.path(QStringLiteral("J01.VAC")));
    QVERIFY2(!read.failure, qPrintable(read.failure.reason));
    const QStringList& values = read.values;
    QCOMPARE(values[201], QStringLiteral(" .5"));
    QCOMPARE(values[220], QStringLiteral(" .5"));
    QCOMPARE(win.w.costes[0], 0.5);
}

void TestCombination::saveNamesTheCombination_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("file");
    QTest::newRow("with .VAC") << "J03.VAC"
                               << "J03.VAC";
    QTest::newRow("without an extension: .VAC is added") << "J03"
                                                         << "J03.VAC";
    QTest::newRow("lower-case extension kept") << "J03.vac"
                                               << "J03.vac";
}

// Rows: a typed name without an extension gets ".VAC", and an extension typed in lower case is
// kept; the .QUB name takes upper case in every row.
void TestCombination::saveNamesTheCombination() {
    QFETCH(QString, typed);
    QFETCH(QString, file);
    Window win;
    win.choose(typed);
    QVERIFY(win.w.mnuGuardar_Click());
    const QString path = win.path(file);
    QVERIFY(QFile::exists(path));
    QCOMPARE(win.w.combActual, path);
    QCOMPARE(win.w.cd1.FileName, path);
    QCOMPARE(win.w.cd1.FileTitle, file);
    QCOMPARE(win.w.archFinal, win.path(QStringLiteral("J03.QUB")));
    QCOMPARE(win.w.tabla3.text(3, 0), QStringLiteral("Combin. Actual=.../") + file);
    // The settings remember it.
    QStringList values;
    // The settings file holds fifteen quoted values, and the title of the saved file, not its
    // path, comes last.
    QVERIFY(
        readQuotedValues(decodeText(readBytes(win.path(QStringLiteral("configmv.cfg"))))).size() ==
        15);
    QCOMPARE(
        readQuotedValues(decodeText(readBytes(win.path(QStringLiteral("configmv.cfg"))))).last(),
        file);
    // The last dialog request shows how the save asked: its title names the data folder, and the
    // dialog opens in that folder with the .VAC filter.
    const auto& r = win.desk.fileRequests.last();
    QCOMPARE(r.dialogTitle,
             QStringLiteral("Guardar Combinaciones ..Carpeta de Trabajo=: ") + win.w.dire);
    QCOMPARE(r.filter, QStringLiteral("Combinaciones 1X2(*.VAC)|*.VAC|All Files (*.*)|*.*"));
    QCOMPARE(r.initDir, win.w.dire);
}

void TestCombination::combinationNamedAlikeSavedAndOpened_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("shown");
    // The display field is 20 characters: "jornada-0001.VAC" has 16, so ".../" fits;
    // "quiniela-semana9.VAC" has 20 and is shown whole; the 26 characters of
    // "quiniela-de-la-semana9.VAC" lose their first six.
    QTest::newRow("short: the mark and the name") << "J01.VAC"
                                                  << ".../J01.VAC";
    QTest::newRow("the mark fills the field") << "jornada-0001.VAC"
                                              << ".../jornada-0001.VAC";
    QTest::newRow("no room for the mark: the name whole") << "quiniela-semana9.VAC"
                                                          << "quiniela-semana9.VAC";
    QTest::newRow("a longer name keeps its end") << "quiniela-de-la-semana9.VAC"
                                                 << "la-de-la-semana9.VAC";
}

void TestCombination::combinationNamedAlikeSavedAndOpened() {
    QFETCH(QString, file);
    QFETCH(QString, shown);
    Window a;
    setMinimal(a.w);
    a.choose(file);
    QVERIFY(a.w.mnuGuardar_Click());
    QCOMPARE(a.w.tabla3.text(3, 0), QStringLiteral("Combin. Actual=") + shown);

    // Opened in another window of the same folder, it reads the same.
    a.w.bloqueoCarpeta.reset();
    platform::ScriptedDesktop desk;
    platform::TextPrinter printer;
    MainForm b(desk, printer, a.tmp.path());
    b.load();
    desk.files.push_back(a.path(file));
    b.mnuAbrir_Click();
    QVERIFY(desk.messages.isEmpty());
    QCOMPARE(b.tabla3.text(3, 0), QStringLiteral("Combin. Actual=") + shown);
}

void TestCombination::newNameEmptiesTheGeneratorCopies_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("emptied");
    QTest::newRow("same name") << "J01.VAC" << false;
    QTest::newRow("new name") << "J09.VAC" << true;
}

// Saving under the name in use keeps the generator's copies of columns and limits and row 4 of
// tabla3; saving under another name empties all three.
void TestCombination::newNameEmptiesTheGeneratorCopies() {
    QFETCH(QString, name);
    QFETCH(bool, emptied);
    Window win;
    win.w.copiaColumnas[1] = QStringLiteral("1  1  ");
    win.w.copiaLimites[3] = QStringLiteral("0123   ");
    win.w.tabla3.setText(4, 0, QStringLiteral("..\\J01"));
    win.choose(name);
    QVERIFY(win.w.mnuGuardar_Click());
    QCOMPARE(win.w.copiaColumnas[1].isEmpty(), emptied);
    QCOMPARE(win.w.copiaLimites[3].isEmpty(), emptied);
    QCOMPARE(win.w.tabla3.text(4, 0).isEmpty(), emptied);
}

// Each row is a chosen name with the single message and title it must bring; an empty text marks
// the row whose refusal comes from a match name.
void TestCombination::refusedNames_data() {
    QTest::addColumn<QString>("chosen");  // relative to the data folder
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::newRow("another folder") << "otra/J01.VAC"
                                    << " No se puede cambiar de carpeta de Trabajo"
                                    << " Carpeta Incorrecta!!";
    QTest::newRow("developments over the groups file")
        << "mvc.VAC"
        << " El nombre \"mvc.VAC\" no se puede usar: la combinación o sus desarrollos "
           "ocuparían un archivo propio del programa."
        << " Nombre Incorrecto!!";
    QTest::newRow("the settings file itself")
        << "configmv.cfg"
        << " El nombre \"configmv.cfg\" no se puede usar: la combinación o sus desarrollos "
           "ocuparían un archivo propio del programa."
        << " Nombre Incorrecto!!";
    // Names the program keeps for its own files are refused whatever their extension, including
    // the lock file itself.
    for (const char* name : {"mv.lock", "BlocDeNotas.TXT", "MV.EST", "listado-20261213.pdf"})
        QTest::addRow("the program's %s", name)
            << QString::fromLatin1(name)
            << QStringLiteral(
                   " El nombre \"%1\" no se puede usar: la combinación o sus "
                   "desarrollos ocuparían un archivo propio del programa.")
                   .arg(QLatin1String(name))
            << " Nombre Incorrecto!!";
    // A name of nothing but the extension asks for a name instead.
    QTest::newRow("no name but the extension") << ".VAC"
                                               << " !Debe dar un nombre al archivo a crear!"
                                               << "Nueva Combinación  ";
    QTest::newRow("a match name Windows-1252 lacks") << "J02.VAC"
                                                     << ""
                                                     << " Guardar Combinación";
}

void TestCombination::refusedNames() {
    QFETCH(QString, chosen);
    QFETCH(QString, text);
    QFETCH(QString, title);
    Window win;
    QDir(win.tmp.path()).mkdir(QStringLiteral("otra"));
    // Ω has no Windows-1252 code, so the save is refused for match 3's name; the message must
    // quote both the name and the character.
    if (text.isEmpty()) win.w.tablae.setText(3, 0, QStringLiteral("Ωmega-Beta"));
    // The folder's files, the lock's bytes and the window's names are taken before the save, to
    // prove that a refusal touches none of them.
    const QStringList before = filesBesideTheLock(win.tmp.path());
    const QByteArray lockBefore = readBytes(win.path(QStringLiteral("mv.lock")));
    const QString nameBefore = win.w.cd1.FileName, archBefore = win.w.archFinal;
    win.choose(chosen);
    // mnuGuardar_Click returns false whenever the file was not written.
    QVERIFY(!win.w.mnuGuardar_Click());
    QCOMPARE(win.desk.messages.size(), 1);
    if (!text.isEmpty()) {
        QCOMPARE(win.desk.messages[0].text, text);
    } else {
        QVERIFY(win.desk.messages[0].text.contains(QStringLiteral("«Ωmega-Beta»")));
        QVERIFY(win.desk.messages[0].text.contains(QStringLiteral("«Ω»")));
    }
    QCOMPARE(win.desk.messages[0].title, title);
    // Nothing written, and the combination in use keeps its names.
    QCOMPARE(filesBesideTheLock(win.tmp.path()), before);
    QCOMPARE(readBytes(win.path(QStringLiteral("mv.lock"))), lockBefore);
    QCOMPARE(win.w.cd1.FileName, nameBefore);
    QCOMPARE(win.w.archFinal, archBefore);
}

void TestCombination::failedSaveLeavesTheOldFileWhole() {
    Window win;
    setMinimal(win.w);
    win.choose(QStringLiteral("J01.VAC"));
    QVERIFY(win.w.mnuGuardar_Click());
    const QByteArray old = readBytes(win.path(QStringLiteral("J01.VAC")));
    setEverything(win.w);
    win.desk.messages.clear();

    // The disk takes no more than 200 bytes a file: the new file fails half-way.
    struct rlimit before;
    QVERIFY(getrlimit(RLIMIT_FSIZE, &before) == 0);
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    small.rlim_cur = 200;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    win.choose(QStringLiteral("J01.VAC"));
    const bool saved = win.w.mnuGuardar_Click();
    // The limit is restored before any check, because a failing QVERIFY returns at once and would
    // leave the cap on for the tests that follow.
    setrlimit(RLIMIT_FSIZE, &before);

    QVERIFY(!saved);
    // The file saved before keeps its bytes, so the new content must go elsewhere first and
    // replace the old only when it is whole.
    QCOMPARE(readBytes(win.path(QStringLiteral("J01.VAC"))), old);
    QCOMPARE(win.desk.messages.size(), 1);
    QVERIFY(win.desk.messages[0].text.startsWith(
        QStringLiteral(" No se pudo guardar la combinación J01.VAC:\r\n")));
    QCOMPARE(win.desk.messages[0].icon, Icon::Critical);
    // No temporary file is left behind.
    QCOMPARE(filesBesideTheLock(win.tmp.path()), (QStringList{"configmv.cfg", "J01.VAC"}));
}

void TestCombination::exitStaysOpenWhenTheSaveDoesNotHappen() {
    Window win;
    // The single Yes accepts saving before the exit; the dialog that follows is cancelled, so
    // nothing is saved and the program does not end.
    win.desk.answers = {Answer::Yes};
    win.choose(std::nullopt);
    win.w.mnuSalir_Click();
    QVERIFY(!win.w.programEnded);
    QCOMPARE(win.w.grupoElegido, 34);
    // The close box that follows keeps the window open without asking.
    int cancel = 0;
    win.w.Form_Unload(cancel);
    // A nonzero cancel keeps the window open; the one message is still the exit's question, so the
    // close box asked nothing.
    QVERIFY(cancel != 0);
    QCOMPARE(win.desk.messages.size(), 1);
    // A refused name keeps it open too; a good one lets it end.
    win.desk.answers = {Answer::Yes, Answer::Ok, Answer::Yes};
    win.choose(QStringLiteral("mvc.VAC"));
    win.w.mnuSalir_Click();
    QVERIFY(!win.w.programEnded);
    win.choose(QStringLiteral("J04.VAC"));
    win.w.mnuSalir_Click();
    QVERIFY(win.w.programEnded);
    QVERIFY(QFile::exists(win.path(QStringLiteral("J04.VAC"))));
}

void TestCombination::shortOrBadFileKeepsTheCombination_data() {
    // 226 is one value short of the 227 a combination has; -1 writes no file at all.
    QTest::addColumn<int>("valueCount");  // -1: no such file
    QTest::newRow("100 values") << 100;
    QTest::newRow("226 values") << 226;
    QTest::newRow("empty file") << 0;
    QTest::newRow("no such file") << -1;
}

void TestCombination::shortOrBadFileKeepsTheCombination() {
    QFETCH(int, valueCount);
    Window win;
    setEverything(win.w);
    const QStringList before = win.w.valoresCombinacion();
    const QString combActual = win.w.combActual;
    if (valueCount >= 0) {
        QStringList values;
        for (int i = 0; i < valueCount; ++i) values << QStringLiteral("1X2");
        writeBytes(win.path(QStringLiteral("J05.VAC")), lines(values));
    }
    win.choose(QStringLiteral("J05.VAC"));
    win.w.mnuAbrir_Click();
    QCOMPARE(win.desk.messages.size(), 1);
    QVERIFY(
        win.desk.messages[0].text.startsWith(QStringLiteral(" No se pudo abrir la combinación ")));
    if (valueCount >= 0)
        QVERIFY(win.desk.messages[0].text.endsWith(
            QStringLiteral("El archivo tiene %1 valores de los 227 de una combinación.")
                .arg(valueCount)));
    QCOMPARE(win.desk.messages[0].title, QStringLiteral(" Abrir Combinación"));
    // A failed open leaves every value, the combination in use and the .QUB name exactly as they
    // were.
    QCOMPARE(win.w.valoresCombinacion(), before);
    QCOMPARE(win.w.combActual, combActual);
    QCOMPARE(win.w.archFinal, win.path(QStringLiteral("J01.QUB")));
    // The reader finds a short file damaged, at no line, and a missing one unread.
    const CombinationRead read = readCombinationFile(win.path(QStringLiteral("J05.VAC")));
    QCOMPARE(read.failure.kind, valueCount >= 0 ? FailureKind::Damaged : FailureKind::Read);
    QCOMPARE(read.failure.file, win.path(QStringLiteral("J05.VAC")));
    QCOMPARE(read.failure.column, qint64(0));
    QCOMPARE(read.failure.systemError, valueCount >= 0 ? 0 : ENOENT);
    QVERIFY(read.values.isEmpty());
}

void TestCombination::damagedValueIsRefusedNamingItsLine_data() {
    // Line `line` of a sound file is replaced by `bytes` (its line end kept).
    QTest::addColumn<int>("line");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::newRow("general cell of five triples")
        << 3 << QByteArray("\"1X21X21X21X21X2\"")
        << "Línea 3: el partido 1 de la columna general («1X21X21X21X21X2») no es una casilla "
           "de signos (1, X, 2, 1X, 12, X2, 1X2 o vacía).";
    QTest::newRow("group cell in lower case")
        << 20 << QByteArray("\"x  \"")
        << "Línea 20: el partido 3 del grupo G1 («x  ») no es una casilla de signos (1, X, 2, "
           "1X, 12, X2, 1X2 o vacía).";
    QTest::newRow("base cell without its blanks")
        << 63 << QByteArray("\"1X\"")
        << "Línea 63: el partido 1 de la columna base C1 («1X») no es una casilla de signos (1, "
           "X, 2, 1X, 12, X2, 1X2 o vacía).";
    QTest::newRow("C6 cell of a byte no sign")
        << 218 << QByteArray("\"\xFF  \"")
        << "Línea 218: el partido 15 de la columna base C6 («ÿ  ») no es una casilla de signos "
           "(1, X, 2, 1X, 12, X2, 1X2 o vacía).";
    // These bytes have no character in Windows-1252 and are taken as control characters, each
    // shown as '?' in the message.
    QTest::newRow("bytes Windows-1252 leaves unassigned in a match name")
        << 171 << QByteArray("\"Betis\x81\x8D\x8F\x90\x9D\"")
        << "Línea 171: el nombre del partido 2 («Betis?????») lleva un carácter de control.";
    QTest::newRow("limit code with an upper-case figure")
        << 141 << QByteArray("\"1A\"")
        << "Línea 141: el límite de V del grupo G1 («1A») no es un código de límites (cifras "
           "0123456789abcde).";
    QTest::newRow("limit of C6 with a blank inside")
        << 219 << QByteArray("\"1 3\"")
        << "Línea 219: el límite de la columna base C6 («1 3») no es un código de límites "
           "(cifras 0123456789abcde).";
    QTest::newRow("result of two signs")
        << 156 << QByteArray("\"1X\"")
        << "Línea 156: el resultado del partido 2 («1X») no es un resultado (1, X, 2 o vacío).";
    QTest::newRow("matchday of three figures")
        << 2 << QByteArray("\"123\"")
        << "Línea 2: la jornada («123») no es una jornada (dos caracteres a lo sumo).";
    QTest::newRow("prize that is no number")
        << 223 << QByteArray("\"60.000,50\"")
        << "Línea 223: el premio de 14 aciertos («60.000,50») no es un importe.";
    QTest::newRow("negative price")
        << 202 << QByteArray("\"-.5\"")
        << "Línea 202: el coste de la apuesta («-.5») no es un importe.";
    QTest::newRow("text after the closing quote")
        << 5 << QByteArray("\"1  \"X")
        << "Línea 5: el partido 3 de la columna general («1  ») tiene las comillas mal cerradas.";
    QTest::newRow("a quote left open takes the next line in")
        << 172 << QByteArray("\"Sevilla")
        << "Línea 172: el nombre del partido 3 («Sevilla??») tiene las comillas mal cerradas.";
    // Only quoted values may hold quotes; a bare value that contains one is refused.
    QTest::newRow("a stray quote inside a bare value")
        << 186 << QByteArray("G1=\"1")
        << "Línea 186: el recuento («G1=\"1») lleva comillas dobles.";
}

void TestCombination::damagedValueIsRefusedNamingItsLine() {
    QFETCH(int, line);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    Window source;
    setEverything(source.w);
    source.choose(QStringLiteral("J05.VAC"));
    QVERIFY(source.w.mnuGuardar_Click());
    QList<QByteArray> fileLines = readBytes(source.path(QStringLiteral("J05.VAC"))).split('\n');
    QCOMPARE(fileLines.size(), kCombinationValueCount + 1);
    // split on '\n' leaves each line ending in '\r', which the replacement must keep; lines count
    // from 1, hence line - 1.
    fileLines[line - 1] = bytes + '\r';

    // The reading window holds the minimal combination, so any value taken from the damaged file
    // would show in the comparison.
    Window win;
    setMinimal(win.w);
    const QStringList before = win.w.valoresCombinacion();
    const QString combActual = win.w.combActual;
    writeBytes(win.path(QStringLiteral("J05.VAC")), fileLines.join('\n'));
    win.choose(QStringLiteral("J05.VAC"));
    win.w.mnuAbrir_Click();
    QCOMPARE(win.desk.messages.size(), 1);
    QCOMPARE(win.desk.messages[0].text, QStringLiteral(" No se pudo abrir la combinación ") +
                                            win.path(QStringLiteral("J05.VAC")) +
                                            QStringLiteral(":\r\n") + message);
    QCOMPARE(win.desk.messages[0].title, QStringLiteral(" Abrir Combinación"));
    QCOMPARE(win.w.valoresCombinacion(), before);
    QCOMPARE(win.w.combActual, combActual);
    QCOMPARE(win.w.archFinal, win.path(QStringLiteral("J01.QUB")));
    // The reader says where: the line, which the window puts before the reason.
    const CombinationRead read = readCombinationFile(win.path(QStringLiteral("J05.VAC")));
    QCOMPARE(read.failure.kind, FailureKind::Damaged);
    QCOMPARE(read.failure.file, win.path(QStringLiteral("J05.VAC")));
    QCOMPARE(read.failure.column, qint64(line));
    // The reader's reason carries no line; the window adds "Línea N: " from failure.column before
    // it.
    QCOMPARE(QStringLiteral("Línea %1: ").arg(line) + read.failure.reason, message);
    QVERIFY(read.values.isEmpty());
}

void TestCombination::saveRefusesWhatCouldNotBeOpened() {
    Window win;
    setMinimal(win.w);
    win.choose(QStringLiteral("J01.VAC"));
    QVERIFY(win.w.mnuGuardar_Click());
    const QByteArray old = readBytes(win.path(QStringLiteral("J01.VAC")));
    // A limit box keeps what is typed into it until the conditions are checked.
    win.w.Text4(13).text = QStringLiteral("3x");
    win.choose(QStringLiteral("J01.VAC"));
    // The typed "3x" is refused at save time, so the save fails and the file on disk keeps its old
    // bytes.
    QVERIFY(!win.w.mnuGuardar_Click());
    QCOMPARE(readBytes(win.path(QStringLiteral("J01.VAC"))), old);
    QCOMPARE(win.desk.messages.size(), 1);
    QCOMPARE(win.desk.messages[0].text,
             QStringLiteral(" No se pudo guardar la combinación J01.VAC:\r\nEl límite de la "
                            "columna base C1 («3x») no es un código de límites (cifras "
                            "0123456789abcde)."));
    // Refused by the engine at the value's number (the box of C1 is value 150).
    QByteArray bytes;
    const Failure refused = combinationBytes(win.w.valoresCombinacion(), &bytes);
    QCOMPARE(refused.kind, FailureKind::Refused);
    QCOMPARE(refused.column, qint64(150));
    QVERIFY(bytes.isEmpty());
    // The writer refuses before touching the file: same reason as combinationBytes, the file named
    // in the failure, and the old bytes kept.
    const Failure written =
        writeCombinationFile(win.path(QStringLiteral("J01.VAC")), win.w.valoresCombinacion());
    QCOMPARE(written.kind, FailureKind::Refused);
    QCOMPARE(written.file, win.path(QStringLiteral("J01.VAC")));
    QCOMPARE(written.reason, refused.reason);
    QCOMPARE(readBytes(win.path(QStringLiteral("J01.VAC"))), old);
}

void TestCombination::openFromAnotherFolderIsRefused() {
    Window win;
    QDir(win.tmp.path()).mkdir(QStringLiteral("otra"));
    // A file of 227 values, the right count, so the refusal can only come from its folder.
    writeBytes(win.path(QStringLiteral("otra/J06.VAC")),
               lines(QStringList(227, QStringLiteral("1  "))));
    setMinimal(win.w);
    const QStringList before = win.w.valoresCombinacion();
    win.choose(QStringLiteral("otra/J06.VAC"));
    win.w.mnuAbrir_Click();
    QCOMPARE(win.desk.messages.size(), 1);
    QCOMPARE(win.desk.messages[0].text,
             QStringLiteral(" No se puede cambiar de carpeta de trabajo"));
    QCOMPARE(win.desk.messages[0].title, QStringLiteral(" Carpeta Incorrecta!!"));
    QCOMPARE(win.desk.messages[0].icon, Icon::Exclamation);
    QCOMPARE(win.w.valoresCombinacion(), before);
    QCOMPARE(win.w.cd1.FileName, win.path(QStringLiteral("J01.VAC")));
    // A cancelled dialog says nothing and changes nothing.
    win.choose(std::nullopt);
    win.w.mnuAbrir_Click();
    // The cancelled dialog added no message to the one already shown.
    QCOMPARE(win.desk.messages.size(), 1);
    QCOMPARE(win.w.valoresCombinacion(), before);
}

void TestCombination::openingTheCombinationInUseChangesNothing() {
    Window win;
    setMinimal(win.w);
    win.choose(QStringLiteral("J01.VAC"));
    QVERIFY(win.w.mnuGuardar_Click());
    win.w.tabla.setText(1, 2, QStringLiteral("X  "));  // changed since
    // "./J01.VAC" names the file in use by another path; it is recognised as the same, so the edit
    // made since the save stays and nothing is said.
    win.choose(QStringLiteral("./J01.VAC"));
    win.w.mnuAbrir_Click();
    QCOMPARE(win.w.tabla.text(1, 2), QStringLiteral("X  "));
    QVERIFY(win.desk.messages.isEmpty());
}

void TestCombination::firstLoadOpensTheStoredTitle_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("dialog");
    // Only a stored title with no folder, longer than two characters, is opened without a dialog;
    // an empty title opens nothing and asks nothing.
    QTest::newRow("a bare title opens directly") << "J07.VAC" << false;
    QTest::newRow("two characters ask") << "J7" << true;
    QTest::newRow("a title with a folder asks") << "C:\\Q\\J07.VAC" << true;
    QTest::newRow("no title: nothing to open") << "" << false;
}

void TestCombination::firstLoadOpensTheStoredTitle() {
    QFETCH(QString, title);
    QFETCH(bool, dialog);
    QTemporaryDir dir;
    {
        // The block ends this window before the new one loads the folder; dire is pointed at dir
        // so that saving there is not refused as another folder.
        Window win;  // makes the combination J07.VAC in a folder of its own
        setEverything(win.w);
        win.chooseAbsolute(dir.filePath(QStringLiteral("J07.VAC")));
        win.w.dire = dir.path() + QLatin1Char('/');
        QVERIFY(win.w.mnuGuardar_Click());
    }
    // The title is appended last, where saving puts it.
    QStringList settings = defaultSettingsItems();
    settings << title;
    QByteArray bytes;
    QVERIFY(quotedLinesBytes(settings, &bytes));
    writeBytes(dir.filePath(QStringLiteral("configmv.cfg")), bytes);

    platform::ScriptedDesktop desk;
    platform::TextPrinter printer;
    MainForm w(desk, printer, dir.path());
    w.load();
    // Each dialog the load opens shows as one request; with none queued, the asking rows leave the
    // fresh combination, matchday "01".
    QCOMPARE(desk.fileRequests.size(), dialog ? 1 : 0);
    QVERIFY(desk.messages.isEmpty());
    if (title == QLatin1String("J07.VAC")) {
        const QString path = dir.filePath(title);
        QCOMPARE(w.combActual, path);
        QCOMPARE(w.cd1.FileName, path);
        QCOMPARE(w.archFinal, dir.filePath(QStringLiteral("J07.QUB")));
        QCOMPARE(w.Text11.text, QStringLiteral("23"));
        QCOMPARE(w.tablae.text(1, 0), QStringLiteral("Peña 1-Atlético, «B»"));
        // The price box shows the stored 0.75 with a decimal comma, while costes holds the number.
        QCOMPARE(w.cfglo.Text1(0).text, QStringLiteral("0,75"));
        QCOMPARE(w.costes[0], 0.75);
    } else {
        QCOMPARE(w.Text11.text, QStringLiteral("01"));
    }
}

void TestCombination::deleteRemovesTheDevelopments() {
    Window win;
    // Only J08.VAC and its developments named J08r, J08z, J08u, J08d, J08i and J08- go; J08.QUB,
    // J08s.QUB and mvc.QUB stay.
    const QStringList made{"J08.VAC",  "J08r.QUB", "J08z.QUB", "J08u.QUB", "J08d.QUB",
                           "J08i.QUB", "J08-.QUB", "J08.QUB",  "J08s.QUB", "mvc.QUB"};
    for (const QString& f : made) writeBytes(win.path(f), "x");
    win.choose(QStringLiteral("J08.VAC"));
    win.w.mnuBorrarC_Click();
    QVERIFY(win.desk.messages.isEmpty());
    QCOMPARE(filesBesideTheLock(win.tmp.path()), (QStringList{"J08.QUB", "J08s.QUB", "mvc.QUB"}));
    QCOMPARE(win.desk.fileRequests.last().dialogTitle,
             QStringLiteral(" Borrar combinación y sus archivos ... "));
    // The dialog names the combination in use again.
    QCOMPARE(win.w.cd1.FileName, win.path(QStringLiteral("J01.VAC")));
    QCOMPARE(win.w.modoAccion, 1);
}

void TestCombination::deleteRefusesTheCombinationInUse_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("text");
    QTest::newRow("the combination in use") << "J01.VAC"
                                            << " La combinación no debe estar en USO";
    // A path through another folder that resolves to the file in use is refused like the plain
    // name.
    QTest::newRow("the same file by another path") << "./otra/../J01.VAC"
                                                   << " La combinación no debe estar en USO";
    QTest::newRow("not a combination") << "configmv.cfg"
                                       << " Solo se borran combinaciones (*.VAC)";
}

void TestCombination::deleteRefusesTheCombinationInUse() {
    QFETCH(QString, chosen);
    QFETCH(QString, text);
    Window win;
    QDir(win.tmp.path()).mkdir(QStringLiteral("otra"));
    for (const char* f : {"J01.VAC", "J01r.QUB", "configmv.cfg"})
        writeBytes(win.path(QLatin1String(f)), "x");
    win.choose(chosen);
    win.w.mnuBorrarC_Click();
    QCOMPARE(win.desk.messages.size(), 1);
    QCOMPARE(win.desk.messages[0].text, text);
    QCOMPARE(win.desk.messages[0].title, QStringLiteral(" Borrar combinación y sus archivos"));
    // After any refusal, all three files are still there.
    QCOMPARE(filesBesideTheLock(win.tmp.path()),
             (QStringList{"configmv.cfg", "J01.VAC", "J01r.QUB"}));
}

void TestCombination::settingsDialogKeepsTheCombinationInUse() {
    Window win;
    setMinimal(win.w);
    win.choose(QStringLiteral("J01.VAC"));
    QVERIFY(win.w.mnuGuardar_Click());
    ScriptedHost host;
    win.w.setHost(&host);
    // The host unloads every modal form as soon as it opens, so the settings dialog is shown and
    // closed at once.
    host.whileModal = [](Form& f) { f.unload(); };
    QVERIFY(click(win.w, QStringLiteral("mnuBole")));
    // The stored title does not take the place of the full path.
    QCOMPARE(win.w.combActual, win.path(QStringLiteral("J01.VAC")));
    // The delete must still find the combination in use, so the title written by the settings
    // dialog has not replaced its full path.
    win.choose(QStringLiteral("J01.VAC"));
    win.w.mnuBorrarC_Click();
    QVERIFY(QFile::exists(win.path(QStringLiteral("J01.VAC"))));
    QCOMPARE(win.desk.messages.last().text, QStringLiteral(" La combinación no debe estar en USO"));
}

void TestCombination::generatorNamesTheCombinationBySaving() {
    Window win;
    // With no file names and no combination in use, archivos() recomputes the derived names from
    // empty ones.
    win.w.cd1.FileName.clear();
    win.w.cd1.FileTitle.clear();
    win.w.combActual.clear();
    win.w.archivos();
    setColumn(win.w.tabla, 2, QStringLiteral("411111111111111"));
    // The development asks for a name first; "J10" gets ".VAC", the combination is saved under it
    // and the development goes to J10.QUB.
    win.choose(QStringLiteral("J10"));
    win.w.Command1_Click();
    QVERIFY(QFile::exists(win.path(QStringLiteral("J10.VAC"))));
    QVERIFY(QFile::exists(win.path(QStringLiteral("J10.QUB"))));
    QCOMPARE(win.w.combActual, win.path(QStringLiteral("J10.VAC")));
    // The general column develops to three columns, as the DF count shows.
    QCOMPARE(win.w.Text8(2).text, QStringLiteral("DF=  3"));
}

// QTEST_MAIN supplies main(), which runs every slot of TestCombination in the order declared.
QTEST_MAIN(TestCombination)
#include "test_combination.moc"
