#include "output/ad243.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <thread>

#include <dirent.h>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "base/file_errors.h"
#include "base/large_buffer.h"
#include "base/staged_file.h"
#include "base/workers.h"
#include "model/devfile.h"
#include "model/devformat.h"
#include "model/signs.h"

namespace mv {

namespace {

// Writes the signs of the first 14 codes of a stored column; 16 bytes may be
// read at `col` and written at `out`.
inline void decodeBet(const char* col, char* out) {
    columnSigns(col, out);
}

// Columns of a development read at a time: a mebibyte.
constexpr qint64 kBlockColumns = (1 << 20) / kColumnBytes;

qint64 wholeSlips(qint64 bets) {
    return (bets + kBetsPerSlip - 1) / kBetsPerSlip * kBetsPerSlip;
}

// Removes the other spellings of `path`'s name in its folder: any entry but a
// folder. The names are read as they are, without looking at every file. Gives
// every one that stays, with why, in the order of their names.
QList<Failure> removeOtherSpellings(const QString& path) {
    const QFileInfo info(path);
    const QString folder = info.absolutePath(), own = info.fileName();
    DIR* d = ::opendir(QFile::encodeName(folder).constData());
    if (!d) return {};
    QStringList others;
    while (const dirent* e = ::readdir(d)) {
        const QString name = QFile::decodeName(e->d_name);
        if (name != own && name.compare(own, Qt::CaseInsensitive) == 0) others << name;
    }
    ::closedir(d);
    if (others.isEmpty()) return {};
    others.sort();
    const QDir dir(folder);
    QList<Failure> staying;
    for (const QString& name : others) {
        if (QFileInfo(dir, name).isDir()) continue;
        const QString other = dir.filePath(name);
        int error = 0;
        if (!DiskFile::removeFile(other, &error))
            staying << failureOf(FailureKind::Write, other,
                                 fileErrorReason(QFileDevice::RemoveError, error), error);
    }
    return staying;
}

}  // namespace

QByteArray groupOrder(const QString& cell15) {
    if (cell15.trimmed().isEmpty()) return QByteArray("\0\1\2", 3);
    QByteArray order;
    for (int s = 0; s < 3; ++s)
        if (cell15.contains(QLatin1Char(signChar(s)))) order.append(char(s));
    return order;
}

Ad243Outcome generateAd243(const QString& development, const QString& cell15, const Ad243Fields& f,
                           const QString& orderedPath, const QString& ad243Path,
                           const Progress& progress, const QString& journalPath) {
    QFile file(development);
    if (!file.open(QIODevice::ReadOnly)) {
        Ad243Outcome out;
        out.failure = readFailure(file, development);
        return out;
    }
    return generateAd243(file, cell15, f, orderedPath, ad243Path, progress, journalPath);
}

Ad243Outcome generateAd243(QIODevice& development, const QString& cell15, const Ad243Fields& f,
                           const QString& orderedPath, const QString& ad243Path,
                           const Progress& progress, const QString& journalPath) {
    Ad243Outcome out;
    const auto* named = qobject_cast<const QFileDevice*>(&development);
    const QString file = named ? named->fileName() : QString();
    DevelopmentReader reader;
    if (!reader.open(development)) {
        out.failure = reader.failure(file);
        return out;
    }
    const qint64 n = reader.count();
    out.developmentBets = n;
    if (n < kMinAd243Bets) {
        out.kind = Ad243Outcome::TooFew;
        return out;
    }

    // One pass checks every column and keeps each kept bet in its group, in
    // the order of the file, stopping as soon as the slips could not be
    // counted; the next block is read while one is looked at.
    const QByteArray order = groupOrder(cell15);
    // Plain arrays: the loops below look them up for every column and slip.
    int slot[3] = {-1, -1, -1};
    for (int j = 0; j < order.size(); ++j) slot[static_cast<unsigned char>(order[j])] = j;
    // The bets of each group. The pass stops once the groups hold more than
    // the file can take, so a group never holds more than that and a block,
    // and its last slip's completion; 16 bytes to spare behind for the wide
    // copies and the decoding.
    const size_t room =
        size_t((std::min(n, kMaxAd243Bets + kBlockColumns) + kBetsPerSlip) * kColumnBytes + 16);
    std::array<LargeBuffer, 3> groups;
    for (LargeBuffer& g : groups) {
        g = LargeBuffer(room);
        if (g.isNull()) {
            out.failure = failureOf(FailureKind::Refused, file,
                                    QStringLiteral("no hay memoria para ordenar el desarrollo"));
            return out;
        }
    }
    std::array<qint64, 3> sizes{};
    bool stopped = false;  // at a damaged bet, or with too many bets
    const bool read =
        readAhead(reader, 1, kBlockColumns, [&](const QByteArray& block, qint64 first) {
            // A readable byte follows the last column: the array's own end.
            const char* p = block.constData();
            const qint64 columns = block.size() / kColumnBytes;
            char* at[3];
            for (size_t g = 0; g < 3; ++g) at[g] = groups[g].data() + sizes[g] * kColumnBytes;
            for (qint64 i = 0; i < columns; ++i, p += kColumnBytes) {
                if (!isDevelopmentColumnPadded(p)) {
                    out.failure = damagedAt(file, first + i);
                    stopped = true;
                    return false;
                }
                const int g = slot[static_cast<unsigned char>(p[kColumnBytes - 1]) - 93];
                if (g < 0) continue;
                std::memcpy(at[g], p, 16);
                at[g] += kColumnBytes;
            }
            for (size_t g = 0; g < 3; ++g) sizes[g] = (at[g] - groups[g].data()) / kColumnBytes;
            if (wholeSlips(sizes[0]) + wholeSlips(sizes[1]) + wholeSlips(sizes[2]) >
                kMaxAd243Bets) {
                out.kind = Ad243Outcome::TooMany;
                stopped = true;
                return false;
            }
            if (progress) progress(first + columns - 1, n);
            return true;
        });
    if (stopped) return out;
    if (!read) {
        out.failure = reader.failure(file);
        if (out.failure.reason.isEmpty()) out.failure.reason = development.errorString();
        return out;
    }
    const qint64 kept = sizes[0] + sizes[1] + sizes[2];
    out.leftOut = n - kept;
    if (kept < kMinAd243Bets) {
        out.kind = Ad243Outcome::TooFew;
        return out;
    }

    // The last slip of each group completed with the group's own bets. `c`
    // counts the bets of the groups so far, as if they stood in one file.
    qint64 c = 0;
    for (int j = 1; j <= order.size(); ++j) {
        char* const g = groups[size_t(j - 1)].data();
        const qint64 m = sizes[size_t(j - 1)];
        qint64 has = m;
        const auto copy = [g, &has](qint64 from) {  // appends bet `from` (from 1) of the group
            std::memmove(g + has * kColumnBytes, g + (from - 1) * kColumnBytes, kColumnBytes);
            ++has;
        };
        const qint64 base = c;
        c += m;
        const qint64 r = c % kBetsPerSlip;
        if (r != 0) {
            const qint64 need = kBetsPerSlip - r;
            const qint64 x = c / (2 * j);
            // Every other bet of the group's second half, when they all are the
            // group's own; else the group's bets again from its first.
            if (c - x + 1 >= base + 1 && need <= x) {
                for (qint64 k = 1; k <= need; ++k, ++c) copy(c + k - x - base);
            } else {
                for (qint64 k = 0; k < need; ++k, ++c) copy(1 + k % m);
            }
        }
        sizes[size_t(j - 1)] = c - base;
        std::memset(g + has * kColumnBytes, 0, 16);
    }
    out.bets = c;
    out.slips = c / kBetsPerSlip;
    out.header = ad243Header(f, out.bets, out.slips);

    StagedFile orderedFile(orderedPath), adFile(ad243Path);
    // Both files are synced: the set is called new only once each holds its
    // bytes on the disk.
    const auto failWith = [&out](const StagedFile& s, FailureKind kind = FailureKind::Write) {
        out.failure = stagedFailure(s, kind);
        return out;
    };

    // The ordered development is written on another thread while the slips
    // are made: 14 zero bytes, then each group's bets. A small one is written
    // first, here: waking a thread would cost more than its writing.
    bool orderedWritten = false;
    const auto writeOrdered = [&] {
        if (!orderedFile.open()) return;
        QIODevice& o = orderedFile.device();
        if (o.write(QByteArray(kHeaderBytes, '\0')) != kHeaderBytes) return;
        for (size_t g = 0; g < groups.size(); ++g) {
            const qint64 bytes = sizes[g] * kColumnBytes;
            if (bytes > 0 && o.write(groups[g].data(), bytes) != bytes) return;
        }
        orderedWritten = orderedFile.finish();
    };
    StartedWork writingOrdered;
    if (kept >= kBlockColumns)
        writingOrdered = startWork(writeOrdered);
    else
        writeOrdered();

    // The slips, made in parts into one block: slip s of the file is slip
    // s - firstSlip[g] of its group g.
    qint64 firstSlip[4] = {};
    for (size_t g = 0; g < 3; ++g) firstSlip[g + 1] = firstSlip[g] + sizes[g] / kBetsPerSlip;
    LargeBuffer slips(size_t(out.slips * kAd243Record));
    if (slips.isNull()) {
        out.failure = failureOf(FailureKind::Refused, file,
                                QStringLiteral("no hay memoria para los boletos"));
        return out;
    }
    const int parts = out.slips < 4096 ? 1 : workerCount();
    runParts(parts, [&](int t) {
        const qint64 from = out.slips * t / parts, to = out.slips * (t + 1) / parts;
        size_t g = 0;
        char* rec = slips.data() + from * kAd243Record;
        for (qint64 s = from; s < to; ++s, rec += kAd243Record) {
            while (s >= firstSlip[g + 1]) ++g;
            const char* slip = groups[g].data() + (s - firstSlip[g]) * kBetsPerSlip * kColumnBytes;
            rec[0] = 'D';
            qint64 v = s + 1;
            for (int d = 8; d >= 1; --d, v /= 10) rec[d] = char('0' + v % 10);
            rec[9] = '8';
            for (int b = 0; b < kBetsPerSlip - 1; ++b)
                decodeBet(slip + b * kColumnBytes, rec + 10 + 14 * b);
            // The last bet through a copy: its 16 bytes would reach the next record.
            char last[16];
            decodeBet(slip + (kBetsPerSlip - 1) * kColumnBytes, last);
            std::memcpy(rec + 10 + 14 * (kBetsPerSlip - 1), last, kMatches - 1);
            rec[kAd243Record - 1] =
                signChar(signOfCode(static_cast<unsigned char>(slip[3 * kColumnBytes + 14])));
        }
    });

    const bool adWritten =
        adFile.open() && adFile.device().write(out.header) == out.header.size() &&
        adFile.device().write(slips.data(), qint64(slips.size())) == qint64(slips.size()) &&
        adFile.finish();
    writingOrdered.wait();
    if (!adWritten) return failWith(adFile);
    if (!orderedWritten) return failWith(orderedFile);
    out.put = putSet(journalPath, {&adFile, &orderedFile});
    if (out.put.onDisk != SetOnDisk::New) {
        out.failure = out.put.failure;
        return out;
    }
    out.notRemoved = removeOtherSpellings(ad243Path);
    return out;
}

}  // namespace mv
