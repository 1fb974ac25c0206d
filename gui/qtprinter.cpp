#include "gui/qtprinter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStorageInfo>
#include <cerrno>

#include <sys/resource.h>

#include "base/file_errors.h"
#include "gui/formwindow.h"

namespace mv::gui {

using platform::PrinterError;

namespace {

// Listings are laid out by character columns: whatever font they ask for, they
// get the fixed-pitch one at the size asked. The size is given in the printer's
// pixels, so that the recorded page draws the same on the printer.
QFont listingFont(int points, int dpi) {
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    f.setPixelSize(qMax(1, (qMax(1, points) * dpi + 36) / 72));
    return f;
}

// Whether the PDF file at `path` was written to its end: Qt's PDF writer does
// not tell a write that failed, and a file cut short (a full disk) has no end
// of file marker.
bool pdfComplete(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() < 5) return false;
    f.seek(qMax<qint64>(0, f.size() - 64));
    return f.read(64).contains("%%EOF");
}

// Why the disk took the file at `path` only in part, as far as can be told
// once the writer has given up: a limit on the size of a file it reached, or a
// disk left with no room worth the name; 0 when neither.
int cutReason(const QString& path) {
    struct rlimit limit {};
    const qint64 size = QFileInfo(path).size();
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        quint64(size) >= quint64(limit.rlim_cur))
        return EFBIG;
    QStorageInfo disk(QFileInfo(path).absolutePath());
    if (disk.isValid() && disk.bytesAvailable() < 64 * 1024) return ENOSPC;
    return 0;
}

PrinterError fileLost(const QString& text) {
    return PrinterError(text, PrinterError::Lost::InFile);
}

}  // namespace

QtPrinter::QtPrinter(platform::Desktop& desktop, const QString& dataFolder)
    : desktop_(desktop), dataFolder_(dataFolder) {
    printerAvailable = [] { return !QPrinterInfo::availablePrinters().isEmpty(); };
    formImage = [](const QString& formName) {
        FormImage image;
        FormWindow* w = FormWindow::find(formName);
        if (!w) return image;
        image.twips = w->imageTwips();
        image.paint = [formName](QPainter& painter, double unitsPerTwip) {
            if (FormWindow* window = FormWindow::find(formName))
                window->renderImage(painter, unitsPerTwip);
        };
        return image;
    };
}

QtPrinter::~QtPrinter() {
    // A job still open when the program ends is printed as it stands.
    if (!painter_) return;
    try {
        sendJob();
    } catch (const PrinterError&) {
        // Nobody is left to tell.
    }
}

std::unique_ptr<QPrinter> QtPrinter::makePrinter(QString* pdfFile) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(QStringLiteral("Morvalen 1X2"));
    pdfFile->clear();
    if (!printerAvailable()) {
        const QString file = freePdfName();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
        printer->setPageSize(QPageSize(QPageSize::A4));
        *pdfFile = file;
    }
    return printer;
}

QString QtPrinter::freePdfName() const {
    const QString stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    const QDir folder(dataFolder_);
    QString file = folder.filePath(QStringLiteral("listado-%1.pdf").arg(stamp));
    for (int n = 2; QFileInfo::exists(file); ++n)
        file = folder.filePath(QStringLiteral("listado-%1-%2.pdf").arg(stamp).arg(n));
    return file;
}

