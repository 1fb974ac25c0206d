/*
 * Turns text into values and values back into text. Both readers drive the shared
 * `QuotedValueReader` one `QChar` at a time through a sink. The sink collects each value's
 * characters, cuts them to the length the reader reports, and passes the value on with its start
 * and clean flag. `readQuotedValueLines` also counts line ends up to each value's start. The
 * writers format each `QVariant` by its type. `quotedLinesBytes` refuses any value it would have
 * to alter, rather than changing it.
 */
#include "base/quoted_values.h"

#include <QFile>

#include "base/text.h"
#include "base/textfile.h"

namespace mv {

namespace {

// The values of `text` in order: `take(value, start, clean)` gets each value,
// the position it starts at and whether it was read as written.
template <typename Take>
void forEachQuotedValue(const QString& text, QuotedValueRules rules, Take take) {
    // Holds one value at a time between `start` and `end`. The positions it records are indices
    // into `text`.
    struct Sink {
        explicit Sink(Take& t) : take(t) {}
        Take& take;
        QString value;
        qsizetype from = 0;
        void start(qint64 at, bool, bool) {
            value.clear();
            from = qsizetype(at);
        }
        void character(QChar c) { value.append(c); }
        void end(qsizetype length, bool clean) {
            // The reader hands over trailing blanks before it knows they trail. For bare "ab  " it
            // hears four characters, and `end(2)` keeps "ab".
            value.truncate(length);
            take(std::move(value), from, clean);
            // The moved-from string is reset so that the next value starts empty.
            value = QString();
        }
    } sink(take);
    QuotedValueReader<QChar, Sink> reader(sink, rules);
    const QChar* p = text.constData();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) reader.step(p[i], i);
    // Closes a value still open at the end of the text, such as a last line with no line end.
    reader.finish(n);
}

}  // namespace

QStringList readQuotedValues(const QString& text, QuotedValueRules rules) {
    QStringList values;
    forEachQuotedValue(text, rules,
                       [&](QString&& value, qsizetype, bool) { values.append(std::move(value)); });
    return values;
}

QList<QuotedValue> readQuotedValueLines(const QString& text, QuotedValueRules rules) {
    QList<QuotedValue> values;
    const QChar* p = text.constData();
    // Values arrive in order of their start, so each character is examined once across all values.
    qsizetype counted = 0;  // line ends are counted up to here
    int line = 1;
    forEachQuotedValue(text, rules, [&](QString&& value, qsizetype start, bool clean) {
        // CR LF, CR alone and LF alone each end one line.
        for (; counted < start; ++counted) {
            if (p[counted] == QLatin1Char('\n') ||
                (p[counted] == QLatin1Char('\r') &&
                 (counted + 1 >= text.size() || p[counted + 1] != QLatin1Char('\n'))))
                ++line;
        }
        values.append(QuotedValue{std::move(value), line, clean});
    });
    return values;
}

bool readValuesFile(const QString& path, QStringList* values, QString* error) {
    QFile f(path);
    return readValuesFile(f, values, error);
}

bool readValuesFile(QIODevice& device, QStringList* values, QString* error) {
    QString text;
    if (!readTextFile(device, &text, error)) return false;
    *values = readQuotedValues(text);
    return true;
}

namespace {

// Appends one value as it is written.
void appendValue(QString& out, const QVariant& value) {
    // Any type not listed, strings included, falls to the quoted default.
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Short:
            out += QString::number(value.toLongLong());
            return;
        case QMetaType::Double:
        case QMetaType::Float: {
            // Numbers are written in the invariant form, "." for decimals, no leading zero.
            const QString s = StrReal(value.toDouble());
            // Drops the one leading space that `StrReal`'s result may start with.
            out += QStringView(s).mid(s.startsWith(QLatin1Char(' ')) ? 1 : 0);
            return;
        }
        case QMetaType::Bool:
            out += value.toBool() ? QLatin1String("#TRUE#") : QLatin1String("#FALSE#");
            return;
        default: {
            const QString s = value.toString();
            out += QLatin1Char('"');
            // The format has no escape for a quote inside a value, so any quote is removed.
            if (s.contains(QLatin1Char('"')))
                out += QString(s).remove(QLatin1Char('"'));
            else
                out += s;
            out += QLatin1Char('"');
            return;
        }
    }
}

}  // namespace

QString writeValuesPerLine(const QVariantList& values) {
    QString out;
    for (const QVariant& v : values) {
        appendValue(out, v);
        out += QLatin1String("\r\n");
    }
    return out;
}

bool quotedLinesBytes(const QStringList& values, QByteArray* bytes, QString* error) {
    QString text;
    for (const QString& v : values) {
        QString why;
        // Checks run in this order, and only the first reason found is reported.
        if (v.contains(QLatin1Char('"')))
            why = QStringLiteral("lleva comillas dobles (\")");
        else if (v.contains(QLatin1Char('\r')) || v.contains(QLatin1Char('\n')))
            why = QStringLiteral("lleva un salto de línea");
        else if (const QString c = firstUnencodable(v); !c.isEmpty())
            why = QStringLiteral("lleva el carácter «%1», que el archivo no puede guardar").arg(c);
        if (!why.isEmpty()) {
            // On refusal `bytes` is left untouched, and `error` is set only when given.
            if (error) *error = QStringLiteral("El valor «%1» %2.").arg(v, why);
            return false;
        }
        text += QLatin1Char('"') + v + QStringLiteral("\"\r\n");
    }
    *bytes = encodeWindows1252(text);
    return true;
}

QString writeValuesOneLine(const QVariantList& values) {
    QString out;
    for (qsizetype k = 0; k < values.size(); ++k) {
        // Commas go only between values, so an empty list gives just CR LF.
        if (k > 0) out += QLatin1Char(',');
        appendValue(out, values[k]);
    }
    out += QLatin1String("\r\n");
    return out;
}

}  // namespace mv
