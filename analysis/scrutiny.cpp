#include "analysis/scrutiny.h"

#include <QBuffer>
#include <bit>

#include "base/text.h"
#include "model/signs.h"

namespace mv {

namespace {

// Columns per block read: about 3 MB, whole columns.
constexpr qint64 kBlockColumns = 200000;

}  // namespace

CodedResult codeResult(const QStringList& cells) {
    CodedResult r{};
    for (int k = 1; k <= kMatches; ++k) {
        const QString cell = k - 1 < cells.size() ? cells[k - 1] : QString();
        const int s = cell.size() == 1 ? signIndex(cell[0]) : -1;
        r[k - 1] = s < 0 ? char(0) : signCode(k, s);
    }
    return r;
}

bool validColumn(const char* column) {
    for (int k = 1; k <= kMatches; ++k) {
        const int d = int(static_cast<unsigned char>(column[k - 1])) - (48 + 3 * k);
        if (d < 0 || d > 2) return false;
    }
    return true;
}

int columnHits(const char* column, const CodedResult& result) {
    int hits = 0;
    for (int k = 0; k < 14; ++k) hits += result[k] != 0 && column[k] == result[k];
    if (hits == 14 && result[14] != 0 && column[14] == result[14]) hits = 15;
    return hits;
}

char prizeCode(int hits) {
    return hits <= 8 ? '.' : "0123456789ABCDEF"[hits];
}

QString listingLine(qint64 column, int hits, qint64 rank) {
    const qint64 slip = column / 8 + (column % 8 > 0 ? 1 : 0);
    const qint64 place = column % 8 == 0 ? 8 : column % 8;
    return FormatText(QString::number(column), QStringLiteral("@@@@@@")) +
           FormatText(QString::number(slip), QStringLiteral("@@@@@@")) +
           FormatText(QString::number(place), QStringLiteral("@@@@@@")) + QStringLiteral("  De ") +
           FormatText(QString::number(hits), QStringLiteral("@@ ")) +
           QString(qMax(0, 2 * hits - 17), QLatin1Char('-')) + QStringLiteral("= ") +
           FormatText(QString::number(rank), QStringLiteral("!@@@@"));
}

int ScrutinyCounts::bestClass() const {
    if (counts[15] > 0) return 15;
    for (int h = 14; h >= 0; --h)
        if (counts[h] > 0) return h;
    return 0;
}

ScrutinyOutcome scrutinize(DevelopmentReader& reader, const CodedResult& result,
                           const ScrutinySinks& sinks) {
    ScrutinyOutcome out;
    ScrutinyCounts& c = out.counts;
    c.n = reader.count();
    QByteArray codes;
    qint64 column = 0;
    while (column < c.n) {
        const QByteArray block = reader.readBlock(column + 1, kBlockColumns);
        const qint64 m = block.size() / kColumnBytes;
        if (m == 0) {
            out.status = ScrutinyStatus::ReadError;
            out.error = reader.errorString();
            return out;
        }
        if (sinks.codes) codes.resize(m);
        const char* p = block.constData();
        for (qint64 j = 0; j < m; ++j, p += kColumnBytes) {
            ++column;
            if (!validColumn(p)) {
                out.status = ScrutinyStatus::Damaged;
                out.badColumn = column;
                return out;
            }
            const int hits = columnHits(p, result);
            if (hits == 15) ++c.counts[14];
            const qint64 rank = ++c.counts[hits];
            if (hits > 8 && sinks.prized) sinks.prized(column, hits, rank);
            if (sinks.codes) codes[j] = prizeCode(hits);
        }
        if (sinks.codes) sinks.codes(codes);
        if (sinks.progress) sinks.progress(column);
    }
    return out;
}

ScrutinyOutcome scrutinizeBytes(const QByteArray& file, const CodedResult& result,
                                const ScrutinySinks& sinks) {
    QByteArray copy = file;
    QBuffer buffer(&copy);
    DevelopmentReader reader;
    if (!reader.open(buffer)) {
        ScrutinyOutcome out;
        out.status = ScrutinyStatus::ReadError;
        out.error = reader.errorString();
        return out;
    }
    return scrutinize(reader, result, sinks);
}

namespace {

// Two bits per match, match k at bits 2(k - 1); 3 stands for "no sign".
quint32 packColumn(const char* column) {
    quint32 v = 0;
    for (int k = 1; k <= kMatches; ++k)
        v |= quint32(static_cast<unsigned char>(column[k - 1]) - (48 + 3 * k)) << (2 * (k - 1));
    return v;
}

quint32 packResult(const CodedResult& result) {
    quint32 v = 0;
    for (int k = 1; k <= kMatches; ++k) {
        const quint32 s = result[k - 1] == 0
                              ? 3u
                              : quint32(static_cast<unsigned char>(result[k - 1]) - (48 + 3 * k));
        v |= s << (2 * (k - 1));
    }
    return v;
}

}  // namespace

bool LoadedDevelopment::load(DevelopmentReader& reader, ScrutinyOutcome* outcome) {
    columns_.clear();
    ScrutinyOutcome out;
    const qint64 n = reader.count();
    columns_.reserve(size_t(n));
    qint64 column = 0;
    while (column < n) {
        const QByteArray block = reader.readBlock(column + 1, kBlockColumns);
        const qint64 m = block.size() / kColumnBytes;
        if (m == 0) {
            out.status = ScrutinyStatus::ReadError;
            out.error = reader.errorString();
            break;
        }
        const char* p = block.constData();
        for (qint64 j = 0; j < m; ++j, p += kColumnBytes) {
            ++column;
            if (!validColumn(p)) {
                out.status = ScrutinyStatus::Damaged;
                out.badColumn = column;
                break;
            }
            columns_.push_back(packColumn(p));
        }
        if (out.status != ScrutinyStatus::Completed) break;
    }
    if (out.status != ScrutinyStatus::Completed) columns_.clear();
    out.counts.n = n;
    if (outcome) *outcome = out;
    return out.status == ScrutinyStatus::Completed;
}

bool LoadedDevelopment::loadBytes(const QByteArray& file, ScrutinyOutcome* outcome) {
    QByteArray copy = file;
    QBuffer buffer(&copy);
    DevelopmentReader reader;
    if (!reader.open(buffer)) {
        if (outcome) {
            outcome->status = ScrutinyStatus::ReadError;
            outcome->error = reader.errorString();
        }
        return false;
    }
    return load(reader, outcome);
}

ScrutinyCounts LoadedDevelopment::scrutinize(const CodedResult& result) const {
    ScrutinyCounts c;
    c.n = count();
    const quint32 r = packResult(result);
    constexpr quint32 kLow14 = 0x05555555u;  // the low bit of matches 1..14
    constexpr quint32 kLane15 = 3u << 28;
    const bool has15 = (r & kLane15) != kLane15;
    std::array<qint64, 16> counts{};
    for (const quint32 col : columns_) {
        const quint32 x = col ^ r;
        const int hits = std::popcount(~(x | (x >> 1)) & kLow14);
        ++counts[hits];
        if (hits == 14 && has15 && (x & kLane15) == 0) ++counts[15];
    }
    c.counts = counts;
    return c;
}

}  // namespace mv
