// Number and text renderings of the listings and grids.
#include <QLocale>
#include <QtTest>

#include "base/text.h"

using namespace mv;

// The QtTest fixture. Each test slot pairs with a _data slot that fills a table, and QFETCH reads
// one row per run, so adding a case means adding only a newRow line. The slots in the private
// slots section are found and run through the meta-object system.
class TestText : public QObject {
    Q_OBJECT

  private slots:
    void str_data();
    void str();
    void strReal_data();
    void strReal();
    void printItemHasBlankBehind_data();
    void printItemHasBlankBehind();
    void hex_data();
    void hex();
    void substrings_data();
    void substrings();
    void val_data();
    void val();
    void format_data();
    void format();
    void formatText_data();
    void formatText();
    void shownPath_data();
    void shownPath();
};

// Str puts a blank where a minus would stand for non-negative values, so a number and its negation
// take the same width: 12 gives " 12", -3 gives "-3". Zero counts as non-negative and gets the
// blank.
void TestText::str_data() {
    QTest::addColumn<qint64>("n");
    QTest::addColumn<QString>("expected");
    QTest::newRow("positive") << qint64(12) << " 12";
    QTest::newRow("negative") << qint64(-3) << "-3";
    QTest::newRow("zero") << qint64(0) << " 0";
    QTest::newRow("large") << qint64(4782969) << " 4782969";
    // The lowest 32-bit value travels as a 64-bit argument; the row checks that it keeps every
    // digit and the minus, with no blank added.
    QTest::newRow("most negative 32-bit") << qint64(-2147483648LL) << "-2147483648";
}

void TestText::str() {
    QFETCH(qint64, n);
    QFETCH(QString, expected);
    QCOMPARE(Str(n), expected);
}

// StrReal keeps Str's sign slot, drops the zero before the point, prints whole values without a
// point and writes the exponent in capitals: 0.5 gives " .5", 3.0 gives " 3".
void TestText::strReal_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("expected");
    QTest::newRow("half: no leading zero") << 0.5 << " .5";
    QTest::newRow("negative half") << -0.5 << "-.5";
    QTest::newRow("two decimals") << 12.25 << " 12.25";
    QTest::newRow("negative") << -1.5 << "-1.5";
    QTest::newRow("whole") << 3.0 << " 3";
    QTest::newRow("zero") << 0.0 << " 0";
    // In binary doubles, 0.1 + 0.2 is not exactly 0.3, yet " .3" is expected, so StrReal must give
    // the shortest text that reads back as the value rather than every digit of the sum.
    QTest::newRow("shortest form of a sum") << 0.1 + 0.2 << " .3";
    QTest::newRow("exponent in capitals") << 1e20 << " 1E+20";
}

void TestText::strReal() {
    QFETCH(double, x);
    QFETCH(QString, expected);
    QCOMPARE(StrReal(x), expected);
}

// printItem is the Str form followed by one blank, so 12 becomes " 12 ": sign slot, digits,
// separator.
void TestText::printItemHasBlankBehind_data() {
    QTest::addColumn<qint64>("n");
    QTest::addColumn<QString>("expected");
    QTest::newRow("positive") << qint64(12) << " 12 ";
    QTest::newRow("negative") << qint64(-3) << "-3 ";
    QTest::newRow("zero") << qint64(0) << " 0 ";
}

void TestText::printItemHasBlankBehind() {
    QFETCH(qint64, n);
    QFETCH(QString, expected);
    QCOMPARE(printItem(n), expected);
}

// Hex writes upper-case digits with no prefix and no padding, and zero as a single "0".
void TestText::hex_data() {
    QTest::addColumn<qint64>("n");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero") << qint64(0) << "0";
    QTest::newRow("ten") << qint64(10) << "A";
    QTest::newRow("fourteen") << qint64(14) << "E";
    QTest::newRow("two digits, upper case") << qint64(255) << "FF";
    QTest::newRow("no leading zeros") << qint64(4096) << "1000";
}

void TestText::hex() {
    QFETCH(qint64, n);
    QFETCH(QString, expected);
    QCOMPARE(Hex(n), expected);
}

