// Number and text renderings shared by every window and listing.
#pragma once

#include <QLocale>
#include <QString>

namespace mv {

// A whole number with the place of its sign: " 12", "-3", " 0".
QString Str(qint64 n);
// A real number the same way, shortest form, no leading zero: " .5", " 12.25", "-1.5".
QString StrReal(double x);
// A whole number as the printer prints it: a blank (or minus) before, a blank after.
QString printItem(qint64 n);
// Upper-case hexadecimal digits without leading zeros: Hex(10) = "A", Hex(0) = "0".
QString Hex(qint64 n);

// Substrings counted in characters from 1, forgiving:
// positions or lengths past the end give what is there, never an error.
QString Mid(const QString& s, qsizetype start, qsizetype length = -1);
QString Left(const QString& s, qsizetype n);
QString Right(const QString& s, qsizetype n);

// A file's path as every window, listing and file of the program names it in a
// field of `width` characters: its name whole when it fits, after `mark` when
// the folders before it were dropped and the mark fits too, else the name's
// last `width` characters. "/" for every separator. The folders always go, so
// that one file reads the same in every field that holds its name; a text
// that already holds the program's dots before the field passes "/" as mark.
QString shownPath(const QString& path, qsizetype width, QStringView mark = u".../");

// The number that begins a text: leading blanks skipped, "." for decimals,
// 0 when the text does not begin with a number ("12.5 €" gives 12.5).
double Val(const QString& s);

// The text without its trailing blanks.
QString RTrim(const QString& s);

// Format(value, pattern) as the listings and result lines use it.
// Numeric patterns: "0" a digit always shown, "#" a digit shown when significant,
// "," in the integer part turns on thousands grouping, "." places the decimal separator;
// any other character stands as it is. The separators are the locale's.
QString Format(double value, const QString& pattern, const QLocale& locale = QLocale());
// Text patterns: each "@" is a place for a character, filled from the right
// (right-aligned) unless the pattern starts with "!", which fills from the left.
QString FormatText(const QString& text, const QString& pattern);

}  // namespace mv
