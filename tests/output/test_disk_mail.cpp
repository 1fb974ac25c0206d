// The AD243 file on the removable disk (its test, copy and erase) and the mail
// of the AD243 file and of the text file of bets from the AD243 window.
#include <QLocale>
#include <QtTest>

#include "base/staged_file.h"
#include "output/EDITaD234.h"
#include "output/ad243.h"
#include "output/disk.h"
#include "platform/testing/recording_mail.h"
#include "tests/output/ad243_fixtures.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;
using platform::Answer;

namespace {

// Fixture: a loaded main window whose form is wired to a folder-backed removable drive and a mail
// recorder, so the AD243 window's disk and mail actions touch only these.
struct Window {
    LoadedWindow w;
    platform::FolderDrive drive;
    platform::RecordingMail mail;
    // Reference into this Window's own form; a copied Window would still point at the original's
    // form, so each test builds and uses its own.
    EDITaD234& v = w.form.EDITaD234;
    // Points the form at this fixture's drive and mail. Text11 gets "09", which the mail subjects
    // below show after "Jornada=" even when no AD243 file was generated.
    Window() {
        w.form.drive = &drive;
        w.form.mail = &mail;
        w.form.Text11.text = "09";
    }
    // Path of the AD243 file in the data folder, in lowercase. The tests write the drive's copy as
    // "AD243" or "ad243".
    QString ad() const { return w.form.dire + "ad243"; }
    // FX-B's AD243 file in the data folder: six slips. False when it could
    // not be written, for the test to end there (QVERIFY at the caller).
    bool writeAd243(QByteArray* bytes) {
        // The generator reads its bets from this development file, so it must exist before
        // generateAd243 runs.
        const QString pure = w.form.dire + "mv.tmp";
        writeBytes(pure, developmentOf(fxbColumns()));
        // After the development come the three-character sign cell, then jornada, date, delegation
        // and receptor (shown back as "Jornada=09 Fecha:121002 Deleg.=12 Receptor=34567"), the
        // ordered file and the output path.
        const Ad243Outcome made = generateAd243(pure, "1  ", {"09", "121002", "12", "34567"},
                                                w.form.dire + "ordenado.qub", ad());
        // The caller's QVERIFY only sees false, so the outcome kind, failure kind and reason go to
        // the log here.
        if (!made.written()) {
            qWarning("the AD243 file was not written (outcome %d, failure %d): %s", int(made.kind),
                     int(made.failure.kind), qPrintable(made.failure.reason));
            return false;
        }
        *bytes = readBytes(ad());
        // Seven records of kAd243Record bytes: the header and FX-B's six slips. Any other size
        // also returns false.
        return bytes->size() == kAd243Record * 7;
    }
    // Items are counted from 1 as the tests use them (4 check, 5 copy, 6 mail, 7 erase), while
    // listIndex counts from 0. A failed QVERIFY returns only from this helper; the test goes on
    // with the failure recorded.
    void action(int item) {
        v.List18.listIndex = item - 1;
        QVERIFY(click(v, "List18"));
    }
    // Every entry of the drive folder, including hidden ones, folders and links but not "." and
    // "..", so leftovers of any kind are counted.
    QStringList onDisk() const {
        return QDir(drive.folder.path())
            .entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

}  // namespace

class TestDiskMail : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }
    void testeaShowsTheDisksFile();
    void testeaRefuses_data();
    void testeaRefuses();
    void copiaraCopiesAWholeFile_data();
    void copiaraCopiesAWholeFile();
    void borraraDeletesRootFiles();
    void borraraRefuses_data();
    void borraraRefuses();
    void borraraStopsAtAFileItCannotDelete();
    void mailOfTheAd243File();
    void mailOfTheTextFile();
    void mailRefuses_data();
    void mailRefuses();
};