// Mid, Left and Right count QString characters rather than bytes, and Mid counts positions from 1.
// In "Atlético-Córdoba" (16 characters), 'i' is the sixth, so Mid(s, 6, 4) is "ico-".
void TestText::substrings_data() {
    QTest::addColumn<QString>("s");
    // Only "mid" and "left" are tested for in substrings(); any other text here selects Right.
    QTest::addColumn<QString>("op");  // "mid", "left", "right"
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<QString>("expected");

    const QString team = QStringLiteral("Atlético-Córdoba");
    QTest::newRow("mid across accents") << team << "mid" << 6 << 4 << QStringLiteral("ico-");
    QTest::newRow("mid from an accented character")
        << team << "mid" << 11 << 3 << QStringLiteral("órd");
    // A length of -1 takes everything from the start to the end of the string: Mid(s, 10, -1)
    // gives "Córdoba".
    QTest::newRow("mid to the end") << team << "mid" << 10 << -1 << QStringLiteral("Córdoba");
    // A length that runs past the end is cut at the end: from position 14 only "oba" is left. A
    // start past the last character gives an empty string.
    QTest::newRow("mid length past the end") << team << "mid" << 14 << 50 << QStringLiteral("oba");
    QTest::newRow("mid start past the end") << team << "mid" << 17 << 2 << QString();
    // A start of 0 is read as 1, so the first three characters come back rather than an error or
    // an empty string.
    QTest::newRow("mid start 0 reads from 1") << team << "mid" << 0 << 3 << QStringLiteral("Atl");
    QTest::newRow("mid length 0") << team << "mid" << 3 << 0 << QString();
    QTest::newRow("left counts characters") << team << "left" << 5 << 0 << QStringLiteral("Atlét");
    // A count larger than the string returns the whole string; zero or a negative count returns an
    // empty one.
    QTest::newRow("left past the end") << team << "left" << 99 << 0 << team;
    QTest::newRow("left of 0") << team << "left" << 0 << 0 << QString();
    QTest::newRow("left negative") << team << "left" << -2 << 0 << QString();
    QTest::newRow("right counts characters")
        << team << "right" << 7 << 0 << QStringLiteral("Córdoba");
    QTest::newRow("right past the start") << team << "right" << 99 << 0 << team;
    QTest::newRow("right of 0") << team << "right" << 0 << 0 << QString();
    // Each weekday is padded to 9 characters, so the second name starts at position 10 and Mid(s,
    // 10, 9) returns it without blanks.
    QTest::newRow("weekday field") << QStringLiteral("Martes   MiércolesJueves   ") << "mid" << 10
                                   << 9 << QStringLiteral("Miércoles");
    // The euro sign is a single UTF-16 unit, so the last two characters are "€/".
    QTest::newRow("euro sign is one character")
        << QStringLiteral("12,50 €/") << "right" << 2 << 0 << QStringLiteral("€/");
}

// The b column is read only for Mid; rows for Left and Right pass 0, which is ignored.
void TestText::substrings() {
    QFETCH(QString, s);
    QFETCH(QString, op);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(QString, expected);
    QString got;
    if (op == QLatin1String("mid"))
        got = Mid(s, a, b);
    else if (op == QLatin1String("left"))
        got = Left(s, a);
    else
        got = Right(s, a);
    QCOMPARE(got, expected);
}

// The rows require Val to skip leading blanks and tabs and to accept a sign, a point with digits
// on either side, and an exponent. It stops at the first character that cannot continue the number
// and gives 0 when nothing numeric leads. The point is always the decimal mark, so "1.200" reads
// 1.2 and "12,5" stops at the comma, giving 12.
void TestText::val_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    // Prices are stored with no zero before the point (" .5"), and read back.
    QTest::newRow("point first") << ".5" << 0.5;
    QTest::newRow("blank, point first") << " .5" << 0.5;
    QTest::newRow("minus, point first") << "-.5" << -0.5;
    QTest::newRow("tab and blanks before") << "\t  .75" << 0.75;
    QTest::newRow("point last") << "5." << 5.0;
    QTest::newRow("the point is decimal, not thousands") << "1.200" << 1.2;
    QTest::newRow("with a leading zero") << "0.5" << 0.5;
    QTest::newRow("blank, whole") << " 120" << 120.0;
    QTest::newRow("plus sign") << "+12.10" << 12.1;
    QTest::newRow("exponent") << "1.5E2" << 150.0;
    QTest::newRow("the leading number only") << "8.12 euros" << 8.12;
    QTest::newRow("a comma ends the number") << "12,5" << 12.0;
    // A point with no digit on either side is not a number and reads as 0.
    QTest::newRow("a point alone") << "." << 0.0;
    QTest::newRow("not a number") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
}

void TestText::val() {
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(Val(text), expected);
}

