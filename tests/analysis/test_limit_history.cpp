// The printed lists of the limit panels, and the results history with its
// "E S C R U T I N" label.
#include <QtTest>

#include "analysis/history.h"
#include "analysis/limit_listings.h"
#include "analysis/panels_form.h"
#include "analysis/statistics.h"
#include "base/text.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;

namespace {

// Fifteen signs, one per result cell, in the order setResult writes them; the history line made
// from it spaces them out as "1 X 2 1 1 1 1 1 1 1 1 1 1 1 X ".
const QString kRA = QStringLiteral("1X211111111111X");

// Extends LoadedWindow with the helpers these tests share: reading back the last print job,
// pressing a control by name, filling the result cells and writing the season file in the window's
// temporary directory.
struct Window : LoadedWindow {
    // Joins every page of the most recent printed document into one list, so tests can index lines
    // across page breaks; with nothing printed it returns an empty list instead of failing.
    QStringList printed() {
        if (printer.documents.isEmpty()) return {};
        QStringList lines;
        for (const auto& page : printer.documents.last().pages) lines += page;
        return lines;
    }
    // QVERIFY inside a helper returns only from the helper, so a failed click marks the test
    // failed while the calling test goes on.
    void press(const char* name) { QVERIFY(click(form, QString::fromLatin1(name))); }
    // Writes the signs into rows 1 to 15 of column 0 of tab15; a '.' leaves its cell empty, which
    // is how an incomplete result is built. The string must have at least fifteen characters.
    void setResult(const QString& signs) {
        for (int k = 1; k <= 15; ++k)
            form.tab15.setText(k, 0, signs[k - 1] == '.' ? QString() : QString(signs[k - 1]));
    }
    // The season goes in quoted, such as "\"2005/06\"", as the first of two quoted fields, and the
    // history file name is derived from it.
    void writeSeason(const QByteArray& first) {
        writeBytes(tmp.filePath(QStringLiteral("mvequipos.TMV")), first + ",\"x\"\r\n");
    }
    QString file(const QString& name) { return tmp.filePath(name); }
};

}  // namespace

class TestLimitHistory : public QObject {
    Q_OBJECT

  private slots:
    // Every test runs with the Spanish locale as default, so locale-dependent text comes out the
    // same on any machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }
    void groupsListingBeforeAnyListing();
    void groupLimitRowsRunToTheSeventh();
    void groupCountsAtTheirColumns();
    void baseListingColumns();
    void printerFailureGivesTheBox_data();
    void printerFailureGivesTheBox();

    void historyNames_data();
    void historyNames();
    void historyAppendAndCount_data();
    void historyAppendAndCount();
    void historyReader_data();
    void historyReader();
    void label1AppendsTheResult();
    void label1Refusals_data();
    void label1Refusals();
};

// With no panel filled, Command71 still prints the groups listing; the heading shows the loaded
// file upper-cased without its ".qub" part: /datos/j01.qub.VAC becomes /DATOS/J01.VAC.
void TestLimitHistory::groupsListingBeforeAnyListing() {
    Window w;
    w.form.cd1.FileName = QStringLiteral("/datos/j01.qub.VAC");
    w.press("Command71");
    const QStringList lines = w.printed();
    QCOMPARE(lines[0], QString());
    QCOMPARE(lines[1], QStringLiteral("   ") + w.form.Text25.text);
    QCOMPARE(lines[2],
             QStringLiteral(" Apuestas por cada Límite de cada grupo a estudio.  /DATOS/J01.VAC"));
    QCOMPARE(lines[3], QStringLiteral(" ---V--- --X--- --2    Nº-V--- --X--- --2   1º / "));
    // Rows h = 0..15 sit at indexes 5..20; each shows h at column 1 and again at offset 22, with
    // only spaces besides, so dropping spaces leaves h written twice, for example "77" for h = 7.
    for (int r = 0; r <= 15; ++r) {
        const QString line = lines[5 + r];
        const QString item = Str(r) + QLatin1Char(' ');
        QCOMPARE(line.left(item.size()), item);
        QCOMPARE(line.mid(22, item.size()), item);
        QCOMPARE(QString(line).remove(QLatin1Char(' ')), QString::number(r) + QString::number(r));
    }
    QCOMPARE(lines[21], QString(43, QLatin1Char('-')));
    QCOMPARE(lines[22], QStringLiteral("    BASE    G1    G2    G3   Límites de Grupos"));
    QCOMPARE(lines[23], QStringLiteral("    V X 2 V X 2 V X 2 V X 2    "));
    // The line after the limit headings either carries the name or is the last line printed.
    QVERIFY(lines[24].contains(QStringLiteral("Morvalen")) || lines.size() == 25);
    QCOMPARE(w.printer.documents.size(), 1);
}

