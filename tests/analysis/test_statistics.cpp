// The statistics of a results history file: its reading, the counts of a
// series, the series lines and the summary, and the statistics window.
#include <QtTest>

#include "analysis/Estadistica.h"
#include "analysis/statistics.h"
#include "forms/testing/scripted_host.h"
#include "main/season_file.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;

namespace {

// A history line as the append writes it: each cell and a blank.
QByteArray historyLine(const QString& cells) {
    QByteArray out;
    for (QChar c : cells)
        out += c == QLatin1Char('.') ? " " : QByteArray(1, char(c.unicode())) + " ";
    return out + "\r\n";
}

// Three series of 15 signs in the history's own line format, reused by the reading, series-line,
// window and printing tests.
const QByteArray kThree =
    "1 X 2 1 1 X X X 2 2 1 1 1 X 2 \r\n"
    "X X X X 1 1 1 1 1 1 1 1 1 X X \r\n"
    "2 2 2 2 2 2 2 2 2 2 2 2 2 2 2 \r\n";

// The fixture opens the main form with the statistics child window, routes the form through a
// scripted host, and writes a season file for 2005/06, from which the window derives the history
// name Fquinielas06.dat.
struct StatsWindow : LoadedWindow {
    ScriptedHost host;
    Estadistica& e;
    // The reference is bound from the form's child windows before the body runs, so every test
    // reads the same Estadistica instance the menu will show.
    StatsWindow() : e(*dynamic_cast<Estadistica*>(form.childWindows.at("Estadistica").get())) {
        form.setHost(&host);
        writeBytes(tmp.filePath(kSeasonFileName), "\"2005/06\",x\r\n");
    }
};

}  // namespace

class TestStatistics : public QObject {
    Q_OBJECT

  private slots:
    // Spanish locale, so means are written with a decimal comma, as in "5,00".
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }
    void counts_data();
    void counts();
    void reading_data();
    void reading();
    void seriesLines();
    void summary();
    void windowOverTheSeasonFile();
    void atMost240();
    void unreadableFile();
    void otherFileChosen();
    void printedList();
    void printedWindowAndFailures();
    void help();
};

void TestStatistics::counts_data() {
    QTest::addColumn<QString>("series");
    QTest::addColumn<QList<int>>("expected");  // 1, X, 2, Var, Rup, Sum, SgX, Sg2
    // Sum is draws plus twice the twos; SgX and Sg2 are the longest runs of X and of 2. Here the
    // runs of X are 4 and 2, so SgX is 4, and the two changes are X to 1 and 1 to X.
    QTest::newRow("X runs of 4 and 2") << "XXXX111111111XX" << QList<int>{9, 6, 0, 6, 2, 6, 4, 0};
    QTest::newRow("lone X at 15") << "11111111111111X" << QList<int>{14, 1, 0, 1, 1, 1, 1, 0};
    // The blank counts with the ones, giving 8, and the X to blank step is the fourteenth change.
    QTest::newRow("blank at 15") << "1X1X1X1X1X1X1X " << QList<int>{8, 7, 0, 7, 14, 7, 1, 0};
    // Only upper-case X is a draw: x counts with the ones, yet it still differs from the next
    // sign, so one change is counted.
    QTest::newRow("lower-case x") << "x11111111111111" << QList<int>{15, 0, 0, 0, 1, 0, 0, 0};
    QTest::newRow("fifteen 2") << "222222222222222" << QList<int>{0, 0, 15, 15, 0, 30, 0, 15};
    // A run that reaches the last match still counts: the 2s from match 6 to 15 give Sg2 10, and
    // the sum is 1 + 2×11 = 23.
    QTest::newRow("run of 2 to the end")
        << "1112X2222222222" << QList<int>{3, 1, 11, 12, 3, 23, 1, 10};
}

void TestStatistics::counts() {
    QFETCH(QString, series);
    QFETCH(QList<int>, expected);
    const SeriesCounts c = seriesCounts(series);
    QCOMPARE((QList<int>{c.ones, c.draws, c.twos, c.variants, c.changes, c.sum, c.runX, c.run2}),
             expected);
}