// The picture sets grouping and decimal places, and the text after the digits is copied as is.
// With only '#' before the point no zero is written there: 0.5 gives ",50". A '0' keeps one digit:
// zero pesetas gives "0 Pt".
void TestText::format_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("spanish");
    QTest::addColumn<QString>("expected");

    // The Spanish locale groups with '.' and marks decimals with ','; the C locale does the
    // reverse. So one pattern gives "1.234.567,50" or "1,234,567.50".
    const QString euros = QStringLiteral("#,###,###.#0 €/");
    const QString pesetas = QStringLiteral("##,###,##0 Pt");

    // The euro amounts of the cost and prize rows.
    QTest::newRow("euros es: millions") << 1234567.5 << euros << true << "1.234.567,50 €/";
    QTest::newRow("euros en: millions") << 1234567.5 << euros << false << "1,234,567.50 €/";
    QTest::newRow("euros es: below one") << 0.5 << euros << true << ",50 €/";
    QTest::newRow("euros en: below one") << 0.5 << euros << false << ".50 €/";
    QTest::newRow("euros es: zero") << 0.0 << euros << true << ",00 €/";
    QTest::newRow("euros es: no grouping below a thousand")
        << 999.99 << euros << true << "999,99 €/";
    QTest::newRow("euros es: exactly a thousand") << 1000.0 << euros << true << "1.000,00 €/";
    QTest::newRow("euros es: rounds to cents") << 2.345678 << euros << true << "2,35 €/";
    // 999.999 rounds to 1000.00 before grouping, so the carry adds a digit and a separator:
    // "1.000,00 €/".
    QTest::newRow("euros es: rounding carries") << 999.999 << euros << true << "1.000,00 €/";
    // At 0.5 a bet, 4782969 bets cost 2391484.5, which is written with two groups and two
    // decimals.
    QTest::newRow("euros es: cost of 3^14 bets")
        << 4782969 * 0.5 << euros << true << "2.391.484,50 €/";
    QTest::newRow("euros es: negative benefit") << -1234.5 << euros << true << "-1.234,50 €/";

    // Pesetas: whole, at least one digit.
    QTest::newRow("pesetas es") << 4782969.0 << pesetas << true << "4.782.969 Pt";
    QTest::newRow("pesetas en") << 4782969.0 << pesetas << false << "4,782,969 Pt";
    QTest::newRow("pesetas es: zero keeps its digit") << 0.0 << pesetas << true << "0 Pt";
    QTest::newRow("pesetas es: rounds") << 83.193 << pesetas << true << "83 Pt";
    // 166.5 lies exactly halfway and rounds up to 167.
    QTest::newRow("pesetas es: half rounds up") << 166.5 << pesetas << true << "167 Pt";
    // Digits beyond the places drawn in the pattern still appear, grouped in threes like the
    // others.
    QTest::newRow("pesetas es: beyond the pattern's places")
        << 1234567890.0 << pesetas << true << "1.234.567.890 Pt";

    // "0": a whole number without separators.
    QTest::newRow("zero pattern") << 1234567.0 << QStringLiteral("0") << true << "1234567";
    QTest::newRow("zero pattern rounds") << 2.5 << QStringLiteral("0") << true << "3";
    QTest::newRow("zero pattern of zero") << 0.0 << QStringLiteral("0") << false << "0";
    QTest::newRow("zero pattern negative") << -7.0 << QStringLiteral("0") << false << "-7";
    // -0.2 rounds to zero, and the row expects "0", so a value that rounds to zero loses its
    // minus.
    QTest::newRow("zero pattern: minus zero is plain zero")
        << -0.2 << QStringLiteral("0") << true << "0";
}

void TestText::format() {
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(bool, spanish);
    QFETCH(QString, expected);
    // QLocale::c() is fixed, so the English rows do not depend on the machine's language settings.
    const QLocale locale = spanish ? QLocale(QLocale::Spanish, QLocale::Spain) : QLocale::c();
    QCOMPARE(Format(value, pattern, locale), expected);
}

// FormatText fills the run of '@' with the text, right-aligned by default and left-aligned after a
// leading '!', which itself is not written. Other pattern characters are copied around the field.
// Longer text is never cut: it overflows, and the characters around it stay.
void TestText::formatText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    QTest::newRow("right-aligned") << "12"
                                   << "@@@@@"
                                   << "   12";
    QTest::newRow("left-aligned") << "12"
                                  << "!@@@@@"
                                  << "12   ";
    QTest::newRow("exact fit") << "Real"
                               << "@@@@"
                               << "Real";
    QTest::newRow("longer text is kept whole") << "Barcelona"
                                               << "@@@@"
                                               << "Barcelona";
    QTest::newRow("longer text, left") << "Barcelona"
                                       << "!@@@@"
                                       << "Barcelona";
    QTest::newRow("accented text counts characters") << "Cádiz"
                                                     << "!@@@@@@@@"
                                                     << "Cádiz   ";
    // Empty text gives one blank per '@', whichever way it is aligned.
    QTest::newRow("empty text") << ""
                                << "@@@"
                                << "   ";
    QTest::newRow("empty text, left") << ""
                                      << "!@@@"
                                      << "   ";
    QTest::newRow("trailing blank stays") << "12"
                                          << "@@ "
                                          << "12 ";
    // The field "@@" pads "9" to " 9", and the pattern's trailing blank follows it.
    QTest::newRow("trailing blank, short text") << "9"
                                                << "@@ "
                                                << " 9 ";
    QTest::newRow("leading bar") << "3"
                                 << "|@@"
                                 << "| 3";
    QTest::newRow("blank before, dash after") << "1"
                                              << " @@-"
                                              << "  1-";
    QTest::newRow("bars around") << "00"
                                 << "| @@|"
                                 << "| 00|";
    QTest::newRow("longer text keeps the bar") << "123"
                                               << "|@@"
                                               << "|123";
    QTest::newRow("left-aligned, text after") << "5"
                                              << "!@@:"
                                              << "5 :";
}