void TestDiskMail::testeaShowsTheDisksFile() {
    Window f;
    QByteArray file;
    QVERIFY(f.writeAd243(&file));
    // The header says 93 slips; the file holds them (the first six repeated).
    file.replace(29, 6, "000093");
    // Every record after the header. Appending it whole keeps the file a multiple of kAd243Record.
    const QByteArray slips = file.mid(kAd243Record);
    // A file without slips would never grow: the test fails instead of looping.
    QVERIFY2(!slips.isEmpty(), "the AD243 file holds no slip");
    // round < 94 also caps the loop; six slips per round reach 94 records long before that.
    for (int round = 0; round < 94 && file.size() < kAd243Record * 94; ++round) file += slips;
    QVERIFY(file.size() >= kAd243Record * 94);
    // Exactly 94 records: the header and the 93 slips it now claims.
    file.truncate(kAd243Record * 94);
    writeBytes(f.drive.path("AD243"), file);
    // At 0,50 the cost reads 372,00, which is 93 slips × 8 bets × 0,50. The cost follows the 93
    // slips, not the header's 48 bets, which would give 24.
    f.v.precioApuesta = 0.5;
    f.action(4);
    QCOMPARE(f.w.desk.messages.size(), 1);
    // The title always names the drive A:, whatever folder backs it.
    QCOMPARE(f.w.desk.messages[0].title, "Morvalen 2003  Archivo  A:\\AD243");
    // Header fields are cut at their byte offsets: 35 for the two-character CRC and 21 for the
    // six-character bet count. The message then shows the first slip record unchanged, followed by
    // ". . . . . .".
    const QString h = QString::fromLatin1(file.left(kAd243Record));
    QCOMPARE(f.w.desk.messages[0].text,
             "Comprueba el AD243 en la unidad A:\r\n\r\nJornada=09    Fecha:121002\r\n"
             "             CRC=" +
                 h.mid(35, 2) + "\r\nDeleg.=12    Receptor=34567\r\n\r\nApuestas:= " +
                 h.mid(21, 6) + "\r\nBoletos...:= 000093   Coste:   372,00 Eur./ 61.896 Pts.\r\n" +
                 QString::fromLatin1(file.mid(kAd243Record, kAd243Record)) + ". . . . . .");
    QVERIFY(f.w.desk.messages[0].text.contains("\r\nD"));
}

void TestDiskMail::testeaRefuses_data() {
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("starts");
    QTest::newRow("no disk") << false << QByteArray() << "No hay ningún disco extraíble";
    QTest::newRow("no file") << true << QByteArray("<none>") << "No existe el archivo AD243";
    QTest::newRow("empty") << true << QByteArray() << "No existe el archivo AD243";
    QTest::newRow("damaged") << true << QByteArray(123, 'x')
                             << "Archivo AD243 de la unidad A: dañado:\r\nla cabecera no empieza";
}

void TestDiskMail::testeaRefuses() {
    QFETCH(bool, present);
    QFETCH(QByteArray, file);
    QFETCH(QString, starts);
    Window f;
    // With present false the drive reports no removable disk, and that answer comes before any
    // file is looked at.
    f.drive.present = present;
    // The name is lowercase here, uppercase in the display test. The damaged row reaching the
    // header check shows the file is found in this spelling too.
    if (file != "<none>") writeBytes(f.drive.path("ad243"), file);
    f.action(4);
    QCOMPARE(f.w.desk.messages.size(), 1);
    QVERIFY2(f.w.desk.messages[0].text.startsWith(starts), qPrintable(f.w.desk.messages[0].text));
    // Reading made no file.
    QCOMPARE(f.onDisk().size(), file == "<none>" ? 0 : 1);
}

// local sets the data folder: "fxb" a generated file, "none" nothing, "empty" a zero-byte file,
// "short" a generated file missing its last byte.
void TestDiskMail::copiaraCopiesAWholeFile_data() {
    QTest::addColumn<QString>("local");
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("copied");
    QTest::newRow("copied") << "fxb" << true << true;
    QTest::newRow("no disk") << "fxb" << false << false;
    QTest::newRow("missing") << "none" << true << false;
    QTest::newRow("empty") << "empty" << true << false;
    QTest::newRow("damaged") << "short" << true << false;
}

