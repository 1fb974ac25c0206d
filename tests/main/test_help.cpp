// The help: the lines of the help file as numbered entries, the search, the
// jump from the index to a topic, the help window itself, and the help file
// that the program ships.
#include <QBuffer>
#include <QtTest>
#include <cerrno>

#include "base/textfile.h"
#include "forms/testing/scripted_host.h"
#include "main/help.h"
#include "main/hover.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;

namespace {

// Numbers as the search lists them: 5 characters each.
QString numbers(int from, int to) {
    QString s;
    // Each number is right-aligned in a field of five: 3 gives four blanks and "3", so numbers(1,
    // 1) + numbers(3, 3) is "    1    3". A number wider than five is not cut, and the field just
    // grows.
    for (int n = from; n <= to; ++n) s += QStringLiteral("%1").arg(n, 5);
    return s;
}

// A help file of n lines: a title, three lines of use, the index (lines 5..36),
// then topic headings, each followed by two lines of text.
QStringList fixtureLines() {
    // Entries 0 to 3 are the title and the three use lines, which lie outside the index.
    QStringList l{QStringLiteral("AYUDA DE PRUEBA"), QStringLiteral("uso 1"),
                  QStringLiteral("uso 2"), QStringLiteral("uso 3")};
    // Entries 4 to 34 are Tema05 to Tema35, so entry e names Tema(e + 1).
    for (int i = 5; i <= 35; ++i)
        l << QStringLiteral("Tema%1 del índice").arg(i, 2, 10, QChar('0'));
    // Entry 35 closes the index. The headings start at entry 36, which gives 36 + 3 * 31 = 129
    // entries in all.
    l << QStringLiteral("Fin del índice");
    // The headings come in reverse order, the last first; text mentions a topic
    // with one blank only, which a jump does not take for its heading.
    for (int i = 35; i >= 5; --i)
        l << QStringLiteral("TEMA%1: título").arg(i, 2, 10, QChar('0'))
          << QStringLiteral("texto del tema, ver tema%1 arriba").arg(40 - i, 2, 10, QChar('0'))
          << QStringLiteral("Gol");
    return l;
}

QByteArray crlfBytes(const QStringList& lines) {
    // Joins the lines with CR LF and adds one more after the last line, then gives the
    // Windows-1252 bytes of that text.
    return encodeWindows1252(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// Records the font size that each printed line went out at.
struct SizedPrinter : platform::TextPrinter {
    QList<int> sizes;
    int failAt = -1;  // the print statement (from 0) that fails, -1 for none
    // Counts every call, the failing one included, so failAt = 1 throws on the second line after
    // the first has gone through.
    int prints = 0;
    void print(const QVector<platform::PrintItem>& items, bool continueLine) override {
        if (prints++ == failAt) throw platform::PrinterError(QStringLiteral("sin papel"));
        TextPrinter::print(items, continueLine);
        // Read after the base print, so a call that throws adds no size.
        sizes.append(fontSize);
    }
};

// The help window over a file of the test's, opened from the main window's menu.
struct HelpWindow {
    LoadedWindow w;
    ScriptedHost host;
    std::function<void(Ayuda&)> play;  // what the user does while it is open
    // write = false leaves nothing at path(), for the test of a missing file.
    explicit HelpWindow(const QByteArray& file, bool write = true) {
        if (write) writeBytes(path(), file);
        w.form.setHost(&host);
        // Runs while the help window is shown modally. It checks that the modal form is the help
        // form, lets play act, then closes the form, so open() returns only after the window is
        // gone.
        host.whileModal = [this](Form& f) {
            QCOMPARE(&f, static_cast<Form*>(&w.form.ayuda));
            if (play) play(w.form.ayuda);
            QVERIFY(f.unload());  // the close box
        };
    }
    // Writing to this path between two opens changes what the next open reads.
    QString path() const { return w.form.dire + help::kHelpFile; }
    // Opens the window the way the user does, through the main form's menu item.
    void open() { QVERIFY(click(w.form, QStringLiteral("mnuAyudaG"))); }
    Ayuda& ayuda() { return w.form.ayuda; }
};

}  // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills rows first, and the slot
// of the same name then fetches them one row at a time.
class TestHelp : public QObject {
    Q_OBJECT

  private slots:
    void entryOfALine_data();
    void entryOfALine();
    void linesOfAFile_data();
    void linesOfAFile();
    void readStopsAtAFailedRead();
    void search_data();
    void search();
    void searchWithMoreThanAHundredMatches();
    void indexJump_data();
    void indexJump();
    void viewAfterAJump_data();
    void viewAfterAJump();

    // The window tests drive the help form through a scripted host while it is modal.
    void windowShowsTheFileModally();
    void windowClicksOnAShortFileDoNothing();
    void windowSearchByEnterAndTyping();
    void windowIndexJumpAndBack();
    void windowPrintsTheSelection_data();
    void windowPrintsTheSelection();
    void windowPrinterFailureLeavesNoJobOpen();
    void windowMissingFile();
    void windowReadsTheFileAgainWhenReopened();
    void windowHoverTexts_data();
    void windowHoverTexts();

    // Checks the help file the program ships against the rules the jump and the reading rely on.
    void shippedHelpFile();
};

void TestHelp::entryOfALine_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("entry");
    // The number goes right-aligned in five places, then two blanks, then the line unchanged: 7
    // gives four blanks, "7", two blanks and "texto".
    QTest::newRow("line 7") << 7 << "texto"
                            << "    7  texto";
    QTest::newRow("empty line") << 1 << ""
                                << "    1  ";
    // Leading and trailing blanks of the line are kept.
    QTest::newRow("blanks kept") << 36 << "  Fin "
                                 << "   36    Fin ";
    QTest::newRow("five digits") << 12345 << "x"
                                 << "12345  x";
    // Six digits overflow the field of five and push the text one place on; nothing is cut.
    QTest::newRow("six digits push on") << 123456 << "x"
                                        << "123456  x";
}

void TestHelp::entryOfALine() {
    QFETCH(int, n);
    QFETCH(QString, line);
    QFETCH(QString, entry);
    QCOMPARE(help::entry(n, line), entry);
}

void TestHelp::linesOfAFile_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    // Every row must give the same lines from splitLines and from readLines over a device.
    QTest::newRow("CR LF") << QByteArray("uno\r\ndos\r\n") << QStringList{"uno", "dos"};
    QTest::newRow("LF") << QByteArray("uno\ndos\n") << QStringList{"uno", "dos"};
    // A CR on its own also ends a line.
    QTest::newRow("lone CR") << QByteArray("uno\rdos") << QStringList{"uno", "dos"};
    QTest::newRow("last line without end") << QByteArray("uno\r\ndos") << QStringList{"uno", "dos"};
    // A final line end adds no empty line, while empty lines in between are kept. An empty file
    // gives no lines, not one empty line.
    QTest::newRow("empty lines kept") << QByteArray("\r\n\r\nx\r\n") << QStringList{"", "", "x"};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("Windows-1252") << QByteArray("Sim\xe9trico \x80\r\n")
                                  << QStringList{QStringLiteral("Simétrico €")};
    // The same text in UTF-8 gives the same string, so both encodings are read.
    QTest::newRow("UTF-8") << QByteArray("Simétrico €\n")
                           << QStringList{QStringLiteral("Simétrico €")};
    QTest::newRow("NUL in a line")
        << QByteArray("a\0b\n", 4) << QStringList{QString("a") + QChar(0) + "b"};
}

