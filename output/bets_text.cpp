#include "output/bets_text.h"

#include <QFile>

#include "base/staged_file.h"
#include "model/devfile.h"
#include "model/signs.h"

namespace mv {

namespace {

constexpr qint64 kReadBlock = 4 << 20;
constexpr qint64 kColumnsPerBlock = 1 << 18;

QString notText(qint64 line) {
    return QStringLiteral("no es un archivo de texto (la línea %1 tiene un carácter nulo)")
        .arg(line);
}

}  // namespace

BetsExport exportBetsText(const QString& development, const QString& target, bool quoted,
                          const std::function<void(qint64)>& progress) {
    BetsExport out;
    DevelopmentReader reader;
    if (!reader.open(development)) {
        out.error = reader.errorString();
        return out;
    }
    StagedFile staged(target);
    if (!staged.open()) {
        out.error = staged.errorString();
        return out;
    }
    const int lineBytes = quoted ? 19 : 17;
    QByteArray block, text;
    qint64 column = 1;
    const qint64 n = reader.count();
    while (column <= n) {
        if (!reader.readBlock(column, kColumnsPerBlock, block) || block.isEmpty()) {
            out.error = reader.errorString();
            return out;
        }
        const qint64 count = block.size() / kColumnBytes;
        text.resize(count * lineBytes);
        char* w = text.data();
        const auto* r = reinterpret_cast<const unsigned char*>(block.constData());
        for (qint64 c = 0; c < count; ++c) {
            if (quoted) *w++ = '"';
            for (int m = 0; m < kColumnBytes; ++m) {
                const int s = signOfCode(r[m]);
                if (s < 0) {
                    out.kind = BetsExport::Damaged;
                    out.badColumn = column + c;
                    return out;
                }
                *w++ = signChar(s);
            }
            r += kColumnBytes;
            if (quoted) *w++ = '"';
            *w++ = '\r';
            *w++ = '\n';
        }
        if (staged.device().write(text) != text.size()) {
            out.error = staged.errorString();
            return out;
        }
        column += count;
        if (progress) progress(column - 1);
    }
    if (!staged.finish() || !staged.put()) {
        out.error = staged.errorString();
        return out;
    }
    out.bets = n;
    out.kind = BetsExport::Written;
    return out;
}

namespace {

// The record of the item p[0..len) into `rec`; the number of codes it holds.
int recordInto(const char* p, qsizetype len, char* rec) {
    int codes = 0;
    len = std::min<qsizetype>(len, kColumnBytes);
    for (qsizetype k = 0; k < len; ++k) {
        const int match = int(k) + 1;
        switch (p[k]) {
            case '1':
                rec[codes++] = signCode(match, 0);
                break;
            case 'X':
            case 'x':
                rec[codes++] = signCode(match, 1);
                break;
            case '2':
                rec[codes++] = signCode(match, 2);
                break;
            default:
                break;
        }
    }
    std::fill(rec + codes, rec + kColumnBytes, ' ');
    return codes;
}

}  // namespace

QByteArray betRecord(const QByteArray& item) {
    QByteArray rec(kColumnBytes, ' ');
    recordInto(item.constData(), item.size(), rec.data());
    return rec;
}

bool readBetsText(QIODevice& in, const std::function<bool(const char*)>& onRecord,
                  BetsTextRead* read) {
    *read = BetsTextRead();
    if (!in.isOpen() && !in.open(QIODevice::ReadOnly)) {
        read->error = in.errorString();
        return false;
    }
    QByteArray pending;  // the part of a line that the last block cut
    qint64 lineNo = 0;
    bool stopped = false;
    const auto handleLine = [&](const char* p, qsizetype size) -> bool {
        ++lineNo;
        if (size > 0 && p[size - 1] == '\r') --size;
        if (size > 0 && memchr(p, '\0', size_t(size))) {
            read->error = notText(lineNo);
            return false;
        }
        char rec[kColumnBytes];
        qsizetype i = 0;
        for (;;) {
            while (i < size && (p[i] == ' ' || p[i] == '\t')) ++i;
            // An empty line, or nothing after a last comma: no item.
            if (i >= size) return true;
            const char* item;
            qsizetype length;
            if (p[i] == '"') {
                item = p + i + 1;
                const auto* close =
                    static_cast<const char*>(memchr(item, '"', size_t(p + size - item)));
                length = close ? close - item : p + size - item;
                i = close ? close - p + 1 : size;
            } else {
                item = p + i;
                const auto* comma = static_cast<const char*>(memchr(item, ',', size_t(size - i)));
                length = comma ? comma - item : p + size - item;
                i = item - p + length;
            }
            // Past the item to the character after its comma.
            const auto* comma = static_cast<const char*>(memchr(p + i, ',', size_t(size - i)));
            const bool more = comma != nullptr;
            i = more ? comma - p + 1 : size;
            const int codes = recordInto(item, length, rec);
            ++read->records;
            if (codes > 0) read->anyCode = true;
            if (codes < kColumnBytes && ++read->shortRecords == 1) {
                read->firstShortLine = lineNo;
                read->firstShortText = QString::fromLatin1(p, std::min<qsizetype>(size, 60));
            }
            if (!onRecord(rec)) {
                stopped = true;
                return false;
            }
            if (!more) return true;
        }
    };
    QByteArray block(kReadBlock, Qt::Uninitialized);
    for (;;) {
        block.resize(kReadBlock);
        const qint64 got = in.read(block.data(), kReadBlock);
        if (got < 0) {
            read->error = in.errorString();
            return false;
        }
        if (got == 0) break;
        block.resize(got);
        const char* p = block.constData();
        const char* end = p + block.size();
        while (p < end) {
            const char* nl = static_cast<const char*>(memchr(p, '\n', size_t(end - p)));
            if (!nl) {
                pending.append(p, end - p);
                break;
            }
            bool ok;
            if (!pending.isEmpty()) {
                pending.append(p, nl - p);
                ok = handleLine(pending.constData(), pending.size());
                pending.clear();
            } else {
                ok = handleLine(p, nl - p);
            }
            if (!ok) return stopped && read->error.isEmpty();
            p = nl + 1;
        }
    }
    if (!pending.isEmpty() && !handleLine(pending.constData(), pending.size()))
        return stopped && read->error.isEmpty();
    return true;
}

BetsImport importBetsText(const QString& source, const QString& target,
                          const std::function<void(qint64)>& progress) {
    BetsImport out;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        out.error = in.errorString();
        return out;
    }
    StagedFile staged(target);
    if (!staged.open()) {
        out.error = staged.errorString();
        return out;
    }
    QByteArray buffer(kHeaderBytes, '\0');
    buffer.reserve(kReadBlock + kColumnBytes);
    QString writeError;
    const auto flush = [&]() {
        if (staged.device().write(buffer) != buffer.size()) {
            writeError = staged.errorString();
            return false;
        }
        buffer.clear();
        return true;
    };
    const bool ok = readBetsText(
        in,
        [&](const char* rec) {
            buffer.append(rec, kColumnBytes);
            if (buffer.size() >= kReadBlock) {
                if (!flush()) return false;
                if (progress) progress(out.read.records);
            }
            return true;
        },
        &out.read);
    if (!writeError.isEmpty()) {
        out.error = writeError;
        return out;
    }
    if (!ok) {
        out.kind = BetsImport::Refused;
        out.error = out.read.error;
        return out;
    }
    if (!out.read.anyCode) {
        out.kind = BetsImport::Refused;
        out.error = out.read.records == 0 ? QStringLiteral("no contiene ninguna apuesta")
                                          : QStringLiteral("ninguna línea tiene signos 1, X o 2");
        return out;
    }
    if (!flush() || !staged.finish() || !staged.put()) {
        out.error = writeError.isEmpty() ? staged.errorString() : writeError;
        return out;
    }
    out.kind = BetsImport::Written;
    return out;
}

