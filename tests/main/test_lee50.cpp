// The condition check of the main window: completion and widening of the
// general column, its counts, the figures of every column in use and of the
// result column, the draws of the result column, limit boxes and codes, and
// the marks of the development kinds that have a file.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "base/text.h"
#include "main/V1ravudS.h"
#include "model/limit_code.h"
#include "model/signs.h"
#include "platform/testing/scripted_desktop.h"
#include "platform/testing/text_printer.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;
using platform::Answer;

// Registering Answer as a metatype lets it be a QTest data column and be read back with QFETCH in
// widening_data, widening and the later answer lists.
Q_DECLARE_METATYPE(mv::platform::Answer)

namespace {

// The exact text of every limit-code error; only the title tells which kind of box was wrong.
const QString kLimitError = QStringLiteral(" ¡¡Error al introducir los límites!!");
// Title for a wrong code in boxes 1 to 12, as the limitCodes rows show, for example box 5 or box
// 12.
const QString kGroupsTitle = QStringLiteral("¡Límites en col. de Grupos!");
// Title for a wrong code in boxes 13 to 18, for example box 13, 14 or 18 in limitCodes.
const QString kBasesTitle = QStringLiteral("¡Límites en col. de Ac. Independientes o Bases!");

// The result column from 15 signs ("." for an empty cell).
void setResult(V1ravudS& w, const QString& signs) {
    // Rows 1 to 15 of column 0 hold matches 1 to 15, so signs[i - 1] goes to row i. The string
    // needs at least 15 characters.
    for (int i = 1; i <= 15; ++i)
        w.tab15.setText(i, 0, signs[i - 1] == QLatin1Char('.') ? QString() : QString(signs[i - 1]));
}

// Joins the 15 cells as they stand. An empty cell adds nothing and a cell of two characters adds
// two, so the length is not always 15: completeResultWithAnEmptyFirstCell expects 16.
QString result(const V1ravudS& w) {
    QString s;
    for (int i = 1; i <= 15; ++i) s += w.tab15.text(i, 0);
    return s;
}

// "k=code" entries into the limit boxes.
void setLimits(V1ravudS& w, const QStringList& entries) {
    // Each entry is split at its first '=', so "13=012345" puts "012345" into box 13.
    for (const QString& e : entries) {
        const qsizetype eq = e.indexOf(QLatin1Char('='));
        w.Text4(e.left(eq).toInt()).text = e.mid(eq + 1);
    }
}

// The non-empty limit boxes as "k=code".
QStringList filledLimits(const V1ravudS& w) {
    // Boxes are read 1 to 18 in order, so the list does not depend on the order of entry. "C6 and
    // C1" enters 18 before 13 but expects "13=1" first.
    QStringList out;
    for (int k = 1; k <= 18; ++k)
        if (!w.Text4(k).text.isEmpty()) out << QStringLiteral("%1=%2").arg(k).arg(w.Text4(k).text);
    return out;
}

// The message the window shows while a general-column cell is empty. Its text is compared
// character for character.
QString helpText() {
    const QStringList lines{
        "  !Faltan signos en la  -B A S E-  Quiniela Modelo, Introduzcalos!!",
        "  Debe introducir los signos correspondientes en las 15 Casillas.",
        "  La <<Columna General>> ó <<Quiniela Modelo>> debe estar completa",
        "  El programa completa las casillas vacias a  -1-  ",
        "  Los límites de las diferentes columnas son opcionales.",
        "",
        "    Para introducir los signos:",
        "  1=>1, 2=>2, 3 ó x=>X, 4=>1X2, 5=>1X, 6=>X2, 7=>1X2, 8=>12, 9=>Limpia ",
        "    En el menú <<Nueva Jornada>> le permite introducir las ",
        "  Jornadas correspondientes enteras. "};
    // Every line, the last one too, ends in "\r\n". The empty line in the middle therefore becomes
    // a bare "\r\n".
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// The red cells of a grid, as "row,col".
QStringList redCells(const Grid& g) {
    QStringList out;
    for (int r = 0; r < g.rows(); ++r)
        for (int c = 0; c < g.cols(); ++c)
            if (g.cellForeColor(r, c) == colors::lightRed)
                out << QStringLiteral("%1,%2").arg(r).arg(c);
    return out;
}

}  // namespace

// Each private slot is run by QtTest as a test function. A slot with a matching "_data" slot runs
// once for each row added there.
class TestLee50 : public QObject {
    Q_OBJECT

  private slots:
    void limitWindow_data();
    void limitWindow();
    void widening_data();
    void widening();
    void wideningChecksLaterColumnsAgainstTheWidenedCell_data();
    void wideningChecksLaterColumnsAgainstTheWidenedCell();
    void emptyGeneralCellsAreFilledOnePerCall();
    void generalCounts_data();
    void generalCounts();
    void limitCodes_data();
    void limitCodes();
    void resultFigures_data();
    void resultFigures();
    void hitsAgainstTheGeneralColumn_data();
    void hitsAgainstTheGeneralColumn();
    void figuresOfTheColumnsInUse();
    void limitsInUse_data();
    void limitsInUse();
    void resultColumnDraw_data();
    void resultColumnDraw();
    void completeResultWithAnEmptyFirstCell();
    void insideDrawReachesEverySignOfEachCell();
    void insideDrawMeetsTheCheckedLimits_data();
    void insideDrawMeetsTheCheckedLimits();
    void uncheckedLimitsLeaveTheDrawAlone_data();
    void uncheckedLimitsLeaveTheDrawAlone();
    void insideDrawGivesUpOnAnUnreachableLimit();
    void prices_data();
    void prices();
    void developmentMarks_data();
    void developmentMarks();
};

// Each limit code is a string of count characters, 0 to 9 then a to e. window() lists the counts a
// drawn column may show for it. "567" gives "3456789", two below the lowest count and two above
// the highest. The rows near 0 and near e show that the window is not always a plain range.
void TestLee50::limitWindow_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("window");
    QTest::newRow("567") << "567"
                         << "3456789";
    QTest::newRow("0") << "0"
                       << "01012";
    QTest::newRow("de") << "de"
                        << "bcdecd";
    QTest::newRow("2: low end starts at 0") << "2"
                                            << "01234";
    QTest::newRow("3: first lowered by two") << "3"
                                             << "12345";
    QTest::newRow("e: high end capped") << "e"
                                        << "cdecd";
    QTest::newRow("1e") << "1e"
                        << "011ecd";
    QTest::newRow("c: high end capped below it") << "c"
                                                 << "abccd";
    QTest::newRow("empty") << ""
                           << "";
}

