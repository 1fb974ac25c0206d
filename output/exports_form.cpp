// The AD243 window's text file of bets, its removable disk and its mail.
#include <QDir>
#include <QFileInfo>

#include "base/file_errors.h"
#include "base/text.h"
#include "main/V1ravudS.h"
#include "main/data_folder.h"
#include "model/devfile.h"
#include "model/kinds.h"
#include "output/EDITaD234.h"
#include "output/ad243.h"
#include "output/bets_text.h"
#include "output/disk.h"
#include "output/sending.h"

namespace mv {

namespace {

using platform::Answer;
using platform::Buttons;
using platform::Icon;

const QString kCrLf = QStringLiteral("\r\n");
const QString kProgramTitle = QStringLiteral("Morvalen 1X2");
const QString kExampleAddress = QStringLiteral("usuario@example.com");
const QString kTitleExports = QStringLiteral("Morvalen  AD243 ");
// Shown whenever main_.drive is null or gives no root, before any file on the disk is touched.
const QString kNoDisk = QStringLiteral(
    "No hay ningún disco extraíble preparado (la unidad A:): conecte una memoria "
    "USB y vuelva a intentarlo.");

}  // namespace

// ---- The text file of bets ----

void EDITaD234::Command7_Click() {
    platform::Desktop& desk = main_.desk;
    // Runs before main_.nombret is read; an empty name leaves only Text32 updated and writes
    // nothing.
    main_.figus(tipoVista);
    Text32.text = shownBelowDataFolder(main_.nombret, main_.dire);
    if (main_.nombret.isEmpty()) return;
    const QString development = main_.nombret;
    const qint64 n = fileColumnCount(development);
    napVista = n;
    // A development of fewer than two columns stops here, before the question and the progress
    // bar, with napVista still set: a single bet, for example, writes no file.
    if (n < 2) return;
    // Only Ok gives bets without quotes: the flag passed below is form != Ok, so Cancel or closing
    // the box writes each bet between quotes.
    const Answer form = desk.message(
        QStringLiteral("<<Aceptar>>  Apuestas sin comillas Ej: 1X22XX22XX1111 ") + kCrLf +
            QStringLiteral("<<Cancelar>> Apuestas entre comillas \"1X22XX22XX1111\" "),
        QStringLiteral("Modo del archivo TXT"), Icon::None, Buttons::OkCancel);
    const QString text = dataFile(main_.dire, kBetsTextFileName);
    ProgressBar& bar = main_.ProgressBar1;
    bar.visible = true;
    // The bar takes an int, so counts are clamped: with 3,000,000,000 columns the maximum and
    // every later value stop at INT_MAX, and the bar simply stays full.
    bar.setMax(int(std::min<qint64>(n, INT_MAX)));
    bar.setValue(0);
    const BetsExport out =
        exportBetsText(development, text, form != Answer::Ok, [&](qint64 done, qint64) {
            // Repainting after each step lets the bar show progress while the export is still
            // running.
            bar.setValue(int(std::min<qint64>(done, INT_MAX)));
            desk.repaint();
        });
    bar.visible = false;
    // Damaged is tested before the general failure test, which it would also pass, so that the
    // message can name the bad bet's column and say the file was not written.
    if (out.failure.kind == FailureKind::Damaged) {
        desk.message(QStringLiteral("Archivo de desarrollo dañado:") + kCrLf +
                         QStringLiteral("la apuesta %1 no es válida; no se ha escrito ")
                             .arg(out.failure.column) +
                         kBetsTextFileName + QStringLiteral("."),
                     kTitleExports, Icon::Exclamation, Buttons::Ok);
        return;
    }
    if (out.failure) {
        desk.message(QStringLiteral("No se ha escrito ") + kBetsTextFileName +
                         QStringLiteral(": ") + out.failure.reason,
                     kTitleExports, Icon::Exclamation, Buttons::Ok);
        return;
    }
    // The disk copy is offered only after the text file is written whole; Cancel keeps the new
    // file in the data folder.
    const Answer copy = desk.message(
        QStringLiteral("Prepare un disket de 3/2, vacio en la unidad A:") + kCrLf +
            QStringLiteral("Primero BORRARA -morvalen.TXT- existente") + kCrLf +
            QStringLiteral("Después COPIARA el desarrollo elegido en formato morvalen.TXT"),
        QStringLiteral("Tarvelo, Obtención de morvalen.TXT"), Icon::None, Buttons::OkCancel);
    if (copy != Answer::Ok) return;
    const std::optional<QString> root = main_.drive ? main_.drive->root() : std::nullopt;
    if (!root) {
        desk.message(kNoDisk, kTitleExports, Icon::Exclamation, Buttons::Ok);
        return;
    }
    // diskPath reuses an existing name of any case, so the old file on the disk is replaced rather
    // than joined by a second one; Unconfirmed goes first because it also counts as a failure,
    // though the copy is in place.
    const Failure failed = copyToDisk(text, diskPath(*root, kBetsTextFileName));
    if (failed.kind == FailureKind::Unconfirmed)
        desk.message(unconfirmedText(failed.file, failed.reason), kTitleExports, Icon::Exclamation,
                     Buttons::Ok);
    else if (failed)
        desk.message(QStringLiteral("No se ha copiado ") + kBetsTextFileName +
                         QStringLiteral(" en la unidad A: ") + failed.reason,
                     kTitleExports, Icon::Exclamation, Buttons::Ok);
}

void EDITaD234::Command8_Click() {
    platform::Desktop& desk = main_.desk;
    const QString title = QStringLiteral("Morvalen  Archivo  A:\\morvalen.TXT");
    const std::optional<QString> root = main_.drive ? main_.drive->root() : std::nullopt;
    if (!root) {
        desk.message(kNoDisk, title, Icon::Exclamation, Buttons::Ok);
        return;
    }
    const QString path = diskPath(*root, kBetsTextFileName);
    if (!QFileInfo(path).isFile()) {
        desk.message(QStringLiteral("No existe morvalen.TXT en la unidad A:"), title,
                     Icon::Exclamation, Buttons::Ok);
        return;
    }
    // A read failure is reported with its reason, so an existing but unreadable file never shows a
    // count of zero.
    const BetLineCount counted = countBetLines(path);
    if (counted.failure) {
        desk.message(QStringLiteral("No se puede leer morvalen.TXT de la unidad A: ") +
                         counted.failure.reason,
                     title, Icon::Exclamation, Buttons::Ok);
        return;
    }
    const qint64 c = counted.lines;
    // The count is split into whole slips of eight bets and the rest: 100 lines show 12 slips plus
    // 4 bets, and the cost is reckoned on all 100.
    desk.message(QStringLiteral("Comprueba -morvalen.TXT- en la unidad A:") + kCrLf + kCrLf +
                     QStringLiteral("Apuestas:= ") + Str(c) + kCrLf +
                     QStringLiteral("Boletos...:= ") + Str(c / 8) + QStringLiteral(" + ") +
                     Str(c % 8) + QStringLiteral(" Ap.   Coste= ") +
                     costText(double(c), precioApuesta) + kCrLf,
                 title, Icon::Information, Buttons::Ok);
}

// ---- The AD243 file on the removable disk ----

void EDITaD234::testeaAD() {
    platform::Desktop& desk = main_.desk;
    const QString title = QStringLiteral("Morvalen 2003  Archivo  A:\\AD243");
    const std::optional<QString> root = main_.drive ? main_.drive->root() : std::nullopt;
    if (!root) {
        desk.message(kNoDisk, title, Icon::Exclamation, Buttons::Ok);
        return;
    }
    const DiskAd243 d = describeDiskAd243(diskPath(*root, kAd243FileName), precioApuesta);
    // missing is tested first and, as its message says, also stands for an empty file; only a
    // readable file reaches d.text, which is shown as it comes.
    if (d.missing)
        desk.message(QStringLiteral("No existe el archivo AD243 en la unidad A: (o está "
                                    "vacío)."),
                     title, Icon::Exclamation, Buttons::Ok);
    else if (d.failure)
        desk.message(
            QStringLiteral("Archivo AD243 de la unidad A: dañado:") + kCrLf + d.failure.reason,
            title, Icon::Exclamation, Buttons::Ok);
    else
        desk.message(d.text, title, Icon::Information, Buttons::Ok);
}

void EDITaD234::copiara() {
    platform::Desktop& desk = main_.desk;
    // This box only informs: it has just an Ok button, so the copy goes on whatever the user does
    // with it.
    desk.message(QStringLiteral("Formateado y vacio en la unidad A:"),
                 QStringLiteral("Prepare un disket de 3/2"), Icon::Information, Buttons::Ok);
    // A non-empty problem text stops the copy before the disk is looked for, so a bad AD243 file
    // never reaches the disk.
    const QString problem = ad243Problem(ad243Path());
    if (!problem.isEmpty()) {
        desk.message(problem, kTitleExports, Icon::Exclamation, Buttons::Ok);
        return;
    }
    const std::optional<QString> root = main_.drive ? main_.drive->root() : std::nullopt;
    if (!root) {
        desk.message(kNoDisk, kTitleExports, Icon::Exclamation, Buttons::Ok);
        return;
    }
    const Failure failed = copyToDisk(ad243Path(), diskPath(*root, kAd243FileName));
    // The same order as the text copy: Unconfirmed is reported apart, since the file is on the
    // disk.
    if (failed.kind == FailureKind::Unconfirmed)
        desk.message(unconfirmedText(failed.file, failed.reason), kTitleExports, Icon::Exclamation,
                     Buttons::Ok);
    else if (failed)
        desk.message(QStringLiteral("No se ha copiado el AD243 en la unidad A: ") + failed.reason,
                     kTitleExports, Icon::Exclamation, Buttons::Ok);
}

void EDITaD234::borrara() {
    platform::Desktop& desk = main_.desk;
    const QString title = QStringLiteral("Morvalen 2003  ");
    // Any answer but Ok, closing the box included, cancels before the drive is queried.
    if (desk.message(QStringLiteral(" Va a Borrar el contenido de la Unidad A: !!!!"), title,
                     Icon::Information, Buttons::OkCancel) != Answer::Ok)
        return;
    const std::optional<QString> root = main_.drive ? main_.drive->root() : std::nullopt;
    if (!root) {
        desk.message(kNoDisk, title, Icon::Exclamation, Buttons::Ok);
        return;
    }
    // The root is resolved to its real path so that a link or a relative path cannot hide the data
    // folder or the file system root; an empty result, for a root that does not exist, is refused
    // the same way.
    const QString here = QFileInfo(*root).canonicalFilePath();
    if (here.isEmpty() || here == QFileInfo(main_.dire).canonicalFilePath() ||
        here == QFileInfo(QStringLiteral("/")).canonicalFilePath()) {
        desk.message(QStringLiteral("La unidad A: es la carpeta de datos del programa: no se "
                                    "borra nada."),
                     title, Icon::Exclamation, Buttons::Ok);
        return;
    }
    // Files deleted before a failure stay deleted, and the message names only the one that failed;
    // a full success shows no message at all.
    const EraseOutcome out = eraseRootFiles(*root);
    if (out.failure)
        desk.message(QStringLiteral("No se puede borrar ") +
                         QFileInfo(out.failure.file).fileName() + QStringLiteral(": ") +
                         out.failure.reason,
                     title, Icon::Exclamation, Buttons::Ok);
    else if (out.deleted.isEmpty())
        desk.message(QStringLiteral("No hay ningún archivo que borrar en la unidad A:"), title,
                     Icon::Exclamation, Buttons::Ok);
}

// ---- The mail ----

void EDITaD234::enviaAD(int pa) {
    platform::Desktop& desk = main_.desk;
    // pa equal to 1 sends the AD243 file; any other value sends the text file of bets.
    const bool ad = pa == 1;
    const std::optional<QString> answer = desk.input(
        QStringLiteral("Por favor escriba ") + kCrLf + QStringLiteral("El email de destino: Ej: ") +
            kExampleAddress + kCrLf + kCrLf + kCrLf,
        kProgramTitle, kExampleAddress);
    // An empty address, from a cancelled box or blank text, ends the send silently; a non-empty
    // one is checked next and shown back with its problem.
    const QString address = typedAddress(answer.value_or(QString()));
    if (address.isEmpty()) return;
    const QString problem = addressProblem(address);
    if (!problem.isEmpty()) {
        desk.message(problem + kCrLf + address, kProgramTitle, Icon::Exclamation, Buttons::Ok);
        return;
    }
    const QString path = ad ? ad243Path() : dataFile(main_.dire, kBetsTextFileName);
    if (ad) {
        const QString bad = ad243Problem(path);
        if (!bad.isEmpty()) {
            desk.message(bad, kProgramTitle, Icon::Exclamation, Buttons::Ok);
            return;
        }
    } else if (QFileInfo(path).size() <= 0 || !QFileInfo(path).isFile()) {
        desk.message(QStringLiteral("No existe ") + kBetsTextFileName +
                         QStringLiteral(" o está vacío; genérelo primero."),
                     kProgramTitle, Icon::Exclamation, Buttons::Ok);
        return;
    }
    // Cancelling this box does not stop the send: the note then starts with an empty line and the
    // mail is still sent.
    const QString text =
        desk.input(QStringLiteral("Por favor escriba el texto") + kCrLf +
                       QStringLiteral("que desea comunicar") + kCrLf + kCrLf + kCrLf,
                   kProgramTitle, QStringLiteral("Texto:"))
            .value_or(QString());
    QString note = text + kCrLf;
    if (ad)
        note += QStringLiteral("Si AD243 tiene extensión <<.dat>>,") + kCrLf +
                QStringLiteral("copielo de nuevo y dele el nombre <<AD243>> solamente.");
    note += kCrLf + QStringLiteral(" Programa Morvalen 1X2, ") + kCrLf;
    platform::MailMessage m;
    m.address = address;
    m.subject = QStringLiteral("Jornada=") + main_.Text11.text +
                (ad ? QStringLiteral(" Archivo adjunto con el desarrollo AD243   ")
                    : QStringLiteral(" Archivo adjunto con el desarrollo Morvalen.TXT"));
    m.body = note;
    // The attachment takes the fixed name AD243 or the text file's name, whatever the file is
    // called in the data folder.
    m.attachments << platform::MailAttachment{path,
                                              ad ? QStringLiteral("AD243") : kBetsTextFileName};
    // Preset so that a missing mail service shows this text; send can replace both error and
    // details when it fails.
    QString error = QStringLiteral("No hay ningún programa de correo configurado.");
    QString details;
    if (!main_.mail || !main_.mail->send(m, &error, &details)) {
        desk.messageWithDetails(error, details, QString(), Icon::Exclamation, Buttons::Ok);
        return;
    }
    desk.message(QStringLiteral("Enviado!!"), kProgramTitle, Icon::Information, Buttons::Ok);
}

}  // namespace mv
