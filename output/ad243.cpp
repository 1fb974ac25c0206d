#include "output/ad243.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "base/file_errors.h"
#include "base/large_buffer.h"
#include "base/staged_file.h"
#include "base/workers.h"
#include "model/devfile.h"
#include "model/signs.h"

namespace mv {

namespace {

bool allDigits(const QByteArray& s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

bool allDigits(const QString& s) {
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

QByteArray digits(qint64 n, int width) {
    return QByteArray::number(n).rightJustified(width, '0', true);
}

// Bytes a slip record may hold in its bets.
struct SlipBytes {
    std::array<bool, 256> sign{};
    SlipBytes() { sign['1'] = sign['X'] = sign['2'] = true; }
};
const SlipBytes kSlipBytes;

#if defined(__SSE2__)
// Bytes 0..9 of a record are "D", eight digits and "8". 16 bytes are read.
inline bool slipHeading(const char* r) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r));
    const __m128i low =
        _mm_setr_epi8('D', '0', '0', '0', '0', '0', '0', '0', '0', '8', 0, 0, 0, 0, 0, 0);
    const __m128i high =
        _mm_setr_epi8('D', '9', '9', '9', '9', '9', '9', '9', '9', '8', 0, 0, 0, 0, 0, 0);
    const __m128i in = _mm_and_si128(_mm_cmpeq_epi8(_mm_max_epu8(x, low), x),
                                     _mm_cmpeq_epi8(_mm_min_epu8(x, high), x));
    return (_mm_movemask_epi8(in) & 0x3FF) == 0x3FF;
}
#endif

// Whether `r` is a slip record: "D", eight digits, "8", then only signs. At
// least 5 readable bytes must follow the record.
bool validSlip(const char* r) {
#if defined(__SSE2__)
    if (!slipHeading(r)) return false;
    const __m128i one = _mm_set1_epi8('1'), ex = _mm_set1_epi8('X'), two = _mm_set1_epi8('2');
    // Bytes 10..122 of the record: chunks at 10, 26, ... 106 cover 10..121, then 107..122.
    for (int at : {10, 26, 42, 58, 74, 90, 106, 107}) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + at));
        const __m128i ok = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, one), _mm_cmpeq_epi8(x, ex)),
                                        _mm_cmpeq_epi8(x, two));
        if (_mm_movemask_epi8(ok) != 0xFFFF) return false;
    }
    return true;
#else
    if (r[0] != 'D' || r[9] != '8') return false;
    for (int i = 1; i <= 8; ++i)
        if (r[i] < '0' || r[i] > '9') return false;
    for (int i = 10; i < kAd243Record; ++i)
        if (!kSlipBytes.sign[static_cast<unsigned char>(r[i])]) return false;
    return true;
#endif
}

// For each byte of a stored column, whether it is the code of its own match.
struct ColumnCodes {
    std::array<std::array<bool, 256>, kColumnBytes> ok{};
    ColumnCodes() {
        for (int k = 1; k <= kMatches; ++k)
            for (int s = 0; s < 3; ++s)
                ok[k - 1][static_cast<unsigned char>(signCode(k, s))] = true;
    }
    // One readable byte must follow the column.
    bool valid(const char* col) const {
#if defined(__SSE2__)
        const __m128i base =
            _mm_setr_epi8(51, 54, 57, 60, 63, 66, 69, 72, 75, 78, 81, 84, 87, 90, 93, 0);
        const __m128i d =
            _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(col)), base);
        const __m128i over = _mm_subs_epu8(d, _mm_set1_epi8(2));
        return (_mm_movemask_epi8(_mm_cmpeq_epi8(over, _mm_setzero_si128())) & 0x7FFF) == 0x7FFF;
#else
        bool good = true;
        for (int p = 0; p < kColumnBytes; ++p) good &= ok[p][static_cast<unsigned char>(col[p])];
        return good;
#endif
    }
};
const ColumnCodes kColumnCodes;

