// Keeping the work: the combination file (save, open, delete), the settings
// file (`entrada`, `recarga`, the settings dialog) and the new matchday window.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "base/file_errors.h"
#include "base/text.h"
#include "main/V1ravudS.h"
#include "main/combination_file.h"
#include "main/data_folder.h"
#include "main/season_file.h"
#include "main/settings_file.h"
#include "model/kinds.h"

namespace mv {

namespace {

const QString kCombinActual = QStringLiteral("Combin. Actual=");
// The combination's name after it: the dots and 16 characters of the path.
constexpr qsizetype kCombinWidth = 20;
const QString kFolderTitle = QStringLiteral(" Carpeta Incorrecta!!");

// Two names of one file, whatever way they spell its path.
bool sameFile(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty()) return false;
    const QFileInfo fa(a), fb(b);
    const QString ca = fa.canonicalFilePath(), cb = fb.canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty()) return ca == cb;
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

// Whether `file` stands in the data folder.
bool inFolder(const QString& file, const QString& folder) {
    return QDir(QFileInfo(file).absolutePath()) == QDir(folder);
}

// The name of a combination file: a name without an extension gets ".VAC".
QString withExtension(const QString& path) {
    const QFileInfo f(path);
    if (f.fileName().contains(QLatin1Char('.'))) return path;
    return path + QStringLiteral(".VAC");
}

// The dialog's file as it was: a refused or failed choice must not rename the
// combination in use, whose development names come from the dialog.
struct DialogFile {
    platform::CommonDialog& cd;
    QString name = cd.FileName, title = cd.FileTitle;
    void restore() {
        cd.FileName = name;
        cd.FileTitle = title;
    }
};

}  // namespace

// ---- Combination file ----

QStringList V1ravudS::valoresCombinacion() {
    QStringList v;
    v << cd1.FileName << Text11.text;
    for (int c = 2; c <= 5; ++c)
        for (int r = 1; r <= 15; ++r) v << tabla.text(r, c);
    for (int c = 0; c <= 4; ++c)
        for (int r = 1; r <= 15; ++r) v << tablac.text(r, c);
    for (int k = 1; k <= 17; ++k) v << Text4(k).text;
    for (int r = 1; r <= 15; ++r) v << tab15.text(r, 0);
    for (int r = 1; r <= 15; ++r) v << tablae.text(r, 0);
    v << Text8(17).text;
    for (int i = 0; i <= 2; ++i) v << List23(0).item(i);
    for (int i = 0; i <= 4; ++i) v << List23(1).item(i);
    for (int r : {0, 1, 4, 2, 3}) v << tbla2.text(r, 0);
    for (int i = 0; i <= 2; ++i) v << Text8(i).text;
    if (costes[0] < 0.2) costes[0] = 0.5;
    v << StrReal(costes[0]);
    v << tbla2.text(5, 0);
    for (int r = 1; r <= 15; ++r) v << tablac.text(r, 5);
    v << Text4(18).text;
    v << List23(1).item(5);
    for (int k = 0; k <= 6; ++k) v << StrReal(costes[k]);
    return v;
}

void V1ravudS::aplicaCombinacion(const QStringList& values) {
    int n = 0;
    auto next = [&] { return values.value(n++); };
    next();  // the path it was saved under: the path it was opened by counts
    Text11.text = next();
    for (int c = 2; c <= 5; ++c)
        for (int r = 1; r <= 15; ++r) tabla.setText(r, c, next());
    for (int c = 0; c <= 4; ++c)
        for (int r = 1; r <= 15; ++r) tablac.setText(r, c, next());
    for (int k = 1; k <= 17; ++k) Text4(k).text = next();
    for (int r = 1; r <= 15; ++r) tab15.setText(r, 0, next());
    for (int r = 1; r <= 15; ++r) tablae.setText(r, 0, next());
    Text8(17).text = next();
    List23(0).clear();
    List23(1).clear();
    for (int i = 0; i <= 2; ++i) List23(0).addItem(next());
    for (int i = 0; i <= 4; ++i) List23(1).addItem(next());
    for (int r : {0, 1, 4, 2, 3}) tbla2.setText(r, 0, next());
    for (int i = 0; i <= 2; ++i) Text8(i).text = next();
    showFiguresOf(-1);  // counts kept in a file: of no development on disk now
    costes[0] = Val(next());
    tbla2.setText(5, 0, next());
    for (int r = 1; r <= 15; ++r) tablac.setText(r, 5, next());
    Text4(18).text = next();
    List23(1).addItem(next());
    // The prices go to the settings dialog's boxes too, which lee50 reads.
    cfglo.load();
    for (int k = 0; k <= 6; ++k) {
        const QString text = next();
        costes[k] = Val(text);
        cfglo.setAmount(k, text);
    }
    if (costes[0] < 0.2) costes[0] = 0.5;
}