// Compares the window of each code with the expected string. An empty code must give an empty
// window.
void TestLee50::limitWindow() {
    QFETCH(QString, code);
    QFETCH(QString, window);
    QCOMPARE(mv::LimitCode(code).window(), window);
}

// A row gives a general cell at match 7, a base cell in one base column, the answer to the
// question, whether a question is asked at all, and both cells afterwards.
void TestLee50::widening_data() {
    QTest::addColumn<QString>("general");
    QTest::addColumn<QString>("base");
    QTest::addColumn<int>("baseColumn");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("newGeneral");
    QTest::addColumn<QString>("newBase");

    // Pairs a general cell with a single base sign not in it, and gives the widened cell with its
    // signs in the order 1, X, 2. "1X " with "2" gives "1X2", and "X" with "1" gives "1X ".
    const struct {
        const char *general, *base, *widened;
    } table[] = {
        {"1X ", "2  ", "1X2"}, {"12 ", "X  ", "1X2"}, {"X2 ", "1  ", "1X2"},
        {"1  ", "X  ", "1X "}, {"1  ", "2  ", "12 "}, {"X  ", "1  ", "1X "},
        {"X  ", "2  ", "X2 "}, {"2  ", "X  ", "X2 "}, {"2  ", "1  ", "12 "},
    };
    // The nine rows use base columns 0, 1, 2, 3, 4, 5, 0, 1, 2.
    int n = 0;
    for (const auto& row : table) {
        const int col = n++ % 6;  // every base column takes part
        // Yes widens the general cell and keeps the base sign. No leaves the general cell alone
        // and empties the base cell instead.
        QTest::addRow("%s + %s, Yes", row.general, row.base)
            << row.general << row.base << col << Answer::Yes << true << row.widened << row.base;
        QTest::addRow("%s + %s, No", row.general, row.base)
            << row.general << row.base << col << Answer::No << true << row.general << "";
    }
    // Only the base cell's first character counts.
    QTest::newRow("1X + 2X, Yes") << "1X "
                                  << "2X " << 0 << Answer::Yes << true << "1X2"
                                  << "2X ";
    // Both rows test the base cell's first character. "X" is already in "1X " and "1" is in "1  ",
    // so nothing is asked and nothing changes.
    QTest::newRow("X2 against 1X asks nothing") << "1X "
                                                << "X2 " << 0 << Answer::No << false << "1X "
                                                << "X2 ";
    QTest::newRow("1X2 against 1 asks nothing") << "1  "
                                                << "1X2" << 3 << Answer::No << false << "1  "
                                                << "1X2";
    QTest::newRow("a triple holds every sign") << "1X2"
                                               << "2  " << 5 << Answer::No << false << "1X2"
                                               << "2  ";
    // A lower-case "x" and a leading blank are not read as signs by the check, so these base cells
    // cause no question.
    QTest::newRow("lower-case x is no sign") << "1  "
                                             << "x  " << 0 << Answer::No << false << "1  "
                                             << "x  ";
    QTest::newRow("a leading blank is no sign") << "1  "
                                                << " X " << 0 << Answer::No << false << "1  "
                                                << " X ";
    // A question is asked, but "X1 " is not one of the forms in the table above. After Yes both
    // cells stay as they were.
    QTest::newRow("a cell of another form stays, Yes") << "X1 "
                                                       << "2  " << 2 << Answer::Yes << true << "X1 "
                                                       << "2  ";
}

void TestLee50::widening() {
    QFETCH(QString, general);
    QFETCH(QString, base);
    QFETCH(int, baseColumn);
    QFETCH(Answer, answer);
    QFETCH(bool, asked);
    QFETCH(QString, newGeneral);
    QFETCH(QString, newBase);

    // LoadedWindow gives a form, a scripted desktop that records messages and answers from a
    // queue, and a temporary folder.
    LoadedWindow win;
    V1ravudS& w = win.form;
    setColumn(w.tabla, 2, QStringLiteral("111111111111111"));
    w.tabla.setText(7, 2, general);
    w.tablac.setText(7, baseColumn, base);
    // The queued answer is the reply to the one question expected. Rows that expect no question
    // leave it unused.
    win.desk.answers.push_back(answer);
    QStringList redWhileAsked;
    win.desk.onMessage = [&](const platform::MessageRecord&) {
        redWhileAsked = redCells(w.tablac);
    };

    QVERIFY(w.lee50(0));

    if (asked) {
        QCOMPARE(win.desk.messages.size(), 1);
        const auto& m = win.desk.messages.first();
        QCOMPARE(m.title, QStringLiteral("Modifica la BASE?"));
        // The base cell is put into the message as typed, trailing blanks included.
        QCOMPARE(m.text, QStringLiteral("Ha introducido el signo    ") + base +
                             QStringLiteral("\r\n que modifica la BASE!!\r\n\r\n Desea modificar "
                                            "la BASE?\r\n"));
        QCOMPARE(m.buttons, platform::Buttons::YesNo);
        QCOMPARE(redWhileAsked, QStringList{QStringLiteral("7,%1").arg(baseColumn)});
    } else {
        QVERIFY2(win.desk.messages.isEmpty(), qPrintable(win.desk.messageTexts().join('|')));
    }
    QCOMPARE(redCells(w.tablac), QStringList());
    QCOMPARE(w.tabla.text(7, 2), newGeneral);
    QCOMPARE(w.tablac.text(7, baseColumn), newBase);
    // The counts see the widened cell.
    QCOMPARE(w.dtPuro, signCount(newGeneral));
    QCOMPARE(w.signosBase[7], signCount(newGeneral));
}

// A row gives the answers in the order asked, the red base cell seen at each question, and the
// final general cells at matches 3 and 9 together with the four base cells.
void TestLee50::wideningChecksLaterColumnsAgainstTheWidenedCell_data() {
    QTest::addColumn<QList<Answer>>("answers");
    QTest::addColumn<QStringList>("asked");  // the red cell at each question, "row,col"
    QTest::addColumn<QString>("general3");
    QTest::addColumn<QString>("general9");
    QTest::addColumn<QStringList>("base");  // C1 match 3, C1 match 9, C2 match 3, C3 match 3

    // C1 holds X at matches 3 and 9, C2 holds 2 and C3 holds X at match 3; the
    // general column is all "1".
    QTest::newRow("Yes to all") << QList<Answer>{Answer::Yes, Answer::Yes, Answer::Yes}
                                << QStringList{"3,0", "9,0", "3,1"} << "1X2"
                                << "1X " << QStringList{"X  ", "X  ", "2  ", "X  "};
    // The first No empties C1 at match 3, and match 3 stays "1". C2's "2" makes it "12 ", and C3's
    // X is then outside it, so it is asked too and gives "1X2".
    QTest::newRow("No, then Yes") << QList<Answer>{Answer::No, Answer::Yes, Answer::Yes,
                                                   Answer::Yes}
                                  << QStringList{"3,0", "9,0", "3,1", "3,2"} << "1X2"
                                  << "1X " << QStringList{"", "X  ", "2  ", "X  "};
    QTest::newRow("No to all") << QList<Answer>{Answer::No, Answer::No, Answer::No, Answer::No}
                               << QStringList{"3,0", "9,0", "3,1", "3,2"} << "1  "
                               << "1  " << QStringList{"", "", "", ""};
}

