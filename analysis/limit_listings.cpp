/*
 * Turns snapshots of the groups panel and the base-column panel into print lines made of text,
 * tab-stop and number items, which the printing code turns into printer calls. Each builder writes
 * a title, headings, and one row per limit value with the left and right lists side by side at
 * fixed tab columns. It ends with lines giving the development names and counts. A list shorter
 * than the rows prints empty cells.
 */
#include "analysis/limit_listings.h"

#include "base/text.h"

namespace mv {

namespace {

// Upper-casing first makes ".qub" go in any case; every occurrence is removed, not only a final
// extension.
QString upperWithoutQub(const QString& name) {
    QString s = name.toUpper();
    s.remove(QStringLiteral(".QUB"));
    return s;
}

QString row(const QStringList& list, int r) {
    return r < list.size() ? list[r] : QString();
}

}  // namespace

QVector<ListingLine> groupListing(const GroupPanelView& v) {
    QVector<ListingLine> out;
    out.append({QStringLiteral(" Apuestas por cada Límite de cada grupo a estudio.  ") +
                upperWithoutQub(v.fileName)});
    out.append({QStringLiteral(" ---V--- --X--- --2    Nº-V--- --X--- --2   1º") + v.names[0] +
                QStringLiteral(" / ") + v.counts[0]});
    out.append({QStringLiteral("------------ 1º --------------- 2º -------- 2º") + v.names[1] +
                QStringLiteral(" / ") + v.counts[1]});
    // Sixteen rows, limits 0 to 15; each row's number is printed again at column 23, ahead of the
    // right-hand side's three lists.
    for (int r = 0; r <= 15; ++r)
        out.append({ListingNumber{r}, ListingTab{5}, row(v.lists[0], r), ListingTab{11},
                    row(v.lists[1], r), ListingTab{17}, row(v.lists[2], r), ListingTab{23},
                    ListingNumber{r}, ListingTab{27}, row(v.lists[3], r), ListingTab{33},
                    row(v.lists[4], r), ListingTab{39}, row(v.lists[5], r)});
    out.append({QString(43, QLatin1Char('-'))});
    out.append({QStringLiteral("    BASE    G1    G2    G3   Límites de Grupos")});
    out.append({QStringLiteral("    V X 2 V X 2 V X 2 V X 2    ")});
    // Up to a code's seventh character: a limit code has seven at most.
    for (int d = 1; d <= 7; ++d) {
        QString line;
        for (const QString& code : v.limits) {
            if (code.size() >= d) line += code[d - 1];
            line += QLatin1Char(' ');
        }
        // Every code adds at least its blank, so a line has twelve characters even when no code
        // reaches this position; thirteen or more means some code did. With codes of at most three
        // characters, rows 1 to 3 print and d = 4 stops.
        if (line.size() < 13) break;
        out.append({ListingNumber{d}, ListingTab{5}, line});
    }
    return out;
}

QVector<ListingLine> baseListing(const BasePanelView& v) {
    QVector<ListingLine> out;
    // Clamped so that cells and limits use indexes 0..4 and lists 0..9.
    const int n = qBound(0, v.columns, 5);
    out.append({QStringLiteral(" Límites visualizados de los diferentes desarrollos y Col. BASE")});
    ListingLine numbers{QStringLiteral("Nº:")};
    for (int i = 1; i <= 15; ++i) numbers += {ListingTab{5 * i + 2}, ListingNumber{i}};
    out.append(numbers);
    for (int c = 1; c <= n; ++c) {
        ListingLine line{QStringLiteral("C"), ListingNumber{c}};
        for (int i = 1; i <= 15; ++i)
            line += {ListingTab{5 * i + 3}, row(v.cells[size_t(c - 1)], i - 1)};
        line += {ListingTab{85}, QStringLiteral("Lmtes= "), v.limits[size_t(c - 1)]};
        out.append(line);
    }
    const QString dashes(94, QLatin1Char('-'));
    out.append({dashes});
    const QString labels = QStringLiteral("C1C2C3C4C5");
    ListingLine heads{QStringLiteral("Lmt.")};
    // Mid counts from 1: column 3 takes characters 5 and 6, "C3".
    for (int c = 1; c <= n; ++c) heads += {ListingTab{8 * c}, Mid(labels, 2 * c - 1, 2)};
    // The right half starts after the n left columns: with five, its "Lmt." is at 52 and its first
    // list at 57.
    heads += {ListingTab{12 + 8 * n}, QStringLiteral("Lmt.")};
    for (int c = 1; c <= n; ++c)
        heads += {ListingTab{17 + 8 * (n + c - 1)}, Mid(labels, 2 * c - 1, 2)};
    out.append(heads);
    out.append({dashes});
    for (int h = 0; h <= 14; ++h) {
        ListingLine line{ListingNumber{h}};
        for (int c = 1; c <= n; ++c) line += {ListingTab{8 * c}, row(v.lists[size_t(c - 1)], h)};
        line += {ListingTab{8 * n + 12}, ListingNumber{h}};
        for (int c = 1; c <= n; ++c)
            line += {ListingTab{8 * n + 17 + 8 * (c - 1)}, row(v.lists[size_t(4 + c)], h)};
        out.append(line);
    }
    out.append({QStringLiteral("     ") + v.names[0] + QStringLiteral("       ARCHIVOS         ") +
                v.names[1]});
    out.append({QStringLiteral("     ") + v.counts[0] + QStringLiteral("       Apu. Des.        ") +
                v.counts[1]});
    return out;
}

}  // namespace mv
