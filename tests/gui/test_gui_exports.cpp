// The Qt side of the exports: xdg-email handed its arguments (a stand-in script
// first on the PATH records them), the removable disk chosen among the mounts,
// and a development listing that becomes a PDF without a printer.
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "gui/formwindow.h"
#include "gui/qtprinter.h"
#include "gui/xdgmail.h"
#include "output/print_form.h"
#include "platform/testing/recording_mail.h"
#include "platform/testing/scripted_desktop.h"
#include "program/mainform.h"
#include "tests/output/ad243_fixtures.h"
#include "tests/support.h"

using namespace mv;
using namespace mv::testing;
using mv::gui::Mount;

namespace {

// A stand-in for xdg-email that writes its arguments, one per line, and the
// bytes of the file after "--attach", says `said` and exits with `code`.
struct StandIn {
    // Holds the script and the files it writes (args, attached); all are removed together with the
    // object.
    QTemporaryDir bin;
    // Read before the constructor changes PATH, so the destructor can put back the caller's value.
    QByteArray oldPath = qgetenv("PATH");
    explicit StandIn(int code, const QByteArray& said = QByteArray()) {
        const QString script = bin.filePath("xdg-email");
        // Each argument is written followed by a "--" line, the file after "--attach" is copied to
        // "attached", then `said` is printed and the script exits with `code`. `said` goes inside
        // single quotes, so it must not contain one.
        writeBytes(script,
                   "#!/bin/sh\nout=\"$(dirname \"$0\")/args\"\n: > \"$out\"\n"
                   "for a in \"$@\"; do printf '%s\\n--\\n' \"$a\" >> \"$out\"; done\n"
                   "prev=''\nfor a in \"$@\"; do [ \"$prev\" = --attach ] && "
                   "cat \"$a\" > \"$(dirname \"$0\")/attached\"; prev=\"$a\"; done\n"
                   "printf '%s' '" +
                       said + "'\nexit " + QByteArray::number(code) + "\n");
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Prepended so this script is found before any xdg-email installed on the system.
        qputenv("PATH", bin.path().toLocal8Bit() + ":" + oldPath);
    }
    // Restoring PATH in the destructor lets a scoped block end the override even when a check
    // inside it fails.
    ~StandIn() { qputenv("PATH", oldPath); }
    QStringList args() const {
        QString all = QString::fromUtf8(readBytes(bin.filePath("args")));
        // For the arguments a and b the file reads "a\n--\nb\n--\n"; splitting gives a, b and a
        // trailing empty string, which removeLast drops.
        QStringList out = all.split("\n--\n");
        out.removeLast();
        return out;
    }
};

}  // namespace

class TestGuiExports : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain)); }
    void xdgEmailGetsTheArguments();
    void xdgEmailFailures();
    void xdgEmailNoMailProgram_data();
    void xdgEmailNoMailProgram();
    void xdgEmailRefusesAddressesWithASchemeOrEscape();
    void diskChosenFromTheMounts_data();
    void diskChosenFromTheMounts();
    void listingWithoutPrinterIsAPdf();
    void buttonsOfTheAd243Window();
};

void TestGuiExports::xdgEmailGetsTheArguments() {
    StandIn stand(0);
    QTemporaryDir data;
    writeBytes(data.filePath("ad243"), "C01243 contenido");
    // The attachment pairs a file path with the name it is sent under; here the two differ in
    // case.
    platform::MailMessage m{"ab@c.d",
                            "Jornada=09 Archivo adjunto con el desarrollo AD243   ",
                            "Hola\r\nSi AD243 tiene extensión <<.dat>>,\r\n",
                            {{data.filePath("ad243"), "AD243"}}};
    gui::XdgMail mail;
    QString error;
    QVERIFY2(mail.send(m, &error), qPrintable(error));
    const QStringList args = stand.args();
    // Eight arguments: --utf8, --subject, the subject, --body, the body, --attach, the file and
    // the address.
    QCOMPARE(args.size(), 8);
    // The body's lines end in LF: xdg-email would turn a CR LF into CR CR LF.
    QCOMPARE(args.mid(0, 5), (QStringList{"--utf8", "--subject", m.subject, "--body",
                                          "Hola\nSi AD243 tiene extensión <<.dat>>,\n"}));
    QCOMPARE(args[5], "--attach");
    // Because the name differs from the file's own, the script receives a file named AD243 instead
    // of the original path.
    QVERIFY(args[6].endsWith("/AD243"));
    QCOMPARE(args[7], "ab@c.d");
    QCOMPARE(readBytes(stand.bin.filePath("attached")), QByteArray("C01243 contenido"));
    // The copy stays for the mail program, which reads it later.
    QVERIFY(QFile::exists(args[6]));
    // An attachment under its own name goes as it lies.
    writeBytes(data.filePath("morvalen.TXT"), "1");
    // When the name matches the file name, the absolute path of the original is handed over
    // unchanged.
    m.attachments = {{data.filePath("morvalen.TXT"), "morvalen.TXT"}};
    QVERIFY(mail.send(m, &error));
    QCOMPARE(stand.args()[6], QFileInfo(data.filePath("morvalen.TXT")).absoluteFilePath());
}

