// The bet-slip window on the main window: opening an AD243 file or a text file
// of bets, browsing it, print runs, the partial print, the settings frame and
// the settings file, and the failures it reports.
#include <QFile>
#include <QtTest>
#include <cerrno>

#include "base/file_mode.h"
#include "main/settings_file.h"
#include "output/boletomv.h"
#include "output/slip_settings.h"
#include "tests/output/slip_fixtures.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;
using platform::Answer;

// Registers Event as a metatype so that hoverTexts_data can use it as a QTest data column.
Q_DECLARE_METATYPE(mv::Event)

namespace {

// The settings line each fixture writes unless told otherwise: fourteen comma-separated values,
// then the quoted file title, which is empty here. missingSettingsFile shows that the window
// writes this same line itself, with the main form's file title in the last field. The last byte
// of the third field is the mark sign, which opensAnAd243File reads back as "»".
const QByteArray kDefaults =
    "2080,\"True 09\",\"000640\xBB\",0,0,\"pqmtrwvlkzxnbc8471h260m38152ab\","
    "0.5,500000,60000,900,120,9,5,5,\"\"\r\n";
// The title of the message that every opening of the slip window shows first; titles() is compared
// against it.
const QString kLoadTitle = QStringLiteral("Impresión de QUINIELAS!!!");

// Fixture that owns a loaded main window and prepares its working directory for the slip window.
struct SlipWindow {
    LoadedWindow w;
    // A null QByteArray writes no settings file, so the tests of a missing file can start without
    // one. Messages left over from loading the main window are cleared, so that titles() and
    // messageTexts() see only what the slip window says.
    explicit SlipWindow(const QByteArray& settings = kDefaults) {
        if (!settings.isNull()) writeBytes(settingsPath(), settings);
        w.form.Text11.text = QStringLiteral("12");
        w.desk.messages.clear();
    }
    // A plain concatenation with the main form's working directory dire. Nothing is inserted
    // between the two parts.
    QString path(const QString& name) const { return w.form.dire + name; }
    QString settingsPath() const { return path(QStringLiteral("configmv.cfg")); }
    // Returns the full path so that callers can pass it straight to open().
    QString write(const QString& name, const QByteArray& bytes) {
        writeBytes(path(name), bytes);
        return path(name);
    }
    // Opens the window from the main window's menu; the dialog answers `file`.
    boletomv& open(const std::optional<QString>& file) {
        w.desk.files.push_back(file);
        // QVERIFY returns from its function when it fails, which a function returning a reference
        // cannot do. The lambda returns void and gives the macro a function it can leave.
        [&] { QVERIFY(click(w.form, QStringLiteral("mnuIboletos"))); }();
        // Returns the form's current instance, so a second open() yields the new window.
        // missingSettingsFile checks that this window starts fresh.
        return *w.form.boletomv;
    }
    // Message titles in the order they were shown.
    QStringList titles() const {
        QStringList out;
        for (const auto& m : w.desk.messages) out << m.title;
        return out;
    }
};

// Counts only the drawn sign marks. For a full slip of eight bets: 6 + 1 + 8*14 = 119 texts, so
// 112 marks.
int markCount(const boletomv& b) {
    return int(b.drawing.texts().size()) - 7;  // the six header texts and the 15th sign
}

}  // namespace

// Each slot builds its own SlipWindow, so no state carries from one test to the next except files
// in the working directory.
class TestBoletomv : public QObject {
    Q_OBJECT

  private slots:
    void opensAnAd243File();
    void browseCommands_data();
    void browseCommands();
    void printRuns();
    void printerFailureLosesTheJob_data();
    void printerFailureLosesTheJob();
    void textFileOfSeventeenLines();
    void partialPrint();
    void damagedSlipIsNotPrinted();
    void headerClaimingMoreSlips();
    void notAnAd243FileIsRefused();
    void emptyFileOpensNothing();
    void missingSettingsFile();
    void unreadableSettingsFileStays();
    void settingsFrameSaves();
    void settingsFrameRefusesAQuote();
    void settingsProtectionThatCannotChangeIsTold_data();
    void settingsProtectionThatCannotChangeIsTold();
    void hoverTexts_data();
    void hoverTexts();
    void helpAndExit();
};

