// The AD243 window on the main window: its load, the generator behind its
// action list, the development and AD243 viewers with their paging, the
// scrutiny on screen and on paper, the printed page, and its life as a modal
// window.
#include <QLocale>
#include <QtTest>
#include <cerrno>
#include <memory>

#include "base/file_calls.h"
#include "base/staged_file.h"
#include "base/text.h"
#include "forms/testing/scripted_host.h"
#include "output/ad243.h"
#include "tests/output/ad243_fixtures.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;
using platform::Icon;

namespace {

// Title of the AD243 window's message boxes.
const QString kTitle = QStringLiteral("Morvalen  AD243 ");
// Shown at the start of every generation, before any other check. afterReminder drops it.
const QString kReminder = QStringLiteral(
    "DEBE INTRODUCIR:\r\nLA JORNADA ACTUAL\r\nLA FECHA DE CELEBRACIÓN,DOMINGO\r\n LA Delegación y "
    "Receptor");
// The refusal when the general cell of match 15 is "X  ".
const QString kTooFew =
    QStringLiteral("Este proceso no se puede\r\n realizar con tan pocas series!!");
// Summary line for FX-B: jornada 09, date 121002, 48 bets on 6 slips, and 24,00€ = 48 × 0,50.
const QString kFxbCpasov = QStringLiteral("09 De 121002         Ap/Bo=48/      6| 24,00€/3.993 Pt");

// Main window with the seven settings boxes filled. Box 0 is the bet price; boxes 1 to 6 are the
// prizes for 15 down to 10 hits, as the printed scrutiny multiplies them. prices needs at least
// seven entries.
struct Ad243Window {
    LoadedWindow w;
    EDITaD234& v = w.form.EDITaD234;
    explicit Ad243Window(const QStringList& prices = {"0.5", "500000", "60000", "900", "120", "9",
                                                      "5"}) {
        for (int i = 0; i <= 6; ++i) w.form.cfglo.Text1(i).text = prices[i];
    }
    QString ad() const { return w.form.dire + "ad243"; }
    QString pure() const { return w.form.dire + "mv.tmp"; }
    // FX-B's AD243 file in the data folder, as the generator writes it.
    void writeFxbAd243() {
        writeBytes(pure(), developmentOf(fxbColumns()));
        QVERIFY(generateAd243(pure(), "1  ", {"09", "121002", "12", "34567"},
                              w.form.dire + "ordenado.qub", ad())
                    .written());
    }
    // Command68 on the main window opens the AD243 window.
    void open() { QVERIFY(click(w.form, "Command68")); }
    // Jornada, date, delegation and receptor go into Text20(1..4), so fields needs four entries.
    void type(const QStringList& fields) {
        for (int i = 1; i <= 4; ++i) v.Text20(i).text = fields[i - 1];
    }
    void action(int item) {
        v.List18.listIndex = item - 1;
        QVERIFY(click(v, "List18"));
    }
    // The four fields, then Text30 (FX-B's "08", printed as its CRC), then the slip, bet and cost
    // boxes Text28(0..2).
    QStringList boxes() const {
        return {v.Text20(1).text, v.Text20(2).text, v.Text20(3).text, v.Text20(4).text,
                v.Text30.text,    v.Text28(0).text, v.Text28(1).text, v.Text28(2).text};
    }
    // Slip j of the page shown: its number, its last bet slot, its bet digits, then one row per
    // match.
    QStringList column(int j) const { return v.List3(j).items; }
    // The messages after the reminder every generation starts with.
    QStringList afterReminder() const {
        QStringList m = w.desk.messageTexts();
        if (!m.isEmpty() && m[0] == kReminder) m.removeFirst();
        return m;
    }
};

// boxes() for FX-B's file; 24,00€ is 48 bets × 0,50.
const QStringList kFxbBoxes{"09", "121002",       "12",           "34567",
                            "08", "Bol.=      6", "Apu.=     48", "24,00€/3.993 Pt"};
// boxes() with no file: zero counts and a cost with no integer digit.
const QStringList kEmptyBoxes{"", "", "", "", "", "Bol.=      0", "Apu.=      0", ",00€/0 Pt"};

// Every line of a printed document, page after page.
QStringList allLines(const platform::TextPrinter::Document& d) {
    QStringList out;
    for (const QStringList& page : d.pages) out += page;
    return out;
}

}  // namespace

class TestEditAd234 : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void loadShowsTheFileHeader();
    void loadReadsThePricesAsTheSettingsShowThem();
    void loadWithoutAFileCreatesNone();
    void loadRefusesADamagedFile_data();
    void loadRefusesADamagedFile();
    void generaWritesTheFileAndShowsIt();
    void generaRefusesAndKeepsTheOldFile_data();
    void generaRefusesAndKeepsTheOldFile();
    void generaOneDigitJornada();
    void generaTellsTheBetsLeftOut();
    void generaTellsTheOtherSpellingsThatStay_data();
    void generaTellsTheOtherSpellingsThatStay();
    void generaWriteFailure();
    void visualizaShowsSlipsOfTheDevelopment();
    void visualizaPaging();
    void visualizaRefusesADamagedPage();
    void verShowsTheAd243File();
    void verPaging();
    void verWithoutAFileOrSlips();
    void escrutadOnScreen_data();
    void escrutadOnScreen();
    void escrutadOnPaper();
    void escrutadCostsAndAmounts_data();
    void escrutadCostsAndAmounts();
    void escrutadWithoutAFile();
    void label24ClearsTheResults();
    void hideKeepsThePageCloseUnloads();
    void shownAgainAfterTheSettingsCostsAtTheNewPrice_data();
    void shownAgainAfterTheSettingsCostsAtTheNewPrice();
    void printThePage();
    void printThePageWithAFailingPrinter();
    void printTheWindow();
    void listingFailingAtAnyCallEndsThere_data();
    void listingFailingAtAnyCallEndsThere();
    void helpTexts();
    void menuEntryOpensTheWindow();
};

void TestEditAd234::initTestCase() {
    // Spanish locale, since the expected texts use a decimal comma and thousands points.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
}

