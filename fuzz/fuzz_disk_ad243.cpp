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
    switch (d.status) {
        case DiskAd243::Missing:
            check(size == 0);
            break;
        case DiskAd243::Damaged:
            check(!d.damage.isEmpty() && d.text.isEmpty());
            break;
        case DiskAd243::Ok:
            check(size % kAd243Record == 0 && bytes.startsWith("C01243"));
            check(d.text.startsWith(QStringLiteral("Comprueba el AD243 en la unidad A:")));
            check(d.text.endsWith(QStringLiteral(". . . . . .")));
            break;
    }
    return 0;
}