void TestStatistics::reading_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("series");
    QTest::newRow("writer's lines")
        << kThree << QStringList{"1X211XXX22111X2", "XXXX111111111XX", "222222222222222"};
    // An empty cell stays at its own match.
    QTest::newRow("empty cell") << historyLine("1X.111111111112") << QStringList{"1X 111111111112"};
    // Two blanks before the line end leave the fifteenth match empty, not dropped.
    QTest::newRow("empty last cell")
        << QByteArray("1 1 1 1 1 1 1 1 1 1 1 1 1 1  \r\n") << QStringList{"11111111111111 "};
    // A bare LF also ends a line, and a line with fewer than 15 signs is padded with blanks.
    QTest::newRow("LF only") << QByteArray("1 X 2 1 1 X X X 2 2 1 1 1 X 2 \n2 2\n")
                             << QStringList{"1X211XXX22111X2", "22             "};
    // A line that is not in the cell layout loses its blanks, so "1 X  2" reads as "1X2"; a line
    // longer than 15 signs is cut to 15.
    QTest::newRow("other lines: blanks out, cut or padded")
        << QByteArray("1 X  2\r\n1111111111111111111\r\n")
        << QStringList{"1X2            ", "111111111111111"};
    // Each comma-separated field is a series of its own; the quotes around "1X2" are dropped and
    // the blank third field yields nothing.
    QTest::newRow("fields") << QByteArray("\"1X2\",X,  \r\n")
                            << QStringList{"1X2            ", "X              "};
    // Lines that are empty or only blanks add no series, so only X is read.
    QTest::newRow("empty lines are no series")
        << QByteArray("\r\n   \r\nX\r\n\r\n") << QStringList{"X              "};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    // A line end written twice leaves a carriage return alone on a line.
    QTest::newRow("stray carriage return")
        << QByteArray("X\r\r\n\r\r\n") << QStringList{"X              "};
    // Quotes go only in pairs around a field's text; blanks inside go too.
    QTest::newRow("quotes") << QByteArray("\" 1 X \",\"\",\" \",\",\"1X,1X\"\r\n")
                            << QStringList{"1X             ", "\"              ",
                                           "\"1X            ", "1X\"            "};
    // The leading and inner tabs are removed like blanks, and the series keeps only its first 15
    // signs.
    QTest::newRow("tabs are blanks, a long field is cut")
        << QByteArray("\t1\t2 X 1 1 1 1 1 1 1 1 1 1 1 1 2 2\t\n") << QStringList{"12X111111111111"};
    // A line as the history writes it, but with a comma for a sign, is read
    // by its fields.
    QTest::newRow("comma in a cell") << QByteArray("1 , X 1 1 1 1 1 1 1 1 1 1 1 2 \r\n")
                                     << QStringList{"1              ", "X111111111112  "};
    // Cells that are all blanks of any kind are no series.
    QTest::newRow("blank cells")
        << QByteArray(
               "               \r\n\xA0 \xA0 \xA0 \xA0 \xA0 \xA0 \xA0 \xA0 \xA0 \xA0 "
               "\xA0 \xA0 \xA0 \xA0 \xA0 \r\n\t \t \t \t \t \t \t \t \t \t \t \t \t \t  \r\n")
        << QStringList{};
    // Windows-1252, its five unassigned bytes standing for themselves, in
    // cells and in fields.
    QTest::newRow("Windows-1252")
        << QByteArray("\x80 1 1 1 1 1 1 1 1 1 1 1 1 1 \x81 \r\n\x9F,\xE9\x8D\r\n")
        << QStringList{QString::fromUtf16(u"\u20AC1111111111111\u0081"),
                       QString::fromUtf16(u"\u0178              "),
                       QString::fromUtf16(u"\u00E9\u008D             ")};
    // Bytes that form UTF-8 are read as UTF-8, so é and € arrive as single characters; within the
    // first field the blank between é and X is removed.
    QTest::newRow("UTF-8") << QByteArray("\xC3\xA9 X,\xE2\x82\xAC\r\n")
                           << QStringList{QString::fromUtf16(u"\u00E9X             "),
                                          QString::fromUtf16(u"\u20AC              ")};
    // The fields of one line stop at 240 series too.
    QTest::newRow("240 fields") << (QByteArray("X,").repeated(300) + "\r\n1\r\n")
                                << QStringList(240, "X              ");
}