bool V1ravudS::mnuGuardar_Click() {
    DialogFile before{cd1};
    cd1.InitDir = dire;
    cd1.DialogTitle = QStringLiteral("Guardar Combinaciones ..Carpeta de Trabajo=: ") + dire;
    cd1.Filter = kCombinationFilter;
    // A cancelled dialog saves nothing.
    if (!cd1.ShowSave(desk)) return false;
    const QString name = withExtension(cd1.FileName);
    const QString title = QFileInfo(name).fileName();
    if (QFileInfo(name).completeBaseName().trimmed().isEmpty()) {
        before.restore();
        desk.message(QStringLiteral(" !Debe dar un nombre al archivo a crear!"),
                     QStringLiteral("Nueva Combinación  "), platform::Icon::Information,
                     platform::Buttons::Ok);
        return false;
    }
    if (!inFolder(name, dire)) {
        before.restore();
        desk.message(QStringLiteral(" No se puede cambiar de carpeta de Trabajo"), kFolderTitle,
                     platform::Icon::Exclamation, platform::Buttons::Ok);
        return false;
    }
    // The combination and its developments must keep clear of the program's own files.
    if (clashesWithWorkFile(name, dire)) {
        before.restore();
        desk.message(QStringLiteral(" El nombre \"") + title +
                         QStringLiteral("\" no se puede usar: la combinación o sus desarrollos "
                                        "ocuparían un archivo propio del programa."),
                     QStringLiteral(" Nombre Incorrecto!!"), platform::Icon::Exclamation,
                     platform::Buttons::Ok);
        return false;
    }
    cd1.FileName = name;
    cd1.FileTitle = title;

    // The file is written whole or not at all; only then does the window take the name.
    const Failure saved = writeCombinationFile(name, valoresCombinacion());
    if (!saved.inPlace()) {
        const Failure& failed = saved;
        before.restore();
        desk.message(QStringLiteral(" No se pudo guardar la combinación ") + title +
                         QStringLiteral(":\r\n") + failed.reason,
                     QStringLiteral(" Guardar Combinación"), platform::Icon::Critical,
                     platform::Buttons::Ok);
        return false;
    }
    if (!sameFile(name, combActual)) {
        // A new name: the next generation starts from its first stage.
        copiaColumnas.fill(QString());
        copiaLimites.fill(QString());
        tabla3.setText(3, 0, QString());
        tabla3.setText(4, 0, QString());
    }
    archivos();
    tabla3.setText(3, 0, kCombinActual + shownPath(name, kCombinWidth));
    combActual = name;
    // The combination is saved even when the disk did not confirm it: the window
    // takes its name, and one message tells that with the settings' own news.
    return recarga(saved ? unconfirmedText(saved.file, saved.reason) : QString());
}

void V1ravudS::mnuAbrir_Click() {
    modoAccion = 1;
    cd1.Flags = 0x200000;
    cd1.InitDir = dire;
    DialogFile before{cd1};
    QString path;
    // At the first load the title stored in the settings opens without a dialog.
    const bool direct = !combActual.contains(QLatin1Char('\\')) &&
                        !combActual.contains(QLatin1Char('/')) && combActual.size() >= 3;
    if (direct) {
        path = dire + combActual;
    } else {
        cd1.DialogTitle = QStringLiteral("Abrir Combinaciones .. Dir Trabajo=: ") + dire;
        cd1.Filter = kCombinationFilter;
        if (!cd1.ShowOpen(desk)) return;
        if (!inFolder(cd1.FileName, dire)) {
            before.restore();
            desk.message(QStringLiteral(" No se puede cambiar de carpeta de trabajo"), kFolderTitle,
                         platform::Icon::Exclamation, platform::Buttons::Ok);
            return;
        }
        // The combination in use is not read again.
        if (sameFile(cd1.FileName, combActual)) return;
        path = cd1.FileName;
    }

    // Every value is read and checked before the window changes: a short or
    // unreadable file leaves the combination in use as it was.
    const CombinationRead read = readCombinationFile(path);
    if (const Failure& failed = read.failure) {
        before.restore();
        if (direct) combActual.clear();
        // A value out of place is told with the line it stands on.
        const QString why = failed.kind == FailureKind::Damaged && failed.column > 0
                                ? QStringLiteral("Línea %1: ").arg(failed.column) + failed.reason
                                : failed.reason;
        desk.message(QStringLiteral(" No se pudo abrir la combinación ") + path +
                         QStringLiteral(":\r\n") + why,
                     QStringLiteral(" Abrir Combinación"), platform::Icon::Exclamation,
                     platform::Buttons::Ok);
        return;
    }
    Label20_Click();
    cd1.FileName = path;
    cd1.FileTitle = QFileInfo(path).fileName();
    archivos();
    combActual = path;
    tabla3.setText(3, 0, kCombinActual + shownPath(path, kCombinWidth));
    aplicaCombinacion(read.values);
}

