/*
 * Runs two menu commands: one copies a chosen file to the fixed image name in w.dire, and the
 * other unites two chosen files into w.archUnion. Each command wraps the shared dialog cd1 in a
 * DialogState taken on entry and restores it on its exit paths. The union also writes a running
 * description into cell (3,0) of tbla2 and puts the old text back on cancel or failure.
 * registerUnionHandlers binds both commands to their menu entries' Click events.
 */
#include "filters/union_form.h"

#include <QFileInfo>

#include "base/text.h"
#include "filters/runs_form.h"
#include "filters/union.h"
#include "main/V1ravudS.h"

namespace mv {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kImageName = QStringLiteral("imagenu.QUB");

// The file dialog as the command found it, put back when it ends.
struct DialogState {
    // Takes the values to restore at construction and keeps a reference, so the dialog must
    // outlive this object.
    explicit DialogState(platform::CommonDialog& d)
        : dialog(d), fileName(d.FileName), fileTitle(d.FileTitle), filter(d.Filter) {}
    // Restores the name and title but not the filter, so a caller can still set its own filter
    // afterwards.
    void restoreName() {
        dialog.FileName = fileName;
        dialog.FileTitle = fileTitle;
    }
    void restore() {
        restoreName();
        dialog.Filter = filter;
    }
    platform::CommonDialog& dialog;
    QString fileName, fileTitle, filter;
};

void failure(V1ravudS& w, const QString& text) {
    w.desk.message(text, QStringLiteral("AVISO"), platform::Icon::Critical, platform::Buttons::Ok);
}

}  // namespace

void mnuImagen_Click(V1ravudS& w) {
    w.desk.message(QStringLiteral("  Crea una imagen del archivo") + kCrLf +
                       QStringLiteral("  que desee, para poder unirlo después ") + kCrLf +
                       QStringLiteral("  a otro archivo.") + kCrLf +
                       QStringLiteral("  Solo podrá haber un archivo imagen") + kCrLf +
                       QStringLiteral("  llamado <<imagenu.QUB>>, que se ") + kCrLf +
                       QStringLiteral("  unirá en SEGUNDO lugar.") + kCrLf,
                   QStringLiteral("CREAR UN ARCHIVO IMAGEN DE OTRO!!!"),
                   platform::Icon::Exclamation, platform::Buttons::Ok);
    // Only the name, title and filter are put back later; DialogTitle and InitDir keep what is set
    // below.
    DialogState kept(w.cd1);
    w.cd1.DialogTitle = QStringLiteral("ABRIR DESARROLLOS EXISTENTES");
    w.cd1.Filter = QStringLiteral("Desarrollos 1X2 (*.QUB)|*.QUB|All Files (*.*)|*.*");
    w.cd1.InitDir = w.dire;
    if (!w.cd1.ShowOpen(w.desk)) {
        kept.restore();
        return;
    }
    // Read before restore(), which puts back the name the dialog had on entry.
    const QString chosen = w.cd1.FileName;
    kept.restore();
    const UnionResult r = copyDevelopment(chosen, w.dire + kImageName);
    // A failure that is not inPlace stops the command with a critical message. A failure that is
    // inPlace still counts as made, and its text is appended to the success message.
    if (!r.failure.inPlace()) {
        failure(w, filterFailureText(r.failure));
        return;
    }
    // Made, if unconfirmed by the disk: one message says both.
    w.desk.message(QStringLiteral("IMAGEN REALIZADA!!") +
                       (r.failure ? kCrLf + filterFailureText(r.failure) : QString()),
                   QStringLiteral(" "), platform::Icon::Information, platform::Buttons::Ok);
}

