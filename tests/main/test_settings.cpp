// The settings file and the settings dialog: what `entrada` reads, what
// `recarga` and the dialog write, in every layout the writers leave; and the
// data folder the program keeps its files in.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <memory>

#include "base/file_errors.h"
#include "base/file_mode.h"
#include "base/staged_file.h"
#include "base/text.h"
#include "base/textfile.h"
#include "forms/testing/scripted_host.h"
#include "main/combination_file.h"
#include "main/data_folder.h"
#include "main/help.h"
#include "main/season_file.h"
#include "main/settings_file.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;

namespace {

// The six leading items a written settings file begins with, each quoted and ended by CR LF; tests
// compare whole files against it, or check that a written file starts with it.
const QByteArray kDefaultItems =
    "\"2080\"\r\n\"True 09\"\r\n\"000640\xBB\"\r\n\"0\"\r\n\"0\"\r\n"
    "\"pqmtrwvlkzxnbc8471h260m38152ab\"\r\n";

// A loaded main window whose settings file lives in the window's temporary folder; choose queues a
// path in the scripted desktop's files, which the next save uses as its combination, as the
// recarga test shows with "J01.VAC".
struct Window : LoadedWindow {
    MainForm& w = form;
    QString settings() const { return tmp.filePath(QStringLiteral("configmv.cfg")); }
    void choose(const QString& name) { desk.files.push_back(tmp.filePath(name)); }
};

// A settings file in the dialog's own layout with the given items 7..14 and
// no combination's title.
QByteArray withAmounts(const QByteArrayList& amounts) {
    // The default items, then each amount quoted on its own CR LF line, then an empty quoted
    // title; withAmounts({" .5"}) is kDefaultItems + "\" .5\"\r\n" + "\"\"\r\n".
    QByteArray out = kDefaultItems;
    for (const QByteArray& a : amounts) out += "\"" + a + "\"\r\n";
    return out + "\"\"\r\n";
}

// The program started on a settings file; the player opens the settings menu,
// types into boxes (each clicked first, which empties it; a null text leaves
// the box alone) and closes the dialog.
struct Started {
    // Each Started owns its own temporary folder, scripted desktop, printer and host, so rows
    // never share a settings file or recorded messages.
    QTemporaryDir dir;
    platform::ScriptedDesktop desk;
    platform::TextPrinter printer;
    ScriptedHost host;
    std::unique_ptr<MainForm> w;
    QString settings() const { return dir.filePath(QStringLiteral("configmv.cfg")); }
    // The file is written before the form exists so that load reads it; the host is set only after
    // load, so only the later menu click goes through whileModal.
    explicit Started(const QByteArray& file) {
        writeBytes(settings(), file);
        w = std::make_unique<MainForm>(desk, printer, dir.path());
        w->load();
        w->setHost(&host);
    }
    void configure(const QStringList& typed) {
        // Runs while the dialog is shown modally; box k gets typed[k], so a list shorter than
        // seven boxes leaves the rest untouched, and an empty but non-null string clicks a box and
        // leaves it empty.
        host.whileModal = [&](Form& f) {
            for (int k = 0; k < typed.size(); ++k) {
                if (typed[k].isNull()) continue;
                // A failed QVERIFY here returns from the lambda only, but Qt Test still marks the
                // test as failed.
                QVERIFY(click(w->cfglo, QStringLiteral("Text1(%1)").arg(k)));
                w->cfglo.Text1(k).text = typed[k];
            }
            // Closing the dialog is what writes the settings file and returns control to the menu
            // click below.
            f.unload();
        };
        QVERIFY(click(*w, QStringLiteral("mnuBole")));
    }
};

// Items 7..14 as a save writes them, as the dialog's reset values are, and with
// more decimals than a box shows.
const QByteArrayList kSaved{" .5", " 500000", " 60000", " 900", " 120", " 9", " 5", " 5"};
// The same values that closing the dialog writes after the 14-hit box is clicked and left empty;
// the eighth stays " 5".
const QByteArrayList kReset{"0.50", "1200000.00", "400000.00", "900.00",
                            "9.50", "6.00",       "3.00",      " 5"};
const QByteArrayList kFine{"0.1234567", "500000", "60000", "900", "120", "9", "5", " 5"};

// The list is taken by value, so the shared constants stay as they are; replaced(kSaved, 3, "950")
// turns " 900" into "950" and leaves the other seven entries as they were.
QByteArrayList replaced(QByteArrayList list, int index, const QByteArray& value) {
    list[index] = value;
    return list;
}

}  // namespace

// Qt Test runs each slot once per row of its _data slot, and the data folder and disk fakes are
// reset inside the tests that set them.
class TestSettings : public QObject {
    Q_OBJECT

