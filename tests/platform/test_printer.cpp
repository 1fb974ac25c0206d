// The print model of the listings: items one after another, tab columns, whole
// numbers as print items, continued statements, empty lines, pages and jobs.
#include <QtTest>

#include "platform/printer.h"
#include "platform/testing/text_printer.h"

using namespace mv::platform;

Q_DECLARE_METATYPE(QVector<mv::platform::PrintItem>)

namespace {
PrintItem T(const char* s) {
    return QString::fromUtf8(s);
}
PrintItem N(qint64 n) {
    return Number{n};
}
PrintItem Tb(int column) {
    return Tab{column};
}
}  // namespace

class TestPrinter : public QObject {
    Q_OBJECT

  private slots:
    void layout_data();
    void layout();
    void listingHeadingLine();

    void statementsAndEmptyLines();
    void continuedStatements();
    void pagesAndJobs();
    void newPageRightBeforeEndDocAddsNoBlankPage();
    void endDocWithoutAJobRecordsNothing();
    void emptyLinesQueuedBeforeAListing();
    void fontAndFormPrint();
    void failingPrinterThrowsAndRecordsNothing();
};

void TestPrinter::layout_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QVector<PrintItem>>("items");
    QTest::addColumn<QStringList>("finished");
    QTest::addColumn<QString>("line");

    QTest::newRow("texts follow each other")
        << "" << QVector<PrintItem>{T("ab"), T("cd")} << QStringList{} << "abcd";
    QTest::newRow("texts kept as they are")
        << "" << QVector<PrintItem>{T("  1X2  ")} << QStringList{} << "  1X2  ";
    QTest::newRow("tab to a later column")
        << "" << QVector<PrintItem>{T("Nº"), Tb(4), T("Ac15")} << QStringList{} << "Nº Ac15";
    QTest::newRow("tab to the column it stands at")
        << "abc" << QVector<PrintItem>{Tb(4), T("x")} << QStringList{} << "abcx";
    QTest::newRow("tab behind: next line")
        << "abcde" << QVector<PrintItem>{Tb(3), T("x")} << QStringList{"abcde"} << "  x";
    QTest::newRow("tab one behind: next line")
        << "abcd" << QVector<PrintItem>{Tb(4), T("x")} << QStringList{"abcd"} << "   x";
    QTest::newRow("tab 1 on an empty line")
        << "" << QVector<PrintItem>{Tb(1), T("x")} << QStringList{} << "x";
    QTest::newRow("tab 1 after text: next line")
        << "a" << QVector<PrintItem>{Tb(1), T("x")} << QStringList{"a"} << "x";
    QTest::newRow("tab 0 is column 1")
        << "" << QVector<PrintItem>{Tb(0), T("x")} << QStringList{} << "x";
    QTest::newRow("two tabs behind")
        << "abcdef" << QVector<PrintItem>{Tb(2), T("xyz"), Tb(2), T("w")}
        << QStringList{"abcdef", " xyz"} << " w";
    QTest::newRow("tab ends the items")
        << "ab" << QVector<PrintItem>{Tb(6)} << QStringList{} << "ab   ";
    QTest::newRow("positive number") << "" << QVector<PrintItem>{N(12)} << QStringList{} << " 12 ";
    QTest::newRow("negative number") << "" << QVector<PrintItem>{N(-3)} << QStringList{} << "-3 ";
    QTest::newRow("zero") << "" << QVector<PrintItem>{N(0)} << QStringList{} << " 0 ";
    QTest::newRow("numbers in a row")
        << "" << QVector<PrintItem>{N(1), N(-2), N(3)} << QStringList{} << " 1 -2  3 ";
    QTest::newRow("text, number, text")
        << "" << QVector<PrintItem>{T("Series="), N(4782969), T("|")} << QStringList{}
        << "Series= 4782969 |";
    QTest::newRow("number pushes past a tab")
        << "" << QVector<PrintItem>{N(123456), Tb(5), T("x")} << QStringList{" 123456 "} << "    x";
    QTest::newRow("accented text counts characters")
        << "" << QVector<PrintItem>{T("Líneas"), Tb(8), T("x")} << QStringList{} << "Líneas x";
    QTest::newRow("nothing") << "abc" << QVector<PrintItem>{} << QStringList{} << "abc";
}