void TestText::formatText() {
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(FormatText(text, pattern), expected);
}

// shownPath drops every folder and shows the mark plus the file name when both fit the width. When
// only the name fits, it shows the bare name; when the name alone is too long, it shows its last
// width characters. "quiniela-semana9.QUB" is 20 characters, so at width 24 the mark fits, at 21
// it does not, and at 14 only "la-semana9.QUB" remains.
void TestText::shownPath_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("expected");
    const QString data = QStringLiteral("/home/ana/.local/share/morvalen/");
    const QString dots = QStringLiteral(".../");
    QTest::newRow("name and mark fit") << data + "J01.QUB" << 21 << dots << ".../J01.QUB";
    QTest::newRow("name and mark fill the field")
        << data + "quiniela-semana9.QUB" << 24 << dots << ".../quiniela-semana9.QUB";
    QTest::newRow("no room for the mark: the name whole")
        << data + "quiniela-semana9.QUB" << 21 << dots << "quiniela-semana9.QUB";
    QTest::newRow("the name fills the field")
        << data + "jornada01.QUB" << 13 << dots << "jornada01.QUB";
    QTest::newRow("a name longer than the field keeps its last characters")
        << data + "quiniela-semana9.QUB" << 14 << dots << "la-semana9.QUB";
    QTest::newRow("one character too long")
        << data + "quiniela-semana9.VAC" << 19 << dots << "uiniela-semana9.VAC";
    QTest::newRow("folders go even where they would fit")
        << data + "jornada01.QUB" << 41 << dots << ".../jornada01.QUB";
    // Folders are replaced by the mark even when the full path would fit: "/tmp/J01.VAC" is 12
    // characters, and the width is 20.
    QTest::newRow("a short path loses its folders too")
        << "/tmp/J01.VAC" << 20 << dots << ".../J01.VAC";
    // A backslash separates folders just as '/' does.
    QTest::newRow("backslashes") << "C:\\quinielas\\J01.VAC" << 20 << dots << ".../J01.VAC";
    QTest::newRow("a name alone is shown whole") << "J01.VAC" << 16 << dots << "J01.VAC";
    QTest::newRow("a name alone, too long")
        << "una-combinacion-larga.VAC" << 16 << dots << "nacion-larga.VAC";
    // A name right under the root has no folder to drop, and its separator stays.
    QTest::newRow("a name at the root keeps its separator")
        << "/J01.QUB" << 14 << dots << "/J01.QUB";
    QTest::newRow("no path") << "" << 21 << dots << "";
    // Everything before the last separator is treated as folders, so text that already holds a
    // shown name comes back as that name with the mark.
    QTest::newRow("a name shown already, shown again")
        << "Combin. Actual=.../J01.VAC" << 16 << dots << ".../J01.VAC";
    // With "/" as the mark, the separator itself is the mark: 1 + 13 characters fill width 14.
    QTest::newRow("after dots of its own: the separator marks")
        << data + "jornada01.QUB" << 14 << "/"
        << "/jornada01.QUB";
    QTest::newRow("after dots of its own: a long name")
        << data + "quiniela-semana9.QUB" << 14 << "/"
        << "la-semana9.QUB";
}

// Besides the expected text, every row checks that the result never exceeds width and that passing
// the result through shownPath again changes nothing.
void TestText::shownPath() {
    QFETCH(QString, path);
    QFETCH(int, width);
    QFETCH(QString, mark);
    QFETCH(QString, expected);
    const QString shown = mv::shownPath(path, width, mark);
    QCOMPARE(shown, expected);
    QVERIFY(shown.size() <= width);
    // A field that shows a name it was handed already shows the same text.
    QCOMPARE(mv::shownPath(shown, width, mark), expected);
}

// The test runs without an application object; the .moc include supplies the meta-object code that
// Q_OBJECT needs for a class declared in a .cpp file.
QTEST_APPLESS_MAIN(TestText)
#include "test_text.moc"
