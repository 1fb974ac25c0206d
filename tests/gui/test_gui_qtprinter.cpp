// The Qt printer without a system printer: each job becomes a PDF file in the
// data folder, opened by the first print and closed by the end of document.
#include <sys/resource.h>
#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

#include "gui/qtprinter.h"
#include "platform/testing/scripted_desktop.h"

using namespace mv;
using mv::gui::QtPrinter;
using mv::platform::Number;
using mv::platform::PrintItem;
using mv::platform::Tab;

namespace {

// Only the printer's listing files, named "listado-*.pdf", sorted by name.
QStringList pdfFiles(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("listado-*.pdf")}, QDir::Files, QDir::Name);
}

// Counts page objects by matching "/Type /Page" when it is not followed by "s", so the "/Pages"
// tree node is left out. Returns -1 when the file cannot be read.
int pageCount(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    // Latin-1 maps each byte to one character, so the binary parts of the PDF cannot upset the
    // decoding.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page\\b(?!s)"));
    return int(QString::fromLatin1(f.readAll()).count(page));
}

// The text of a PDF as poppler reads it, line by line, blanks dropped.
QStringList pdfLines(const QString& path) {
    QProcess p;
    // Runs pdftotext with layout kept, sending the text to standard output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // On a timeout or a failed run, a single marker line is returned, so any line lookup fails and
    // the marker appears in the failure message.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return {QStringLiteral("<pdftotext>")};
    QStringList out;
    for (QString line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        // Spaces and form feeds are removed, so layout padding and page breaks do not affect
        // comparisons; the test lines have no spaces.
        line.remove(QLatin1Char(' '));
        line.remove(QLatin1Char('\f'));
        if (!line.isEmpty()) out << line;
    }
    return out;
}

bool isPdf(const QString& path) {
    QFile f(path);
    // True only for a file that opens, begins with "%PDF-" and is larger than 500 bytes.
    return f.open(QIODevice::ReadOnly) && f.read(5) == "%PDF-" && f.size() > 500;
}

}  // namespace

// Each test replaces printerAvailable with a hook that returns false, which sends every job to a
// PDF file in the temporary folder.
class TestGuiQtPrinter : public QObject {
    Q_OBJECT

  private slots:
    void jobOpenUntilEndOfDocument();
    void pages_data();
    void pages();
    void endWithoutJobDoesNothing();
    void everyJobHasItsOwnFile();
    void unwritableFolderIsPrinterError();
    void fileCutShortIsPrinterError();
    void abortedJobLeavesNothing();
    void nothingIsCutAtTheRightEdge_data();
    void nothingIsCutAtTheRightEdge();
    void windowImage();
};

void TestGuiQtPrinter::jobOpenUntilEndOfDocument() {
    QTemporaryDir dir;
    platform::ScriptedDesktop desk;
    QtPrinter printer(desk, dir.path());
    printer.printerAvailable = [] { return false; };

    printer.setFont(QStringLiteral("Lucida Console"), 9);
    // A print call takes a list of pieces: text, Tab column stops and Number values.
    printer.print({QStringLiteral("Nº"), Tab{4}, QStringLiteral("Ac15"), Tab{40},
                   QStringLiteral("Series="), Number{12}});
    printer.print({QStringLiteral("continúa")}, true);
    // An empty piece list is accepted while a job is open.
    printer.print({});
    // The job outlives the statements that printed into it.
    QVERIFY(printer.jobOpen());
    QVERIFY(desk.messages.isEmpty());
    // Two hundred lines run over more than one sheet, so the file written at the end spans several
    // pages.
    for (int i = 0; i < 200; ++i) printer.print({QStringLiteral("línea %1").arg(i)});
    printer.newPage();
    printer.print({QStringLiteral("otra página")}, true);
    // endDoc closes the job, writes one file and reports its native path in a single Ok message.
    printer.endDoc();

    QVERIFY(!printer.jobOpen());
    const QStringList files = pdfFiles(dir.path());
    QCOMPARE(files.size(), 1);
    const QString path = dir.filePath(files.first());
    QCOMPARE(printer.lastPdfFile(), path);
    QVERIFY(isPdf(path));
    // The user learns where the listing went.
    QCOMPARE(desk.messages.size(), 1);
    QVERIFY(desk.messages[0].text.contains(QDir::toNativeSeparators(path)));
    QCOMPARE(desk.messages[0].buttons, platform::Buttons::Ok);
}

// "LP" gives one sheet, so a trailing new page adds no blank sheet; "LPPL" gives three, so
// back-to-back new pages do leave one; 150 lines at 10 points fill three sheets.
void TestGuiQtPrinter::pages_data() {
    // "L" prints a line, "P" asks for a new page.
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("sheets");
    QTest::newRow("one line") << "L" << 1;
    QTest::newRow("new page between lines") << "LPL" << 2;
    QTest::newRow("two new pages leave a blank sheet") << "LPPL" << 3;
    QTest::newRow("new page right before the end") << "LP" << 1;
    QTest::newRow("lines beyond a sheet") << QString(150, QLatin1Char('L')) << 3;
}