void TestStatistics::reading() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, series);
    QCOMPARE(readSeries(file), series);
}

void TestStatistics::seriesLines() {
    const QStringList series = readSeries(kThree);
    QStringList lines;
    // Series are numbered from 1 in the order they were read.
    for (int i = 0; i < series.size(); ++i) lines << seriesLine(i + 1, series[i]);
    // Each line: the number in three places, the first 14 signs each after a blank, the fifteenth
    // sign in three places, then 1, X, 2, Var, Rup, Sum, SgX and Sg2 in three places each. For the
    // first series, 5 draws and 4 twos give the sum 5 + 8 = 13.
    QCOMPARE(lines, (QStringList{
                        "  1| 1 X 2 1 1 X X X 2 2 1 1 1 X|  2|  6|  5|  4|  9|  8| 13|  3|  2|",
                        "  2| X X X X 1 1 1 1 1 1 1 1 1 X|  X|  9|  6|  0|  6|  2|  6|  4|  0|",
                        "  3| 2 2 2 2 2 2 2 2 2 2 2 2 2 2|  2|  0|  0| 15| 15|  0| 30|  0| 15|",
                    }));
    // 4 + 28 + 1 for the number and signs, then nine fields of 4 each, gives 69.
    QCOMPARE(lines[0].size(), 69);
    // A short series is padded, so the fifteenth sign's field at position 32 is three blanks
    // between bars.
    QCOMPARE(seriesLine(12, QStringLiteral("1X")).mid(32, 5), QStringLiteral("|   |"));
    // A number wider than its three places is written whole; a series longer
    // than 15 signs is cut.
    QCOMPARE(
        seriesLine(1000, QStringLiteral("XXXXXXXXXXXXXXX2")),
        QStringLiteral("1000| X X X X X X X X X X X X X X|  X|  0| 15|  0| 15|  0| 15| 15|  0|"));
    // An empty series is read as fifteen blanks: all count as ones and none differ, so changes and
    // runs are 0.
    QCOMPARE(
        seriesLine(-5, QString()),
        QStringLiteral(" -5|                            |   | 15|  0|  0|  0|  0|  0|  0|  0|"));
}

