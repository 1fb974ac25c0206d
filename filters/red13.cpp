#include "filters/red13.h"

#include <QSet>
#include <array>
#include <vector>

#include "model/devfile.h"
#include "model/signs.h"

namespace mv {

namespace {

// The block the reduction has always grouped its output by.
constexpr qint64 kBlockColumns = 2200;
// Blocks read at once: about 1 MiB.
constexpr qint64 kBlocksPerRead = 32;

const QString kTriple = QStringLiteral("1X2");

bool isDouble(const QString& cell) {
    return cell == QLatin1String("1X ") || cell == QLatin1String("X2 ") ||
           cell == QLatin1String("12 ");
}

// The row of a column, from its digits on the marked matches (base 4, first mark lowest).
constexpr int kNoRow = -1;

}  // namespace

const QStringList& red13Table(int count) {
    static const QStringList four{"1111", "1222", "1333", "2123", "2231",
                                  "2312", "3132", "3213", "3321"};
    static const QStringList six{"111111", "111222", "111333", "211111", "211222", "211333",
                                 "222111", "222222", "222333", "122111", "122222", "122333",
                                 "221123", "221231", "221312", "121132", "121213", "121321",
                                 "112123", "112231", "112312", "212132", "212213", "212321"};
    static const QStringList seven{"1111111", "1111222", "2222111", "2222222", "2211211", "2211122",
                                   "1122211", "1122122", "2121121", "2121212", "1212121", "1212212",
                                   "2112112", "2112221", "1221112", "1221221"};
    static const QStringList none;
    return count == 4 ? four : count == 6 ? six : count == 7 ? seven : none;
}

bool red13MarksValid(const QVector<Red13Mark>& marks) {
    const int count = int(marks.size());
    if (count != 4 && count != 6 && count != 7) return false;
    QSet<int> seen;
    for (int k = 0; k < count; ++k) {
        const Red13Mark& m = marks[k];
        if (m.match < 1 || m.match > kMatches || seen.contains(m.match)) return false;
        seen.insert(m.match);
        const bool ok = count == 4   ? m.cell == kTriple
                        : count == 7 ? isDouble(m.cell)
                        : k < 3      ? isDouble(m.cell)
                                     : m.cell == kTriple;
        if (!ok) return false;
    }
    return true;
}

QVector<QByteArray> red13Rows(const QVector<Red13Mark>& marks) {
    QVector<QByteArray> rows;
    if (!red13MarksValid(marks)) return rows;
    for (const QString& row : red13Table(int(marks.size()))) {
        QByteArray codes;
        for (int k = 0; k < row.size(); ++k) {
            const int digit = row[k].digitValue();
            // The digit names the d-th sign the cell holds.
            const int sign = signIndex(marks[k].cell[digit - 1]);
            codes.append(signCode(marks[k].match, sign));
        }
        rows.append(codes);
    }
    return rows;
}

Red13Result reduceRed13(QIODevice& source, const QVector<Red13Mark>& marks, QIODevice& out,
                        const Red13Progress& progress) {
    Red13Result result;
    const QVector<QByteArray> rows = red13Rows(marks);
    if (rows.isEmpty()) {
        result.error = QStringLiteral("Partidos elegidos incorrectos");
        return result;
    }
    const int count = int(marks.size());

    // For each marked match, the digit (1..3) of every byte that carries one of
    // the row signs there; 0 for any other byte.
    std::vector<std::array<quint8, 256>> digit(count);
    for (auto& d : digit) d.fill(0);
    std::vector<int> position(count);
    for (int k = 0; k < count; ++k) position[k] = marks[k].match - 1;
    // Every row as a number in base 4, first mark lowest, and back to its index.
    std::vector<qint16> rowOf(std::size_t(1) << (2 * count), kNoRow);
    for (int r = 0; r < rows.size(); ++r) {
        int key = 0;
        for (int k = count - 1; k >= 0; --k) {
            const uchar code = uchar(rows[r][k]);
            const int d = red13Table(count)[r][k].digitValue();
            digit[k][code] = quint8(d);
            key = key * 4 + d;
        }
        rowOf[key] = qint16(r);
    }
    // The match of every byte, to tell a damaged column.
    std::array<quint8, 256> matchOf{};
    for (int c = 0; c < 256; ++c) matchOf[c] = quint8(matchOfCode(uchar(c)));

    DevelopmentReader reader;
    if (!reader.open(source)) {
        result.error = reader.errorString();
        return result;
    }
    result.columns = reader.count();
    DevelopmentWriter writer(out);
    if (!writer.open()) {
        result.error = writer.errorString();
        return result;
    }

    const int rowCount = int(rows.size());
    std::vector<qint16> rowOfColumn(kBlockColumns);
    std::vector<int> start(rowCount + 1);
    std::vector<int> order(kBlockColumns);
    QByteArray kept;
    kept.reserve(kBlockColumns * kColumnBytes);
    qint64 first = 1;
    while (first <= result.columns) {
        const QByteArray chunk = reader.readBlock(first, kBlockColumns * kBlocksPerRead);
        const qint64 inChunk = chunk.size() / kColumnBytes;
        // Whole blocks, but for the last: a short read would shift the blocks.
        if (inChunk < qMin(kBlockColumns * kBlocksPerRead, result.columns - first + 1)) {
            result.error = reader.errorString().isEmpty()
                               ? QStringLiteral("El desarrollo se acortó mientras se leía")
                               : reader.errorString();
            return result;
        }
        const auto* bytes = reinterpret_cast<const uchar*>(chunk.constData());
        for (qint64 b = 0; b < inChunk; b += kBlockColumns) {
            const int n = int(qMin(kBlockColumns, inChunk - b));
            std::fill(start.begin(), start.end(), 0);
            for (int c = 0; c < n; ++c) {
                const uchar* col = bytes + (b + c) * kColumnBytes;
                for (int i = 0; i < kColumnBytes; ++i) {
                    if (matchOf[col[i]] != i + 1) {
                        result.damaged = first + b + c;
                        return result;
                    }
                }
                int key = 0;
                int row = kNoRow;
                for (int k = count - 1; k >= 0; --k) {
                    const int d = digit[k][col[position[k]]];
                    if (d == 0) {
                        key = -1;
                        break;
                    }
                    key = key * 4 + d;
                }
                if (key >= 0) row = rowOf[key];
                rowOfColumn[c] = qint16(row);
                if (row != kNoRow) ++start[row + 1];
            }
            // Grouped by row, each row in file order.
            for (int r = 0; r < rowCount; ++r) start[r + 1] += start[r];
            const int keptHere = start[rowCount];
            for (int c = 0; c < n; ++c)
                if (rowOfColumn[c] != kNoRow) order[start[rowOfColumn[c]]++] = c;
            kept.resize(qsizetype(keptHere) * kColumnBytes);
            char* dst = kept.data();
            for (int j = 0; j < keptHere; ++j, dst += kColumnBytes)
                memcpy(dst, chunk.constData() + (b + order[j]) * kColumnBytes, kColumnBytes);
            if (!writer.append(kept)) {
                result.error = writer.errorString();
                return result;
            }
            result.kept += keptHere;
        }
        first += inChunk;
        if (progress) progress(first - 1, result.columns);
    }
    if (!writer.commit()) {
        result.error = writer.errorString();
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace mv
