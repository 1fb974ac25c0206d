// A settings file of any content: the reader never fails on it, an amount typed
// in any notation parses, and fifteen items it reads are written and read back.
#include <QByteArray>
#include <QStringList>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "base/quoted_values.h"
#include "base/textfile.h"
#include "main/settings_file.h"

using namespace mv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const SettingsRead read = readSettings(bytes);
    if (read.failure) std::abort();
    const QStringList& items = read.items;
    // Any item parses as an amount, and its stored text parses to a number too.
    for (const QString& item : items)
        if (std::isnan(parseAmount(item)) || plainAmount(item).isEmpty()) std::abort();
    if (items.size() < kSettingsItemCount) return 0;
    const QStringList fifteen = items.mid(0, kSettingsItemCount);
    QByteArray written;
    if (!quotedLinesBytes(fifteen, &written)) return 0;
    // Windows-1252 bytes that happen to be valid UTF-8 read back as UTF-8.
    if (decodeText(written) != decodeWindows1252(written)) return 0;
    const SettingsRead again = readSettings(written);
    if (again.failure || again.items != fifteen) std::abort();
    return 0;
}