void TestStatistics::summary() {
    // Rup 4, 5 and 6: the mean 5 and one series at each.
    const QStringList series{"1X1X11111111111", "1X1X1111111111X", "1X1X1X111111111"};
    QStringList lines;
    for (int i = 0; i < 3; ++i) lines << seriesLine(i + 1, series[i]);
    // The summary parses the written lines, not the series, so it depends on the field positions
    // shown in seriesLines.
    const StatisticsSummary s = summarize(lines);
    // means is indexed 1, X, 2, Var, Rup, SgX, Sg2; Sum has its own sumMean, so index 4 is Rup.
    QCOMPARE(s.means[4], 5.0);
    QCOMPARE(meanText(s.means[4]), QStringLiteral("5,00"));
    // counts[k][j] tallies series whose value in field k is j, for j from 0 to 16.
    for (int j = 0; j <= 16; ++j) QCOMPARE(s.counts[4][j], j >= 4 && j <= 6 ? 1 : 0);
    // Fifteen 2: a sum of 30 has no column but counts in the mean.
    const StatisticsSummary t = summarize(lines + QStringList{seriesLine(4, "222222222222222")});
    // The sums are 2, 3, 3 and 30, so the mean is 38 / 4 = 9.5.
    QCOMPARE(meanText(t.sumMean), QStringLiteral("9,50"));
    int counted = 0;
    for (int c : t.sumCounts) counted += c;
    QCOMPARE(counted, 3);
    // A line of other text: a field that is no small number counts in the
    // means for what it reads as, in no column; a missing one as nothing.
    QString odd = lines[0];
    // The fields begin at 37 for ones, then every 4 places: 41 draws, 45 twos, 49 Var, 53 Rup, 57
    // Sum, 61 SgX, 65 Sg2.
    odd.replace(37, 3, QStringLiteral("007"));  // ones
    odd.replace(41, 3, QStringLiteral(" 24"));  // draws
    odd.replace(45, 3, QStringLiteral("x 1"));  // twos
    // Cutting at 60 keeps the Sum field and drops SgX and Sg2.
    odd.truncate(60);                           // no runs
    const StatisticsSummary u = summarize({odd, lines[1]});
    QCOMPARE(u.means[0], (7 + 12) / 2.0);
    QCOMPARE(u.means[1], (24 + 3) / 2.0);
    QCOMPARE(u.means[2], 0.0);
    QCOMPARE(u.means[5], 1 / 2.0);
    QCOMPARE(u.means[4], (4 + 5) / 2.0);
    QCOMPARE(u.sumMean, (2 + 3) / 2.0);
    // lines[1] lands in a column for every field; the odd line lands only in Var and Rup, so those
    // tally 2 and the rest 1.
    for (int k = 0; k < 7; ++k) {
        int counted = 0;
        for (int c : u.counts[size_t(k)]) counted += c;
        QCOMPARE(counted, k == 3 || k == 4 ? 2 : 1);  // variants and changes whole
    }
    // The single entry at 12 ones comes from lines[1]; the odd line's 7 is in the mean only.
    QCOMPARE(u.counts[0][12], 1);
    const StatisticsSummary none = summarize({});
    // With no lines the mean is 0, written without a leading zero.
    QCOMPARE(meanText(none.means[0]), QStringLiteral(",00"));
    // Two thirds are rounded to two places.
    QCOMPARE(meanText(2.0 / 3), QStringLiteral(",67"));
}

void TestStatistics::windowOverTheSeasonFile() {
    StatsWindow w;
    writeBytes(w.tmp.filePath("Fquinielas06.dat"), kThree);
    QVERIFY(click(w.form, QStringLiteral("mnuEstadistica")));
    QVERIFY(w.e.isShown());
    QVERIFY(!w.e.isModal());
    QCOMPARE(w.e.caption, QStringLiteral("ESTADISTICA DE LAS ULTIMAS QUINIELAS, MÁXIMO 70"));
    QCOMPARE(w.e.ficheroEst, QStringLiteral("Fquinielas06.dat"));
    QCOMPARE(w.e.nseries, 3);
    QCOMPARE(
        w.e.List1.items[1],
        QStringLiteral("  2| X X X X 1 1 1 1 1 1 1 1 1 X|  X|  9|  6|  0|  6|  2|  6|  4|  0|"));
    // Label2 names the history file and the number of series read.
    QCOMPARE(w.e.Label2.caption, QStringLiteral("... Fquinielas06.dat  Ser:= 3"));
    // Row 0 heads the table; columns 2 to 18 hold the values 0 to 16, and column 1 holds the mean.
    QCOMPARE(w.e.tablas.text(0, 0), QStringLiteral("Valores Representativos"));
    QCOMPARE(w.e.tablas.text(0, 2), QStringLiteral(" 0"));
    QCOMPARE(w.e.tablas.text(0, 18), QStringLiteral("16"));
    QCOMPARE(w.e.tablas.text(2, 0), QStringLiteral("Media y Moda de     —X—:"));
    QCOMPARE(w.e.tablas.text(1, 1), QStringLiteral("5,00"));  // ones: 6, 9, 0
    // (5 + 6 + 0) / 3 = 3,67.
    QCOMPARE(w.e.tablas.text(2, 1), QStringLiteral("3,67"));  // draws: 5, 6, 0
    QCOMPARE(w.e.tablas.text(3, 2), QStringLiteral(" 1"));    // twos 0: one series
    QCOMPARE(w.e.tablas.text(3, 17), QStringLiteral(" 1"));   // twos 15
    QCOMPARE(w.e.tablas.text(6, 1), QStringLiteral("2,33"));  // runs of X: 3, 4, 0
    QCOMPARE(w.e.tablas.text(7, 1), QStringLiteral("5,67"));  // runs of 2: 2, 0, 15
    QCOMPARE(w.e.tablas2.text(0, 0), QStringLiteral("SUMAS/Mdia"));
    // Column 0 of the sums table is the mean, (13 + 6 + 30) / 3; column c counts series whose sum
    // is c.
    QCOMPARE(w.e.tablas2.text(1, 0), QStringLiteral("16,33"));  // 13, 6, 30
    QCOMPARE(w.e.tablas2.text(1, 13), QStringLiteral(" 1"));
    QCOMPARE(w.e.tablas2.text(1, 6), QStringLiteral(" 1"));
    QCOMPARE(w.e.tablas.colWidth(0), 2600);
    QCOMPARE(w.e.tablas2.colWidth(23), 400);
    QCOMPARE(w.e.List1.rect.height, 5790);
    // A second choice of the entry brings the open window to the front.
    QVERIFY(click(w.form, QStringLiteral("mnuEstadistica")));
    QCOMPARE(w.host.raised, QList<Form*>{&w.e});
}