void TestHelp::linesOfAFile() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QCOMPARE(help::splitLines(bytes), lines);
    QBuffer device(&bytes);
    const help::HelpLines read = help::readLines(device);
    QVERIFY(!read.failure);
    QCOMPARE(read.lines, lines);
}

void TestHelp::readStopsAtAFailedRead() {
    // A device that fails after its first block: the lines read so far stay,
    // without the line the failure cut.
    struct Failing : QIODevice {
        // The one block the device gives ends inside the third line, at "tr".
        QByteArray first = QByteArray("uno\r\ndos\r\ntr");
        bool done = false;
        qint64 readData(char* data, qint64 max) override {
            // Every read after the first fails with -1.
            if (done) return -1;
            done = true;
            const qint64 n = qMin<qint64>(max, first.size());
            memcpy(data, first.constData(), size_t(n));
            return n;
        }
        // Writes are refused; the device is only read.
        qint64 writeData(const char*, qint64) override { return -1; }
        bool isSequential() const override { return true; }
    } device;
    // Unbuffered passes each read straight to readData, so readLines meets the failure on its
    // second read.
    QVERIFY(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    const help::HelpLines cut = help::readLines(device);
    QCOMPARE(cut.failure.kind, FailureKind::Read);
    // The cut line "tr" is dropped, and the two complete lines stay.
    QCOMPARE(cut.lines, (QStringList{"uno", "dos"}));

    // A file that is not there: no lines, and the file and its error are told.
    const QString missing = QStringLiteral("/nonexistent/quinoguia.ans");
    const help::HelpLines none = help::readLines(missing);
    QCOMPARE(none.failure.kind, FailureKind::Read);
    QCOMPARE(none.failure.file, missing);
    // The failure keeps the system's error code, here ENOENT for a missing path.
    QCOMPARE(none.failure.systemError, ENOENT);
    QVERIFY(none.lines.isEmpty());
}

void TestHelp::search_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("searches");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("after");

    // Indexes run from 0, while the entries number these lines from 1 to 6.
    const QStringList lines{"El Gol", "nada", "GOLEADA", "otra", "gol", "ver la línea 7"};
    // Fewer than two characters give no result at all, not an empty one.
    QTest::newRow("one character does nothing") << lines << "g" << false << QList<int>{} << "";
    QTest::newRow("empty does nothing") << lines << "" << false << QList<int>{} << "";
    // A match is a substring with case ignored, so GOLEADA counts. Selected holds indexes from 0
    // and the appended list numbers from 1, so 0, 2 and 4 show as 1, 3 and 5.
    QTest::newRow("case ignored") << lines << "gol" << true << QList<int>{0, 2, 4}
                                  << "gol   Nº Similitudes= " + numbers(1, 1) + numbers(3, 3) +
                                         numbers(5, 5);
    QTest::newRow("no match") << lines << "penalti" << true << QList<int>{}
                              << "penalti   Nº Similitudes= ";
    // The text that already holds results is searched whole, matches no line, and gets a second,
    // empty list.
    QTest::newRow("a second Enter searches the results too")
        << lines << "gol   Nº Similitudes=     1    3    5" << true << QList<int>{}
        << "gol   Nº Similitudes=     1    3    5   Nº Similitudes= ";
    // The search runs over the entries, number included: " 6" is found only in "    6  ver la
    // línea 7".
    QTest::newRow("digits match the line numbers")
        << lines << " 6" << true << QList<int>{5} << " 6   Nº Similitudes=     6";
    // "  ver" matches only through the two blanks an entry puts after its number.
    QTest::newRow("the blanks after the number")
        << lines << "  ver" << true << QList<int>{5} << "  ver   Nº Similitudes=     6";
}