// Twelve slips give 96 bets, eight per slip. Text2 shows the total, then the current slip.
void TestBoletomv::opensAnAd243File() {
    SlipWindow s;
    const QString ad = s.write(QStringLiteral("ad243"), ad243File(12));
    boletomv& b = s.open(ad);
    QCOMPARE(s.titles(), QStringList{kLoadTitle});
    QCOMPARE(s.w.desk.fileRequests.size(), 1);
    const platform::FileRequest& r = s.w.desk.fileRequests[0];
    QCOMPARE(r.dialogTitle,
             QStringLiteral("Archivos AD243 ó *.TXT | DIR TRABAJO= ") + s.w.form.dire);
    QCOMPARE(r.filter,
             QStringLiteral("Quinielas de Futbol(AD243)|AD243|(*.TXT)|*.TXT|All Files (*.*)|*.*"));
    QCOMPARE(r.initDir, s.w.form.dire);
    QCOMPARE(b.tipoArchivo, 1);
    QCOMPARE(b.totalBoletos, qint64(12));
    QCOMPARE(b.totalApuestas, qint64(96));
    QCOMPARE(b.boletoActual, qint64(1));
    QCOMPARE(b.Text2.text, QStringLiteral("12   Boleto nº1"));
    QCOMPARE(b.ajustes.signoMarca, QStringLiteral("»"));
    // The header texts, the 15th sign and eight bets; nothing printed.
    QCOMPARE(b.drawing.texts().size(), 6 + 1 + 8 * 14);
    QCOMPARE(b.drawing.texts()[0].text, QStringLiteral("ad243"));
    QCOMPARE(b.drawing.texts()[1].text, QStringLiteral("J12"));
    // 2080 from the settings, plus 760, plus 3*640, gives 4760. missingSettingsFile shows the same
    // sum with a vertical block of 2180.
    QCOMPARE(b.drawing.texts()[6].y, 4760);  // the 15th sign "1" of slip 1
    QCOMPARE(b.drawing.texts()[7].x, 408);   // bet 1, match 14
    QCOMPARE(b.drawing.FontName, QStringLiteral("Ms Sans Serif"));
    QCOMPARE(b.drawing.CurrentX, 100);
    // split("") puts an empty string at each end. mid(1, 14) keeps the fourteen signs of bet 0,
    // which the box shows one per line.
    QCOMPARE(b.Text1(0).text,
             QString::fromLatin1(numberedBet(0)).split("").mid(1, 14).join("\r\n"));
    QCOMPARE(b.Label15.caption, QStringLiteral("1"));
    QVERIFY(b.frame1.visible && b.Text1(7).visible && b.Label13.visible && !b.Frame2.visible);
    QVERIFY(s.w.printer.formsPrinted.isEmpty());
}

// A file of 40 slips. Command3 and Command4 step one slip, Command6 and Command7 jump 32 and stop
// at the last or first slip, and Command1 prints and then steps. Examples: 2 + 32 = 34; 20 + 32
// would pass 40, so it stops at 40; 40 - 32 = 8; 20 - 32 stops at 1.
void TestBoletomv::browseCommands_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("to");
    QTest::newRow("Siguiente") << 5 << "Command3" << 6;
    QTest::newRow("Siguiente at the last") << 40 << "Command3" << 40;
    QTest::newRow("Anterior") << 5 << "Command4" << 4;
    QTest::newRow("Anterior at the first") << 1 << "Command4" << 1;
    QTest::newRow(">> within 32 of the end") << 20 << "Command6" << 40;
    QTest::newRow(">>") << 2 << "Command6" << 34;
    QTest::newRow("<<") << 40 << "Command7" << 8;
    QTest::newRow("<< near the start") << 20 << "Command7" << 1;
    QTest::newRow("Imp. Siguiente") << 5 << "Command1" << 6;
    QTest::newRow("Imp. Siguiente at the last") << 40 << "Command1" << 40;
}

void TestBoletomv::browseCommands() {
    QFETCH(int, from);
    QFETCH(QString, command);
    QFETCH(int, to);
    SlipWindow s;
    boletomv& b = s.open(s.write(QStringLiteral("ad243"), ad243File(40)));
    // The field is set without a redraw. The drawn number is therefore checked only in rows where
    // the command moved.
    b.boletoActual = from;
    QVERIFY(click(b, command));
    QCOMPARE(b.boletoActual, qint64(to));
    QCOMPARE(b.drawing.texts().last().text.isEmpty(), false);
    // Only "Imp. Siguiente" prints, and only when there is a next slip.
    const bool prints = command == QLatin1String("Command1") && from < 40;
    QCOMPARE(s.w.printer.formsPrinted.size(), prints ? 1 : 0);
    if (from != to) QCOMPARE(b.drawing.texts()[5].text, QString::number(to));
}

