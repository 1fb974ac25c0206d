// Every listing of the program printed to PDF through the Qt printer: what a
// PDF reader finds on the paper holds every line the listing printed, whole,
// however wide the listing's lines are; a disk that cannot take the file whole
// keeps none of it, and the player is told why.
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStorageInfo>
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
#include "tests/small_disk.h"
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
    QString folder;
    platform::ScriptedDesktop desk;
    gui::QtPrinter qt{desk, folder};
    BothPrinters printer{qt};
    MainForm form{desk, printer, folder};

    // The data folder is `dataFolder`, or a temporary one of its own.
    explicit Window(const QString& dataFolder = {})
        : folder(dataFolder.isEmpty() ? tmp.path() : dataFolder) {
        qt.printerAvailable = [] { return false; };
        // The main window's image, as large as a full window's on paper: a
        // picture that does not pack into less.
        qt.formImage = [](const QString& name) {
            gui::QtPrinter::FormImage image;
            if (name != QLatin1String("V1ravudS")) return image;
            image.twips = QSize(12090, 9000);
            image.paint = [](QPainter& p, double unitsPerTwip) {
                QImage noise(220, 220, QImage::Format_RGB32);
                QRandomGenerator random(39);
                for (int y = 0; y < noise.height(); ++y)
                    for (int x = 0; x < noise.width(); ++x)
                        noise.setPixel(x, y, random.generate() & 0xffffff);
                p.drawImage(QRectF(0, 0, 12090 * unitsPerTwip, 9000 * unitsPerTwip), noise);
            };
            return image;
        };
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
        } else if (listing == QLatin1String("Imprimir Pantalla")) {
            QVERIFY(click(form, QStringLiteral("mnuIPantalla")));
        } else if (listing == QLatin1String("help")) {
            // Three pages of the help file, every line selected.
            QStringList lines;
            for (int i = 1; i <= 180; ++i)
                lines << QStringLiteral("Línea %1 de la ayuda, con su texto.").arg(i);
            writeBytes(form.dire + QStringLiteral("quinoguia.ans"),
                       lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
            form.ayuda.ayuda_Form_Load();
            for (int i = 0; i < form.ayuda.List1.listCount(); ++i)
                form.ayuda.List1.setSelected(i, true);
            form.ayuda.Command2_Click();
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
    void fileTheDiskCutIsRemovedAndTold_data();
    void fileTheDiskCutIsRemovedAndTold();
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

// Every print job, on a data folder whose disk has room for only part of its
// PDF file: nothing, a page of the disk, or all but the file's last page.
void TestGuiListingsOnPaper::fileTheDiskCutIsRemovedAndTold_data() {
    QTest::addColumn<QString>("listing");
    QTest::addColumn<int>("room");  // pages of the disk left free; -1 all but the file's last
    const QStringList jobs =
        kListings + QStringList{QStringLiteral("mnuICombina"), QStringLiteral("Imprime Des. Vis."),
                                QStringLiteral("Imprimir Pantalla"), QStringLiteral("help")};
    for (const QString& listing : jobs)
        for (int room : {0, 1, -1})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(listing).arg(
                room < 0 ? QStringLiteral("all but the last page") : QString::number(room))))
                << listing << room;
}

void TestGuiListingsOnPaper::fileTheDiskCutIsRemovedAndTold() {
    QFETCH(QString, listing);
    QFETCH(int, room);
    // Listings of several pages: a development of 400 winning columns.
    const auto enlarge = [](Window& w) {
        writeBytes(w.form.dire + kPureFileName, onesDevelopment(2000));
        writeBytes(w.form.dire + QStringLiteral("mvc.QUB"), onesDevelopment(2000));
    };
    // The size of the whole file, printed where there is room.
    qint64 whole = 0;
    {
        Window roomy;
        enlarge(roomy);
        roomy.run(listing);
        if (roomy.qt.jobOpen()) roomy.printer.endDoc();
        QVERIFY2(!roomy.qt.lastPdfFile().isEmpty(),
                 qPrintable(roomy.desk.messageTexts().join('|')));
        whole = QFileInfo(roomy.qt.lastPdfFile()).size();
    }
    constexpr qint64 kPage = 4096;
    const qint64 free = room >= 0 ? room * kPage : (whole - 1) / kPage * kPage;
    QVERIFY(free < whole);

    SmallDisk disk(4);
    if (!disk.mounted()) QSKIP("no disk of its own can be mounted here");
    const QString folder = disk.filePath(QStringLiteral("datos"));
    QVERIFY(QDir().mkpath(folder));
    Window w(folder);
    enlarge(w);
    // The disk is filled up to the room left, with the job's own files in place.
    const qint64 filler = QStorageInfo(folder).bytesAvailable() - free;
    QVERIFY(filler >= 0);
    writeBytes(disk.filePath(QStringLiteral("relleno")), QByteArray(filler, 'r'));
    QCOMPARE(QStorageInfo(folder).bytesAvailable(), free);
    w.desk.messages.clear();

    w.run(listing);
    if (w.qt.jobOpen()) w.printer.endDoc();
    // No part of a listing stays, and nothing claims one was kept.
    QCOMPARE(QDir(folder).entryList({QStringLiteral("listado-*.pdf")}, QDir::Files), QStringList());
    QVERIFY(w.qt.lastPdfFile().isEmpty());
    const QStringList said = w.desk.messageTexts();
    const auto told = std::find_if(said.cbegin(), said.cend(), [](const QString& text) {
        return text.startsWith(QStringLiteral(
            "No se ha podido escribir entero el archivo del listado, que se ha borrado: "));
    });
    QVERIFY2(told != said.cend(), qPrintable(said.join('|')));
    QVERIFY2(told->endsWith(QStringLiteral("\r\nNo queda espacio en el disco de la carpeta ") +
                            QDir::toNativeSeparators(folder)),
             qPrintable(*told));
    // A file lost is no printer fault.
    for (const auto& m : w.desk.messages) {
        QVERIFY2(m.title != QLatin1String("IMPRESORA!!"), qPrintable(m.text));
        QVERIFY2(!m.text.contains(QStringLiteral("impresora"), Qt::CaseInsensitive),
                 qPrintable(m.text));
        QVERIFY2(!m.text.contains(QStringLiteral("se ha guardado")), qPrintable(m.text));
    }
}

QTEST_MAIN(TestGuiListingsOnPaper)
#include "test_gui_listings_on_paper.moc"
