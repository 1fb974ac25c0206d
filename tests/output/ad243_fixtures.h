// Developments and AD243 files the tests of the AD243 file build for themselves.
#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QStringList>
#include <functional>

#include "model/signs.h"
#include "output/ad243.h"

namespace mv::testing {

// The coded column of 15 signs ("1", "X", "2").
inline QByteArray codedColumn(const QByteArray& signs) {
    QByteArray col(kColumnBytes, '\0');
    for (int k = 1; k <= kMatches; ++k)
        col[k - 1] = signCode(k, signIndex(QLatin1Char(signs[k - 1])));
    return col;
}

// A development file: the 14-byte header, then the columns.
inline QByteArray developmentOf(const QByteArray& columns) {
    return QByteArray(kHeaderBytes, '\0') + columns;
}

// The pure development of 15 cells, the last match turning fastest.
inline QByteArray pureColumns(const QStringList& cells) {
    QByteArray out;
    QByteArray signs(kMatches, '1');
    std::function<void(int)> walk = [&](int k) {
        if (k == kMatches) {
            out += codedColumn(signs);
            return;
        }
        for (QChar c : cells[k].trimmed()) {
            signs[k] = c.toLatin1();
            walk(k + 1);
        }
    };
    walk(0);
    return out;
}

// The development the AD243 tests share: m1-m4 "1X", m5 "1X2", m6-m15 "1" (48 bets).
inline QByteArray fxbColumns() {
    QStringList cells;
    for (int k = 1; k <= 15; ++k) cells << (k <= 4 ? "1X " : k == 5 ? "1X2" : "1  ");
    return pureColumns(cells);
}

// Column number i (from 1) as 14 distinct signs, with the 15th sign given.
inline QByteArray numberedColumn(qint64 i, char fifteenth) {
    QByteArray signs(kMatches, '1');
    qint64 v = i;
    for (int k = 0; k < 14; ++k, v /= 3) signs[k] = "1X2"[v % 3];
    signs[14] = fifteenth;
    return codedColumn(signs);
}

// `count` numbered columns from `first` on, all with the same 15th sign.
inline QByteArray numberedColumns(qint64 first, qint64 count, char fifteenth) {
    QByteArray out;
    out.reserve(count * kColumnBytes);
    for (qint64 i = first; i < first + count; ++i) out += numberedColumn(i, fifteenth);
    return out;
}

inline QByteArray sha256Hex(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// The totals of an AD243 file's bets against `result`, counted bet by bet from
// its bytes: a prize for 10 to 14 hits, and the 15 when the 14 go with the
// slip's 15th sign.
inline Ad243Totals plainTotals(const QByteArray& bytes, const QByteArray& result) {
    Ad243Totals t;
    for (qint64 at = 123; at < bytes.size(); at += 123)
        for (int j = 0; j < 8; ++j) {
            int hits = 0;
            for (int k = 0; k < 14; ++k)
                hits += k < result.size() && bytes[at + 10 + 14 * j + k] == result[k];
            if (hits < 10) continue;
            ++t.t[size_t(15 - hits)];
            if (hits == 14 && result.size() > 14 && bytes[at + 122] == result[14]) ++t.t[0];
        }
    return t;
}

}  // namespace mv::testing
