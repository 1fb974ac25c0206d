// The new matchday window: the season file it reads and refuses, stepping the
// matchdays, passing fixtures into the coupon one by one or a whole matchday,
// and the check when it closes.
#include <QFile>
#include <QtTest>

#include "base/quoted_values.h"
#include "forms/testing/scripted_host.h"
#include "main/season_file.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;
using platform::Answer;

namespace {

// The text every row of brokenSeasonIsRefused expects in the refusal message; its leading space
// and trailing exclamation marks are part of the compared text.
const QString kAltered = QStringLiteral(" Jornadas manipuladas incorrectas !!!");

// The season file shipped with the program.
QStringList shippedFields() {
    // QFINDTESTDATA finds the season file relative to the test's source. A failed read gives an
    // empty list, so shippedSeasonIsWellFormed then fails on its field count.
    const SeasonRead read = readSeasonFile(QFINDTESTDATA("../../data/mvequipos.TMV"));
    if (read.failure) return {};
    return read.season.fields;
}

// Each test builds one of these. The constructor writes the season file into the loaded window's
// temporary folder, so a later nj.load() reads these fields. The shipped fields are the default,
// and a test may pass an altered copy. w and nj are only shorter names for form and form.NJ.
struct Window : LoadedWindow {
    MainForm& w = form;
    mv::NJ& nj = form.NJ;
    explicit Window(const QStringList& fields = shippedFields()) { writeSeason(fields); }
    void writeSeason(const QStringList& fields) {
        QByteArray bytes;
        // QVERIFY in a void member can only return from writeSeason, so on a failed encoding the
        // season file is not written.
        QVERIFY(quotedLinesBytes(fields, &bytes));
        writeBytes(tmp.filePath(QStringLiteral("mvequipos.TMV")), bytes);
    }
    // Clicks fixture i of the list.
    void pass(int i) {
        // The index is 0-based. Setting it and then calling the click handler is how a fixture is
        // chosen, both here and in every test below.
        nj.List19.listIndex = i;
        nj.List19_Click();
    }
    void key(char c) {
        // The character goes through an int variable because Text2_KeyPress takes the key as an
        // int.
        int k = c;
        nj.Text2_KeyPress(k);
    }
    // k counts from 1, as in the team loop of shippedSeasonIsWellFormed.
    QString team(int division, int k) const { return w.NJ.temporada.team(division, k); }
};

QString fixtureLine(const QString& home, const QString& away) {
    // Each name is right-justified to eight places around a '-'. For example, "Ala" and "Bcde"
    // give "     Ala-    Bcde". rightJustified does not truncate by default, so longer names stay
    // whole.
    return home.rightJustified(8) + QLatin1Char('-') + away.rightJustified(8);
}

}  // namespace

// Each slot named with _data supplies the rows for the slot of the same name without it.
class TestNJ : public QObject {
    Q_OBJECT

  private slots:
    void shippedSeasonIsWellFormed();
    void startingMatchday_data();
    void startingMatchday();
    void menuChecksTheMatchdayAndShowsTheWindowModally();
    void firstAndSecondLeg_data();
    void firstAndSecondLeg();
    void plusAndMinusStop_data();
    void plusAndMinusStop();
    void otherKeysAreRefused();
    void oneByOneFillsTheRowsInTurn();
    void chosenPositionTakesTheNextFixture();
    void repeatedFixtureIsRefused();
    void wholeMatchdayThenTheNextRow();
    void divisionLabelEmptiesTheCoupon();
    void closingWithAnEmptyRow_data();
    void closingWithAnEmptyRow();
    void brokenSeasonIsRefused_data();
    void brokenSeasonIsRefused();
    void missingSeasonIsReported();
    void focusGoesBackToTheBlackBox_data();
    void focusGoesBackToTheBlackBox();
};

