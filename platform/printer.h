// The system printer as the listings use it: items printed one after another,
// tab columns, whole numbers as print items, pages and the end of a job.
#pragma once

#include <QString>
#include <QVector>
#include <stdexcept>
#include <variant>

#include "platform/print_items.h"

namespace mv::platform {

// A printer failure (no printer, not ready); the listing reports its text.
class PrinterError : public std::runtime_error {
  public:
    // Where the job was lost: at the printer, or in the file it went to when
    // there is no printer (a full disk, say), which is no printer fault.
    enum class Lost { AtPrinter, InFile };
    explicit PrinterError(const QString& what, Lost where = Lost::AtPrinter)
        : std::runtime_error(what.toStdString()), where_(where) {}
    QString description() const { return QString::fromStdString(what()); }
    bool lostInFile() const { return where_ == Lost::InFile; }
    // The title of the box that tells it: `printerTitle` for a printer fault,
    // the title of the box that tells a job's file for a lost file.
    QString title(const QString& printerTitle) const {
        return lostInFile() ? QStringLiteral("Imprimir") : printerTitle;
    }

  private:
    Lost where_;
};

class Printer {
  public:
    virtual ~Printer() = default;
    virtual void setFont(const QString& name, int size) = 0;
    // Prints the items; ends the line unless `continueLine`, in which case the next
    // statement goes on from behind the last item. No items: an empty line.
    virtual void print(const QVector<PrintItem>& items, bool continueLine = false) = 0;
    virtual void newPage() = 0;
    virtual void endDoc() = 0;
    // Discards the open job after a failure part-way through a listing: nothing of
    // it reaches the paper, and the next print opens a new job. Never throws.
    virtual void abortDoc() noexcept = 0;
    // Prints the image of a whole window as it stands on screen, as a job of its own.
    virtual void printForm(const QString& formName) = 0;
    // Prints the window's image on a page of its own within the open job (opening
    // one); the job ends with endDoc. A printer without jobs prints it alone.
    virtual void printFormPage(const QString& formName) { printForm(formName); }
};

// The layout rules of print statements, shared by every printer: `line` is the
// text of the current line so far; returns the completed lines that the items
// pushed out (a tab behind the position starts a new line).
QStringList layoutPrintItems(QString* line, const QVector<PrintItem>& items);

}  // namespace mv::platform