// Writes the signs of the first 14 codes of a stored column; 16 bytes may be
// read at `col` and written at `out`.
inline void decodeBet(const char* col, char* out) {
#if defined(__SSE2__)
    const __m128i base =
        _mm_setr_epi8(51, 54, 57, 60, 63, 66, 69, 72, 75, 78, 81, 84, 87, 90, 93, 0);
    const __m128i s = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(col)), base);
    // 0 gives "1", 1 gives "X" ('1' + 39), 2 gives "2" ('1' + 1).
    const __m128i isX = _mm_cmpeq_epi8(s, _mm_set1_epi8(1));
    const __m128i is2 = _mm_cmpeq_epi8(s, _mm_set1_epi8(2));
    const __m128i sign = _mm_add_epi8(
        _mm_set1_epi8('1'),
        _mm_or_si128(_mm_and_si128(isX, _mm_set1_epi8(39)), _mm_and_si128(is2, _mm_set1_epi8(1))));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), sign);
#else
    for (int k = 0; k < kMatches - 1; ++k)
        out[k] = signChar(signOfCode(static_cast<unsigned char>(col[k])));
#endif
}

// The bits set in each 14-bit mask, one look-up per bet.
struct Bits14 {
    std::array<quint8, 1 << 14> count{};
    Bits14() {
        for (unsigned m = 1; m < count.size(); ++m) count[m] = quint8(count[m >> 1] + (m & 1));
    }
};
const Bits14 kBits14;

// Columns of a development read at a time: a mebibyte.
constexpr qint64 kBlockColumns = (1 << 20) / kColumnBytes;

qint64 wholeSlips(qint64 bets) {
    return (bets + kBetsPerSlip - 1) / kBetsPerSlip * kBetsPerSlip;
}

// Removes the other spellings of `path`'s name in its folder.
void removeOtherSpellings(const QString& path) {
    const QFileInfo info(path);
    QDir dir = info.absoluteDir();
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (name != info.fileName() && name.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            dir.remove(name);
}

}  // namespace

FieldsCheck checkFields(const Ad243Fields& f) {
    if (f.jornada.isEmpty() || f.fecha.isEmpty() || f.delegacion.isEmpty() || f.receptor.isEmpty())
        return FieldsCheck::Missing;
    const bool ok = allDigits(f.jornada) && f.jornada.size() <= 2 && allDigits(f.fecha) &&
                    f.fecha.size() == 6 && allDigits(f.delegacion) && f.delegacion.size() == 2 &&
                    allDigits(f.receptor) && f.receptor.size() == 5;
    return ok ? FieldsCheck::Ok : FieldsCheck::Incorrect;
}

QByteArray ad243Crc(const QByteArray& delegacionReceptor) {
    const QByteArray s = delegacionReceptor.leftJustified(7, ' ', true);
    int sum = 0;
    for (int k = 1; k <= 7; ++k) {
        const char c = s[k - 1];
        if (c >= '0' && c <= '9') sum += k * (c - '0');
    }
    return digits(sum % 11, 2);
}

QByteArray ad243Header(const Ad243Fields& f, qint64 bets, qint64 slips) {
    QByteArray h = kAd243Template.leftJustified(kAd243Record, ' ');
    const auto put = [&h](int from, const QByteArray& text) {
        h.replace(from - 1, text.size(), text);
    };
    put(7, f.jornada.toLatin1().rightJustified(2, '0', true));
    put(9, f.fecha.toLatin1().left(6));
    put(15, f.delegacion.toLatin1().left(2));
    put(17, f.receptor.toLatin1().left(5));
    put(22, digits(bets, 6));
    put(30, digits(slips, 6));
    put(36, ad243Crc(h.mid(14, 7)));
    return h;
}

// ---- Reader ----

Ad243Reader::Status Ad243Reader::fail(const QString& why) {
    damage_ = why;
    status_ = Damaged;
    return status_;
}

Ad243Reader::Status Ad243Reader::open(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || info.size() == 0) return status_ = Missing;
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        return fail(QStringLiteral("no se puede leer (") + fileErrorReasonOf(*file) +
                    QLatin1Char(')'));
    owned_ = std::move(file);
    return open(*owned_);
}

