// Printing a development as slips side by side, the combination sheet on paper
// and by mail, and the entry checks of the print command.
#include <QLocale>
#include <QtTest>

#include "output/listing.h"
#include "output/print_form.h"
#include "output/sending.h"
#include "platform/testing/recording_mail.h"
#include "tests/output/ad243_fixtures.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;

namespace {

// The rule that opens each block of the listing; the closing rule is one dash longer.
const QString kDash100(100, '-');
const QString kDash101(101, '-');

// `n` columns cycling through three signs per match, so that every sign shows.
QByteArray columns(int n) {
    QByteArray out;
    for (int b = 0; b < n; ++b) {
        QByteArray signs(kMatches, '1');
        for (int m = 0; m < kMatches; ++m) signs[m] = "1X2"[(b + m) % 3];
        out += codedColumn(signs);
    }
    return out;
}

// Pages of finished documents come first, then the lines not yet on a page, so the test sees every
// printed line in order.
QStringList allLines(const platform::TextPrinter& p) {
    QStringList out;
    for (const auto& d : p.documents)
        for (const QStringList& page : d.pages) out += page;
    out += p.currentLines();
    return out;
}

struct Window {
    LoadedWindow w;
    platform::RecordingMail mail;
    Window() {
        // A matchday is set so that the entry checks pass unless a test clears it.
        w.form.Text11.text = QStringLiteral("09");
        // The form keeps a pointer to this Window's own recorder; tests may set it to null to
        // stand for no mail program.
        w.form.mail = &mail;
    }
    // The development of kind 1 ("mvc.QUB") with `n` bets.
    void grupos(int n) { writeBytes(w.form.dire + "mvc.QUB", developmentOf(columns(n))); }
    QStringList printed() const { return allLines(w.printer); }
};

}  // namespace

class TestPrinting : public QObject {
    Q_OBJECT

  private slots:
    // Set once for the whole run, so that text the code under test formats by locale follows the
    // Spanish forms the expected strings use.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }
    void listingBlocks_data();
    void listingBlocks();
    void listingDecodesAndBlanks();
    void largeListingInOrder();
    void slipHeadingFromSlip100();
    void entryChecks_data();
    void entryChecks();
    void printsTheKindTheListMeant();
    void printerFailure();
    void sheetLines();
    void sheetLimitDigits();
    void sheetNamesFilesByWholeFolders_data();
    void sheetNamesFilesByWholeFolders();
    void sheetPrinted();
    void mailAddresses_data();
    void mailAddresses();
    void mailOfTheSheet();
    void mailFailurePrintsNothing();
};

void TestPrinting::listingBlocks_data() {
    QTest::addColumn<int>("bets");
    QTest::addColumn<int>("blocks");
    QTest::addColumn<QString>("counts");
    // Bets count as whole slips of 8 plus the rest: 1 = 0 + 1, 88 = 11 + 0, 89 = 11 + 1, 100 = 12
    // + 4; a block holds 88 bets, so 89 needs two.
    QTest::newRow("1") << 1 << 1 << " 1  Boletos=  0  +  1  Apu.";
    QTest::newRow("88") << 88 << 1 << " 88  Boletos=  11  +  0  Apu.";
    QTest::newRow("89") << 89 << 2 << " 89  Boletos=  11  +  1  Apu.";
    QTest::newRow("100") << 100 << 2 << " 100  Boletos=  12  +  4  Apu.";
}

void TestPrinting::listingBlocks() {
    QFETCH(int, bets);
    QFETCH(int, blocks);
    QFETCH(QString, counts);
    Window f;
    f.grupos(bets);
    ICD(f.w.form, 1);
    QVERIFY(f.w.desk.messages.isEmpty());
    QCOMPARE(f.w.printer.documents.size(), 1);
    const QStringList l = f.printed();
    // Two heading lines, 16 lines per block, the closing rule and one last line: for 89 bets, 2 +
    // 32 + 1 + 1 = 36.
    QCOMPARE(l.size(), 2 + 16 * blocks + 1 + 1);
    QCOMPARE(l[0], "  Morvalen, ");
    QCOMPARE(l[1], "  Imprime Desarrollo= mvc.QUB     Apuestas= " + counts);
    for (int b = 0; b < blocks; ++b) {
        // Each block opens with the number of its first bet, 1 + 88 × b.
        QCOMPARE(l[2 + 16 * b], " " + QString::number(1 + 88 * b) + " " + kDash100);
        // Each of the 14 match lines is "NN|" and then 11 groups of 8 signs and a bar: 3 + 11 × 9
        // = 102 characters.
        for (int m = 0; m < 14; ++m) QCOMPARE(l[4 + 16 * b + m].size(), 102);
    }
    // The closing rule carries the number the next block would have: for 89 bets, 1 + 88 × 2 =
    // 177.
    QCOMPARE(l[2 + 16 * blocks], " " + QString::number(1 + 88 * blocks) + " " + kDash101);
    QCOMPARE(f.w.form.napuestas, bets);
    // The listing prints at size 8; the combination sheet uses 9.
    QCOMPARE(f.w.printer.fontSize, 8);
    // The end: the black cell emptied, black and focused.
    QCOMPARE(f.w.form.Text1.backColor, colors::black);
    QCOMPARE(f.w.form.focusRequest(), &f.w.form.Text1);
}

