// The frame of the printed listings: the short and long headers, the closing
// line, and the empty lines the "5-Saltos" button queues before a listing.
#include <QtTest>

#include "tests/support.h"

using namespace mv;
using namespace mv::testing;

namespace {

// Every Listing reads the time from this fixed clock, so each stamp a listing prints is the same
// on every run.
const QDateTime kWednesday(QDate(2005, 3, 9), QTime(8, 5, 0));
// This is the stamp dateStamp gives for kWednesday: the day "9", a space, the weekday in a
// 9-character field (here "Miércoles" fills it), the month and two-digit year "3/05", two spaces,
// then "H:" with hours and minutes.
const QString kStamp = QStringLiteral("9 Miércoles3/05  H:08:05 ");
// This is the last line of the long header; its "Series= 1458" is the napuestas value that Listing
// sets.
const QString kHeading = QStringLiteral(
    "Nº Ac15   Ac14 Ac13 Ac12 Ac11    Ac10  Series= 1458       Ac.Rup.SU V-X-2 Dx2|C1C2C3C4 Lmts");
// This is line five of the long header when all eighteen Text4 boxes are empty; limitsLine shows
// how each box fills it.
const QString kEmptyLimits =
    QStringLiteral("Limites: CG:   G1=   G2=   G3=   Lmtes CB1: C2: C3: C4: C5: C6:");
// impref(1) prints this last line before it ends the job, so it ends with the same stamp as the
// headers.
const QString kClosing = QStringLiteral(" Morvalen 1X2 --------- ") + kStamp;

// The fixture is a loaded window whose clock, Text25 stamp and series count are fixed, so each
// expected line can be written out in full.
struct Listing : LoadedWindow {
    Listing() {
        // The clock is replaced before any header runs, so any stamp the code works out from now()
        // equals kStamp.
        form.now = [] { return kWednesday; };
        // Text25 is given the same stamp the fixed clock produces, so both sources of the stamp
        // agree with kStamp.
        form.Text25.text = form.dateStamp(kWednesday);
        form.napuestas = 1458;
    }
    // These are the lines of the job that is still open. Finished jobs are in printer.documents
    // and aborted ones in printer.aborted.
    QStringList printed() const { return printer.currentLines(); }
};

}  // namespace

class TestListing : public QObject {
    Q_OBJECT

  private slots:
    void shortHeader_data();
    void shortHeader();
    void longHeader_data();
    void longHeader();
    void limitsLine_data();
    void limitsLine();
    void fileNameInTheHeader_data();
    void fileNameInTheHeader();
    void closingLine();
    void closingLineWithAFailingPrinter();
    void fiveLineFeeds_data();
    void fiveLineFeeds();
    void queuedLinesComeBeforeTheNextListing();
    void printerFailureInAListingStopsIt();
};

// Every mode other than 0 and 1 gives the short header. The "largest" row uses the top of the
// 16-bit signed range.
void TestListing::shortHeader_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("2") << 2;
    QTest::newRow("3") << 3;
    QTest::newRow("largest") << 32767;
}

void TestListing::shortHeader() {
    QFETCH(int, mode);
    Listing l;
    // A short header is a single line: three spaces and the stamp, in 9-point Lucida Console.
    l.form.encabeza(mode);
    QCOMPARE(l.printed(), QStringList{QStringLiteral("   ") + kStamp});
    QCOMPARE(l.printer.fontName, QStringLiteral("Lucida Console"));
    QCOMPARE(l.printer.fontSize, 9);
    QVERIFY(l.printer.documents.isEmpty());  // the listing goes on in the same job
}

