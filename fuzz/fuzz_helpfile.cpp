// A help file of any content: reading it, searching it and jumping from every
// index entry never fails, and every answer stays inside the list.
#include <QBuffer>
#include <QByteArray>
#include <QStringList>
#include <cstdint>
#include <cstdlib>

#include "base/textfile.h"
#include "main/help.h"

using namespace mv;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// Whether `lines` are the lines of `text`, each ended by CR LF, LF or CR alone
// or by the end of the text, none of them holding a line end. The target's own
// checks need no coverage feedback: left uninstrumented, and comparing in
// place, they leave the time to the code under test.
[[clang::no_sanitize("coverage")]] bool linesOf(const QString& text, const QStringList& lines) {
    const QChar* p = text.constData();
    const qsizetype n = text.size();
    qsizetype start = 0, line = 0;
    for (qsizetype i = 0; i <= n; ++i) {
        const bool end = i == n;
        if (!end && p[i] != QLatin1Char('\r') && p[i] != QLatin1Char('\n')) continue;
        if (end && start == n) break;  // the text ended with its last line
        if (line >= lines.size() || lines[line++] != QStringView(p + start, i - start))
            return false;
        if (!end && p[i] == QLatin1Char('\r') && i + 1 < n && p[i + 1] == QLatin1Char('\n')) ++i;
        start = i + 1;
    }
    return line == lines.size();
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
    check(linesOf(decodeText(bytes), lines));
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
