// Signs, sign sets, limit codes and the sign code of stored columns.
#pragma once

#include <QString>
#include <array>

namespace mv {

constexpr int kMatches = 15;
constexpr int kColumnBytes = 15;
constexpr int kHeaderBytes = 14;

// s: 0 for "1", 1 for "X", 2 for "2"; -1 for any other character.
constexpr int signIndex(QChar c) {
    return c == QLatin1Char('1') ? 0 : c == QLatin1Char('X') ? 1 : c == QLatin1Char('2') ? 2 : -1;
}
constexpr char signChar(int s) { return "1X2"[s]; }

// The byte of match k (1..15) with sign s: 48 + 3k + s, codes 51..95.
constexpr char signCode(int match, int s) { return char(48 + 3 * match + s); }
// The sign index of a stored byte, -1 when it is not a sign code.
constexpr int signOfCode(unsigned char code) {
    return code >= 51 && code <= 95 ? (code - 51) % 3 : -1;
}
// The match (1..15) of a stored byte, 0 when it is not a sign code.
constexpr int matchOfCode(unsigned char code) {
    return code >= 51 && code <= 95 ? (code - 48) / 3 : 0;
}

// The 96-entry table that turns a code back into its sign: entry c - 1 holds the
// sign of code c. Entries 0..49 and 95 are never set (a blank here).
using SignTable = std::array<QChar, 96>;
SignTable buildSignTable();

// Replaces every sign code of a block of stored columns by its sign.
QByteArray decodeColumns(const QByteArray& coded);
// The 15 signs of a column as codes; false when a character is not "1", "X" or "2".
bool encodeColumn(const QString& signs, QByteArray* coded);

// A sign set is the 3-character cell of a condition grid: "1  ", "1X ", "1X2", ...
// The key of the condition grids gives its sign set ("" for a key that clears).
int signCount(const QString& cell);  // length without trailing blanks

// A limit code lists the allowed values 0..14 of a count as lower-case hex digits.
inline const QString kLimitDigits = QStringLiteral("0123456789abcde");
// A count satisfies a non-empty code when the code holds its hex digit, in any case.
bool limitAllows(const QString& code, int count);
// The first wrong character's position (0-based) among the first 7, or -1.
int limitCodeError(const QString& code);

}  // namespace mv
