// The printed lists of the two limit panels, built from what the panels show:
// the lines between the listing's header and its end, as print statements.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <variant>

namespace mv {

struct ListingTab {
    int column;  // from 1
};
struct ListingNumber {
    qint64 value;  // a print item: a blank, the digits, a blank
};
using ListingItem = std::variant<QString, ListingTab, ListingNumber>;
using ListingLine = QVector<ListingItem>;

// The groups panel as it stands.
struct GroupPanelView {
    QString fileName;                  // the combination file last chosen
    std::array<QStringList, 6> lists;  // List2(0..5): V, X, 2 left, then right
    std::array<QString, 2> names;      // Text44(0..1)
    std::array<QString, 2> counts;     // Text37(0..1)
    std::array<QString, 12> limits;    // Text4(1..12): BASE V X 2, G1 .., G2 .., G3 ..
};

// The base-column panel as it stands.
struct BasePanelView {
    int columns = 0;                    // base columns in use
    std::array<QStringList, 6> cells;   // tablac rows 1..15 of C1..C6
    std::array<QString, 6> limits;      // Text4(13..18)
    std::array<QStringList, 10> lists;  // List5(1..10): C1..C5 left, then right
    std::array<QString, 2> names;       // Text43(0..1)
    std::array<QString, 2> counts;      // Text23(0..1)
};

QVector<ListingLine> groupListing(const GroupPanelView& v);
// At most five base columns are printed.
QVector<ListingLine> baseListing(const BasePanelView& v);

}  // namespace mv