// Mode 0 and mode 1 both print the six-line long header. Line two is Text8(0), Text8(1) and
// Text8(2) joined by spaces, then " Archivo= ", the file name and the stamp. Line three is tbla2
// row 3, a space, then row 0, and is always printed ("u a"). Line four is row 1 + " " + row 4 +
// row 2 + " " + row 5: " a  b " is left out and " ab  c " is printed, as the row names say.
void TestListing::longHeader_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("rows");  // tbla2 rows 0..5; "=" keeps the label of tablas
    QTest::addColumn<QStringList>("expected");

    const QString first = QStringLiteral(" Desarrollos Quinielísticos ");
    const QString counts = QStringLiteral("DT= 4782969 DC= 3240 DF= 1458 Archivo= ") + kStamp;
    const QStringList keep(6, QStringLiteral("="));
    QTest::newRow("after tablas") << 1 << keep
                                  << QStringList{first,
                                                 counts,
                                                 "Unión   = Rupturas=",
                                                 "RSalvaje= RIdentcs=Seguidos=  Red-13 =",
                                                 kEmptyLimits,
                                                 kHeading};
    QTest::newRow("mode 0") << 0 << keep << QStringList{first,
                                                        counts,
                                                        "Unión   = Rupturas=",
                                                        "RSalvaje= RIdentcs=Seguidos=  Red-13 =",
                                                        kEmptyLimits,
                                                        kHeading};
    QTest::newRow("rows 1, 2, 4 and 5 emptied")
        << 1 << QStringList{"=", "", "", "=", "", ""}
        << QStringList{first, counts, "Unión   = Rupturas=", kEmptyLimits, kHeading};
    QTest::newRow("four characters left out")
        << 1 << QStringList{"a", " a", "", "u", "", "b "}
        << QStringList{first, counts, "u a", kEmptyLimits, kHeading};
    QTest::newRow("five characters printed")
        << 1 << QStringList{"a", " ab", "", "u", "", "c "}
        << QStringList{first, counts, "u a", " ab  c ", kEmptyLimits, kHeading};
}

void TestListing::longHeader() {
    QFETCH(int, mode);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, expected);
    // The three counts come first on line two, joined by single spaces.
    Listing l;
    l.form.Text8(0).text = QStringLiteral("DT= 4782969");
    l.form.Text8(1).text = QStringLiteral("DC= 3240");
    l.form.Text8(2).text = QStringLiteral("DF= 1458");
    // A row marked "=" is not touched, so it keeps the label Form_Load put there. With all six
    // kept, lines three and four are the bare labels.
    for (int r = 0; r < 6; ++r)
        if (rows[r] != QStringLiteral("=")) l.form.tbla2.setText(r, 0, rows[r]);
    l.form.encabeza(mode);
    QCOMPARE(l.printed(), expected);
    // The long header uses the same 9-point size as the short one.
    QCOMPARE(l.printer.fontSize, 9);
}

// Each box text is written as "k=text" for Text4(k). Boxes 1–3 follow "CG:", 4–6 follow "G1=", 7–9
// follow "G2=" and 10–12 follow "G3=", each group separated by spaces. Boxes 13–18 follow "CB1:"
// to "C6:" with no space. Spaces around a box are dropped, so " 234 " prints as "234".
void TestListing::limitsLine_data() {
    QTest::addColumn<QStringList>("boxes");  // "k=text"
    QTest::addColumn<QString>("line");
    QTest::newRow("all empty") << QStringList{} << kEmptyLimits;
    QTest::newRow("some boxes")
        << QStringList{"1=01", "2= 234 ", "5=57a", "13=0123", "18=e"}
        << "Limites: CG:01 234  G1= 57a  G2=   G3=   Lmtes CB1:0123 C2: C3: C4: C5: C6:e";
    QTest::newRow("every box")
        << QStringList{"1=a",  "2=b",  "3=c",  "4=d",  "5=e",  "6=0",  "7=1",   "8=2",   "9=3",
                       "10=4", "11=5", "12=6", "13=7", "14=8", "15=9", "16=ab", "17=cd", "18=e0"}
        << "Limites: CG:a b c G1=d e 0 G2=1 2 3 G3=4 5 6 Lmtes CB1:7 C2:8 C3:9 C4:ab C5:cd C6:e0";
}

void TestListing::limitsLine() {
    QFETCH(QStringList, boxes);
    QFETCH(QString, line);
    Listing l;
    for (const QString& b : boxes) {
        // The text is split at its first '=': the part before it is the box index and the rest,
        // which may be empty, is the box text.
        const int eq = int(b.indexOf(QLatin1Char('=')));
        l.form.Text4(b.left(eq).toInt()).text = b.mid(eq + 1);
    }
    l.form.encabeza(1);
    // Index 4 is the fifth line. tbla2 still holds its labels here, so lines three and four are
    // both printed and the limits line comes fifth.
    QCOMPARE(l.printed().value(4), line);
}

