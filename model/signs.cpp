/*
 * Converts between stored sign-code bytes, cell text and the three-bit SignSet. Written cells are
 * accepted only in the form cell() would produce.
 */
#include "model/signs.h"

namespace mv {

QByteArray decodeColumns(const QByteArray& coded) {
    QByteArray out = coded;
    for (char& c : out) {
        // For example, signCode(4, 1) = 61; (61 - 51) % 3 = 1, which becomes 'X'. Bytes outside
        // 51..95 stay unchanged.
        const int s = signOfCode(static_cast<unsigned char>(c));
        if (s >= 0) c = signChar(s);
    }
    return out;
}

SignSet SignSet::fromCell(const QString& cell) {
    SignSet set;
    for (QChar c : cell)
        if (const int s = signIndex(c); s >= 0) set.bits_ |= 1u << s;
    return set;
}

std::optional<SignSet> SignSet::fromWrittenCell(const QString& cell) {
    const SignSet set = fromCell(cell);
    // The round trip rejects any non-canonical text. "X1 " gives the set {1, X}, whose cell is "1X
    // ", so the result is nullopt. "" round-trips to the empty set.
    if (set.cell() != cell) return std::nullopt;
    return set;
}

SignSet SignSet::fromKey(int key) {
    switch (key) {
        case '1':
            return fromCell(QStringLiteral("1"));
        case '2':
            return fromCell(QStringLiteral("2"));
        case '3':
        case 'X':
        case 'x':
            return fromCell(QStringLiteral("X"));
        case '5':
            return fromCell(QStringLiteral("1X"));
        case '4':
        case '7':
            return fromCell(QStringLiteral("1X2"));
        case '8':
            return fromCell(QStringLiteral("12"));
        case '6':
            return fromCell(QStringLiteral("X2"));
        default:
            return SignSet();
    }
}

SignSet SignSet::with(int sign) const {
    SignSet set = *this;
    if (sign >= 0 && sign < 3) set.bits_ |= 1u << sign;
    return set;
}

QString SignSet::cell() const {
    if (isEmpty()) return QString();
    QString out;
    for (int s = 0; s < 3; ++s)
        if (contains(s)) out += QLatin1Char(signChar(s));
    // Padded so that every non-empty cell has three characters, for example "2  ".
    return out.leftJustified(3, QLatin1Char(' '));
}

QByteArray cellSigns(const QString& cell) {
    QByteArray out;
    for (QChar c : cell)
        if (signIndex(c) >= 0) out.append(char(c.unicode()));
    return out;
}

int signCount(const QString& cell) {
    qsizetype n = cell.size();
    while (n > 0 && cell[n - 1] == QLatin1Char(' ')) --n;
    return int(n);
}

}  // namespace mv
