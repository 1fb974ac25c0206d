// A writer whose new file is in place but whose folder the disk did not sync:
// every window treats the work as done (its figures and state as after a
// clean write) and says, in one message, that the file is in place and the
// disk did not confirm it. Nothing tells it as a failure, so nothing invites
// the player to do it again.
#include <QDir>
#include <QFile>
#include <QtTest>
#include <cerrno>
#include <functional>
#include <memory>

#include "base/file_errors.h"
#include "base/staged_file.h"
#include "filters/SUMAS.h"
#include "main/data_folder.h"
#include "main/settings_file.h"
#include "output/EDITaD234.h"
#include "output/ad243.h"
#include "output/boletomv.h"
#include "platform/testing/recording_mail.h"
#include "tests/filters/developments.h"
#include "tests/output/ad243_fixtures.h"
#include "tests/output/slip_fixtures.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;

namespace {

const QByteArray kSlipDefaults =
    "2080,\"True 09\",\"000640\xBB\",0,0,\"pqmtrwvlkzxnbc8471h260m38152ab\","
    "0.5,500000,60000,900,120,9,5,5,\"\"\r\n";

struct Window : LoadedWindow {
    platform::FolderDrive drive;
    Window() { form.drive = &drive; }
    QString file(const QString& name) const { return form.dire + name; }
};

// What one writer does in the window: the file it writes, the click that
// writes it (run while every folder sync fails), what the file then holds and
// what the window then shows, checked as after a clean write.
struct Case {
    QString file;
    std::function<void()> act;
    std::function<void()> check;
    // For a writer without a window: what it says instead of a message.
    std::shared_ptr<QStringList> told = std::make_shared<QStringList>();
};

// Builds the setup for one named writer and returns its file, click and checks. Any name not
// matched above falls through to the shipped-data case at the end. Checks inside lambdas only
// leave that lambda, so the caller looks at QTest::currentTestFailed afterwards.
Case caseOf(const QString& writer, Window& w) {
    MainForm& f = w.form;
    // The history already holds one line of fifteen results. The click should append exactly one
    // more line.
    if (writer == "results history") {
        writeBytes(w.file("mvequipos.TMV"), "\"2005/06\",\"x\"\r\n");
        const QString history = w.file("Fquinielas06.dat");
        writeBytes(history, "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 \r\n");
        // Fills the row one character per cell, with k - 1 indexing the string. For example, k = 2
        // gives "X" and k = 15 gives "X", which is why the expected second line reads "1 X 2 … 1
        // X".
        for (int k = 1; k <= 15; ++k)
            f.tab15.setText(k, 0, QString(QStringLiteral("1X211111111111X")[k - 1]));
        return {history, [&f] { QVERIFY(click(f, "Label1")); },
                [&f, history] {
                    // One click, one line: the result stands once.
                    QCOMPARE(readBytes(history), QByteArray("1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 \r\n"
                                                            "1 X 2 1 1 1 1 1 1 1 1 1 1 1 X \r\n"));
                    // Two lines in the file means the window must count two entries.
                    QCOMPARE(f.Text8(3).text, QStringLiteral("Quinielas=  2"));
                }};
    }
    if (writer == "settings dialog") {
        const QString settings = w.file("configmv.cfg");
        // Loaded with the main window: opened again, as the player does.
        f.cfglo.unload();
        f.cfglo.load();
        f.cfglo.Text1(2).text = QStringLiteral("70000");
        return {settings, [&f] { QVERIFY(f.cfglo.unload()); },
                [settings] {
                    const SettingsRead read = readSettingsFile(settings);
                    QVERIFY2(!read.failure, qPrintable(read.failure.reason));
                    // Item 8 of the settings file must carry the value typed into Text1(2).
                    QCOMPARE(read.items[8], QStringLiteral("70000"));
                    // Protected as any settings file written.
                    QVERIFY(!(QFile(settings).permissions() & QFile::WriteOwner));
                }};
    }
    if (writer == "combination saved") {
        const QString saved = w.file("J02.VAC");
        return {saved,
                [&w, &f, saved] {
                    // The queued path is the name the save takes; the check expects combActual to
                    // equal it.
                    w.desk.files.push_back(saved);
                    QVERIFY(f.mnuGuardar_Click());
                },
                [&f, saved] {
                    // The saved file opens with its own path, either bare or quoted.
                    QVERIFY(readBytes(saved).startsWith(saved.toUtf8()) ||
                            readBytes(saved).startsWith("\"" + saved.toUtf8()));
                    // The window took the name, as after any save.
                    QCOMPARE(f.combActual, saved);
                    QVERIFY(f.tabla3.text(3, 0).endsWith(QStringLiteral("/J02.VAC")));
                    QCOMPARE(readSettingsFile(f.dire + "configmv.cfg").items.value(14),
                             QStringLiteral("J02.VAC"));
                }};
    }
    // Both slip cases write the AD243 file and set Text11 the same way. "made" deletes the
    // settings file so that opening the slip window has to create it.
    if (writer == "slip settings saved" || writer == "slip settings made") {
        const bool made = writer == "slip settings made";
        const QString settings = w.file("configmv.cfg");
        const QString ad = w.file("ad243");
        writeBytes(ad, ad243File(3));
        if (made)
            [&] {
                QFile::remove(settings);
                QVERIFY(!QFile::exists(settings));
            }();
        else
            writeBytes(settings, kSlipDefaults);
        f.Text11.text = QStringLiteral("12");
        // Opening queues the AD243 path and clicks the menu. Either the case runs it as its act,
        // or it runs it beforehand during setup.
        const auto open = [&w, &f, ad] {
            w.desk.files.push_back(ad);
            QVERIFY(click(f, "mnuIboletos"));
        };
        // Here the act is the opening itself, because that is when the settings file gets written.
        if (made)
            return {settings, open, [&f, settings] {
                        // The new file must begin with the same first two fields as kSlipDefaults.
                        QCOMPARE(readBytes(settings).left(14), QByteArray("2080,\"True 09\""));
                        QVERIFY(f.boletomv->Label13.caption.startsWith(
                            QStringLiteral(" Se ha creado el archivo de configuración")));
                        QVERIFY(!(QFile(settings).permissions() & QFile::WriteOwner));
                    }};
        // For "saved", the window opens under normal syncs, so only the Command5 save runs while
        // syncs fail.
        open();
        boletomv& b = *f.boletomv;
        [&] {
            QVERIFY(click(b, "mnuConfigura"));
            b.Text3(1).text = QStringLiteral("2100");
        }();
        return {settings, [&b] { QVERIFY(click(b, "Command5")); },
                [&b, settings] {
                    QVERIFY(readBytes(settings).startsWith("\"2100\","));
                    // The typed 2100 must also reach the window's live settings, not only the
                    // file.
                    QCOMPARE(b.ajustes.bloqueVertical, qint64(2100));
                    // The frame closes as after any save.
                    QVERIFY(!b.Frame2.visible && b.frame1.visible);
                }};
    }
    if (writer == "AD243 copied to the disk") {
        const QString pure = w.file("mv.tmp");
        writeBytes(pure, developmentOf(fxbColumns()));
        // The AD243 source is generated under normal syncs. Its bytes become the expected content
        // of the copy.
        const Ad243Outcome made = generateAd243(pure, "1  ", {"09", "121002", "12", "34567"},
                                                w.file("ordenado.qub"), w.file("ad243"));
        [&] { QVERIFY2(made.written(), qPrintable(made.failure.reason)); }();
        const QByteArray bytes = readBytes(w.file("ad243"));
        // Pre-filling the drive copy with "old" makes the check prove the copy replaced it.
        writeBytes(w.drive.path("AD243"), "old");
        EDITaD234& v = f.EDITaD234;
        f.Text11.text = QStringLiteral("09");
        return {w.drive.path("AD243"),
                [&v] {
                    v.List18.listIndex = 4;
                    QVERIFY(click(v, "List18"));
                },
                [&w, bytes] { QCOMPARE(readBytes(w.drive.path("AD243")), bytes); }};
    }
    if (writer == "text of bets copied to the disk") {
        // The text made in the data folder is not synced, so it says nothing;
        // its copy on the disk is, and says it once.
        f.combActual = w.file("J01.VAC");
        writeBytes(w.file("mv.tmp"),
                   developmentOf(codedColumn("111111111111111") + codedColumn("11111111111111X")));
        // Two Ok answers are queued for the dialogs the click raises.
        w.desk.answers = {platform::Answer::Ok, platform::Answer::Ok};
        const QByteArray text = "111111111111111\r\n11111111111111X\r\n";
        return {w.drive.path("morvalen.TXT"), [&f] { QVERIFY(click(f.EDITaD234, "Command7")); },
                [&w, text] {
                    QCOMPARE(readBytes(w.file("morvalen.TXT")), text);
                    QCOMPARE(readBytes(w.drive.path("morvalen.TXT")), text);
                }};
    }
    if (writer == "runs filter") {
        // The runs filter starts from 81 columns. The List12 click only selects the filter; its
        // result is not checked.
        writeBytes(f.archFinal, developmentBytes(columns81()));
        f.List12.listIndex = 1;
        click(f, "List12");
        // Starting from 7 lets the check show that the filter set the count to 16.
        f.napuestasAnt = 7;
        f.Text41(1).text = QStringLiteral("2");
        return {f.archSeguidos, [&f] { QVERIFY(click(f, "Command60")); },
                [&f] {
                    const QByteArray out = readBytes(f.archSeguidos);
                    // 254 = a 14-byte header plus 16 columns of 15 bytes each, matching "16 de
                    // 81".
                    QCOMPARE(out.size(), 254);
                    QVERIFY(out.startsWith("47:=?BEHKNQTWZ"));
                    QCOMPARE(f.tbla2.text(2, 0),
                             QStringLiteral("SGDOS d(|2|)=  16 de  81 Final   "));
                    QCOMPARE(f.napuestasAnt, 16);
                    QCOMPARE(f.Text40(1).text, QStringLiteral("16"));
                }};
    }
    if (writer == "sums filter") {
        writeBytes(f.archFinal, developmentBytes(columns81()));
        SUMAS& s = sumasWindow(f);
        f.rusu1 = true;
        s.load();
        s.List16.listIndex = 1;
        [&] { QVERIFY(click(s, "List16")); }();
        s.Text8(33).text = QStringLiteral(" 2 8");
        return {f.archUnion, [&s] { QVERIFY(click(s, "Command37")); },
                [&f, &s] {
                    // 14 + 15 * 11 = 179 bytes: the header plus the 11 columns kept.
                    QCOMPARE(readBytes(f.archUnion).size(), 14 + 15 * 11);
                    QCOMPARE(s.Text9(0).text, QStringLiteral("11"));
                    QCOMPARE(f.tbla2.text(3, 0),
                             QStringLiteral("Sumas s( 2 8)=  11 de  81 Final   "));
                }};
    }
    if (writer == "union" || writer == "image") {
        const QString a = w.file("desarrollo.qub"), b = w.file("Otro.QUB");
        writeBytes(a, developmentBytes(columns81()));
        // The second source has a 14-byte header and the first 40 columns of the same development.
        writeBytes(b, QByteArray("HEADERBYTES123") + columns81().left(40 * kColumnBytes));
        if (writer == "image")
            return {w.file("imagenu.QUB"),
                    [&w, &f, b] {
                        w.desk.files.push_back(b);
                        QVERIFY(click(f, "mnuImagen"));
                    },
                    [&w, &f, b] {
                        QCOMPARE(readBytes(w.file("imagenu.QUB")), readBytes(b));
                        QVERIFY(w.desk.messages.last().text.startsWith("IMAGEN REALIZADA!!"));
                    }};
        return {f.archUnion,
                [&w, &f, a, b] {
                    w.desk.files.push_back(a);
                    w.desk.files.push_back(b);
                    QVERIFY(click(f, "mnuUnión"));
                },
                [&f] {
                    // The union holds a 14-byte header (the name plus four zero bytes), then all
                    // 81 columns, then the 40 columns of the other file: 121 columns, which the
                    // table and napuestas must report.
                    QCOMPARE(readBytes(f.archUnion), QByteArray("DESARROLLO") +
                                                         QByteArray(4, '\0') + columns81() +
                                                         columns81().left(40 * kColumnBytes));
                    QCOMPARE(f.tbla2.text(3, 0), QStringLiteral(" Unión: DESARROLLO + OTRO=  121"));
                    QCOMPARE(f.napuestas, 121);
                }};
    }
    // The shipped data copied into a new data folder: said before any window.
    const QString folder = w.file("nueva");
    // This writer has no window. Its act calls prepareDataFolder directly, and the check compares
    // every shipped file with its source.
    Case c{QDir(folder).filePath("mvequipos.TMV"), {}, [folder] {
               for (const QString& name : shippedDataFiles())
                   QCOMPARE(readBytes(QDir(folder).filePath(name)),
                            readBytes(QDir(QStringLiteral(MORVALEN_DATA_DIR)).filePath(name)));
           }};
    // told is the same shared list, so the reason recorded here is still visible after the Case is
    // returned by value.
    c.act = [folder, told = c.told] {
        const Failure f = prepareDataFolder(folder, QStringLiteral(MORVALEN_DATA_DIR));
        // The folder must be reported as unconfirmed, not as failed.
        QCOMPARE(f.kind, FailureKind::Unconfirmed);
        *told << f.reason;
    };
    return c;
}

}  // namespace

