#include "main/set_outcome_form.h"

namespace mv {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
}

QString halfDoneText() {
    return QStringLiteral(
        "Unos archivos son ya los nuevos y otros siguen siendo los anteriores: el programa "
        "los pondrá en orden al terminar, o al iniciarse de nuevo.");
}

QString tidyingLeftText() {
    return QStringLiteral(
        "Quedan archivos provisionales que el programa quitará al terminar, o al iniciarse de "
        "nuevo.");
}

QString setOutcomeText(const SetOutcome& o, const SetWords& words) {
    if (!o.failure && !o.settling) return QString();
    const QString tidying = o.cleared ? QString() : kCrLf + tidyingLeftText();
    // The settling's own reason, when it is not the put's again.
    const QString settling =
        o.settling && o.settling.reason != o.failure.reason ? kCrLf + o.settling.reason : QString();
    switch (o.onDisk) {
        case SetOnDisk::New:
            if (o.failure.kind == FailureKind::Unconfirmed)
                return words.put +
                       QStringLiteral(
                           ", pero el disco no confirmó el cambio: un corte de luz antes de "
                           "que lo escriba podría deshacerlo.") +
                       kCrLf + o.failure.reason + tidying;
            return words.put + QStringLiteral(", después de un error del disco:") + kCrLf +
                   o.failure.reason + tidying;
        case SetOnDisk::Old:
            return words.notPut + QLatin1Char(':') + kCrLf + o.failure.reason + settling + kCrLf +
                   words.kept + tidying;
        case SetOnDisk::HalfDone:
            return words.notPut + QLatin1Char(':') + kCrLf + o.failure.reason + settling + kCrLf +
                   halfDoneText();
        case SetOnDisk::Unknown:
            break;
    }
    return words.notPut + QLatin1Char(':') + kCrLf + o.failure.reason + settling + kCrLf +
           QStringLiteral(
               "No se sabe qué archivos se cambiaron: el programa lo revisará al "
               "terminar, o al iniciarse de nuevo.");
}

}  // namespace mv