void TestHelp::search() {
    QFETCH(QStringList, lines);
    QFETCH(QString, text);
    QFETCH(bool, searches);
    QFETCH(QList<int>, selected);
    QFETCH(QString, after);
    const auto r = help::search(help::entries(lines), text);
    QCOMPARE(r.has_value(), searches);
    if (!r) return;
    QCOMPARE(r->selected, selected);
    QCOMPARE(r->text, after);
}

void TestHelp::searchWithMoreThanAHundredMatches() {
    // Every match is selected; the box lists the first hundred numbers.
    QStringList lines;
    // All 150 lines match "gol".
    for (int i = 1; i <= 150; ++i) lines << QStringLiteral("el Gol número %1").arg(i);
    const auto r = help::search(help::entries(lines), QStringLiteral("gol"));
    QVERIFY(r);
    QCOMPARE(r->selected.size(), 150);
    QCOMPARE(r->selected.first(), 0);
    QCOMPARE(r->selected.last(), 149);
    // The list in the box stops at 100 numbers, while selected keeps all 150.
    QCOMPARE(r->text, QStringLiteral("gol   Nº Similitudes= ") + numbers(1, 100));
}

void TestHelp::indexJump_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<int>("target");  // -1: nothing

    const QStringList f = fixtureLines();
    // Headings: TEMA35 at entry 36, TEMA34 at 39, ... TEMA05 at 36 + 3 * 30; entry e
    // (line e + 1) names TEMA(e + 1).
    QTest::newRow("entry 3, before the index") << f << 3 << -1;
    // Entry 4 names Tema05, whose heading comes last: 36 + 3 * 30 = 126.
    QTest::newRow("entry 4, the first of the index") << f << 4 << 36 + 3 * 30;
    // Entry 20 names Tema21: 36 + 3 * (35 - 21) = 78.
    QTest::newRow("entry 20") << f << 20 << 36 + 3 * 14;
    QTest::newRow("entry 34") << f << 34 << 36;
    // Entry 35, "Fin del índice", is given itself as its target.
    QTest::newRow("entry 35 finds itself") << f << 35 << 35;
    // Entry 36 is a heading past the index, so there is no jump. Nor is there one from -1 or from
    // 500.
    QTest::newRow("entry 36, after the index") << f << 36 << -1;
    QTest::newRow("no entry clicked") << f << -1 << -1;
    QTest::newRow("past the end") << f << 500 << -1;
    // Three lines end before the index begins.
    QTest::newRow("three lines") << QStringList{"a", "b", "c"} << 2 << -1;

    QStringList grupos = f;
    // Entry 8 now starts with "Grupos". The match takes its first six characters with case
    // ignored, so "GRUPOS:" at entry 60 qualifies.
    grupos[8] = QStringLiteral("Grupos G1, G2 y G3");
    grupos[60] = QStringLiteral("GRUPOS: cómo se escriben");
    QTest::newRow("Grupos finds GRUPOS") << grupos << 8 << 60;
    QStringList earlier = grupos;
    // Entry 50, a "Gol" line, now holds the word after two blanks. Being earlier, it wins over 60.
    earlier[50] = QStringLiteral("ver  grupos antes");  // two blanks before the word
    QTest::newRow("two blanks before the word come first") << earlier << 8 << 50;
    QStringList missing = f;
    // No other line starts with "Nadie ", nor has it after two blanks.
    missing[10] = QStringLiteral("Nadie tiene este tema");
    QTest::newRow("a topic found nowhere") << missing << 10 << -1;
}