void V1ravudS::mnuBorrarC_Click() {
    modoAccion = 1;
    cd1.Flags = 0x200000;
    cd1.DialogTitle = QStringLiteral(" Borrar combinación y sus archivos ... ");
    cd1.Filter = kCombinationFilter;
    const QString title = QStringLiteral(" Borrar combinación y sus archivos");
    DialogFile before{cd1};
    if (!cd1.ShowOpen(desk)) return;
    const QString chosen = cd1.FileName;
    before.restore();
    if (sameFile(chosen, combActual)) {
        desk.message(QStringLiteral(" La combinación no debe estar en USO"), title,
                     platform::Icon::None, platform::Buttons::Ok);
        return;
    }
    // Only a combination file goes, with the developments named after it but
    // its final one.
    if (!chosen.endsWith(QStringLiteral(".VAC"), Qt::CaseInsensitive)) {
        desk.message(QStringLiteral(" Solo se borran combinaciones (*.VAC)"), title,
                     platform::Icon::Exclamation, platform::Buttons::Ok);
        return;
    }
    QStringList failed;
    QStringList files{chosen};
    for (const char* suffix : {"r.QUB", "z.QUB", "u.QUB", "d.QUB", "i.QUB", "-.QUB"})
        files << derivedName(chosen, QString::fromLatin1(suffix));
    for (const QString& f : files) {
        QFile file(f);
        if (file.exists() && !file.remove())
            failed << QFileInfo(f).fileName() + QStringLiteral(": ") + fileErrorReasonOf(file);
    }
    if (!failed.isEmpty())
        desk.message(
            QStringLiteral(" No se pudo borrar:\r\n") + failed.join(QStringLiteral("\r\n")), title,
            platform::Icon::Exclamation, platform::Buttons::Ok);
}

// ---- Settings ----

void V1ravudS::entrada() {
    const QString settings = dataFile(dire, kSettingsFileName);
    const SettingsRead read = readSettingsFile(settings);
    if (!read.failure) {
        const QStringList& items = read.items;
        for (int k = 0; k <= 7 && 7 + k <= items.size(); ++k) costes[k] = Val(items[6 + k]);
        if (costes[7] < 1) costes[7] = 5;
        // The stored title names the combination only at the first load: later
        // it would take the place of the full path of the one in use.
        if (estadoCarga == 0 && items.size() >= 15) combActual = items[14];
    }
    const SeasonRead season = readSeasonFile(dataFile(dire, kSeasonFileName));
    if (!season.failure && !season.season.fields.isEmpty())
        Label9.caption = QStringLiteral(" Temporada: ") + season.season.temporada();
}

bool V1ravudS::recarga(const QString& told) {
    const QString settings = dataFile(dire, kSettingsFileName);
    // Without a settings file, a new one starts from the default items.
    const SettingsRead stored = readSettingsFile(settings);
    const bool fresh = bool(stored.failure);
    const QStringList read = fresh ? QStringList() : stored.items;
    const QStringList& defaults = defaultSettingsItems();
    QStringList items;
    for (int n = 1; n <= 6; ++n) items << (n <= read.size() ? read[n - 1] : defaults[n - 1]);
    if (costes[7] < 1) costes[7] = 5;
    for (int k = 0; k <= 7; ++k) items << StrReal(costes[k]);
    items << cd1.FileTitle;
    Failure open;
    const Failure failed = writeSettingsFile(settings, items, &open);
    QStringList said;
    if (!told.isEmpty()) said << told;
    const QString title =
        told.isEmpty() ? QStringLiteral(" Configuración") : QStringLiteral(" Guardar Combinación");
    if (failed.inPlace()) {
        // Saved all the same: only the disk's silence and the protection are told.
        if (failed) said << unconfirmedText(failed.file, failed.reason);
        if (open) said << open.reason;
        if (!said.isEmpty())
            desk.message(said.join(QStringLiteral("\r\n")), title, platform::Icon::Exclamation,
                         platform::Buttons::Ok);
        return true;
    }
    said << QStringLiteral(" No se pudo guardar la configuración ") + settings +
                QStringLiteral(":\r\n") + failed.reason +
                (open ? QStringLiteral("\r\n") + open.reason : QString());
    desk.message(said.join(QStringLiteral("\r\n")), title, platform::Icon::Critical,
                 platform::Buttons::Ok);
    return false;
}

void V1ravudS::mnuBole_Click() {
    cfglo.show(*this, true);
    entrada();
}

// ---- The new matchday ----

void V1ravudS::Text11_Click() {
    Text11.text.clear();
}

void V1ravudS::mnuEquipos_Click() {
    const double n = Val(Text11.text);
    if (n < 1 || n > 44) Text11.text = QStringLiteral("01");
    NJ.show(*this, true);
}

}  // namespace mv