  private slots:
    void recargaWritesADefaultFileWhenThereIsNone();
    void pricesTheFileLacksAreTheDefaultsFromTheStart_data();
    void pricesTheFileLacksAreTheDefaultsFromTheStart();
    void recargaKeepsItemsOneToSix();
    void saveTellsAProtectionThatCannotChange_data();
    void saveTellsAProtectionThatCannotChange();
    void readersTakeEveryLayout_data();
    void readersTakeEveryLayout();
    void entradaKeepsALowPrice();
    void settingsFileIsReadOnlyBetweenUses();
    void dialogAfterClickingTheFourteenHitBoxWritesTheResetValues();
    void dialogKeepsOrReplacesItemSix_data();
    void dialogKeepsOrReplacesItemSix();
    void dialogStoresSpanishAmountsPlainly_data();
    void dialogStoresSpanishAmountsPlainly();
    void dialogShowsAmountsWithADecimalComma_data();
    void dialogShowsAmountsWithADecimalComma();
    void amountsAtTheEdgesOfTheNotations_data();
    void amountsAtTheEdgesOfTheNotations();
    void settingsMenuShowsTheDialogThenReads();
    void dialogWritesBackWhatNobodyTouched_data();
    void dialogWritesBackWhatNobodyTouched();
    void dialogKeepsTheLastGoodAmountOfABadBox_data();
    void dialogKeepsTheLastGoodAmountOfABadBox();
    void dataFolderChoice_data();
    void dataFolderChoice();
    void dataFolderGetsTheShippedFilesOnce();
    void dataFolderThatCannotBePreparedSaysWhy_data();
    void dataFolderThatCannotBePreparedSaysWhy();
    void readersTellTheFileAndItsError_data();
    void readersTellTheFileAndItsError();
};

// With no settings file, the first load leaves the price table at a new file's prices, and a save
// then creates the file from them.
void TestSettings::recargaWritesADefaultFileWhenThereIsNone() {
    Window win;
    QVERIFY(!QFile::exists(win.settings()));
    // The table as the first load leaves it without a settings file: a new file's prices.
    QCOMPARE(win.w.costes, (std::array<double, 8>{0.5, 500000, 60000, 900, 120, 9, 5, 5}));
    // The first save writes it, and the next one the same prices.
    win.choose(QStringLiteral("J01.VAC"));
    QVERIFY(win.w.mnuGuardar_Click());
    const QByteArray expected = kDefaultItems +
                                "\" .5\"\r\n\" 500000\"\r\n\" 60000\"\r\n\" 900\"\r\n\" 120\"\r\n"
                                "\" 9\"\r\n\" 5\"\r\n\" 5\"\r\n\"J01.VAC\"\r\n";
    QCOMPARE(readBytes(win.settings()), expected);
    // Pins the expected literal itself, so a slip in the test's own bytes cannot pass unnoticed.
    QCOMPARE(expected.size(), 147);
    // A second save over the file the first one wrote gives the same bytes: reading and writing
    // back changes nothing.
    win.choose(QStringLiteral("J01.VAC"));
    QVERIFY(win.w.mnuGuardar_Click());
    QCOMPARE(readBytes(win.settings()), expected);
}

void TestSettings::pricesTheFileLacksAreTheDefaultsFromTheStart_data() {
    // An empty file means the row writes none, so the load starts with no settings file at all.
    QTest::addColumn<QByteArray>("file");  // empty: there is none
    QTest::addColumn<QList<double>>("prices");
    QTest::newRow("no file") << QByteArray()
                             << QList<double>{0.5, 500000, 60000, 900, 120, 9, 5, 5};
    // Only items 7 and 8 are present; the six prices after them come from the defaults, so 60000
    // onward are unchanged.
    QTest::newRow("the price and one prize")
        << (kDefaultItems + "\" .75\"\r\n\" 400000\"\r\n")
        << QList<double>{0.75, 400000, 60000, 900, 120, 9, 5, 5};
    // Seven unquoted numbers: the first seven prices come from the file and only the eighth falls
    // back to its default 5.
    QTest::newRow("all but the eighth number")
        << (kDefaultItems + ".75\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n")
        << QList<double>{0.75, 1, 2, 3, 4, 5, 6, 5};
}

// Shown by the settings dialog, used by the main window and written by every save.
void TestSettings::pricesTheFileLacksAreTheDefaultsFromTheStart() {
    QFETCH(QByteArray, file);
    QFETCH(QList<double>, prices);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("configmv.cfg"));
    if (!file.isEmpty()) writeBytes(path, file);
    platform::ScriptedDesktop desk;
    platform::TextPrinter printer;
    MainForm w(desk, printer, dir.path());
    w.load();
    // The table holds eight prices, but the dialog has boxes for the first seven only, hence the
    // two loop bounds.
    for (int k = 0; k <= 7; ++k) QCOMPARE(w.costes[size_t(k)], prices[k]);
    for (int k = 0; k <= 6; ++k) QCOMPARE(parseAmount(w.cfglo.Text1(k).text), prices[k]);
    // Each save reads the file back: items 7..14 sit at indexes 6..13 and must carry the same
    // prices twice in a row.
    for (int save = 1; save <= 2; ++save) {
        // One file choice is queued per save, because every save consumes one.
        desk.files.push_back(dir.filePath(QStringLiteral("J01.VAC")));
        QVERIFY(w.mnuGuardar_Click());
        const QStringList items = readSettingsFile(path).items;
        QCOMPARE(items.size(), kSettingsItemCount);
        for (int k = 0; k <= 7; ++k) QCOMPARE(Val(items[6 + k]), prices[k]);
    }
}

// The writer is either a save, through recarga, or the settings dialog closing. A new file is
// still saved, but it cannot be protected afterwards; over an existing protected file, the
// protection cannot be lifted, so nothing is written.
void TestSettings::saveTellsAProtectionThatCannotChange_data() {
    QTest::addColumn<QString>("writer");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("said");
    const QString open =
        "El archivo configmv.cfg ha quedado sin protección contra escritura (No tiene permiso).";
    const QString locked =
        "No se puede quitar la protección contra escritura de configmv.cfg: No tiene permiso";
    for (const char* writer : {"save", "settings dialog"}) {
        QTest::addRow("%s, new file: saved, left writable", writer)
            << QString::fromLatin1(writer) << false << true << open;
        QTest::addRow("%s, over a file: nothing written", writer)
            << QString::fromLatin1(writer) << true << false << locked;
    }
}