// A run prints at most ten slips from the current one. It leaves the count one past the last slip
// printed and the drawing on that last slip.
void TestBoletomv::printRuns() {
    SlipWindow s;
    boletomv& b = s.open(s.write(QStringLiteral("ad243"), ad243File(12)));
    const int repaints = s.w.desk.repaints;
    QVERIFY(click(b, QStringLiteral("mnuIboleto")));
    QCOMPARE(s.w.printer.formsPrinted, QStringList(10, QStringLiteral("boletomv")));
    // One repaint per printed slip.
    QCOMPARE(s.w.desk.repaints - repaints, 10);  // the window follows the run, a slip a time
    QCOMPARE(b.boletoActual, qint64(11));
    QCOMPARE(b.drawing.texts()[5].text, QStringLiteral("10"));  // the last slip printed shows
    QVERIFY(b.frame1.visible && b.Line1(0).visible && b.Label14.visible);
    // The next run prints the rest.
    QVERIFY(click(b, QStringLiteral("mnuIboleto")));
    QCOMPARE(s.w.printer.formsPrinted.size(), 12);
    QCOMPARE(b.boletoActual, qint64(13));
    // Nothing is left: said, not printed.
    QVERIFY(click(b, QStringLiteral("mnuIboleto")));
    QCOMPARE(s.w.printer.formsPrinted.size(), 12);
    QCOMPARE(s.w.desk.messages.last().text,
             QStringLiteral("Ya se han impreso todos los boletos del archivo."));
    // Stepping back from 13 lands on the last slip, 12.
    QVERIFY(click(b, QStringLiteral("Command3")));
    QCOMPARE(b.boletoActual, qint64(12));
    // From slip 5 a run ends at the last slip.
    b.boletoActual = 5;
    // Slips 5 to 12 make eight prints, not ten, because the file ends there.
    QVERIFY(click(b, QStringLiteral("mnuIboleto")));
    QCOMPARE(s.w.printer.formsPrinted.size(), 12 + 8);
    QCOMPARE(b.boletoActual, qint64(13));
    // The current drawing again, with the question, and without it.
    s.w.desk.answers = {Answer::Cancel};
    QVERIFY(click(b, QStringLiteral("Command8")));
    QCOMPARE(s.w.desk.messages.last().title, QStringLiteral("Repetir Boleto!!"));
    QCOMPARE(s.w.desk.messages.last().text, QStringLiteral("Desea repetir\r\nel Boleto impreso?"));
    QCOMPARE(s.w.printer.formsPrinted.size(), 20);
    QVERIFY(click(b, QStringLiteral("Command8")));
    QVERIFY(click(b, QStringLiteral("mnuIF")));
    QCOMPARE(s.w.printer.formsPrinted.size(), 22);
}

// Each slip of a job is one printer call, and the job's ending is one more. goodCalls equal to the
// number of slips therefore makes the failure fall on the ending, and the whole job is lost.
// Example: from 5 the run has slips 5 to 12, which is eight slips; after eight good calls the
// ending fails, so slips 5 to 12 are reported and the count returns to 5. Command1 reports the
// slip it stepped to, 4 + 1 = 5. mnuIF keeps the count where it is.
void TestBoletomv::printerFailureLosesTheJob_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("from");       // the current slip before it
    QTest::addColumn<int>("goodCalls");  // printer calls that go through before it fails
    QTest::addColumn<int>("count");      // the current slip after it
    QTest::addColumn<QString>("said");   // what the message adds to the printer's failure
    const QString run = QStringLiteral(" «Imprime Boletos» empieza de nuevo por el nº %1.");
    const QString again = QStringLiteral(" «Repite I. Boleto» lo imprime de nuevo.");
    QTest::newRow("run, printer down")
        << "mnuIboleto" << 3 << 0 << 3 << "El boleto nº 3 no se ha impreso." + run.arg(3);
    QTest::newRow("run, at its fourth slip")
        << "mnuIboleto" << 1 << 3 << 1 << "Los boletos nº 1 a 4 no se han impreso." + run.arg(1);
    QTest::newRow("run, at the end of its job")
        << "mnuIboleto" << 1 << 10 << 1 << "Los boletos nº 1 a 10 no se han impreso." + run.arg(1);
    QTest::newRow("last run of the file, at the end of its job")
        << "mnuIboleto" << 5 << 8 << 5 << "Los boletos nº 5 a 12 no se han impreso." + run.arg(5);
    QTest::newRow("Imp. Siguiente, printer down")
        << "Command1" << 4 << 0 << 5 << "El boleto nº 5 no se ha impreso." + again;
    QTest::newRow("Imp. Siguiente, at the end of its job")
        << "Command1" << 4 << 1 << 5 << "El boleto nº 5 no se ha impreso." + again;
    QTest::newRow("Repite I. Boleto, printer down")
        << "mnuIF" << 7 << 0 << 7 << "El boleto nº 7 no se ha impreso." + again;
    QTest::newRow("Repite I. Boleto, at the end of its job")
        << "mnuIF" << 7 << 1 << 7 << "El boleto nº 7 no se ha impreso." + again;
}

