// The printed pictures of a combination: the listing of a development as slips
// side by side, and the lines of the combination sheet.
#pragma once

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <functional>

#include "base/outcome.h"
#include "platform/print_items.h"

namespace mv {

// One item of a print statement: a text as it stands, a tab to a column (from
// 1), or a whole number printed with its sign place and a blank behind; the
// printer's own items, handed on as they are.
using ListingItem = platform::PrintItem;
// A print statement: its items; the line ends with it unless `continued`.
struct ListingStatement {
    QVector<ListingItem> items;
    bool continued = false;
};
using ListingSink = std::function<void(const ListingStatement&)>;

struct ListingOutcome {
    enum Kind { Printed, Empty };
    Kind kind = Empty;  // when nothing failed
    qint64 bets = 0;
    Failure failure;  // Read: the development could not be read
};
// Prints the development that `device` holds as blocks of eleven slips of
// eight bets, `shownName` naming it in the heading; reads the file in blocks of
// whole columns. Nothing is printed for a file without a bet.
ListingOutcome listDevelopment(QIODevice& device, const QString& shownName,
                               const ListingSink& sink);
ListingOutcome listDevelopment(const QString& path, const QString& shownName,
                               const ListingSink& sink);

// ---- The combination sheet ----

// What the sheet reads of the main window.
struct SheetSource {
    std::array<QString, 17> names;                          // tablae, rows 0..16
    std::array<std::array<QString, 6>, 17> tabla;           // columns 0..5
    std::array<std::array<QString, 6>, 17> tablac;          // C1..C6
    std::array<QString, 17> result;                         // tab15 column 0
    std::array<std::array<QString, 3>, 16> percentages;     // tabla4 columns 0..2
    std::array<QString, 3> counts;                          // tabla5 row 1: triples, doubles, fixed
    std::array<QString, 6> tbla1, tbla2;                    // rows 0..5
    QString combination, development;                       // tabla3 rows 3 and 4
    std::array<QString, 19> limits;                         // Text4(1..18)
    QString rejectedGeneral;                                // Text8(17)
    std::array<QString, 3> rejectedGroups;                  // List23(0) items 0..2
    std::array<QString, 6> rejectedBase;                    // List23(1) items 0..5
    QString rejectedByGroups, rejectedByBase, rejectedAll;  // Text34, Text35, Text36
    QString cpasov;
    QString shortDate;  // today in the short form of the program's (Spanish) locale
};

// The separator printed after sheet lines 0 and 15.
extern const QString kSheetSeparator;
// The 26 lines of the sheet.
QStringList combinationSheet(const SheetSource& s);

}  // namespace mv