void TestHelp::indexJump() {
    QFETCH(QStringList, lines);
    QFETCH(int, clicked);
    QFETCH(int, target);
    const auto t = help::indexTarget(help::entries(lines), clicked);
    // No target compares as -1.
    QCOMPARE(t.value_or(-1), target);
}

void TestHelp::viewAfterAJump_data() {
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("view");
    // The view goes eight entries past the target: 40 + 8 = 48.
    QTest::newRow("eight further on") << 40 << 200 << 48;
    // 195 + 8 = 203 passes the last entry, 199, so the view stops there.
    QTest::newRow("near the end: the last") << 195 << 200 << 199;
    QTest::newRow("the last itself") << 35 << 36 << 35;
}

void TestHelp::viewAfterAJump() {
    QFETCH(int, target);
    QFETCH(int, count);
    QFETCH(int, view);
    QCOMPARE(help::viewAfterJump(target, count), view);
}

void TestHelp::windowShowsTheFileModally() {
    QStringList lines{"uno", "dos", "tres", "cuatro", "cinco", "seis", "texto"};
    HelpWindow h(crlfBytes(lines));
    bool played = false;
    h.play = [&](Ayuda& a) {
        played = true;
        QVERIFY(a.isModal());
        QCOMPARE(a.caption, QStringLiteral("AYUDA - Morvalen 1X2"));
        QCOMPARE(a.rect.left, 0);
        QCOMPARE(a.rect.top, 0);
        QCOMPARE(a.rect.width, 12000);
        QCOMPARE(a.rect.height, 9000);
        QCOMPARE(a.List1.listCount(), 7);
        // The list holds entries, so the seventh line shows with its number.
        QCOMPARE(a.List1.item(6), QStringLiteral("    7  texto"));
        QVERIFY(a.List1.multiSelect);
        QCOMPARE(a.List1.fontName, QStringLiteral("Courier New"));
        QCOMPARE(a.Text1.text, QStringLiteral("Texto a Buscar?"));
        QCOMPARE(a.Label1.caption, QStringLiteral("Introducir el texto a Buscar"));
        QCOMPARE(a.Command1.caption, QStringLiteral("Buscar"));
        QCOMPARE(a.Command2.caption, QStringLiteral("Imprimir Seleccion"));
        QCOMPARE(a.Command3.caption, QStringLiteral("INDICE"));
        QCOMPARE(a.Label2.caption, QString());
    };
    h.open();
    QVERIFY(played);
    // One open records two host steps; the first is the modal opening.
    QCOMPARE(h.host.steps.size(), 2);
    QVERIFY(h.host.steps[0].opened && h.host.steps[0].modal);
    QVERIFY(!h.ayuda().isLoaded());  // closing unloads it
    // No message box is shown on the main window's desk.
    QVERIFY(h.w.desk.messages.isEmpty());
}

