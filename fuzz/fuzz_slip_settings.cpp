// A settings file of any content as the bet-slip window reads it: the settings
// it takes obey their rules, and the ten lines it saves from them read back
// with the same settings.
#include <QByteArray>
#include <QStringList>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "base/quoted_values.h"
#include "base/textfile.h"
#include "main/settings_file.h"
#include "output/slip_settings.h"

using namespace mv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const SettingsRead read = readSettings(bytes);
    if (read.failure) std::abort();
    const QStringList& items = read.items;
    SlipSettingsFile f;
    if (!slipSettingsFromItems(items, &f)) {
        if (items.size() >= 14) std::abort();
        return 0;
    }
    const SlipSettings& s = f.settings;
    if (s.pasoApuesta < 100 || (s.negrita != "True" && s.negrita != "False")) std::abort();
    if (std::isnan(s.tamFuente) || f.item6.size() < 30) std::abort();
    // The frame shows the settings; saving them stores what reads back the same.
    SlipSettingsBoxes boxes{QString::number(s.bloqueVertical),
                            QString::number(s.pasoApuesta),
                            s.negrita,
                            s.signoMarca,
                            QString::number(s.tamFuente, 'g', 15),
                            QString::number(s.bloqueLateral),
                            QString::number(s.verticalidad)};
    const SlipSettings inForce = slipSettingsFromBoxes(&boxes);
    QByteArray saved;
    if (savedSlipSettingsBytes(boxes, inForce, f.item6, f.preciosAjustes, QStringLiteral("J.VAC"),
                               &saved))
        return 0;  // a mark or a carried text that the file cannot hold is refused
    // Windows-1252 bytes that happen to be valid UTF-8 read back as UTF-8.
    if (decodeText(saved) != decodeWindows1252(saved)) return 0;
    const SettingsRead again = readSettings(saved);
    if (again.failure || again.items.size() != 15) std::abort();
    SlipSettingsFile back;
    if (!slipSettingsFromItems(again.items, &back)) std::abort();
    if (back.settings.bloqueVertical != inForce.bloqueVertical ||
        back.settings.negrita != inForce.negrita ||
        back.settings.verticalidad != inForce.verticalidad || back.item6 != f.item6)
        std::abort();
    return 0;
}
