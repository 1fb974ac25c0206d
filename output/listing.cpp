#include "output/listing.h"

#include <QFile>
#include <cstring>
#include <vector>

#include "base/file_errors.h"
#include "base/text.h"
#include "base/workers.h"
#include "model/devfile.h"
#include "model/devformat.h"

namespace mv {

namespace {

constexpr int kSlipsPerBlock = 11;
constexpr int kBetsPerBlock = 8 * kSlipsPerBlock;
constexpr int kListedMatches = 14;

// The lines of the matches of listing blocks, made apart from their printing.
struct ListingLines {
    qint64 columns = 0;          // the columns read, padded to whole blocks
    std::vector<QString> lines;  // kListedMatches a block
    Failure failure;             // why nothing could be read
};

// The listing's signs of sixteen stored bytes at once: "1", "X", "2", or a
// blank for a byte that is not a sign code.
inline Bytes16 listingSigns(const char* p) {
    Bytes16 c;
    memcpy(&c, p, 16);
    Bytes16 bad;
    const Bytes16 sign = signsOfCodes(c, bad);
    return (sign & ~bad) | (bad & ' ');
}

// The match lines of the `blocks` listing blocks at `data` (followed by at
// least one readable byte) into `lines`.
void buildMatchLines(const char* data, qint64 blocks, QString* lines) {
    constexpr int kLineLength = 3 + kSlipsPerBlock * 9;
    char signs[kBetsPerBlock * kColumnBytes + 1];
    for (qint64 b = 0; b < blocks; ++b) {
        const char* block = data + b * kBetsPerBlock * kColumnBytes;
        // The signs of the block's bets first, a bet's sixteenth byte written
        // over by the next bet.
        for (int j = 0; j < kBetsPerBlock; ++j) {
            const Bytes16 v = listingSigns(block + j * kColumnBytes);
            memcpy(signs + j * kColumnBytes, &v, j + 1 < kBetsPerBlock ? 16 : 15);
        }
        for (int m = 0; m < kListedMatches; ++m) {
            QString line(kLineLength, Qt::Uninitialized);
            char16_t* w = reinterpret_cast<char16_t*>(line.data());
            *w++ = m + 1 < 10 ? u' ' : char16_t(u'0' + (m + 1) / 10);
            *w++ = char16_t(u'0' + (m + 1) % 10);
            *w++ = u'|';
            for (int c = 0; c < kSlipsPerBlock; ++c) {
                const char* bet = signs + 8 * c * kColumnBytes + m;
                for (int k = 0; k < 8; ++k)
                    *w++ = char16_t(static_cast<unsigned char>(bet[k * kColumnBytes]));
                *w++ = u'|';
            }
            *lines++ = std::move(line);
        }
    }
}

}  // namespace

ListingOutcome listDevelopment(QIODevice& device, const QString& shownName,
                               const ListingSink& sink) {
    ListingOutcome out;
    const auto* named = qobject_cast<const QFileDevice*>(&device);
    const QString file = named ? named->fileName() : QString();
    DevelopmentReader reader;
    if (!reader.open(device)) {
        out.failure = reader.failure(file);
        return out;
    }
    const qint64 n = reader.count();
    out.bets = n;
    if (n < 1) {
        out.kind = ListingOutcome::Empty;
        return out;
    }
    using platform::Number;
    using platform::Tab;
    sink({{QStringLiteral("  Morvalen, ")}});
    sink({{QStringLiteral("  Imprime Desarrollo= "), shownName, QStringLiteral("     Apuestas= "),
           Number{n}, QStringLiteral(" Boletos= "), Number{n / 8}, QStringLiteral(" + "),
           Number{n % 8}, QStringLiteral(" Apu.")}});

    // Many listing blocks are read at once and their match lines made on other
    // threads, the next lot while this one is printed; bets past the end stay
    // blank.
    constexpr qint64 kBlocksPerRead = 1024;
    // Two lots taken in turn, their memory used again.
    ListingLines lots[2];
    QByteArray chunks[2];
    // The columns of a lot are read while the lines of the lot before are made:
    // each lot starts the reading of the next, one reading at a time.
    const auto readLot = [&reader, &chunks](int k, qint64 first) {
        return reader.readBlock(first, kBlocksPerRead * kBetsPerBlock, chunks[k]) ||
               !chunks[k].isEmpty();
    };
    StartedValue<bool> reads[2];
    reads[0] = startTask([&readLot] { return readLot(0, 1); });
    const auto makeLines = [&reader, &lots, &chunks, &reads, &readLot, n](int k, qint64 first) {
        ListingLines& out = lots[k];
        QByteArray& chunk = chunks[k];
        out.columns = 0;
        if (!reads[k].get()) {
            out.failure = reader.failure();
            return;
        }
        const qint64 columns = chunk.size() / kColumnBytes;
        if (columns <= 0) {
            out.failure = reader.failure();
            return;
        }
        // Whole listing blocks, the last padded with blanks.
        const qint64 blocks = (columns + kBetsPerBlock - 1) / kBetsPerBlock;
        out.columns = blocks * kBetsPerBlock;
        if (first + out.columns <= n)
            reads[1 - k] =
                startTask([&readLot, k, at = first + out.columns] { return readLot(1 - k, at); });
        chunk.resize(out.columns * kColumnBytes);
        std::fill(chunk.begin() + columns * kColumnBytes, chunk.end(), ' ');
        out.lines.resize(size_t(blocks * kListedMatches));
        // The lines made in three parts at once, two of them on threads of
        // their own.
        constexpr int kParts = 3;
        if (blocks >= kParts) {
            runParts(kParts, [&chunk, &out, blocks](int t) {
                const qint64 from = blocks * t / kParts, to = blocks * (t + 1) / kParts;
                buildMatchLines(chunk.constData() + from * kBetsPerBlock * kColumnBytes, to - from,
                                out.lines.data() + from * kListedMatches);
            });
        } else {
            buildMatchLines(chunk.constData(), blocks, out.lines.data());
        }
    };

    const QString dashes100(100, QLatin1Char('-'));
    ListingStatement rule, heading, match;
    rule.items = {Number{1}, dashes100};
    heading.items.reserve(3 * kSlipsPerBlock);
    match.items.resize(1);
    qint64 i = 1;
    int current = 0;
    StartedWork next = startWork([&makeLines, current] { makeLines(current, 1); });
    while (i <= n) {
        next.wait();
        const ListingLines& lot = lots[current];
        if (lot.failure || lot.columns <= 0) {
            out.failure = lot.failure;
            out.failure.kind = FailureKind::Read;
            out.failure.file = file;
            return out;
        }
        if (i + lot.columns <= n)
            next = startWork(
                [&makeLines, k = 1 - current, at = i + lot.columns] { makeLines(k, at); });
        const QString* line = lot.lines.data();
        for (qint64 b = 0; b < lot.columns / kBetsPerBlock; ++b, i += kBetsPerBlock) {
            rule.items[0] = Number{i};
            sink(rule);

            heading.items.clear();
            qint64 a = i / 8;
            for (int s = 1; s <= kSlipsPerBlock; ++s) {
                ++a;
                heading.items << Tab{3 + 9 * (s - 1)} << Number{a};
                // From slip 100 on the pair does not fit its nine columns.
                if (a < 100) heading.items << Number{8 * a};
            }
            sink(heading);

            for (int m = 0; m < kListedMatches; ++m) {
                match.items[0] = *line++;
                sink(match);
            }
        }
        current = 1 - current;
    }
    sink({{Number{i}, QString(101, QLatin1Char('-'))}});
    out.kind = ListingOutcome::Printed;
    return out;
}

ListingOutcome listDevelopment(const QString& path, const QString& shownName,
                               const ListingSink& sink) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ListingOutcome out;
        out.failure = readFailure(f, path);
        return out;
    }
    return listDevelopment(f, shownName, sink);
}