class TestUnconfirmedWrites : public QObject {
    Q_OBJECT

  private slots:
    // The Spanish locale keeps locale-dependent window text consistent with the Spanish strings
    // being compared.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }
    // Resets failing syncs after every row, so one row's setting never carries into the next.
    void cleanup() { DiskFile::failFolderSyncsForTesting(0); }
    void unsyncedFolderIsDoneAndToldOnce_data();
    void unsyncedFolderIsDoneAndToldOnce();
};

// Row names must match the strings caseOf tests. "shipped data" is served by its fallthrough.
void TestUnconfirmedWrites::unsyncedFolderIsDoneAndToldOnce_data() {
    QTest::addColumn<QString>("writer");
    for (const char* writer :
         {"results history", "settings dialog", "combination saved", "slip settings saved",
          "slip settings made", "AD243 copied to the disk", "text of bets copied to the disk",
          "runs filter", "sums filter", "union", "image", "shipped data"})
        QTest::newRow(writer) << QString::fromLatin1(writer);
}

void TestUnconfirmedWrites::unsyncedFolderIsDoneAndToldOnce() {
    QFETCH(QString, writer);
    Window w;
    Case c = caseOf(writer, w);
    // caseOf cannot stop itself on a failed check, so the test stops here instead.
    if (QTest::currentTestFailed()) return;
    // Messages raised during setup must not count toward the single message.
    w.desk.messages.clear();
    // Every folder sync now fails with EIO until the reset after the act.
    DiskFile::failFolderSyncsForTesting(EIO);
    c.act();
    DiskFile::failFolderSyncsForTesting(0);
    if (QTest::currentTestFailed()) return;
    c.check();
    if (QTest::currentTestFailed()) return;
    QStringList told = *c.told;
    for (const auto& m : w.desk.messages) told << m.text;
    // The expected sentence is built with the same helpers and the same EIO error for the case's
    // file.
    const QString inPlace = unconfirmedText(c.file, fileErrorText(EIO, c.file));
    int saying = 0;
    for (const QString& text : told) {
        // No text may read as a failure; "No se pudo" and "No se ha" would invite a retry.
        QVERIFY2(!text.contains(QStringLiteral("No se pudo")) &&
                     !text.contains(QStringLiteral("No se ha")),
                 qPrintable(text));
        // Each text adds 0 or 1, so a text repeating the sentence still counts once.
        saying += text.contains(inPlace);
    }
    // Exactly one text, window message or returned reason, must carry the sentence.
    QVERIFY2(saying == 1, qPrintable(told.join(QStringLiteral(" | "))));
}

QTEST_GUILESS_MAIN(TestUnconfirmedWrites)
#include "test_unconfirmed_writes.moc"