void TestEditAd234::loadShowsTheFileHeader() {
    Ad243Window f({"0.3", "500000", "60000", "900", "120", "9", "5"});
    f.writeFxbAd243();
    // tab15 row 3 shows as List4 item 2, and tabla row 5, column 2 as List6 item 4: rows count
    // from 1, items from 0.
    f.w.form.tab15.setText(3, 0, "X");
    f.w.form.tabla.setText(5, 2, "1X2");
    f.open();
    QVERIFY(f.v.isShown());
    QCOMPARE(f.w.form.desElegido, 0);
    QCOMPARE(f.boxes().mid(0, 5), kFxbBoxes.mid(0, 5));
    QCOMPARE(f.v.Text28(1).text, kFxbBoxes[6]);
    QCOMPARE(f.v.Text28(0).text, kFxbBoxes[5]);
    QCOMPARE(f.w.form.cpasov, kFxbCpasov);
    // precioApuesta stays 0.5 with box 0 at 0.3, while preciosAD copies every box as it stands.
    QCOMPARE(f.v.precioApuesta, 0.5);
    QCOMPARE(f.v.preciosAD[0], 0.3);
    QCOMPARE(f.v.preciosAD[6], 5.0);
    QCOMPARE(f.v.List4.listCount(), 15);
    QCOMPARE(f.v.List4.item(2), "X");
    QCOMPARE(f.v.List6.item(4), "1X2");
    QCOMPARE(f.v.tablaSignos[51], QChar('1'));
    QCOMPARE(f.v.tablaSignos[95], QChar('2'));
    // modoVista 0: nothing has been viewed yet.
    QCOMPARE(f.v.modoVista, 0);
    QVERIFY(f.w.desk.messages.isEmpty());
}

// The settings dialog shows its amounts with a decimal comma and thousands points.
void TestEditAd234::loadReadsThePricesAsTheSettingsShowThem() {
    // The boxes are written as the settings show them, and each parses to the plain number checked
    // below.
    Ad243Window f({"0,75", "1.200.000,00", "60.000,00", "900,00", "120,00", "9,50", "5,00"});
    f.open();
    QCOMPARE(f.v.precioApuesta, 0.75);
    const double prices[7] = {0.75, 1200000, 60000, 900, 120, 9.5, 5};
    for (int i = 0; i <= 6; ++i) QCOMPARE(f.v.preciosAD[i], prices[i]);
}

void TestEditAd234::loadWithoutAFileCreatesNone() {
    Ad243Window f;
    f.open();
    QCOMPARE(f.boxes(), kEmptyBoxes);
    // Opening only reads: it creates no empty file.
    QVERIFY(!QFile::exists(f.ad()));
    QVERIFY(f.w.desk.messages.isEmpty());
}

// cut truncates the file first (0 means no cut), then put overwrites bytes from at. 860 is 6 × 123
// + 122. "4" at byte 5 makes the start C01244. "000007" at byte 29 claims seven slips, and
// "00004A" at byte 21 is a bet count containing a letter.
void TestEditAd234::loadRefusesADamagedFile_data() {
    QTest::addColumn<int>("at");
    QTest::addColumn<QByteArray>("put");
    QTest::addColumn<int>("cut");
    QTest::addColumn<QString>("reason");
    QTest::newRow("860 bytes") << 0 << QByteArray() << 860
                               << "el archivo tiene 860 bytes, que no son registros enteros de 123";
    QTest::newRow("C01244") << 5 << QByteArray("4") << 0 << "la cabecera no empieza por C01243";
    QTest::newRow("7 slips") << 29 << QByteArray("000007") << 0
                             << "la cabecera indica 7 boletos y el archivo tiene 6";
    QTest::newRow("00004A") << 21 << QByteArray("00004A") << 0
                            << "el número de apuestas de la cabecera no es válido";
}

void TestEditAd234::loadRefusesADamagedFile() {
    QFETCH(int, at);
    QFETCH(QByteArray, put);
    QFETCH(int, cut);
    QFETCH(QString, reason);
    Ad243Window f;
    f.writeFxbAd243();
    QByteArray bytes = readBytes(f.ad());
    if (cut) bytes = bytes.left(cut);
    // With an empty put nothing is overwritten, so the 860-byte row is the truncation alone.
    bytes.replace(at, put.size(), put);
    writeBytes(f.ad(), bytes);
    f.open();
    QCOMPARE(f.w.desk.messages.size(), 1);
    // The reason follows a fixed heading. The boxes stay empty and the file keeps exactly the
    // bytes written.
    QCOMPARE(f.w.desk.messages[0].text, "Archivo AD243 dañado:\r\n" + reason);
    QCOMPARE(f.w.desk.messages[0].title, kTitle);
    QCOMPARE(f.boxes(), kEmptyBoxes);
    QCOMPARE(readBytes(f.ad()), bytes);
}

void TestEditAd234::generaWritesTheFileAndShowsIt() {
    Ad243Window f;
    writeBytes(f.pure(), developmentOf(fxbColumns()));
    // tabla(15, 2) is the general cell of match 15, which the generation reads.
    f.w.form.tabla.setText(15, 2, "1  ");
    f.open();
    // A stale result in List22 that the generation must clear.
    f.v.List22.addItem("15= 3");
    f.type({"09", "121002", "12", "34567"});
    f.action(1);
    // On success the reminder is the only message.
    QCOMPARE(f.w.desk.messageTexts(), QStringList{kReminder});
    QCOMPARE(f.w.desk.messages[0].title, kTitle);
    QCOMPARE(f.w.desk.messages[0].icon, Icon::Exclamation);
    // The hash pins the whole file byte for byte.
    QCOMPARE(sha256Hex(readBytes(f.ad())),
             QByteArray("4ee36776194082715520b9ad7f94626f6b990ee2e0207a821a6e663a60f49ad7"));
    // ordenado.qub is 734 bytes; the room limit in generaWriteFailure builds on that size.
    QCOMPARE(readBytes(f.w.form.dire + "ordenado.qub").size(), 734);
    QCOMPARE(f.boxes(), kFxbBoxes);
    QCOMPARE(f.w.form.cpasov, kFxbCpasov);
    // Text32 shows the development's name after the mark of its dropped folders.
    QCOMPARE(f.v.Text32.text, ".../mv.tmp");
    // The new file is shown as item 2 would show it: modoVista 2 with its 48 bets.
    QCOMPARE(f.v.modoVista, 2);
    QCOMPARE(f.v.napVista, 48);
    QCOMPARE(f.v.List22.listCount(), 0);
    // Once done the progress bar is hidden again; its maximum was the 48 bets.
    QVERIFY(!f.w.form.ProgressBar1.visible);
    QCOMPARE(f.w.form.ProgressBar1.max, 48);
    QVERIFY(f.w.desk.repaints > 0);
}

void TestEditAd234::generaRefusesAndKeepsTheOldFile_data() {
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    // Each row gives the fields and the match-15 cell, the expected message and its title. Only
    // the cell row has another title.
    const QStringList fxb{"09", "121002", "12", "34567"};
    const QString missing =
        QStringLiteral("FALTAN LOS DATOS DE ENTRADA\r\n\r\nJornada, Fecha, Delegación, Receptor");
    const QString incorrect = QStringLiteral(
        "DATOS DE ENTRADA INCORRECTOS\r\n\r\nJornada: 2 cifras, Fecha: 6, Delegación: 2, "
        "Receptor: 5");
    QTest::newRow("no jornada") << QStringList{"", "121002", "12", "34567"} << "1  " << missing
                                << kTitle;
    QTest::newRow("no delegación")
        << QStringList{"09", "121002", "", "34567"} << "1  " << missing << kTitle;
    // "8926" has four digits where the receptor needs five.
    QTest::newRow("receptor 8926")
        << QStringList{"09", "121002", "12", "8926"} << "1  " << incorrect << kTitle;
    QTest::newRow("cell X") << fxb << "X  " << kTooFew << "Proceso no Realizado!!";
}