void TestDiskMail::copiaraCopiesAWholeFile() {
    QFETCH(QString, local);
    QFETCH(bool, present);
    QFETCH(bool, copied);
    Window f;
    QByteArray bytes;
    if (local == "fxb") QVERIFY(f.writeAd243(&bytes));
    if (local == "empty") writeBytes(f.ad(), "");
    if (local == "short") {
        QVERIFY(f.writeAd243(&bytes));
        // chopped(1) leaves 7 × 123 − 1 bytes, no longer a whole number of records.
        writeBytes(f.ad(), bytes.chopped(1));
    }
    // An old AD243 already on the disk shows whether a refused copy leaves it alone.
    writeBytes(f.drive.path("AD243"), "old");
    f.drive.present = present;
    f.action(5);
    // The prompt to prepare a disk comes first in every row, even with no disk. Each refusal adds
    // one more message; success adds none.
    QCOMPARE(f.w.desk.messages[0].text, "Formateado y vacio en la unidad A:");
    QCOMPARE(f.w.desk.messages[0].title, "Prepare un disket de 3/2");
    QCOMPARE(f.w.desk.messages.size(), copied ? 1 : 2);
    QCOMPARE(readBytes(f.drive.path("AD243")), copied ? bytes : QByteArray("old"));
    // Only AD243 remains on the drive, so the copy leaves no temporary or second file behind.
    QCOMPARE(f.onDisk(), QStringList{"AD243"});
    // A second copy replaces the first.
    if (copied) {
        f.action(5);
        QCOMPARE(readBytes(f.drive.path("AD243")), bytes);
    }
}

// The root holds a plain file, a hidden file, a folder with a file in it, and a link to a file
// outside the drive.
void TestDiskMail::borraraDeletesRootFiles() {
    Window f;
    writeBytes(f.drive.path("a.txt"), "a");
    writeBytes(f.drive.path(".hidden"), "h");
    QVERIFY(QDir(f.drive.folder.path()).mkdir("carpeta"));
    writeBytes(f.drive.path("carpeta/dentro.txt"), "d");
    const QString outside = f.w.tmp.filePath("fuera.txt");
    writeBytes(outside, "f");
    QVERIFY(QFile::link(outside, f.drive.path("enlace")));
    // Cancel deletes nothing.
    f.w.desk.answers = {Answer::Cancel};
    f.action(7);
    // Four entries: nothing was removed.
    QCOMPARE(f.onDisk().size(), 4);
    QCOMPARE(f.w.desk.messages[0].text, " Va a Borrar el contenido de la Unidad A: !!!!");
    QCOMPARE(f.w.desk.messages[0].title, "Morvalen 2003  ");
    QCOMPARE(f.w.desk.messages[0].buttons, platform::Buttons::OkCancel);
    // The second run has no scripted answer left to give.
    f.action(7);
    // Only the two root files go. The folder and its content stay, and so do the link and the file
    // it points to.
    QCOMPARE(f.onDisk(), (QStringList{"carpeta", "enlace"}));
    QCOMPARE(readBytes(f.drive.path("carpeta/dentro.txt")), QByteArray("d"));
    QCOMPARE(readBytes(outside), QByteArray("f"));
    // One confirmation per run, and no further message after a successful erase.
    QCOMPARE(f.w.desk.messages.size(), 2);
}

// A file the disk will not let go of stops the erase there, named with the
// reason; what was deleted before it stays deleted, the rest stays.
void TestDiskMail::borraraStopsAtAFileItCannotDelete() {
    Window f;
    writeBytes(f.drive.path("a.txt"), "a");
    writeBytes(f.drive.path("b.txt"), "b");
    // Calls are counted from 0, so 1 is the second removal, which fails with EACCES. Passing -1
    // turns the failure off before any comparison can end the test early.
    DiskFile::failCallForTesting(1, EACCES);  // the second removal
    f.action(7);
    DiskFile::failCallForTesting(-1);
    // Which file stays depends on the removal order, so the kept one is read back and named in the
    // expected text.
    QCOMPARE(f.onDisk().size(), 1);
    const QString kept = f.onDisk().value(0);
    QCOMPARE(f.w.desk.messages.size(), 2);
    // EACCES is worded "No tiene permiso".
    QCOMPARE(f.w.desk.messages[1].text,
             QStringLiteral("No se puede borrar ") + kept + QStringLiteral(": No tiene permiso"));
    QCOMPARE(f.w.desk.messages[1].title, "Morvalen 2003  ");
    // A folder that does not exist is not a failure; there is simply nothing to delete.
    const EraseOutcome none = eraseRootFiles(f.drive.folder.path() + "/falta");
    QVERIFY(!none.failure);
    QVERIFY(none.deleted.isEmpty());
}

