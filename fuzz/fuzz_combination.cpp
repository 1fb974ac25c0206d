// A combination file of any content: the reader takes 227 values or finds the
// file damaged (too short, or at the line of the first value that is not of
// its kind), and values it takes are written back and read back the same.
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
    const CombinationRead read = readCombination(bytes);
    if (const Failure& f = read.failure) {
        if (f.kind != FailureKind::Damaged || !read.values.isEmpty()) std::abort();
        if (f.column == 0 && !f.reason.startsWith(QStringLiteral("El archivo tiene ")))
            std::abort();
        return 0;
    }
    const QStringList& values = read.values;
    if (values.size() != kCombinationValueCount) std::abort();
    QByteArray written;
    if (combinationBytes(values, &written)) return 0;  // a value it cannot store
    // Windows-1252 bytes that happen to be valid UTF-8 read back as UTF-8.
    if (decodeText(written) != decodeWindows1252(written)) return 0;
    const CombinationRead again = readCombination(written);
    if (again.failure || again.values != values) std::abort();
    return 0;
}