void TestEditAd234::generaRefusesAndKeepsTheOldFile() {
    QFETCH(QStringList, fields);
    QFETCH(QString, cell);
    QFETCH(QString, message);
    QFETCH(QString, title);
    Ad243Window f;
    // A good file is made first, so the refusal can be seen to keep it.
    f.writeFxbAd243();
    const QByteArray old = readBytes(f.ad());
    const QByteArray oldOrdered = readBytes(f.w.form.dire + "ordenado.qub");
    f.w.form.tabla.setText(15, 2, cell);
    f.open();
    f.type(fields);
    f.action(1);
    QCOMPARE(f.afterReminder(), QStringList{message});
    QCOMPARE(f.w.desk.messages.last().title, title);
    // Both files keep their bytes, and the window still shows the old bet count and summary.
    QCOMPARE(readBytes(f.ad()), old);
    QCOMPARE(readBytes(f.w.form.dire + "ordenado.qub"), oldOrdered);
    QCOMPARE(f.v.Text28(1).text, kFxbBoxes[6]);
    QCOMPARE(f.w.form.cpasov, kFxbCpasov);
    QVERIFY(!f.w.form.ProgressBar1.visible);
}

void TestEditAd234::generaOneDigitJornada() {
    Ad243Window f;
    writeBytes(f.pure(), developmentOf(fxbColumns()));
    f.open();
    f.type({"5", "121002", "12", "34567"});
    f.action(1);
    // A one-digit jornada is padded to "05": in the file at bytes 6 and 7, in the box, and in the
    // summary line.
    QCOMPARE(readBytes(f.ad()).mid(6, 2), QByteArray("05"));
    QCOMPARE(f.v.Text20(1).text, "05");
    QVERIFY(f.w.form.cpasov.startsWith("05 De 121002         Ap/Bo=48/"));
}

void TestEditAd234::generaTellsTheBetsLeftOut() {
    Ad243Window f;
    QStringList cells;
    // Matches 1 to 4 take all three signs, 5 to 14 only "1", and match 15 "1X", while the general
    // cell of match 15 is "1  ".
    for (int k = 1; k <= 15; ++k) cells << (k <= 4 ? "1X2" : k == 15 ? "1X " : "1  ");
    writeBytes(f.pure(), developmentOf(pureColumns(cells)));
    f.w.form.tabla.setText(15, 2, "1  ");
    f.open();
    f.type({"09", "121002", "12", "34567"});
    f.action(1);
    // The 81 bets with X on match 15 are left out. This is reported with an information icon, not
    // treated as a refusal.
    QCOMPARE(f.afterReminder(),
             QStringList{"No entran en el AD243 81 apuestas:\r\nsu signo del 15 no está en la "
                         "columna general."});
    QCOMPARE(f.w.desk.messages.last().icon, Icon::Information);
    QCOMPARE(f.w.desk.messages.last().title, kTitle);
    // The 81 kept bets fill 11 slips of 8 (10 full and one holding a single bet). So napVista
    // counts 88 slots, and the file holds 12 records: the header plus 11.
    QCOMPARE(f.v.napVista, 88);
    QCOMPARE(readBytes(f.ad()).size(), 123 * 12);
}

void TestEditAd234::generaTellsTheOtherSpellingsThatStay_data() {
    QTest::addColumn<QStringList>("others");  // old files of other spellings, all staying
    QTest::addColumn<QList<int>>("errors");   // why each removal fails, in the order of names
    QTest::addColumn<QString>("said");
    const QString lead = QStringLiteral("Se ha creado el archivo ad243, pero ");
    QTest::newRow("one") << QStringList{"AD243"} << QList<int>{EACCES}
                         << lead +
                                "el archivo AD243 que había con otras mayúsculas no se ha "
                                "podido borrar (No tiene permiso): siguen los dos en la carpeta.";
    QTest::newRow("two, one reason")
        << QStringList{"Ad243", "AD243"} << QList<int>{EACCES, EACCES}
        << lead +
               "los archivos AD243 y Ad243 que había con otras mayúsculas no se han podido "
               "borrar (No tiene permiso): siguen los tres en la carpeta.";
    QTest::newRow("three, two reasons")
        << QStringList{"AD243", "Ad243", "aD243"} << QList<int>{EACCES, EBUSY, EACCES}
        << lead +
               "los archivos AD243 (No tiene permiso), Ad243 (El archivo está en uso) y aD243 "
               "(No tiene permiso) que había con otras mayúsculas no se han podido borrar: "
               "siguen los cuatro en la carpeta.";
}

// Every old file of another spelling that stays beside the new one is named.
void TestEditAd234::generaTellsTheOtherSpellingsThatStay() {
    QFETCH(QStringList, others);
    QFETCH(QList<int>, errors);
    QFETCH(QString, said);
    Ad243Window f;
    writeBytes(f.pure(), developmentOf(fxbColumns()));
    f.open();
    f.type({"09", "121002", "12", "34567"});
    f.action(1);  // the file is there: the next runs replace it alike
    // Old files under other spellings, written after the first run so that this counted run
    // removes them and its counts include those removals.
    for (const QString& name : others) writeBytes(f.w.form.dire + name, "old");
    // Zero turns file-call failures off and restarts their count; -1 does the same for the disk's
    // own calls.
    failFileCallsForTesting(0);        // counts every file call from here
    DiskFile::failCallForTesting(-1);  // counts the disk's calls from here
    f.action(1);
    const qint64 calls = fileCallsForTesting();
    const int diskCalls = DiskFile::callsForTesting();
    // When nothing fails, removal works: none of the other spellings survives.
    for (const QString& name : others) QVERIFY(!QFile::exists(f.w.form.dire + name));

    for (const QString& name : others) writeBytes(f.w.form.dire + name, "old");
    f.w.desk.messages.clear();
    // The removals are the last calls, one for each name in their order. The
    // denied ones fail as counted by every file call; one other error, as
    // counted by the disk's calls.
    QList<qint64> denied;
    int other = -1;
    // Example with three names and N file calls: fromEnd runs 3, 2, 1, so the removals are calls
    // N−2, N−1 and N. In the third row the first and third get EACCES, and the middle one fails as
    // disk call diskCalls − 2 with EBUSY.
    for (qsizetype i = 0; i < errors.size(); ++i) {
        const qsizetype fromEnd = errors.size() - i;
        if (errors[i] == EACCES)
            denied << calls - fromEnd + 1;
        else
            other = diskCalls - int(fromEnd);
    }
    failFileCallsForTesting(denied, EACCES);
    // When every error is EACCES, other stays −1, which turns the disk failure off; ENOSPC is then
    // never raised.
    DiskFile::failCallForTesting(other, other < 0 ? ENOSPC : EBUSY);
    f.action(1);
    failFileCallsForTesting(0);
    DiskFile::failCallForTesting(-1);
    // One message names each file that stayed with its reason, and states a reason once when all
    // the reasons are alike.
    QCOMPARE(f.afterReminder(), QStringList{said});
    QCOMPARE(f.w.desk.messages.last().icon, Icon::Exclamation);
    // The others keep their content, and the new file is still whole at seven records.
    for (const QString& name : others) QCOMPARE(readBytes(f.w.form.dire + name), QByteArray("old"));
    QCOMPARE(readBytes(f.ad()).size(), 123 * 7);
    QCOMPARE(f.boxes(), kFxbBoxes);  // the new file is shown
}