// The file name shown after "Archivo= " has a 21-character field. A name with folders loses them
// and gets a ".../" mark. For example, ".../" plus a 17-character name fills the field exactly. A
// 20-character name would need 24 with the mark, so it is shown alone. A 26-character name keeps
// only its last 21 characters.
void TestListing::fileNameInTheHeader_data() {
    QTest::addColumn<QString>("nombret");
    QTest::addColumn<QString>("shown");
    QTest::newRow("short name whole") << "J01.QUB"
                                      << "J01.QUB";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("the folders go, the mark stands") << "/home/ana/q/J01d.QUB"
                                                     << ".../J01d.QUB";
    QTest::newRow("backslashes too") << "C:\\quinielas\\J01d.QUB"
                                     << ".../J01d.QUB";
    QTest::newRow("the mark and the name fill the field")
        << "/home/peña/quinielas/jornada-00001.QUB"
        << ".../jornada-00001.QUB";
    QTest::newRow("no room for the mark: the name whole")
        << "/home/peña/.local/share/morvalen/quiniela-semana9.QUB"
        << "quiniela-semana9.QUB";
    QTest::newRow("a name longer than the field keeps its end")
        << "/home/peña/quinielas/quiniela-de-la-semana9.QUB"
        << "ela-de-la-semana9.QUB";
}

void TestListing::fileNameInTheHeader() {
    QFETCH(QString, nombret);
    QFETCH(QString, shown);
    Listing l;
    l.form.nombret = nombret;
    l.form.encabeza(1);
    // With the three Text8 boxes empty, their two separating spaces and the space before
    // "Archivo=" give the three leading spaces.
    QCOMPARE(l.printed().value(1), QStringLiteral("   Archivo= ") + shown + kStamp);
}

void TestListing::closingLine() {
    Listing l;
    // One click queues five empty lines in an open job. The caption has two spaces before a
    // nonzero count and one before 0.
    l.form.Command5_Click();
    QCOMPARE(l.form.Command5.caption, QStringLiteral("5-Saltos  5 Líneas"));
    l.form.encabeza(2);
    // impref(1) prints the closing line and ends the job, so the queued lines, the short header
    // and the closing line form one page. The line count and the caption go back to zero.
    l.form.impref(1);
    QCOMPARE(l.form.nlineas, 0);
    QCOMPARE(l.form.Command5.caption, QStringLiteral("5-Saltos 0 Líneas"));
    QCOMPARE(l.printer.documents.size(), 1);
    QStringList expected(5, QString());
    expected << QStringLiteral("   ") + kStamp << kClosing;
    QCOMPARE(l.printer.documents[0].pages, QList<QStringList>{expected});
    QVERIFY(l.desk.messages.isEmpty());
}

void TestListing::closingLineWithAFailingPrinter() {
    Listing l;
    l.form.Command5_Click();
    l.printer.failing = true;
    // The failing printer makes impref show one "IMPRESORA!!" message with only an Ok button. The
    // job is aborted, not finished.
    l.form.impref(1);
    QCOMPARE(l.desk.messages.size(), 1);
    QCOMPARE(l.desk.messages[0].text, QStringLiteral("La impresora no está preparada"));
    QCOMPARE(l.desk.messages[0].title, QStringLiteral("IMPRESORA!!"));
    QCOMPARE(l.desk.messages[0].buttons, platform::Buttons::Ok);
    // The job is discarded with the empty lines queued in it: the count says so.
    QVERIFY(l.printer.documents.isEmpty());
    QCOMPARE(l.printer.aborted.size(), 1);
    QCOMPARE(l.printer.aborted[0].pages, QList<QStringList>{QStringList(5, QString())});
    QCOMPARE(l.form.nlineas, 0);
    QCOMPARE(l.form.Command5.caption, QStringLiteral("5-Saltos 0 Líneas"));
}

// Each click adds five lines. The click that would bring the count to 70 ends the job instead, as
// one page of 70 empty lines, and resets the count. The next click starts counting from 5 again.
void TestListing::fiveLineFeeds_data() {
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("documents");
    QTest::addColumn<int>("openLines");
    QTest::newRow("one") << 1 << 5 << "5-Saltos  5 Líneas" << 0 << 5;
    QTest::newRow("twelve") << 12 << 60 << "5-Saltos  60 Líneas" << 0 << 60;
    QTest::newRow("thirteen: 60 goes on") << 13 << 65 << "5-Saltos  65 Líneas" << 0 << 65;
    QTest::newRow("fourteen: the job ends") << 14 << 0 << "5-Saltos 0 Líneas" << 1 << 0;
    QTest::newRow("fifteen: counting again") << 15 << 5 << "5-Saltos  5 Líneas" << 1 << 5;
}