void TestHelp::windowClicksOnAShortFileDoNothing() {
    HelpWindow h(crlfBytes({"a", "b", "c"}));
    h.play = [&](Ayuda& a) {
        // -1 is no entry, 0 to 2 lie before the index, and 3 is past the end. None of them
        // selects, scrolls or moves focus.
        for (int i = -1; i <= 3; ++i) {
            a.List1.listIndex = i;
            QVERIFY(click(a, QStringLiteral("List1")));
            QVERIFY(a.List1.selectedItems().isEmpty());
            // -1 means no scroll was asked for.
            QCOMPARE(a.List1.bringIntoView, -1);
            QCOMPARE(a.focusRequest(), nullptr);
        }
    };
    h.open();
}

void TestHelp::windowSearchByEnterAndTyping() {
    HelpWindow h(crlfBytes({"El Gol", "nada", "gol"}));
    h.play = [&](Ayuda& a) {
        QVERIFY(click(a, QStringLiteral("Text1")));
        // A click on the box clears the prompt text.
        QCOMPARE(a.Text1.text, QString());  // a click empties it
        a.Text1.text = QStringLiteral("g");
        // 13 is Enter. keyPress takes the key by reference, so the handler can set it to 0 to
        // swallow it.
        int key = 13;
        QVERIFY(keyPress(a, QStringLiteral("Text1"), key));
        // One character is below the two the search needs, so the text stays and nothing is
        // selected.
        QCOMPARE(a.Text1.text, QStringLiteral("g"));  // one character: nothing
        QVERIFY(a.List1.selectedItems().isEmpty());

        a.Text1.text = QStringLiteral("GOL");
        key = 13;
        QVERIFY(keyPress(a, QStringLiteral("Text1"), key));
        QCOMPARE(key, 0);  // Enter searches and types nothing
        QCOMPARE(a.List1.selectedItems(), (QList<int>{0, 2}));
        QCOMPARE(a.Text1.text, QStringLiteral("GOL   Nº Similitudes=     1    3"));
        // The view goes to the first match, entry 0.
        QCOMPARE(a.List1.bringIntoView, 0);

        // The button does the same; a second search finds its own results nowhere.
        QVERIFY(click(a, QStringLiteral("Command1")));
        // The button searches the box as it stands, results included. That matches no line, so the
        // selection is emptied and an empty list is appended.
        QVERIFY(a.List1.selectedItems().isEmpty());
        QCOMPARE(a.Text1.text,
                 QStringLiteral("GOL   Nº Similitudes=     1    3   Nº Similitudes= "));

        // Any other key clears the selection and is typed as usual.
        a.List1.setSelected(1, true);
        key = 'x';
        QVERIFY(keyPress(a, QStringLiteral("Text1"), key));
        // The key is left as typed.
        QCOMPARE(key, int('x'));
        QVERIFY(a.List1.selectedItems().isEmpty());
    };
    h.open();
}