// The slips of a job the printer gave up go with it, and the user is told which
// are not on paper; a run then starts again at the first of them, which the
// window shows.
void TestBoletomv::printerFailureLosesTheJob() {
    QFETCH(QString, command);
    QFETCH(int, from);
    QFETCH(int, goodCalls);
    QFETCH(int, count);
    QFETCH(QString, said);
    SlipWindow s;
    boletomv& b = s.open(s.write(QStringLiteral("ad243"), ad243File(12)));
    // Command3 then steps to `from`, so the window shows that slip before the command runs. From 1
    // this means 0, then 1.
    b.boletoActual = from - 1;
    QVERIFY(click(b, QStringLiteral("Command3")));  // draws slip `from`
    s.w.printer.failAfter = goodCalls;
    s.w.desk.messages.clear();
    QString shownWhileTold;  // what the window shows while the message is up
    // The callback runs while the message is up. It records what the window shows at that moment,
    // not after the message closes.
    s.w.desk.onMessage = [&](const platform::MessageRecord&) {
        shownWhileTold = b.Text2.text + "|" + b.drawing.texts().value(5).text;
    };
    QVERIFY(click(b, command));
    s.w.desk.onMessage = nullptr;
    QCOMPARE(s.w.desk.messageTexts(), QStringList{s.w.printer.failure + "\r\n" + said});
    // The printer turned down exactly one call, so no call was made after the failure.
    QCOMPARE(s.w.printer.refused, 1);  // nothing is tried after the failure
    QCOMPARE(b.boletoActual, qint64(count));
    // The window shows the slip the count stands at, with its number, already
    // while the message says so.
    QCOMPARE(b.Text2.text, QStringLiteral("12   Boleto nº%1").arg(count));
    QCOMPARE(b.drawing.texts()[5].text, QString::number(count));
    QCOMPARE(shownWhileTold, QStringLiteral("12   Boleto nº%1|%1").arg(count));
    QVERIFY(s.w.printer.formsPrinted.isEmpty());
    QVERIFY(s.w.printer.documents.isEmpty());
    QVERIFY(b.frame1.visible);

    // The printer back: a run prints from the current slip on.
    s.w.printer.failing = false;
    s.w.printer.failAfter = -1;
    QVERIFY(click(b, QStringLiteral("mnuIboleto")));
    // A run prints up to ten slips and stops one past slip 12. Examples: count 1 ends at 11 with
    // ten prints; count 5 ends at 13 with eight prints.
    const qint64 end = qMin<qint64>(count + 10, 13);
    QCOMPARE(b.boletoActual, end);
    QCOMPARE(s.w.printer.formsPrinted.size(), end - count);
    QCOMPARE(b.drawing.texts()[5].text, QString::number(end - 1));
}

// Each line of textOfBets is 17 bytes: 15 signs and CRLF. The replace overwrites the 17th line, at
// offset 16*17, with thirteen 2s, then X as sign 14 and X as the 15th sign.
void TestBoletomv::textFileOfSeventeenLines() {
    SlipWindow s;
    QByteArray text = textOfBets(17);
    text.replace(16 * 17, 17, "2222222222222XX\r\n");
    boletomv& b = s.open(s.write(QStringLiteral("morvalen.TXT"), text));
    QCOMPARE(s.titles(), (QStringList{kLoadTitle, "Imprimir Boletos del file TXT"}));
    QCOMPARE(s.w.desk.messages[1].text,
             QStringLiteral("En este tipo de archivos de TXT,\r\n al imprimir boletos, \r\n se "
                            "toma el signo -15- de la 1ª\r\n  apuesta del boleto."));
    QCOMPARE(b.tipoArchivo, 2);
    QCOMPARE(b.totalApuestas, qint64(17));
    // 17 bets at eight per slip make slips of 8, 8 and 1.
    QCOMPARE(b.totalBoletos, qint64(3));
    // Command6 jumps 32 but stops at the last slip, 3.
    QVERIFY(click(b, QStringLiteral("Command6")));
    QCOMPARE(b.boletoActual, qint64(3));
    QCOMPARE(b.Text2.text, QStringLiteral("3   Boleto nº3"));
    QCOMPARE(markCount(b), 14);
    // One bet of 14 signs joined by 13 CRLFs gives 40 characters. Boxes 1 to 7 stay empty because
    // slip 3 holds one bet.
    QCOMPARE(b.Text1(0).text.size(), 14 + 13 * 2);
    QVERIFY(b.Text1(1).text.isEmpty());
    QCOMPARE(b.Label15.caption, QStringLiteral("X"));
    QCOMPARE(b.drawing.texts()[6].y, 5180);  // the 15th mark "X"
}