void TestGuiExports::xdgEmailFailures() {
    gui::XdgMail mail;
    QString error;
    const platform::MailMessage m{"ab@c.d", "s", "b", {}};
    {
        // Exit code 1 gives the generic refusal message, which includes the code.
        StandIn stand(1);
        QVERIFY(!mail.send(m, &error));
        QCOMPARE(error, "El programa de correo no ha aceptado el mensaje (código 1).");
    }
    {
        // No xdg-email anywhere.
        QTemporaryDir empty;
        const QByteArray old = qgetenv("PATH");
        // With only an empty folder on PATH, the mail tool cannot be found at all.
        qputenv("PATH", empty.path().toLocal8Bit());
        const bool sent = mail.send(m, &error);
        // Restored before the checks, because a failing QVERIFY returns at once and would leave
        // PATH broken.
        qputenv("PATH", old);
        QVERIFY(!sent);
        QVERIFY2(error.startsWith("No se puede abrir el programa de correo"), qPrintable(error));
    }
    platform::MailMessage missing = m;
    // No script is installed here; sending must fail with the missing-attachment message.
    missing.attachments = {{"/nonexistent/ad243", "AD243"}};
    QVERIFY(!mail.send(missing, &error));
    QVERIFY(error.startsWith("No existe el archivo adjunto"));
}

void TestGuiExports::xdgEmailNoMailProgram_data() {
    QTest::addColumn<int>("code");
    // Exit codes 3 and 4 both give the same Spanish message about a missing mail program.
    QTest::newRow("no tool") << 3;
    QTest::newRow("the tool failed") << 4;
}

void TestGuiExports::xdgEmailNoMailProgram() {
    QFETCH(int, code);
    // What xdg-email says on a desktop without a mail program: many English lines.
    QByteArray said;
    // Forty lines of tool output; the full text, trimmed, must reach details rather than error.
    for (int i = 1; i <= 40; ++i)
        said +=
            "gio: mailto:ab@c.d: No application is registered (" + QByteArray::number(i) + ")\n";
    StandIn stand(code, said);
    gui::XdgMail mail;
    QString error, details;
    QVERIFY(!mail.send({"ab@c.d", "s", "b", {}}, &error, &details));
    QCOMPARE(error,
             "No hay ningún programa de correo que pueda enviar el mensaje. Configure uno en el "
             "escritorio.");
    QCOMPARE(details, QString::fromLatin1(said).trimmed());
}

void TestGuiExports::xdgEmailRefusesAddressesWithASchemeOrEscape() {
    StandIn stand(0);
    gui::XdgMail mail;
    QString error;
    // An address with a scheme, one with a percent escape, and one holding a comma are all
    // refused, each error ending with the address.
    for (const char* address : {"mailto:ab@c.de%2Cx%40y.z", "ab@c.de%2Cx", "ab@c.d,x@y.z"}) {
        QVERIFY2(!mail.send({address, "s", "b", {}}, &error), address);
        QVERIFY(error.endsWith(address));
    }
    // No args file means the script never ran.
    QVERIFY(!QFile::exists(stand.bin.filePath("args")));  // never handed over
}

void TestGuiExports::diskChosenFromTheMounts_data() {
    QTest::addColumn<QList<Mount>>("mounts");
    QTest::addColumn<QString>("root");
    QTest::newRow("stick under /run/media") << QList<Mount>{{"/", true, true},
                                                            {"/boot", true, true},
                                                            {"/run/media/ana/USB", true, true}}
                                            << "/run/media/ana/USB";
    // Neither flag being false is accepted: the first entry with both flags true wins, even though
    // two mounts come before it.
    QTest::newRow("first ready one") << QList<Mount>{{"/media/ana/VIEJO", true, false},
                                                     {"/media/ana/MALO", false, true},
                                                     {"/media/ana/NUEVO", true, true}}
                                     << "/media/ana/NUEVO";
    // "/mediateca" begins with the same characters as "/media" but is not chosen.
    QTest::newRow("none") << QList<Mount>{{"/", true, true}, {"/mediateca", true, true}}
                          << QString();
}