void TestEditAd234::generaWriteFailure() {
    Ad243Window f;
    f.writeFxbAd243();
    const QByteArray old = readBytes(f.ad());
    QByteArray damaged = fxbColumns();
    // Bets are 15 bytes long; this blanks byte 2 of bet 20 (index 19), and the generation stops at
    // that bet.
    damaged[15 * 19 + 2] = ' ';
    f.open();
    // New fields are typed, so the checks below can tell the kept file from a new one. The typed
    // jornada stays in its box.
    f.type({"10", "131002", "12", "34567"});
    writeBytes(f.pure(), developmentOf(damaged));
    f.action(1);
    QCOMPARE(f.afterReminder(),
             QStringList{"Archivo de desarrollo dañado:\r\nla apuesta 20 no es válida."});
    // The old file is untouched after the damaged development.
    QCOMPARE(readBytes(f.ad()), old);

    writeBytes(f.pure(), developmentOf(fxbColumns()));
    f.w.desk.messages.clear();
    // Room for 1103 bytes: ordenado.qub's 734 plus three 123-byte records, fewer than the seven a
    // new file needs. Setting -1 lifts the limit.
    DiskFile::setRoomForTesting(734 + 123 + 2 * 123);
    f.action(1);
    DiskFile::setRoomForTesting(-1);
    // The write failure gives one non-empty message; its wording is not pinned here.
    QCOMPARE(f.afterReminder().size(), 1);
    QVERIFY(!f.afterReminder()[0].isEmpty());
    QCOMPARE(readBytes(f.ad()), old);
    QVERIFY(!f.w.form.ProgressBar1.visible);
    // The counts still come from the old file, while the typed jornada "10" stays.
    QCOMPARE(f.v.Text28(1).text, kFxbBoxes[6]);
    QCOMPARE(f.v.Text20(1).text, "10");
}

void TestEditAd234::visualizaShowsSlipsOfTheDevelopment() {
    Ad243Window f;
    f.writeFxbAd243();
    writeBytes(f.w.form.archIdenticos, developmentOf(numberedColumns(1, 57, '1')));
    f.open();
    // Item 1 of List9(1) views the development in archIdenticos (tipoVista 7, modoVista 1).
    f.v.List9(1).listIndex = 1;
    QVERIFY(click(f.v, "List9(1)"));
    QCOMPARE(f.v.tipoVista, 7);
    QCOMPARE(f.v.modoVista, 1);
    QCOMPARE(f.v.napVista, 57);
    // 57 bets give 7 full slips and an eighth holding one bet, so slip 8 shows slot 64 as its last
    // and a single bet digit.
    QCOMPARE(f.column(8).mid(0, 3), (QStringList{"       8", "      64", "1"}));
    // Each column has 18 rows: number, last slot, bet digits, then 15 match rows.
    QCOMPARE(f.column(8).size(), 18);
    QCOMPARE(f.column(8)[3].size(), 1);
    QCOMPARE(f.column(1).mid(0, 3), (QStringList{"       1", "       8", "12345678"}));
    // Match 1 of bets 1..8 runs 1, X, 2 with the column number.
    QCOMPARE(f.column(1)[3], "X21X21X2");
    QCOMPARE(f.column(1)[17], "11111111");
    // " 7 +  1 Bo" counts the 7 full slips plus one, and 57 × 0,50 = 28,50.
    QCOMPARE(f.v.Text13.text, " 7 +  1 Bo");
    QCOMPARE(f.v.Text14.text, " 57/ 28,50 Eu");
    QCOMPARE(f.w.form.tabla3.text(1, 0), " 7 bol +  1 Apu. 28,50 E/4.742 Pt");
    // The development's name after the mark of its dropped folders.
    QCOMPARE(f.v.Label12.caption, ".../J01I");
    QCOMPARE(f.boxes(), kFxbBoxes);

    // The match numbers stand level with the match rows and hide no slip.
    const auto overlaps = [](const Rect& a, const Rect& b) {
        return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
               b.top < a.top + a.height;
    };
    QCOMPARE(f.v.Label33.rect.top, f.v.List6.rect.top);
    for (int j = 1; j <= 8; ++j)
        QVERIFY2(!overlaps(f.v.Label33.rect, f.v.List3(j).rect), qPrintable(QString::number(j)));
    QVERIFY(!overlaps(f.v.Label33.rect, f.v.List6.rect));

    // 56 bets make exactly 7 slips, so column 8 is empty after clicking List9(1) again.
    writeBytes(f.w.form.archIdenticos, developmentOf(numberedColumns(1, 56, '1')));
    QVERIFY(click(f.v, "List9(1)"));
    QVERIFY(f.column(8).isEmpty());
    QCOMPARE(f.column(7).size(), 18);
}