void TestStatistics::atMost240() {
    StatsWindow w;
    QByteArray file;
    // 300 identical series, each with 12 ones.
    for (int i = 0; i < 300; ++i) file += historyLine("1X2111111111112");
    writeBytes(w.tmp.filePath("fquinielas06.DAT"), file);  // found in any letter case
    QVERIFY(click(w.form, QStringLiteral("mnuEstadistica")));
    // The label gives the name derived from the season, not the letter case found on disk.
    QCOMPARE(w.e.Label2.caption, QStringLiteral("... Fquinielas06.dat  Ser:= 240"));
    QCOMPARE(w.e.nseries, 240);
    QCOMPARE(w.e.List1.items.last().left(4), QStringLiteral("240|"));
    // All 240 series have 12 ones, so column 14 holds 240.
    QCOMPARE(w.e.tablas.text(1, 14), QStringLiteral("240"));  // wider than its two places
}

void TestStatistics::unreadableFile() {
    StatsWindow w;
    QVERIFY(click(w.form, QStringLiteral("mnuEstadistica")));
    // A missing history file is reported only in the label; the tables show zero means and counts
    // and no message box is raised.
    QCOMPARE(w.e.Label2.caption, QStringLiteral("... Fquinielas06.dat  No existe el archivo"));
    QCOMPARE(w.e.nseries, 0);
    QCOMPARE(w.e.tablas.text(1, 1), QStringLiteral(",00"));
    QCOMPARE(w.e.tablas.text(1, 2), QStringLiteral(" 0"));
    QCOMPARE(w.e.tablas2.text(1, 0), QStringLiteral(",00"));
    QVERIFY(w.desk.messages.isEmpty());
    // Without the season there is no file to name.
    QVERIFY(w.e.unload());
    QFile::remove(w.tmp.filePath(kSeasonFileName));
    QVERIFY(click(w.form, QStringLiteral("mnuEstadistica")));
    QCOMPARE(w.e.Label2.caption,
             QStringLiteral("...   No se puede leer la temporada de mvequipos.TMV"));
    QCOMPARE(w.e.nseries, 0);
}

void TestStatistics::otherFileChosen() {
    StatsWindow w;
    writeBytes(w.tmp.filePath("Fquinielas06.dat"), kThree);
    writeBytes(w.tmp.filePath("b.DAT"), historyLine("XXXXXXXXXXXXXXX"));
    writeBytes(w.tmp.filePath("a.dat"), QByteArray());
    writeBytes(w.tmp.filePath("c.txt"), kThree);
    QVERIFY(click(w.form, QStringLiteral("mnuEstadistica")));
    // Only .dat files, in any letter case, are listed, sorted without regard to case; c.txt is
    // left out.
    QCOMPARE(w.e.File1.items, (QStringList{"a.dat", "b.DAT", "Fquinielas06.dat"}));
    w.e.File1.listIndex = 1;
    // Clicking the list reads the selected file and rebuilds the label and both tables.
    QVERIFY(click(w.e, QStringLiteral("File1")));
    QCOMPARE(w.e.ficheroEst, QStringLiteral("b.DAT"));
    QCOMPARE(w.e.nseries, 1);
    QCOMPARE(w.e.Label2.caption, QStringLiteral("... b.DAT  Ser:= 1"));
    QCOMPARE(w.e.tablas.text(6, 17), QStringLiteral(" 1"));  // a run of 15 X
    // Choosing the empty file resets every table to zero, not to the previous file's values.
    w.e.File1.listIndex = 0;
    QVERIFY(click(w.e, QStringLiteral("File1")));
    QCOMPARE(w.e.nseries, 0);
    QCOMPARE(w.e.tablas.text(6, 17), QStringLiteral(" 0"));
    QCOMPARE(w.e.tablas2.text(1, 0), QStringLiteral(",00"));
}