void TestHelp::windowIndexJumpAndBack() {
    const QStringList lines = fixtureLines();
    HelpWindow h(crlfBytes(lines));
    h.play = [&](Ayuda& a) {
        // 129 entries, as counted in fixtureLines.
        QCOMPARE(a.List1.listCount(), 36 + 3 * 31);
        // A heading with eight entries below it: they come into view.
        a.List1.listIndex = 34;
        QVERIFY(click(a, QStringLiteral("List1")));
        QVERIFY(a.List1.selected(36));
        QCOMPARE(a.List1.listIndex, 36);
        QCOMPARE(a.List1.bringIntoView, 44);
        // After a jump, focus is asked for on the INDICE button. takeFocusRequest clears that
        // request so the next check reads a new one.
        QCOMPARE(a.focusRequest(), &a.Command3);
        a.takeFocusRequest();

        // The last heading: the view stops at the last entry. The earlier jump
        // stays selected, as the list selects several.
        a.List1.listIndex = 4;
        QVERIFY(click(a, QStringLiteral("List1")));
        QCOMPARE(a.List1.listIndex, 126);
        QCOMPARE(a.List1.bringIntoView, 128);
        QCOMPARE(a.List1.selectedItems(), (QList<int>{36, 126}));
        QCOMPARE(a.focusRequest(), &a.Command3);

        // INDICE selects entry 2 and scrolls to the top.
        QVERIFY(click(a, QStringLiteral("Command3")));
        QVERIFY(a.List1.selected(2));
        QCOMPARE(a.List1.listIndex, 2);
        QCOMPARE(a.List1.bringIntoView, 0);
    };
    h.open();
}

void TestHelp::windowPrintsTheSelection_data() {
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QStringList>("printed");
    // The footer is printed after the selection, even when nothing is selected.
    const QString footer = QStringLiteral(" Morvalen 1X2, Ayuda ---------");
    QTest::newRow("nothing selected: the footer") << QList<int>{} << QStringList{footer};
    QTest::newRow("selected lines in list order")
        << QList<int>{6, 1} << QStringList{"  segunda", "  séptima línea", footer};
}

void TestHelp::windowPrintsTheSelection() {
    QFETCH(QList<int>, selected);
    QFETCH(QStringList, printed);
    QTemporaryDir tmp;
    SizedPrinter printer;
    platform::ScriptedDesktop desk;
    // The form is built here rather than through HelpWindow, so that it prints to this test's
    // SizedPrinter.
    MainForm form(desk, printer, tmp.path());
    form.load();
    writeBytes(form.dire + help::kHelpFile,
               crlfBytes({"primera", "segunda", "3", "4", "5", "6", "séptima línea"}));
    ScriptedHost host;
    form.setHost(&host);
    host.whileModal = [&](Form& f) {
        for (int i : selected) form.ayuda.List1.setSelected(i, true);
        QVERIFY(click(form.ayuda, QStringLiteral("Command2")));
        f.unload();
    };
    // Calls the menu handler directly; the host's whileModal runs inside this call.
    form.mnuAyudaG_Click();
    QCOMPARE(printer.documents.size(), 1);
    QCOMPARE(printer.documents[0].pages, QList<QStringList>{printed});
    // Every line goes out at size 10, and fontSize is back at 8 afterwards.
    QCOMPARE(printer.sizes, QList<int>(printed.size(), 10));
    QCOMPARE(printer.fontSize, 8);
    QVERIFY(desk.messages.isEmpty());
}