// ---- The combination sheet ----

const QString kSheetSeparator = QStringLiteral(
    "-----------------|--|-----|-----|-----|-----|---|---|---|---|---|---|-|----------|----|----|"
    "----|");

namespace {

// A text in a field of `width` places, right- or left-aligned, never cut.
QString right(const QString& s, int width) {
    return s.rightJustified(width, QLatin1Char(' '));
}
QString left(const QString& s, int width) {
    return s.leftJustified(width, QLatin1Char(' '));
}
QString cell(const QString& s) {
    return s.trimmed().isEmpty() ? QStringLiteral(" - ") : s;
}
// A shown combination or development in a field of 17 places, 16 of them
// for its name: a file named in the cell is named again as every field names
// it, any other text keeps its last 16 characters.
QString shownEnd(const QString& s) {
    return s.contains(QLatin1Char('/')) ? shownPath(s, 16) : Right(s, 16);
}

}  // namespace

QStringList combinationSheet(const SheetSource& s) {
    const QString bar = QStringLiteral("|");
    QStringList lines;
    for (int r = 0; r <= 16; ++r) {
        QString l = left(s.names[r].trimmed(), 17) + bar + right(s.tabla[r][0], 2) + bar;
        for (int c = 2; c <= 5; ++c) l += right(cell(s.tabla[r][c]), 5) + bar;
        for (int c = 0; c <= 5; ++c) l += right(cell(s.tablac[r][c]), 3) + bar;
        l += right(s.result[r], 1) + bar;
        lines << l;
    }
    lines[0] += QStringLiteral("Rechazadas| 1% | X% | 2% |");
    for (int r = 1; r <= 15; ++r) {
        QString item;
        if (r == 1)
            item = s.rejectedGeneral;
        else if (r <= 4)
            item = s.rejectedGroups[r - 2];
        else if (r == 5)
            item = s.rejectedByGroups;
        else if (r <= 11)
            item = s.rejectedBase[r - 6];
        else if (r == 12)
            item = s.rejectedByBase;
        else if (r == 13)
            item = s.rejectedAll;
        lines[r] += left(item, 10) + bar;
        for (int c = 0; c <= 2; ++c) lines[r] += left(s.percentages[r][c], 4) + bar;
    }
    lines[16] += s.tbla2[0].left(31);
    lines << QStringLiteral(
                 "--Trip  Dob  Fij |--|-----|-----|-----|-----|---|---|---|---|---|---|-|") +
                 s.tbla2[1].left(31);

    const QString labels[7] = {
        QString(),
        QStringLiteral("Cmbi/Des. Actual | 2|"),
        left(shownEnd(s.combination), 17) + QStringLiteral("| 3|"),
        left(shownEnd(s.development), 17) + QStringLiteral("| 4|"),
        s.shortDate + QString(7, QLatin1Char(' ')) + QStringLiteral("| 5|"),
        QStringLiteral("     Morvalen    | 6|"),
        QStringLiteral("                 | 7|"),
    };
    const QString tails[7] = {
        right(s.tbla1[0], 1) + QStringLiteral("|R-") + s.tbla2[4].left(28),
        right(s.tbla1[5], 2) + QStringLiteral("|SGD-") + s.tbla2[2].left(28),
        s.tbla1[2] + QStringLiteral("|V-") + s.tbla2[3].left(30),
        s.tbla1[3] + QStringLiteral("|X-") + s.tbla2[5].left(30),
        s.tbla1[4] + QStringLiteral("|2-") + s.tbla2[1].left(30),
        QStringLiteral(" AD243: Jornada=") + s.cpasov.left(12),
        Right(s.cpasov, 37).trimmed(),
    };
    for (int d = 1; d <= 7; ++d) {
        QString l;
        if (d == 1) {
            for (int c = 0; c <= 2; ++c)
                l += QLatin1Char(' ') + right(s.counts[c], 3) + QStringLiteral(" |");
            l += QStringLiteral(" 1|");
        } else {
            l = labels[d - 1];
        }
        for (int k = 1; k <= 18; ++k) {
            const QString& code = s.limits[k];
            const QString digit = d <= code.size() ? code.mid(d - 1, 1) : QStringLiteral("-");
            l += k <= 12 ? digit + bar : right(digit, 2) + QStringLiteral(" |");
        }
        l += tails[d - 1];
        lines << l;
    }
    lines << QStringLiteral(
        "                    |V X 2 V X 2 V X 2 V X 2|   Limites  C. BASE.   | Aportación =");
    return lines;
}

}  // namespace mv