void TestNJ::shippedSeasonIsWellFormed() {
    Season s;
    s.fields = shippedFields();
    // s.field is 1-based, so field 50 is the 50th entry of fields.
    QCOMPARE(s.fields.size(), kSeasonFieldCount);
    QVERIFY(seasonUsable(s));
    QCOMPARE(s.field(50), kSeasonMarker);
    // With n teams a leg has n - 1 matchdays of n / 2 fixtures. In the first division, 20 teams
    // give 19 matchdays of 10 fixtures and 190 pairs. In the second, 22 teams give 21 matchdays
    // and 231 pairs.
    for (int division = 1; division <= 2; ++division) {
        const int n = divisionTeams(division);
        QSet<QString> names;
        for (int k = 1; k <= n; ++k) names.insert(s.team(division, k));
        QCOMPARE(names.size(), n);
        QVERIFY(!names.contains(QString()));
        // Every team plays once a matchday and meets every other team once a leg.
        QSet<QPair<int, int>> met;
        for (int m = 1; m <= n - 1; ++m) {
            const QList<Fixture> f = fixturesOf(s, division, m);
            QCOMPARE(f.size(), n / 2);
            QSet<int> playing;
            for (const Fixture& x : f) {
                playing << x.home << x.away;
                // Ordering the pair by team number counts a fixture and its reversed home and away
                // as one meeting.
                met << qMakePair(qMin(x.home, x.away), qMax(x.home, x.away));
            }
            QCOMPARE(playing.size(), n);
        }
        QCOMPARE(met.size(), n * (n - 1) / 2);
    }
}

void TestNJ::startingMatchday_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("boxAfter");
    QTest::addColumn<QString>("shown");
    // Each row gives the box before load, the box after load, and the shown matchday. "00", "45"
    // and an empty box all become 01, since 45 is past even the second division's 42. "44" is left
    // in the box, but the list shows 38, the first division's last matchday. "7" stays as typed
    // and is shown padded to "07".
    QTest::newRow("00") << "00"
                        << "01"
                        << "01";
    QTest::newRow("45") << "45"
                        << "01"
                        << "01";
    QTest::newRow("empty") << ""
                           << "01"
                           << "01";
    QTest::newRow("44 stays in the box, the list stops at 38") << "44"
                                                               << "44"
                                                               << "38";
    QTest::newRow("7") << "7"
                       << "7"
                       << "07";
}

void TestNJ::startingMatchday() {
    QFETCH(QString, box);
    QFETCH(QString, boxAfter);
    QFETCH(QString, shown);
    Window win;
    // Text11 is the main form's matchday box, which load reads to choose the starting matchday.
    win.w.Text11.text = box;
    win.nj.load();
    QCOMPARE(win.w.Text11.text, boxAfter);
    QCOMPARE(win.nj.Text1.text, shown);
    QCOMPARE(win.nj.Text31.text, QStringLiteral("TEMPORADA:  2026-27"));
    QCOMPARE(win.nj.Label1.caption, QStringLiteral(" Primera"));
    // The first division has 20 teams, so each matchday has 10 fixtures.
    QCOMPARE(win.nj.List19.listCount(), 10);
    QVERIFY(win.nj.Label53.caption.startsWith(
        QStringLiteral("  INTRODUCCIÓN    DE   ENCUENTROS:  \r\n")));
    QVERIFY(win.desk.messages.isEmpty());
}

void TestNJ::menuChecksTheMatchdayAndShowsTheWindowModally() {
    Window win;
    ScriptedHost host;
    win.w.setHost(&host);
    win.w.Text11.text = QStringLiteral("0");
    QString seen;
    // The hook runs while the window is shown modally. It records the form's name and the matchday
    // it shows, then unloads the form so the modal run can end.
    host.whileModal = [&](Form& f) {
        seen = f.name + QLatin1Char(' ') + win.nj.Text1.text;
        f.unload();
    };
    win.desk.answers = {Answer::Cancel};
    QVERIFY(click(win.w, QStringLiteral("mnuEquipos")));
    // The "0" typed in the box was set to 01 before the window was shown, and the box itself was
    // rewritten too.
    QCOMPARE(seen, QStringLiteral("NJ 01"));
    QCOMPARE(win.w.Text11.text, QStringLiteral("01"));
    QVERIFY(!win.nj.isLoaded());
    // A click on the matchday box empties it for a new number.
    QVERIFY(click(win.w, QStringLiteral("Text11")));
    QCOMPARE(win.w.Text11.text, QString());
}

