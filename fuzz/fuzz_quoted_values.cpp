// A settings or combination file of any content: decoding and reading its values
// never fails, and values written back read back the same.
#include <QBuffer>
#include <QByteArray>
#include <QStringList>
#include <QVariantList>
#include <cstdint>
#include <cstdlib>

#include "base/quoted_values.h"
#include "base/textfile.h"

using namespace mv;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// What a quoted value can carry: no double quote and no line break.
bool storable(const QString& v) {
    return !v.contains(QLatin1Char('"')) && !v.contains(QLatin1Char('\r')) &&
           !v.contains(QLatin1Char('\n'));
}

// The blanks a bare value loses at either end, whatever the file's encoding.
bool outerBlank(QChar c) {
    return c == QLatin1Char(' ') || (c >= QLatin1Char('\t') && c <= QLatin1Char('\r'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The file stays in memory: the readers take it as a device.
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer file;
    file.setData(bytes);
    QStringList values;
    check(readValuesFile(file, &values));

    // An unquoted value holds no separator and no outer blank. A double quote is
    // the same byte in either encoding of the file.
    if (!bytes.contains('"')) {
        for (const QString& v : values) {
            check(!v.contains(QLatin1Char(',')) && !v.contains(QLatin1Char('\r')) &&
                  !v.contains(QLatin1Char('\n')));
            check(v.isEmpty() || (!outerBlank(v.front()) && !outerBlank(v.back())));
        }
    }

    QVariantList kept;
    QStringList expected;
    for (const QString& v : values) {
        if (!storable(v)) continue;
        kept.append(v);
        expected.append(v);
    }
    const QString perLine = writeValuesPerLine(kept);
    check(readQuotedValues(perLine) == expected);
    check(readQuotedValues(writeValuesOneLine(kept)) == expected);

    // Through the file encoding: what Windows-1252 holds comes back unchanged.
    bool lossless = false;
    const QByteArray encoded = encodeWindows1252(perLine, &lossless);
    check(encoded.size() == perLine.size());
    if (lossless) check(decodeWindows1252(encoded) == perLine);
    return 0;
}