void TestGuiQtPrinter::pages() {
    QFETCH(QString, script);
    QFETCH(int, sheets);
    QTemporaryDir dir;
    platform::ScriptedDesktop desk;
    QtPrinter printer(desk, dir.path());
    printer.printerAvailable = [] { return false; };
    printer.setFont(QStringLiteral("Lucida Console"), 10);
    // Each character of the script is one step, taken in order.
    for (const QChar step : script) {
        if (step == QLatin1Char('L'))
            printer.print({QStringLiteral("línea")});
        else
            printer.newPage();
    }
    printer.endDoc();
    QCOMPARE(pageCount(printer.lastPdfFile()), sheets);
}

void TestGuiQtPrinter::endWithoutJobDoesNothing() {
    QTemporaryDir dir;
    platform::ScriptedDesktop desk;
    QtPrinter printer(desk, dir.path());
    printer.printerAvailable = [] { return false; };
    printer.setFont(QStringLiteral("Lucida Console"), 9);
    // With no print before it, there is no job to close.
    printer.endDoc();
    QVERIFY(pdfFiles(dir.path()).isEmpty());
    QVERIFY(desk.messages.isEmpty());
}

void TestGuiQtPrinter::everyJobHasItsOwnFile() {
    QTemporaryDir dir;
    platform::ScriptedDesktop desk;
    QtPrinter printer(desk, dir.path());
    printer.printerAvailable = [] { return false; };
    // Two full jobs, one right after the other: each print after an endDoc opens a new job.
    printer.print({QStringLiteral("uno")});
    printer.endDoc();
    printer.print({QStringLiteral("dos")});
    printer.endDoc();
    // Both within the same second: the second file must not replace the first.
    QCOMPARE(pdfFiles(dir.path()).size(), 2);
    QCOMPARE(desk.messages.size(), 2);
}

void TestGuiQtPrinter::unwritableFolderIsPrinterError() {
    QTemporaryDir dir;
    platform::ScriptedDesktop desk;
    // The folder does not exist, so opening the job on the first print fails.
    QtPrinter printer(desk, dir.filePath(QStringLiteral("no/existe")));
    printer.printerAvailable = [] { return false; };
    // The failure raises PrinterError and leaves no job open, so the next print tries again and
    // fails in the same way.
    QVERIFY_THROWS_EXCEPTION(platform::PrinterError, printer.print({QStringLiteral("uno")}));
    QVERIFY(!printer.jobOpen());
    try {
        printer.print({QStringLiteral("uno")});
    } catch (const platform::PrinterError& e) {
        QVERIFY(e.description().startsWith(QStringLiteral("No se puede crear")));
    }
}

// A PDF the disk takes only in part (here a limit on the size of any file the
// test writes) is no listing: the job fails, saying so, and leaves nothing.
void TestGuiQtPrinter::fileCutShortIsPrinterError() {
    QTemporaryDir dir;
    platform::ScriptedDesktop desk;
    QtPrinter printer(desk, dir.path());
    printer.printerAvailable = [] { return false; };
    // Four hundred lines make a PDF well beyond the 4096-byte limit set below.
    for (int i = 0; i < 400; ++i) printer.print({QStringLiteral("línea %1").arg(i)});

    // The current file-size limit is saved and only its soft limit is lowered. SIGXFSZ is ignored
    // so that writing past the limit returns an error instead of ending the process; both are
    // restored after endDoc.
    struct rlimit before {};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &before), 0);
    struct rlimit small = before;
    small.rlim_cur = 4096;
    const auto signalBefore = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    QString said;
    try {
        // The PDF is written out here, under the limit, and is expected to throw.
        printer.endDoc();
    } catch (const platform::PrinterError& e) {
        said = e.description();
    }
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, signalBefore);

    QVERIFY2(said.startsWith(QStringLiteral(
                 "No se ha podido escribir entero el archivo del listado, que se ha borrado: ")),
             qPrintable(said));
    // The partial file has been deleted, and no message reports it as kept.
    QVERIFY(pdfFiles(dir.path()).isEmpty());
    QVERIFY(desk.messages.isEmpty());  // nothing is told as kept
    QVERIFY(!printer.jobOpen());
    // The next job is whole again.
    printer.print({QStringLiteral("uno")});
    // With the limit restored, a fresh job writes its file whole.
    printer.endDoc();
    QCOMPARE(pdfFiles(dir.path()).size(), 1);
}