Ad243Reader::Status Ad243Reader::open(QIODevice& device) {
    device_ = &device;
    if (!device.isOpen() && !device.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("no se puede leer (") + fileErrorReasonOf(device) +
                    QLatin1Char(')'));
    const qint64 size = device.size();
    if (size == 0) return status_ = Missing;
    if (size < kAd243Record || size % kAd243Record != 0)
        return fail(QStringLiteral("el archivo tiene %1 bytes, que no son registros enteros de 123")
                        .arg(size));
    if (!device.seek(0)) return fail(fileErrorReasonOf(device));
    header_ = device.read(kAd243Record);
    if (header_.size() != kAd243Record) return fail(QStringLiteral("no se puede leer la cabecera"));
    if (!header_.startsWith("C01243"))
        return fail(QStringLiteral("la cabecera no empieza por C01243"));
    const QByteArray slipField = field(30, 6);
    if (!allDigits(slipField))
        return fail(QStringLiteral("el número de boletos de la cabecera no es válido"));
    slips_ = slipField.toLongLong();
    const qint64 records = size / kAd243Record - 1;
    if (slips_ != records)
        return fail(QStringLiteral("la cabecera indica %1 boletos y el archivo tiene %2")
                        .arg(slips_)
                        .arg(records));
    const QByteArray betField = field(22, 6);
    betsBlank_ = betField == QByteArray(6, ' ');
    if (!betsBlank_ && !allDigits(betField))
        return fail(QStringLiteral("el número de apuestas de la cabecera no es válido"));
    bets_ = betsBlank_ ? 0 : betField.toLongLong();
    return status_ = Ok;
}

QByteArray Ad243Reader::readSlips(qint64 first, qint64 count) {
    if (status_ != Ok || first < 1 || first > slips_ || count < 1) return {};
    count = std::min(count, slips_ - first + 1);
    if (!device_->seek(first * kAd243Record)) {
        fail(fileErrorReasonOf(*device_));
        return {};
    }
    QByteArray block = device_->read(count * kAd243Record);
    if (block.size() != count * kAd243Record) {
        fail(QStringLiteral("no se pueden leer los boletos"));
        return {};
    }
    for (qint64 i = 0; i < count; ++i)
        if (!validSlip(block.constData() + i * kAd243Record)) {
            fail(QStringLiteral("el boleto %1 no es válido").arg(first + i));
            return {};
        }
    return block;
}

bool Ad243Reader::forEachSlip(const std::function<void(qint64, const char*)>& f) {
    return forEachRawBlockInParts(
        1, [&f](int, qint64 first, const char* records, qint64 count) -> qint64 {
            for (qint64 i = 0; i < count; ++i)
                if (!validSlip(records + i * kAd243Record)) return i;
            for (qint64 i = 0; i < count; ++i) f(first + i, records + i * kAd243Record);
            return count;
        });
}

bool Ad243Reader::forEachRawBlockInParts(
    int parts,
    const std::function<qint64(int part, qint64 first, const char* records, qint64 count)>& f) {
    if (status_ != Ok) return false;
    constexpr qint64 kBlock = 1024;
    auto* file = qobject_cast<QFile*>(device_);
    if (parts <= 1 || slips_ < 2 * kBlock || !file || file->fileName().isEmpty()) parts = 1;
    // Each part notes its first damaged slip or read failure; the file's first
    // is the damage reported.
    struct PartEnd {
        qint64 slip = 0;
        QString why;
    };
    std::vector<PartEnd> ends(static_cast<size_t>(parts));
    const QString path = parts > 1 ? file->fileName() : QString();
    runParts(parts, [&](int t) {
        const qint64 from = 1 + slips_ * t / parts, to = 1 + slips_ * (t + 1) / parts;
        PartEnd& end = ends[size_t(t)];
        // A part reads through a handle of its own; a single part through the
        // reader's device.
        QFile own(path);
        QIODevice* in = device_;
        if (parts > 1) {
            in = &own;
            if (!own.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
                end = {from, QStringLiteral("no se pueden leer los boletos")};
                return;
            }
        }
        if (!in->seek(from * kAd243Record)) {
            end = {from, QStringLiteral("no se pueden leer los boletos")};
            return;
        }
        // Room behind the last record for the wide reads of the checks.
        QByteArray buffer(kBlock * kAd243Record + 16, '\0');
        for (qint64 first = from; first < to; first += kBlock) {
            const qint64 count = std::min(kBlock, to - first);
            if (in->read(buffer.data(), count * kAd243Record) != count * kAd243Record) {
                end = {first, QStringLiteral("no se pueden leer los boletos")};
                return;
            }
            const qint64 good = f(t, first, buffer.constData(), count);
            if (good < count) {
                end = {first + good, QStringLiteral("el boleto %1 no es válido").arg(first + good)};
                return;
            }
        }
    });
    for (const PartEnd& end : ends)
        if (!end.why.isEmpty()) {
            fail(end.why);
            return false;
        }
    return true;
}