void TestSettings::saveTellsAProtectionThatCannotChange() {
    QFETCH(QString, writer);
    QFETCH(bool, existing);
    QFETCH(bool, saved);
    QFETCH(QString, said);
    Window win;
    if (existing) {
        writeBytes(win.settings(), "old");
        // Protecting succeeds here, so the writer below must lift the protection before it can
        // write over the file.
        QVERIFY(!protectSettingsFile(win.settings()));
    }
    win.desk.messages.clear();
    // Every permission change fails with EPERM until reset, which happens right after the writer
    // so the checks below see the real file.
    failFileModeForTesting(EPERM);
    bool done = true;
    // Only recarga returns whether it saved; for the dialog, the test checks that unload went
    // through.
    if (writer == QLatin1String("save"))
        done = win.w.recarga();
    else
        QVERIFY(win.w.cfglo.unload());
    failFileModeForTesting(0);
    if (writer == QLatin1String("save")) QCOMPARE(done, saved);
    QCOMPARE(win.desk.messages.size(), 1);
    const QString text = win.desk.messages[0].text;
    QVERIFY2(text.endsWith(said), qPrintable(text));
    // "No se pudo guardar" appears exactly when nothing was saved, so a writable new file gets
    // only the protection warning.
    QCOMPARE(text.contains(QStringLiteral("No se pudo guardar")), !saved);
    if (existing)
        QCOMPARE(readBytes(win.settings()), QByteArray("old"));
    else
        QVERIFY(readBytes(win.settings()).startsWith(kDefaultItems));
}

void TestSettings::recargaKeepsItemsOneToSix() {
    Window win;
    // One comma-separated line of six items and then two bare numbers: recarga must write the six
    // back unchanged, each quoted on its own line.
    writeBytes(win.settings(), "2100,\"False 10\",\"000700*\",15,-20,\"abc\"\r\n1\r\n2\r\n");
    // An eighth number of 0.5 is in the table, yet the file gets " 5" and the table 5.0
    // afterwards: recarga raises an eighth number below 1 to 5.
    win.w.costes = {1.25, 1, 2, 3, 4, 5, 6, 0.5};
    // With no combination title, the last item is written as an empty quoted string.
    win.w.cd1.FileTitle.clear();
    QVERIFY(win.w.recarga());
    QCOMPARE(
        readBytes(win.settings()),
        QByteArray("\"2100\"\r\n\"False 10\"\r\n\"000700*\"\r\n\"15\"\r\n\"-20\"\r\n\"abc\"\r\n"
                   "\" 1.25\"\r\n\" 1\"\r\n\" 2\"\r\n\" 3\"\r\n\" 4\"\r\n\" 5\"\r\n\" 6\"\r\n"
                   "\" 5\"\r\n\"\"\r\n"));
    QCOMPARE(win.w.costes[7], 5.0);  // an eighth number below 1
}

void TestSettings::readersTakeEveryLayout_data() {
    QTest::addColumn<QByteArray>("file");
    // The six items in one comma-separated line, shared by the three rows that do not use
    // kDefaultItems.
    const QByteArray items =
        "2080,\"True 09\",\"000640\xBB\",0,0,\"pqmtrwvlkzxnbc8471h260m38152ab\"";
    // Each row holds the same values in a different layout: fifteen quoted lines, the six items on
    // one line and then nine bare lines, everything on one line, and that line ended by LF alone.
    QTest::newRow("fifteen lines")
        << (kDefaultItems +
            "\" .75\"\r\n\" 400000\"\r\n\" 60000\"\r\n\" 900\"\r\n\" 120\"\r\n\" 9\"\r\n\" 3\"\r\n"
            "\" .5\"\r\n\"J04.VAC\"\r\n");
    QTest::newRow("the bet-slip window's ten lines")
        << (items + "\r\n.75\r\n400000\r\n60000\r\n900\r\n120\r\n9\r\n3\r\n.5\r\n\"J04.VAC\"\r\n");
    QTest::newRow("the bet-slip window's one line")
        << (items + ",.75,400000,60000,900,120,9,3,.5,\"J04.VAC\"\r\n");
    QTest::newRow("one line, LF ends")
        << (items + ",.75,400000,60000,900,120,9,3,.5,\"J04.VAC\"\n");
}

void TestSettings::readersTakeEveryLayout() {
    QFETCH(QByteArray, file);
    QTemporaryDir dir;
    writeBytes(dir.filePath(QStringLiteral("configmv.cfg")), file);
    platform::ScriptedDesktop desk;
    platform::TextPrinter printer;
    MainForm w(desk, printer, dir.path());
    // dire ends in a slash because file names are appended to it; costes are cleared so every
    // value checked below comes from entrada.
    w.dire = dir.path() + QLatin1Char('/');  // not loaded: the settings are read by hand
    w.costes = {};
    w.entrada();
    // The file's eighth number is .5, yet the table gets 5, the same raise that recarga applies;
    // the dialog's octavo keeps the raw 0.5.
    QCOMPARE(w.costes, (std::array<double, 8>{0.75, 400000, 60000, 900, 120, 9, 3, 5}));
    QCOMPARE(w.combActual, QStringLiteral("J04.VAC"));  // before the first load
    w.cfglo.load();
    QCOMPARE(w.cfglo.Text1(2).text, QStringLiteral("60.000,00"));
    // The byte after 000640 is read as one Latin-1 character, as the comparison with "»" shows.
    QCOMPARE(w.cfglo.itemsCfg[2], QStringLiteral("000640»"));
    QCOMPARE(w.cfglo.octavo, 0.5);
}