void TestNJ::firstAndSecondLeg_data() {
    QTest::addColumn<int>("division");
    QTest::addColumn<int>("matchday");
    QTest::addColumn<int>("round");
    QTest::addColumn<bool>("exchanged");
    QTest::newRow("first, 1") << 1 << 1 << 1 << false;
    // A division of n teams has n - 1 rounds per leg. A later matchday m uses round m - (n - 1)
    // with home and away exchanged. For example, in the first division 20 maps to round 1 and 38
    // to round 19. In the second, 22 maps to round 1 and 42 to round 21.
    QTest::newRow("first, 19: the last first-leg round") << 1 << 19 << 19 << false;
    QTest::newRow("first, 20: round 1 turned round") << 1 << 20 << 1 << true;
    QTest::newRow("first, 38") << 1 << 38 << 19 << true;
    QTest::newRow("second, 21") << 2 << 21 << 21 << false;
    QTest::newRow("second, 22") << 2 << 22 << 1 << true;
    QTest::newRow("second, 42") << 2 << 42 << 21 << true;
}

void TestNJ::firstAndSecondLeg() {
    QFETCH(int, division);
    QFETCH(int, matchday);
    QFETCH(int, round);
    QFETCH(bool, exchanged);
    Window win;
    win.w.Text11.text = QString::number(matchday);
    win.nj.load();
    if (division == 2) {
        // The first division stops at 38: the later matchdays are stepped to.
        win.nj.Label1_Click();
        // Bounded, so that a "+" that stops advancing fails instead of looping.
        for (int steps = 0; win.nj.numJornada < matchday; ++steps) {
            QVERIFY2(steps < matchday, "\"+\" stopped advancing");
            win.key('+');
        }
    }
    // The matchday is zero-padded to two digits, so 7 is shown as "07".
    QCOMPARE(win.nj.Text1.text, QStringLiteral("%1").arg(matchday, 2, 10, QLatin1Char('0')));
    const int n = divisionTeams(division);
    // Each round of the calendar is 2n characters: n / 2 fixtures of four digits, a two-digit home
    // number and a two-digit away number. For n = 20, round 2 is characters 40 to 79, and fixture
    // k sits at 4k.
    const QString record = win.nj.temporada.calendar(division).mid(2 * n * (round - 1), 2 * n);
    QStringList expected;
    for (int k = 0; k < n / 2; ++k) {
        const int a = record.mid(4 * k, 2).toInt(), b = record.mid(4 * k + 2, 2).toInt();
        expected << (exchanged ? fixtureLine(win.team(division, b), win.team(division, a))
                               : fixtureLine(win.team(division, a), win.team(division, b)));
    }
    QCOMPARE(win.nj.List19.items, expected);
}

void TestNJ::plusAndMinusStop_data() {
    QTest::addColumn<int>("division");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    // Forty presses from 01 stop at 38, and 45 presses in the second division stop at 42. "+--"
    // goes 02, 01 and then stays at 01. "+++-" goes from 01 up to 04 and back to 03.
    QTest::newRow("+ stops at 38") << 1 << QString(40, QLatin1Char('+')) << "38";
    QTest::newRow("+ stops at 42 in the second") << 2 << QString(45, QLatin1Char('+')) << "42";
    QTest::newRow("- stops at 1") << 1 << "+--"
                                  << "01";
    QTest::newRow("+ and -") << 2 << "+++-"
                             << "03";
}