// "empty" leaves the drive folder empty, "none" has no disk, and "data" gives the form a drive
// whose root is the data folder.
void TestDiskMail::borraraRefuses_data() {
    QTest::addColumn<QString>("disk");
    QTest::addColumn<QString>("starts");
    QTest::newRow("empty disk") << "empty"
                                << "No hay ningún archivo que borrar";
    QTest::newRow("no disk") << "none"
                             << "No hay ningún disco extraíble";
    QTest::newRow("data folder") << "data"
                                 << "La unidad A: es la carpeta de datos";
}

void TestDiskMail::borraraRefuses() {
    QFETCH(QString, disk);
    QFETCH(QString, starts);
    Window f;
    f.drive.present = disk != "none";
    platform::FolderDrive* drive = &f.drive;
    // A removable drive whose root() returns r; the "data" row sets r to the data folder.
    struct DataDrive : platform::RemovableDrive {
        QString r;
        std::optional<QString> root() override { return r; }
    } data;
    data.r = f.w.form.dire;
    if (disk == "data") f.w.form.drive = &data;
    // A file in the data folder that must survive every refusal.
    writeBytes(f.w.form.dire + "J01.VAC", "x");
    f.action(7);
    // In every row the refusal is the second message.
    QCOMPARE(f.w.desk.messages.size(), 2);
    QVERIFY2(f.w.desk.messages[1].text.startsWith(starts), qPrintable(f.w.desk.messages[1].text));
    QVERIFY(QFile::exists(f.w.form.dire + "J01.VAC"));
    Q_UNUSED(drive);
}

void TestDiskMail::mailOfTheAd243File() {
    Window f;
    QByteArray bytes;
    QVERIFY(f.writeAd243(&bytes));
    // The first input is the address, padded with spaces to show it gets trimmed; the second is
    // the message's first line.
    f.w.desk.inputs = {QString(" ab@c.d "), QString("Hola")};
    f.action(6);
    QCOMPARE(f.mail.sent.size(), 1);
    const platform::MailMessage& m = f.mail.sent[0].message;
    QCOMPARE(m.address, "ab@c.d");
    QCOMPARE(m.subject, "Jornada=09 Archivo adjunto con el desarrollo AD243   ");
    // The typed line is followed by fixed text asking to rename a ".dat" attachment to plain
    // AD243.
    QCOMPARE(m.body,
             "Hola\r\nSi AD243 tiene extensión <<.dat>>,\r\ncopielo de nuevo y dele el "
             "nombre <<AD243>> solamente.\r\n Programa Morvalen 1X2, \r\n");
    QCOMPARE(m.attachments.size(), 1);
    QCOMPARE(m.attachments[0].name, "AD243");
    // The attachment carries the generated file byte for byte.
    QCOMPARE(f.mail.sent[0].attachmentBytes[0], bytes);
    QCOMPARE(f.w.desk.messageTexts(), QStringList{"Enviado!!"});
    QCOMPARE(f.w.desk.messages[0].title, "Morvalen 1X2");
}