void TestPrinting::listingDecodesAndBlanks() {
    // Bet 1 all "X"; bet 2 a damaged byte at match 3 and "2" at match 14; 15th signs
    // differ from the rest and must not show.
    QByteArray c = codedColumn("XXXXXXXXXXXXXX1") + codedColumn("11111111111112X");
    // Byte 3 of bet 2, the slot of match 3, is made a byte that is no code.
    c[kColumnBytes + 2] = 'a';
    QVector<ListingStatement> got;
    QBuffer b;
    b.setData(developmentOf(c));
    QCOMPARE(listDevelopment(b, "x", [&](const ListingStatement& s) { got << s; }).kind,
             ListingOutcome::Printed);
    // Statements 0 and 1 are the heading, 2 the block rule, 3 the slip line, and 4 to 17 matches 1
    // to 14.
    const auto text = [&](int i) { return std::get<QString>(got[i].items[0]); };
    // Match 1: bet 1 'X', bet 2 '1', and the six slots past the last bet blank.
    QCOMPARE(text(4),
             " 1|X1      |        |        |        |        |        |        |   "
             "     |        |        |        |");
    // Match 3 of bet 2 is the damaged byte, so only bet 1's sign shows.
    QCOMPARE(text(6),
             " 3|X       |        |        |        |        |        |        |   "
             "     |        |        |        |");
    QCOMPARE(text(17),
             "14|X2      |        |        |        |        |        |        |   "
             "     |        |        |        |");
    // A code of another match lists as its own sign; a byte that is no code, blank.
    QByteArray other = codedColumn("111111111111111");
    // The first three stored bytes are replaced; the checks below fix what each lists as.
    other[0] = '_';
    other[1] = ']';
    other[2] = '\0';
    QBuffer one;
    one.setData(developmentOf(other));
    got.clear();
    QCOMPARE(listDevelopment(one, "x", [&](const ListingStatement& s) { got << s; }).kind,
             ListingOutcome::Printed);
    QVERIFY2(text(4).startsWith(" 1|2       |"), qPrintable(text(4)));
    QVERIFY2(text(5).startsWith(" 2|1       |"), qPrintable(text(5)));
    QVERIFY2(text(6).startsWith(" 3|        |"), qPrintable(text(6)));
}

void TestPrinting::slipHeadingFromSlip100() {
    Window f;
    f.grupos(800);
    ICD(f.w.form, 1);
    const QStringList l = f.printed();
    // 800 bets make 10 blocks: 2 + 160 lines, then two closing lines.
    QCOMPARE(l.size(), 2 + 16 * 10 + 2);
    // Block 9 holds slips 89..99: the pairs fit their nine columns.
    QCOMPARE(l[2 + 16 * 8 + 1],
             "   89  712  90  720  91  728  92  736  93  744  94  752  95  760  96  768  97  776 "
             " 98  784  99  792 ");
    // Block 10 from slip 100: the slip number alone in each slot.
    QCOMPARE(l[2 + 16 * 9 + 1],
             "   100      101      102      103      104      105      106      107      108     "
             " 109      110 ");
}

void TestPrinting::entryChecks_data() {
    QTest::addColumn<QString>("jornada");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("message");
    // The send menu sets modoAccion to 1 even when the entry is refused; the print menus leave it
    // at 0.
    QTest::addColumn<int>("modoAccion");
    QTest::newRow("empty matchday, print") << "  "
                                           << "mnuIDesarrollo"
                                           << "Por favor introduzca el Nº de jornada" << 0;
    QTest::newRow("empty matchday, sheet") << ""
                                           << "mnuICombina"
                                           << "Por favor introduzca el Nº de jornada" << 0;
    QTest::newRow("empty matchday, send") << ""
                                          << "mnuEnviar"
                                          << "Por favor introduzca el Nº de jornada" << 1;
    // With a matchday given, a kind of 0 is refused before anything is read.
    QTest::newRow("kind 0") << "09"
                            << "mnuIDesarrollo"
                            << "Falta elegir el archivo del escrutinio" << 0;
}