// groupListing works from a bare GroupPanelView; the number of limit rows follows the longest
// code, here seven from limits[1], after the 3 + 16 + 3 heading and count lines.
void TestLimitHistory::groupLimitRowsRunToTheSeventh() {
    GroupPanelView v;
    v.limits[1] = QStringLiteral("0123456");
    v.limits[4] = QStringLiteral("57");
    const QVector<ListingLine> lines = groupListing(v);
    // Seven rows after the headings, the last with only the seventh character.
    QCOMPARE(lines.size(), 3 + 16 + 3 + 7);
    const ListingLine last = lines.last();
    // The first cell of a limit row is its row number; the third holds the d-th character of each
    // limit code.
    QCOMPARE(std::get<ListingNumber>(last[0]).value, 7);
    QCOMPARE(std::get<QString>(last[2]), QStringLiteral(" 6           "));
    // A code without the d-th character gives only its blank.
    QCOMPARE(std::get<QString>(lines[22 + 1][2]), QStringLiteral(" 1   7        "));
}

void TestLimitHistory::groupCountsAtTheirColumns() {
    Window w;
    // Each of the six lists gets sixteen entries worth 10 * i + 100 + h, so row h = 7 must read
    // 107, 117, .., 157.
    for (int i = 0; i <= 5; ++i)
        for (int h = 0; h <= 15; ++h) w.form.List2(i).addItem(QString::number(10 * i + 100 + h));
    // Text44(0) and Text37(0) land in the heading after "1º" and after " / ".
    w.form.Text44(0).text = QStringLiteral("MV.TMP +BSE");
    w.form.Text37(0).text = QStringLiteral("54");
    w.form.Text4(1).text = QStringLiteral("0123");
    // Printing must leave ncolBase as it found it.
    w.form.ncolBase = 2;
    w.press("Command71");
    QCOMPARE(w.form.ncolBase, 2);
    const QStringList lines = w.printed();
    QCOMPARE(lines[3],
             QStringLiteral(" ---V--- --X--- --2    Nº-V--- --X--- --2   1ºMV.TMP +BSE / 54"));
    // Row h = 7 is index 5 + 7; the columns listed are 1-based, hence the minus one in mid.
    const QString row = lines[5 + 7];
    const int columns[] = {5, 11, 17, 27, 33, 39};
    for (int i = 0; i <= 5; ++i)
        QCOMPARE(row.mid(columns[i] - 1, 3), QString::number(10 * i + 107));
    // The limit rows: BASE V's four characters, one per row.
    QCOMPARE(lines[24], QStringLiteral(" 1  0") + QString(12, QLatin1Char(' ')));
    QCOMPARE(lines[27].left(5), QStringLiteral(" 4  3"));
    // A four-character code gives no fifth limit row.
    QVERIFY(!lines[28].startsWith(QStringLiteral(" 5 ")));
}

