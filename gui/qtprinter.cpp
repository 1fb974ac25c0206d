#include "gui/qtprinter.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "gui/formwindow.h"

namespace mv::gui {

using platform::PrinterError;

namespace {

// Listings are laid out by character columns: whatever font they ask for, they
// get the fixed-pitch one at the size asked.
QFont listingFont(int points) {
    QFont f(QStringLiteral("DejaVu Sans Mono"));
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    f.setPointSize(qMax(1, points));
    return f;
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
    if (painter_) {
        if (!line_.isEmpty()) drawLine(line_);
        painter_->end();
    }
}

std::unique_ptr<QPrinter> QtPrinter::makePrinter(QString* pdfFile) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(QStringLiteral("Morvalen 1X2"));
    pdfFile->clear();
    if (!printerAvailable()) {
        const QString stamp =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
        const QDir folder(dataFolder_);
        QString file = folder.filePath(QStringLiteral("listado-%1.pdf").arg(stamp));
        for (int n = 2; QFileInfo::exists(file); ++n)
            file = folder.filePath(QStringLiteral("listado-%1-%2.pdf").arg(stamp).arg(n));
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
        printer->setPageSize(QPageSize(QPageSize::A4));
        *pdfFile = file;
    }
    return printer;
}

void QtPrinter::openJob() {
    if (painter_) return;
    QString pdf;
    auto printer = makePrinter(&pdf);
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(printer.get())) {
        if (!pdf.isEmpty())
            throw PrinterError(QStringLiteral("No se puede crear el archivo del listado: ") +
                               QDir::toNativeSeparators(pdf));
        throw PrinterError(QStringLiteral("La impresora no está preparada"));
    }
    printer_ = std::move(printer);
    painter_ = std::move(painter);
    jobPdf_ = pdf;
    y_ = 0;
    pageBreaks_ = 0;
    pageHasImage_ = false;
}

void QtPrinter::drawLine(const QString& text) {
    const QFont font = listingFont(fontSize_);
    painter_->setFont(font);
    const QFontMetrics fm(font, printer_.get());
    const int pageHeight = printer_->pageLayout().paintRectPixels(printer_->resolution()).height();
    if (pageBreaks_ == 0 && y_ > 0 && y_ + fm.lineSpacing() > pageHeight) pageBreaks_ = 1;
    if (pageHasImage_) {
        pageBreaks_ = qMax(pageBreaks_, 1);  // a listing never prints over a window's image
        pageHasImage_ = false;
    }
    for (; pageBreaks_ > 0; --pageBreaks_) {
        if (!printer_->newPage()) throw PrinterError(QStringLiteral("La impresora no responde"));
        y_ = 0;
    }
    if (!text.isEmpty()) painter_->drawText(QPoint(0, y_ + fm.ascent()), text);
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
    if (!line_.isEmpty()) {
        drawLine(line_);
        line_.clear();
    }
    const bool ended = painter_->end();
    painter_.reset();
    printer_.reset();
    const QString pdf = jobPdf_;
    jobPdf_.clear();
    if (!ended) throw PrinterError(QStringLiteral("No se ha podido terminar la impresión"));
    if (!pdf.isEmpty()) tellPdf(pdf);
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
            throw PrinterError(QStringLiteral("No se puede crear el archivo: ") +
                               QDir::toNativeSeparators(pdf));
        throw PrinterError(QStringLiteral("La impresora no está preparada"));
    }
    paintImage(*printer, painter, image);
    if (!painter.end()) throw PrinterError(QStringLiteral("No se ha podido terminar la impresión"));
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
        if (!printer_->newPage()) throw PrinterError(QStringLiteral("La impresora no responde"));
    }
    y_ = 0;
    pageBreaks_ = 0;
    paintImage(*printer_, *painter_, image);
    pageHasImage_ = true;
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