void TestPrinting::entryChecks() {
    QFETCH(QString, jornada);
    QFETCH(QString, menu);
    QFETCH(QString, message);
    QFETCH(int, modoAccion);
    Window f;
    f.grupos(10);
    f.w.form.Text11.text = jornada;
    // No kind chosen, so only the last row gets past the matchday check.
    f.w.form.setChosenKind(0, 0);
    QVERIFY(click(f.w.form, menu));
    QCOMPARE(f.w.desk.messageTexts(), QStringList{message});
    // The box title, trailing blank included, is checked exactly; the send confirmation uses the
    // title without it.
    QCOMPARE(f.w.desk.messages[0].title, "Morvalen 1X2 ");
    QVERIFY(f.printed().isEmpty());
    QVERIFY(f.mail.sent.isEmpty());
    QCOMPARE(f.w.form.modoAccion, modoAccion);
}

void TestPrinting::printsTheKindTheListMeant() {
    // A list that stores the kind + 1: "2" means Grupos (kind 1), not Final.
    Window f;
    f.grupos(3);
    f.w.form.setChosenKind(2, 1);
    QVERIFY(click(f.w.form, "mnuIDesarrollo"));
    QVERIFY(f.w.desk.messages.isEmpty());
    QVERIFY(f.printed().value(1).startsWith("  Imprime Desarrollo= mvc.QUB "));
    // A missing file: figus says so and nothing prints.
    f.w.form.setChosenKind(3, 2);
    QVERIFY(click(f.w.form, "mnuIDesarrollo"));
    QCOMPARE(f.w.desk.messageTexts(), QStringList{" No Existe Archivo!!"});
    QCOMPARE(f.w.printer.documents.size(), 1);
}

void TestPrinting::printerFailure() {
    Window f;
    f.grupos(3);
    // The recording printer fails; its failure text must reach the user and nothing may print.
    f.w.printer.failing = true;
    ICD(f.w.form, 1);
    QVERIFY(!f.w.desk.messages.isEmpty());
    QCOMPARE(f.w.desk.messages[0].text, f.w.printer.failure);
    // Focus goes back to Text1 after the failure, as after a print.
    QCOMPARE(f.w.form.focusRequest(), &f.w.form.Text1);
    QVERIFY(f.printed().isEmpty());
}

void TestPrinting::sheetLines() {
    SheetSource s;
    // The blanks around the name go; the name is then padded to its field.
    s.names[1] = "  Real Madrid   ";
    s.names[2] = "Un nombre muy largo de equipo";
    s.tabla[1][0] = " 1";
    s.tabla[1][2] = "1X ";
    s.tablac[1][0] = "X";
    s.result[1] = "2";
    s.rejectedGeneral = "12";
    s.percentages[1] = {"33", "33", "34"};
    s.tbla2[0] = QString(40, 'a');
    s.cpasov = "09 De 121002         Ap/Bo=48/      6| 24,00€/3.993 Pt";
    s.shortDate = "12/12/26";
    const QStringList l = combinationSheet(s);
    QCOMPARE(l.size(), 26);
    // Lines of the sheet and the separator are 97 characters wide.
    QCOMPARE(kSheetSeparator.size(), 97);
    QCOMPARE(l[0].size(), 97);
    // Row 1 gathers, in fixed fields, everything set for match 1: name, tabla and tablac cells,
    // result, rejectedGeneral and the three percentages.
    QCOMPARE(l[1],
             "Real Madrid      | 1|  1X |   - |   - |   - |  X| - | - | - | - | - |2|"
             "12        |33  |33  |34  |");
    QCOMPARE(l[3].left(71), l[3].left(71));
    // A long name pushes the line, nothing is cut.
    QVERIFY(l[2].startsWith("Un nombre muy largo de equipo|"));
    // Past column 71 a row with nothing set shows empty fields.
    QCOMPARE(l[14].mid(71), "          |    |    |    |");
    // A text of 40 characters shows only 31 past column 71.
    QCOMPARE(l[16].mid(71), QString(31, 'a'));
    QCOMPARE(l[23].mid(l[23].indexOf(" AD243")), " AD243: Jornada=09 De 121002");
    QVERIFY(l[24].endsWith("|Ap/Bo=48/      6| 24,00€/3.993 Pt"));
    QVERIFY(l[22].startsWith("12/12/26       | 5|"));
    // The last line is fixed text.
    QCOMPARE(l[25],
             "                    |V X 2 V X 2 V X 2 V X 2|   Limites  C. BASE.   | Aportación =");
}