// Command69 prints the base listing; lists 1 to 10 get entries worth 100 * i + h, so every printed
// count names its list and row.
void TestLimitHistory::baseListingColumns() {
    Window w;
    for (int c = 0; c < 6; ++c) w.form.tablac.setText(1, c, QStringLiteral("1"));
    w.form.ncolBase = 6;
    for (int i = 1; i <= 10; ++i)
        for (int h = 0; h <= 15; ++h) w.form.List5(i).addItem(QString::number(100 * i + h));
    w.form.Text4(13).text = QStringLiteral("0123");
    w.press("Command69");
    QCOMPARE(w.form.ncolBase, 6);
    const QStringList lines = w.printed();
    QCOMPARE(lines[2],
             QStringLiteral(" Límites visualizados de los diferentes desarrollos y Col. BASE"));
    QVERIFY(lines[3].startsWith(QStringLiteral("Nº:")));
    QCOMPARE(lines[3].mid(6, 3), QStringLiteral(" 1 "));
    // Five "C" lines: a sixth base column is not printed.
    for (int c = 1; c <= 5; ++c)
        QVERIFY(lines[3 + c].startsWith(QStringLiteral("C ") + QString::number(c)));
    // The content of Text4(13) ends the first "C" line, from offset 84.
    QCOMPARE(lines[4].mid(84), QStringLiteral("Lmtes= 0123"));
    // The separator follows the five "C" lines at indexes 4 to 8.
    QCOMPARE(lines[9], QString(94, QLatin1Char('-')));
    const QString heads = lines[10];
    // Column heads C1..C5 start at 0-based offsets 7, 15, .., 39 on the left and 56, 64, .., 88 on
    // the right, with "Lmt." between them at 51.
    for (int c = 1; c <= 5; ++c) {
        QCOMPARE(heads.mid(8 * c - 1, 2), QStringLiteral("C%1").arg(c));
        QCOMPARE(heads.mid(57 + 8 * (c - 1) - 1, 2), QStringLiteral("C%1").arg(c));
    }
    QCOMPARE(heads.mid(51, 4), QStringLiteral("Lmt."));
    // Row h = 3: the left counts at 8, 16, .., 40, the right at 57, .., 89.
    const QString row = lines[12 + 3];
    for (int c = 1; c <= 5; ++c) {
        QCOMPARE(row.mid(8 * c - 1, 3), QString::number(100 * c + 3));
        const QString right = QString::number(100 * (5 + c) + 3);
        QCOMPARE(row.mid(57 + 8 * (c - 1) - 1, right.size()), right);
    }
    // Between the two halves the row prints h itself.
    QCOMPARE(row.mid(51, 3), QStringLiteral(" 3 "));
    // At index 27, where h = 15 would fall, the line holds the ARCHIVOS heading and no counts.
    QCOMPARE(lines[12 + 15], QStringLiteral("            ARCHIVOS         "));
}

void TestLimitHistory::printerFailureGivesTheBox_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("groups") << "Command71";
    QTest::newRow("base columns") << "Command69";
}

// With the printer failing the click still succeeds, and exactly one box shows the printer's own
// failure text under the "A V I S O" title.
void TestLimitHistory::printerFailureGivesTheBox() {
    QFETCH(QString, button);
    Window w;
    w.printer.failing = true;
    QVERIFY(click(w.form, button));
    QCOMPARE(w.desk.messages.size(), 1);
    QCOMPARE(w.desk.messages[0].text, w.printer.failure);
    QCOMPARE(w.desk.messages[0].title, QStringLiteral("   A V I S O"));
}

// A name is made only from a season ending in ASCII digits: 06 for 2005/06, 07 for 2006/07.
// Letters, a single digit or Arabic-Indic digits, which QChar still counts as digits, give an
// empty name.
void TestLimitHistory::historyNames_data() {
    QTest::addColumn<QString>("season");
    QTest::addColumn<QString>("name");
    QTest::newRow("2005/06") << "2005/06"
                             << "Fquinielas06.dat";
    QTest::newRow("2006/07") << "2006/07"
                             << "Fquinielas07.dat";
    QTest::newRow("letters") << "Temporada"
                             << "";
    QTest::newRow("one digit") << "7"
                               << "";
    QTest::newRow("arabic digits") << QString::fromUtf8("٠٦") << "";
}

