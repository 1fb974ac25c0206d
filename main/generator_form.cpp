// The generate button: restarts from the first stage whose conditions changed,
// runs the engines and shows the counts, rejections, slips and cost.
#include <QFileInfo>
#include <cmath>
#include <utility>

#include "base/staged_file.h"
#include "base/text.h"
#include "main/V1ravudS.h"
#include "main/conditions_form.h"
#include "main/data_folder.h"
#include "main/development_set.h"
#include "main/generator.h"
#include "main/set_outcome_form.h"
#include "model/kinds.h"

namespace mv {

// A combination without a name is named by saving it first.
bool V1ravudS::nombraCombinacion() {
    mnuGuardar_Click();
    return !archFinal.isEmpty();
}

bool V1ravudS::tomaCarpetaDatos() {
    if (bloqueoCarpeta && bloqueoCarpeta->isLocked()) return true;
    auto lock = std::make_unique<FolderLock>(dire + kLockFileName);
    const FolderLock::Outcome outcome = lock->tryLock();
    if (outcome != FolderLock::Outcome::Taken) {
        startRefusedStatus =
            outcome == FolderLock::Outcome::InUse ? kRefusedStartStatus : kLockFailedStatus;
        desk.message(
            outcome == FolderLock::Outcome::InUse
                ? QStringLiteral(
                      "La carpeta de datos está en uso por otra copia del programa:\r\n") +
                      dire +
                      QStringLiteral("\r\nCierre esa copia, o inicie esta con otra carpeta de "
                                     "datos:\r\nmorvalen --datos CARPETA")
                : QStringLiteral("No se puede reservar la carpeta de datos:\r\n") + dire +
                      QStringLiteral("\r\n") + fileErrorText(lock->error(), lock->path()),
            QStringLiteral("   A V I S O"), platform::Icon::Critical, platform::Buttons::Ok);
        return false;
    }
    bloqueoCarpeta = std::move(lock);
    startRefusedStatus = 0;
    ordenaCarpetaDatos();
    return true;
}

void V1ravudS::ordenaCarpetaDatos() {
    // A set of files that a copy left half-put is settled before anything
    // reads them, and before the staged files that no journal lists go.
    const Settling found = settleDataFolder(dire + kRunRecordFileName);
    removeWriterLeftovers(dire);
    const QString text = settlingText(found, SetMoment::Start);
    if (text.isEmpty()) return;
    desk.message(text, QStringLiteral("   A V I S O"), platform::Icon::Exclamation,
                 platform::Buttons::Ok);
}

void V1ravudS::ordenaAlSalir() {
    // A set that the disk left unsettled in the session gets one more try,
    // by the copy that holds the folder; then the staged files that no
    // journal lists go, as the session's messages promised.
    if (!bloqueoCarpeta || !bloqueoCarpeta->isLocked()) return;
    const Settling found = settleDataFolder(dire + kRunRecordFileName);
    removeWriterLeftovers(dire);
    const QString text = settlingText(found, SetMoment::End);
    if (text.isEmpty()) return;
    desk.message(text, QStringLiteral("   A V I S O"), platform::Icon::Exclamation,
                 platform::Buttons::Ok);
}

void V1ravudS::ordenaPendiente() {
    if (!bloqueoCarpeta || !bloqueoCarpeta->isLocked()) return;
    if (!QFileInfo::exists(dire + kJournalFileName) &&
        !QFileInfo(dire + kJournalFileName).isSymLink())
        return;
    // A set left half-done in the session is finished before the command
    // reads its files, as the session's message promised; one that cannot be
    // finished is set aside, and that the player must hear now.
    const Settling found = settleDataFolder(dire + kRunRecordFileName);
    refreshKindMarks();
    if (found.outcome.onDisk == SetOnDisk::Unknown)
        desk.message(settlingText(found, SetMoment::Session), QStringLiteral("   A V I S O"),
                     platform::Icon::Exclamation, platform::Buttons::Ok);
}

void V1ravudS::Command1_Click() {
    // A stage named by a reduction holds for this run only, and so does a
    // reduction staged for it: a run that ends before its put lets it go.
    const int forced = std::exchange(etapaForzada, 0);
    const std::unique_ptr<StagedFile> red13File = std::move(red13Pendiente);
    const std::unique_ptr<StagedFile> pureFile = std::move(puroPendiente);
    desarrolloPuesto = false;
    // The figures the run relies on are brought up to date first; an empty cell
    // of the general column stops it with the check's own message.
    if (!lee50(0)) return;

    modoAccion = 1;
    Command5.caption = QStringLiteral("5-Saltos ") + Str(nlineas) + QStringLiteral(" Líneas");
    // A combination without a name gets one first; no name, no run.
    if (archFinal.isEmpty()) {
        if (!nombraCombinacion()) return;
    }
    archivos();
    // Names that would fall on the program's own files would overwrite them.
    if (clashesWithWorkFile(cd1.FileName, dire)) {
        desk.message(QStringLiteral("El nombre de la combinación coincide con un archivo del "
                                    "programa:\r\n") +
                         QFileInfo(cd1.FileName).fileName() +
                         QStringLiteral("\r\nGuárdela con otro nombre antes de desarrollar."),
                     QStringLiteral("   A V I S O"), platform::Icon::Critical,
                     platform::Buttons::Ok);
        return;
    }
    if (!tomaCarpetaDatos()) return;
    ordenaPendiente();
    // What a run that never ended left half-written goes first; nothing a
    // journal still lists.
    QStringList held;
    for (const auto* f : {red13File.get(), pureFile.get()})
        if (f) held << f->temporary();
    removeStagedLeftovers(QFileInfo(archFinal).absolutePath(), dire + kJournalFileName, held);
    // Every command but this one is locked while the run works.
    Label2.visible = true;
    hcmd(1);
    Command1.enabled = true;

    // The current conditions.
    QString cols[11];
    for (int g = 1; g <= qMax(ncolAciertos, 1); ++g) cols[g] = tabla.joined(g + 1);
    for (int b = 1; b <= ncolBase; ++b) cols[4 + b] = tablac.joined(b - 1);

    // The first stage whose conditions changed.
    auto limitsChanged = [&](int from, int to) {
        for (int k = from; k <= to; ++k)
            if (Text4(k).text != RTrim(copiaLimites[k])) return true;
        return false;
    };
    auto columnsChanged = [&](int from, int to) {
        for (int k = from; k <= to; ++k)
            if (cols[k] != copiaColumnas[k]) return true;
        return false;
    };
    int stage;
    if (cols[1] != copiaColumnas[1])
        stage = 1;
    else if (columnsChanged(1, 4) || limitsChanged(1, 12))
        stage = 2;
    else if (columnsChanged(5, 10) || limitsChanged(13, 18))
        stage = 3;
    else
        stage = 4;
    grupoElegido = stage;

    // What this run develops, for the next run to compare.
    for (int k = 1; k <= 10; ++k) copiaColumnas[k] = cols[k];
    for (int k = 1; k <= 18; ++k)
        copiaLimites[k] = Text4(k).text.left(7).leftJustified(7, QLatin1Char(' '));
    desk.clearClipboard();

    auto endRun = [&] {
        ProgressBar1.visible = false;
        hcmd(0);
    };

    // Files left by a run that did not complete may not match the conditions
    // copied for it: a later change then rebuilds everything, not just its stage.
    if (desarrolloIncompleto && stage > 1) stage = 4;
    desarrolloIncompleto = true;

    // Marked Red-13 matches rebuild from the general column; a long pure
    // development asks first; nothing changed rebuilds everything.
    if (forced == 2 || forced == 3) {
        stage = forced;  // the pure development a reduction left is built on
    } else if (marcadas13 > 0) {
        stage = 1;
    } else if (stage == 1 && dtPuro > 100000) {
        const auto answer =
            desk.message(QStringLiteral("  Puede modificar la BASE!!     Continua?"),
                         QStringLiteral("Proceso largo    Minutos= ") +
                             Str(qint64(std::floor(4.0 * dtPuro / 900000)) + 1),
                         platform::Icon::None, platform::Buttons::YesNo);
        if (answer != platform::Answer::Yes) {
            endRun();
            return;
        }
    } else if (stage == 4) {
        stage = 1;  // nothing changed: everything is rebuilt
    }
    grupoElegido = stage;
    // The counts shown, for a run that leaves the old files.
    const QString shownCounts[2] = {Text8(1).text, Text8(2).text};
    if (stage == 1) {
        Text8(1).text.clear();
        Text8(2).text.clear();
    }

    const GenerationConditions conditions = readConditions(*this);
    GenerationFiles files{dire + kPureFileName, dire + kGroupsFileName, archFinal,
                          dire + kRunRecordFileName};
    if (pureFile && red13File) {
        files.pureInput = pureFile.get();
        files.alongside = {red13File.get()};
    }

    ProgressBar1.visible = true;
    ProgressBar1.setValue(0);
    desk.repaint();
    const GenerationResult r = generate(conditions, stage, files, regApuesta,
                                        [this, shown = -1](qint64 done, qint64 total) mutable {
                                            ProgressBar1.setMax(int(qMin<qint64>(total, 1 << 30)));
                                            ProgressBar1.setValue(int(qMin<qint64>(done, 1 << 30)));
                                            // The window is repainted for every hundredth of the
                                            // way, no more.
                                            const int percent =
                                                total > 0 ? int(100 * done / total) : 100;
                                            if (percent == shown) return;
                                            shown = percent;
                                            desk.repaint();
                                        });
    // Whatever the put left on disk, the marks show it.
    refreshKindMarks();
    desarrolloAMedias = false;
    // A set whose put failed was settled at once: with the new files in place
    // the run is done, and the trouble is told after its figures.
    const SetWords words{QStringLiteral("Los desarrollos se han puesto en su sitio"),
                         QStringLiteral("No se pudieron poner en su sitio los desarrollos"),
                         QStringLiteral("Se han conservado los desarrollos anteriores.")};
    const bool inPlace = !r.failure || (r.put.failure && setInPlace(r.put));
    if (r.failure && !inPlace) {
        // The old files are on disk, and their counts stay shown; a set left
        // half put shows none.
        if (r.put.onDisk != SetOnDisk::HalfDone && r.put.onDisk != SetOnDisk::Unknown) {
            Text8(1).text = shownCounts[0];
            Text8(2).text = shownCounts[1];
        } else {
            desarrolloAMedias = true;
            blankDevelopmentFigures();
        }
        // A new file that could not be written leaves every old one.
        const QString kept =
            r.failure.kind == FailureKind::Write ? QStringLiteral("\r\n") + words.kept : QString();
        desk.message(r.put.failure ? setOutcomeText(r.put, words) : r.failure.reason + kept,
                     QStringLiteral("   A V I S O"), platform::Icon::None, platform::Buttons::Ok);
        endRun();
        return;
    }
    desarrolloPuesto = true;
    desarrolloIncompleto = false;
    if (r.stageRun <= 2)
        for (int k = 1; k <= 10; ++k) rechazos[k] = qint32(r.rechazos[k]);
    else
        for (int k = 5; k <= 10; ++k) rechazos[k] = qint32(r.rechazos[k]);
    if (!r.lastPureColumn.isEmpty()) regApuesta = r.lastPureColumn;
    Text8(1).text = QStringLiteral("DC= ") + Str(r.groupsCount);
    const qint64 nF = r.finalCount;

    // Rejections.
    Text8(17).text = QStringLiteral("BS: ") + Str(rechazos[1]);
    List23(0).clear();
    List23(1).clear();
    const QString labels = QStringLiteral(" B:G1=G2=G3=C1=C2=C3=C4=C5=C6=");
    for (int g = 2; g <= 4; ++g)
        List23(0).addItem(labels.mid(3 * (g - 1), 3) + Format(rechazos[g], QStringLiteral("0")),
                          g - 2);
    for (int b = 1; b <= 6; ++b)
        List23(1).addItem(labels.mid(3 * (3 + b), 3) + Format(rechazos[4 + b], QStringLiteral("0")),
                          b - 1);
    qint64 totG = 0, totC = 0;
    for (int g = 2; g <= ncolAciertos; ++g) totG += rechazos[g];
    for (int b = 1; b <= ncolBase; ++b) totC += rechazos[4 + b];
    Text34.text = QStringLiteral("G:") + Str(totG);
    Text35.text = QStringLiteral("C:") + Str(totC);
    Text36.text = QStringLiteral("T:") + Str(rechazos[1] + totG + totC);

    // The history starts again.
    tabla3.setText(5, 0, QStringLiteral("CF"));
    // Slips and cost.
    if (costes[0] < 0.2) costes[0] = 0.5;
    const double cost = double(nF) * costes[0];
    const double pesetas = std::floor(cost * 166.386);
    tabla3.setText(1, 0,
                   Str(nF / 8) + QStringLiteral(" bol + ") + Str(nF % 8) +
                       QStringLiteral(" Apu. ") + Format(cost, QStringLiteral("#,###,###.#0 €/")) +
                       Format(pesetas, QStringLiteral("##,###,##0 Pt")));
    // The counts, and the one they replace.
    Text8(2).text = QStringLiteral("DF= ") + Str(nF);
    Text8(3).text = QStringLiteral("Ant.= ") + Str(napuestasAnt);
    napuestasAnt = qint32(nF);
    napuestas = qint32(nF);
    desk.beep();
    grupoElegido = 5;
    // The working development.
    tabla3.setText(4, 0, shownFileName(archFinal));
    showFiguresOf(kFinal);
    endRun();
    if (r.failure)
        desk.message(setOutcomeText(r.put, words), QStringLiteral("   A V I S O"),
                     platform::Icon::None, platform::Buttons::Ok);
}

}  // namespace mv
