// A printer for tests: records the documents it was sent, as pages of lines.
#pragma once

#include <QList>
#include <QStringList>

#include "platform/printer.h"

namespace mv::platform {

class TextPrinter : public Printer {
  public:
    using Page = QStringList;
    struct Document {
        QList<Page> pages;
        QStringList forms;  // the windows printed on pages of their own within the job
    };

    QList<Document> documents;  // the jobs ended so far
    QList<Document> aborted;    // the jobs discarded by abortDoc, as they stood
    Document current;           // the open job
    QString line;               // the current line, not yet ended
    QString fontName;
    int fontSize = 0;
    QStringList formsPrinted;  // the windows that reached the paper, alone or in a job
    bool failing = false;      // every call throws, as a printer that is not ready
    // Calls that still succeed before the printer starts failing (-1: never): a
    // failure part-way through a listing.
    int failAfter = -1;
    QString failure = QStringLiteral("La impresora no está preparada");
    int refused = 0;  // calls that threw

    void setFont(const QString& name, int size) override;
    void print(const QVector<PrintItem>& items, bool continueLine = false) override;
    void newPage() override;
    void endDoc() override;             // records nothing when no job is open
    void abortDoc() noexcept override;  // records nothing when no job is open
    void printForm(const QString& formName) override;
    void printFormPage(const QString& formName) override;

    // Lines of the open job, the current unfinished line included when not empty.
    QStringList currentLines() const;

  private:
    void check();
    Page& page();
};

}  // namespace mv::platform