void TestSettings::entradaKeepsALowPrice() {
    Window win;
    // A price of .1 stays 0.1: only the eighth number is raised when it is below 1.
    writeBytes(win.settings(), kDefaultItems + "\" .1\"\r\n\"1\"\r\n");
    win.w.entrada();
    QCOMPARE(win.w.costes[0], 0.1);
    QCOMPARE(win.w.costes[1], 1.0);
}

// After each write the owner has no write permission, yet the next recarga still writes the new
// price " 2" and protects the file again.
void TestSettings::settingsFileIsReadOnlyBetweenUses() {
    Window win;
    QVERIFY(win.w.recarga());
    QVERIFY(!(QFile(win.settings()).permissions() & QFile::WriteOwner));
    // Written again all the same.
    win.w.costes[0] = 2;
    QVERIFY(win.w.recarga());
    QVERIFY(readBytes(win.settings()).contains("\" 2\"\r\n"));
    QVERIFY(!(QFile(win.settings()).permissions() & QFile::WriteOwner));
}

void TestSettings::dialogAfterClickingTheFourteenHitBoxWritesTheResetValues() {
    Window win;
    mv::cfglo& d = win.w.cfglo;
    // The dialog was loaded with the window; it is unloaded and then loaded again so that it reads
    // the file written below.
    d.unload();
    writeBytes(win.settings(), kDefaultItems +
                                   "\"1\"\r\n\"2\"\r\n\"3\"\r\n\"4\"\r\n\"5\"\r\n\"6\"\r\n"
                                   "\"7\"\r\n\" .5\"\r\n\"X.VAC\"\r\n");
    // The written title comes from this FileTitle, not from the file's X.VAC.
    win.w.cd1.FileTitle = QStringLiteral("J01.VAC");
    d.load();
    // The file's plain "3" shows as "3,00" in box 2.
    QCOMPARE(d.Text1(2).text, QStringLiteral("3,00"));
    // Clicking the 14-hit box empties it, and closing the dialog with it empty writes the reset
    // values for all seven boxes.
    QVERIFY(click(d, QStringLiteral("Text1(2)")));
    QCOMPARE(d.Text1(2).text, QString());
    QVERIFY(d.unload());
    QCOMPARE(readBytes(win.settings()),
             kDefaultItems +
                 "\"0.50\"\r\n\"1200000.00\"\r\n\"400000.00\"\r\n\"900.00\"\r\n"
                 "\"9.50\"\r\n\"6.00\"\r\n\"3.00\"\r\n\" 5\"\r\n\"J01.VAC\"\r\n");
}

void TestSettings::dialogKeepsOrReplacesItemSix_data() {
    QTest::addColumn<QString>("item6");
    QTest::addColumn<QString>("written");
    // A sixth item of 29 characters is written as kSettingsText; one of 30 characters is written
    // back as it was.
    QTest::newRow("29 characters") << QString(29, QLatin1Char('a')) << QString(kSettingsText);
    QTest::newRow("30 characters")
        << QString(30, QLatin1Char('b')) << QString(30, QLatin1Char('b'));
}

void TestSettings::dialogKeepsOrReplacesItemSix() {
    QFETCH(QString, item6);
    QFETCH(QString, written);
    Window win;
    win.w.cfglo.unload();  // loaded with the main window: loaded again on the file
    writeBytes(win.settings(),
               "1,2,3,4,5,\"" + item6.toLatin1() + "\",.5,1,2,3,4,5,6,7,\"A.VAC\"\r\n");
    win.w.cfglo.load();
    QVERIFY(win.w.cfglo.unload());
    const SettingsRead read = readSettingsFile(win.settings());
    QVERIFY2(!read.failure, qPrintable(read.failure.reason));
    QCOMPARE(read.items[5], written);
}

// plainAmount stores a Spanish amount as a plain number, and a plain one as typed: "1.200.000,75"
// becomes "1200000.75", while "0.50" stays "0.50".
void TestSettings::dialogStoresSpanishAmountsPlainly_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<double>("value");
    QTest::newRow("plain, kept as typed") << "0.50"
                                          << "0.50" << 0.5;
    QTest::newRow("decimal comma") << "0,50"
                                   << "0.5" << 0.5;
    QTest::newRow("thousands points") << "1.200.000"
                                      << "1200000" << 1200000.0;
    QTest::newRow("both") << "1.200.000,75"
                          << "1200000.75" << 1200000.75;
    QTest::newRow("one thousands group") << "60.000"
                                         << "60000" << 60000.0;
    // A point followed by three digits but led by a zero stays plain, so 0.125 is not read as 125.
    QTest::newRow("three decimals after a zero") << "0.125"
                                                 << "0.125" << 0.125;
}

void TestSettings::dialogStoresSpanishAmountsPlainly() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(double, value);
    QCOMPARE(parseAmount(typed), value);
    QCOMPARE(plainAmount(typed), stored);
    Window win;
    // Box 3 is written as item 10, which is index 9 of the list read back.
    win.w.cfglo.Text1(3).text = typed;  // the 13-hit prize
    QVERIFY(win.w.cfglo.unload());
    const SettingsRead read = readSettingsFile(win.settings());
    QVERIFY2(!read.failure, qPrintable(read.failure.reason));
    // After the file check, entrada must read the stored text back as the same value into
    // costes[3].
    QCOMPARE(read.items[9], stored);
    win.w.entrada();
    QCOMPARE(win.w.costes[3], value);
}