void TestEditAd234::visualizaPaging() {
    Ad243Window f;
    // 100 bets in archFinal, viewed with item 1 of List9(0).
    writeBytes(f.w.form.archFinal, developmentOf(numberedColumns(1, 100, '1')));
    f.open();
    f.v.List9(0).listIndex = 1;
    QVERIFY(click(f.v, "List9(0)"));
    QCOMPARE(f.v.tipoVista, 2);
    // A page is 8 slips of 8 bets, and slip j ends at slot 8j.
    for (int j = 1; j <= 8; ++j) QCOMPARE(f.column(j)[1].trimmed(), QString::number(8 * j));
    // Command29 moves to the next page. posVista is its first bet: 65 = 64 + 1.
    QVERIFY(click(f.v, "Command29"));
    QCOMPARE(f.v.posVista, 65);
    QCOMPARE(f.column(1)[0], "       9");
    // Page 2 holds slips 9 to 13; the last has 100 − 96 = 4 bets.
    QCOMPARE(f.column(5).mid(0, 3), (QStringList{"      13", "     104", "1234"}));
    QCOMPARE(f.column(5)[3].size(), 4);
    QVERIFY(f.column(6).isEmpty() && f.column(8).isEmpty());
    // Already on the last page, so next stays put; going back with Command28 stops at 1 as well.
    QVERIFY(click(f.v, "Command29"));
    QCOMPARE(f.v.posVista, 65);
    QVERIFY(click(f.v, "Command28"));
    QCOMPARE(f.v.posVista, 1);
    QVERIFY(click(f.v, "Command28"));
    QCOMPARE(f.v.posVista, 1);

    // The file changes under the view without a reload; the next page is read from it again and
    // now holds 32 bets in four full slips.
    writeBytes(f.w.form.archFinal, developmentOf(numberedColumns(1, 96, '1')));
    QVERIFY(click(f.v, "Command29"));
    QCOMPARE(f.column(4)[2], "12345678");
    QVERIFY(f.column(5).isEmpty());

    writeBytes(f.w.form.archFinal, developmentOf(numberedColumns(1, 64, '1')));
    QVERIFY(click(f.v, "List9(0)"));
    // 64 bets fit one page, so next and Command31 (last page) both keep posVista at 1.
    QVERIFY(click(f.v, "Command29"));
    QCOMPARE(f.v.posVista, 1);
    QVERIFY(click(f.v, "Command31"));
    QCOMPARE(f.v.posVista, 1);

    writeBytes(f.w.form.archFinal, developmentOf(numberedColumns(1, 300, '1')));
    QVERIFY(click(f.v, "List9(0)"));
    // 300 bets: pages start at 1, 65, 129, 193 and 257, the last reached after four nexts.
    // Command30 returns to the first.
    for (int i = 0; i < 4; ++i) QVERIFY(click(f.v, "Command29"));
    QCOMPARE(f.v.posVista, 257);
    QVERIFY(click(f.v, "Command30"));
    QCOMPARE(f.v.posVista, 1);
    QCOMPARE(f.column(1)[0], "       1");
}

void TestEditAd234::visualizaRefusesADamagedPage() {
    Ad243Window f;
    QByteArray cols = numberedColumns(1, 70, '1');
    // Bet 67 (index 66) is damaged. Page 1, bets 1 to 64, still shows; page 2 fails.
    cols[15 * 66 + 4] = ' ';
    writeBytes(f.w.form.archFinal, developmentOf(cols));
    f.open();
    f.v.List9(0).listIndex = 1;
    QVERIFY(click(f.v, "List9(0)"));
    QCOMPARE(f.column(1).size(), 18);
    QVERIFY(click(f.v, "Command29"));
    QCOMPARE(f.w.desk.messageTexts(),
             QStringList{"Archivo de desarrollo dañado:\r\nla apuesta 67 no es válida."});
    QCOMPARE(f.w.desk.messages[0].title, kTitle);
    // A refused page clears every column instead of leaving page 1 on screen.
    for (int j = 1; j <= 8; ++j) QVERIFY(f.column(j).isEmpty());
}

void TestEditAd234::verShowsTheAd243File() {
    Ad243Window f;
    f.writeFxbAd243();
    f.open();
    // The paging buttons right after opening show page 1 of the AD243 file.
    QVERIFY(click(f.v, "Command29"));
    QCOMPARE(f.v.posVista, 1);
    QCOMPARE(f.v.modoVista, 2);
    // Slip 1 of FX-B: number, last slot 8, bet digits, 14 match rows of 8 signs, then one sign for
    // match 15.
    QStringList slip1{"       1", "       8", "12345678", "11111111",
                      "11111111", "111111XX", "111XXX11", "1X21X21X"};
    for (int i = 0; i < 9; ++i) slip1 << "11111111";
    slip1 << "     1";
    QCOMPARE(f.column(1), slip1);
    QCOMPARE(f.column(6)[0], "       6");
    // FX-B has six slips, so columns 7 and 8 stay empty.
    QVERIFY(f.column(7).isEmpty() && f.column(8).isEmpty());
    QCOMPARE(f.v.Text13.text, "6");
    QCOMPARE(f.v.Text14.text, " 48/  24 €");
    QCOMPARE(f.v.Label12.caption, "     A D 2 4 3");
    QCOMPARE(f.v.napVista, 48);

    // From the development view, the list's item starts at page 1.
    f.v.modoVista = 1;
    f.v.posVista = 129;
    f.action(2);
    QCOMPARE(f.v.posVista, 1);
    QCOMPARE(f.column(1), slip1);
}

void TestEditAd234::verPaging() {
    Ad243Window f;
    // Three groups of 50 bets, shown with 1, X and 2 on the match-15 row. The cell "1X2" keeps all
    // of them.
    writeBytes(f.pure(), developmentOf(numberedColumns(1, 50, '1') + numberedColumns(51, 50, 'X') +
                                       numberedColumns(101, 50, '2')));
    f.w.form.tabla.setText(15, 2, "1X2");
    f.open();
    f.type({"09", "121002", "12", "34567"});
    f.action(1);
    // Each slip holds one match-15 sign, so each group fills its own 7 slips (6 full and one of
    // 2). That makes 21 slips on three pages of 8.
    f.action(2);
    QCOMPARE(f.column(8)[0], "       8");
    QVERIFY(click(f.v, "Command29"));
    QCOMPARE(f.column(1)[0], "       9");
    QCOMPARE(f.column(8)[1], "     128");
    QCOMPARE(f.column(7)[17], "     2");
    QCOMPARE(f.column(6)[17], "     X");
    QVERIFY(click(f.v, "Command29"));
    // In this view posVista counts pages. Page 3 runs from slip 17 to slip 21, which sits in
    // column 5.
    QCOMPARE(f.v.posVista, 3);
    QCOMPARE(f.column(5)[0], "      21");
    QVERIFY(f.column(6).isEmpty());
    QVERIFY(click(f.v, "Command29"));
    QCOMPARE(f.v.posVista, 3);
    QVERIFY(click(f.v, "Command30"));
    QCOMPARE(f.v.posVista, 1);
    QVERIFY(click(f.v, "Command31"));
    QCOMPARE(f.v.posVista, 3);
    QVERIFY(click(f.v, "Command28"));
    QCOMPARE(f.v.posVista, 2);
}

void TestEditAd234::verWithoutAFileOrSlips() {
    Ad243Window f;
    f.open();
    // A marker item shows whether a refused view touches the columns.
    f.v.List3(1).addItem("shown");
    f.action(2);
    QCOMPARE(f.w.desk.messageTexts(), QStringList{" No Existe Archivo!!"});
    QCOMPARE(f.w.desk.messages[0].title, "Aviso");
    QVERIFY(!QFile::exists(f.ad()));
    QCOMPARE(f.column(1), QStringList{"shown"});

    // A bare header claiming 0 bets and 0 slips gives no message and napVista 0, and the columns
    // stay as they were.
    writeBytes(f.ad(), ad243Header({"09", "121002", "12", "34567"}, 0, 0));
    f.action(2);
    QCOMPARE(f.w.desk.messages.size(), 1);
    QCOMPARE(f.v.napVista, 0);
    QCOMPARE(f.column(1), QStringList{"shown"});
    QCOMPARE(f.v.Text28(0).text, "Bol.=      0");
}

