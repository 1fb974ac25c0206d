#include "output/listing.h"

#include <QFile>

#include "base/text.h"
#include "model/devfile.h"

namespace mv {

namespace {

// The sign codes of "1" for matches 1 to 15, then of "X", then of "2".
const char kCodeString[] = "369<?BEHKNQTWZ]47:=@CFILORUX[^58;>ADGJMPSVY\\_";
constexpr int kSlipsPerBlock = 11;
constexpr int kBetsPerBlock = 8 * kSlipsPerBlock;
constexpr int kListedMatches = 14;

struct SignLookup {
    std::array<char, 256> sign{};
    SignLookup() {
        sign.fill(' ');
        for (int p = 1; p <= 45; ++p)
            sign[static_cast<unsigned char>(kCodeString[p - 1])] = "1X2"[int(p / 15.1)];
    }
};
const SignLookup kLookup;

}  // namespace

char listingSign(unsigned char code) {
    return kLookup.sign[code];
}

ListingOutcome listDevelopment(QIODevice& device, const QString& shownName,
                               const ListingSink& sink) {
    ListingOutcome out;
    DevelopmentReader reader;
    if (!reader.open(device)) {
        out.error = reader.errorString();
        return out;
    }
    const qint64 n = reader.count();
    out.bets = n;
    if (n < 1) {
        out.kind = ListingOutcome::Empty;
        return out;
    }
    using I = ListingItem;
    sink({{I::text_(QStringLiteral("  Morvalen, "))}});
    sink({{I::text_(QStringLiteral("  Imprime Desarrollo= ")), I::text_(shownName),
           I::text_(QStringLiteral("     Apuestas= ")), I::number(n),
           I::text_(QStringLiteral(" Boletos= ")), I::number(n / 8),
           I::text_(QStringLiteral(" + ")), I::number(n % 8), I::text_(QStringLiteral(" Apu."))}});

    // Blocks of many listing blocks are read at once; bets past the end stay blank.
    constexpr qint64 kBlocksPerRead = 256;
    const QString dashes100(100, QLatin1Char('-'));
    QByteArray chunk;
    qint64 chunkFirst = 0, chunkColumns = 0;
    ListingStatement heading, match;
    heading.items.reserve(3 * kSlipsPerBlock);
    match.items.resize(1);
    constexpr int kLineLength = 3 + kSlipsPerBlock * 9;
    char line[kLineLength];
    qint64 i = 1;
    for (; i <= n; i += kBetsPerBlock) {
        if (i >= chunkFirst + chunkColumns) {
            chunkFirst = i;
            if (!reader.readBlock(i, kBlocksPerRead * kBetsPerBlock, chunk) && chunk.isEmpty()) {
                out.error = reader.errorString();
                return out;
            }
            chunkColumns = chunk.size() / kColumnBytes;
            if (chunkColumns <= 0) {
                out.error = reader.errorString();
                return out;
            }
            // Whole listing blocks per read, the last padded with blanks.
            const qint64 padded =
                (chunkColumns + kBetsPerBlock - 1) / kBetsPerBlock * kBetsPerBlock;
            chunk.resize(padded * kColumnBytes);
            std::fill(chunk.begin() + chunkColumns * kColumnBytes, chunk.end(), ' ');
            chunkColumns = padded;
        }
        sink({{I::number(i), I::text_(dashes100)}});

        heading.items.clear();
        qint64 a = i / 8;
        for (int b = 1; b <= kSlipsPerBlock; ++b) {
            ++a;
            heading.items << I::tab(3 + 9 * (b - 1)) << I::number(a);
            // From slip 100 on the pair does not fit its nine columns.
            if (a < 100) heading.items << I::number(8 * a);
        }
        sink(heading);

        const char* block = chunk.constData() + (i - chunkFirst) * kColumnBytes;
        for (int m = 0; m < kListedMatches; ++m) {
            char* w = line;
            *w++ = m + 1 < 10 ? ' ' : char('0' + (m + 1) / 10);
            *w++ = char('0' + (m + 1) % 10);
            *w++ = '|';
            for (int c = 0; c < kSlipsPerBlock; ++c) {
                const char* bet = block + 8 * c * kColumnBytes + m;
                for (int k = 0; k < 8; ++k)
                    *w++ = kLookup.sign[static_cast<unsigned char>(bet[k * kColumnBytes])];
                *w++ = '|';
            }
            match.items[0] = I::text_(QString::fromLatin1(line, kLineLength));
            sink(match);
        }
    }
    sink({{I::number(i), I::text_(QString(101, QLatin1Char('-')))}});
    out.kind = ListingOutcome::Printed;
    return out;
}

ListingOutcome listDevelopment(const QString& path, const QString& shownName,
                               const ListingSink& sink) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ListingOutcome out;
        out.error = f.errorString();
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
        left(Right(s.combination, 16), 17) + QStringLiteral("| 3|"),
        left(Right(s.development, 16), 17) + QStringLiteral("| 4|"),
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