void TestListing::fiveLineFeeds() {
    QFETCH(int, clicks);
    QFETCH(int, count);
    QFETCH(QString, caption);
    QFETCH(int, documents);
    QFETCH(int, openLines);
    Listing l;
    // click() finds the handler by control name and returns false if there is none.
    for (int i = 0; i < clicks; ++i) QVERIFY(click(l.form, QStringLiteral("Command5")));
    QCOMPARE(l.form.nlineas, count);
    QCOMPARE(l.form.Command5.caption, caption);
    QCOMPARE(l.printer.documents.size(), documents);
    if (documents > 0)
        QCOMPARE(l.printer.documents[0].pages, QList<QStringList>{QStringList(70, QString())});
    // After the 14th click the 70 lines are in the finished document and the new job holds none of
    // them.
    QCOMPARE(l.printed(), QStringList(openLines, QString()));
}

void TestListing::queuedLinesComeBeforeTheNextListing() {
    Listing l;
    // Two clicks queue ten empty lines before the header is printed.
    for (int i = 0; i < 2; ++i) l.form.Command5_Click();
    l.form.encabeza(1);
    l.form.impref(1);
    QCOMPARE(l.printer.documents.size(), 1);
    const QStringList lines = l.printer.documents[0].pages.value(0);
    // The page has 17 lines: the 10 queued lines, the 6 lines of the long header (tbla2 still
    // holds its labels, so both lines three and four print) and the closing line. The queued lines
    // come first.
    QCOMPARE(lines.size(), 10 + 6 + 1);
    QCOMPARE(lines.mid(0, 10), QStringList(10, QString()));
    QCOMPARE(lines[10], QStringLiteral(" Desarrollos Quinielísticos "));
    QCOMPARE(lines.last(), kClosing);
}

void TestListing::printerFailureInAListingStopsIt() {
    // A listing with no failure handling of its own runs inside printGuarded: a
    // failure of the header is reported once and the rest does not run.
    Listing l;
    // Five lines are queued before the printer fails, so the aborted job has to take them with it.
    l.form.Command5_Click();
    l.printer.failing = true;
    bool bodyRan = false;
    const bool done = l.form.printGuarded([&] {
        l.form.encabeza(2);
        bodyRan = true;
        l.form.impref(1);
    });
    // printGuarded returns false when the printer fails inside its body. Because bodyRan stays
    // false, the failure in encabeza stopped the body before the next statement.
    QVERIFY(!done);
    QVERIFY(!bodyRan);
    QCOMPARE(l.desk.messages.size(), 1);
    QCOMPARE(l.desk.messages[0].title, QStringLiteral("IMPRESORA!!"));
    // The failed job goes, the empty lines queued for it with it.
    QVERIFY(l.printed().isEmpty());
    // The job holding the five queued lines counts as one abort, and nothing of it reaches
    // documents.
    QCOMPARE(l.printer.aborted.size(), 1);
    QCOMPARE(l.form.nlineas, 0);
    QCOMPARE(l.form.Command5.caption, QStringLiteral("5-Saltos 0 Líneas"));

    // The button's own failure is told the same way.
    l.form.Command5_Click();
    // With the printer still failing, the button shows the same message on its own and queues
    // nothing.
    QCOMPARE(l.desk.messages.size(), 2);
    QCOMPARE(l.desk.messages[1].text, QStringLiteral("La impresora no está preparada"));
    QCOMPARE(l.form.nlineas, 0);

    // The printer back: the count starts again.
    l.printer.failing = false;
    // Once the printer works again, the job holds only the five new lines; nothing of the aborted
    // job comes back.
    l.form.Command5_Click();
    QCOMPARE(l.form.nlineas, 5);
    QCOMPARE(l.printed(), QStringList(5, QString()));
}

// The tests run without a GUI application, as the window is driven with no screen.
QTEST_GUILESS_MAIN(TestListing)
#include "test_listing.moc"