void TestPrinter::layout() {
    QFETCH(QString, start);
    QFETCH(QVector<PrintItem>, items);
    QFETCH(QStringList, finished);
    QFETCH(QString, line);
    QString current = start;
    QCOMPARE(layoutPrintItems(&current, items), finished);
    QCOMPARE(current, line);
}

void TestPrinter::listingHeadingLine() {
    // The column heading of a long listing header.
    TextPrinter p;
    p.print({T("Nº"), Tb(4), T("Ac15"), Tb(11), T("Ac14"), Tb(16), T("Ac13"), Tb(21), T("Ac12"),
             Tb(26), T("Ac11"), Tb(34), T("Ac10"), Tb(40), T("Series="), N(1458), Tb(59),
             T("Ac.Rup.SU V-X-2 Dx2|C1C2C3C4 Lmts")});
    QCOMPARE(p.currentLines(),
             QStringList{"Nº Ac15   Ac14 Ac13 Ac12 Ac11    Ac10  Series= 1458       "
                         "Ac.Rup.SU V-X-2 Dx2|C1C2C3C4 Lmts"});
    // Every heading starts at its column.
    const QString l = p.currentLines().first();
    QCOMPARE(l.indexOf(QStringLiteral("Ac15")), 3);
    QCOMPARE(l.indexOf(QStringLiteral("Ac10")), 33);
    QCOMPARE(l.indexOf(QStringLiteral("Series=")), 39);
    QCOMPARE(l.indexOf(QStringLiteral("Ac.Rup")), 58);
}

void TestPrinter::statementsAndEmptyLines() {
    TextPrinter p;
    p.print({T("   "), T("9 Miércoles3/05  H:08:05 ")});
    p.print({});
    p.print({});
    p.print({N(7), T("x")});
    QCOMPARE(p.currentLines(), (QStringList{"   9 Miércoles3/05  H:08:05 ", "", "", " 7 x"}));
    QVERIFY(p.line.isEmpty());
    QCOMPARE(p.documents.size(), 0);  // the job is still open
}

void TestPrinter::continuedStatements() {
    TextPrinter p;
    // The limits line: three statements that continue each other.
    p.print({T("Limites: CG:"), T("5"), T(" "), T(""), T(" "), T("")}, true);
    p.print({T(" G1="), T(""), T(" "), T(""), T(" "), T("")}, true);
    QCOMPARE(p.line, QStringLiteral("Limites: CG:5   G1=  "));
    QCOMPARE(p.current.pages.size() > 0 ? p.current.pages.first().size() : 0, 0);
    p.print({T(" Lmtes CB1:"), T("cde")});
    QCOMPARE(p.currentLines(), QStringList{"Limites: CG:5   G1=   Lmtes CB1:cde"});

    // A continued line and a tab behind its end.
    p.print({T("abcdef")}, true);
    p.print({Tb(3), T("x")});
    // An empty continued statement changes nothing.
    p.print({T("y")}, true);
    p.print({}, true);
    p.print({T("z")});
    QCOMPARE(p.currentLines(),
             (QStringList{"Limites: CG:5   G1=   Lmtes CB1:cde", "abcdef", "  x", "yz"}));
}

void TestPrinter::pagesAndJobs() {
    TextPrinter p;
    p.print({T("a")});
    p.print({T("b")}, true);  // left open, ended by the new page
    p.newPage();
    p.print({T("c")});
    p.print({T("d")}, true);  // left open, ended by the end of the job
    p.endDoc();
    QCOMPARE(p.documents.size(), 1);
    QCOMPARE(p.documents[0].pages.size(), 2);
    QCOMPARE(p.documents[0].pages[0], (QStringList{"a", "b"}));
    QCOMPARE(p.documents[0].pages[1], (QStringList{"c", "d"}));
    QVERIFY(p.line.isEmpty());
    QVERIFY(p.currentLines().isEmpty());

    // The next print starts a new job.
    p.print({T("e")});
    QCOMPARE(p.currentLines(), QStringList{"e"});
    p.endDoc();
    QCOMPARE(p.documents.size(), 2);
    QCOMPARE(p.documents[1].pages, QList<QStringList>{QStringList{"e"}});
    QCOMPARE(p.documents[0].pages[0], (QStringList{"a", "b"}));
}