void TestGuiQtPrinter::abortedJobLeavesNothing() {
    QTemporaryDir dir;
    platform::ScriptedDesktop desk;
    QtPrinter printer(desk, dir.path());
    printer.printerAvailable = [] { return false; };
    // Three pages of a listing, and a window's page, then the listing fails.
    for (int i = 0; i < 150; ++i) printer.print({QStringLiteral("primero %1").arg(i)});
    printer.newPage();
    printer.print({QStringLiteral("a medias")}, true);
    // abortDoc drops the open job with all its pages: no file is written and no message is given.
    printer.abortDoc();
    QVERIFY(!printer.jobOpen());
    QVERIFY(pdfFiles(dir.path()).isEmpty());
    QVERIFY(desk.messages.isEmpty());
    printer.abortDoc();  // no job: nothing to do

    // The next job holds only its own line.
    printer.print({QStringLiteral("segundo")});
    // The next job starts empty: its single line fills one page, so none of the aborted pages
    // carry over.
    printer.endDoc();
    const QStringList files = pdfFiles(dir.path());
    QCOMPARE(files.size(), 1);
    QCOMPARE(pageCount(dir.filePath(files.first())), 1);
    QCOMPARE(desk.messages.size(), 1);
}

void TestGuiQtPrinter::nothingIsCutAtTheRightEdge_data() {
    QTest::addColumn<int>("size");
    // Each row gives a point size and the length in characters of each line printed.
    QTest::addColumn<QList<int>>("widths");  // the characters of each line
    QTest::newRow("narrow lines keep their size") << 10 << QList<int>{40, 80};
    QTest::newRow("a development listing's 102 characters") << 10 << QList<int>{102, 60};
    QTest::newRow("one wide line among short ones") << 10 << QList<int>{20, 140, 20};
    QTest::newRow("very wide, small type") << 8 << QList<int>{200};
    QTest::newRow("large type") << 14 << QList<int>{90, 10};
}

void TestGuiQtPrinter::nothingIsCutAtTheRightEdge() {
    QFETCH(int, size);
    QFETCH(QList<int>, widths);
    QTemporaryDir dir;
    platform::ScriptedDesktop desk;
    QtPrinter printer(desk, dir.path());
    printer.printerAvailable = [] { return false; };
    printer.setFont(QStringLiteral("Lucida Console"), size);
    QStringList lines;
    for (int k = 0; k < widths.size(); ++k) {
        // Letters that no two lines share at the same place, and an end to find.
        QString line = QStringLiteral("L%1=").arg(k);
        while (line.size() < widths[k] - 3) line += QChar(char16_t(u'A' + (line.size() + k) % 26));
        // Each line is "L<k>=" followed by letters, up to three short of its width, then "FIN";
        // for k=0 and width 40, the letters run from 'D' until the length is 37, and "FIN" brings
        // it to 40. A cut at the right edge would lose "FIN".
        line += QStringLiteral("FIN");
        lines << line;
        printer.print({line});
    }
    printer.endDoc();
    // The lines have no spaces, so after pdfLines strips them they can be compared as they are.
    const QStringList printed = pdfLines(printer.lastPdfFile());
    for (const QString& line : lines)
        QVERIFY2(printed.contains(line),
                 qPrintable(line + QStringLiteral(" | ") + printed.join('|')));
}

void TestGuiQtPrinter::windowImage() {
    QTemporaryDir dir;
    platform::ScriptedDesktop desk;
    QtPrinter printer(desk, dir.path());
    printer.printerAvailable = [] { return false; };
    QStringList asked;
    // The hook returns an empty FormImage for any unknown name; for V1ravudS it gives a size in
    // twips and a paint function scaled by unitsPerTwip.
    printer.formImage = [&](const QString& name) {
        asked.append(name);
        QtPrinter::FormImage image;
        if (name != QStringLiteral("V1ravudS")) return image;
        image.twips = QSize(12090, 9000);
        image.paint = [](QPainter& p, double unitsPerTwip) {
            p.fillRect(QRectF(0, 0, 12090 * unitsPerTwip, 9000 * unitsPerTwip), Qt::white);
        };
        return image;
    };
    printer.print({QStringLiteral("listado abierto")});
    // The window's page is written as its own file at once, while the open listing's job stays
    // open.
    printer.printForm(QStringLiteral("V1ravudS"));
    // The window's page is a job of its own; the listing stays open.
    QCOMPARE(asked, QStringList{QStringLiteral("V1ravudS")});
    QCOMPARE(pdfFiles(dir.path()).size(), 1);  // the open listing goes out at its end
    QVERIFY(printer.jobOpen());
    // lastPdfFile now names the window page's file.
    QVERIFY(isPdf(printer.lastPdfFile()));
    // SUMAS gets only the empty image from the hook, and printForm raises PrinterError.
    QVERIFY_THROWS_EXCEPTION(platform::PrinterError, printer.printForm(QStringLiteral("SUMAS")));
    printer.endDoc();
    // Closing the listing writes the second file.
    QCOMPARE(pdfFiles(dir.path()).size(), 2);
}

QTEST_MAIN(TestGuiQtPrinter)
#include "test_gui_qtprinter.moc"