// The first 14 results are "1" and match 15 is 1 or X. With 1, one FX-B bet hits all 15; with X
// none does, so the boxes shown differ.
void TestEditAd234::escrutadOnScreen_data() {
    QTest::addColumn<QString>("fifteenth");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("1") << "1" << QStringList{"15= 1", "14= 1", "13= 6", "12= 14", "11= 16", "10= 9"}
                       << QStringList{" Pleno al 14", " Pleno al 15"};
    QTest::newRow("X") << "X" << QStringList{"15= 0", "14= 1", "13= 6", "12= 14", "11= 16", "10= 9"}
                       << QStringList{" Pleno al 14"};
}

void TestEditAd234::escrutadOnScreen() {
    QFETCH(QString, fifteenth);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, boxes);
    Ad243Window f;
    f.writeFxbAd243();
    for (int k = 1; k <= 14; ++k) f.w.form.tab15.setText(k, 0, "1");
    f.w.form.tab15.setText(15, 0, fifteenth);
    f.open();
    // Item 3 scrutinises on screen: hit counts go to List22, one box per full hit, and nothing is
    // printed.
    f.action(3);
    QCOMPARE(f.v.List22.items, rows);
    QCOMPARE(f.w.desk.messageTexts(), boxes);
    QCOMPARE(f.w.desk.messages[0].title, QString());
    QCOMPARE(f.v.napVista, 48);
    QVERIFY(f.w.printer.documents.isEmpty());
}

void TestEditAd234::escrutadOnPaper() {
    Ad243Window f;
    f.writeFxbAd243();
    for (int k = 1; k <= 15; ++k) f.w.form.tab15.setText(k, 0, "1");
    f.open();
    // Command2 scrutinises and prints; imprimir is false again afterwards.
    QVERIFY(click(f.v, "Command2"));
    QVERIFY(!f.v.imprimir);
    QCOMPARE(f.w.printer.documents.size(), 1);
    const QStringList lines = allLines(f.w.printer.documents[0]);
    QCOMPARE(f.w.printer.fontName, "Lucida Console");
    QCOMPARE(lines.mid(0, 5), (QStringList{"  Premios Obtenidos del Escrutinio de **AD243**",
                                           "  Apu=  48  Boletos=  6  Jornada= 09  Fecha: 121002",
                                           "    Bol. Apu.   -------      Receptor: 12/ 34567",
                                           "     1    1  Premios de 14=----- 1 ",
                                           "     1    1  Premios de 15=------- 1 "}));
    // Three heading lines, then one line per bet with 10 or more hits (1 + 1 + 6 + 14 + 16 + 9 =
    // 47), the prize heading, six totals, the cost line and the closing line.
    QCOMPARE(lines.size(), 3 + 47 + 1 + 6 + 1 + 1);
    // Each total is count × prize: 500000, 60000, 6 × 900, 14 × 120, 16 × 9 and 9 × 5. They sum to
    // 567.269, and less the cost of 24 that leaves 567245.
    QCOMPARE(lines.mid(50), (QStringList{
                                " Premios Obtenidos: ----------------",
                                " Premios de 15=----- 1   500000 ",
                                " Premios de 14=----- 1   60000 ",
                                " Premios de 13=----- 6   5400 ",
                                " Premios de 12=----- 14  1680 ",
                                " Premios de 11=----- 16  144 ",
                                " Premios de 10=----- 9   45 ",
                                " Coste= 24 /   Premios=567.269,00  Beneficio=  567245  €uros",
                                " Morvalen 1X2 --------- " + f.w.form.Text25.text,
                            }));
    QCOMPARE(f.w.desk.messageTexts(), (QStringList{" Pleno al 14", " Pleno al 15"}));
}

void TestEditAd234::escrutadCostsAndAmounts_data() {
    QTest::addColumn<QStringList>("prices");
    QTest::addColumn<bool>("blankBets");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("expected");
    const QStringList base{"0.5", "500000", "60000", "900", "120", "9", "5"};
    QStringList p = base;
    QTest::newRow("blank bet count")
        << base << true << 1 << "  Apu=  48  Boletos=  6  Jornada= 09  Fecha: 121002";
    // A price of 0.1 prints cost 24, the same as 0.5. A price of 0.3 prints 48 × 0,3 = 14,4 and a
    // profit of 567254,6.
    p[0] = "0.1";
    QTest::newRow("price 0.1") << p << false << 57
                               << " Coste= 24 /   Premios=567.269,00  Beneficio=  567245  €uros";
    p[0] = "0.3";
    QTest::newRow("price 0.3")
        << p << false << 57 << " Coste= 14,4 /   Premios=567.269,00  Beneficio=  567254,6  €uros";
    p = base;
    p[6] = "4.25";
    // The 9 ten-hit bets at 4.25 give 38,25.
    QTest::newRow("10 hits at 4.25") << p << false << 56 << " Premios de 10=----- 9   38,25 ";
}

void TestEditAd234::escrutadCostsAndAmounts() {
    QFETCH(QStringList, prices);
    QFETCH(bool, blankBets);
    QFETCH(int, line);
    QFETCH(QString, expected);
    Ad243Window f(prices);
    f.writeFxbAd243();
    if (blankBets) {
        QByteArray b = readBytes(f.ad());
        // Six spaces over the header's bet count at byte 21.
        b.replace(21, 6, "      ");
        writeBytes(f.ad(), b);
    }
    for (int k = 1; k <= 15; ++k) f.w.form.tab15.setText(k, 0, "1");
    f.open();
    QVERIFY(click(f.v, "Command2"));
    QCOMPARE(f.w.printer.documents.size(), 1);
    QCOMPARE(allLines(f.w.printer.documents[0]).value(line), expected);
}

void TestEditAd234::escrutadWithoutAFile() {
    Ad243Window f;
    f.open();
    // A stale row that must stay in List22 when there is no file. Nothing is printed, imprimir
    // stays false, and no file is made.
    f.v.List22.addItem("15= 2");
    QVERIFY(click(f.v, "Command2"));
    QCOMPARE(f.w.desk.messageTexts(), QStringList{" No Existe Archivo!!"});
    QCOMPARE(f.v.List22.items, QStringList{"15= 2"});
    QVERIFY(!f.v.imprimir);
    QVERIFY(!QFile::exists(f.ad()));
    QVERIFY(f.w.printer.documents.isEmpty());
}