void TestStatistics::printedList() {
    StatsWindow w;
    writeBytes(w.tmp.filePath("Fquinielas06.dat"), kThree);
    QVERIFY(click(w.form, QStringLiteral("mnuEstadistica")));
    QVERIFY(click(w.e, QStringLiteral("mnuImprimir")));
    QCOMPARE(w.printer.documents.size(), 1);
    const QStringList lines = w.printer.documents[0].pages.value(0);
    // A header with the series count and today's date, a rule, the column headings from Label1,
    // the three series lines, and a footer.
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines[0], QStringLiteral("COLUMNAS, VARIABLES Y ESTADISTICA DE  3 QUINIELAS ") +
                           w.form.now().date().toString(QStringLiteral("dd/MM/yyyy")));
    QCOMPARE(lines[1], QString(75, QChar(0x2014)));
    QCOMPARE(lines[2], w.e.Label1.caption);
    QCOMPARE(lines.mid(3, 3), w.e.List1.items);
    QCOMPARE(lines[6], QStringLiteral("—— Morvalen 1X2 ——"));
    QCOMPARE(w.printer.fontName, QStringLiteral("Lucida Console"));
    QCOMPARE(w.printer.fontSize, 9);
}

void TestStatistics::printedWindowAndFailures() {
    StatsWindow w;
    QVERIFY(click(w.form, QStringLiteral("mnuEstadistica")));
    // This entry prints the window itself rather than the list.
    QVERIFY(click(w.e, QStringLiteral("mnuIestdist")));
    QCOMPARE(w.printer.formsPrinted, QStringList{"Estadistica"});
    // With the printer failing, each of the two print entries shows its own message with the
    // printer's failure text.
    w.printer.failing = true;
    QVERIFY(click(w.e, QStringLiteral("mnuIestdist")));
    QVERIFY(click(w.e, QStringLiteral("mnuImprimir")));
    QCOMPARE(w.desk.messages.size(), 2);
    for (const auto& m : w.desk.messages) {
        QCOMPARE(m.text, w.printer.failure);
        QCOMPARE(m.title, QStringLiteral("IMPRESORA!!"));
        QCOMPARE(m.buttons, platform::Buttons::Ok);
    }
}

void TestStatistics::help() {
    StatsWindow w;
    QVERIFY(click(w.form, QStringLiteral("mnuEstadistica")));
    QVERIFY(click(w.e, QStringLiteral("mnuayuda")));
    QCOMPARE(w.desk.messages.size(), 1);
    QCOMPARE(w.desk.messages[0].title, QStringLiteral(" File de últimas quinielas"));
    QCOMPARE(w.desk.messages[0].icon, platform::Icon::Information);
    // The help text is seven parts joined by CRLF.
    const QStringList parts = w.desk.messages[0].text.split(QStringLiteral("\r\n"));
    QCOMPARE(parts.size(), 7);
    QCOMPARE(parts[3], QStringLiteral(" —Fquinielas+(Año temporada con dos dígitos(06) + "
                                      "\".dat\"—, "));
    QCOMPARE(parts[6], QStringLiteral(" eligiendolo de la lista."));
}

QTEST_GUILESS_MAIN(TestStatistics)
#include "test_statistics.moc"
