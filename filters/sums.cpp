#include "filters/sums.h"

#include "model/signs.h"

namespace mv {

int columnSum(const char* column) {
    int sum = 0;
    for (int i = 0; i < kMatches; ++i) {
        const int s = kSignOfByte[static_cast<unsigned char>(column[i])];
        if (s > 0) sum += s;
    }
    return sum;
}

int signChanges(const char* column) {
    int changes = 0;
    int before = kSignOfByte[static_cast<unsigned char>(column[0])];
    for (int i = 1; i < kMatches; ++i) {
        const int s = kSignOfByte[static_cast<unsigned char>(column[i])];
        if (s != before) ++changes;
        before = s;
    }
    return changes;
}

int columnValue(ValueMode mode, const char* column) {
    return mode == ValueMode::Sums ? columnSum(column) : signChanges(column);
}

namespace {

// The value of a column checked to hold its matches' sign codes: each byte is
// then 0 to 2 above the code of sign "1" of its match.
inline int checkedValue(ValueMode mode, const char* column) {
    const auto* c = reinterpret_cast<const unsigned char*>(column);
    if (mode == ValueMode::Sums) {
        int sum = 0;
        for (int i = 0; i < kMatches; ++i) sum += c[i];
        return sum - (15 * 48 + 3 * 120);  // the codes of fifteen "1"
    }
    int changes = 0;
    for (int i = 1; i < kMatches; ++i) changes += (c[i] - c[i - 1]) != 3;
    return changes;
}

ValueListing listScan(ValueMode mode, SourceScan& scan, const FilterProgress& progress) {
    ValueListing out;
    if (!scan.open()) {
        out.error = scan.error();
        return out;
    }
    out.columns = scan.count();
    if (out.columns < 2) return out;
    qint64 done = 0;
    for (QByteArray block = scan.next(); !block.isEmpty(); block = scan.next()) {
        const qint64 n = block.size() / kColumnBytes;
        for (qint64 k = 0; k < n; ++k)
            ++out.counts[checkedValue(mode, block.constData() + k * kColumnBytes)];
        done += n;
        if (progress) progress(done);
    }
    if (scan.failed()) {
        out.error = scan.error();
        out.counts = {};
    }
    return out;
}

ValueFilterResult filterScan(ValueMode mode, const std::bitset<31>& keep, SourceScan& scan,
                             FilterOutput& output, const FilterProgress& progress) {
    ValueFilterResult out;
    if (!scan.open()) {
        out.error = scan.error();
        return out;
    }
    out.columns = scan.count();
    if (out.columns < 2) return out;
    if (!output.open(QByteArray(), QByteArray())) {
        out.error = output.error();
        return out;
    }
    qint64 done = 0;
    QByteArray kept;
    for (QByteArray block = scan.next(); !block.isEmpty(); block = scan.next()) {
        const qint64 n = block.size() / kColumnBytes;
        kept.resize(0);
        for (qint64 k = 0; k < n; ++k) {
            const char* column = block.constData() + k * kColumnBytes;
            if (keep.test(std::size_t(checkedValue(mode, column))))
                kept.append(column, kColumnBytes);
        }
        if (!output.append(kept)) {
            out.error = output.error();
            return out;
        }
        done += n;
        if (progress) progress(done);
    }
    if (scan.failed()) {
        out.error = scan.error();
        return out;
    }
    if (!output.commit()) {
        out.error = output.error();
        return out;
    }
    out.written = true;
    out.kept = output.columnsWritten();
    return out;
}

}  // namespace

ValueListing listValues(ValueMode mode, const QString& path, const FilterProgress& progress) {
    SourceScan scan(path);
    return listScan(mode, scan, progress);
}

ValueListing listValues(ValueMode mode, QIODevice& device, const FilterProgress& progress) {
    SourceScan scan(QStringLiteral("(memoria)"), &device);
    return listScan(mode, scan, progress);
}

ValueCode parseValueCode(ValueMode mode, const QString& code) {
    ValueCode out;
    if (mode == ValueMode::Changes) {
        // Any other character keeps nothing, as the code is read digit by digit.
        for (QChar c : code.toUpper()) {
            const int v = c.isDigit() ? c.digitValue()
                          : (c >= QLatin1Char('A') && c <= QLatin1Char('E'))
                              ? c.unicode() - 'A' + 10
                              : -1;
            if (v >= 0) out.values.set(std::size_t(v));
        }
        return out;
    }
    qint64 value = -1;  // the number being read, -1 between numbers
    for (int i = 0; i <= code.size(); ++i) {
        const QChar c = i < code.size() ? code[i] : QLatin1Char(' ');
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            // Past 30 no sum can match: the number only needs to stay above it.
            value = qMin<qint64>(1000, (value < 0 ? 0 : value * 10) + (c.unicode() - '0'));
        } else if (c == QLatin1Char(' ')) {
            if (value >= 0 && value <= 30) out.values.set(std::size_t(value));
            value = -1;
        } else {
            out.values.reset();
            out.error = QStringLiteral("El código de sumas \"") + code +
                        QStringLiteral("\" solo admite números separados por espacios.");
            return out;
        }
    }
    return out;
}

ValueFilterResult filterValues(ValueMode mode, const std::bitset<31>& keep, const QString& source,
                               const QString& target, const FilterProgress& progress) {
    SourceScan scan(source);
    FilterOutput output(target);
    return filterScan(mode, keep, scan, output, progress);
}

ValueFilterResult filterValues(ValueMode mode, const std::bitset<31>& keep, QIODevice& source,
                               QIODevice& target, const FilterProgress& progress) {
    SourceScan scan(QStringLiteral("(memoria)"), &source);
    FilterOutput output(target);
    return filterScan(mode, keep, scan, output, progress);
}

}  // namespace mv