void TestGuiExports::diskChosenFromTheMounts() {
    QFETCH(QList<Mount>, mounts);
    QFETCH(QString, root);
    // value_or turns "no disk chosen" into an empty string, which is what the "none" row expects.
    QCOMPARE(gui::chooseRemovableRoot(mounts).value_or(QString()), root);
}

void TestGuiExports::listingWithoutPrinterIsAPdf() {
    QTemporaryDir dir;
    platform::ScriptedDesktop desk;
    gui::QtPrinter printer(desk, dir.path());
    // Claiming that no printer exists sends the listing to a PDF file instead.
    printer.printerAvailable = [] { return false; };
    MainForm form(desk, printer, dir.path());
    form.load();
    form.Text11.text = "09";
    writeBytes(form.dire + "mvc.QUB", developmentOf(codedColumn("1X21X21X21X21X2").repeated(100)));
    // The job must be closed afterwards, and the PDF written in the same folder as form.dire.
    ICD(form, 1);
    QVERIFY(!printer.jobOpen());
    QVERIFY(!printer.lastPdfFile().isEmpty());
    QCOMPARE(QFileInfo(printer.lastPdfFile()).absolutePath(), QFileInfo(form.dire).absolutePath());
    QFile pdf(printer.lastPdfFile());
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // Every PDF file begins with "%PDF-".
    QCOMPARE(pdf.read(5), QByteArray("%PDF-"));
}

void TestGuiExports::buttonsOfTheAd243Window() {
    LoadedWindow loaded;
    MainForm& w = loaded.form;
    platform::FolderDrive drive;
    platform::RecordingMail mail;
    // The buttons act on these test objects, which the checks at the end read back.
    w.drive = &drive;
    w.mail = &mail;
    w.Text11.text = "09";
    // Nine identical columns: the disk file must hold nine lines and the message must count 9
    // bets.
    writeBytes(w.dire + "mv.tmp", developmentOf(codedColumn("111111111111111").repeated(9)));
    gui::FormWindow main(w);
    main.refresh();
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    auto* open = qobject_cast<QPushButton*>(main.widget("Command68"));
    QVERIFY(open);
    QStringList captions;
    // Held in a std::function so that the lambda can schedule itself again; it polls every 10 ms
    // like the helper in the AD243 test.
    const std::function<void(int)> whenShown = [&](int tries) {
        QTimer::singleShot(10, [&, tries] {
            gui::FormWindow* ad = gui::FormWindow::find(w.EDITaD234);
            if ((!ad || !ad->isVisible()) && tries > 0) return whenShown(tries - 1);
            if (ad) {
                // When MORVALEN_SHOT is set, a picture of the window is saved to that path.
                const QString shot = qEnvironmentVariable("MORVALEN_SHOT");
                if (!shot.isEmpty()) ad->grab().save(shot);
                // The three buttons are clicked in this order; a button that is missing is skipped
                // and leaves its caption out of the list.
                for (const char* name : {"Command7", "Command8", "Command3"}) {
                    auto* b = qobject_cast<QPushButton*>(ad->widget(name));
                    if (!b) continue;
                    captions << b->text();
                    QTest::mouseClick(b, Qt::LeftButton);
                }
            }
            // Hiding ends the modal show, so the click below can return.
            if (w.EDITaD234.isShown()) w.EDITaD234.hide();
        });
    };
    // Scheduled before the click, which blocks until the window is hidden.
    whenShown(100);
    QTest::mouseClick(open, Qt::LeftButton);
    QCOMPARE(captions, (QStringList{"Generar  *.TXT", "Testear A:\\*.TXT", "Enviar *.TXT"}));
    // Written, copied to the disk, counted there, and mailed.
    QCOMPARE(readBytes(drive.path("morvalen.TXT")), QByteArray("111111111111111\r\n").repeated(9));
    QVERIFY(
        loaded.desk.messageTexts().contains("Comprueba -morvalen.TXT- en la unidad "
                                            "A:\r\n\r\nApuestas:=  9\r\nBoletos...:=  1 +  1 Ap.   "
                                            "Coste= 4,50 Eur./ 749 Pts.\r\n"));
    // One message recorded means the send button went through the mail object set above.
    QCOMPARE(mail.sent.size(), 1);
}

QTEST_MAIN(TestGuiExports)
#include "test_gui_exports.moc"