void TestNJ::plusAndMinusStop() {
    QFETCH(int, division);
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    Window win;
    win.nj.load();
    if (division == 2) win.nj.Label1_Click();
    // Every key in the rows is ASCII, so narrowing the QChar to char keeps it unchanged.
    for (QChar c : keys) win.key(char(c.unicode()));
    QCOMPARE(win.nj.Text1.text, shown);
    QCOMPARE(win.nj.numJornada, shown.toInt());
    Season s = win.nj.temporada;
    // fixturesOf already applies the home and away exchange of the second leg, so its first
    // fixture is what row 0 of the list should show.
    const Fixture first = fixturesOf(s, division, shown.toInt()).first();
    QCOMPARE(win.nj.List19.item(0),
             fixtureLine(win.team(division, first.home), win.team(division, first.away)));
    QVERIFY(win.desk.messages.isEmpty());
}

void TestNJ::otherKeysAreRefused() {
    Window win;
    win.nj.load();
    // Only '+' and '-' step the matchday. Any other key gets a critical message, and the matchday
    // stays where it was.
    win.key('5');
    QCOMPARE(win.desk.messages.size(), 1);
    QCOMPARE(win.desk.messages[0].text, QStringLiteral(" Debe ser +/-"));
    QCOMPARE(win.desk.messages[0].title, QStringLiteral("¡¡Tecla incorrecta!!"));
    QCOMPARE(win.desk.messages[0].icon, platform::Icon::Critical);
    QCOMPARE(win.nj.Text1.text, QStringLiteral("01"));
}

void TestNJ::oneByOneFillsTheRowsInTurn() {
    Window win;
    win.nj.load();
    QStringList passed;
    // The first division's 10 fixtures fill coupon rows 1 to 10, and five second-division fixtures
    // fill rows 11 to 15. The coupon holds the trimmed text of each list line.
    for (int i = 0; i < 10; ++i) {
        win.pass(i);
        passed << win.nj.List19.item(i).trimmed();
    }
    win.nj.Label1_Click();  // the second division
    for (int i = 0; i < 5; ++i) {
        win.pass(i);
        passed << win.nj.List19.item(i).trimmed();
    }
    QCOMPARE(column(win.w.tablae, 0), passed);
    // After row 15 the next fixture goes into row 1 again.
    QCOMPARE(win.nj.filaQuiniela, 0);
    QCOMPARE(win.nj.List1.listIndex, 0);
    win.nj.Label26_Click();
    win.pass(7);
    QCOMPARE(win.w.tablae.text(1, 0), win.nj.List19.item(7).trimmed());
    QVERIFY(win.desk.messages.isEmpty());
}

void TestNJ::chosenPositionTakesTheNextFixture() {
    Window win;
    win.nj.load();
    // List1 is 0-based, so index 6 is the position shown as "07". The next two fixtures go to rows
    // 7 and 8, and row 1 stays empty.
    win.nj.List1.listIndex = 6;  // "07"
    win.nj.List1_Click();
    win.pass(2);
    win.pass(3);
    QCOMPARE(win.w.tablae.text(7, 0), win.nj.List19.item(2).trimmed());
    QCOMPARE(win.w.tablae.text(8, 0), win.nj.List19.item(3).trimmed());
    QCOMPARE(win.w.tablae.text(1, 0), QString());
}

void TestNJ::repeatedFixtureIsRefused() {
    // Names shorter than the eight places are found again too.
    QStringList fields = shippedFields();
    // fields is 0-based, so index 3 is season field 4. In the list the short name shows padded to
    // eight places, as "     Ala".
    fields[3] = QStringLiteral("Ala");  // team 1 of the first division
    Window win(fields);
    win.nj.load();
    int withShortName = -1;
    for (int i = 0; i < 10; ++i)
        if (win.nj.List19.item(i).contains(QStringLiteral("     Ala"))) withShortName = i;
    QVERIFY(withShortName >= 0);
    // The same fixture is passed twice, and only the second pass is refused. Row 2 stays empty
    // because the repeated fixture is not written.
    win.pass(withShortName);
    win.pass(withShortName);
    QCOMPARE(win.desk.messages.size(), 1);
    QCOMPARE(win.desk.messages[0].text, QStringLiteral(" ELEGIR OTRO !"));
    QCOMPARE(win.desk.messages[0].title, QStringLiteral("Encuentro Repetido!! "));
    QCOMPARE(win.nj.filaQuiniela, 0);  // a refusal at row 1 starts the coupon again
    QCOMPARE(win.w.tablae.text(2, 0), QString());
}