void mnuUnion_Click(V1ravudS& w) {
    // Without a target name nothing is opened, and no dialog or cell is touched.
    if (w.archUnion.isEmpty()) {
        failure(w, QStringLiteral(" Falta Abrir Combinación!!"));
        return;
    }
    DialogState kept(w.cd1);
    // Kept so that a cancel or a failure leaves the cell as the command found it.
    const QString cellBefore = w.tbla2.text(3, 0);
    w.Label2.caption =
        QStringLiteral("                           Unir Archivos de Apuestas") + kCrLf +
        QStringLiteral(
            "    para ello, se seleccionan dos archivos, uno tras otro, que deben "
            "existir previamente ") +
        kCrLf +
        QStringLiteral(
            "    y que deben ser compatibles con los archivos de este programa, "
            "automaticamente los unirá en") +
        kCrLf +
        QStringLiteral(
            "    uno solo. Creará un archivo con la raiz del primero y la terminación "
            "-u- ");
    // The stems come from the file titles through unionStem; stems[0] also names the header of the
    // result.
    QString names[2], stems[2];
    for (int i = 0; i < 2; ++i) {
        w.cd1.DialogTitle = QStringLiteral("  Abrir Archivos de Desarrollos ...");
        w.cd1.Filter = QStringLiteral("Desarrollos 1X2(*.QUB)|*.QUB|All Files (*.*)|*.*");
        w.cd1.InitDir = w.dire;
        if (!w.cd1.ShowOpen(w.desk)) {
            // Any cancel ends the command: nothing is written.
            kept.restore();
            w.tbla2.setText(3, 0, cellBefore);
            return;
        }
        names[i] = w.cd1.FileName;
        stems[i] = unionStem(w.cd1.FileTitle);
        // With stems A and B, the cell reads " Unión: A" after the first pick and " Unión: A + B"
        // after the second.
        if (i == 0)
            w.tbla2.setText(3, 0, QStringLiteral(" Unión: ") + stems[0]);
        else
            w.tbla2.setText(3, 0, w.tbla2.text(3, 0) + QStringLiteral(" + ") + stems[1]);
    }
    // Only name and title are restored here. The filter is replaced on success or restored in full
    // on failure.
    kept.restoreName();
    UnionResult r;
    // The check is an exact string comparison, so picking the same path twice copies the first
    // file instead of uniting it with itself.
    if (names[1] == names[0]) {
        w.Label2.caption = QStringLiteral(
            " Si los dos archivos son iguales, solo cambia el nombre del 1º, quedandose con las "
            "mismas apuestas.");
        r = copyDevelopment(names[0], w.archUnion);
    } else {
        // The sum of both files' column counts sizes the progress, which endSeriesProgress closes
        // once the union returns.
        const qint64 total = fileColumnCount(names[0]) + fileColumnCount(names[1]);
        r = uniteDevelopments(names[0], names[1], w.archUnion, unionHeader(stems[0]),
                              seriesProgress(w, total));
        endSeriesProgress(w);
    }
    // Runs whatever the outcome, before the result is checked.
    w.refreshKindMarks();
    if (!r.failure.inPlace()) {
        kept.restore();
        w.tbla2.setText(3, 0, cellBefore);
        failure(w, filterFailureText(r.failure));
        return;
    }
    w.napuestas = qint32(r.columns);
    w.cd1.Filter = QStringLiteral("Combinaciones 1X2(*.VAC)|*.VAC|All Files (*.*)|*.*");
    // Appends the column count, e.g. " Unión: A + B= 1234".
    w.tbla2.setText(3, 0, w.tbla2.text(3, 0) + QStringLiteral("= ") + Str(r.columns));
    w.Text8(3).text = QStringLiteral("Ant.= ") + Str(w.napuestasAnt);
    w.modoLista = 1;
    // Reached only when any failure is inPlace: the state is already updated and the message only
    // reports it.
    if (r.failure) failure(w, filterFailureText(r.failure));
}

void registerUnionHandlers(V1ravudS& w) {
    // Both lambdas capture w by reference, so they are only valid while the window lives.
    w.on(w.mnuImagen, Event::Click, [&w] { mnuImagen_Click(w); });
    w.on(w.mnuUnion, Event::Click, [&w] { mnuUnion_Click(w); });
}

}  // namespace mv