void TestLee50::wideningChecksLaterColumnsAgainstTheWidenedCell() {
    QFETCH(QList<Answer>, answers);
    QFETCH(QStringList, asked);
    QFETCH(QString, general3);
    QFETCH(QString, general9);
    QFETCH(QStringList, base);

    LoadedWindow win;
    V1ravudS& w = win.form;
    setColumn(w.tabla, 2, QStringLiteral("111111111111111"));
    w.tablac.setText(3, 0, QStringLiteral("X  "));
    w.tablac.setText(9, 0, QStringLiteral("X  "));
    w.tablac.setText(3, 1, QStringLiteral("2  "));
    w.tablac.setText(3, 2, QStringLiteral("X  "));
    for (Answer a : answers) win.desk.answers.push_back(a);
    QStringList seen;
    win.desk.onMessage = [&](const platform::MessageRecord&) {
        const QStringList red = redCells(w.tablac);
        // A single red cell is recorded as is. Two or more are joined with '+', so an extra red
        // cell shows up as a mismatch against the expected list.
        seen << (red.size() == 1 ? red.first() : red.join(QLatin1Char('+')));
    };

    QVERIFY(w.lee50(0));

    QCOMPARE(seen, asked);
    QCOMPARE(w.tabla.text(3, 2), general3);
    QCOMPARE(w.tabla.text(9, 2), general9);
    QCOMPARE((QStringList{w.tablac.text(3, 0), w.tablac.text(9, 0), w.tablac.text(3, 1),
                          w.tablac.text(3, 2)}),
             base);
    QCOMPARE(redCells(w.tablac), QStringList());
}

void TestLee50::emptyGeneralCellsAreFilledOnePerCall() {
    LoadedWindow win;
    V1ravudS& w = win.form;
    // Match 4 is left empty by '.', and match 9 is set to blanks on the next line. Each refused
    // call fills only the first empty cell it finds, with "1  ".
    setColumn(w.tabla, 2, QStringLiteral("444.55111111111"));
    w.tabla.setText(9, 2, QStringLiteral("   "));  // blanks only count as empty
    w.Text4(14).text = QStringLiteral("5x");       // would be reported by a complete check
    const QString untouched = QStringLiteral("sin tocar");
    w.Text8(0).text = untouched;

    for (int call = 1; call <= 2; ++call) {
        // The check refuses with false while any general cell is empty, and shows the help message
        // once per call.
        QVERIFY(!w.lee50(0));
        QCOMPARE(win.desk.messages.size(), call);
        const auto& m = win.desk.messages.last();
        QCOMPARE(m.title, kGeneralTitle);
        QCOMPARE(m.text, helpText());
        QCOMPARE(m.icon, platform::Icon::Critical);
        QCOMPARE(m.buttons, platform::Buttons::Ok);
        // Match 4 is filled on the first call and match 9 only on the second, as the next line
        // expects.
        QCOMPARE(w.tabla.text(4, 2), QStringLiteral("1  "));
        QCOMPARE(w.tabla.text(9, 2), call == 1 ? QStringLiteral("   ") : QStringLiteral("1  "));
        // Nothing else was done.
        QCOMPARE(w.Text8(0).text, untouched);
        QCOMPARE(w.Text4(14).text, QStringLiteral("5x"));
        QCOMPARE(result(w), QString());
        QCOMPARE(w.List20(0).listCount(), 0);
    }

    // The column is now "444155111111111": three triples and two doubles, so 3 × 3 × 3 × 2 × 2 =
    // 108.
    QVERIFY(w.lee50(0));
    // The third call runs every step: the counts, a result column, the limit
    // check (box 14 is unused and emptied silently) and the marks.
    QCOMPARE(win.desk.messages.size(), 2);
    QCOMPARE(w.Text8(0).text, QStringLiteral("DT=  108"));
    QCOMPARE(result(w).size(), 15);
    // No base column holds signs, so box 14 is dropped without a message, although its code is
    // wrong.
    QCOMPARE(w.Text4(14).text, QString());
    QCOMPARE(w.List20(0).listCount(), 9);
}

// Keys 1, x and 2 are fixed cells (one sign). 5, 6 and 8 are doubles and 4 and 7 are triples, per
// the help text. The total is 3^triples × 2^doubles.
void TestLee50::generalCounts_data() {
    QTest::addColumn<QString>("general");
    QTest::addColumn<int>("dtPuro");
    QTest::addColumn<QString>("dt");
    QTest::addColumn<QStringList>("tabla5");
    QTest::addColumn<QString>("signosBase");

    QTest::newRow("3 triples, 2 doubles, 10 fixed")
        << "444581111111111" << 108 << "DT=  108" << QStringList{"3", "2", "10"}
        << "333221111111111";
    QTest::newRow("all fixed") << "1x21x21x21x21x2" << 1 << "DT=  1" << QStringList{"0", "0", "15"}
                               << "111111111111111";
    QTest::newRow("a triple at match 15")
        << "111111111111114" << 3 << "DT=  3" << QStringList{"1", "0", "14"} << "111111111111113";
    QTest::newRow("15 doubles") << "568568568568568" << 32768 << "DT=  32768"
                                << QStringList{"0", "15", "0"} << "222222222222222";
    QTest::newRow("15 triples") << "444444444444444" << 14348907 << "DT=  14348907"
                                << QStringList{"15", "0", "0"} << "333333333333333";
    // Triples are at 4, 4 and 7 and doubles at 6, 5, 8 and 6. The other eight cells are fixed, so
    // 27 × 16 = 432.
    QTest::newRow("mixed") << "x6124584x1x2x67" << 3 * 3 * 3 * 2 * 2 * 2 * 2 << "DT=  432"
                           << QStringList{"3", "4", "8"} << "121132231111123";
}