void TestEditAd234::label24ClearsTheResults() {
    Ad243Window f;
    f.writeFxbAd243();
    f.open();
    // Label24 empties Text30 and the three count boxes; the four typed fields stay.
    QVERIFY(click(f.v, "Label24"));
    QCOMPARE(f.boxes(), (QStringList{"09", "121002", "12", "34567", "", "", "", ""}));
}

void TestEditAd234::hideKeepsThePageCloseUnloads() {
    Ad243Window f;
    f.writeFxbAd243();
    ScriptedHost host;
    f.w.form.setHost(&host);
    QStringList page;
    // ScriptedHost runs whileModal while the window is up as a modal. This round views page 1 and
    // hides the window with Command4.
    host.whileModal = [&](Form& shown) {
        QCOMPARE(&shown, static_cast<Form*>(&f.v));
        f.action(2);
        page = f.column(1);
        QVERIFY(click(f.v, "Command4"));
    };
    f.open();
    // Hidden, not unloaded: the window is still loaded, and the host recorded two steps, the first
    // being the modal show.
    QVERIFY(!f.v.isShown());
    QVERIFY(f.v.isLoaded());
    QCOMPARE(host.steps.size(), 2);
    QVERIFY(host.steps[0].modal);

    // Shown again without a reload, it has the same page and boxes; unload then empties the
    // controls.
    host.whileModal = [&](Form&) {
        QCOMPARE(f.column(1), page);
        QCOMPARE(f.boxes(), kFxbBoxes);
        f.v.unload();
    };
    f.open();
    QVERIFY(!f.v.isLoaded());
    QVERIFY(f.column(1).isEmpty());
    QVERIFY(f.v.Text20(1).text.isEmpty());
    // Unloading keeps modoVista and napVista, which are not controls.
    QCOMPARE(f.v.modoVista, 2);
    QCOMPARE(f.v.napVista, 48);

    // Loaded again: the load steps fill the boxes, the state stays.
    host.whileModal = [&](Form&) { f.v.hide(); };
    f.open();
    QCOMPARE(f.boxes(), kFxbBoxes);
    QCOMPARE(f.v.modoVista, 2);
    QCOMPARE(f.v.List4.listCount(), 15);
}

// Hidden with "Ocultar", the window is not loaded again when shown: the costs
// it shows and writes must still follow a price changed in the settings.
void TestEditAd234::shownAgainAfterTheSettingsCostsAtTheNewPrice_data() {
    QTest::addColumn<bool>("development");  // shown when hidden; else the AD243 file
    QTest::addColumn<QString>("before");    // the bets and cost shown
    QTest::addColumn<QString>("after");
    // 27 × 0,50 = 13,50 and 48 × 0,50 = 24. At 1,50 they become 40,50 and 72.
    QTest::newRow("a development") << true << " 27/ 13,50 Eu"
                                   << " 27/ 40,50 Eu";
    QTest::newRow("the AD243 file") << false << " 48/  24 €"
                                    << " 48/  72 €";
}

void TestEditAd234::shownAgainAfterTheSettingsCostsAtTheNewPrice() {
    QFETCH(bool, development);
    QFETCH(QString, before);
    QFETCH(QString, after);
    Ad243Window f;
    f.writeFxbAd243();
    // 27 bets for the development view.
    writeBytes(f.w.form.archIdenticos, developmentOf(numberedColumns(1, 27, '1')));
    ScriptedHost host;
    f.w.form.setHost(&host);
    const auto viewDevelopment = [&] {
        f.v.List9(1).listIndex = 1;
        QVERIFY(click(f.v, "List9(1)"));
    };
    host.whileModal = [&](Form&) {
        if (development)
            viewDevelopment();
        else
            f.action(2);
        QCOMPARE(f.v.Text14.text, before);
        QVERIFY(click(f.v, "Command4"));
    };
    f.open();
    QVERIFY(f.v.isLoaded());

    mv::cfglo& settings = f.w.form.cfglo;
    // The settings window, opened from mnuBole, gets bet price 1,50 and is unloaded, and the main
    // form's costes[0] follows it.
    host.whileModal = [&](Form& shown) {
        QVERIFY(click(settings, "Text1(0)"));
        settings.Text1(0).text = "1,50";
        shown.unload();
    };
    QVERIFY(click(f.w.form, "mnuBole"));
    QCOMPARE(f.w.form.costes[0], 1.5);

    QString shown, header, cpasov, costLine;
    // The hidden window is shown again; its boxes, the summary and the development view are read
    // at the new price.
    host.whileModal = [&](Form&) {
        shown = f.v.Text14.text;
        header = f.v.Text28(2).text;
        cpasov = f.w.form.cpasov;
        viewDevelopment();
        costLine = f.w.form.tabla3.text(1, 0);
        QVERIFY(click(f.v, "Command4"));
    };
    f.open();
    QCOMPARE(shown, after);
    QCOMPARE(header, "72,00€/11.980 Pt");
    QCOMPARE(cpasov, "09 De 121002         Ap/Bo=48/      6| 72,00€/11.980 Pt");
    // 27 bets are 3 full slips plus 3 bets, and 27 × 1,50 = 40,50.
    QCOMPARE(costLine, " 3 bol +  3 Apu. 40,50 E/6.738 Pt");
    QCOMPARE(f.v.Text14.text, " 27/ 40,50 Eu");
    // The scrutiny's printed cost takes the price from the same boxes.
    QCOMPARE(f.v.preciosAD[0], 1.5);
}

void TestEditAd234::printThePage() {
    Ad243Window f;
    f.writeFxbAd243();
    // Every result is X, and the general cell of match 1 is "1X ".
    for (int k = 1; k <= 15; ++k) f.w.form.tab15.setText(k, 0, "X");
    f.w.form.tabla.setText(1, 2, "1X ");
    f.open();
    f.action(2);
    // Command46 prints the page that item 2 is showing.
    QVERIFY(click(f.v, "Command46"));
    QCOMPARE(f.w.printer.documents.size(), 1);
    const QStringList lines = allLines(f.w.printer.documents[0]);
    QCOMPARE(lines.size(), 2 + 18 + 3 + 1);
    QCOMPARE(lines[0], " Desarrollo Parcial:  Boletos: 6  Apuestas: 48/  24 €");
    QCOMPARE(lines[1], QString(90, '-') + " ");
    // A printed row: its head, the slip columns at 11, 22 ... and the result at 100.
    const auto row = [](QString head, const QStringList& cells, const QString& result) {
        // The head is padded so slip c starts at index 11c − 1 (10, 21 and so on) and the result
        // at index 99.
        for (int c = 1; c <= 8; ++c) head = head.leftJustified(11 * c - 1) + cells.value(c - 1);
        return head.leftJustified(99) + result;
    };
    QCOMPARE(lines[2],
             row("Boletos ",
                 {"       1", "       2", "       3", "       4", "       5", "       6"}, ""));
    // Match 1's row: its number and general cell, then each slip's signs (slips 1 to 3 all 1,
    // slips 4 to 6 all X), then the result X.
    QCOMPARE(lines[5],
             row(" 1  1X ",
                 {"11111111", "11111111", "11111111", "XXXXXXXX", "XXXXXXXX", "XXXXXXXX"}, "X"));
    QCOMPARE(lines[19], row(" 15 ", QStringList(6, "     1"), "X"));
    QCOMPARE(lines[21], "JORNADA/FECHA : 09 / 121002  Escrutinio: ");
    QCOMPARE(lines[22],
             "DELEG./RECEPTOR: 12/34567  CRC= 08  /  Apu.=     48 / Bol.=      6 / "
             "Coste: 24,00€/3.993 Pt /  ");
    QCOMPARE(lines[23], " Morvalen 1X2 --------- " + f.w.form.Text25.text);
}

