/*
 * Records print calls as pages of lines in the open job `current`, keeping the unfinished text in
 * `line`. Every call except abortDoc passes check first and may throw. endDoc moves the job into
 * documents, abortDoc into aborted, and both then start an empty job.
 */
#include "platform/testing/text_printer.h"

namespace mv::platform {

// failAfter counts passing calls down: at 2, two calls pass and the third throws, and so does
// every later call, as failing stays set; -1 never trips.
void TextPrinter::check() {
    if (failAfter == 0) failing = true;
    if (failAfter > 0) --failAfter;
    if (!failing) return;
    ++refused;
    throw PrinterError(failure);
}

// The first page is made on demand, so a job holds pages only once something is written to it.
TextPrinter::Page& TextPrinter::page() {
    if (current.pages.isEmpty()) current.pages.append(Page());
    return current.pages.last();
}

void TextPrinter::setFont(const QString& name, int size) {
    check();
    fontName = name;
    fontSize = size;
}

void TextPrinter::print(const QVector<PrintItem>& items, bool continueLine) {
    check();
    // Lines pushed out by tabs go to the page first; the unfinished rest stays in `line` when
    // continueLine is set.
    page().append(layoutPrintItems(&line, items));
    if (!continueLine) {
        page().append(line);
        line.clear();
    }
}

void TextPrinter::newPage() {
    check();
    if (!line.isEmpty()) {
        page().append(line);
        line.clear();
    }
    // Makes sure the page being ended exists, so a newPage on an empty job leaves one empty page
    // before the new one.
    page();
    current.pages.append(Page());
}

void TextPrinter::endDoc() {
    check();
    // Nothing printed since the last end of the job: there is no document to send.
    if (current.pages.isEmpty() && line.isEmpty() && current.forms.isEmpty()) return;
    if (!line.isEmpty()) {
        page().append(line);
        line.clear();
    }
    // A new page right before the end of the job prints no blank sheet.
    if (current.pages.size() > 1 && current.pages.last().isEmpty()) current.pages.removeLast();
    formsPrinted += current.forms;
    documents.append(current);
    current = Document();
}

void TextPrinter::abortDoc() noexcept {
    if (current.pages.isEmpty() && line.isEmpty() && current.forms.isEmpty()) return;
    if (!line.isEmpty()) page().append(line);
    line.clear();
    aborted.append(current);
    current = Document();
}

void TextPrinter::printForm(const QString& formName) {
    check();
    formsPrinted.append(formName);
}

void TextPrinter::printFormPage(const QString& formName) {
    check();
    current.forms.append(formName);
}

QStringList TextPrinter::currentLines() const {
    QStringList out;
    for (const auto& p : current.pages) out += p;
    if (!line.isEmpty()) out.append(line);
    return out;
}

}  // namespace mv::platform