void TestBoletomv::partialPrint() {
    SlipWindow s;
    boletomv& b = s.open(s.write(QStringLiteral("ad243"), ad243File(3)));
    QList<Color> asked;
    // Records the eight box colours while the question is up. During the question the chosen bets
    // show cyan and the rest silver.
    s.w.desk.onMessage = [&](const platform::MessageRecord&) {
        for (int i = 0; i < 8; ++i) asked << b.Text1(i).backColor;
    };
    QVERIFY(click(b, QStringLiteral("Text1(0)")));  // box 0 marks two bets
    QCOMPARE(s.w.desk.messages.last().title, QStringLiteral("Imprimir parte del boleto!!"));
    QCOMPARE(s.w.desk.messages.last().text,
             QStringLiteral("Ha seleccionado las 2\r\n Apuestas primeras para Imprimir\r\nSi esta "
                            "de acuerdo continue?"));
    const Color cyan = rgb(0, 255, 255);
    QCOMPARE(asked.mid(0, 3), (QList<Color>{cyan, cyan, colors::silver}));
    // Accepting redraws only the chosen bets, 2*14 marks, and resets apuestasParciales afterwards.
    QCOMPARE(markCount(b), 2 * 14);
    QVERIFY(!b.Text1(1).text.isEmpty() && b.Text1(2).text.isEmpty());
    QCOMPARE(b.apuestasParciales, 0);
    QVERIFY(s.w.printer.formsPrinted.isEmpty());
    // mnuIF prints the drawing as it stands, that is the partial one.
    QVERIFY(click(b, QStringLiteral("mnuIF")));  // prints the partial drawing
    QCOMPARE(s.w.printer.formsPrinted.size(), 1);

    // Box 5 marks six; Cancel greys them, and the next drawing shows all.
    asked.clear();
    s.w.desk.answers = {Answer::Cancel};
    QVERIFY(click(b, QStringLiteral("Text1(5)")));
    QCOMPARE(s.w.desk.messages.last().text.left(22), QStringLiteral("Ha seleccionado las 6\r"));
    QCOMPARE(asked.mid(5, 2), (QList<Color>{cyan, colors::silver}));
    // After Cancel, every box is silver again. The drawing still holds the partial selection until
    // the next slip is drawn, which shows all eight bets.
    for (int i = 0; i < 8; ++i) QCOMPARE(b.Text1(i).backColor, colors::silver);
    QCOMPARE(b.apuestasParciales, 0);
    QVERIFY(click(b, QStringLiteral("Command3")));
    QCOMPARE(markCount(b), 8 * 14);
}

// A sign other than 1, X or 2 stops the run before the damaged slip. The count stays on that slip,
// so the next run starts from it.
void TestBoletomv::damagedSlipIsNotPrinted() {
    SlipWindow s;
    QByteArray file = ad243File(4);
    file[3 * 123 + 10 + 14 * 2 + 5] = 'x';  // slip 3, bet 3, match 6
    boletomv& b = s.open(s.write(QStringLiteral("ad243"), file));
    s.w.desk.messages.clear();
    QVERIFY(click(b, QStringLiteral("mnuIboleto")));
    QCOMPARE(s.w.printer.formsPrinted.size(), 2);  // slips 1 and 2
    QCOMPARE(s.w.desk.messageTexts(),
             QStringList{"El boleto nº 3 está dañado: la apuesta 3 lleva en el partido 6 el signo "
                         "«x», que no es 1, X ni 2. No se imprime."});
    QCOMPARE(b.boletoActual, qint64(3));
    QVERIFY(b.frame1.visible);
}

// ad243File(3, 5) holds three slips under a header that claims five. Text2 shows the header's
// count.
void TestBoletomv::headerClaimingMoreSlips() {
    SlipWindow s;
    boletomv& b = s.open(s.write(QStringLiteral("ad243"), ad243File(3, 5)));
    QCOMPARE(b.Text2.text, QStringLiteral("5   Boleto nº1"));  // the header's count, once read
    b.boletoActual = 3;
    s.w.desk.messages.clear();
    QVERIFY(click(b, QStringLiteral("mnuIboleto")));
    // The run prints slip 3 and stops at the first slip that is absent. The drawing keeps the last
    // slip printed.
    QCOMPARE(s.w.printer.formsPrinted.size(), 1);  // slip 3; 4 and 5 are not in the file
    QCOMPARE(s.w.desk.messageTexts(),
             QStringList{"El archivo no contiene el boleto nº 4: su cabecera indica 5 boletos y el "
                         "archivo tiene 3."});
    QCOMPARE(b.drawing.texts()[5].text, QStringLiteral("3"));
}

void TestBoletomv::notAnAd243FileIsRefused() {
    SlipWindow s;
    boletomv& b = s.open(s.write(QStringLiteral("ad243"), ad243File(3)));
    QVERIFY(click(b, QStringLiteral("Command3")));
    const QString other = s.write(QStringLiteral("otro"), textOfBets(20));
    s.w.desk.files.push_back(other);
    s.w.desk.messages.clear();
    // The rejected file changes nothing: the path stays the same and the window stays on slip 2,
    // and stepping from there still reads the old file.
    QVERIFY(click(b, QStringLiteral("mnuAbrir")));
    QCOMPARE(s.w.desk.messageTexts(),
             QStringList{"El archivo elegido no es un archivo AD243: su cabecera no empieza por "
                         "C01243."});
    QCOMPARE(b.rutaArchivo, s.path(QStringLiteral("ad243")));
    QCOMPARE(b.boletoActual, qint64(2));
    QVERIFY(click(b, QStringLiteral("Command3")));
    QCOMPARE(b.boletoActual, qint64(3));
    // A cancelled dialog keeps everything too.
    QVERIFY(click(b, QStringLiteral("mnuAbrir")));
    QCOMPARE(b.boletoActual, qint64(3));
}

