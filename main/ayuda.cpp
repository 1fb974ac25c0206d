/*
 * Builds the help window's controls and connects each event to its handler. The handlers share the
 * list's items, selection and view position with the help functions, which do the reading,
 * indexing and searching. A load clears the list and refills it from the help file in the data
 * folder, and shows a read failure on the status label. A search, started by the button or by
 * Enter in the text box, replaces the selection with the lines found and rewrites the text box.
 * Printing sends the selected lines and then a footer as one job.
 */
#include "main/ayuda.h"

#include "base/text.h"
#include "main/help.h"
#include "main/hover.h"

namespace mv {

namespace {
const QString kSearchPrompt = QStringLiteral("Texto a Buscar?");
const QString kFooter = QStringLiteral(" Morvalen 1X2, Ayuda ---------");
}  // namespace

Ayuda::Ayuda(platform::Desktop& desktop, platform::Printer& printer, const QString& folder)
    : desk(desktop), Printer(printer), dire(folder) {
    name = QStringLiteral("ayuda");
    caption = QStringLiteral("AYUDA - Morvalen 1X2");
    rect = {0, 0, 12000, 9000};

    add(List1, QStringLiteral("List1")).rect = {120, 120, 11760, 6960};
    // Several lines may be selected at once: a search selects every line it finds, and printing
    // takes all selected lines.
    List1.multiSelect = true;
    List1.fontName = QStringLiteral("Courier New");
    List1.fontSize = 9;
    add(Label1, QStringLiteral("Label1")).rect = {120, 7260, 2640, 285};
    Label1.caption = QStringLiteral("Introducir el texto a Buscar");
    add(Text1, QStringLiteral("Text1")).rect = {2820, 7200, 5580, 345};
    add(Command1, QStringLiteral("Command1")).rect = {8520, 7185, 1500, 375};
    Command1.caption = QStringLiteral("Buscar");
    add(Command3, QStringLiteral("Command3")).rect = {10140, 7185, 1740, 375};
    Command3.caption = QStringLiteral("INDICE");
    add(Command2, QStringLiteral("Command2")).rect = {120, 7680, 2640, 375};
    Command2.caption = QStringLiteral("Imprimir Seleccion");
    add(Label2, QStringLiteral("Label2")).rect = {2820, 7650, 9060, 1230};

    on(Event::Load, [this] { ayuda_Form_Load(); });
    on(Command1, Event::Click, [this] { Command1_Click(); });
    on(List1, Event::Click, [this] { List1_Click(); });
    on(Command3, Event::Click, [this] { Command3_Click(); });
    on(Command2, Event::Click, [this] { Command2_Click(); });
    on(Text1, Event::Click, [this] { Text1_Click(); });
    on(Text1, Event::KeyPress, [this](int& key) { Text1_KeyPress(key); });
    // Each of these four controls writes its hover text into the status label on mouse-over; `c`
    // is captured by value, so each handler keeps its own control.
    for (auto* c : std::initializer_list<Control*>{&Command2, &Command3, &List1, &Text1})
        on(*c, Event::MouseMove, [this, c] { Label2.caption = hover::ayuda(c->name); });
}

void Ayuda::ayuda_Form_Load() {
    // A window loaded again starts as new.
    List1.clear();
    Text1.text = kSearchPrompt;
    Label2.caption.clear();
    // The list is filled from whatever lines the read returned, even when it failed, before the
    // failure is shown.
    const help::HelpLines read = help::readLines(dire + help::kHelpFile);
    List1.items = help::entries(read.lines);
    if (read.failure)
        Label2.caption = QStringLiteral(" No se puede leer el archivo de ayuda ") + help::kHelpFile;
}

void Ayuda::Command1_Click() {
    const auto found = help::search(List1.items, Text1.text);
    // No result leaves both the list and the text box as they were.
    if (!found) return;
    // The old selection is cleared first, so only this search's lines stay selected; the first of
    // them is scrolled into view.
    List1.clearSelection();
    for (int i : found->selected) List1.setSelected(i, true);
    if (!found->selected.isEmpty()) List1.bringIntoView = found->selected.first();
    Text1.text = found->text;
}

void Ayuda::List1_Click() {
    // indexTarget decides whether the clicked line leads to another line; when it gives none, this
    // handler does nothing.
    const auto target = help::indexTarget(List1.items, List1.listIndex);
    if (!target) return;
    List1.setSelected(*target, true);
    List1.listIndex = *target;
    // The scroll position comes from viewAfterJump, which takes the target and the line count, not
    // from the target alone.
    List1.bringIntoView = help::viewAfterJump(*target, List1.listCount());
    // Focus moves to the index button, so one more click returns to the index.
    setFocus(Command3);
}

void Ayuda::Command3_Click() {
    // The third line brings the top of the list, and the index with it, back into view.
    List1.setSelected(2, true);
    List1.listIndex = 2;
    List1.bringIntoView = 0;
}

void Ayuda::Command2_Click() {
    // The printout reports no printer fault; a failure discards the job, so
    // that no half job waits for the next listing. Its file, written and then
    // lost, is told as every listing's is.
    try {
        Printer.setFont(QStringLiteral("Courier New"), 10);
        // Only what Mid gives from position 6 of each selected line is printed.
        for (int i : List1.selectedItems()) Printer.print({Mid(List1.item(i), 6)});
        Printer.print({kFooter});
        Printer.endDoc();
        Printer.setFont(QStringLiteral("Courier New"), 8);
    } catch (const platform::PrinterError& e) {
        Printer.abortDoc();
        // Only a fault whose output was lost in a file is shown; any other printer fault ends
        // silently.
        if (e.lostInFile())
            desk.message(e.description(), e.title(QString()), platform::Icon::None,
                         platform::Buttons::Ok);
        // Restoring the font may fail as well; that failure is swallowed, so the handler never
        // throws.
        try {
            Printer.setFont(QStringLiteral("Courier New"), 8);
        } catch (const platform::PrinterError&) {
        }
    }
}

void Ayuda::Text1_Click() {
    // A click empties the box, whether it holds the prompt or the numbers from the last search.
    Text1.text.clear();
}

void Ayuda::Text1_KeyPress(int& key) {
    // Every key press drops the list's selection, whether or not it is Enter.
    List1.clearSelection();
    if (key == 13) {
        key = 0;  // Enter searches; it types nothing
        Command1_Click();
    }
}

}  // namespace mv