void TestSettings::dialogShowsAmountsWithADecimalComma_data() {
    QTest::addColumn<QByteArray>("stored");  // the price in the file
    QTest::addColumn<QString>("shown");
    // An empty typed text leaves box 0 as the dialog filled it.
    QTest::addColumn<QString>("typed");  // empty: the box is closed as shown
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("shownAgain");
    QTest::addColumn<double>("value");
    QTest::newRow("a new file's price") << QByteArray("0.5") << "0,50"
                                        << ""
                                        << "0.5"
                                        << "0,50" << 0.5;
    // An untouched price keeps its stored bytes, " .75" included, while the box shows "0,75".
    QTest::newRow("an older file's price, no zero") << QByteArray(" .75") << "0,75"
                                                    << ""
                                                    << " .75"
                                                    << "0,75" << 0.75;
    QTest::newRow("typed as shown") << QByteArray("0.5") << "0,50"
                                    << "0,50"
                                    << "0.5"
                                    << "0,50" << 0.5;
    QTest::newRow("decimal comma typed") << QByteArray("0.5") << "0,50"
                                         << "1,50"
                                         << "1.5"
                                         << "1,50" << 1.5;
    // "1.50" typed with a point is plain and is stored as typed; "1,50" typed with a comma is
    // stored as "1.5".
    QTest::newRow("decimal point typed") << QByteArray("0.5") << "0,50"
                                         << "1.50"
                                         << "1.50"
                                         << "1,50" << 1.5;
    QTest::newRow("three decimals") << QByteArray("0.125") << "0,125"
                                    << "0,125"
                                    << "0.125"
                                    << "0,125" << 0.125;
}

// The file keeps plain numbers, as every reader takes them; the dialog shows
// them with a decimal comma and thousands points, and takes a price typed
// either way.
void TestSettings::dialogShowsAmountsWithADecimalComma() {
    QFETCH(QByteArray, stored);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QString, shownAgain);
    QFETCH(double, value);
    Window win;
    win.w.cfglo.unload();
    // The price under test, then six prizes in mixed plain notations: "1200000.00" shows as
    // "1.200.000,00" and "9.5" as "9,50".
    writeBytes(win.settings(), kDefaultItems + "\"" + stored +
                                   "\"\r\n\"1200000.00\"\r\n\"60000\"\r\n\"900\"\r\n"
                                   "\"120\"\r\n\"9.5\"\r\n\"5\"\r\n\"5\"\r\n\"J01.VAC\"\r\n");
    win.w.cfglo.load();
    const QStringList prizes{"1.200.000,00", "60.000,00", "900,00", "120,00", "9,50", "5,00"};
    QCOMPARE(win.w.cfglo.Text1(0).text, shown);
    for (int k = 1; k <= 6; ++k) QCOMPARE(win.w.cfglo.Text1(k).text, prizes[k - 1]);
    if (!typed.isEmpty()) win.w.cfglo.Text1(0).text = typed;
    QVERIFY(win.w.cfglo.unload());
    const SettingsRead read = readSettingsFile(win.settings());
    QVERIFY2(!read.failure, qPrintable(read.failure.reason));
    QCOMPARE(read.items[6], written);
    // The prizes are compared by value, since only the value has to survive the round trip.
    for (int k = 1; k <= 6; ++k)
        QCOMPARE(parseAmount(read.items[6 + k]), parseAmount(prizes[k - 1]));
    win.w.entrada();
    QCOMPARE(win.w.costes[0], value);
    // Loading again shows the written price with a decimal comma, and leaves the 15-hit prize as
    // it was.
    win.w.cfglo.load();
    QCOMPARE(win.w.cfglo.Text1(0).text, shownAgain);
    QCOMPARE(win.w.cfglo.Text1(1).text, prizes[0]);
}

// A plain number between blanks is stored as typed; one group of three digits
// after a point, or a comma, makes it Spanish. Blanks are the ASCII ones only.
void TestSettings::amountsAtTheEdgesOfTheNotations_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<double>("value");
    QTest::newRow("blanks around") << " 12 "
                                   << " 12 " << 12.0;
    QTest::newRow("tab, sign, point, vertical tab") << "\t+12.\v"
                                                    << "\t+12.\v" << 12.0;
    QTest::newRow("decimals alone, signed") << "+.5"
                                            << "+.5" << 0.5;
    QTest::newRow("four digits before the point") << "1234.567"
                                                  << "1234.567" << 1234.567;
    QTest::newRow("a group after a zero") << "060.000"
                                          << "060.000" << 60.0;
    QTest::newRow("four digits after the point") << "1.2345"
                                                 << "1.2345" << 1.2345;
    QTest::newRow("negative thousands group") << "-1.200"
                                              << "-1200" << -1200.0;
    QTest::newRow("thousands group, form feed") << "1.200\f"
                                                << "1200" << 1200.0;
    QTest::newRow("a point alone") << "."
                                   << "0" << 0.0;
    // The no-break space is not trimmed, so reading stops there and stores "12"; "1 2" likewise
    // gives 1, while the dialog still refuses such a box, as dialogKeepsTheLastGoodAmountOfABadBox
    // shows.
    QTest::newRow("no-break space is no blank") << QStringLiteral("12\u00a0") << "12" << 12.0;
    QTest::newRow("blank inside") << "1 2"
                                  << "1" << 1.0;
}