void TestLee50::generalCounts() {
    QFETCH(QString, general);
    QFETCH(int, dtPuro);
    QFETCH(QString, dt);
    QFETCH(QStringList, tabla5);
    QFETCH(QString, signosBase);

    LoadedWindow win;
    V1ravudS& w = win.form;
    setColumn(w.tabla, 2, general);
    QVERIFY(w.lee50(0));
    QCOMPARE(w.dtPuro, dtPuro);
    QCOMPARE(w.Text8(0).text, dt);
    // Row 1 of tabla5 shows the counts of triples, doubles and fixed cells, in that order.
    QCOMPARE((QStringList{w.tabla5.text(1, 0), w.tabla5.text(1, 1), w.tabla5.text(1, 2)}), tabla5);
    QString signs;
    // signosBase is read from index 1 to 15, one signs count per match.
    for (int i = 1; i <= 15; ++i) signs += QString::number(w.signosBase[i]);
    QCOMPARE(signs, signosBase);
}

// A row gives the entries, the titles of the messages shown in order, and the boxes still filled
// after the check. A wrong code empties its box.
void TestLee50::limitCodes_data() {
    QTest::addColumn<QStringList>("limits");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("kept");

    QTest::newRow("5x in box 14") << QStringList{"14=5x"} << QStringList{kBasesTitle}
                                  << QStringList{};
    QTest::newRow("z in box 5") << QStringList{"5=1z"} << QStringList{kGroupsTitle}
                                << QStringList{};
    QTest::newRow("upper-case letter")
        << QStringList{"1=A"} << QStringList{kGroupsTitle} << QStringList{};
    QTest::newRow("f is no count")
        << QStringList{"12=f"} << QStringList{kGroupsTitle} << QStringList{};
    QTest::newRow("blank inside") << QStringList{"2=1 2"} << QStringList{kGroupsTitle}
                                  << QStringList{};
    QTest::newRow("wrong 7th character")
        << QStringList{"13=012345z"} << QStringList{kBasesTitle} << QStringList{};
    QTest::newRow("several wrong characters, one message")
        << QStringList{"18=xyz"} << QStringList{kBasesTitle} << QStringList{};
    // Box 18 ("-1") and box 4 ("9-") are wrong and are emptied. The group title comes first
    // because box 4 comes before box 18. Box 6 holds a valid code and stays.
    QTest::newRow("two boxes, in box order")
        << QStringList{"18=-1", "4=9-", "6=0"} << QStringList{kGroupsTitle, kBasesTitle}
        << QStringList{"6=0"};
    // The 'z' is the eighth character, past the seven that are checked, so the box stays.
    // "012345z" in the row before has it seventh and is rejected.
    QTest::newRow("only seven characters are checked")
        << QStringList{"13=0123456z"} << QStringList{} << QStringList{"13=0123456z"};
    QTest::newRow("trailing blanks pass")
        << QStringList{"3=12  "} << QStringList{} << QStringList{"3=12  "};
    QTest::newRow("every count") << QStringList{"16=0123456789abcde"} << QStringList{}
                                 << QStringList{"16=0123456789abcde"};
}

void TestLee50::limitCodes() {
    QFETCH(QStringList, limits);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, kept);

    LoadedWindow win;
    V1ravudS& w = win.form;
    // Every column in use, so that no box is emptied as unused.
    setColumn(w.tabla, 2, QStringLiteral("444444444444444"));
    // Tabla columns 3 to 5 are groups G1 to G3, and tablac columns 0 to 5 are base columns C1 to
    // C6.
    for (int c = 3; c <= 5; ++c) setColumn(w.tabla, c, QStringLiteral("x2x2x2x2x2x2x2x"));
    for (int c = 0; c <= 5; ++c) setColumn(w.tablac, c, QStringLiteral("1x21x21x21x21x2"));
    setLimits(w, limits);

    // Wrong codes do not stop the check: it still returns true after the messages.
    QVERIFY(w.lee50(0));

    QStringList shownTitles;
    for (const auto& m : win.desk.messages) {
        QCOMPARE(m.text, kLimitError);
        QCOMPARE(m.icon, platform::Icon::Critical);
        QCOMPARE(m.buttons, platform::Buttons::Ok);
        shownTitles << m.title;
    }
    QCOMPARE(shownTitles, titles);
    QCOMPARE(filledLimits(w), kept);
}

// tbla1 rows 0 to 5 give the changes between neighbouring signs, the sum with 1=0, X=1 and 2=2, V
// (X plus 2), the X count, the 2 count, and the longest X run followed by the longest 2 run.
// Counts are shown as one hex digit and the sum in decimal.
void TestLee50::resultFigures_data() {
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("tbla1");  // changes, sum, V, X, 2, longest runs

    QTest::newRow("X at 1,2,4,5,6,14,15")
        << "XX1XXX1111111XX" << QStringList{"4", "7", "7", "7", "0", "30"};
    QTest::newRow("all 2") << "222222222222222" << QStringList{"0", "30", "F", "0", "F", "0F"};
    QTest::newRow("all 1") << "111111111111111" << QStringList{"0", "0", "0", "0", "0", "00"};
    QTest::newRow("alternating") << "1X21X21X21X21X2"
                                 << QStringList{"E", "15", "A", "5", "5", "11"};
    // "X2X2X2222XXXXX1" has 8 X and 6 twos, so V is 14 ("E") and the sum is 8 + 12 = 20. There are
    // 5 changes in "X2X2X2", plus one before the X run and one before the last 1, for 7.
    QTest::newRow("runs of 5 X and 4 twos")
        << "X2X2X2222XXXXX1" << QStringList{"7", "20", "E", "8", "6", "54"};
    QTest::newRow("twelve X") << "XXXXXXXXXXXX222" << QStringList{"1", "18", "F", "C", "3", "C3"};
}

void TestLee50::resultFigures() {
    QFETCH(QString, result);
    QFETCH(QStringList, tbla1);

    LoadedWindow win;
    V1ravudS& w = win.form;
    setColumn(w.tabla, 2, QStringLiteral("444444444444444"));
    setResult(w, result);
    QVERIFY(w.lee50(0));
    QCOMPARE(::result(w), result);
    QStringList shown;
    for (int r = 0; r <= 5; ++r) shown << w.tbla1.text(r, 0);
    QCOMPARE(shown, tbla1);
    // The general column is all triples, so all 15 result cells hit: "F".
    QCOMPARE(w.tab15.text(16, 0), QStringLiteral("F"));
}