void QtPrinter::openJob() {
    if (painter_) return;
    QString pdf;
    auto printer = makePrinter(&pdf);
    // The job is drawn at its end: whether it can go anywhere is known now.
    if (!pdf.isEmpty()) {
        QFile probe(pdf);
        if (!probe.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw fileLost(QStringLiteral("No se puede crear el archivo del listado: ") +
                           QDir::toNativeSeparators(pdf) + QStringLiteral("\r\n") +
                           fileErrorReasonOf(probe, true));
        probe.remove();
    } else if (!printer->isValid()) {
        throw PrinterError(QStringLiteral("La impresora no está preparada"));
    }
    printer_ = std::move(printer);
    jobPdf_ = pdf;
    pages_.clear();
    imagePages_.clear();
    widest_ = 0;
    pageBreaks_ = 0;
    pageHasImage_ = false;
    startPage();
}

void QtPrinter::startPage() {
    page_ = std::make_unique<QPicture>();
    painter_ = std::make_unique<QPainter>(page_.get());
    y_ = 0;
    imageOnPage_ = false;
}

void QtPrinter::finishPage() {
    painter_->end();
    painter_.reset();
    pages_.append(*page_);
    imagePages_.append(imageOnPage_);
    page_.reset();
}

QString QtPrinter::sendJob() {
    if (!line_.isEmpty()) {
        drawLine(line_);
        line_.clear();
    }
    finishPage();
    std::unique_ptr<QPrinter> printer = std::move(printer_);
    const QList<QPicture> pages = std::move(pages_);
    const QList<bool> imagePages = std::move(imagePages_);
    QString pdf = jobPdf_;
    jobPdf_.clear();
    pages_.clear();
    imagePages_.clear();
    // Nothing printed is cut: a job whose widest line does not fit the paper's
    // width prints at the largest size at which it does (windows' images are
    // fitted to the page already).
    const int room = printer->pageLayout().paintRectPixels(printer->resolution()).width();
    const qreal fit = widest_ > room && widest_ > 0 ? qreal(room) / widest_ : 1.0;
    widest_ = 0;
    // Another job may have taken the name meanwhile (a window printed alone).
    if (!pdf.isEmpty() && QFileInfo::exists(pdf)) {
        pdf = freePdfName();
        printer->setOutputFileName(pdf);
    }
    QPainter painter;
    if (!painter.begin(printer.get())) {
        if (!pdf.isEmpty())
            throw fileLost(QStringLiteral("No se puede crear el archivo del listado: ") +
                           QDir::toNativeSeparators(pdf));
        throw PrinterError(QStringLiteral("La impresora no está preparada"));
    }
    bool fed = true;
    for (qsizetype i = 0; i < pages.size() && fed; ++i) {
        if (i > 0) fed = printer->newPage();
        // A picture plays scaled from its own resolution to the device's; its
        // coordinates are the printer's already.
        painter.save();
        const qreal undo = qreal(pages[i].logicalDpiX()) / printer->logicalDpiX();
        painter.scale(undo, qreal(pages[i].logicalDpiY()) / printer->logicalDpiY());
        if (!imagePages.value(i)) painter.scale(fit, fit);
        if (fed) painter.drawPicture(0, 0, pages[i]);
        painter.restore();
    }
    const bool ended = painter.end();
    // A file the disk could not take whole stops the writer as a printer that
    // takes no more sheets would: it is told as what it is, a file lost.
    if (!pdf.isEmpty()) keepWholeOrRemove(pdf, fed && ended);
    if (!fed) throw PrinterError(QStringLiteral("La impresora no responde"));
    if (!ended) throw PrinterError(QStringLiteral("No se ha podido terminar la impresión"));
    return pdf;
}

void QtPrinter::keepWholeOrRemove(const QString& pdf, bool writerDone) {
    if (writerDone && pdfComplete(pdf)) return;
    // What is there is no listing: it goes, and the message says what is left.
    const QString shown = QDir::toNativeSeparators(pdf);
    const int why = cutReason(pdf);
    const bool removed = QFile::remove(pdf);
    throw fileLost(QStringLiteral("No se ha podido escribir entero el archivo del listado") +
                   (removed ? QStringLiteral(", que se ha borrado: ")
                            : QStringLiteral(", que queda incompleto: ")) +
                   shown + (why ? QStringLiteral("\r\n") + fileErrorText(why, pdf) : QString()));
}

void QtPrinter::drawLine(const QString& text) {
    const QFont font = listingFont(fontSize_, printer_->resolution());
    painter_->setFont(font);
    const QFontMetrics fm(font, printer_.get());
    const int pageHeight = printer_->pageLayout().paintRectPixels(printer_->resolution()).height();
    if (pageBreaks_ == 0 && y_ > 0 && y_ + fm.lineSpacing() > pageHeight) pageBreaks_ = 1;
    if (pageHasImage_) {
        pageBreaks_ = qMax(pageBreaks_, 1);  // a listing never prints over a window's image
        pageHasImage_ = false;
    }
    for (; pageBreaks_ > 0; --pageBreaks_) {
        finishPage();
        startPage();
    }
    if (!text.isEmpty()) {
        painter_->drawText(QPoint(0, y_ + fm.ascent()), text);
        widest_ = qMax(widest_, fm.horizontalAdvance(text));
    }
    y_ += fm.lineSpacing();
}

void QtPrinter::setFont(const QString& name, int size) {
    fontName_ = name;
    fontSize_ = size;
}

void QtPrinter::print(const QVector<platform::PrintItem>& items, bool continueLine) {
    openJob();
    for (const QString& done : platform::layoutPrintItems(&line_, items)) drawLine(done);
    if (!continueLine) {
        drawLine(line_);
        line_.clear();
    }
}

void QtPrinter::newPage() {
    openJob();
    if (!line_.isEmpty()) {
        drawLine(line_);
        line_.clear();
    }
    // The sheet is fed when something is printed on the new page: a new page right
    // before the end of the job leaves no blank sheet.
    ++pageBreaks_;
}

void QtPrinter::endDoc() {
    if (!painter_) return;  // nothing printed since the last end of document
    const QString pdf = sendJob();
    if (!pdf.isEmpty()) tellPdf(pdf);
}

void QtPrinter::abortDoc() noexcept {
    painter_.reset();
    page_.reset();
    pages_.clear();
    imagePages_.clear();
    widest_ = 0;
    printer_.reset();
    jobPdf_.clear();
    line_.clear();
    pageBreaks_ = 0;
    pageHasImage_ = false;
    y_ = 0;
}

QtPrinter::FormImage QtPrinter::imageOf(const QString& formName) const {
    FormImage image = formImage ? formImage(formName) : FormImage();
    if (!image.paint || image.twips.isEmpty())
        throw PrinterError(QStringLiteral("No se encuentra la ventana ") + formName);
    return image;
}

void QtPrinter::paintImage(QPrinter& printer, QPainter& painter, const FormImage& image) {
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    double unitsPerTwip = printer.resolution() / 1440.0;
    const double fit = qMin(page.width() / (image.twips.width() * unitsPerTwip),
                            page.height() / (image.twips.height() * unitsPerTwip));
    if (fit < 1) unitsPerTwip *= fit;
    painter.save();
    image.paint(painter, unitsPerTwip);
    painter.restore();
}

void QtPrinter::printForm(const QString& formName) {
    const FormImage image = imageOf(formName);
    // The window goes on a page of its own, whatever listing is open.
    QString pdf;
    auto printer = makePrinter(&pdf);
    printer->setPageOrientation(image.twips.width() > image.twips.height() ? QPageLayout::Landscape
                                                                           : QPageLayout::Portrait);
    QPainter painter;
    if (!painter.begin(printer.get())) {
        if (!pdf.isEmpty())
            throw fileLost(QStringLiteral("No se puede crear el archivo: ") +
                           QDir::toNativeSeparators(pdf));
        throw PrinterError(QStringLiteral("La impresora no está preparada"));
    }
    paintImage(*printer, painter, image);
    const bool ended = painter.end();
    if (!pdf.isEmpty()) keepWholeOrRemove(pdf, ended);
    if (!ended) throw PrinterError(QStringLiteral("No se ha podido terminar la impresión"));
    if (!pdf.isEmpty()) tellPdf(pdf);
}

void QtPrinter::printFormPage(const QString& formName) {
    const FormImage image = imageOf(formName);
    openJob();
    if (!line_.isEmpty()) {
        drawLine(line_);
        line_.clear();
    }
    if (y_ > 0 || pageBreaks_ > 0 || pageHasImage_) {
        finishPage();
        startPage();
    }
    pageBreaks_ = 0;
    paintImage(*printer_, *painter_, image);
    pageHasImage_ = true;
    imageOnPage_ = true;
}

void QtPrinter::tellPdf(const QString& file) {
    lastPdf_ = file;
    desktop_.message(QStringLiteral("No hay ninguna impresora instalada. El listado se ha "
                                    "guardado en el archivo:\r\n") +
                         QDir::toNativeSeparators(file),
                     QStringLiteral("Imprimir"), platform::Icon::Information,
                     platform::Buttons::Ok);
}

}  // namespace mv::gui
