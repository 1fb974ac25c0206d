/*
 * Prints a development or the combination sheet, mails the sheet, and imports a text file of bets
 * into one kind file of the open combination. The menu handlers set the chosen kind or the send
 * mode on the window, and all of them go through ICD. ICD checks the round number and the chosen
 * file before it builds the sheet or lists the development. A print that goes through ends its job
 * with impref(1) and resets the black cell, while a printer error aborts the listing instead. The
 * import shows a file dialog, asks for an ending letter, and shows progress on the window's bar.
 */
#include "output/print_form.h"

#include <QFileInfo>

#include "main/V1ravudS.h"
#include "model/kinds.h"
#include "output/bets_text.h"
#include "output/sending.h"

namespace mv {

namespace {

using platform::Buttons;
using platform::Icon;
using platform::PrintItem;

// Every prompt and message built here ends its lines with CR LF.
const QString kCrLf = QStringLiteral("\r\n");
const QString kIcdTitle = QStringLiteral("Morvalen 1X2 ");
const QString kProgramTitle = QStringLiteral("Morvalen 1X2");
const QString kExampleAddress = QStringLiteral("usuario@example.com");

// The black cell back to empty and black, with the focus.
void blackCell(V1ravudS& w) {
    w.Text1.text.clear();
    w.Text1.backColor = colors::black;
    w.setFocus(w.Text1);
}

// A failure while printing: its description, the cell, and the end of the job.
void printFailure(V1ravudS& w, const QString& description) {
    w.desk.message(description, QString(), Icon::None, Buttons::Ok);
    blackCell(w);
    // This runs after the message, so a job broken by an unreadable development is still ended
    // rather than aborted.
    w.impref(1);
}

// The printer failed: the half job is discarded rather than ended.
void printerFailure(V1ravudS& w, const platform::PrinterError& e) {
    // The job is aborted before the message box appears, so the half-printed job is dropped before
    // the user is asked anything.
    w.abortListing();
    w.desk.message(e.description(), QString(), Icon::None, Buttons::Ok);
    blackCell(w);
}

void mailSheet(V1ravudS& w, const QStringList& sheet) {
    // The send request is used up at once, so any return below leaves the window in mode 1 and the
    // next request prints instead of mailing.
    w.modoAccion = 1;
    const std::optional<QString> answer = w.desk.input(
        QStringLiteral("Por favor escriba ") + kCrLf + QStringLiteral("El email de destino: Ej: ") +
            kExampleAddress + QStringLiteral(" ") + kCrLf + kCrLf,
        kProgramTitle, kExampleAddress);
    // A cancelled box gives an empty answer, and that, like any address under 6 characters, ends
    // the command without a word.
    const QString address = typedAddress(answer.value_or(QString()));
    if (address.isEmpty()) return;
    const QString problem = addressProblem(address);
    if (!problem.isEmpty()) {
        w.desk.message(problem + kCrLf + address, kProgramTitle, Icon::Exclamation, Buttons::Ok);
        return;
    }
    // Cancelling this box still sends the mail, with an empty text before the sheet.
    const QString text =
        w.desk
            .input(QStringLiteral("Por favor escriba el texto") + kCrLf +
                       QStringLiteral("que desea comunicar") + kCrLf + kCrLf + kCrLf,
                   kProgramTitle, QStringLiteral("Texto:"))
            .value_or(QString());
    platform::MailMessage m;
    m.address = address;
    m.subject = QStringLiteral("Jornada=") + w.Text11.text;
    m.body = sheetMailBody(text, sheet);
    // This text is kept when there is no mail object; send may replace it and fill the details
    // when it fails.
    QString error = QStringLiteral("No hay ningún programa de correo configurado.");
    QString details;
    if (!w.mail || !w.mail->send(m, &error, &details)) {
        // Nothing was printed: the failure is only told.
        w.desk.messageWithDetails(error, details, QString(), Icon::Exclamation, Buttons::Ok);
        blackCell(w);
        return;
    }
    // This is set only after a successful send.
    w.sesionAbierta = true;
    w.desk.message(QStringLiteral("Enviado!!"), kProgramTitle, Icon::Information, Buttons::Ok);
}

void printSheet(V1ravudS& w, const QStringList& sheet) {
    platform::Printer& p = w.Printer;
    using platform::Tab;
    const QDateTime now = w.now();
    p.print({});
    p.print({QStringLiteral(" Morvalen, Combinación= "), w.tabla3.text(3, 0),
             QStringLiteral("    Hora:"), QLocale().toString(now.time(), QLocale::ShortFormat)});
    p.print({QStringLiteral(" "), Tab{28}, QStringLiteral("G  R  U  P  O  S    COLUMNAS   BASE  "),
             w.Text8(0).text, w.Text8(1).text + QStringLiteral(" ")});
    p.print({QStringLiteral(" JORNADA="), w.Text11.text, Tab{20},
             QStringLiteral(" |BASE | G 1 | G 2 | G 3 | C1| C2| C3| C4| C5|C6 |E|"),
             w.Text8(2).text, Tab{84}, QStringLiteral(" PORCENTAJES  ")});
    p.print({kSheetSeparator});
    for (int i = 0; i < sheet.size(); ++i) {
        p.print({sheet[i]});
        if (i == 0 || i == 15) p.print({kSheetSeparator});
    }
}

// The listing of the development of kind `figu`.
void printDevelopment(V1ravudS& w, int figu) {
    // figus fills nombret with the file of that kind; an empty name means there is none, and
    // nothing happens.
    w.figus(figu);
    if (w.nombret.isEmpty()) return;
    QString shown = w.nombret;
    // The data folder is removed from the name shown in the heading.
    shown.remove(w.dire);
    // The font is set only when the first statement arrives, so an empty development leaves the
    // printer untouched.
    bool started = false;
    const ListingOutcome out =
        listDevelopment(w.nombret, shown, [&w, &started](const ListingStatement& s) {
            if (!started) {
                w.Printer.setFont(QStringLiteral("Lucida Console"), 8);
                started = true;
            }
            w.Printer.print(s.items, s.continued);
        });
    // The count is clamped to the 32-bit range, and it is stored even when reading failed.
    w.napuestas = qint32(std::min<qint64>(out.bets, INT32_MAX));
    if (out.failure) {
        printFailure(w, out.failure.reason);
        return;
    }
    // An empty file printed nothing, so no job is ended and the cell is left as it is.
    if (out.kind == ListingOutcome::Empty) return;
    w.impref(1);
    blackCell(w);
}

}  // namespace

SheetSource sheetSource(V1ravudS& w) {
    // Percentages stop at row 15. limits[0] stays empty because the limit boxes run from 1 to 18.
    SheetSource s;
    for (int r = 0; r <= 16; ++r) {
        s.names[r] = w.tablae.text(r, 0);
        for (int c = 0; c <= 5; ++c) {
            s.tabla[r][c] = w.tabla.text(r, c);
            s.tablac[r][c] = w.tablac.text(r, c);
        }
        s.result[r] = w.tab15.text(r, 0);
        if (r <= 15)
            for (int c = 0; c <= 2; ++c) s.percentages[r][c] = w.tabla4.text(r, c);
    }
    for (int c = 0; c <= 2; ++c) s.counts[c] = w.tabla5.text(1, c);
    for (int r = 0; r <= 5; ++r) {
        s.tbla1[r] = w.tbla1.text(r, 0);
        s.tbla2[r] = w.tbla2.text(r, 0);
    }
    s.combination = w.tabla3.text(3, 0);
    s.development = w.tabla3.text(4, 0);
    for (int k = 1; k <= 18; ++k) s.limits[k] = w.Text4(k).text;
    s.rejectedGeneral = w.Text8(17).text;
    for (int i = 0; i <= 2; ++i) s.rejectedGroups[i] = w.List23(0).item(i);
    for (int i = 0; i <= 5; ++i) s.rejectedBase[i] = w.List23(1).item(i);
    s.rejectedByGroups = w.Text34.text;
    s.rejectedByBase = w.Text35.text;
    s.rejectedAll = w.Text36.text;
    s.cpasov = w.cpasov;
    s.shortDate = QLocale().toString(w.now().date(), QLocale::ShortFormat);
    return s;
}

void ICD(V1ravudS& w, int figu) {
    // The round number is checked first; on a send request it also drops mode 4, so the next
    // request prints.
    if (w.Text11.text.trimmed().isEmpty()) {
        w.desk.message(QStringLiteral("Por favor introduzca el Nº de jornada"), kIcdTitle,
                       Icon::None, Buttons::Ok);
        if (w.modoAccion == 4) w.modoAccion = 1;
        return;
    }
    if (figu == 0) {
        w.desk.message(QStringLiteral("Falta elegir el archivo del escrutinio"), kIcdTitle,
                       Icon::None, Buttons::Ok);
        return;
    }
    // Send mode wins over the kind: mnuEnviar passes 4, which would otherwise list the development
    // of kind 4.
    if (w.modoAccion == 4 || figu == 20) {
        // The sheet is built once and serves both the mail and the print.
        const QStringList sheet = combinationSheet(sheetSource(w));
        if (w.modoAccion == 4) {
            mailSheet(w, sheet);
            return;
        }
        try {
            w.Printer.setFont(QStringLiteral("Lucida Console"), 9);
            printSheet(w, sheet);
        } catch (const platform::PrinterError& e) {
            printerFailure(w, e);
            return;
        }
        w.impref(1);
        blackCell(w);
        return;
    }
    // A printer error here, from the font or from any statement of the listing, aborts the job.
    try {
        printDevelopment(w, figu);
    } catch (const platform::PrinterError& e) {
        printerFailure(w, e);
    }
}

void mnuIDesarrollo_Click(V1ravudS& w) {
    ICD(w, w.chosenKind());
}

void mnuICombina_Click(V1ravudS& w) {
    // The sheet is marked as the chosen kind before it is printed.
    w.setChosenKind(20, 20);
    ICD(w, 20);
}

void mnuEnviar_Click(V1ravudS& w) {
    w.modoAccion = 4;
    ICD(w, 4);
}

void mnuimptxt_Click(V1ravudS& w) {
    // This is the combination's name without its .VAC ending, in any case, turned to capitals; it
    // is empty when no combination is open.
    QString stem = QFileInfo(w.combActual).fileName();
    stem.remove(QStringLiteral(".VAC"), Qt::CaseInsensitive);
    stem = stem.toUpper();
    if (stem.isEmpty()) {
        w.desk.message(QStringLiteral("Falta Abrir Combinación!!"), kProgramTitle, Icon::None,
                       Buttons::Ok);
        return;
    }
    const QString question = QStringLiteral("Introduzca una letra de:  r  z  d  u  i ") + kCrLf +
                             QStringLiteral("para dar una terminación") + kCrLf +
                             QStringLiteral("diferente al archivo importado.") + kCrLf +
                             QStringLiteral("Nombre de la nueva combinación a crear:") + kCrLf +
                             stem + QStringLiteral(" +..");
    // This puts the dialog's name back to the open combination on every exit after the dialog was
    // changed.
    const auto restore = [&w] {
        w.cd1.FileName = w.combActual;
        w.cd1.FileTitle = QFileInfo(w.combActual).fileName();
    };
    w.cd1.DialogTitle = QStringLiteral(" Archivos de desarrollos *.TXT");
    w.cd1.Filter = QStringLiteral("Desarrollos 1X2(*.TXT)|*.TXT|All Files (*.*)|*.*");
    // The dialog proposes the text of bets the program writes, not the
    // combination, which its filter of text files would not even list.
    w.cd1.FileName = w.dire + kBetsTextFileName;
    if (!w.cd1.ShowOpen(w.desk)) {
        restore();
        return;
    }
    const QString source = w.cd1.FileName;
    QString letter;
    // The question repeats until the answer is one letter of r z d u i, in either case; cancelling
    // ends the command.
    for (;;) {
        const std::optional<QString> a =
            w.desk.input(question, QStringLiteral("Terminación del archivo"), QStringLiteral("r"));
        if (!a) {
            restore();
            return;
        }
        letter = a->toLower();
        if (letter.size() == 1 && QStringLiteral("rzdui").contains(letter)) break;
    }
    static const QString kLetters = QStringLiteral("rzdui");
    // The order matches kLetters, so r, z, d, u and i pick kRupturas, kReducido, kSeguidos, kUnion
    // and kIdenticos. indexOf cannot miss because of the loop above.
    static const int kKinds[5] = {kRupturas, kReducido, kSeguidos, kUnion, kIdenticos};
    const QString target = kindFile(kKinds[kLetters.indexOf(letter)], w.dire, w.combActual);

    ProgressBar& bar = w.ProgressBar1;
    const qint64 size = QFileInfo(source).size();
    bar.visible = true;
    bar.setMax(100);
    bar.setValue(0);
    const BetsImport out = importBetsText(source, target, [&](qint64 records, qint64) {
        // Progress is records times 17 against the file size, capped at 100 and skipped for an
        // empty file: 50 records of a 1700-byte file give 50*17*100/1700 = 50.
        if (size > 0) bar.setValue(int(std::min<qint64>(100, records * 17 * 100 / size)));
        w.desk.repaint();
    });
    // The bar is hidden, the dialog restored and the kind marks refreshed whether or not the
    // import failed.
    bar.visible = false;
    restore();
    w.refreshKindMarks();
    if (out.failure) {
        w.desk.message(QStringLiteral("No se ha importado ") + QFileInfo(source).fileName() +
                           QStringLiteral(": ") + out.failure.reason,
                       kProgramTitle, Icon::None, Buttons::Ok);
        return;
    }
    const BetsTextRead& r = out.read;
    // An import with no short records says nothing. Otherwise the message gives the count, with
    // the line and text of the first short record.
    if (r.shortRecords == 0) return;
    const QString count =
        r.shortRecords == 1
            ? QStringLiteral("1 apuesta tiene menos de 15 signos, en la línea %1:")
                  .arg(r.firstShortLine)
            : QStringLiteral("%1 apuestas tienen menos de 15 signos; la primera, en la línea %2:")
                  .arg(r.shortRecords)
                  .arg(r.firstShortLine);
    w.desk.message(count + kCrLf + r.firstShortText, kProgramTitle, Icon::Exclamation, Buttons::Ok);
}

void registerPrintHandlers(V1ravudS& w) {
    w.on(w.mnuIDesarrollo, Event::Click, [&w] { mnuIDesarrollo_Click(w); });
    w.on(w.mnuICombina, Event::Click, [&w] { mnuICombina_Click(w); });
    w.on(w.mnuEnviar, Event::Click, [&w] { mnuEnviar_Click(w); });
    w.on(w.mnuimptxt, Event::Click, [&w] { mnuimptxt_Click(w); });
}

}  // namespace mv
