#include "base/quoted_values.h"

#include "base/text.h"

namespace mv {

QStringList readQuotedValues(const QString& text) {
    QStringList values;
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto isLineEnd = [](QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); };
    bool expectValue = false;  // a comma was read: a value follows, empty if need be
    while (true) {
        // Blanks before a value do not belong to it.
        while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t'))) ++i;
        if (i >= n) {
            if (expectValue) values.append(QString());
            break;
        }
        if (isLineEnd(text[i])) {
            if (expectValue) values.append(QString());
            expectValue = false;
            ++i;
            continue;
        }
        if (text[i] == QLatin1Char(',')) {
            values.append(QString());
            expectValue = true;
            ++i;
            continue;
        }
        if (text[i] == QLatin1Char('"')) {
            ++i;
            const qsizetype close = text.indexOf(QLatin1Char('"'), i);
            const qsizetype end = close < 0 ? n : close;
            values.append(text.mid(i, end - i));
            i = close < 0 ? n : close + 1;
            // Whatever stands between the closing quote and the separator is dropped.
            while (i < n && text[i] != QLatin1Char(',') && !isLineEnd(text[i])) ++i;
        } else {
            const qsizetype start = i;
            while (i < n && text[i] != QLatin1Char(',') && !isLineEnd(text[i])) ++i;
            values.append(text.mid(start, i - start).trimmed());
        }
        expectValue = false;
        if (i < n && text[i] == QLatin1Char(',')) {
            expectValue = true;
            ++i;
        }
    }
    return values;
}

QString quoteValue(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Short:
            return QString::number(value.toLongLong());
        case QMetaType::Double:
        case QMetaType::Float: {
            // Numbers are written in the invariant form, "." for decimals, no leading zero.
            const QString s = StrReal(value.toDouble());
            return s.startsWith(QLatin1Char(' ')) ? s.mid(1) : s;
        }
        case QMetaType::Bool:
            return value.toBool() ? QStringLiteral("#TRUE#") : QStringLiteral("#FALSE#");
        default: {
            QString s = value.toString();
            s.remove(QLatin1Char('"'));
            return QLatin1Char('"') + s + QLatin1Char('"');
        }
    }
}

QString writeValuesPerLine(const QVariantList& values) {
    QString out;
    for (const QVariant& v : values) out += quoteValue(v) + QLatin1String("\r\n");
    return out;
}

QString writeValuesOneLine(const QVariantList& values) {
    QStringList parts;
    for (const QVariant& v : values) parts.append(quoteValue(v));
    return parts.join(QLatin1Char(',')) + QLatin1String("\r\n");
}

}  // namespace mv
