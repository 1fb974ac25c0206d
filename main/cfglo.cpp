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
const char* const kTitles[7] = {
    "Coste de la apuesta quinielista:", "Pago de Premios de 15 Ac. ...",
    "Pago de Premios de 14 Ac. ...",    "Pago de Premios de 13 Ac. ...",
    "Pago de Premios de 12 Ac. ...",    "Pago de Premios de 11 Ac. ...",
    "Pago de Premios de 10 Ac. ...",
};
}  // namespace

cfglo::cfglo(V1ravudS& main) : main_(main) {
    name = QStringLiteral("cfglo");
    caption = QStringLiteral("Coste, Pago de Premios de 10, 11, 12, 13, 14, 15 Ac.");
    rect = Rect{2000, 110, 3945, 2700};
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
    if (const Failure open = protectSettingsFile(dataFile(main_.dire, kSettingsFileName)))
        main_.desk.message(open.reason, QString(), platform::Icon::None, platform::Buttons::Ok);
    // What the file lacks, a missing file included, comes from a new file's values.
    const QStringList& defaults = defaultSettingsItems();
    auto item = [&](int n) { return n <= items.size() ? items[n - 1] : defaults[n - 1]; };
    itemsCfg.clear();
    for (int n = 1; n <= 6; ++n) itemsCfg.append(item(n));
    if (itemsCfg[5].size() < 30) itemsCfg[5] = kSettingsText;
    // The file keeps plain numbers; the player reads them the Spanish way.
    for (int k = 0; k <= 6; ++k) Text1(k).text = amountText(Val(item(7 + k)));
    octavo = Val(item(14));
}

void cfglo::Form_Unload(int&) {
    if (parseAmount(Text1(2).text) < 1)
        for (int k = 0; k <= 6; ++k) Text1(k).text = QString::fromLatin1(kResetValues[k]);
    // Amounts shown or typed the Spanish way are stored as plain numbers, as
    // every reader of the file takes them; the boxes show what was stored.
    QStringList items = itemsCfg;
    for (int k = 0; k <= 6; ++k) {
        items.append(plainAmount(Text1(k).text));
        Text1(k).text = amountText(Val(items.back()));
    }
    if (octavo < 1) octavo = 5;
    items.append(StrReal(octavo));
    items.append(main_.cd1.FileTitle);
    Failure open;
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
}

void cfglo::Text1_Click(int index) {
    Text1(index).text.clear();
}

}  // namespace mv
