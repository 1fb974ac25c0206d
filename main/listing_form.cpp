// The frame of every printed listing: its header, its closing line, and the
// "5-Saltos" button that queues empty lines before the next one.
#include "base/text.h"
#include "main/V1ravudS.h"

namespace mv {

namespace {

using platform::Number;
using platform::PrintItem;
using platform::Tab;

// Passed to the caught error's title() when printGuarded reports a printer failure.
const QString kPrinterTitle = QStringLiteral("IMPRESORA!!");
// The closing mark of every listing, before its date stamp.
const QString kClosingMark = QStringLiteral(" Morvalen 1X2 --------- ");

// Blanks off both ends, and only blanks: a limit box keeps any other character.
QString trimBlanks(const QString& s) {
    // For "  12 " the first loop stops at from = 2 and the second at to = 4, giving "12". An
    // all-blank string ends with from equal to to, giving an empty string.
    qsizetype from = 0, to = s.size();
    while (from < to && s[from] == QLatin1Char(' ')) ++from;
    while (to > from && s[to - 1] == QLatin1Char(' ')) --to;
    return s.mid(from, to - from);
}

}  // namespace

// Runs the print work and returns true if it finishes. On a PrinterError it aborts the listing and
// shows the error, then returns false. Any other exception passes through to the caller.
bool V1ravudS::printGuarded(const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const platform::PrinterError& e) {
        // The job is aborted and the line count cleared before the message is shown.
        abortListing();
        desk.message(e.description(), e.title(kPrinterTitle), platform::Icon::None,
                     platform::Buttons::Ok);
        return false;
    }
}

void V1ravudS::encabeza(int mode) {
    Printer.setFont(QStringLiteral("Lucida Console"), 9);
    // Mode 2 and above prints only the short line with Text25 and skips the rest of the header.
    // The font is set in every mode.
    if (mode >= 2) {
        Printer.print({QStringLiteral("   "), Text25.text});
        return;
    }
    Printer.print({QStringLiteral(" Desarrollos Quinielísticos ")});
    Printer.print({Text8(0).text, QStringLiteral(" "), Text8(1).text, QStringLiteral(" "),
                   Text8(2).text, QStringLiteral(" Archivo= "), shownPath(nombret, 21),
                   Text25.text});
    Printer.print({tbla2.text(3, 0), QStringLiteral(" "), tbla2.text(0, 0)});
    const QString s = tbla2.text(1, 0) + QLatin1Char(' ') + tbla2.text(4, 0) + tbla2.text(2, 0) +
                      QLatin1Char(' ') + tbla2.text(5, 0);
    // The line is printed only when at least five characters are left after trimming. So four
    // blank fields, which join to two spaces, print nothing.
    if (trimBlanks(s).size() >= 5) Printer.print({s});

    // The limits line, in three statements that continue each other.
    const auto limit = [this](int k) -> PrintItem { return trimBlanks(Text4(k).text); };
    const QString blank = QStringLiteral(" ");
    Printer.print({QStringLiteral("Limites: CG:"), limit(1), blank, limit(2), blank, limit(3)},
                  true);
    Printer.print({QStringLiteral(" G1="), limit(4), blank, limit(5), blank, limit(6),
                   QStringLiteral(" G2="), limit(7), blank, limit(8), blank, limit(9),
                   QStringLiteral(" G3="), limit(10), blank, limit(11), blank, limit(12)},
                  true);
    Printer.print({QStringLiteral(" Lmtes CB1:"), limit(13), QStringLiteral(" C2:"), limit(14),
                   QStringLiteral(" C3:"), limit(15), QStringLiteral(" C4:"), limit(16),
                   QStringLiteral(" C5:"), limit(17), QStringLiteral(" C6:"), limit(18)});

    // Column titles at fixed tab stops, with the count of series from napuestas after "Series=".
    Printer.print({QStringLiteral("Nº"), Tab{4}, QStringLiteral("Ac15"), Tab{11},
                   QStringLiteral("Ac14"), Tab{16}, QStringLiteral("Ac13"), Tab{21},
                   QStringLiteral("Ac12"), Tab{26}, QStringLiteral("Ac11"), Tab{34},
                   QStringLiteral("Ac10"), Tab{40}, QStringLiteral("Series="), Number{napuestas},
                   Tab{59}, QStringLiteral("Ac.Rup.SU V-X-2 Dx2|C1C2C3C4 Lmts")});
}

void V1ravudS::abortListing() {
    Printer.abortDoc();
    resetLineCount();
}

void V1ravudS::resetLineCount() {
    nlineas = 0;
    Command5.caption = QStringLiteral("5-Saltos 0 Líneas");
}

// The argument is ignored. The closing mark and Text25 are printed, the counter is cleared and the
// document is ended, all inside printGuarded.
void V1ravudS::impref(int /*n*/) {
    printGuarded([this] {
        Printer.print({kClosingMark, Text25.text});
        resetLineCount();
        Printer.endDoc();
    });
}

void V1ravudS::Command5_Click() {
    printGuarded([this] {
        // The five empty lines are printed before the count is checked, whatever it is.
        for (int i = 0; i < 5; ++i) Printer.print({});
        // Starting from 0, clicks raise the count 5, 10, … 65. At 60 a click still adds, making
        // 65. At 65 the next click clears the count, starts a new page and ends the document.
        if (nlineas <= 60) {
            nlineas += 5;
            Command5.caption =
                QStringLiteral("5-Saltos ") + Str(nlineas) + QStringLiteral(" Líneas");
            return;
        }
        resetLineCount();
        Printer.newPage();
        Printer.endDoc();
    });
}

}  // namespace mv
