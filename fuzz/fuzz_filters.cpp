// Any bytes as the development a filter reads: the runs lister and filter, the
// sums and sign-changes listing and filter, and the union's and the image's
// check either refuse it with a message or work on every whole column of it.
#include <QBuffer>
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "filters/runs.h"
#include "filters/sums.h"
#include "filters/union.h"
#include "model/devfile.h"

using namespace mv;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const qint64 n = columnCount(qint64(size));
    QByteArray columns = bytes.mid(kHeaderBytes, n * kColumnBytes);
    const bool valid = firstDamagedColumn(columns) < 0;

    QBuffer source;
    source.setData(bytes);
    check(!developmentFileFailure(source, QStringLiteral("fuzz")) == valid);

    // Codes taken from the input's first bytes.
    const auto pick = [&](size_t i) { return i < size ? data[i] : uint8_t(0); };
    std::array<QString, 3> codes;
    for (int s = 0; s < 3; ++s)
        for (int k = 0; k < pick(size_t(s)) % 4; ++k)
            codes[s] += QChar(u'2' + pick(size_t(3 + s + k)) % 8);
    if (codes[0].isEmpty() && codes[1].isEmpty() && codes[2].isEmpty())
        codes[1] = QStringLiteral("2");

    QBuffer runsSource, runsOut;
    runsSource.setData(bytes);
    const RunListing listing = listRuns(runsSource);
    check(listing.columns == n);
    check(!listing.failure == (valid || n < 2));
    runsSource.close();
    const RunFilterResult runs = filterRuns(runsSource, runsOut, codes);
    check(!runs.failure == (valid || n < 2));
    if (runs.written) {
        const QByteArray out = runsOut.data();
        check(out.size() == (runs.kept ? 14 + 15 * runs.kept : 23));
        check(firstDamagedColumn(out.mid(14)) < 0);
    }

    for (ValueMode mode : {ValueMode::Sums, ValueMode::Changes}) {
        QBuffer in, out;
        in.setData(bytes);
        const ValueListing l = listValues(mode, in);
        check(!l.failure == (valid || n < 2));
        qint64 total = 0;
        for (qint32 c : l.counts) total += c;
        check(total == (!l.failure && n >= 2 ? n : 0));
        const ValueCode code =
            parseValueCode(mode, QString::fromLatin1(bytes.left(8)));  // any text as the code
        in.close();
        const ValueFilterResult r = filterValues(mode, code.values, in, out);
        if (r.written) check(out.data().size() == (r.kept ? 14 + 15 * r.kept : 0));
    }

    QBuffer first, second, joined;
    first.setData(bytes);
    second.setData(bytes);
    const UnionResult u =
        uniteDevelopments(first, second, joined, unionHeader(QStringLiteral("F")));
    check(!u.failure == valid);
    if (valid) check(joined.data() == unionHeader(QStringLiteral("F")) + columns + columns);
    return 0;
}
