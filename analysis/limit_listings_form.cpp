// The "Imprime" buttons of the two limit panels: what the panel shows, on paper.
#include "analysis/counts.h"
#include "analysis/limit_listings.h"
#include "analysis/panels_form.h"
#include "main/V1ravudS.h"

namespace mv {

namespace {

using platform::PrinterError;
using platform::PrintItem;

QVector<PrintItem> printItems(const ListingLine& line) {
    QVector<PrintItem> items;
    for (const ListingItem& item : line) {
        if (const auto* text = std::get_if<QString>(&item))
            items.append(*text);
        else if (const auto* tab = std::get_if<ListingTab>(&item))
            items.append(platform::Tab{tab->column});
        else
            items.append(platform::Number{std::get<ListingNumber>(item).value});
    }
    return items;
}

// An empty line, the short header, the lines, the end; a printer failure
// discards the job and is shown.
void printListing(V1ravudS& w, const QVector<ListingLine>& lines) {
    try {
        w.Printer.print({});
        w.encabeza(2);
        for (const ListingLine& line : lines) w.Printer.print(printItems(line));
    } catch (const PrinterError& e) {
        w.abortListing();
        w.desk.message(e.description(), QStringLiteral("   A V I S O"), platform::Icon::None,
                       platform::Buttons::Ok);
        return;
    }
    w.impref(1);
}

}  // namespace

void Command71_Click(V1ravudS& w) {
    GroupPanelView v;
    v.fileName = w.cd1.FileName;
    for (int i = 0; i <= 5; ++i) v.lists[size_t(i)] = w.List2(i).items;
    for (int s = 0; s <= 1; ++s) {
        v.names[size_t(s)] = w.Text44(s).text;
        v.counts[size_t(s)] = w.Text37(s).text;
    }
    for (int k = 1; k <= 12; ++k) v.limits[size_t(k - 1)] = w.Text4(k).text;
    printListing(w, groupListing(v));
}

void Command69_Click(V1ravudS& w) {
    BasePanelView v;
    QStringList joined;
    for (int c = 0; c < 6; ++c) {
        joined << w.tablac.joined(c);
        for (int r = 1; r <= 15; ++r) v.cells[size_t(c)] << w.tablac.text(r, c);
        v.limits[size_t(c)] = w.Text4(13 + c).text;
    }
    // Counted here, as the listing does: `ncolBase` stays the generator's.
    v.columns = baseColumnsInUse(joined);
    for (int i = 1; i <= 10; ++i) v.lists[size_t(i - 1)] = w.List5(i).items;
    for (int s = 0; s <= 1; ++s) {
        v.names[size_t(s)] = w.Text43(s).text;
        v.counts[size_t(s)] = w.Text23(s).text;
    }
    printListing(w, baseListing(v));
}

}  // namespace mv
