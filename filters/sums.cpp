#include "filters/sums.h"

#include <QtEndian>
#include <cstring>

#include "model/devformat.h"
#include "model/signs.h"

namespace mv {

namespace {

// The value of a column checked to hold its matches' sign codes: each byte is
// then 0 to 2 above the code of sign "1" of its match, so that the column less
// those codes is its 15 signs, worked on eight at a time in two words.
quint64 wordAt(const char* p) {
    quint64 w;
    std::memcpy(&w, p, sizeof w);
    return qFromLittleEndian(w);
}

struct SignWords {
    quint64 low, high;  // signs of matches 1 to 8; 8 to 15
};

constexpr SignWords kOnes = {kOneCodesLow, kOneCodesHigh};

inline SignWords signWords(const char* column) {
    return {wordAt(column) - kOnes.low, wordAt(column + 7) - kOnes.high};
}

// The sum of the bytes of a word whose bytes sum to under 256.
inline int byteSum(quint64 w) {
    return int((w * 0x0101010101010101ull) >> 56);
}

inline int checkedValue(ValueMode mode, const char* column) {
    const SignWords w = signWords(column);
    if (mode == ValueMode::Sums) return byteSum(w.low) + byteSum(w.high >> 8);
    // Byte i of x ^ (x >> 8) is nonzero where sign i + 1 differs from sign i:
    // seven pairs in each word, the last byte left out.
    constexpr quint64 kSeven = 0x0001010101010101ull;
    const quint64 a = w.low ^ (w.low >> 8);
    const quint64 b = w.high ^ (w.high >> 8);
    return byteSum((a | a >> 1) & kSeven) + byteSum((b | b >> 1) & kSeven);
}

using ValueCounts = std::array<qint64, 31>;

ValueListing listScan(ValueMode mode, SourceScan& scan, const Progress& progress) {
    ValueListing out;
    if (!scan.open()) {
        out.failure = scan.failure();
        return out;
    }
    out.columns = scan.count();
    if (out.columns < 2) return out;
    ValueCounts total{};
    scanChunks<ValueCounts>(
        scan,
        [mode](const char* data, qint64 n, ValueCounts& counts) {
            if (mode == ValueMode::Sums)
                for (qint64 k = 0; k < n; ++k)
                    ++counts[std::size_t(checkedValue(ValueMode::Sums, data + k * kColumnBytes))];
            else
                for (qint64 k = 0; k < n; ++k)
                    ++counts[std::size_t(
                        checkedValue(ValueMode::Changes, data + k * kColumnBytes))];
        },
        [&](const ValueCounts& counts, const char*, qint64 n, qint64 first) {
            for (std::size_t i = 0; i < counts.size(); ++i) total[i] += counts[i];
            tellBlocks(progress, first - 1, n, scan.count());
            return true;
        });
    if (scan.failed()) {
        out.failure = scan.failure();
        return out;
    }
    for (std::size_t i = 0; i < total.size(); ++i) out.counts[i] = qint32(total[i]);
    return out;
}

template <ValueMode mode>
void keptColumns(quint32 bits, const char* data, qint64 n, QByteArray& kept) {
    const qsizetype at = kept.size();
    kept.resize(at + n * kColumnBytes);
    char* p = kept.data() + at;
    for (qint64 k = 0; k < n; ++k) {
        const char* column = data + k * kColumnBytes;
        // Every column is copied, and the next one lands on it unless it is kept.
        std::memcpy(p, column, kColumnBytes);
        p += kColumnBytes * (bits >> checkedValue(mode, column) & 1u);
    }
    kept.truncate(p - kept.constData());
}

ValueFilterResult filterScan(ValueMode mode, const std::bitset<31>& keep, SourceScan& scan,
                             FilterOutput& output, const Progress& progress) {
    ValueFilterResult out;
    if (!scan.open()) {
        out.failure = scan.failure();
        return out;
    }
    out.columns = scan.count();
    if (out.columns < 2) return out;
    if (!output.open(QByteArray(), QByteArray())) {
        out.failure = output.failure();
        return out;
    }
    quint32 bits = 0;  // bit v: value v is kept
    for (std::size_t v = 0; v < keep.size(); ++v) bits |= quint32(keep.test(v)) << v;
    const bool written = scanChunks<QByteArray>(
        scan,
        [mode, bits](const char* data, qint64 n, QByteArray& kept) {
            if (mode == ValueMode::Sums)
                keptColumns<ValueMode::Sums>(bits, data, n, kept);
            else
                keptColumns<ValueMode::Changes>(bits, data, n, kept);
        },
        [&](const QByteArray& kept, const char*, qint64 n, qint64 first) {
            if (!output.append(kept)) return false;
            tellBlocks(progress, first - 1, n, scan.count());
            return true;
        });
    return finishFilter(out, written, scan, output);
}

}  // namespace

ValueListing listValues(ValueMode mode, const QString& path, const Progress& progress) {
    SourceScan scan(path);
    return listScan(mode, scan, progress);
}

ValueListing listValues(ValueMode mode, QIODevice& device, const Progress& progress) {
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
            out.failure =
                failureOf(FailureKind::Refused, QString(),
                          QStringLiteral("El código de sumas \"") + code +
                              QStringLiteral("\" solo admite números separados por espacios."));
            return out;
        }
    }
    return out;
}

ValueFilterResult filterValues(ValueMode mode, const std::bitset<31>& keep, const QString& source,
                               const QString& target, const Progress& progress) {
    SourceScan scan(source);
    FilterOutput output(target);
    return filterScan(mode, keep, scan, output, progress);
}

ValueFilterResult filterValues(ValueMode mode, const std::bitset<31>& keep, QIODevice& source,
                               QIODevice& target, const Progress& progress) {
    SourceScan scan(QStringLiteral("(memoria)"), &source);
    FilterOutput output(target);
    return filterScan(mode, keep, scan, output, progress);
}

}  // namespace mv