void TestPrinting::sheetLimitDigits() {
    SheetSource s;
    // Limits read downward, one digit per line; "567" fills rows 1 to 3 and dashes fill the rest.
    s.limits[1] = "567";
    // "1234567" is used so that the digit in row d is d itself, at column 46.
    s.limits[13] = "1234567";
    s.shortDate = "12/12/2026";
    const QStringList l = combinationSheet(s);
    // Columns: k = 1 at 21, k = 2 at 23; C1 (k = 13) at 21 + 24 + 1.
    const QString expected1 = "567----";
    for (int d = 1; d <= 7; ++d) {
        const QString& line = l[17 + d];
        QCOMPARE(line.mid(18, 3), " " + QString::number(d) + "|");
        QCOMPARE(line[21], expected1[d - 1]);
        QCOMPARE(line[23], QChar('-'));
        QCOMPARE(line.mid(45, 4), " " + QString::number(d) + " |");
    }
}

void TestPrinting::sheetNamesFilesByWholeFolders_data() {
    QTest::addColumn<QString>("combination");
    QTest::addColumn<QString>("development");
    QTest::addColumn<QString>("line20");
    QTest::addColumn<QString>("line21");
    // The names go into a field of 16 characters before " | 3|": ".../J01.VAC" is 11 and keeps its
    // ".../" mark.
    QTest::newRow("short names with their marks") << "Combin. Actual=.../J01.VAC"
                                                  << ".../J01"
                                                  << ".../J01.VAC      | 3|"
                                                  << ".../J01          | 4|";
    // ".../jornada01.VAC" is 17 characters, so the mark goes and the name shows whole.
    QTest::newRow("no room for the mark: the names whole") << "Combin. Actual=.../jornada01.VAC"
                                                           << ".../quiniela-semana9"
                                                           << "jornada01.VAC    | 3|"
                                                           << "quiniela-semana9 | 4|";
    // "quiniela-semana9.VAC" is 20 characters; its last 16 show.
    QTest::newRow("a name longer than the field keeps its end")
        << "Combin. Actual=quiniela-semana9.VAC"
        << ".../quiniela-de-la-semana9"
        << "iela-semana9.VAC | 3|"
        << "la-de-la-semana9 | 4|";
    // With no file the labels themselves are cut: "Combin. Actual .." is 17 and loses its first
    // letter, while "Desar. Actual .." is 16 and fits.
    QTest::newRow("no file yet: the labels' ends") << "Combin. Actual .."
                                                   << "Desar. Actual .."
                                                   << "ombin. Actual .. | 3|"
                                                   << "Desar. Actual .. | 4|";
}

void TestPrinting::sheetNamesFilesByWholeFolders() {
    QFETCH(QString, combination);
    QFETCH(QString, development);
    QFETCH(QString, line20);
    QFETCH(QString, line21);
    SheetSource s;
    s.combination = combination;
    s.development = development;
    s.shortDate = "12/12/26";
    const QStringList l = combinationSheet(s);
    QCOMPARE(l[20].left(line20.size()), line20);
    QCOMPARE(l[21].left(line21.size()), line21);
}

void TestPrinting::sheetPrinted() {
    Window f;
    // Limit 1 of the form, which the sheet shows as '5' in its first limit row.
    f.w.form.Text4(1).text = "567";
    QVERIFY(click(f.w.form, "mnuICombina"));
    // Printing the sheet sets desElegido to 20.
    QCOMPARE(f.w.form.desElegido, 20);
    QVERIFY(f.w.desk.messages.isEmpty());
    const QStringList l = f.printed();
    // Heading of four lines and the separator, 26 lines and two separators, the end.
    QCOMPARE(l.size(), 5 + 26 + 2 + 1);
    QCOMPARE(l[0], "");
    QVERIFY(l[1].startsWith(" Morvalen, Combinación= "));
    QVERIFY(l[3].startsWith(" JORNADA=09         |BASE |"));
    QCOMPARE(l[4], kSheetSeparator);
    QCOMPARE(l[6], kSheetSeparator);
    QCOMPARE(l[22], kSheetSeparator);
    QCOMPARE(l[23 + 2][21], QChar('5'));
    // The sheet prints at size 9.
    QCOMPARE(f.w.printer.fontSize, 9);
}