void TestBoletomv::emptyFileOpensNothing() {
    SlipWindow s;
    // Two empty lines give no bets. Every command below must then do nothing, without drawing or
    // printing.
    boletomv& b = s.open(s.write(QStringLiteral("vacio.txt"), "\r\n\r\n"));
    QCOMPARE(b.totalApuestas, qint64(0));
    QVERIFY(b.drawing.texts().isEmpty());
    const QString commands[] = {"Command1", "Command3", "Command4",   "Command6",
                                "Command7", "Command8", "mnuIboleto", "mnuIF"};
    for (const QString& c : commands) QVERIFY(click(b, c));
    QVERIFY(b.drawing.texts().isEmpty());
    QVERIFY(s.w.printer.formsPrinted.isEmpty());
    // A file of only the header the same.
    s.w.desk.files.push_back(s.write(QStringLiteral("ad243"), ad243File(0)));
    QVERIFY(click(b, QStringLiteral("mnuAbrir")));
    QCOMPARE(b.totalBoletos, qint64(0));
    QVERIFY(click(b, QStringLiteral("mnuIboleto")));
    QVERIFY(s.w.printer.formsPrinted.isEmpty());
}

void TestBoletomv::missingSettingsFile() {
    SlipWindow s{QByteArray()};
    // Removes any file already in the working directory, so that opening has to create one.
    QFile::remove(s.settingsPath());
    s.w.form.cd1.FileTitle = QStringLiteral("J01.VAC");
    boletomv& b = s.open(s.write(QStringLiteral("ad243"), ad243File(3)));
    // With no settings file, opening writes the default line, taking the last field from the main
    // form's cd1.FileTitle. It shows no dialog and leaves the mark sign empty.
    QVERIFY(s.w.desk.fileRequests.isEmpty());  // no dialog
    QCOMPARE(s.titles(), QStringList{kLoadTitle});
    QCOMPARE(readBytes(s.settingsPath()),
             QByteArray("2080,\"True 09\",\"000640\xBB\",0,0,\"pqmtrwvlkzxnbc8471h260m38152ab\","
                        "0.5,500000,60000,900,120,9,5,5,\"J01.VAC\"\r\n"));
    // preciosAjustes are the eight numbers that follow the sixth field of the line.
    QCOMPARE(b.preciosAjustes, (std::array<double, 8>{0.5, 500000, 60000, 900, 120, 9, 5, 5}));
    QVERIFY(b.ajustes.signoMarca.isEmpty());
    // Opened by hand, the slip is drawn with the fallbacks, the mark "x".
    QVERIFY(click(b, QStringLiteral("mnuAbrir")));
    QCOMPARE(b.ajustes.bloqueVertical, qint64(2180));
    QCOMPARE(b.drawing.texts()[6],
             (DrawnText{150, 2180 + 760 + 3 * 640, "x", "Ms Sans Serif", 9, false, colors::black}));
    // The next opening reads the new file and shows the dialog.
    s.w.desk.fileRequests.clear();
    // A new opening reads the file written above, shows the dialog, and gets a cancel from
    // std::nullopt, so no file is loaded.
    boletomv& again = s.open(std::nullopt);
    QVERIFY(&again != nullptr);
    QCOMPARE(s.w.desk.fileRequests.size(), 1);
    QCOMPARE(again.ajustes.bloqueVertical, qint64(2080));
    QCOMPARE(again.ajustes.signoMarca, QStringLiteral("»"));
    QVERIFY(again.rutaArchivo.isEmpty());  // a fresh window
}

void TestBoletomv::unreadableSettingsFileStays() {
    // Only three values where at least fourteen are needed.
    const QByteArray damaged = "2080,\"True 09\",\"000640x\"\r\n";
    SlipWindow s{damaged};
    boletomv& b = s.open(s.write(QStringLiteral("ad243"), ad243File(3)));
    // The load message, then the message about the unreadable settings file. No dialog follows.
    QCOMPARE(s.w.desk.messages.size(), 2);
    QCOMPARE(s.w.desk.messages[1].text,
             QStringLiteral("No se ha podido leer el archivo de configuración configmv.cfg (tiene "
                            "3 valores y necesita al menos 14).\r\nSe deja como está: los boletos "
                            "se dibujan con los valores por defecto y «Cerrar» no guardará la "
                            "configuración."));
    QVERIFY(s.w.desk.fileRequests.isEmpty());
    QVERIFY(click(b, QStringLiteral("mnuConfigura")));
    b.Text3(1).text = QStringLiteral("2100");
    s.w.desk.messages.clear();
    // Command5 saves nothing over the unreadable file, but the value typed in stays in force while
    // the window is open. The bytes on disk stay as they were.
    QVERIFY(click(b, QStringLiteral("Command5")));
    QCOMPARE(s.w.desk.messages.size(), 1);
    QVERIFY(s.w.desk.messages[0].text.startsWith(QStringLiteral("No se guarda la configuración")));
    QCOMPARE(b.ajustes.bloqueVertical, qint64(2100));  // in force while the window is open
    QCOMPARE(readBytes(s.settingsPath()), damaged);
}

