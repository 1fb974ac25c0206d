// Development files for the filters' tests, written by the tests themselves.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "model/signs.h"
#include "tests/coded_columns.h"

namespace mv::testing {

// One column in sign code from 15 signs ("1X21X2...").
inline QByteArray coded(const QString& signs) {
    QByteArray out;
    encodeColumn(signs, &out);
    return out;
}

// The columns of a general column of sign sets ("1X2" or "1"), in the order the
// pure development counts them: match 1 the most significant.
inline QByteArray developColumns(const QStringList& cells) {
    QList<QString> columns{QString()};
    for (const QString& cell : cells) {
        QList<QString> next;
        for (const QString& c : columns)
            for (QChar s : cell) next.append(c + s);
        columns = next;
    }
    QByteArray out;
    for (const QString& c : columns) out += coded(c);
    return out;
}

// "1X2" at matches 1 to 4 and "1" elsewhere: 81 columns.
inline QByteArray columns81() {
    QStringList cells;
    for (int i = 0; i < 15; ++i) cells << (i < 4 ? QStringLiteral("1X2") : QStringLiteral("1"));
    return developColumns(cells);
}

// A development file's bytes: a header of zeros, then the columns.
inline QByteArray developmentBytes(const QByteArray& columns) {
    return QByteArray(kHeaderBytes, '\0') + columns;
}

}  // namespace mv::testing