void TestPrinting::mailAddresses_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<bool>("told");
    QTest::newRow("five, silent") << " a@b.c  " << false << false;
    // A null string stands for a cancelled input box.
    QTest::newRow("cancelled") << QString() << false << false;
    QTest::newRow("six, accepted") << "ab@c.d" << true << false;
    QTest::newRow("no @") << "abcdef" << false << true;
    QTest::newRow("two @") << "a@b@c.d" << false << true;
    QTest::newRow("blank") << "a b@c.d" << false << true;
    QTest::newRow("control") << "ab@c\x01.d" << false << true;
    QTest::newRow("question") << "ab@c.d?cc=e@f.g" << false << true;
    QTest::newRow("ampersand") << "ab@c.d&x" << false << true;
    QTest::newRow("comma") << "ab@c.d,x" << false << true;
    QTest::newRow("semicolon") << "ab@c.d;x" << false << true;
    QTest::newRow("leading dash") << "-ab@c.d" << false << true;
    // A scheme or an escape would reach the mail program as a second recipient.
    QTest::newRow("mailto with escapes") << "mailto:ab@c.de%2Cx%40y.z" << false << true;
    QTest::newRow("scheme") << "mailto:ab@c.d" << false << true;
    QTest::newRow("escape") << "ab@c.de%2Cx" << false << true;
}

void TestPrinting::mailAddresses() {
    QFETCH(QString, typed);
    QFETCH(bool, sent);
    QFETCH(bool, told);
    Window f;
    // Two input boxes are answered in order: the address, then the text of the mail.
    f.w.desk.inputs.push_back(typed.isNull() ? std::optional<QString>() : typed);
    f.w.desk.inputs.push_back(QString("Hola"));
    QVERIFY(click(f.w.form, "mnuEnviar"));
    QCOMPARE(f.mail.sent.size(), sent ? 1 : 0);
    // A message shows either as the send confirmation or as the refusal of the address.
    QCOMPARE(f.w.desk.messages.size(), (sent || told) ? 1 : 0);
    if (sent) QCOMPARE(f.w.desk.messages[0].text, "Enviado!!");
    QVERIFY(f.printed().isEmpty());
    // Every case goes through the send menu, so modoAccion ends at 1.
    QCOMPARE(f.w.form.modoAccion, 1);
}

void TestPrinting::mailOfTheSheet() {
    Window f;
    // The matchday keeps its blanks in the subject, while the address is trimmed.
    f.w.form.Text11.text = " 09 ";
    f.w.desk.inputs = {QString("  ab@c.d "), QString("Hola")};
    QVERIFY(click(f.w.form, "mnuEnviar"));
    QCOMPARE(f.mail.sent.size(), 1);
    const platform::MailMessage& m = f.mail.sent[0].message;
    QCOMPARE(m.address, "ab@c.d");
    QCOMPARE(m.subject, "Jornada= 09 ");
    QVERIFY(m.attachments.isEmpty());
    const QStringList sheet = combinationSheet(sheetSource(f.w.form));
    QVERIFY(m.body.endsWith("\r\n"));
    // The body's last line ends with CRLF; it is cut off before splitting so no empty line is
    // counted.
    const QStringList lines = m.body.chopped(2).split("\r\n");
    QCOMPARE(lines.size(), 2 + 28);
    QCOMPARE(lines[0], "Hola");
    QCOMPARE(lines[1], " En Microsoft Outlook se ve correctamente. s/n Formatear a Courier New, 8");
    QCOMPARE(lines[2], sheet[0]);
    QCOMPARE(lines[3], kSheetSeparator);
    QCOMPARE(lines[18], sheet[15]);
    QCOMPARE(lines[19], kSheetSeparator);
    QCOMPARE(lines[20], sheet[16]);
    QCOMPARE(lines[29], sheet[25]);
    // Every line feed in the body follows a carriage return.
    QVERIFY(!m.body.contains(QRegularExpression("[^\r]\n")));
    // A sent mail leaves sesionAbierta set; after a failure it stays unset.
    QVERIFY(f.w.form.sesionAbierta);
    QCOMPARE(f.w.desk.messages[0].title, "Morvalen 1X2");
    QVERIFY(f.printed().isEmpty());
    QCOMPARE(f.w.form.modoAccion, 1);
}