void TestBoletomv::settingsFrameSaves() {
    SlipWindow s;
    s.w.form.cd1.FileTitle = QStringLiteral("J07.VAC");
    boletomv& b = s.open(s.write(QStringLiteral("ad243"), ad243File(3)));
    QVERIFY(click(b, QStringLiteral("Command3")));
    // The settings frame replaces the slip frame while it is open.
    QVERIFY(click(b, QStringLiteral("mnuConfigura")));
    QVERIFY(b.Frame2.visible && b.Text3(8).visible && !b.frame1.visible && !b.Text1(0).visible);
    const QStringList shown{b.Text3(1).text, b.Text3(3).text, b.Text3(4).text, b.Text3(5).text,
                            b.Text3(6).text, b.Text3(7).text, b.Text3(8).text};
    QCOMPARE(shown, (QStringList{"2080", "640", "True", "»", "9", "0", "0"}));
    // Clicking a box clears it for a new value. Left empty, the mark falls back to "x".
    QVERIFY(click(b, QStringLiteral("Text3(5)")));
    QVERIFY(b.Text3(5).text.isEmpty());
    b.Text3(3).text = QStringLiteral("50");
    b.Text3(7).text = QStringLiteral("100");
    int enter = 13;
    // Enter in the last box saves and closes the frame. The key code is cleared to 0, so it goes
    // no further.
    QVERIFY(keyPress(b, QStringLiteral("Text3(8)"), enter));
    QCOMPARE(enter, 0);
    QVERIFY(!b.Frame2.visible && b.frame1.visible);
    QCOMPARE(b.Text3(5).text, QStringLiteral("x"));
    QCOMPARE(b.ajustes.pasoApuesta, qint64(640));
    QCOMPARE(b.ajustes.signoMarca, QStringLiteral("x"));
    // Saving keeps the current slip, 2, and redraws it with the new mark.
    QCOMPARE(b.boletoActual, qint64(2));
    QCOMPARE(b.drawing.texts()[6],
             (DrawnText{250, 2080 + 540 + 4 * 640, "x", "Ms Sans Serif", 9, true, colors::black}));
    // The saved form quotes every field of the first line, then writes each of the nine remaining
    // values on its own line. Reading must therefore accept both this layout and the single line
    // of kDefaults.
    QCOMPARE(readBytes(s.settingsPath()),
             QByteArray("\"2080\",\"True 09\",\"000050x\",\"100\",\"0\","
                        "\"pqmtrwvlkzxnbc8471h260m38152ab\"\r\n0.5\r\n500000\r\n60000\r\n900\r\n"
                        "120\r\n9\r\n5\r\n5\r\n\"J07.VAC\"\r\n"));
    // After saving, the file is left without owner write permission.
    QVERIFY(!(QFile(s.settingsPath()).permissions() & QFile::WriteOwner));
    // The main window reads the saved file as its own.
    s.w.form.entrada();
    QCOMPARE(s.w.form.costes[1], 500000.0);
    // And so does the next opening.
    boletomv& again = s.open(std::nullopt);
    QCOMPARE(again.ajustes.bloqueLateral, qint64(100));
    QCOMPARE(again.ajustes.signoMarca, QStringLiteral("x"));
}

void TestBoletomv::settingsProtectionThatCannotChangeIsTold_data() {
    QTest::addColumn<bool>("fileThere");
    QTest::newRow("opening over a file") << true;
    QTest::newRow("opening makes the file") << false;
}

// The window opens as ever and says that the file stays writable; "Cerrar" over
// a protected file that the system will not open up writes nothing and says why.
void TestBoletomv::settingsProtectionThatCannotChangeIsTold() {
    QFETCH(bool, fileThere);
    SlipWindow s(fileThere ? kDefaults : QByteArray());
    const QString ad = s.write(QStringLiteral("ad243"), ad243File(3));
    failFileModeForTesting(EPERM);
    boletomv& b = s.open(ad);
    failFileModeForTesting(0);
    QVERIFY(s.w.desk.messageTexts().contains(
        "El archivo configmv.cfg ha quedado sin protección contra escritura (No tiene permiso)."));
    // The failed protection leaves the file writable, as the message says.
    QVERIFY(QFile(s.settingsPath()).permissions() & QFile::WriteOwner);

    QVERIFY(!protectSettingsFile(s.settingsPath()));
    const QByteArray before = readBytes(s.settingsPath());
    QVERIFY(click(b, QStringLiteral("mnuConfigura")));
    b.Text3(7).text = QStringLiteral("100");
    s.w.desk.messages.clear();
    failFileModeForTesting(EPERM);
    // With the protection impossible to lift, Command5 writes nothing and names both the file and
    // the system's reason.
    QVERIFY(click(b, QStringLiteral("Command5")));
    failFileModeForTesting(0);
    QCOMPARE(s.w.desk.messageTexts(),
             QStringList{"No se ha podido guardar la configuración (No se puede quitar la "
                         "protección contra escritura de configmv.cfg: No tiene permiso)."});
    QCOMPARE(readBytes(s.settingsPath()), before);
}