bool countBetLines(QIODevice& in, qint64* lines, QString* error) {
    *lines = 0;
    if (!in.isOpen() && !in.open(QIODevice::ReadOnly)) {
        if (error) *error = in.errorString();
        return false;
    }
    QByteArray block(kReadBlock, Qt::Uninitialized);
    bool open = false;  // a line begun and not ended
    for (;;) {
        block.resize(kReadBlock);
        const qint64 got = in.read(block.data(), kReadBlock);
        if (got < 0) {
            if (error) *error = in.errorString();
            return false;
        }
        if (got == 0) break;
        block.resize(got);
        const char* p = block.constData();
        const char* end = p + block.size();
        if (memchr(p, '\0', size_t(end - p))) {
            const char* nul = static_cast<const char*>(memchr(p, '\0', size_t(end - p)));
            qint64 line = *lines + 1;
            for (const char* q = p; q < nul; ++q)
                if (*q == '\n') ++line;
            if (error) *error = notText(line);
            return false;
        }
        for (const char* q = p; q < end; ++q)
            if (*q == '\n') ++*lines;
        open = end[-1] != '\n';
    }
    if (open) ++*lines;
    return true;
}

bool countBetLines(const QString& path, qint64* lines, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *lines = 0;
        if (error) *error = f.errorString();
        return false;
    }
    return countBetLines(f, lines, error);
}

}  // namespace mv
