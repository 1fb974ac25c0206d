// Signs, sign sets, limit codes and the sign code of stored columns.
#pragma once

#include <QString>
#include <array>
#include <optional>

namespace mv {

constexpr int kMatches = 15;
constexpr int kColumnBytes = 15;
constexpr int kHeaderBytes = 14;

// s: 0 for "1", 1 for "X", 2 for "2"; -1 for any other character.
constexpr int signIndex(QChar c) {
    return c == QLatin1Char('1') ? 0 : c == QLatin1Char('X') ? 1 : c == QLatin1Char('2') ? 2 : -1;
}
constexpr char signChar(int s) {
    return "1X2"[s];
}

// The byte of match k (1..15) with sign s: 48 + 3k + s, codes 51..95.
constexpr char signCode(int match, int s) {
    return char(48 + 3 * match + s);
}
// The sign index of a stored byte, -1 when it is not a sign code.
constexpr int signOfCode(unsigned char code) {
    return code >= 51 && code <= 95 ? (code - 51) % 3 : -1;
}
// The match (1..15) of a stored byte, 0 when it is not a sign code.
constexpr int matchOfCode(unsigned char code) {
    return code >= 51 && code <= 95 ? (code - 48) / 3 : 0;
}

// Replaces every sign code of a block of stored columns by its sign.
QByteArray decodeColumns(const QByteArray& coded);

// A sign set: the signs one cell of a condition grid plays, "1  ", "1X ", "1X2"...
class SignSet {
  public:
    SignSet() = default;
    // The signs a cell holds, wherever they stand in it.
    static SignSet fromCell(const QString& cell);
    // The set of a cell written as the keys write it: "" (no sign) or one of
    // the seven 3-character cells "1  ", "X  ", "2  ", "1X ", "12 ", "X2 ",
    // "1X2". Nothing for any other text, which no condition may hold.
    static std::optional<SignSet> fromWrittenCell(const QString& cell);
    // The set a key of the condition grids gives: 1, 2, 3 or x (X), 4 and 7
    // (1X2), 5 (1X), 6 (X2), 8 (12); empty for every key that clears the cell.
    static SignSet fromKey(int key);
    bool isEmpty() const { return bits_ == 0; }
    bool contains(int sign) const { return sign >= 0 && sign < 3 && (bits_ >> sign) & 1u; }
    int count() const { return (bits_ & 1u) + ((bits_ >> 1) & 1u) + ((bits_ >> 2) & 1u); }
    SignSet with(int sign) const;
    // The 3-character cell, signs in the order 1, X, 2 and blank-padded; "" when empty.
    QString cell() const;
    bool operator==(const SignSet&) const = default;

  private:
    unsigned bits_ = 0;  // bit s: sign s
};

// The signs of a cell in the order they stand ("X2 " gives "X2"): the order the
// pure development counts them in.
QByteArray cellSigns(const QString& cell);
// The length of a cell without its trailing blanks.
int signCount(const QString& cell);

}  // namespace mv
