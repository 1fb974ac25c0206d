// The bet-slip window on screen: opened modally from the main window's menu
// on a small AD243 file, a run of three slips printed without a printer (three
// PDF pages in the data folder), and the printed image rendered by the same
// code at 5 twips a pixel: every mark and header text inks only its own
// character cell, and nothing else of the window reaches the paper.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "gui/drawingpainter.h"
#include "gui/formwindow.h"
#include "gui/qtprinter.h"
#include "output/slip_settings.h"
#include "platform/testing/scripted_desktop.h"
#include "program/mainform.h"
#include "tests/output/slip_fixtures.h"

using namespace mv;
using namespace mv::testing;
using mv::gui::FormWindow;
using mv::gui::QtPrinter;

namespace {

// A drawn text's character cell in twips, in the font the page is painted
// with: its top-left corner at the text's position, as wide as the text and
// as high as the font's line.
QRectF drawnTextCell(const DrawnText& t) {
    const QFontMetricsF fm(gui::drawingFont(t));
    const qreal width = qMax(fm.horizontalAdvance(t.text), fm.boundingRect(t.text).right());
    return QRectF(t.x, t.y, width, fm.height());
}

constexpr int kTwipsPerPixel = 5;

struct Printed {
    QImage image;
    QList<DrawnText> texts;
};

// Runs `act` on the slip window once it is on screen; after a few tries
// without it, unloads the form so that the modal show never waits forever.
void whenShown(MainForm& w, const std::function<void(FormWindow*)>& act, int tries = 100) {
    QTimer::singleShot(10, [&w, act, tries] {
        FormWindow* slips = FormWindow::find(QStringLiteral("boletomv"));
        if ((!slips || !slips->isVisible()) && tries > 0) return whenShown(w, act, tries - 1);
        act(slips);
        if (w.boletomv && w.boletomv->isLoaded()) w.boletomv->unload();
    });
}

bool isInk(QRgb p) {
    return qRed(p) < 200 || qGreen(p) < 200 || qBlue(p) < 200;
}

int pdfPages(const QByteArray& pdf) {
    int pages = 0;
    for (qsizetype at = pdf.indexOf("/Type /Page"); at >= 0;
         at = pdf.indexOf("/Type /Page", at + 1))
        if (pdf.mid(at + 11, 1) != "s") ++pages;
    return pages;
}

}  // namespace

class TestGuiSlips : public QObject {
    Q_OBJECT

  private slots:
    void printARunOfThreeAtPhysicalSize();
};