void TestLimitHistory::historyNames() {
    QFETCH(QString, season);
    QFETCH(QString, name);
    QCOMPARE(historyFileName(season), name);
}

// before counts the lines already there: CR LF, a lone CR or a lone LF each ends a line, and an
// unended last line counts too, so "a\r\nb\rc\n\rd" holds a, b, c, an empty line and d, five in
// all. A file not ending in a line end gets CR LF first; the new line always ends in CR LF,
// whatever the file used.
void TestLimitHistory::historyAppendAndCount_data() {
    QTest::addColumn<QByteArray>("old");
    QTest::addColumn<qint64>("before");
    QTest::addColumn<QByteArray>("after");
    const QByteArray line = "1 X 2 1 1 1 1 1 1 1 1 1 1 1 X ";
    QTest::newRow("empty") << QByteArray() << qint64(0) << line + "\r\n";
    QTest::newRow("two lines") << QByteArray("a\r\nb\r\n") << qint64(2)
                               << QByteArray("a\r\nb\r\n") + line + "\r\n";
    QTest::newRow("no last end") << QByteArray("a\r\nb") << qint64(2)
                                 << QByteArray("a\r\nb\r\n") + line + "\r\n";
    QTest::newRow("LF only") << QByteArray("a\nb\nc\n") << qint64(3)
                             << QByteArray("a\nb\nc\n") + line + "\r\n";
    QTest::newRow("CR only") << QByteArray("a\rb\rc\r") << qint64(3)
                             << QByteArray("a\rb\rc\r") + line + "\r\n";
    QTest::newRow("CR only, no last end")
        << QByteArray("a\rb") << qint64(2) << QByteArray("a\rb\r\n") + line + "\r\n";
    QTest::newRow("CR LF, CR and LF") << QByteArray("a\r\nb\rc\n\rd") << qint64(5)
                                      << QByteArray("a\r\nb\rc\n\rd\r\n") + line + "\r\n";
}

// Besides the bytes and the count, the directory must hold only the history afterwards, hidden
// files included, so appending leaves no extra file behind.
void TestLimitHistory::historyAppendAndCount() {
    QFETCH(QByteArray, old);
    QFETCH(qint64, before);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Fquinielas06.dat"));
    writeBytes(path, old);
    const HistoryAppend added =
        appendHistory(path, QStringLiteral("1 X 2 1 1 1 1 1 1 1 1 1 1 1 X "));
    QVERIFY2(!added.failure, qPrintable(added.failure.reason));
    QCOMPARE(added.before, before);
    QCOMPARE(readBytes(path), after);
    QCOMPARE(historyLineCount(after), before + 1);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// A spaced line gives fifteen signs, a blank cell staying a blank; a line without separating
// blanks is taken as it stands; short lines are padded with blanks to fifteen and long ones cut
// there.
void TestLimitHistory::historyReader_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("series");
    QTest::newRow("whole") << "1 X 2 1 1 X X X 2 2 1 1 1 X 2 "
                           << "1X211XXX22111X2";
    QTest::newRow("empty 3rd cell") << "1 X  1 1 X X X 2 2 1 1 1 X 2 "
                                    << "1X 11XXX22111X2";
    QTest::newRow("no blanks") << "1X211XXX22111X2"
                               << "1X211XXX22111X2";
    QTest::newRow("short") << "1 X 2"
                           << "1X2            ";
    QTest::newRow("long") << "1X211XXX22111X2111"
                          << "1X211XXX22111X2";
}

// Each line alone gives one series; three hundred copies, with each kind of line end, give only
// 240 series, the first and last equal to the single one.
void TestLimitHistory::historyReader() {
    QFETCH(QString, line);
    QFETCH(QString, series);
    QCOMPARE(readSeries(line.toLatin1()), QStringList{series});
    // Each of the line ends a history may have.
    for (const QByteArray& end : {QByteArray("\r\n"), QByteArray("\n"), QByteArray("\r")}) {
        QByteArray file;
        for (int i = 0; i < 300; ++i) file += line.toLatin1() + end;
        const QStringList all = readSeries(file);
        QCOMPARE(all.size(), 240);
        QCOMPARE(all.first(), series);
        QCOMPARE(all.last(), series);
    }
}

