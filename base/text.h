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

// The end of a path in a box of `n` characters: "/" for every separator, and
// when the path is longer, what follows the first folder boundary within its
// last `n` characters (a name longer than that is cut inside itself).
QString pathTail(const QString& path, qsizetype n);
// The same after ".../" when the path is cut.
QString pathEnd(const QString& path, qsizetype n);
// The path in a field of `n` characters, the ".../" of a cut path among them:
// whole when it fits, else `pathEnd` of its last `n` - 4.
QString pathIn(const QString& path, qsizetype n);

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