void TestPrinting::mailFailurePrintsNothing() {
    Window f;
    f.mail.failing = true;
    f.w.desk.inputs = {QString("ab@c.d"), QString("Hola")};
    f.mail.failureDetails = "xdg-email: no method available for opening 'mailto:ab@c.d'";
    QVERIFY(click(f.w.form, "mnuEnviar"));
    // The recorder's failure text shows with an exclamation icon, and its details behind the
    // button.
    QCOMPARE(f.w.desk.messageTexts(), QStringList{f.mail.failure});
    QCOMPARE(f.w.desk.messages[0].icon, platform::Icon::Exclamation);
    // What the mail program said waits behind the box's details button.
    QCOMPARE(f.w.desk.messages[0].details, f.mail.failureDetails);
    QVERIFY(f.printed().isEmpty());
    QVERIFY(f.w.printer.documents.isEmpty());
    QVERIFY(!f.w.form.sesionAbierta);
    // No mail program at all: told the same way.
    f.w.form.mail = nullptr;
    f.w.desk.inputs = {QString("ab@c.d"), QString("Hola")};
    QVERIFY(click(f.w.form, "mnuEnviar"));
    QCOMPARE(f.w.desk.messages.size(), 2);
    QVERIFY(f.printed().isEmpty());
}

void TestPrinting::largeListingInOrder() {
    // Enough bets for several lots of blocks, their lines made on other threads:
    // every block's lines come in order, each match line the signs of its bets
    // (a damaged byte and the bets past the end blank).
    const qint64 n = 3 * 1024 * 88 + 1000;
    QByteArray cols(n * kColumnBytes, Qt::Uninitialized);
    for (qint64 i = 0; i < n; ++i)
        for (int m = 1; m <= kColumnBytes; ++m)
            cols[i * kColumnBytes + m - 1] = signCode(m, int((i * 7 + m * (i / 88)) % 3));
    // Bet 200001 gets a damaged byte at match 5.
    cols[200000 * kColumnBytes + 4] = 'a';
    QBuffer b;
    b.setData(developmentOf(cols));
    QVector<ListingStatement> got;
    QCOMPARE(listDevelopment(b, "x", [&](const ListingStatement& s) { got << s; }).kind,
             ListingOutcome::Printed);
    const qint64 blocks = (n + 87) / 88;
    // Two heading lines, 16 per block and the closing line: 2 + 16 × 3084 + 1 = 49347 statements.
    QCOMPARE(got.size(), 2 + 16 * blocks + 1);
    const auto number = [&](qint64 i, int k) {
        return std::get<platform::Number>(got[i].items[k]).value;
    };
    for (qint64 b = 0; b < blocks; ++b) {
        const qint64 at = 2 + 16 * b;
        QCOMPARE(number(at, 0), 1 + 88 * b);
        // The slip line of block b starts with slip 11 × b + 1.
        QCOMPARE(number(at + 1, 1), 11 * b + 1);
        for (int m = 0; m < 14; ++m) {
            QString line = QString::number(m + 1).rightJustified(2) + "|";
            for (int c = 0; c < 11; ++c) {
                for (int k = 0; k < 8; ++k) {
                    const qint64 bet = 88 * b + 8 * c + k;
                    // Bets past the end show blank, and so do bytes that signOfCode gives as
                    // negative.
                    const int sign = bet < n ? signOfCode(uchar(cols[bet * kColumnBytes + m])) : -1;
                    line += sign < 0 ? QChar(' ') : QChar(QLatin1Char(signChar(sign)));
                }
                line += "|";
            }
            // QFAIL names the block and match of the first wrong line instead of printing two long
            // strings.
            if (std::get<QString>(got[at + 2 + m].items[0]) != line)
                QFAIL(qPrintable(QString("block %1, match %2").arg(b + 1).arg(m + 1)));
        }
    }
    QCOMPARE(number(got.size() - 1, 0), 1 + 88 * blocks);
    // Index 200000 lies in block 200000 / 88 = 2272, counted from 0; its match 5 line must show a
    // blank.
    QVERIFY(std::get<QString>(got[2 + 16 * (200000 / 88) + 2 + 4].items[0]).contains(' '));
}

QTEST_GUILESS_MAIN(TestPrinting)
#include "test_printing.moc"