// ---- Generation ----

QByteArray groupOrder(const QString& cell15) {
    if (cell15.trimmed().isEmpty()) return QByteArray("\0\1\2", 3);
    QByteArray order;
    for (int s = 0; s < 3; ++s)
        if (cell15.contains(QLatin1Char(signChar(s)))) order.append(char(s));
    return order;
}

Ad243Outcome generateAd243(const QString& development, const QString& cell15, const Ad243Fields& f,
                           const QString& orderedPath, const QString& ad243Path,
                           const std::function<void(qint64)>& progress) {
    QFile file(development);
    if (!file.open(QIODevice::ReadOnly)) {
        Ad243Outcome out;
        out.error = fileErrorText(file);
        return out;
    }
    return generateAd243(file, cell15, f, orderedPath, ad243Path, progress);
}

Ad243Outcome generateAd243(QIODevice& development, const QString& cell15, const Ad243Fields& f,
                           const QString& orderedPath, const QString& ad243Path,
                           const std::function<void(qint64)>& progress) {
    Ad243Outcome out;
    DevelopmentReader reader;
    if (!reader.open(development)) {
        out.error = reader.errorString();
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
    std::array<int, 3> slot{-1, -1, -1};
    for (int j = 0; j < order.size(); ++j) slot[order[j]] = j;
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
            out.error = QStringLiteral("no hay memoria para ordenar el desarrollo");
            return out;
        }
    }
    std::array<qint64, 3> sizes{};
    const bool read =
        readAhead(reader, 1, kBlockColumns, [&](const QByteArray& block, qint64 first) {
            // A readable byte follows the last column: the array's own end.
            const char* p = block.constData();
            const qint64 columns = block.size() / kColumnBytes;
            std::array<char*, 3> at{};
            for (size_t g = 0; g < 3; ++g) at[g] = groups[g].data() + sizes[g] * kColumnBytes;
            for (qint64 i = 0; i < columns; ++i, p += kColumnBytes) {
                if (!kColumnCodes.valid(p)) {
                    out.kind = Ad243Outcome::Damaged;
                    out.badBet = first + i;
                    return false;
                }
                const int g = slot[static_cast<unsigned char>(p[kColumnBytes - 1]) - 93];
                if (g < 0) continue;
                std::memcpy(at[size_t(g)], p, 16);
                at[size_t(g)] += kColumnBytes;
            }
            for (size_t g = 0; g < 3; ++g) sizes[g] = (at[g] - groups[g].data()) / kColumnBytes;
            if (wholeSlips(sizes[0]) + wholeSlips(sizes[1]) + wholeSlips(sizes[2]) >
                kMaxAd243Bets) {
                out.kind = Ad243Outcome::TooMany;
                return false;
            }
            if (progress) progress(first + columns - 1);
            return true;
        });
    if (out.kind != Ad243Outcome::Failed) return out;
    if (!read) {
        out.error =
            reader.errorString().isEmpty() ? development.errorString() : reader.errorString();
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
    // The ordered development is made again with every AD243 file; the AD243
    // file itself, the bets to be played, waits for the disk.
    orderedFile.setRemakeable();
    const auto failWith = [&out](const StagedFile& s) {
        out.kind = Ad243Outcome::Failed;
        out.error = s.errorString();
        return out;
    };

    // The ordered development is written on another thread while the slips
    // are made: 14 zero bytes, then each group's bets.
    bool orderedWritten = false;
    StartedWork writingOrdered = startWork([&] {
        if (!orderedFile.open()) return;
        QIODevice& o = orderedFile.device();
        if (o.write(QByteArray(kHeaderBytes, '\0')) != kHeaderBytes) return;
        for (size_t g = 0; g < groups.size(); ++g) {
            const qint64 bytes = sizes[g] * kColumnBytes;
            if (bytes > 0 && o.write(groups[g].data(), bytes) != bytes) return;
        }
        orderedWritten = orderedFile.finish();
    });

    // The slips, made in parts into one block: slip s of the file is slip
    // s - firstSlip[g] of its group g.
    std::array<qint64, 4> firstSlip{};
    for (size_t g = 0; g < 3; ++g) firstSlip[g + 1] = firstSlip[g] + sizes[g] / kBetsPerSlip;
    LargeBuffer slips(size_t(out.slips * kAd243Record));
    if (slips.isNull()) {
        out.error = QStringLiteral("no hay memoria para los boletos");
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
    if (StagedFile* failed = putTogether({&adFile, &orderedFile})) return failWith(*failed);
    removeOtherSpellings(ad243Path);
    out.kind = Ad243Outcome::Written;
    return out;
}

// ---- Scrutiny ----

namespace {

// The result as the scrutiny compares it: `signs` the 15 signs with room for
// a 16-byte read, `repeated` the first 14 once for each bet of a record, from
// the record's byte 10 on (a byte no sign equals after them).
struct ResultPattern {
    alignas(32) char signs[32] = {};
    alignas(32) char repeated[128] = {};
    explicit ResultPattern(const QByteArray& result) {
        for (int k = 0; k < std::min<int>(kMatches, int(result.size())); ++k) signs[k] = result[k];
        for (int i = 0; i < kBetsPerSlip * (kMatches - 1); ++i)
            repeated[i] = signs[i % (kMatches - 1)];
    }
};

// The hits of one slip's bets, found while the record is checked: the prizes
// (10 hits or more, and a 15 after a 14 whose slip plays the result's 15th
// sign) go to `prizes`.
inline void notePrizes(const char* r, qint64 slip, const ResultPattern& res, const int* hits,
                       std::vector<Ad243Prize>& prizes) {
    for (int j = 0; j < kBetsPerSlip; ++j) {
        if (hits[j] < 10) continue;
        prizes.push_back({slip, j + 1, hits[j], 0});
        if (hits[j] == 14 && r[kAd243Record - 1] == res.signs[14])
            prizes.push_back({slip, j + 1, 15, 0});
    }
}

#if defined(__SSE2__)
// The records are checked and counted in one pass: each is read once, in 32-
// byte pieces at bytes 10, 42, 74 and 91, which cover its 113 signs exactly.
__attribute__((target("avx2,popcnt"))) qint64 scanSlipsAvx2(const char* records, qint64 first,
                                                            qint64 count, const ResultPattern& res,
                                                            std::vector<Ad243Prize>& prizes) {
    const __m256i one = _mm256_set1_epi8('1'), ex = _mm256_set1_epi8('X'),
                  two = _mm256_set1_epi8('2');
    const __m256i p0 = _mm256_load_si256(reinterpret_cast<const __m256i*>(res.repeated));
    const __m256i p1 = _mm256_load_si256(reinterpret_cast<const __m256i*>(res.repeated + 32));
    const __m256i p2 = _mm256_load_si256(reinterpret_cast<const __m256i*>(res.repeated + 64));
    const __m256i p3 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(res.repeated + 81));
    const auto sign = [&](__m256i x) __attribute__((target("avx2"))) {
        return _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(x, one), _mm256_cmpeq_epi8(x, ex)),
                               _mm256_cmpeq_epi8(x, two));
    };
    const auto hitBits = [](__m256i x, __m256i p) __attribute__((target("avx2"))) {
        return quint64(quint32(_mm256_movemask_epi8(_mm256_cmpeq_epi8(x, p))));
    };
    const char* r = records;
    for (qint64 i = 0; i < count; ++i, r += kAd243Record) {
        if (!slipHeading(r)) return i;
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r + 10));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r + 42));
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r + 74));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r + 91));
        const __m256i ok = _mm256_and_si256(_mm256_and_si256(sign(a), sign(b)),
                                            _mm256_and_si256(sign(c), sign(d)));
        if (_mm256_movemask_epi8(ok) != -1) return i;
        // A bit a sign of bytes 10..121: bytes 10..73 in `lo`, 74..121 in `hi`.
        const quint64 lo = hitBits(a, p0) | hitBits(b, p1) << 32;
        const quint64 hi = hitBits(c, p2) | (hitBits(d, p3) >> 15) << 32;
        int hits[kBetsPerSlip];
        hits[0] = __builtin_popcountll(lo & 0x3FFF);
        hits[1] = __builtin_popcountll(lo >> 14 & 0x3FFF);
        hits[2] = __builtin_popcountll(lo >> 28 & 0x3FFF);
        hits[3] = __builtin_popcountll(lo >> 42 & 0x3FFF);
        hits[4] = __builtin_popcountll((lo >> 56 | hi << 8) & 0x3FFF);
        hits[5] = __builtin_popcountll(hi >> 6 & 0x3FFF);
        hits[6] = __builtin_popcountll(hi >> 20 & 0x3FFF);
        hits[7] = __builtin_popcountll(hi >> 34 & 0x3FFF);
        if (hits[0] >= 10 || hits[1] >= 10 || hits[2] >= 10 || hits[3] >= 10 || hits[4] >= 10 ||
            hits[5] >= 10 || hits[6] >= 10 || hits[7] >= 10)
            notePrizes(r, first + i, res, hits, prizes);
    }
    return count;
}
#endif

