// A limit code: the allowed values of a count, as up to seven digits of
// "0123456789abcde" (0 to 14). An empty code sets no condition.
#pragma once

#include <QString>

namespace mv {

inline const QString kLimitDigits = QStringLiteral("0123456789abcde");

class LimitCode {
  public:
    LimitCode() = default;
    // The code a limit box holds. Trailing blanks are not part of it, and a box
    // of blanks alone holds no code.
    LimitCode(const QString& box);  // NOLINT: a box's text is a code
    LimitCode(const char* box) : LimitCode(QString::fromUtf8(box)) {}  // NOLINT
    const QString& text() const { return text_; }
    bool isEmpty() const { return text_.trimmed().isEmpty(); }
    // A count is allowed when the code holds its hexadecimal digit, in either case.
    bool allows(int count) const { return count >= 0 && count < 16 && (allowed_ >> count) & 1u; }
    // Bit n set: a count of n is allowed.
    quint16 allowed() const { return allowed_; }
    // The position (from 0) of the first of the first seven characters that is
    // not a digit of a limit code, -1 when they all are.
    int errorPosition() const;
    // Whether the code is one a box may keep: empty, or nothing but digits of
    // a limit code, no more than there are counts.
    bool isWellFormed() const;
    // The figures around the code that a draw inside the combination may show:
    // "567" gives "3456789".
    QString window() const;
    // The digit of a count in a code: 10 gives "a".
    static QString digit(int count);

  private:
    QString text_;
    quint16 allowed_ = 0;
};

}  // namespace mv

namespace mv {

// The eighteen limit boxes: three for each column of the combination grid
// (the general column is group 1, then G1..G3), for its V, X and 2 counts, then
// one for each base column C1..C6.
enum LimitKind { kLimitV = 1, kLimitX = 2, kLimit2 = 3 };
constexpr int kLimitBoxes = 18;
constexpr int groupLimitBox(int group, int kind) {
    return 3 * (group - 1) + kind;
}
constexpr int baseLimitBox(int base) {
    return 12 + base;
}

}  // namespace mv