// Checks only the two conversions, with no window and no file.
void TestSettings::amountsAtTheEdgesOfTheNotations() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(double, value);
    QCOMPARE(parseAmount(typed), value);
    QCOMPARE(plainAmount(typed), stored);
}

void TestSettings::settingsMenuShowsTheDialogThenReads() {
    Window win;
    ScriptedHost host;
    win.w.setHost(&host);
    // Box 0 gets "0,75" while the dialog is modal; the dialog is then closed, and the window must
    // read the file again afterwards.
    host.whileModal = [&](Form& f) {
        win.w.cfglo.Text1(0).text = QStringLiteral("0,75");
        f.unload();
    };
    QVERIFY(click(win.w, QStringLiteral("mnuBole")));
    // The host records two steps, and the first is the modal showing of cfglo.
    QCOMPARE(host.steps.size(), 2);
    QCOMPARE(host.steps[0].form->name, QStringLiteral("cfglo"));
    QVERIFY(host.steps[0].modal);
    QCOMPARE(win.w.costes[0], 0.75);
    // An untouched prize keeps the default 60000 after the reread.
    QCOMPARE(win.w.costes[2], 60000.0);
    QVERIFY(win.desk.messages.isEmpty());
}

// The bytes of the settings file before and after the settings menu: an amount
// nobody touched stays as it was stored, whatever its notation; one typed is
// stored as a plain number.
void TestSettings::dialogWritesBackWhatNobodyTouched_data() {
    QTest::addColumn<QByteArrayList>("before");  // items 7..14
    QTest::addColumn<QStringList>("typed");      // for the boxes 0..6; null: untouched
    QTest::addColumn<QByteArrayList>("after");
    QTest::addColumn<QList<double>>("prices");  // the price table then, entries 0..6
    const QString none;
    // The first seven prices of kSaved and of kReset, in table order.
    const QList<double> saved{0.5, 500000, 60000, 900, 120, 9, 5};
    const QList<double> reset{0.5, 1200000, 400000, 900, 9.5, 6, 3};
    QTest::newRow("untouched, as a save writes them") << kSaved << QStringList() << kSaved << saved;
    QTest::newRow("untouched, as the dialog's reset writes them")
        << kReset << QStringList() << kReset << reset;
    QTest::newRow("untouched, more decimals than shown")
        << kFine << QStringList() << kFine
        << QList<double>{0.1234567, 500000, 60000, 900, 120, 9, 5};
    QTest::newRow("the price typed with a decimal comma")
        << kSaved << QStringList{"1,50"} << replaced(kSaved, 0, "1.5")
        << QList<double>{1.5, 500000, 60000, 900, 120, 9, 5};
    QTest::newRow("the price typed with a point")
        << kSaved << QStringList{"1.50"} << replaced(kSaved, 0, "1.50")
        << QList<double>{1.5, 500000, 60000, 900, 120, 9, 5};
    QTest::newRow("a prize typed with thousands points")
        << kReset << QStringList{none, "1.300.000"} << replaced(kReset, 1, "1300000")
        << QList<double>{0.5, 1300000, 400000, 900, 9.5, 6, 3};
    // Only box 4 changes, to "12.75"; the long price 0.1234567 in box 0 is written back with all
    // its decimals.
    QTest::newRow("a prize typed with both, beside a long price")
        << kFine << QStringList{none, none, none, none, "12,75"} << replaced(kFine, 4, "12.75")
        << QList<double>{0.1234567, 500000, 60000, 900, 12.75, 9, 5};
}

void TestSettings::dialogWritesBackWhatNobodyTouched() {
    QFETCH(QByteArrayList, before);
    QFETCH(QStringList, typed);
    QFETCH(QByteArrayList, after);
    QFETCH(QList<double>, prices);
    // Both configure calls run on the same window and the same file.
    Started s(withAmounts(before));
    s.configure(typed);
    QCOMPARE(readBytes(s.settings()), withAmounts(after));
    for (int k = 0; k <= 6; ++k) QCOMPARE(s.w->costes[size_t(k)], prices[k]);
    QVERIFY(s.desk.messages.isEmpty());
    // Opened and closed again: the same bytes.
    s.configure({});
    QCOMPARE(readBytes(s.settings()), withAmounts(after));
}

