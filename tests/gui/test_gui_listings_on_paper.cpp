// Every listing of the program printed to PDF through the Qt printer: what a
// PDF reader finds on the paper holds every line the listing printed, whole,
// however wide the listing's lines are.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "analysis/analysis_form.h"
#include "base/text.h"
#include "gui/qtprinter.h"
#include "model/devfile.h"
#include "model/kinds.h"
#include "platform/testing/scripted_desktop.h"
#include "platform/testing/text_printer.h"
#include "program/mainform.h"
#include "tests/main/listings.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;

namespace {

// Hands every call to the Qt printer and to a recording one: the listing's own
// lines, and the paper they make.
struct BothPrinters : platform::Printer {
    gui::QtPrinter& paper;
    platform::TextPrinter text;
    explicit BothPrinters(gui::QtPrinter& p) : paper(p) {}
    void setFont(const QString& name, int size) override {
        paper.setFont(name, size);
        text.setFont(name, size);
    }
    void print(const QVector<platform::PrintItem>& items, bool continueLine) override {
        paper.print(items, continueLine);
        text.print(items, continueLine);
    }
    void newPage() override {
        paper.newPage();
        text.newPage();
    }
    void endDoc() override {
        paper.endDoc();
        text.endDoc();
    }
    void abortDoc() noexcept override {
        paper.abortDoc();
        text.abortDoc();
    }
    void printForm(const QString& formName) override { paper.printForm(formName); }
};

QStringList withoutBlanks(const QString& text) {
    QStringList out;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line.remove(QLatin1Char(' '));
        line.remove(QLatin1Char('\f'));
        line.remove(QLatin1Char('\r'));
        if (!line.isEmpty()) out << line;
    }
    return out;
}

struct Window {
    QTemporaryDir tmp;
    platform::ScriptedDesktop desk;
    gui::QtPrinter qt{desk, tmp.path()};
    BothPrinters printer{qt};
    MainForm form{desk, printer, tmp.path()};

    Window() {
        qt.printerAvailable = [] { return false; };
        form.load();
        form.cd1.FileName = tmp.filePath(QStringLiteral("J01.VAC"));
        form.archivos();
        prepareListings(form);
    }

    void run(const QString& listing) {
        if (listing == QLatin1String("Imprime Des. Vis.")) {
            // The AD243 window's page, with the long name of the development shown.
            form.EDITaD234.Text32.text =
                form.dire + QStringLiteral("quinielas/temporada-2026/jornada-09/J01.QUB");
            for (int c = 1; c <= 8; ++c)
                for (int r = 0; r <= 17; ++r)
                    form.EDITaD234.List3(c).addItem(QStringLiteral("1X2"));
            QVERIFY(click(form.EDITaD234, QStringLiteral("Command46")));
        } else {
            runListing(form, desk, listing);
        }
    }
};

}  // namespace

class TestGuiListingsOnPaper : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }
    void everyLineReachesThePaperWhole_data();
    void everyLineReachesThePaperWhole();
};

void TestGuiListingsOnPaper::everyLineReachesThePaperWhole_data() {
    QTest::addColumn<QString>("listing");
    for (const QString& listing : kListings + QStringList{QStringLiteral("mnuICombina"),
                                                          QStringLiteral("Imprime Des. Vis.")})
        QTest::newRow(qPrintable(listing)) << listing;
}

void TestGuiListingsOnPaper::everyLineReachesThePaperWhole() {
    QFETCH(QString, listing);
    Window w;
    w.run(listing);
    if (w.printer.text.current.pages.size() || !w.printer.text.line.isEmpty()) w.printer.endDoc();
    QVERIFY2(!w.qt.lastPdfFile().isEmpty(), qPrintable(w.desk.messageTexts().join('|')));
    QCOMPARE(w.printer.text.documents.size(), 1);

    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), w.qt.lastPdfFile(), QStringLiteral("-")});
    QVERIFY(pdftotext.waitForFinished(30000));
    QCOMPARE(pdftotext.exitCode(), 0);
    const QStringList paper = withoutBlanks(QString::fromUtf8(pdftotext.readAllStandardOutput()));
    QStringList listed;
    for (const QStringList& page : w.printer.text.documents[0].pages)
        listed << withoutBlanks(page.join(QLatin1Char('\n')));
    QVERIFY(!listed.isEmpty());
    for (const QString& line : listed)
        QVERIFY2(
            paper.contains(line),
            qPrintable(
                QStringLiteral("%1\n  not on the paper of %2 lines").arg(line).arg(paper.size())));
}

QTEST_MAIN(TestGuiListingsOnPaper)
#include "test_gui_listings_on_paper.moc"
