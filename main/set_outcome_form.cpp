/*
 * Builds the player's messages about a set of files put in place as one. compose picks the text by
 * where the set ended on disk: new, old, half-done or unknown. setOutcomeText speaks of a put just
 * made, in the caller's SetWords. settlingText speaks of a set found unsettled, naming its files,
 * and its SetMoment decides whether the program promises another try at the end of the session or
 * only at the next start. A null moment means session wording, which promises both.
 */
#include "main/set_outcome_form.h"

#include <QFileInfo>

namespace mv {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// When the program next tries what is left.
QString nextTry(SetMoment* when) {
    // Only End drops "al terminar", because the session is ending and only the next start is left;
    // a null pointer or any other moment keeps both chances.
    return when && *when == SetMoment::End ? QStringLiteral("al iniciarse de nuevo")
                                           : QStringLiteral("al terminar, o al iniciarse de nuevo");
}

QString halfDone(SetMoment* when) {
    return QStringLiteral(
               "Unos archivos son ya los nuevos y otros siguen siendo los anteriores: el "
               "programa los pondrá en orden ") +
           nextTry(when) + QLatin1Char('.');
}

// The sentence of staged files left to tidy.
QString tidying(SetMoment* when) {
    return QStringLiteral("Quedan archivos provisionales que el programa quitará ") +
           nextTry(when) + QLatin1Char('.');
}

QString tidyingLeft(const SetOutcome& o, SetMoment* when) {
    // Empty once the staged files are cleared; otherwise the tidying sentence on a new line.
    return o.cleared ? QString() : kCrLf + tidying(when);
}

QString unconfirmed(const Failure& f) {
    return QStringLiteral(
               ", pero el disco no confirmó el cambio: un corte de luz antes de que lo escriba "
               "podría deshacerlo.") +
           kCrLf + f.reason;
}

// The settling's own reason, when it is not the put's again.
QString settlingReason(const SetOutcome& o) {
    // A settling that failed for the same reason as the put would repeat that line, so only a
    // different reason is added.
    if (!o.settling || o.settling.reason == o.failure.reason) return QString();
    return kCrLf + o.settling.reason;
}

// A set that could not be settled: what each file holds, left as it is, and
// what the player can do.
QString cannotSettle(const SetOutcome& s) {
    QString out;
    if (s.damaged) {
        out = QStringLiteral(
            "El diario de los cambios de la carpeta de datos (mv.dia) está dañado, o no es de "
            "este programa: no se ha tocado ningún archivo.");
    } else {
        out = QStringLiteral("No se pueden poner en orden; se han dejado como están:");
        // Indexed by the integer value of each file's state, so that value must stay within 0..2
        // and match the phrase at its position.
        static const QString said[] = {QStringLiteral("es el anterior"),
                                       QStringLiteral("es el nuevo"),
                                       QStringLiteral("no está completo")};
        // Pairs targets with states by position and stops at the shorter of the two lists.
        for (qsizetype k = 0; k < s.targets.size() && k < s.states.size(); ++k)
            out += kCrLf + QStringLiteral("  ") + QFileInfo(s.targets[k]).fileName() +
                   QStringLiteral(": ") + said[int(s.states[k])];
    }
    out += kCrLf;
    // An empty setAsideAs means the journal could not be moved aside; a damaged journal and a
    // readable one get different warnings about staged files.
    if (!s.setAsideAs.isEmpty())
        out +=
            QStringLiteral("El diario se ha apartado como ") + QFileInfo(s.setAsideAs).fileName() +
            (s.damaged
                 ? QStringLiteral(": mientras esté, el programa no quita ningún archivo "
                                  "provisional. Bórrelo cuando sus archivos estén como los quiere.")
                 : QStringLiteral(": mientras esté, el programa guarda los archivos provisionales "
                                  "que nombra, entre ellos los anteriores.")) +
            kCrLf;
    else
        out += QStringLiteral(
                   "El diario no se ha podido apartar: hasta que se pueda, el programa no "
                   "pondrá otros archivos en su sitio.") +
               kCrLf;
    return out + QStringLiteral(
                     "Repita el último trabajo (DESARROLLAR, la reducción o el archivo AD243) "
                     "para tener sus archivos completos.");
}

// The one composer: `opening` names the set, `state` says the outcome; the
// put's reason, the settling's and what is left follow.
QString compose(const QString& opening, const SetOutcome& o, const SetWords* words,
                SetMoment* when) {
    const QString reason = o.failure ? kCrLf + o.failure.reason : QString();
    switch (o.onDisk) {
        case SetOnDisk::New: {
            const QString put = words ? words->put
                                      : QStringLiteral(
                                            "Estaban completos y se han puesto "
                                            "en su sitio: son los nuevos");
            // An unconfirmed write on a New set is told with or without words: the files are in
            // place but the disk did not confirm them.
            if (o.failure.kind == FailureKind::Unconfirmed)
                return opening + put + unconfirmed(o.failure) + tidyingLeft(o, when);
            // Without words, as in a settling, any other failure on a New set goes unmentioned and
            // only the plain "son los nuevos" sentence is given.
            if (o.failure && words)
                return opening + put + QStringLiteral(", después de un error del disco:") + reason +
                       tidyingLeft(o, when);
            return opening + put + QLatin1Char('.') + tidyingLeft(o, when);
        }
        case SetOnDisk::Old:
            if (words)
                return opening + words->notPut + QLatin1Char(':') + reason + settlingReason(o) +
                       kCrLf + words->kept + tidyingLeft(o, when);
            return opening +
                   QStringLiteral("No se llegaron a poner: se han conservado los anteriores.") +
                   tidyingLeft(o, when);
        case SetOnDisk::HalfDone:
            return opening +
                   (words ? words->notPut + QLatin1Char(':')
                          : QStringLiteral("No se pudieron poner en orden:")) +
                   reason + settlingReason(o) + kCrLf + halfDone(when);
        // Unknown falls through to the text after the switch.
        case SetOnDisk::Unknown:
            break;
    }
    const QString head = words ? words->notPut + QLatin1Char(':') + reason + kCrLf : QString();
    // A damaged journal, or one that names files, gets the per-file report; with neither there was
    // no journal to settle from.
    if (o.damaged || !o.targets.isEmpty()) return opening + head + cannotSettle(o);
    // Nothing can finish a set put without a journal.
    return opening + head +
           QStringLiteral(
               "Unos archivos pueden ser ya los nuevos y otros los anteriores. Repita el "
               "último trabajo para tener sus archivos completos.");
}

}  // namespace