void TestLee50::hitsAgainstTheGeneralColumn_data() {
    QTest::addColumn<QString>("general");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("hits");
    QTest::addColumn<QStringList>("red");

    // Result cells 4, 5, 6, 14 and 15 are X against a fixed "1", so they miss and turn red. That
    // leaves 10 hits, "A".
    QTest::newRow("X at 1,2,4,5,6,14,15 against X, X, then 1")
        << "xx1111111111111"
        << "XX1XXX1111111XX"
        << "A" << QStringList{"4,0", "5,0", "6,0", "14,0", "15,0"};
    QTest::newRow("all triples") << "444444444444444"
                                 << "222222222222222"
                                 << "F" << QStringList{};
    QTest::newRow("no hit") << "222222222222222"
                            << "111111111111111"
                            << "0" << QStringList{"1,0",  "2,0",  "3,0",  "4,0",  "5,0",
                                                  "6,0",  "7,0",  "8,0",  "9,0",  "10,0",
                                                  "11,0", "12,0", "13,0", "14,0", "15,0"};
    // Key 5 is 1X, 6 is X2 and 8 is 12. Results X and 1 hit at the second and third of every three
    // matches, and 2 misses at the first, for 10 hits.
    QTest::newRow("doubles") << "568568568568568"
                             << "2X12X12X12X12X1"
                             << "A" << QStringList{"1,0", "4,0", "7,0", "10,0", "13,0"};
}

void TestLee50::hitsAgainstTheGeneralColumn() {
    QFETCH(QString, general);
    QFETCH(QString, result);
    QFETCH(QString, hits);
    QFETCH(QStringList, red);

    LoadedWindow win;
    V1ravudS& w = win.form;
    setColumn(w.tabla, 2, general);
    setResult(w, result);
    QVERIFY(w.lee50(0));
    QCOMPARE(w.tab15.text(16, 0), hits);
    QCOMPARE(redCells(w.tab15), red);
}

void TestLee50::figuresOfTheColumnsInUse() {
    LoadedWindow win;
    V1ravudS& w = win.form;
    // Matches 1 to 5 are triples, 6 to 10 and 15 are 1X, and 11 to 14 are fixed 1. Row 0 reads 15
    // cells with 1, 11 with X and 5 with 2: "F B 5".
    setColumn(w.tabla, 2, QStringLiteral("444445555511115"));
    setColumn(w.tabla, 3, QStringLiteral("xxxxxx222......"));
    setColumn(w.tabla, 4, QStringLiteral("1.............."));
    setColumn(w.tablac, 0, QStringLiteral("11166.........."));
    setColumn(w.tablac, 2, QStringLiteral("..............x"));
    setResult(w, QStringLiteral("XX1XXX2211111XX"));
    // Columns past the last one in use, and base-column headers past an empty
    // base column, keep what they showed.
    const QString old = QStringLiteral("antes");
    for (int r : {0, 16}) {
        w.tabla.setText(r, 5, old);
        w.tablac.setText(r, 3, old);
    }
    w.tablac.setText(0, 1, old);
    w.tablac.setText(0, 2, old);

    QVERIFY(w.lee50(0));
    QVERIFY(win.desk.messages.isEmpty());

    // Collects one row of a grid from column from to column to, inclusive.
    auto row = [](const Grid& g, int r, int from, int to) {
        QStringList out;
        for (int c = from; c <= to; ++c) out << g.text(r, c);
        return out;
    };
    QCOMPARE(row(w.tabla, 0, 2, 5), (QStringList{"F B 5", "0 6 3", "1 0 0", old}));
    // In G1, the X cells at 1, 2, 4, 5 and 6 and the 2 cells at 7 and 8 meet the result, giving "7
    // 5 2" for V, X and 2. G2's single "1" misses the result's X.
    QCOMPARE(row(w.tabla, 16, 2, 5), (QStringList{"6 6 0", "7 5 2", "0 0 0", old}));
    QCOMPARE(row(w.tablac, 0, 0, 3), (QStringList{" 7", old, old, old}));
    // Row 16 of a base column counts its hits on the result. C1 hits at 3 (1), 4 and 5 (X2 against
    // X) for " 3". C2 shows " 0" and C3 hits its X at 15 for " 1".
    QCOMPARE(row(w.tablac, 16, 0, 3), (QStringList{" 3", " 0", " 1", old}));
    QCOMPARE(w.tab15.text(16, 0), QStringLiteral("C"));
    // Result matches 7 and 8 are 2 against 1X, and match 14 is X against a fixed 1. These are the
    // three misses, so 15 − 3 = 12 hits, "C".
    QCOMPARE(redCells(w.tab15), (QStringList{"7,0", "8,0", "14,0"}));
}

// Box 1 to 3 belong to the general column, 4 to 6 to G1, 7 to 9 to G2, 10 to 12 to G3, and 13 to
// 18 to C1 to C6, as the kept lists show. Dropped boxes give no message.
void TestLee50::limitsInUse_data() {
    QTest::addColumn<QString>("groups");  // the groups that hold signs, "1" = G1
    QTest::addColumn<QString>("bases");   // the base columns that hold signs, "1" = C1
    QTest::addColumn<QStringList>("limits");
    QTest::addColumn<int>("ncolAciertos");
    QTest::addColumn<int>("ncolBase");
    QTest::addColumn<QStringList>("kept");

    // Box 11 is a G3 box with no G3 signs, so it is dropped. Box 8 in G2 is the last kept, which
    // makes three columns: the general column, G1 and G2.
    QTest::newRow("limits only in G2, signs in G1 and G2")
        << "12"
        << "" << QStringList{"8=12", "11=3"} << 3 << 0 << QStringList{"8=12"};
    QTest::newRow("no limits") << "123"
                               << "123456" << QStringList{} << 0 << 0 << QStringList{};
    // All three boxes belong to empty groups. They are emptied before their codes are checked, so
    // "zz" draws no message, and no group box counts.
    QTest::newRow("group limits without group signs, a wrong code among them")
        << ""
        << "" << QStringList{"4=1", "9=2", "12=zz"} << 0 << 0 << QStringList{};
    QTest::newRow("general column only")
        << ""
        << "" << QStringList{"1=5", "5=1"} << 1 << 0 << QStringList{"1=5"};
    QTest::newRow("G3 with signs in G3 only")
        << "3"
        << "" << QStringList{"10=3"} << 4 << 0 << QStringList{"10=3"};
    QTest::newRow("G3 limits, signs up to G1")
        << "1"
        << "" << QStringList{"4=1", "10=3"} << 2 << 0 << QStringList{"4=1"};
    QTest::newRow("general and G1")
        << "1"
        << "" << QStringList{"2=0", "6=1"} << 2 << 0 << QStringList{"2=0", "6=1"};
    QTest::newRow("C2 limit with signs in C1 and C2")
        << ""
        << "12" << QStringList{"14=3", "16=1"} << 0 << 2 << QStringList{"14=3"};
    // Box 13 stays and gives ncolBase 1 although no base column holds signs. Box 15 in the next
    // row is dropped when C1 alone holds signs.
    QTest::newRow("C1 limit with no base column")
        << ""
        << "" << QStringList{"13=2"} << 0 << 1 << QStringList{"13=2"};
    QTest::newRow("C3 limit with only C1") << ""
                                           << "1" << QStringList{"15=2"} << 0 << 0 << QStringList{};
    QTest::newRow("C1 and C2 limits with only C1")
        << ""
        << "1" << QStringList{"13=1", "14=2"} << 0 << 1 << QStringList{"13=1"};
    // C6 alone holds signs, yet box 13 stays. ncolBase is 6, the last kept base box.
    QTest::newRow("C6 and C1") << ""
                               << "6" << QStringList{"18=4", "13=1"} << 0 << 6
                               << QStringList{"13=1", "18=4"};
}