void TestNJ::wholeMatchdayThenTheNextRow() {
    Window win;
    win.nj.load();
    // Command1 toggles whole-matchday mode. In that mode a click on any fixture passes all 10 at
    // once, into rows 1 to 10.
    win.nj.Command1_Click();
    QVERIFY(win.nj.modoEntera);
    QCOMPARE(win.nj.Command1.caption, QStringLiteral("Pasa la\r\n  Jornada\r\n  ENTERA"));
    win.pass(4);
    QStringList whole;
    for (int i = 0; i < 10; ++i) whole << win.nj.List19.item(i).trimmed();
    QCOMPARE(column(win.w.tablae, 0, 1, 10), whole);
    QCOMPARE(win.w.tablae.text(11, 0), QString());
    // The second division passes fixtures one by one, from row 11.
    win.nj.Label1_Click();
    QVERIFY(!win.nj.modoEntera);
    QCOMPARE(win.nj.Command1.caption, QStringLiteral("Pasa los encuentros UNO a UNO"));
    win.pass(0);
    QCOMPARE(win.w.tablae.text(11, 0), win.nj.List19.item(0).trimmed());
    win.nj.Command1_Click();
    win.nj.Command1_Click();
    QCOMPARE(win.nj.Command1.caption, QStringLiteral("Pasa los\r\n Encuentros \r\n UNO a UNO"));
}

void TestNJ::divisionLabelEmptiesTheCoupon() {
    Window win;
    win.nj.load();
    win.pass(0);
    win.pass(1);
    win.nj.Label26_Click();
    // Label26 empties all 15 coupon rows and sets the next row back to 1.
    QCOMPARE(column(win.w.tablae, 0), QStringList(15, QString()));
    QCOMPARE(win.nj.filaQuiniela, 0);
}

void TestNJ::closingWithAnEmptyRow_data() {
    QTest::addColumn<int>("filled");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closes");
    // Each row gives the filled rows, the queued answer, whether a question is expected and
    // whether the window closes. Filling 11 rows leaves row 12 empty, and the expected question
    // closes only on Cancel. With all 15 rows filled no question is put, so the queued Retry is
    // never read.
    QTest::newRow("row 12 empty, Retry keeps it open") << 11 << Answer::Retry << true << false;
    QTest::newRow("row 12 empty, Cancel closes") << 11 << Answer::Cancel << true << true;
    QTest::newRow("all 15 rows filled") << 15 << Answer::Retry << false << true;
}

void TestNJ::closingWithAnEmptyRow() {
    QFETCH(int, filled);
    QFETCH(Answer, answer);
    QFETCH(bool, asked);
    QFETCH(bool, closes);
    Window win;
    win.nj.load();
    // Any text counts as filled, so rows 1 to filled get placeholder fixtures.
    for (int r = 1; r <= filled; ++r) win.w.tablae.setText(r, 0, QStringLiteral("A-B %1").arg(r));
    win.desk.answers = {answer};
    // unload() returns whether the window actually closed.
    QCOMPARE(win.nj.unload(), closes);
    QCOMPARE(win.nj.isLoaded(), !closes);
    QCOMPARE(win.desk.messages.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(win.desk.messages[0].text, QStringLiteral("Encuentros no completos!!"));
        QCOMPARE(win.desk.messages[0].title, QStringLiteral("Morvalen "));
        QCOMPARE(win.desk.messages[0].buttons, platform::Buttons::RetryCancel);
    }
}