void TestHelp::windowPrinterFailureLeavesNoJobOpen() {
    QTemporaryDir tmp;
    SizedPrinter printer;
    printer.failAt = 1;  // the second line
    platform::ScriptedDesktop desk;
    MainForm form(desk, printer, tmp.path());
    form.load();
    writeBytes(form.dire + help::kHelpFile, crlfBytes({"uno", "dos", "tres"}));
    ScriptedHost host;
    form.setHost(&host);
    host.whileModal = [&](Form& f) {
        for (int i = 0; i < 3; ++i) form.ayuda.List1.setSelected(i, true);
        QVERIFY(click(form.ayuda, QStringLiteral("Command2")));
        f.unload();
    };
    form.mnuAyudaG_Click();
    QVERIFY(desk.messages.isEmpty());  // silent
    // No line is left pending in the printer.
    QVERIFY(printer.currentLines().isEmpty());
    // The half printout is discarded, not sent.
    QVERIFY(printer.documents.isEmpty());
    // The aborted job keeps only "  uno", the line printed before the failure.
    QCOMPARE(printer.aborted.size(), 1);
    QCOMPARE(printer.aborted[0].pages, QList<QStringList>{QStringList{"  uno"}});
    // The font size is restored to 8 even after the throw.
    QCOMPARE(printer.fontSize, 8);

    // The next listing starts a job of its own.
    form.Text25.text = QStringLiteral("sello");
    // This output starts a current job of its own and does not follow "  uno".
    form.encabeza(2);
    QCOMPARE(printer.currentLines(), QStringList{"   sello"});
}

void TestHelp::windowMissingFile() {
    // Nothing is written, so no help file is there to read.
    HelpWindow h(QByteArray(), false);
    bool played = false;
    h.play = [&](Ayuda& a) {
        played = true;
        QCOMPARE(a.List1.listCount(), 0);
        // The status line names the file that could not be read, instead of showing a message box.
        QCOMPARE(a.Label2.caption,
                 QStringLiteral(" No se puede leer el archivo de ayuda quinoguia.ans"));
        // With no entries, a click on the list or on INDICE selects nothing.
        a.List1.listIndex = 4;
        QVERIFY(click(a, QStringLiteral("List1")));
        QVERIFY(click(a, QStringLiteral("Command3")));
        QVERIFY(a.List1.selectedItems().isEmpty());
    };
    h.open();
    QVERIFY(played);
    QVERIFY(h.w.desk.messages.isEmpty());
}

void TestHelp::windowReadsTheFileAgainWhenReopened() {
    HelpWindow h(crlfBytes({"uno"}));
    QStringList seen;
    h.play = [&](Ayuda& a) {
        seen << a.List1.items.join(QLatin1Char('|'));
        a.Text1.text = QStringLiteral("buscado");
        a.List1.setSelected(0, true);
    };
    h.open();
    // Rewrites the file between the two opens.
    writeBytes(h.path(), crlfBytes({"uno", "dos"}));
    h.play = [&](Ayuda& a) {
        seen << a.List1.items.join(QLatin1Char('|'));
        // Reopening starts from the prompt text and no selection, whatever was left at close.
        QCOMPARE(a.Text1.text, QStringLiteral("Texto a Buscar?"));
        QVERIFY(a.List1.selectedItems().isEmpty());
    };
    h.open();
    // The second open shows the two lines of the rewritten file.
    QCOMPARE(seen, (QStringList{"    1  uno", "    1  uno|    2  dos"}));
}

void TestHelp::windowHoverTexts_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");
    QTest::newRow("Command2")
        << "Command2"
        << " Permite imprimir el texto seleccionado de la lista. Solo el seleccionado. ";
    QTest::newRow("Command3")
        << "Command3"
        << " Al Hacer -Click- aquí, se presenta en pantalla el INDICE de la Ayuda. Dando gran "
           "agilidad a la busqueda de datos.\r\n Después de elegir en el INDICE, con -SPACE-, "
           "vuelve nuevamente al INDICE";
    QTest::newRow("List1") << "List1"
                           << " Al pulsar sobre cualquier opción del INDICE, esta se presentará en "
                              "pantalla\r\n Permite selccionar el texto deseado en la lista e "
                              "imprimirlo.";
    QTest::newRow("Text1") << "Text1"
                           << " Permite introducir un TEXTO. Con ENTER lo buscará en la lista.\r\n"
                              "  Presentará las simulitudes encontradas, dando el nº de línea "
                              "donde se encuentra.";
}