void TestLee50::limitsInUse() {
    QFETCH(QString, groups);
    QFETCH(QString, bases);
    QFETCH(QStringList, limits);
    QFETCH(int, ncolAciertos);
    QFETCH(int, ncolBase);
    QFETCH(QStringList, kept);

    LoadedWindow win;
    V1ravudS& w = win.form;
    setColumn(w.tabla, 2, QStringLiteral("444444444444444"));
    for (QChar g : groups)
        setColumn(w.tabla, 2 + g.digitValue(), QStringLiteral("x2x2x2x2x2x2x2x"));
    for (QChar b : bases)
        setColumn(w.tablac, b.digitValue() - 1, QStringLiteral("111111111111111"));
    setLimits(w, limits);
    // Setting both counts to 9 proves the check works them out again. Rows with no kept box must
    // bring them back to 0.
    w.ncolAciertos = w.ncolBase = 9;  // as a previous check may have left them

    QVERIFY(w.lee50(0));
    QVERIFY2(win.desk.messages.isEmpty(), qPrintable(win.desk.messageTexts().join('|')));
    QCOMPARE(w.ncolAciertos, ncolAciertos);
    QCOMPARE(w.ncolBase, ncolBase);
    QCOMPARE(filledLimits(w), kept);
}

// Mode 0 or 2 draws the result freely when it is incomplete, and mode 1 draws each sign from its
// general cell. Modes 0 to 2 keep a complete column. Mode 5 draws.
void TestLee50::resultColumnDraw_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("drawn");
    QTest::addColumn<bool>("inside");  // each sign from its general-column cell

    const QString complete = QStringLiteral("2X12X12X12X12X1");
    QTest::newRow("mode 0 keeps a complete column") << 0 << complete << false << false;
    QTest::newRow("mode 0, first cell empty") << 0 << ".X12X12X12X12X1" << true << false;
    QTest::newRow("mode 0, last cell empty") << 0 << "2X12X12X12X12X." << true << false;
    QTest::newRow("mode 0, no column") << 0 << "..............." << true << false;
    QTest::newRow("mode 2 keeps a complete column") << 2 << complete << false << false;
    QTest::newRow("mode 2, first cell empty") << 2 << ".X12X12X12X12X1" << true << false;
    QTest::newRow("mode 1 keeps a complete column") << 1 << complete << false << false;
    QTest::newRow("mode 1, first cell empty") << 1 << ".X12X12X12X12X1" << true << true;
    QTest::newRow("mode 5 draws freely") << 5 << "..............." << true << false;
}

void TestLee50::resultColumnDraw() {
    QFETCH(int, mode);
    QFETCH(QString, before);
    QFETCH(bool, drawn);
    QFETCH(bool, inside);

    // A fixed seed makes each draw repeat from run to run.
    LoadedWindow win(17);
    V1ravudS& w = win.form;
    // Match 2 is X2 and match 3 a triple. The other 13 cells are a fixed "1", so a free draw
    // almost surely misses somewhere.
    setColumn(w.tabla, 2, QStringLiteral("164111111111111"));
    setResult(w, before);
    QVERIFY(w.lee50(mode));

    const QString after = result(w);
    if (!drawn) {
        QCOMPARE(after, before);
        return;
    }
    // A drawn column always holds 15 single signs from 1, X and 2.
    QVERIFY2(QRegularExpression(QStringLiteral("^[1X2]{15}$")).match(after).hasMatch(),
             qPrintable(after));
    QStringList misses;
    for (int i = 1; i <= 15; ++i)
        if (!w.tabla.text(i, 2).contains(after[i - 1])) misses << QStringLiteral("%1,0").arg(i);
    if (inside)
        QCOMPARE(misses, QStringList());
    else
        QVERIFY2(!misses.isEmpty(), qPrintable(after));  // 13 fixed "1" cells all hit: 3^-13
    // The red result cells are exactly the misses, so a draw inside the general column leaves none
    // red.
    QCOMPARE(redCells(w.tab15), misses);
}

void TestLee50::completeResultWithAnEmptyFirstCell() {
    // Fifteen characters make a complete column even with the first cell empty:
    // nothing is drawn, and that cell takes the general column's first sign.
    LoadedWindow win;
    V1ravudS& w = win.form;
    // The first cell "6" is X2, so its first sign X fills the empty result cell.
    setColumn(w.tabla, 2, QStringLiteral("644444444444444"));
    setResult(w, QStringLiteral(".X12X12X12X12X1"));
    w.tab15.setText(2, 0, QStringLiteral("XX"));
    QVERIFY(w.lee50(0));
    // "X" plus the two-character cell "XX" plus thirteen more signs gives 16 characters.
    QCOMPARE(result(w), QStringLiteral("XXX12X12X12X12X1"));
}

void TestLee50::insideDrawReachesEverySignOfEachCell() {
    LoadedWindow win(5);
    V1ravudS& w = win.form;
    // The first six matches hold a triple, 1X, X2, 12, X and 2. Over 60 draws each match must show
    // every sign of its cell and no other.
    setColumn(w.tabla, 2, QStringLiteral("4568x2111111111"));
    QList<QSet<QChar>> seen(16);
    for (int draw = 0; draw < 60; ++draw) {
        // Emptying one cell makes the column incomplete, so mode 1 draws anew on every call.
        w.tab15.setText(1, 0, QString());  // as the simulator's cell does before a draw
        QVERIFY(w.lee50(1));
        for (int i = 1; i <= 15; ++i) seen[i].insert(w.tab15.text(i, 0).at(0));
    }
    for (int i = 1; i <= 15; ++i) {
        QSet<QChar> cell;
        // The blanks that pad a general cell are not signs, so they are left out of the expected
        // set.
        for (QChar c : w.tabla.text(i, 2))
            if (c != QLatin1Char(' ')) cell.insert(c);
        QCOMPARE(seen[i], cell);
    }
}