// What is no amount, or a negative one, is not taken: the player is told which
// box holds it, and the box keeps the amount it had.
void TestSettings::dialogKeepsTheLastGoodAmountOfABadBox_data() {
    QTest::addColumn<QStringList>("typed");  // for the boxes 0..6; null: untouched
    QTest::addColumn<QByteArrayList>("after");
    QTest::addColumn<QString>("said");
    const QString none;
    // A single refused value gets this heading; two or more get the plural one below. Every
    // message ends with the same hint about notation.
    const QString one = QStringLiteral("Este valor no se ha tomado:\r\n");
    const QString end = QStringLiteral(
        "\r\n\r\nEscriba los importes con coma decimal, por ejemplo 0,50 o "
        "1.200.000,00.");
    QTest::newRow("letters") << QStringList{"abc"} << kSaved
                             << one +
                                    "Coste de la apuesta quinielista: «abc» no es un importe; se "
                                    "queda en 0,50." +
                                    end;
    QTest::newRow("an empty box") << QStringList{""} << kSaved
                                  << one +
                                         "Coste de la apuesta quinielista: la casilla está vacía; "
                                         "se queda en 0,50." +
                                         end;
    QTest::newRow("a negative price") << QStringList{"-1"} << kSaved
                                      << one +
                                             "Coste de la apuesta quinielista: «-1» es negativo; "
                                             "se queda en 0,50." +
                                             end;
    QTest::newRow("two decimal commas")
        << QStringList{"1,5,0"} << kSaved
        << one + "Coste de la apuesta quinielista: «1,5,0» no es un importe; se queda en 0,50." +
               end;
    QTest::newRow("a blank inside a prize")
        << QStringList{none, none, none, none, none, "1 2"} << kSaved
        << one + "Pago de Premios de 11 Ac.: «1 2» no es un importe; se queda en 9,00." + end;
    // Typing letters or a negative into the 14-hit box brings no reset values, unlike clicking it
    // and leaving it empty.
    QTest::newRow("letters in the 14-hit prize, no reset")
        << QStringList{none, none, "abc"} << kSaved
        << one + "Pago de Premios de 14 Ac.: «abc» no es un importe; se queda en 60.000,00." + end;
    QTest::newRow("a negative 14-hit prize, no reset")
        << QStringList{none, none, "-5"} << kSaved
        << one + "Pago de Premios de 14 Ac.: «-5» es negativo; se queda en 60.000,00." + end;
    // Box 3 takes "950" while boxes 0 and 1 are refused and keep 0,50 and 500.000,00: one bad box
    // does not stop the good ones.
    QTest::newRow("two bad boxes beside a good one")
        << QStringList{"abc", "", none, "950"} << replaced(kSaved, 3, "950")
        << QStringLiteral("Estos valores no se han tomado:\r\n") +
               "Coste de la apuesta quinielista: «abc» no es un importe; se queda en 0,50.\r\n"
               "Pago de Premios de 15 Ac.: la casilla está vacía; se queda en 500.000,00." +
               end;
}

void TestSettings::dialogKeepsTheLastGoodAmountOfABadBox() {
    QFETCH(QStringList, typed);
    QFETCH(QByteArrayList, after);
    QFETCH(QString, said);
    Started s(withAmounts(kSaved));
    s.configure(typed);
    // Exactly one message, with the dialog's title and an exclamation icon, lists every refused
    // box.
    QCOMPARE(s.desk.messages.size(), 1);
    QCOMPARE(s.desk.messages[0].text, said);
    QCOMPARE(s.desk.messages[0].title, QStringLiteral("Configurar!!"));
    QCOMPARE(s.desk.messages[0].icon, platform::Icon::Exclamation);
    QCOMPARE(readBytes(s.settings()), withAmounts(after));
    // For each box, the table and the shown text follow the amount actually stored, so a refused
    // box shows its old amount again through amountText.
    for (int k = 0; k <= 6; ++k) {
        QCOMPARE(s.w->costes[size_t(k)], Val(QString::fromLatin1(after[k])));
        QCOMPARE(s.w->cfglo.Text1(k).text, amountText(Val(QString::fromLatin1(after[k]))));
    }
}

void TestSettings::dataFolderChoice_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("env");
    QTest::addColumn<QString>("expected");
    // Whatever is chosen gets a trailing slash. The environment is taken over the default, and
    // --datos, in either form, over the environment.
    QTest::newRow("the user's data folder") << QStringList{"morvalen"} << ""
                                            << "/home/u/.local/share/morvalen/";
    QTest::newRow("the environment") << QStringList{"morvalen"} << "/srv/q"
                                     << "/srv/q/";
    QTest::newRow("--datos DIR over the environment")
        << QStringList{"morvalen", "--datos", "/tmp/q/"} << "/srv/q"
        << "/tmp/q/";
    QTest::newRow("--datos=DIR") << QStringList{"morvalen", "--datos=/tmp/r"} << ""
                                 << "/tmp/r/";
}

void TestSettings::dataFolderChoice() {
    QFETCH(QStringList, args);
    QFETCH(QString, env);
    QFETCH(QString, expected);
    QCOMPARE(chooseDataFolder(args, env, QStringLiteral("/home/u/.local/share/morvalen")),
             expected);
}

// The first call creates morvalen/ below home and copies in every shipped file.
void TestSettings::dataFolderGetsTheShippedFilesOnce() {
    QTemporaryDir shipped, home;
    writeBytes(shipped.filePath(QStringLiteral("mvequipos.TMV")), "\"2026-27\"\r\n");
    writeBytes(shipped.filePath(QStringLiteral("quinoguia.ans")), "ayuda");
    const QString data = home.filePath(QStringLiteral("morvalen/"));
    Failure failed = prepareDataFolder(data, shipped.path());
    QVERIFY2(!failed, qPrintable(failed.reason));
    QCOMPARE(readBytes(data + QStringLiteral("mvequipos.TMV")), QByteArray("\"2026-27\"\r\n"));
    QCOMPARE(readBytes(data + QStringLiteral("quinoguia.ans")), QByteArray("ayuda"));
    // The user's own copies stay, whatever their letter case.
    writeBytes(data + QStringLiteral("mvequipos.TMV"), "\"mia\"\r\n");
    QFile::rename(data + QStringLiteral("quinoguia.ans"), data + QStringLiteral("QUINOGUIA.ANS"));
    // The user's edited file is kept, and the upper-case QUINOGUIA.ANS counts as present, so no
    // second lower-case copy appears: exactly two files remain.
    failed = prepareDataFolder(data, shipped.path());
    QVERIFY2(!failed, qPrintable(failed.reason));
    QCOMPARE(readBytes(data + QStringLiteral("mvequipos.TMV")), QByteArray("\"mia\"\r\n"));
    QCOMPARE(QDir(data).entryList(QDir::Files), (QStringList{"mvequipos.TMV", "QUINOGUIA.ANS"}));
}

