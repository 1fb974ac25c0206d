// A help file of any content: reading it, searching it and jumping from every
// index entry never fails, and every answer stays inside the list.
#include <QBuffer>
#include <QByteArray>
#include <QStringList>
#include <cstdint>
#include <cstdlib>

#include "main/help.h"

using namespace mv;

namespace {
void check(bool ok) {
    if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The file stays in memory: the reader takes it as a device, made once and
    // closed again for each input.
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    static QBuffer file;
    file.close();
    file.setData(bytes);
    const help::HelpLines read = help::readLines(file);
    check(!read.failure);
    const QStringList& lines = read.lines;
    check(lines == help::splitLines(bytes));
    for (const QString& l : lines)
        check(!l.contains(QLatin1Char('\r')) && !l.contains(QLatin1Char('\n')));
    const QStringList entries = help::entries(lines);
    check(entries.size() == lines.size());

    // A search for the text of the first line, and one of its own result.
    QString text = lines.value(0).left(20);
    for (int round = 0; round < 2; ++round) {
        const auto found = help::search(entries, text);
        check(found.has_value() == (text.size() >= 2));
        if (!found) break;
        check(found->text.startsWith(text));
        int last = -1;
        for (int i : found->selected) {
            check(i > last && i < entries.size());
            last = i;
        }
        text = found->text;
    }

    for (int e = -1; e <= help::kLastIndexEntry + 1; ++e) {
        const auto target = help::indexTarget(entries, e);
        if (!target) continue;
        check(e >= help::kFirstIndexEntry && e <= help::kLastIndexEntry);
        check(*target >= help::kLastIndexEntry && *target < entries.size());
        const int view = help::viewAfterJump(*target, int(entries.size()));
        check(view >= *target && view < entries.size());
    }
    return 0;
}