// The same a bet at a time, for processors without the wide instructions.
qint64 scanSlips(const char* records, qint64 first, qint64 count, const ResultPattern& res,
                 std::vector<Ad243Prize>& prizes) {
    const char* r = records;
    for (qint64 i = 0; i < count; ++i, r += kAd243Record) {
        if (!validSlip(r)) return i;
        int hits[kBetsPerSlip];
        for (int j = 0; j < kBetsPerSlip; ++j) {
            const char* b = r + 10 + 14 * j;
#if defined(__SSE2__)
            // 16 bytes of a bet: its 14 signs, then two that the mask drops.
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
            const __m128i e = _mm_load_si128(reinterpret_cast<const __m128i*>(res.signs));
            hits[j] = kBits14.count[unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, e))) & 0x3FFFu];
#else
            hits[j] = 0;
            for (int k = 0; k < kMatches - 1; ++k) hits[j] += b[k] == res.signs[k];
#endif
        }
        notePrizes(r, first + i, res, hits, prizes);
    }
    return count;
}

}  // namespace

bool scrutinizeAd243(Ad243Reader& reader, const QByteArray& result,
                     const std::function<void(const Ad243Prize&)>& onPrize, Ad243Totals* totals) {
    const ResultPattern res(result);
#if defined(__SSE2__)
    static const bool wide = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
#else
    constexpr bool wide = false;
#endif
    // The parts find their prizes at once, each in its own list; the running
    // number of each class is given afterwards, in the order of the file.
    const int parts = workerCount();
    // A list a part, each on a cache line of its own, so that the parts do not
    // share the lines their lists' ends are written in.
    struct alignas(64) PartPrizes {
        std::vector<Ad243Prize> list;
    };
    std::vector<PartPrizes> found(static_cast<size_t>(parts));
    const bool ok = reader.forEachRawBlockInParts(
        parts, [&](int part, qint64 first, const char* records, qint64 n) {
            std::vector<Ad243Prize>& list = found[size_t(part)].list;
#if defined(__SSE2__)
            if (wide) return scanSlipsAvx2(records, first, n, res, list);
#endif
            return scanSlips(records, first, n, res, list);
        });
    if (!ok) return false;
    // t[0] holds 15, t[1] 14 ... t[5] 10.
    Ad243Totals t;
    for (PartPrizes& prizes : found)
        for (Ad243Prize& p : prizes.list) {
            p.running = ++t.t[p.hits == 15 ? 0 : 14 - p.hits + 1];
            if (onPrize) onPrize(p);
        }
    if (totals) *totals = t;
    return true;
}

}  // namespace mv
