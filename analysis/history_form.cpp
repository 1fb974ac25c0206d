// "E S C R U T I N": the result column into the season's results history.
#include <QFileInfo>

#include "analysis/history.h"
#include "analysis/panels_form.h"
#include "base/file_errors.h"
#include "base/text.h"
#include "main/V1ravudS.h"
#include "main/data_folder.h"
#include "main/season_file.h"

namespace mv {

namespace {
const QString kTitle = QStringLiteral("Historial de quinielas");
const QString kCrLf = QStringLiteral("\r\n");

void tell(V1ravudS& w, const QString& text) {
    w.desk.message(text, kTitle, platform::Icon::Exclamation, platform::Buttons::Ok);
}
}  // namespace

// Each check below returns before the history file is opened, so a refused click writes nothing:
// the column first, then the season file, then its last two digits, then whether the history file
// exists.
void Label1_Click(V1ravudS& w) {
    QStringList cells;
    // Rows 1 to 15 of column 0 give the 15 cells historyLine requires; a blank or any other sign
    // in one of them refuses the whole column.
    for (int r = 1; r <= 15; ++r) cells << w.tab15.text(r, 0);
    QString line;
    if (!historyLine(cells, &line)) {
        tell(w, QStringLiteral("La columna de resultados está incompleta.") + kCrLf +
                    QStringLiteral("Cada uno de los 15 partidos debe tener 1, X ó 2.") + kCrLf +
                    QStringLiteral("No se añade al historial."));
        return;
    }
    const QString seasonPath = dataFile(w.dire, kSeasonFileName);
    const SeasonRead read = readSeasonFile(seasonPath);
    const Season& season = read.season;
    if (read.failure || season.fields.isEmpty()) {
        tell(w, QStringLiteral("No se pudo leer la temporada de ") +
                    QFileInfo(seasonPath).fileName() + QStringLiteral(":") + kCrLf +
                    read.failure.reason);
        return;
    }
    // The history file follows from the season's last two characters: a season ending in "24"
    // appends to Fquinielas24.dat.
    const QString name = historyFileName(season.temporada());
    if (name.isEmpty()) {
        tell(w, QStringLiteral("La temporada \"") + season.temporada() +
                    QStringLiteral("\" no acaba en dos cifras:") + kCrLf +
                    QStringLiteral("no se sabe a qué archivo de quinielas añadir."));
        return;
    }
    const QString path = dataFile(w.dire, name);
    // The file is never created here: appendHistory reads the old content first and fails when
    // there is nothing to open.
    if (!QFileInfo(path).isFile()) {
        tell(w, QStringLiteral("No existe el archivo de quinielas ") + name + QStringLiteral(".") +
                    kCrLf + QStringLiteral("Créelo vacío en la carpeta de datos:") + kCrLf +
                    w.dire);
        return;
    }
    const HistoryAppend added = appendHistory(path, line);
    if (!added.failure.inPlace()) {
        tell(w, QStringLiteral("No se pudo añadir al archivo ") + name + QStringLiteral(":") +
                    kCrLf + added.failure.reason);
        return;
    }
    // `before` is the line count ahead of the append, so a history of 30 lines shows "Quinielas=
    // 31"; an Unconfirmed failure also reaches this line.
    w.Text8(3).text = QStringLiteral("Quinielas= ") + Str(added.before + 1);
    // The line is in the file: a second click would add it again.
    if (added.failure) tell(w, unconfirmedText(path, added.failure.reason));
}

}  // namespace mv