void TestPrinter::newPageRightBeforeEndDocAddsNoBlankPage() {
    // The "5-Saltos" reset: five empty lines, a new page, the end of the job. The
    // new page only starts a page: ending the job right after it prints no blank sheet.
    TextPrinter p;
    for (int i = 0; i < 5; ++i) p.print({});
    p.newPage();
    p.endDoc();
    QCOMPARE(p.documents.size(), 1);
    QCOMPARE(p.documents[0].pages, QList<QStringList>{QStringList(5, QString())});

    // A page of its own after a new page is kept.
    p.print({T("a")});
    p.newPage();
    p.print({T("b")});
    p.endDoc();
    QCOMPARE(p.documents[1].pages, (QList<QStringList>{QStringList{"a"}, QStringList{"b"}}));
}

void TestPrinter::endDocWithoutAJobRecordsNothing() {
    TextPrinter p;
    p.endDoc();
    p.setFont(QStringLiteral("Lucida Console"), 9);  // a font opens no job
    p.endDoc();
    QVERIFY(p.documents.isEmpty());
    p.print({T("a")});
    p.endDoc();
    p.endDoc();  // the job has ended already
    QCOMPARE(p.documents.size(), 1);
    // A new page is something sent: a job with only a page feed is one.
    p.newPage();
    p.endDoc();
    QCOMPARE(p.documents.size(), 2);
}

void TestPrinter::emptyLinesQueuedBeforeAListing() {
    // Lines queued between jobs go to the top of the next listing, in the same job.
    TextPrinter p;
    for (int click = 0; click < 2; ++click)
        for (int i = 0; i < 5; ++i) p.print({});
    p.print({T("   "), T("stamp")});
    p.print({T("body")});
    p.endDoc();
    QCOMPARE(p.documents.size(), 1);
    QStringList expected(10, QString());
    expected << "   stamp"
             << "body";
    QCOMPARE(p.documents[0].pages, QList<QStringList>{expected});
}

void TestPrinter::fontAndFormPrint() {
    TextPrinter p;
    p.setFont(QStringLiteral("Lucida Console"), 9);
    QCOMPARE(p.fontName, QStringLiteral("Lucida Console"));
    QCOMPARE(p.fontSize, 9);
    p.setFont(QStringLiteral("Lucida Console"), 8);
    QCOMPARE(p.fontSize, 8);
    p.printForm(QStringLiteral("boletomv"));
    QCOMPARE(p.formsPrinted, QStringList{"boletomv"});
    QVERIFY(p.currentLines().isEmpty());
}

void TestPrinter::failingPrinterThrowsAndRecordsNothing() {
    TextPrinter p;
    p.failing = true;
    int thrown = 0;
    const std::function<void()> calls[] = {
        [&] { p.setFont(QStringLiteral("Lucida Console"), 9); },
        [&] { p.print({T("x")}); },
        [&] { p.print({}); },
        [&] { p.newPage(); },
        [&] { p.endDoc(); },
        [&] { p.printForm(QStringLiteral("V1ravudS")); },
    };
    for (const auto& call : calls) {
        try {
            call();
        } catch (const PrinterError& e) {
            QCOMPARE(e.description(), p.failure);
            ++thrown;
        }
    }
    QCOMPARE(thrown, 6);
    QVERIFY(p.currentLines().isEmpty());
    QVERIFY(p.documents.isEmpty());
    QVERIFY(p.formsPrinted.isEmpty());
    QCOMPARE(p.fontSize, 0);

    // Non-ASCII descriptions come back whole.
    const PrinterError e(QStringLiteral("La impresora no está preparada"));
    QCOMPARE(e.description(), QStringLiteral("La impresora no está preparada"));
}

QTEST_APPLESS_MAIN(TestPrinter)
#include "test_printer.moc"