QString setOutcomeText(const SetOutcome& o, const SetWords& words) {
    // A put that neither failed nor needed settling has nothing to say.
    if (!o.failure && !o.settling) return QString();
    // No moment is passed, so the tidying and half-done sentences use the session wording.
    return compose(QString(), o, &words, nullptr);
}

QString halfDoneText() {
    return halfDone(nullptr);
}

QString tidyingLeftText() {
    return tidying(nullptr);
}

QString settlingText(const Settling& found, SetMoment when) {
    if (!found.found) return QString();
    const SetOutcome& o = found.outcome;
    // At the end, a set that was in place already with only its tidying
    // left was told in the session.
    if (when == SetMoment::End && !found.targetsChanged &&
        (o.onDisk == SetOnDisk::Old || o.onDisk == SetOnDisk::New)) {
        // The tidying sentence in End wording, or nothing once the staged files are cleared.
        return o.cleared ? QString() : tidying(&when);
    }
    // Session and End both speak of the session; only Start speaks of the last run.
    QString opening = when != SetMoment::Start
                          ? QStringLiteral(
                                "Estos archivos quedaron a medio poner en su sitio durante la "
                                "sesión:")
                          : QStringLiteral(
                                "La última vez, el programa no terminó de poner en su sitio estos "
                                "archivos:");
    // With no targets the opening is a whole sentence, with no colon before a list.
    if (o.targets.isEmpty())
        opening = when != SetMoment::Start
                      ? QStringLiteral(
                            "Unos archivos quedaron a medio poner en su sitio durante "
                            "la sesión.")
                      : QStringLiteral(
                            "La última vez, el programa no terminó de poner en su "
                            "sitio unos archivos.");
    for (const QString& t : o.targets)
        opening += QStringLiteral("\r\n  ") + QFileInfo(t).fileName();
    // A journal that is damaged, or none of the program's, says nothing of
    // what the program was doing.
    if (o.damaged) return compose(QString(), o, nullptr, &when);
    // The opening and its file list end with a line break before compose adds the outcome; with no
    // words, compose uses its own phrases.
    return compose(opening + kCrLf, o, nullptr, &when);
}

}  // namespace mv