void TestDiskMail::mailOfTheTextFile() {
    Window f;
    writeBytes(f.w.form.dire + "morvalen.TXT", "111111111111111\r\n");
    // nullopt for the second input: the body then opens with an empty line where "Hola" stood
    // above.
    f.w.desk.inputs = {QString("ab@c.d"), std::nullopt};
    // The text file is mailed by Command3, not by a list item.
    QVERIFY(click(f.v, "Command3"));
    QCOMPARE(f.mail.sent.size(), 1);
    const platform::MailMessage& m = f.mail.sent[0].message;
    // The subject spells "Morvalen.TXT" while the attachment keeps the file's own name,
    // "morvalen.TXT".
    QCOMPARE(m.subject, "Jornada=09 Archivo adjunto con el desarrollo Morvalen.TXT");
    QCOMPARE(m.body, "\r\n\r\n Programa Morvalen 1X2, \r\n");
    QCOMPARE(m.attachments[0].name, "morvalen.TXT");
    QCOMPARE(f.w.desk.messageTexts(), QStringList{"Enviado!!"});
}

// pa picks what is mailed: 1 the AD243 file, 2 the text file. file sets up the data folder,
// failing makes the recorder refuse, and starts is the expected message, empty when none is shown.
void TestDiskMail::mailRefuses_data() {
    QTest::addColumn<int>("pa");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("failing");
    QTest::addColumn<QString>("starts");
    // A five-character address is dropped with no message at all.
    QTest::newRow("five characters") << 1 << "a@b.c"
                                     << "fxb" << false << "";
    QTest::newRow("address with a comma")
        << 1 << "ab@c.d,efg"
        << "fxb" << false << "La dirección no puede tener ninguno";
    QTest::newRow("address with a colon")
        << 1 << "a:b@c.de"
        << "fxb" << false << "La dirección no puede tener dos puntos (:).\r\na:b@c.de";
    QTest::newRow("address after mailto:")
        << 2 << "mailto:ab@c.de"
        << "fxb" << false << "Escriba la dirección sola, sin «mailto:» delante.";
    QTest::newRow("no AD243") << 1 << "ab@c.d"
                              << "none" << false << "No existe el archivo AD243";
    QTest::newRow("damaged AD243") << 1 << "ab@c.d"
                                   << "short" << false << "Archivo AD243 dañado:";
    QTest::newRow("no text file") << 2 << "ab@c.d"
                                  << "none" << false << "No existe morvalen.TXT";
    QTest::newRow("empty text file") << 2 << "ab@c.d"
                                     << "empty" << false << "No existe morvalen.TXT";
    // Only this row gets past every check to the mail call, which the recorder refuses.
    QTest::newRow("mail fails") << 1 << "ab@c.d"
                                << "fxb" << true << "No hay ningún programa";
}

void TestDiskMail::mailRefuses() {
    QFETCH(int, pa);
    QFETCH(QString, address);
    QFETCH(QString, file);
    QFETCH(bool, failing);
    QFETCH(QString, starts);
    Window f;
    QByteArray bytes;
    if (file == "fxb") QVERIFY(f.writeAd243(&bytes));
    if (file == "short") {
        QVERIFY(f.writeAd243(&bytes));
        writeBytes(f.ad(), bytes.chopped(1));
    }
    if (file == "empty") writeBytes(f.w.form.dire + "morvalen.TXT", "");
    f.mail.failing = failing;
    f.w.desk.inputs = {address, QString("Hola")};
    // enviaAD is called directly with pa, bypassing the list and Command3.
    f.v.enviaAD(pa);
    QVERIFY(f.mail.sent.isEmpty());
    // attempts is 1 only in the failing row, so every other refusal happens before mail is tried.
    QCOMPARE(f.mail.attempts, failing ? 1 : 0);
    if (starts.isEmpty()) {
        QVERIFY(f.w.desk.messages.isEmpty());
    } else {
        QCOMPARE(f.w.desk.messages.size(), 1);
        QVERIFY2(f.w.desk.messages[0].text.startsWith(starts),
                 qPrintable(f.w.desk.messages[0].text));
        // Every refusal that shows a message uses the exclamation icon.
        QCOMPARE(f.w.desk.messages[0].icon, platform::Icon::Exclamation);
    }
}

QTEST_GUILESS_MAIN(TestDiskMail)
#include "test_disk_mail.moc"