void TestSettings::dataFolderThatCannotBePreparedSaysWhy_data() {
    QTest::addColumn<QString>("folder");  // below a fresh folder; "" for the full disk
    QTest::addColumn<QString>("why");     // the reason the folder cannot be made
    // A plain file named morvalen stands where the folder, or a folder above it, has to be
    // created.
    QTest::newRow("a file stands at the folder's name") << "morvalen/"
                                                        << "Una parte de la ruta no es una carpeta";
    QTest::newRow("a file stands above the folder") << "morvalen/datos/"
                                                    << "Una parte de la ruta no es una carpeta";
    // A path component of 300 characters, which the creation refuses as too long.
    QTest::newRow("a name too long") << QString(300, 'm') + "/datos"
                                     << "El nombre es demasiado largo";
    QTest::newRow("a shipped file meets a full disk") << ""
                                                      << "";
}

void TestSettings::dataFolderThatCannotBePreparedSaysWhy() {
    QFETCH(QString, folder);
    QFETCH(QString, why);
    // A non-empty row puts a file in the way; the empty row instead makes the disk report no room.
    const bool fileInTheWay = !folder.isEmpty();
    QTemporaryDir shipped, home;
    writeBytes(shipped.filePath(QStringLiteral("quinoguia.ans")), "ayuda");
    const QString data = home.filePath(fileInTheWay ? folder : QStringLiteral("morvalen/"));
    if (fileInTheWay)
        writeBytes(home.filePath(QStringLiteral("morvalen")), "x");
    else
        DiskFile::setRoomForTesting(0);
    const Failure f = prepareDataFolder(data, shipped.path());
    // Setting -1 restores the real disk room for the tests that follow.
    DiskFile::setRoomForTesting(-1);
    QCOMPARE(f.kind, FailureKind::Write);
    if (fileInTheWay) {
        QCOMPARE(f.file, data);
        QCOMPARE(f.reason, QStringLiteral("No se puede crear la carpeta de datos ") + data +
                               QStringLiteral(": ") + why);
        // The failure carries a system error code besides the Spanish reason.
        QVERIFY(f.systemError != 0);
        // The file in the way is left as it was.
        QCOMPARE(readBytes(home.filePath(QStringLiteral("morvalen"))), QByteArray("x"));
    } else {
        // The copy fails at the shipped file: its reason names the file and gives the ENOSPC text
        // for the target path.
        const QString target = data + QStringLiteral("quinoguia.ans");
        QCOMPARE(f.file, target);
        QCOMPARE(f.reason, QStringLiteral("No se puede copiar quinoguia.ans: ") +
                               fileErrorText(ENOSPC, target));
        QVERIFY(!QFile::exists(target));
        // Hidden files are listed as well, so no partial or staged copy may be left in the folder.
        QCOMPARE(QDir(data).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

// A file that cannot be opened is told by every reader the same way: Read, the
// file, the system's error and its Spanish reason.
void TestSettings::readersTellTheFileAndItsError_data() {
    QTest::addColumn<QString>("reader");
    QTest::addColumn<bool>("folder");  // a folder stands at the file's name; else there is none
    // Four readers, each tried on a missing file and on a folder standing at the file's name.
    for (const char* reader : {"settings", "season", "combination", "help"}) {
        QTest::addRow("%s, no such file", reader) << QString::fromLatin1(reader) << false;
        QTest::addRow("%s, a folder", reader) << QString::fromLatin1(reader) << true;
    }
}

void TestSettings::readersTellTheFileAndItsError() {
    QFETCH(QString, reader);
    QFETCH(bool, folder);
    QTemporaryDir tmp;
    // The path always exists in a fresh folder; it is only made a directory for the folder rows.
    const QString path = tmp.filePath(QStringLiteral("archivo"));
    if (folder) QVERIFY(QDir().mkpath(path));
    Failure f;
    // Each reader must return no content together with its failure, whichever of the four it is.
    if (reader == QLatin1String("settings")) {
        const SettingsRead read = readSettingsFile(path);
        QVERIFY(read.items.isEmpty());
        f = read.failure;
    } else if (reader == QLatin1String("season")) {
        const SeasonRead read = readSeasonFile(path);
        QVERIFY(read.season.fields.isEmpty());
        f = read.failure;
    } else if (reader == QLatin1String("combination")) {
        const CombinationRead read = readCombinationFile(path);
        QVERIFY(read.values.isEmpty());
        f = read.failure;
    } else {
        const help::HelpLines read = help::readLines(path);
        QVERIFY(read.lines.isEmpty());
        f = read.failure;
    }
    // A folder gives EISDIR, a missing file ENOENT, and the reason must be exactly fileErrorText
    // for that code and path.
    const int error = folder ? EISDIR : ENOENT;
    QCOMPARE(f.kind, FailureKind::Read);
    QCOMPARE(f.file, path);
    QCOMPARE(f.systemError, error);
    QCOMPARE(f.reason, fileErrorText(error, path));
}

QTEST_MAIN(TestSettings)
#include "test_settings.moc"
