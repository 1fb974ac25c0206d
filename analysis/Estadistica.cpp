/*
 * A window that shows the series of one history file in the data folder, one line per series, with
 * two grids under them. The first grid holds the mean and the distribution of seven counts, and
 * the second does the same for the sums; both come from `summarize` over the listed lines. On
 * load, the file list is filled with the folder's ".dat" files, and the current season, read from
 * the season file, picks the history file to show. Clicking another file shows that one instead.
 * Both paths go through `calcula`, which rebuilds `Label2`, `List1` and both grids. The menus
 * print the list with a heading, print the whole window, or show help.
 */
#include "analysis/Estadistica.h"

#include "analysis/history.h"

#include <QDir>

#include "analysis/statistics.h"
#include "base/text.h"
#include "main/V1ravudS.h"
#include "main/data_folder.h"
#include "main/season_file.h"

namespace mv {

namespace {

using platform::Buttons;
using platform::Icon;

// Line break used to join the lines of the help text.
const QString kCrLf = QStringLiteral("\r\n");
const QString kFixedFont = QStringLiteral("Lucida Console");
const QString kPrinterTitle = QStringLiteral("IMPRESORA!!");

// Writes a count through `FormatText` with the pattern "@@", for the grid's narrow count cells.
QString twoPlaces(int n) {
    return FormatText(QString::number(n), QStringLiteral("@@"));
}

}  // namespace

// Lays out the controls and menus and binds their events. No file is read here; that waits for the
// Load event.
Estadistica::Estadistica(V1ravudS& main) : main_(main) {
    name = QStringLiteral("Estadistica");
    caption = QStringLiteral("ESTADISTICA DE LAS ULTIMAS QUINIELAS, MÁXIMO 70");
    rect = Rect{600, 10, 10350, 9045};
    // As wide as the window lets it: its caption passes the list's lines.
    add(Label1, QStringLiteral("Label1")).rect = {60, 60, 10230, 255};
    Label1.fontName = kFixedFont;
    Label1.heads = &List1;
    Label1.caption = QStringLiteral(
        " Nº|   S  E  R  I  E  S  — 14   |s15|-1-|-X-|-2-|Var|Rup|Sum|SgX|Sg2| Elija un File?");
    // Uses the same fixed font as `Label1`, so each series line's fields stay under the heading's
    // columns.
    add(List1, QStringLiteral("List1")).rect = {60, 330, 7400, 5790};
    List1.fontName = kFixedFont;
    add(File1, QStringLiteral("File1")).rect = {7620, 330, 2640, 3600};
    add(Label2, QStringLiteral("Label2")).rect = {7620, 4020, 2640, 1200};
    // 8 rows by 19 columns: a heading row, then one row per count. Column 0 holds the row's name,
    // column 1 its mean, and columns 2 to 18 how many series have each value from 0 to 16.
    add(tablas, QStringLiteral("tablas")).rect = {60, 6210, 10245, 1950};
    tablas.fontName = kFixedFont;
    // 2 rows by 24 columns: a heading row and one row of results, with the mean in column 0 and
    // the counts of each sum from 1 to 23 in columns 1 to 23.
    add(tablas2, QStringLiteral("tablas2")).rect = {60, 8250, 10245, 510};
    tablas2.fontName = kFixedFont;

    addMenu(mnuImprimir, QStringLiteral("mnuImprimir"), QStringLiteral("Imprime Lista    "));
    addMenu(mnuIestdist, QStringLiteral("mnuIestdist"), QStringLiteral("Imprime ventana       "));
    addMenu(mnuayuda, QStringLiteral("mnuayuda"), QStringLiteral("Ayuda"));

    on(Event::Load, [this] { Form_Load(); });
    on(File1, Event::Click, [this] { File1_Click(); });
    on(mnuImprimir, Event::Click, [this] { mnuImprimir_Click(); });
    on(mnuIestdist, Event::Click, [this] { mnuIestdist_Click(); });
    on(mnuayuda, Event::Click, [this] { mnuayuda_Click(); });
    // Closing discards the window: the next opening loads the season's file anew.
    on(Event::Unload, [](int&) {});
}

void Estadistica::abre() {
    if (isShown()) {
        bringToFront();
        return;
    }
    show(main_, false);
}

void Estadistica::fillFiles() {
    QStringList names =
        QDir(main_.dire)
            .entryList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    // Any letter case of ".dat", as the pattern of a desktop file list takes it.
    names.removeIf(
        [](const QString& n) { return !n.endsWith(QStringLiteral(".dat"), Qt::CaseInsensitive); });
    File1.clear();
    File1.items = names;
}

// Each load puts the window back to its size, empties the grid and the list, lists the folder's
// files again, and shows the current season's file.
void Estadistica::Form_Load() {
    rect = Rect{600, 10, 10350, 9045};
    List1.rect.height = 5790;
    tablas.clear();
    List1.clear();
    fillFiles();
    calcula(1);
}

void Estadistica::File1_Click() {
    // A click that leaves nothing selected (index -1) changes nothing.
    if (File1.listIndex < 0) return;
    // `calcula(2)` reads whatever `ficheroEst` holds, so the chosen name must be stored before the
    // call.
    ficheroEst = File1.item(File1.listIndex);
    tablas.clear();
    List1.clear();
    calcula(2);
}

// Mode 1 first derives `ficheroEst` from the season; mode 2 takes it as it stands. `problem` keeps
// the first reason there is nothing to show, and the series file is read only while `problem` is
// empty. The grids are filled in every case, so after a failure they show their headings and the
// summary of an empty list.
void Estadistica::calcula(int mode) {
    QString problem;  // why there are no series to show
    if (mode == 1) {
        const SeasonRead read = readSeasonFile(dataFile(main_.dire, kSeasonFileName));
        const Season& season = read.season;
        // An unreadable season file or an empty season clears the name, so `Label2` shows only the
        // reason.
        if (!read.failure && !season.temporada().isEmpty()) {
            ficheroEst = historyFileName(season.temporada());
            // An empty name from `historyFileName` is reported as a season that does not end in
            // two digits.
            if (ficheroEst.isEmpty())
                problem = QStringLiteral("La temporada \"") + season.temporada() +
                          QStringLiteral("\" no acaba en dos cifras");
        } else {
            ficheroEst.clear();
            problem = QStringLiteral("No se puede leer la temporada de ") + kSeasonFileName;
        }
    }
    QStringList series;
    if (problem.isEmpty()) {
        SeriesRead read = readSeriesFile(dataFile(main_.dire, ficheroEst));
        if (read.failure)
            problem = read.failure.reason;
        else
            series = std::move(read.series);
    }
    // For example, a file "F.dat" with 3 series shows "... F.dat  Ser:=3". On a problem, the name
    // is followed by the reason instead.
    Label2.caption =
        problem.isEmpty()
            ? QStringLiteral("... ") + ficheroEst + QStringLiteral("  Ser:=") + Str(series.size())
            : QStringLiteral("... ") + ficheroEst + QStringLiteral("  ") + problem;
    List1.clear();
    // Series are numbered from 1 in the order the file gives them.
    for (int i = 0; i < series.size(); ++i) List1.items.append(seriesLine(i + 1, series[i]));
    // Kept for the printed heading in `mnuImprimir_Click`.
    nseries = List1.listCount();

    tablas.setColWidth(0, 2600);
    tablas.setColWidth(1, 800);
    for (int c = 2; c <= 18; ++c) tablas.setColWidth(c, 400);
    // The first column takes what the sums leave of the grid's width, so that
    // "SUMAS/Mdia" stands at the window's size.
    tablas2.setColWidth(0, tablas2.rect.width - 23 * 400);
    for (int c = 1; c <= 23; ++c) tablas2.setColWidth(c, 400);
    tablas.setText(0, 0, QStringLiteral("Valores Representativos"));
    tablas.setText(0, 1, QStringLiteral("Media"));
    // Column j+2 is headed by the value j, from 00 to 16.
    for (int j = 0; j <= 16; ++j) tablas.setText(0, j + 2, twoPlaces(j));
    const char* rows[] = {
        "Media y Moda de     —1—:", "Media y Moda de     —X—:", "Media y Moda de     —2—:",
        "Media y Moda  Variantes:", "Media y Moda RUPTURAS:  ", "Media y Moda SEGUIDOS X:",
        "Media y Moda SEGUIDOS 2:"};
    for (int k = 1; k <= 7; ++k) tablas.setText(k, 0, QString::fromUtf8(rows[k - 1]));
    tablas2.setText(0, 0, QStringLiteral("SUMAS/Mdia"));
    for (int j = 1; j <= 23; ++j) tablas2.setText(0, j, twoPlaces(j));

    // Summarizes the formatted lines just shown, not the raw series, so the grids describe exactly
    // what the list displays.
    const StatisticsSummary s = summarize(List1.items);
    for (int k = 1; k <= 7; ++k) {
        tablas.setText(k, 1, meanText(s.means[size_t(k - 1)]));
        for (int j = 0; j <= 16; ++j)
            tablas.setText(k, j + 2, twoPlaces(s.counts[size_t(k - 1)][size_t(j)]));
    }
    tablas2.setText(1, 0, meanText(s.sumMean));
    // Index 0 of `sumCounts` is never shown; only sums 1 to 23 have columns.
    for (int j = 1; j <= 23; ++j) tablas2.setText(1, j, twoPlaces(s.sumCounts[size_t(j)]));
}

// Prints a heading with the series count and today's date, a rule, the column heading, every list
// line and a closing line. Any printer error aborts the listing and is shown under the printer
// title.
void Estadistica::mnuImprimir_Click() {
    platform::Printer& p = main_.Printer;
    try {
        p.setFont(kFixedFont, 9);
        p.print({QStringLiteral("COLUMNAS, VARIABLES Y ESTADISTICA DE ") + Str(nseries) +
                 QStringLiteral(" QUINIELAS ") +
                 main_.now().date().toString(QStringLiteral("dd/MM/yyyy"))});
        p.print({QString(75, QChar(0x2014))});
        p.print({Label1.caption});
        for (const QString& line : List1.items) p.print({line});
        p.print({QStringLiteral("—— Morvalen 1X2 ——")});
        p.endDoc();
    } catch (const platform::PrinterError& e) {
        main_.abortListing();
        main_.desk.message(e.description(), e.title(kPrinterTitle), Icon::None, Buttons::Ok);
    }
}

// Prints the form as it stands on screen, looked up by its `name`.
void Estadistica::mnuIestdist_Click() {
    platform::Printer& p = main_.Printer;
    try {
        p.setFont(kFixedFont, 9);
        p.printForm(name);
        p.endDoc();
    } catch (const platform::PrinterError& e) {
        main_.abortListing();
        main_.desk.message(e.description(), e.title(kPrinterTitle), Icon::None, Buttons::Ok);
    }
}

void Estadistica::mnuayuda_Click() {
    const QString text =
        QStringLiteral(" Permite obtener las estadísticas particulares, ") + kCrLf +
        QStringLiteral(" de las últimas quinielas aparecidas o de otras temporadas.") + kCrLf +
        QStringLiteral(" Debe generar un file con el nombre de ") + kCrLf +
        QStringLiteral(" —Fquinielas+(Año temporada con dos dígitos(06) + \".dat\"—, ") + kCrLf +
        QStringLiteral(" que no pase de 70 series, ") + kCrLf +
        QStringLiteral(" Puede visualizar el file deseado ") + kCrLf +
        QStringLiteral(" eligiendolo de la lista.");
    main_.desk.message(text, QStringLiteral(" File de últimas quinielas"), Icon::Information,
                       Buttons::Ok);
}

}  // namespace mv