// A row gives extra columns, the limit boxes, and where to read the limited figure in row 16: the
// grid, the column, and which character. The last field is the window that figure must fall in.
void TestLee50::insideDrawMeetsTheCheckedLimits_data() {
    QTest::addColumn<QStringList>(
        "columns");  // "t3=keys": tabla column 3; "c0=keys": tablac column 0
    QTest::addColumn<QStringList>("limits");
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("digit");  // the character of the figure, 0: the whole figure
    QTest::addColumn<QString>("window");

    // The general column is all triples: each count drawn is met only sometimes.
    QTest::newRow("V of the general column")
        << QStringList{} << QStringList{"1=e"} << "tabla" << 2 << 1 << "cdecd";
    // Box 3 limits the third figure of the general column, its 2s, read as character 5 of a text
    // like "6 6 0". "9" gives the window "789ab".
    QTest::newRow("2 of the general column")
        << QStringList{} << QStringList{"3=9"} << "tabla" << 2 << 5 << "789ab";
    QTest::newRow("X of G1") << QStringList{"t3=xxxxxxxxxxxxxxx"} << QStringList{"5=9"} << "tabla"
                             << 3 << 3 << "789ab";
    QTest::newRow("hits of C1") << QStringList{"c0=111111111111111"} << QStringList{"13=8"}
                                << "tablac" << 0 << 0 << "6789a";
    // C1 and C2 hold 5 cells each, and their boxes allow 0 to 5, so they always pass. They are
    // filled only so that box 15 of C3 is checked.
    QTest::newRow("hits of C3") << QStringList{"c0=11111..........", "c1=xxxxx..........",
                                               "c2=222222222222222"}
                                << QStringList{"13=012345", "14=012345", "15=9"} << "tablac" << 2
                                << 0 << "789ab";
}

namespace {
// "t3=..." puts the keys into tabla column 3 and "c0=..." into tablac column 0. The digit is the
// second character and the keys start at the fourth.
void setColumns(V1ravudS& w, const QStringList& columns) {
    for (const QString& c : columns) {
        Grid& g = c.startsWith(QLatin1Char('t')) ? w.tabla : w.tablac;
        setColumn(g, c.mid(1, 1).toInt(), c.mid(3));
    }
}
}  // namespace

void TestLee50::insideDrawMeetsTheCheckedLimits() {
    QFETCH(QStringList, columns);
    QFETCH(QStringList, limits);
    QFETCH(QString, grid);
    QFETCH(int, col);
    QFETCH(int, digit);
    QFETCH(QString, window);

    // Without the re-draw each seed would meet the window with a chance of one
    // in five to two in five; all twelve together would not.
    for (quint32 seed = 1; seed <= 12; ++seed) {
        LoadedWindow win(seed);
        V1ravudS& w = win.form;
        setColumn(w.tabla, 2, QStringLiteral("444444444444444"));
        setColumns(w, columns);
        setLimits(w, limits);
        QVERIFY(w.lee50(1));
        QVERIFY(win.desk.messages.isEmpty());
        // Row 16 holds the figures of each column after the draw.
        const Grid& g = grid == QLatin1String("tabla") ? w.tabla : w.tablac;
        QString figure = g.text(16, col);
        // With digit 0 the whole figure is read with its blanks dropped, so " 9" becomes "9".
        // Otherwise one character is read, like the fifth of "6 6 0".
        figure = digit == 0 ? figure.remove(QLatin1Char(' ')) : figure.mid(digit - 1, 1);
        // Case is ignored because the figures may be shown in upper-case hex while windows are
        // lower-case.
        QVERIFY2(window.contains(figure, Qt::CaseInsensitive),
                 qPrintable(QStringLiteral("seed %1: %2 %3").arg(seed).arg(figure, result(w))));
    }
}

// Each row draws twice with the same seed: once with the limits, and once with the extra boxes
// filled too. If the extra boxes are not checked, both draws give the same column.
void TestLee50::uncheckedLimitsLeaveTheDrawAlone_data() {
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("limits");
    QTest::addColumn<QStringList>("extraLimits");  // only in the second window
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("same");

    QTest::newRow("a second filled group box")
        << QStringList{} << QStringList{"1=9"} << QStringList{"2=0"} << 1 << true;
    QTest::newRow("G2 boxes") << QStringList{"t4=444444444444444"} << QStringList{}
                              << QStringList{"7=0"} << 1 << true;
    QTest::newRow("G3 boxes") << QStringList{"t5=444444444444444"} << QStringList{}
                              << QStringList{"12=0"} << 1 << true;
    const QStringList c1to4{"c0=11111..........", "c1=xxxxx..........", "c2=22222..........",
                            "c3=111111111111111"};
    // C1 to C3 boxes are filled and C4 holds signs, yet box 16 is not checked.
    QTest::newRow("C4") << c1to4 << QStringList{"13=012345", "14=012345", "15=012345"}
                        << QStringList{"16=0"} << 1 << true;
    QTest::newRow("C3 after an empty C2 box")
        << c1to4 << QStringList{"13=012345"} << QStringList{"15=e"} << 1 << true;
    QTest::newRow("a free draw checks nothing")
        << c1to4 << QStringList{} << QStringList{"13=e", "2=0"} << 2 << true;
    // The comparison sees a limit that is checked.
    QTest::newRow("C1, checked") << c1to4 << QStringList{} << QStringList{"13=e"} << 1 << false;
}

void TestLee50::uncheckedLimitsLeaveTheDrawAlone() {
    QFETCH(QStringList, columns);
    QFETCH(QStringList, limits);
    QFETCH(QStringList, extraLimits);
    QFETCH(int, mode);
    QFETCH(bool, same);

    int differing = 0;
    for (quint32 seed = 1; seed <= 5; ++seed) {
        // Both windows start from the same seed, so their draws stay the same unless a checked
        // limit forces a re-draw.
        LoadedWindow a(seed), b(seed);
        for (LoadedWindow* win : {&a, &b}) {
            setColumn(win->form.tabla, 2, QStringLiteral("444444444444444"));
            setColumns(win->form, columns);
            setLimits(win->form, limits);
        }
        setLimits(b.form, extraLimits);
        QVERIFY(a.form.lee50(mode));
        QVERIFY(b.form.lee50(mode));
        // The extra boxes are all still filled. This shows that an equal draw comes from boxes
        // that are not checked, not from boxes that were emptied.
        QCOMPARE(filledLimits(b.form).size(), limits.size() + extraLimits.size());
        if (result(a.form) != result(b.form)) ++differing;
    }
    if (same)
        QCOMPARE(differing, 0);
    else
        QVERIFY(differing > 0);
}

