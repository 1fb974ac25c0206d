// A combination file of any content: the reader takes 227 values or refuses the
// file (too short, or naming the line of the first value that is not of its
// kind), and values it takes are written back and read back the same.
#include <QByteArray>
#include <QStringList>
#include <cstdint>
#include <cstdlib>

#include "base/textfile.h"
#include "main/combination_file.h"

using namespace mv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QStringList values;
    QString error;
    if (!readCombination(bytes, &values, &error)) {
        if (!error.startsWith(QStringLiteral("El archivo tiene ")) &&
            !error.startsWith(QStringLiteral("Línea ")))
            std::abort();
        return 0;
    }
    if (values.size() != kCombinationValueCount) std::abort();
    QByteArray written;
    if (!combinationBytes(values, &written, &error)) return 0;  // a value it cannot store
    // Windows-1252 bytes that happen to be valid UTF-8 read back as UTF-8.
    if (decodeText(written) != decodeWindows1252(written)) return 0;
    QStringList again;
    if (!readCombination(written, &again) || again != values) std::abort();
    return 0;
}