void TestGuiSlips::printARunOfThreeAtPhysicalSize() {
    QTemporaryDir dir;
    platform::ScriptedDesktop desk;
    QtPrinter printer(desk, dir.path());
    printer.printerAvailable = [] { return false; };
    MainForm w(desk, printer, dir.path());
    w.load();
    w.Text11.text = QStringLiteral("12");
    QVERIFY(!writeDefaultSlipSettings(w.dire + "configmv.cfg", QString(), QString()));
    QFile ad(w.dire + "ad243");
    QVERIFY(ad.open(QIODevice::WriteOnly));
    ad.write(ad243File(3));
    ad.close();
    desk.files.push_back(ad.fileName());

    // Every image printed is also rendered, by the same code, at 5 twips a pixel.
    QList<Printed> printed;
    const auto standard = printer.formImage;
    printer.formImage = [&](const QString& name) {
        QtPrinter::FormImage image = standard(name);
        if (image.paint && w.boletomv) {
            QImage rendered(image.twips / kTwipsPerPixel, QImage::Format_RGB32);
            rendered.fill(Qt::white);
            QPainter p(&rendered);
            image.paint(p, 1.0 / kTwipsPerPixel);
            p.end();
            printed.append({rendered, w.boletomv->drawing.texts()});
        }
        return image;
    };

    FormWindow main(w);
    main.refresh();
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QAction* open = main.action(QStringLiteral("mnuIboletos"));
    QVERIFY(open && open->isVisible());

    QSize client;
    QString caption;
    bool linesShown = false;
    whenShown(w, [&](FormWindow* slips) {
        if (!slips) return;
        caption = slips->windowTitle();
        client = slips->widget(QStringLiteral("Label13"))->parentWidget()->size();
        linesShown = slips->widget(QStringLiteral("Line1(0)"))->isVisible();
        slips->action(QStringLiteral("mnuIboleto"))->trigger();
    });
    open->trigger();

    QCOMPARE(caption, QStringLiteral("IMPRIME BOLETOS: QUINIELAS..   AD243,  *.TXT ....."));
    QCOMPARE(client, QSize(544, 613));
    QVERIFY(linesShown);
    QVERIFY(!w.boletomv->isLoaded());  // closing unloaded it

    // One PDF of three pages in the data folder, and the user told where.
    const QStringList pdfs = QDir(dir.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    QCOMPARE(pdfs.size(), 1);
    QFile pdf(QDir(dir.path()).filePath(pdfs[0]));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray pdfBytes = pdf.readAll();
    QCOMPARE(pdfPages(pdfBytes), 3);
    // Drawn as texts and lines, not as a page-sized picture: small, with fonts.
    QVERIFY2(pdfBytes.size() < 400 * 1024, qPrintable(QString::number(pdfBytes.size())));
    QVERIFY(pdfBytes.contains("/Font"));
    QVERIFY(desk.messageTexts().last().contains(pdfs[0]));

    QCOMPARE(printed.size(), 3);
    for (const Printed& page : printed) {
        QCOMPARE(page.texts.size(), 6 + 1 + 8 * 14);
        QCOMPARE(page.image.size(), QSize(8160 / kTwipsPerPixel, 9195 / kTwipsPerPixel));
        // Each text's cell, in pixels, with two pixels of tolerance.
        QList<QRect> cells;
        for (const DrawnText& t : page.texts) {
            const QRectF c = drawnTextCell(t);
            cells.append(QRectF(c.topLeft() / kTwipsPerPixel, c.size() / kTwipsPerPixel)
                             .toAlignedRect()
                             .adjusted(-2, -2, 2, 2));
        }
        QList<int> inkPerCell(cells.size(), 0);
        int outside = 0;
        QPoint firstOutside;
        for (int y = 0; y < page.image.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(page.image.constScanLine(y));
            for (int x = 0; x < page.image.width(); ++x) {
                if (!isInk(row[x])) continue;
                bool inside = false;
                for (int i = 0; i < cells.size(); ++i)
                    if (cells[i].contains(x, y)) {
                        ++inkPerCell[i];
                        inside = true;
                    }
                if (!inside && outside++ == 0) firstOutside = QPoint(x, y);
            }
        }
        QVERIFY2(outside == 0, qPrintable(QStringLiteral("%1 pixels of ink outside the cells, the "
                                                         "first at %2, %3")
                                              .arg(outside)
                                              .arg(firstOutside.x())
                                              .arg(firstOutside.y())));
        for (int i = 0; i < cells.size(); ++i)
            QVERIFY2(inkPerCell[i] > 0, qPrintable(page.texts[i].text));
    }
    // Any window prints the same way: the main window's image, grids and all.
    const QtPrinter::FormImage mainImage = standard(QStringLiteral("V1ravudS"));
    QVERIFY(mainImage.paint);
    QImage screen(mainImage.twips / 15, QImage::Format_RGB32);
    screen.fill(Qt::white);
    QPainter painter(&screen);
    mainImage.paint(painter, 1.0 / 15);
    painter.end();
    QCOMPARE(screen.pixelColor(screen.width() / 2, screen.height() - 2) == QColor(Qt::white),
             false);

    // The slip numbers of the three pages.
    QCOMPARE(printed[0].texts[5].text, QStringLiteral("1"));
    QCOMPARE(printed[2].texts[5].text, QStringLiteral("3"));
}

QTEST_MAIN(TestGuiSlips)
#include "test_gui_slips.moc"