void TestEditAd234::printThePageWithAFailingPrinter() {
    Ad243Window f;
    f.writeFxbAd243();
    f.open();
    f.action(2);
    // A failing printer gives its own message with an information icon.
    f.w.printer.failing = true;
    QVERIFY(click(f.v, "Command46"));
    QCOMPARE(f.w.desk.messageTexts(), QStringList{"Comprobar Estado Impresora, Datos Etc.."});
    QCOMPARE(f.w.desk.messages[0].title, "Prepare la Impresora ");
    QCOMPARE(f.w.desk.messages[0].icon, Icon::Information);
    f.w.printer.failing = false;
    // No half-written lines stay pending once the printer works again.
    QVERIFY(f.w.printer.currentLines().isEmpty());
}

void TestEditAd234::listingFailingAtAnyCallEndsThere_data() {
    QTest::addColumn<QString>("listing");
    QTest::addColumn<QString>("said");  // the listing's own word for it, or the printer's
    // Command2 has no message of its own, so only the printer's failure text is counted.
    QTest::newRow("prizes of the file") << "Command2" << QString();
    QTest::newRow("the page") << "Command46"
                              << "Comprobar Estado Impresora, Datos Etc..";
}

// The printer gives up at each call of the listing in turn, its closing line and
// end of job included, and stays down: one message about it (the prize boxes
// of the file are shown as ever), and no job is tried after it.
void TestEditAd234::listingFailingAtAnyCallEndsThere() {
    QFETCH(QString, listing);
    QFETCH(QString, said);
    int calls = 0;
    // failAfter rises from 0 until a run finishes with nothing refused. The break leaves calls at
    // that last value.
    for (bool whole = false; !whole; ++calls) {
        Ad243Window f;
        f.writeFxbAd243();
        for (int k = 1; k <= 15; ++k) f.w.form.tab15.setText(k, 0, "1");
        f.open();
        if (listing == "Command46") f.action(2);
        f.w.desk.messages.clear();
        f.w.printer.failAfter = calls;
        QVERIFY(click(f.v, listing));
        whole = f.w.printer.refused == 0;
        if (whole) {
            QCOMPARE(f.w.printer.documents.size(), 1);
            break;
        }
        const QString at = QStringLiteral("failing at call %1: ").arg(calls);
        const QStringList texts = f.w.desk.messageTexts();
        // Exactly one refused call per run: no further job is tried after the failure.
        QVERIFY2(f.w.printer.refused == 1, qPrintable(at));
        const qsizetype told = texts.count(f.w.printer.failure) + texts.count(said);
        QVERIFY2(told == 1, qPrintable(at + texts.join('|')));
        // Every other message is a "Pleno" box from the scrutiny.
        QVERIFY2(texts.filter(QStringLiteral("Pleno")).size() + 1 == texts.size(),
                 qPrintable(at + texts.join('|')));
        QVERIFY2(f.w.printer.documents.isEmpty(), qPrintable(at));
        QVERIFY2(f.w.printer.currentLines().isEmpty(), qPrintable(at));
    }
    // Over ten calls, so the loop failed the listing at many points, not just its first lines.
    QVERIFY(calls > 10);
}

void TestEditAd234::printTheWindow() {
    Ad243Window f;
    f.open();
    // Command1 prints the window itself. When failing, the printer's failure text is shown with no
    // title.
    QVERIFY(click(f.v, "Command1"));
    QCOMPARE(f.w.printer.formsPrinted, QStringList{"EDITaD234"});
    f.w.printer.failing = true;
    QVERIFY(click(f.v, "Command1"));
    QCOMPARE(f.w.desk.messageTexts(), QStringList{f.w.printer.failure});
    QCOMPARE(f.w.desk.messages[0].title, QString());
}

void TestEditAd234::helpTexts() {
    Ad243Window f;
    f.open();
    // The help texts are written to Label2 of the main window.
    QString& status = f.w.form.Label2.caption;
    QVERIFY(mouseMove(f.v, "EDITaD234"));
    QVERIFY(status.startsWith("  Pulsar sobre los botones COMANDOS"));
    QVERIFY(mouseMove(f.v, "Command46"));
    QCOMPARE(status,
             "   Imprime la parte del archivo visualizado, junto con los datos del archivo "
             "AD243");
    QVERIFY(mouseMove(f.v, "Label24"));
    QCOMPARE(status, "        Al hacer -Click- aquí, Borra los resultados de las celdas del AD243");
    QVERIFY(mouseMove(f.v, "Command2"));
    QVERIFY(status.startsWith(" Escruta -AD243-, y se imprimirá la lista de premios. \r\n"));
    // The action list shows the next of its texts at each entry of the mouse.
    QStringList seen;
    // Each round enters List18 with two moves and then leaves it. seen[6] matching seen[0] shows
    // the texts wrap around.
    for (int i = 0; i < 7; ++i) {
        QVERIFY(mouseMove(f.v, "List18"));
        QVERIFY(mouseMove(f.v, "List18"));
        seen << status.left(20);
        QVERIFY(mouseMove(f.v, "EDITaD234"));
    }
    QCOMPARE(seen[0], "  **AD243** archivo ");
    QCOMPARE(seen[1], "  Al generar el -AD2");
    QCOMPARE(seen[5], "  Casillas superiore");
    QCOMPARE(seen[6], seen[0]);
}

void TestEditAd234::menuEntryOpensTheWindow() {
    Ad243Window f;
    // desElegido is set to 3 to show that opening from the menu resets it to 0.
    f.w.form.desElegido = 3;
    QVERIFY(click(f.w.form, "mnuVAAtxt"));
    QVERIFY(f.v.isShown());
    QVERIFY(f.v.isModal());
    QCOMPARE(f.w.form.desElegido, 0);
}

QTEST_GUILESS_MAIN(TestEditAd234)
#include "test_editad234.moc"
