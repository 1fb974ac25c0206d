// The AD243 file found on the removable disk, of any content: its test shows
// it whole or tells why it is missing or damaged, and never reads past it.
#include <QBuffer>
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "output/ad243.h"
#include "output/sending.h"

using namespace mv;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer file;
    file.setData(bytes);
    const DiskAd243 d = describeDiskAd243(file, 0.5);
    if (d.missing) {
        check(size == 0 && !d.failure && d.text.isEmpty());
    } else if (d.failure) {
        check(!d.failure.reason.isEmpty() && d.text.isEmpty());
    } else {
        check(size % kAd243Record == 0 && bytes.startsWith("C01243"));
        check(d.text.startsWith(QStringLiteral("Comprueba el AD243 en la unidad A:")));
        check(d.text.endsWith(QStringLiteral(". . . . . .")));
    }
    return 0;
}