void TestNJ::brokenSeasonIsRefused_data() {
    // In the "no calendars" row, field 0 keeps only the first value.toInt() fields. With 52 it
    // drops fields 53 and 54, the two calendars.
    QTest::addColumn<int>("field");  // 1.. ; 0 cuts the file short
    QTest::addColumn<QString>("value");
    QTest::newRow("another marker") << 50 << "1231231241251261271281291301310730912";
    QTest::newRow("18 first-division teams") << 52 << "1822";
    QTest::newRow("24 second-division teams") << 52 << "2024";
    QTest::newRow("team counts not numbers") << 52 << "xx22";
    QTest::newRow("first calendar short") << 53 << "0102";
    QTest::newRow("team 21 in the first division") << 53 << "21";
    QTest::newRow("team 0 in the second division") << 54 << "00";
    QTest::newRow("a letter in a calendar") << 54 << "a1";
    QTest::newRow("no calendars") << 0 << "52";
}

void TestNJ::brokenSeasonIsRefused() {
    QFETCH(int, field);
    QFETCH(QString, value);
    QStringList fields = shippedFields();
    if (field == 0) {
        fields = fields.mid(0, value.toInt());
    } else if (field >= 53 && value.size() == 2) {
        fields[field - 1].replace(40, 2, value);  // a team number of the second round
    } else {
        fields[field - 1] = value;
    }
    Window win(fields);
    win.nj.load();
    QCOMPARE(win.desk.messages.size(), 1);
    QCOMPARE(win.desk.messages[0].text, kAltered);
    QCOMPARE(win.desk.messages[0].title, QStringLiteral(" Morvalen  "));
    QCOMPARE(win.desk.messages[0].icon, platform::Icon::Critical);
    QCOMPARE(win.nj.List19.listCount(), 0);
    // Nothing to step or pass.
    win.key('+');
    win.pass(0);
    QCOMPARE(win.nj.List19.listCount(), 0);
    QCOMPARE(column(win.w.tablae, 0), QStringList(15, QString()));
}

void TestNJ::missingSeasonIsReported() {
    Window win;
    // The season file is removed after the constructor wrote it, so load finds no file at all.
    QFile::remove(win.tmp.filePath(QStringLiteral("mvequipos.TMV")));
    win.nj.load();
    QCOMPARE(win.desk.messages.size(), 1);
    QVERIFY(win.desk.messages[0].text.startsWith(
        QStringLiteral(" No se puede leer el archivo de jornadas ")));
    QCOMPARE(win.nj.List19.listCount(), 0);
}

void TestNJ::focusGoesBackToTheBlackBox_data() {
    QTest::addColumn<QString>("action");
    // The row name is also the action, and exactly one branch of the test below matches each name.
    for (const char* a : {"a fixture", "a position", "the division", "the clear",
                          "the matchday box", "the black box", "a move over the fixtures"})
        QTest::newRow(a) << QString::fromLatin1(a);
}

void TestNJ::focusGoesBackToTheBlackBox() {
    QFETCH(QString, action);
    Window win;
    win.nj.load();
    // Right after load no focus change is requested. Each of the seven actions then asks for focus
    // on Text2.
    QCOMPARE(win.nj.focusRequest(), nullptr);
    if (action == "a fixture") win.pass(0);
    if (action == "a position") QVERIFY(click(win.nj, QStringLiteral("List1")));
    if (action == "the division") QVERIFY(click(win.nj, QStringLiteral("Label1")));
    if (action == "the clear") QVERIFY(click(win.nj, QStringLiteral("Label26")));
    if (action == "the matchday box") QVERIFY(click(win.nj, QStringLiteral("Text1")));
    if (action == "the black box") QVERIFY(click(win.nj, QStringLiteral("Text2")));
    if (action == "a move over the fixtures") QVERIFY(mouseMove(win.nj, QStringLiteral("List19")));
    QCOMPARE(win.nj.focusRequest(), &win.nj.Text2);
}

QTEST_MAIN(TestNJ)
#include "test_nj.moc"
