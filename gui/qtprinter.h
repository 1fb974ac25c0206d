// The system printer with Qt. Listings are drawn line by line in a fixed-pitch
// font; a job opens at the first print after the last end of document and stays
// open across events until the next end of document. Its pages are recorded and
// reach the printer only at the end of document, so that a job aborted part-way
// leaves nothing on paper (Qt cannot withdraw a document once begun). Without a
// configured printer each job goes to a PDF file in the data folder, and the
// user is told where.
#pragma once

#include <QList>
#include <QPicture>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>

#include "platform/desktop.h"
#include "platform/printer.h"

class QPainter;
class QPrinter;

namespace mv::gui {

class QtPrinter : public platform::Printer {
  public:
    QtPrinter(platform::Desktop& desktop, const QString& dataFolder);
    ~QtPrinter() override;

    void setFont(const QString& name, int size) override;
    void print(const QVector<platform::PrintItem>& items, bool continueLine = false) override;
    void newPage() override;
    void endDoc() override;
    void abortDoc() noexcept override;
    void printForm(const QString& formName) override;
    void printFormPage(const QString& formName) override;

    // A window's image: its size in twips, and how to paint it through a
    // painter whose unit is 1/unitsPerTwip of a twip.
    struct FormImage {
        QSize twips;
        std::function<void(QPainter&, double unitsPerTwip)> paint;
    };
    // Whether a system printer is configured; by default asks Qt's printer list.
    std::function<bool()> printerAvailable;
    // The image of a form's window as it stands; by default from its open window.
    // No paint function: there is no such window.
    std::function<FormImage(const QString&)> formImage;

    bool jobOpen() const { return painter_ != nullptr; }
    // The PDF file of the last job that went to one, "" when none did.
    const QString& lastPdfFile() const { return lastPdf_; }

  private:
    // A printer ready to draw on: the system's, or a new PDF file.
    std::unique_ptr<QPrinter> makePrinter(QString* pdfFile);
    QString freePdfName() const;
    void openJob();
    // The recorded page: a new one to draw on, and the end of the current one.
    void startPage();
    void finishPage();
    // Sends the recorded pages to the printer and closes the job; returns its PDF
    // file, "" on a real printer.
    QString sendJob();
    // A job's PDF file as its writer left it: kept when the writer saw no
    // failure and the file ends whole, else removed and the loss thrown, with
    // its reason where it can be told.
    static void keepWholeOrRemove(const QString& pdf, bool writerDone);
    void drawLine(const QString& text);
    void tellPdf(const QString& file);
    FormImage imageOf(const QString& formName) const;
    // Paints the image at its physical size from the top-left corner of the
    // printable area, shrunk only when it does not fit the page.
    static void paintImage(QPrinter& printer, QPainter& painter, const FormImage& image);

    platform::Desktop& desktop_;
    QString dataFolder_;
    QString fontName_ = QStringLiteral("Lucida Console");
    int fontSize_ = 10;
    QString line_;                       // the current line, not yet drawn
    std::unique_ptr<QPrinter> printer_;  // the job's printer; its page sets the layout
    QList<QPicture> pages_;              // the job's pages drawn so far
    std::unique_ptr<QPicture> page_;     // the page being drawn
    std::unique_ptr<QPainter> painter_;  // draws on page_; set while a job is open
    QString jobPdf_;                     // the job's PDF file, "" on a real printer
    int y_ = 0;                          // top of the next line on the page
    int pageBreaks_ = 0;                 // new pages asked for and not yet begun
    bool pageHasImage_ = false;          // a window's image fills the current page
    bool imageOnPage_ = false;           // the same, kept until the page is finished
    QList<bool> imagePages_;             // of the finished pages, those of an image
    int widest_ = 0;                     // the job's widest line, in printer pixels
    QString lastPdf_;
};

}  // namespace mv::gui