void TestBoletomv::settingsFrameRefusesAQuote() {
    SlipWindow s;
    boletomv& b = s.open(s.write(QStringLiteral("ad243"), ad243File(3)));
    QVERIFY(click(b, QStringLiteral("mnuConfigura")));
    // A double quote would break the quoted fields of the settings file, so the save is refused as
    // a whole.
    b.Text3(5).text = QStringLiteral("\"");
    s.w.desk.messages.clear();
    QVERIFY(click(b, QStringLiteral("Command5")));
    QCOMPARE(s.w.desk.messageTexts(),
             QStringList{"Signo a usar no puede llevar comillas (\"). No se ha guardado la "
                         "configuración."});
    QCOMPARE(readBytes(s.settingsPath()), kDefaults);
    // The file, the frame and the mark in force all stay as they were.
    QVERIFY(b.Frame2.visible);  // left open for the box to be mended
    QCOMPARE(b.ajustes.signoMarca, QStringLiteral("»"));
}

// Each row names a control, the event that fires on it and the exact text Label13 shows
// afterwards, leading spaces included. The Command3 row fires a click, not a mouse move.
void TestBoletomv::hoverTexts_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<Event>("event");
    QTest::addColumn<QString>("text");
    QTest::newRow("Command3") << "Command3" << Event::Click
                              << "  Estas teclas permiten desplazarse por el desarrollo sin "
                                 "imprimir";
    QTest::newRow("Command7") << "Command7" << Event::MouseMove
                              << " Estas teclas permiten imprimir el boleto siguiente";
    QTest::newRow("Command8") << "Command8" << Event::MouseMove
                              << "  Permite imprimir el boleto actual";
    QTest::newRow("Command5") << "Command5" << Event::MouseMove
                              << " Guarda los valores y cierra la ventana";
    QTest::newRow("Frame2") << "Frame2" << Event::MouseMove
                            << " Permite configurar la posición de la impresión, modificando los "
                               "diferentes valores que se indican";
    QTest::newRow("Text1") << "Text1(4)" << Event::MouseMove
                           << " Al pulsar sobre una columna del bloque actual (a la vista), marca "
                              "las columnas del mismo a imprimir.\r\n  Después se imprimen con "
                              "menu <<Repite I.Boleto>> ó -Repetir I.Boleto-.\r\n  Esto permite "
                              "imprimir de forma parcial el boleto.";
    QTest::newRow("Text3") << "Text3(8)" << Event::MouseMove
                           << " Al marcar el campo, este se borra, para introducir el nuevo "
                              "valor. \r\n  Tenga en cuenta los valores por defecto entre "
                              "parentesis.\r\n Al introducir el valor y pulsar ENTER se guarda y "
                              "cierra la ventana.";
}

void TestBoletomv::hoverTexts() {
    QFETCH(QString, control);
    QFETCH(Event, event);
    QFETCH(QString, text);
    SlipWindow s;
    boletomv& b = s.open(s.write(QStringLiteral("ad243"), ad243File(3)));
    // fireNamed takes an int by reference, as keyPress does for the key code; none of these events
    // uses it.
    int unused = 0;
    QVERIFY(fireNamed(b, control, event, unused));
    QCOMPARE(b.Label13.caption, text);
}

// Opened with a cancelled dialog, the window still loads with its caption and size. mnuayuda shows
// the help text, and mnuSalir unloads the window.
void TestBoletomv::helpAndExit() {
    SlipWindow s;
    boletomv& b = s.open(std::nullopt);
    QVERIFY(b.isLoaded());
    QCOMPARE(b.caption, QStringLiteral("IMPRIME BOLETOS: QUINIELAS..   AD243,  *.TXT ....."));
    QCOMPARE(b.rect.width, 8160);
    QCOMPARE(b.rect.height, 9195);
    QCOMPARE(b.rect.top, 25);
    QVERIFY(click(b, QStringLiteral("mnuayuda")));
    QCOMPARE(s.w.desk.messages.last().title, QStringLiteral("Ayuda"));
    QVERIFY(s.w.desk.messages.last().text.startsWith(
        QStringLiteral("       Imprime boletos simples de QUINIELAS DE FUTBOL\r\n")));
    QVERIFY(click(b, QStringLiteral("mnuSalir")));
    QVERIFY(!b.isLoaded());
}

// QTEST_MAIN provides main(). The moc include is needed because the Q_OBJECT class is defined in
// this .cpp.
QTEST_MAIN(TestBoletomv)
#include "test_boletomv.moc"