// Season 2005/06 selects Fquinielas06.dat; Label1 appends the spaced result without any box and
// shows the history's line count, 1 and then 2.
void TestLimitHistory::label1AppendsTheResult() {
    Window w;
    w.writeSeason("\"2005/06\"");
    writeBytes(w.file(QStringLiteral("Fquinielas06.dat")), QByteArray());
    w.setResult(kRA);
    w.press("Label1");
    QVERIFY(w.desk.messages.isEmpty());
    QCOMPARE(readBytes(w.file(QStringLiteral("Fquinielas06.dat"))),
             QByteArray("1 X 2 1 1 1 1 1 1 1 1 1 1 1 X \r\n"));
    QCOMPARE(w.form.Text8(3).text, QStringLiteral("Quinielas=  1"));
    w.press("Label1");
    QCOMPARE(w.form.Text8(3).text, QStringLiteral("Quinielas=  2"));
    // Another season, another file; its name in any letter case.
    w.writeSeason("\"2006/07\"");
    // The history already holds one line in upper-case name, so after appending the count reads 2,
    // not 3 carried over from the other season.
    writeBytes(w.file(QStringLiteral("FQUINIELAS07.DAT")), QByteArray("x\r\n"));
    w.press("Label1");
    QCOMPARE(w.form.Text8(3).text, QStringLiteral("Quinielas=  2"));
    QCOMPARE(readBytes(w.file(QStringLiteral("FQUINIELAS07.DAT"))),
             QByteArray("x\r\n1 X 2 1 1 1 1 1 1 1 1 1 1 1 X \r\n"));
}

// told is a piece the single box must contain: "incompleta" for a missing sign, the history name
// when it is absent, the season when it has no digits, the season file's name when that is
// missing.
void TestLimitHistory::label1Refusals_data() {
    QTest::addColumn<QString>("result");
    QTest::addColumn<QByteArray>("season");
    QTest::addColumn<bool>("historyExists");
    QTest::addColumn<QString>("told");
    QTest::newRow("empty cell") << "1X2.1111111111X" << QByteArray("\"2005/06\"") << true
                                << "incompleta";
    QTest::newRow("no history") << kRA << QByteArray("\"2005/06\"") << false << "Fquinielas06.dat";
    QTest::newRow("season without digits") << kRA << QByteArray("\"Liga\"") << true << "Liga";
    QTest::newRow("no season file") << kRA << QByteArray() << true << "mvequipos.TMV";
}

// Text8(3) is preset so a refusal can be seen to leave it alone, and the history is neither made
// nor changed.
void TestLimitHistory::label1Refusals() {
    QFETCH(QString, result);
    QFETCH(QByteArray, season);
    QFETCH(bool, historyExists);
    QFETCH(QString, told);
    Window w;
    // An empty season stands for no season file, removed in case the window's directory holds one.
    if (season.isEmpty())
        QFile::remove(w.file(QStringLiteral("mvequipos.TMV")));
    else
        w.writeSeason(season);
    const QString history = w.file(QStringLiteral("Fquinielas06.dat"));
    if (historyExists) writeBytes(history, QByteArray("a\r\n"));
    w.form.Text8(3).text = QStringLiteral("Ant.= 5");
    w.setResult(result);
    w.press("Label1");
    QCOMPARE(w.desk.messages.size(), 1);
    QVERIFY2(w.desk.messages[0].text.contains(told), qPrintable(w.desk.messages[0].text));
    QCOMPARE(w.form.Text8(3).text, QStringLiteral("Ant.= 5"));
    QCOMPARE(QFile::exists(history), historyExists);
    if (historyExists) QCOMPARE(readBytes(history), QByteArray("a\r\n"));
}

QTEST_MAIN(TestLimitHistory)
#include "test_limit_history.moc"