void TestLee50::insideDrawGivesUpOnAnUnreachableLimit() {
    LoadedWindow win;
    V1ravudS& w = win.form;
    setColumn(w.tabla, 2, QStringLiteral("444444444444444"));
    // C1 has a sign only at match 1, so it can hit 0 or 1 times, and the window "cdecd" can never
    // be met.
    setColumn(w.tablac, 0, QStringLiteral("1.............."));
    w.Text4(13).text = QStringLiteral("e");  // 12 to 14 hits of a one-cell column
    w.Text4(2).text = QStringLiteral("e");   // 12 to 14 X: rarely drawn
    QVERIFY(w.lee50(1));

    // The last column drawn is kept, and everything is figured from it.
    const QString r = result(w);
    QVERIFY2(QRegularExpression(QStringLiteral("^[1X2]{15}$")).match(r).hasMatch(), qPrintable(r));
    // C1's figure is its single hit: " 1" when the drawn first sign is 1, otherwise " 0".
    QCOMPARE(w.tablac.text(16, 0),
             r.startsWith(QLatin1Char('1')) ? QStringLiteral(" 1") : QStringLiteral(" 0"));
    QCOMPARE(w.tbla1.text(3, 0), Hex(r.count(QLatin1Char('X'))));
    // The X figure of the general column is its third character, and with all triples it equals
    // the X count of the column.
    QCOMPARE(w.tabla.text(16, 2).mid(2, 1), Hex(r.count(QLatin1Char('X'))));
    QCOMPARE(w.Text4(13).text, QStringLiteral("e"));
}

// A row gives the text of the price box, the price expected in costes[0], and whether the settings
// warning appears.
void TestLee50::prices_data() {
    QTest::addColumn<QString>("price");
    QTest::addColumn<double>("costes0");
    QTest::addColumn<bool>("warned");

    QTest::newRow("0") << "0" << 0.0 << true;
    QTest::newRow("negative") << "-1" << -1.0 << true;
    // Text with no number reads as 0 and brings the warning, like 0 and negative prices.
    QTest::newRow("no number") << "abc" << 0.0 << true;
    QTest::newRow("empty") << "" << 0.0 << true;
    QTest::newRow("0.5") << "0.5" << 0.5 << false;
    // Leading blanks and a trailing unit are passed over, and a decimal comma is read like a
    // point: "1,50" gives 1.5.
    QTest::newRow("blanks and a unit") << " 0.75 €" << 0.75 << false;
    QTest::newRow("decimal comma") << "1,50" << 1.5 << false;
    QTest::newRow("as the settings show it") << "0,50" << 0.5 << false;
}

void TestLee50::prices() {
    QFETCH(QString, price);
    QFETCH(double, costes0);
    QFETCH(bool, warned);

    LoadedWindow win;
    V1ravudS& w = win.form;
    setColumn(w.tabla, 2, QStringLiteral("111111111111111"));
    // Box 0 holds the price and boxes 1 to 6 the prizes, which land in costes[1] to costes[6].
    w.cfglo.Text1(0).text = price;
    const QStringList prizes{"1000000", "2500.5", "120", "30", "4.25", "1"};
    for (int i = 1; i <= 6; ++i) w.cfglo.Text1(i).text = prizes[i - 1];
    // Presetting costes[7] proves the check writes only costes[0] to costes[6].
    w.costes[7] = 9;

    QVERIFY(w.lee50(0));

    QCOMPARE(w.costes[0], costes0);
    for (int i = 1; i <= 6; ++i) QCOMPARE(w.costes[i], prizes[i - 1].toDouble());
    QCOMPARE(w.costes[7], 9.0);
    if (warned) {
        QCOMPARE(win.desk.messages.size(), 1);
        const auto& m = win.desk.messages.first();
        QCOMPARE(m.title, QStringLiteral("Configurar!!"));
        QCOMPARE(m.text, QStringLiteral("Por favor Configure bien Coste y Premios\r\n Ej 0.5   "
                                        "..... 12.10   8.12  "));
        QCOMPARE(m.icon, platform::Icon::Critical);
        QCOMPARE(m.buttons, platform::Buttons::Ok);
    } else {
        QVERIFY(win.desk.messages.isEmpty());
    }
    // The check goes on after the warning.
    QCOMPARE(w.Text8(0).text, QStringLiteral("DT=  1"));
    QCOMPARE(w.List20(0).listCount(), 9);
}

// The nine list items are one character each, '*' when a file or folder of that kind is in the
// temporary folder and a blank otherwise.
void TestLee50::developmentMarks_data() {
    QTest::addColumn<QStringList>("present");  // a name ending in "/" is a folder
    QTest::addColumn<QString>("marks");

    QTest::newRow("none") << QStringList{} << "         ";
    QTest::newRow("the combination is no development") << QStringList{"J01.VAC"} << "         ";
    // mv.tmp sets the first mark, J01.QUB the third, J01d.QUB the sixth and J01-.QUB the ninth.
    QTest::newRow("pure, final, runs, Red-13")
        << QStringList{"mv.tmp", "J01.QUB", "J01d.QUB", "J01-.QUB"} << "* *  *  *";
    // mvc.QUB sets the second mark, J01r and J01z the fourth and fifth, and J01u and J01i the
    // seventh and eighth.
    QTest::newRow("groups, sign changes, sectors, union, identical")
        << QStringList{"mvc.QUB", "J01r.QUB", "J01z.QUB", "J01u.QUB", "J01i.QUB"} << " * ** ** ";
    QTest::newRow("a folder counts") << QStringList{"J01u.QUB/"} << "      *  ";
    QTest::newRow("all nine") << QStringList{"mv.tmp",   "mvc.QUB",  "J01.QUB",
                                             "J01r.QUB", "J01z.QUB", "J01d.QUB",
                                             "J01u.QUB", "J01i.QUB", "J01-.QUB"}
                              << "*********";
}

void TestLee50::developmentMarks() {
    QFETCH(QStringList, present);
    QFETCH(QString, marks);

    LoadedWindow win;
    V1ravudS& w = win.form;
    setColumn(w.tabla, 2, QStringLiteral("111111111111111"));
    // Files are created empty. Only their names matter to the marks.
    for (const QString& name : present) {
        if (name.endsWith(QLatin1Char('/'))) {
            QVERIFY(QDir(win.tmp.path()).mkdir(name.chopped(1)));
        } else {
            QFile f(win.tmp.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
    }
    // Twice: the list is refilled, not added to.
    for (int call = 0; call < 2; ++call) {
        QVERIFY(w.lee50(0));
        QCOMPARE(w.List20(0).items.join(QString()), marks);
        QCOMPARE(w.List20(0).listCount(), 9);
    }
}

// Runs the tests without a GUI application. The moc include compiles the Q_OBJECT class declared
// in this file.
QTEST_GUILESS_MAIN(TestLee50)
#include "test_lee50.moc"
