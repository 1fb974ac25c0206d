#include "analysis/counts.h"

#include <QFileDevice>
#include <cstdint>

#include "model/devfile.h"
#include "model/signs.h"

namespace mv {

namespace {

// Up to this many columns, the counts by code sets need no histogram.
constexpr qint64 kDirectColumns = 4096;

const QString kUnreadable = QStringLiteral("No se pudo leer el desarrollo entero.");

// Reads the file block by block and hands each block of whole columns to `work`;
// false, with the failure, when a block came short.
template <typename Work>
bool eachBlock(DevelopmentReader& reader, const Progress& progress, Failure* failure, Work work) {
    QByteArray block;
    const qint64 n = reader.count();
    for (qint64 j = 1; j <= n; j += kCountBlockColumns) {
        if (progress) progress(j, n);
        const qint64 want = qMin(kCountBlockColumns, n - j + 1);
        if (!reader.readBlock(j, want, block) || block.size() != want * 15) {
            const auto* file = qobject_cast<const QFileDevice*>(reader.device());
            *failure =
                failureOf(FailureKind::Read, file ? file->fileName() : QString(), kUnreadable);
            return false;
        }
        work(reinterpret_cast<const unsigned char*>(block.constData()), want);
    }
    return true;
}

}  // namespace

SignCounts countSigns(DevelopmentReader& reader, const Progress& progress) {
    SignCounts counts;
    SignCounts* out = &counts;
    out->columns = reader.count();
    // Four histograms side by side, so that equal bytes in a row do not wait
    // for each other's count.
    std::array<std::array<quint64, 256>, 4> hist{};
    const bool ok =
        eachBlock(reader, progress, &out->failure, [&](const unsigned char* p, qint64 cols) {
            const qint64 bytes = cols * 15;
            qint64 i = 0;
            for (; i + 4 <= bytes; i += 4) {
                ++hist[0][p[i]];
                ++hist[1][p[i + 1]];
                ++hist[2][p[i + 2]];
                ++hist[3][p[i + 3]];
            }
            for (; i < bytes; ++i) ++hist[0][p[i]];
        });
    if (!ok) return counts;
    for (int m = 1; m <= 15; ++m)
        for (int s = 0; s < 3; ++s) {
            const auto code = static_cast<unsigned char>(signCode(m, s));
            out->bySign[m][s] =
                qint64(hist[0][code] + hist[1][code] + hist[2][code] + hist[3][code]);
        }
    return counts;
}

CodeSetCounts countByCodeSets(DevelopmentReader& reader, const std::vector<QByteArray>& sets,
                              const Progress& progress) {
    CodeSetCounts counts;
    CodeSetCounts* out = &counts;
    out->columns = reader.count();
    const int nsets = int(qMin<size_t>(sets.size(), kMaxCodeSets));
    out->rows.assign(size_t(nsets), {});
    // Each byte adds 1 to the four-bit field of every set that holds it: a
    // column's 15 bytes never carry a field past 15.
    std::array<std::uint32_t, 256> table{};
    for (int s = 0; s < nsets; ++s) {
        std::array<bool, 256> in{};
        for (char c : sets[size_t(s)]) in[static_cast<unsigned char>(c)] = true;
        for (int b = 0; b < 256; ++b)
            if (in[b]) table[b] += std::uint32_t(1) << (4 * s);
    }
    const auto fields = [&table](const unsigned char* p) {
        return table[p[0]] + table[p[1]] + table[p[2]] + table[p[3]] + table[p[4]] + table[p[5]] +
               table[p[6]] + table[p[7]] + table[p[8]] + table[p[9]] + table[p[10]] + table[p[11]] +
               table[p[12]] + table[p[13]] + table[p[14]];
    };
    if (out->columns <= kDirectColumns) {
        // A few columns go straight to their rows: the histograms would cost
        // more to clear and to read than they save.
        const bool read =
            eachBlock(reader, progress, &out->failure, [&](const unsigned char* p, qint64 cols) {
                for (qint64 c = 0; c < cols; ++c, p += 15) {
                    const std::uint32_t acc = fields(p);
                    for (int f = 0; f < nsets; ++f) ++out->rows[size_t(f)][(acc >> (4 * f)) & 15];
                }
            });
        if (!read) out->rows.assign(size_t(nsets), {});  // as when nothing was counted
        return counts;
    }
    // The fields of sets 0..2 and 3..5 (and 6..7) counted together, a
    // histogram of 4096 entries for each group of three.
    const int groups = (nsets + 2) / 3;
    std::vector<quint64> hist(size_t(qMax(groups, 1)) * 4096, 0);
    const bool ok =
        eachBlock(reader, progress, &out->failure, [&](const unsigned char* p, qint64 cols) {
            quint64* h0 = hist.data();
            quint64* h1 = hist.data() + 4096;
            quint64* h2 = hist.data() + (groups > 2 ? 2 * 4096 : 0);
            for (qint64 c = 0; c < cols; ++c, p += 15) {
                const std::uint32_t acc = fields(p);
                ++h0[acc & 0xfff];
                if (groups > 1) ++h1[(acc >> 12) & 0xfff];
                if (groups > 2) ++h2[acc >> 24];
            }
        });
    if (!ok) return counts;
    for (int g = 0; g < groups; ++g)
        for (int v = 0; v < 4096; ++v) {
            const quint64 k = hist[size_t(g) * 4096 + size_t(v)];
            if (k == 0) continue;
            for (int f = 0; f < 3 && 3 * g + f < nsets; ++f)
                out->rows[size_t(3 * g + f)][(v >> (4 * f)) & 15] += qint64(k);
        }
    return counts;
}

GroupCodes groupCodes(const QStringList& cells) {
    GroupCodes g;
    for (int i = 1; i <= 15 && i <= cells.size(); ++i) {
        const QString& cell = cells[i - 1];
        if (cell.contains(QLatin1Char('X'))) g.x += signCode(i, 1);
        if (cell.contains(QLatin1Char('2'))) g.two += signCode(i, 2);
    }
    g.v = g.x + g.two;
    return g;
}

QByteArray baseColumnCodes(const QStringList& cells) {
    QByteArray codes;
    for (int i = 1; i <= 15 && i <= cells.size(); ++i) {
        QString cell = cells[i - 1];
        while (cell.endsWith(QLatin1Char(' '))) cell.chop(1);
        for (QChar ch : cell)
            if (const int s = signIndex(ch); s >= 0) codes += signCode(i, s);
    }
    return codes;
}

int baseColumnsInUse(const QStringList& joinedColumns) {
    for (int c = int(joinedColumns.size()) - 1; c >= 0; --c)
        if (!joinedColumns[c].trimmed().isEmpty()) return c + 1;
    return 0;
}

}  // namespace mv
