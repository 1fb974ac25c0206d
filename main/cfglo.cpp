/*
 * Loads the settings dialog's seven amount boxes from the settings file and writes the file back
 * when the dialog closes. Form_Load keeps items 1 to 6 for the write, puts items 7 to 13 into the
 * boxes through setAmount, and puts item 14 into octavo; any item the file lacks comes from the
 * defaults. Form_Unload compares each box with its stored amount. An untouched box keeps its
 * stored characters, a typed one is checked and stored as a plain number, and refusals are
 * reported. The whole item list is then written, and every box is reloaded from what was written.
 */
#include "main/cfglo.h"

#include "base/file_errors.h"
#include "base/text.h"
#include "main/V1ravudS.h"
#include "main/data_folder.h"
#include "main/settings_file.h"

namespace mv {

namespace {
// The values a 14-hit prize below 1 brings back.
const char* const kResetValues[7] = {"0.50", "1200000.00", "400000.00", "900.00",
                                     "9.50", "6.00",       "3.00"};
// The labels of the seven boxes, in the same order as the amounts and kResetValues.
const char* const kTitles[7] = {
    "Coste de la apuesta quinielista:", "Pago de Premios de 15 Ac. ...",
    "Pago de Premios de 14 Ac. ...",    "Pago de Premios de 13 Ac. ...",
    "Pago de Premios de 12 Ac. ...",    "Pago de Premios de 11 Ac. ...",
    "Pago de Premios de 10 Ac. ...",
};

// A box as the player knows it: by the title beside it.
QString boxName(int index) {
    QString name = QString::fromUtf8(kTitles[index]);
    // Worked: "Pago de Premios de 14 Ac. ..." loses " ..." and becomes "Pago de Premios de 14
    // Ac."; the first title loses only its colon.
    if (name.endsWith(QLatin1String(" ..."))) name.chop(4);
    if (name.endsWith(QLatin1Char(':'))) name.chop(1);
    return name;
}

// The file keeps plain numbers; the player reads them the Spanish way.
QString shownAmount(const QString& stored) {
    // Form_Unload compares each box with this same text to tell whether the box was edited.
    return amountText(Val(stored));
}
}  // namespace

cfglo::cfglo(V1ravudS& main) : main_(main) {
    name = QStringLiteral("cfglo");
    caption = QStringLiteral("Coste, Pago de Premios de 10, 11, 12, 13, 14, 15 Ac.");
    rect = Rect{2000, 110, 3945, 2700};
    // Rows are 270 apart: label k starts at 75 + 270k, so label 6 sits at 1695 and box 6 at 1680.
    for (int k = 0; k <= 6; ++k) {
        Label1(k).rect = {60, 75 + 270 * k, 2460, 255};
        Label1(k).caption = QString::fromUtf8(kTitles[k]);
        Text1(k).rect = {2580, 60 + 270 * k, 1290, 255};
    }
    add(Label1, QStringLiteral("Label1"));
    add(Text1, QStringLiteral("Text1"));
    add(Label2, QStringLiteral("Label2")).rect = {60, 1980, 3825, 660};
    Label2.caption =
        QStringLiteral(
            "  Puede modificar los valores por defecto, pulsando en la casilla deseada e "
            "introducir el nuevo valor.") +
        QStringLiteral("\r\nCerrar pulse (X)");
    Label2.fontSize = 7;
    on(Event::Load, [this] { Form_Load(); });
    on(Event::Unload, [this](int& cancel) { Form_Unload(cancel); });
    on(Text1, Event::Click, [this](int i) { Text1_Click(i); });
}

void cfglo::Form_Load() {
    rect.left = 2000;
    rect.top = 110;
    const QStringList items = readSettingsFile(dataFile(main_.dire, kSettingsFileName)).items;
    // The items are read before the file is protected; a protection failure is shown but does not
    // stop the load.
    if (const Failure open = protectSettingsFile(dataFile(main_.dire, kSettingsFileName)))
        main_.desk.message(open.reason, QString(), platform::Icon::None, platform::Buttons::Ok);
    // What the file lacks, a missing file included, comes from a new file's values.
    const QStringList& defaults = defaultSettingsItems();
    // Items are counted from 1: with a 10-item file, item(12) takes defaults[11].
    auto item = [&](int n) { return n <= items.size() ? items[n - 1] : defaults[n - 1]; };
    itemsCfg.clear();
    for (int n = 1; n <= 6; ++n) itemsCfg.append(item(n));
    // A sixth item shorter than 30 characters is replaced by kSettingsText.
    if (itemsCfg[5].size() < 30) itemsCfg[5] = kSettingsText;
    for (int k = 0; k <= 6; ++k) setAmount(k, item(7 + k));
    // Item 14 follows the seven amounts and is the eighth number of the file.
    octavo = Val(item(14));
}

void cfglo::setAmount(int index, const QString& stored) {
    storedAmounts[size_t(index)] = stored;
    Text1(index).text = shownAmount(stored);
}

void cfglo::Form_Unload(int&) {
    // A box still showing its stored amount writes it back as it was read; a
    // typed one is stored as a plain number, which every reader of the file
    // takes. What cannot be read as an amount keeps the amount before it.
    QStringList amounts;
    QStringList refused;
    bool reset = false;
    for (int k = 0; k <= 6; ++k) {
        const QString& stored = storedAmounts[size_t(k)];
        const QString& typed = Text1(k).text;
        if (typed == shownAmount(stored)) {
            amounts << stored;
            continue;
        }
        const std::optional<double> value = readAmount(typed);
        QString why;
        // An empty box is refused and keeps its stored amount; only box 2, the 14-hit prize, also
        // sets reset.
        if (typed.trimmed().isEmpty()) {
            // The 14-hit prize emptied is the way back to the reset values.
            reset = reset || k == 2;
            why = QStringLiteral("la casilla está vacía");
        } else if (!value) {
            why = QStringLiteral("«") + typed + QStringLiteral("» no es un importe");
        } else if (*value < 0) {
            why = QStringLiteral("«") + typed + QStringLiteral("» es negativo");
        }
        if (why.isEmpty()) {
            // The accepted text is rewritten in the file's plain number form.
            amounts << plainAmount(typed);
        } else {
            amounts << stored;
            refused << boxName(k) + QStringLiteral(": ") + why + QStringLiteral("; se queda en ") +
                           shownAmount(stored) + QLatin1Char('.');
        }
    }
    // A 14-hit amount below 1, whether kept or typed, also triggers the reset. The reset replaces
    // all seven amounts and clears the refusals, since every refused box now takes a reset value.
    if (reset || Val(amounts[2]) < 1) {
        amounts.clear();
        for (const char* value : kResetValues) amounts << QString::fromLatin1(value);
        refused.clear();
    }
    // One message lists every refusal, with a singular or plural heading.
    if (!refused.isEmpty())
        main_.desk.message(
            (refused.size() == 1 ? QStringLiteral("Este valor no se ha tomado:")
                                 : QStringLiteral("Estos valores no se han tomado:")) +
                QStringLiteral("\r\n") + refused.join(QStringLiteral("\r\n")) +
                QStringLiteral("\r\n\r\nEscriba los importes con coma decimal, "
                               "por ejemplo 0,50 o 1.200.000,00."),
            QStringLiteral("Configurar!!"), platform::Icon::Exclamation, platform::Buttons::Ok);
    // Fifteen items are written in this order: the six passed through, the seven amounts, octavo
    // and main_.cd1.FileTitle.
    QStringList items = itemsCfg + amounts;
    // An octavo below 1, including 0, is written as 5.
    if (octavo < 1) octavo = 5;
    items.append(StrReal(octavo));
    items.append(main_.cd1.FileTitle);
    Failure open;
    // writeSettingsFile may report a second failure in `open` even when the write succeeds; the
    // message then begins by saying the settings were saved.
    const Failure failed = writeSettingsFile(dataFile(main_.dire, kSettingsFileName), items, &open);
    QString said;
    if (failed.kind == FailureKind::Unconfirmed)
        said = unconfirmedText(failed.file, failed.reason);
    else if (failed)
        said = QStringLiteral("No se pudo guardar la configuración: ") + failed.reason;
    if (open)
        said += (failed ? QStringLiteral("\r\n")
                        : QStringLiteral("Se ha guardado la configuración. ")) +
                open.reason;
    if (!said.isEmpty())
        main_.desk.message(said, QString(), platform::Icon::None, platform::Buttons::Ok);
    // The boxes are reloaded from what was written, so typed text reappears in the shown form and
    // the next close finds them untouched.
    for (int k = 0; k <= 6; ++k) setAmount(k, amounts[k]);
}

void cfglo::Text1_Click(int index) {
    Text1(index).text.clear();
}

}  // namespace mv
