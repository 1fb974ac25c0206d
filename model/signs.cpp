#include "model/signs.h"

namespace mv {

SignTable buildSignTable() {
    SignTable t;
    t.fill(QLatin1Char(' '));
    int x = 47;
    for (int k = 1; k <= kMatches; ++k) {
        x += 3;
        t[x] = QLatin1Char('1');
        t[x + 1] = QLatin1Char('X');
        t[x + 2] = QLatin1Char('2');
    }
    return t;
}

QByteArray decodeColumns(const QByteArray& coded) {
    QByteArray out = coded;
    for (char& c : out) {
        const int s = signOfCode(static_cast<unsigned char>(c));
        if (s >= 0) c = signChar(s);
    }
    return out;
}

bool encodeColumn(const QString& signs, QByteArray* coded) {
    if (signs.size() != kMatches) return false;
    coded->resize(kMatches);
    for (int i = 0; i < kMatches; ++i) {
        const int s = signIndex(signs[i]);
        if (s < 0) return false;
        (*coded)[i] = signCode(i + 1, s);
    }
    return true;
}

int signCount(const QString& cell) {
    qsizetype n = cell.size();
    while (n > 0 && cell[n - 1] == QLatin1Char(' ')) --n;
    return int(n);
}

bool limitAllows(const QString& code, int count) {
    if (count < 0 || count > 15) return false;
    const QChar digit = QLatin1Char("0123456789abcdef"[count]);
    return code.contains(digit, Qt::CaseInsensitive);
}

int limitCodeError(const QString& code) {
    for (int i = 0; i < qMin<qsizetype>(7, code.size()); ++i)
        if (!kLimitDigits.contains(code[i])) return i;
    return -1;
}

}  // namespace mv