void TestHelp::windowHoverTexts() {
    QFETCH(QString, control);
    QFETCH(QString, text);
    HelpWindow h(crlfBytes({"uno"}));
    // The main form's own status line, taken before the window opens.
    const QString mainStatus = h.w.form.Label2.caption;
    h.play = [&](Ayuda& a) {
        // Moving over a control shows its help in the help window's Label2.
        QVERIFY(mouseMove(a, control));
        QCOMPARE(a.Label2.caption, text);
    };
    h.open();
    // The main form's status line is untouched by the hover.
    QCOMPARE(h.w.form.Label2.caption, mainStatus);  // the window's own status line
}

void TestHelp::shippedHelpFile() {
    const QByteArray bytes = readBytes(QStringLiteral(MORVALEN_DATA_DIR "/quinoguia.ans"));
    QVERIFY(bytes.size() > 1000);
    // Windows-1252 with CR LF line ends: no UTF-8, every LF after a CR, no lone CR.
    QVERIFY(bytes.contains('\xe9'));  // é in Windows-1252
    // The general decoding reads these bytes the same as Windows-1252 does, so the file is not
    // taken for UTF-8.
    QCOMPARE(decodeText(bytes), decodeWindows1252(bytes));
    QVERIFY(bytes.endsWith("\r\n"));
    // CR LF pairs equal to the LF count means every LF has a CR before it. Equal to the CR count
    // means every CR has an LF after it.
    QCOMPARE(bytes.count("\r\n"), bytes.count('\n'));
    QCOMPARE(bytes.count("\r\n"), bytes.count('\r'));
    bool lossless = false;
    // Encoding the decoded text back gives the same bytes, and no character is lost.
    QCOMPARE(encodeWindows1252(decodeWindows1252(bytes), &lossless), bytes);
    QVERIFY(lossless);

    const QStringList lines = help::splitLines(bytes);
    for (int i = 0; i < lines.size(); ++i)
        QVERIFY2(lines[i].size() <= 80, qPrintable(QStringLiteral("line %1").arg(i + 1)));
    const QStringList entries = help::entries(lines);
    // More than 36 entries: the index and at least one line past it.
    QVERIFY(entries.size() > 36);

    QSet<QString> topics, headings;
    for (int e = help::kFirstIndexEntry; e <= help::kLastIndexEntry; ++e) {
        // The jump matches on the first six characters with case ignored, so two index entries
        // sharing them would land on the same heading.
        const QString six = lines[e].left(6).toLower();
        QVERIFY2(!topics.contains(six), qPrintable(lines[e]));
        topics.insert(six);
        const auto target = help::indexTarget(entries, e);
        QVERIFY2(target, qPrintable(lines[e]));
        if (e == help::kLastIndexEntry) {
            QCOMPARE(*target, e);  // the closing line finds itself
            continue;
        }
        // Every other index entry must land past the index.
        QVERIFY2(*target > help::kLastIndexEntry, qPrintable(lines[e]));
        QVERIFY2(lines[*target].toLower().startsWith(six), qPrintable(lines[*target]));
        // It lands on the topic's own heading, underlined, not on a line of
        // another topic that happens to begin with the same word.
        QVERIFY2(*target + 1 < lines.size() && lines[*target + 1].startsWith(QStringLiteral("---")),
                 qPrintable(QStringLiteral("%1 -> line %2: %3")
                                .arg(lines[e])
                                .arg(*target + 1)
                                .arg(lines[*target])));
        // No two index entries may share a heading.
        QVERIFY2(!headings.contains(lines[*target]), qPrintable(lines[*target]));
        headings.insert(lines[*target]);
    }
}

// Runs the test class under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestHelp)
#include "test_help.moc"
