#include "output/ad243.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/staged_file.h"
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

// Whether `r` is a slip record: "D", eight digits, "8", then only signs. At
// least 5 readable bytes must follow the record.
bool validSlip(const char* r) {
#if defined(__SSE2__)
    {
        // "D", eight digits, "8": bytes 0..9 against their lowest and highest values.
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r));
        const __m128i low =
            _mm_setr_epi8('D', '0', '0', '0', '0', '0', '0', '0', '0', '8', 0, 0, 0, 0, 0, 0);
        const __m128i high =
            _mm_setr_epi8('D', '9', '9', '9', '9', '9', '9', '9', '9', '8', 0, 0, 0, 0, 0, 0);
        const __m128i in = _mm_and_si128(_mm_cmpeq_epi8(_mm_max_epu8(x, low), x),
                                         _mm_cmpeq_epi8(_mm_min_epu8(x, high), x));
        if ((_mm_movemask_epi8(in) & 0x3FF) != 0x3FF) return false;
    }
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
        return fail(QStringLiteral("no se puede leer (") + file->errorString() + QLatin1Char(')'));
    owned_ = std::move(file);
    return open(*owned_);
}

Ad243Reader::Status Ad243Reader::open(QIODevice& device) {
    device_ = &device;
    if (!device.isOpen() && !device.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("no se puede leer (") + device.errorString() + QLatin1Char(')'));
    const qint64 size = device.size();
    if (size == 0) return status_ = Missing;
    if (size < kAd243Record || size % kAd243Record != 0)
        return fail(QStringLiteral("el archivo tiene %1 bytes, que no son registros enteros de 123")
                        .arg(size));
    if (!device.seek(0)) return fail(device.errorString());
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
        fail(device_->errorString());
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
    return forEachBlock([&f](qint64 first, const char* records, qint64 count) {
        for (qint64 i = 0; i < count; ++i) f(first + i, records + i * kAd243Record);
    });
}

bool Ad243Reader::forEachBlock(const std::function<void(qint64, const char*, qint64)>& f) {
    if (status_ != Ok) return false;
    constexpr qint64 kBlock = 2048;
    // One buffer for every block, with room behind the last record for the
    // wide reads of the checks.
    QByteArray buffer(kBlock * kAd243Record + 16, '\0');
    if (!device_->seek(kAd243Record)) {
        fail(device_->errorString());
        return false;
    }
    for (qint64 first = 1; first <= slips_; first += kBlock) {
        const qint64 count = std::min(kBlock, slips_ - first + 1);
        if (device_->read(buffer.data(), count * kAd243Record) != count * kAd243Record) {
            fail(QStringLiteral("no se pueden leer los boletos"));
            return false;
        }
        const char* r = buffer.constData();
        for (qint64 i = 0; i < count; ++i, r += kAd243Record)
            if (!validSlip(r)) {
                fail(QStringLiteral("el boleto %1 no es válido").arg(first + i));
                return false;
            }
        f(first, buffer.constData(), count);
    }
    return true;
}

bool Ad243Reader::forEachBlockInParts(
    int parts,
    const std::function<void(int part, qint64 first, const char* records, qint64 count)>& f) {
    if (status_ != Ok) return false;
    constexpr qint64 kBlock = 2048;
    auto* file = qobject_cast<QFile*>(device_);
    if (parts <= 1 || slips_ < 2 * kBlock || !file || file->fileName().isEmpty())
        return forEachBlock(
            [&f](qint64 first, const char* records, qint64 count) { f(0, first, records, count); });
    // Each part notes its first damaged slip or read failure; the file's first
    // is the damage reported.
    struct PartEnd {
        qint64 slip = 0;
        QString why;
    };
    std::vector<PartEnd> ends(static_cast<size_t>(parts));
    std::vector<std::thread> threads;
    const QString path = file->fileName();
    // The slips are read where the file is mapped, when it can be, but for the
    // last, which a copy with room behind it stands for: the checks read a few
    // bytes past a record.
    QFile mapped(path);
    const uchar* map = nullptr;
    const qint64 size = (slips_ + 1) * kAd243Record;
    if (mapped.open(QIODevice::ReadOnly) && mapped.size() == size) map = mapped.map(0, size);
    const auto checked = [&](PartEnd& end, qint64 first, const char* records, qint64 count) {
        for (qint64 i = 0; i < count; ++i)
            if (!validSlip(records + i * kAd243Record)) {
                end = {first + i, QStringLiteral("el boleto %1 no es válido").arg(first + i)};
                return false;
            }
        return true;
    };
    for (int t = 0; t < parts; ++t) {
        threads.emplace_back([&, t] {
            const qint64 from = 1 + slips_ * t / parts, to = 1 + slips_ * (t + 1) / parts;
            PartEnd& end = ends[size_t(t)];
            if (map) {
                const qint64 inMap = to == slips_ + 1 ? to - 1 : to;
                for (qint64 first = from; first < inMap; first += kBlock) {
                    const qint64 count = std::min(kBlock, inMap - first);
                    const char* records = reinterpret_cast<const char*>(map) + first * kAd243Record;
                    if (!checked(end, first, records, count)) return;
                    f(t, first, records, count);
                }
                if (inMap < to) {
                    QByteArray last(kAd243Record + 16, '\0');
                    std::memcpy(last.data(), map + slips_ * kAd243Record, kAd243Record);
                    if (!checked(end, slips_, last.constData(), 1)) return;
                    f(t, slips_, last.constData(), 1);
                }
                return;
            }
            QFile own(path);
            if (!own.open(QIODevice::ReadOnly) || !own.seek(from * kAd243Record)) {
                end = {from, QStringLiteral("no se pueden leer los boletos")};
                return;
            }
            QByteArray buffer(kBlock * kAd243Record + 16, '\0');
            for (qint64 first = from; first < to; first += kBlock) {
                const qint64 count = std::min(kBlock, to - first);
                if (own.read(buffer.data(), count * kAd243Record) != count * kAd243Record) {
                    end = {first, QStringLiteral("no se pueden leer los boletos")};
                    return;
                }
                if (!checked(end, first, buffer.constData(), count)) return;
                f(t, first, buffer.constData(), count);
            }
        });
    }
    for (auto& th : threads) th.join();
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
        out.error = file.errorString();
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

    // A first pass checks every column and counts the bets of each group,
    // stopping as soon as the slips could not be counted.
    const QByteArray order = groupOrder(cell15);
    std::array<int, 3> slot{-1, -1, -1};
    for (int j = 0; j < order.size(); ++j) slot[order[j]] = j;
    std::array<qint64, 3> sizes{};
    constexpr qint64 kBlock = (1 << 20) / kColumnBytes;
    QByteArray buffer(kBlock * kColumnBytes + 16, '\0');
    const auto scan = [&](const std::function<bool(qint64 first, qint64 columns)>& work) {
        if (!development.seek(kHeaderBytes)) return false;
        for (qint64 first = 1; first <= n; first += kBlock) {
            const qint64 columns = std::min(kBlock, n - first + 1);
            if (development.read(buffer.data(), columns * kColumnBytes) != columns * kColumnBytes)
                return false;
            if (!work(first, columns)) return true;
        }
        return true;
    };
    const bool read = scan([&](qint64 first, qint64 columns) {
        const char* p = buffer.constData();
        for (qint64 i = 0; i < columns; ++i, p += kColumnBytes) {
            if (!kColumnCodes.valid(p)) {
                out.kind = Ad243Outcome::Damaged;
                out.badBet = first + i;
                return false;
            }
            const int g = slot[static_cast<unsigned char>(p[kColumnBytes - 1]) - 93];
            if (g >= 0) ++sizes[g];
        }
        if (wholeSlips(sizes[0]) + wholeSlips(sizes[1]) + wholeSlips(sizes[2]) > kMaxAd243Bets) {
            out.kind = Ad243Outcome::TooMany;
            return false;
        }
        if (progress) progress((first + columns - 1) / 2);
        return true;
    });
    if (!read) {
        out.kind = Ad243Outcome::Failed;
        out.error = development.errorString();
        return out;
    }
    if (out.kind != Ad243Outcome::Failed) return out;
    const qint64 kept = sizes[0] + sizes[1] + sizes[2];
    out.leftOut = n - kept;
    if (kept < kMinAd243Bets) {
        out.kind = Ad243Outcome::TooFew;
        return out;
    }

    // The second pass puts each kept bet in its group's place, behind the 14
    // zero bytes of the header; 16 bytes to spare for the decoding.
    const qint64 total = wholeSlips(sizes[0]) + wholeSlips(sizes[1]) + wholeSlips(sizes[2]);
    QByteArray ordered(kHeaderBytes + total * kColumnBytes + 16, '\0');
    char* const bets = ordered.data() + kHeaderBytes;
    const auto bet = [bets](qint64 k) { return bets + (k - 1) * kColumnBytes; };
    std::array<char*, 3> next{};
    for (int j = 0, at = 0; j < int(order.size()); at += int(wholeSlips(sizes[j])), ++j)
        next[j] = bet(at + 1);
    std::array<qint64, 3> got{};
    const bool again = scan([&](qint64 first, qint64 columns) {
        const char* p = buffer.constData();
        for (qint64 i = 0; i < columns; ++i, p += kColumnBytes) {
            const unsigned code = static_cast<unsigned char>(p[kColumnBytes - 1]) - 93u;
            const int g = code < 3 ? slot[code] : -1;
            if (g < 0) continue;
            // A file changed between the passes never writes past its group.
            if (got[g] == sizes[g]) return false;
            ++got[g];
            std::memcpy(next[g], p, kColumnBytes);
            next[g] += kColumnBytes;
        }
        if (progress) progress(n / 2 + (first + columns - 1) / 2);
        return true;
    });
    if (!again || got != sizes) {
        out.error = again ? QStringLiteral("el desarrollo ha cambiado mientras se leía")
                          : development.errorString();
        return out;
    }

    // The last slip of each group completed with the group's own bets.
    qint64 c = 0;
    for (int j = 1; j <= order.size(); ++j) {
        const qint64 base = c;
        const qint64 m = sizes[j - 1];
        c += m;
        const qint64 r = c % kBetsPerSlip;
        if (r == 0) continue;
        const qint64 need = kBetsPerSlip - r;
        const qint64 x = c / (2 * j);
        // Every other bet of the group's second half, when they all are the
        // group's own; else the group's bets again from its first.
        if (c - x + 1 >= base + 1 && need <= x) {
            for (qint64 k = 1; k <= need; ++k, ++c)
                std::memcpy(bet(c + 1), bet(c + k - x), kColumnBytes);
        } else {
            for (qint64 k = 0; k < need; ++k, ++c)
                std::memcpy(bet(c + 1), bet(base + 1 + k % m), kColumnBytes);
        }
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
    const qint64 orderedBytes = kHeaderBytes + c * kColumnBytes;
    if (!orderedFile.open()) return failWith(orderedFile);
    if (orderedFile.device().write(ordered.constData(), orderedBytes) != orderedBytes ||
        !orderedFile.finish())
        return failWith(orderedFile);

    if (!adFile.open()) return failWith(adFile);
    if (adFile.device().write(out.header) != out.header.size()) return failWith(adFile);
    constexpr qint64 kSlipBlock = 8192;
    QByteArray chunk(kSlipBlock * kAd243Record + 16, '\0');
    char* rec = chunk.data();
    for (qint64 s = 1; s <= out.slips; ++s) {
        const char* slip = bet(8 * (s - 1) + 1);
        rec[0] = 'D';
        qint64 v = s;
        for (int d = 8; d >= 1; --d, v /= 10) rec[d] = char('0' + v % 10);
        rec[9] = '8';
        for (int b = 0; b < kBetsPerSlip; ++b)
            decodeBet(slip + b * kColumnBytes, rec + 10 + 14 * b);
        rec[kAd243Record - 1] =
            signChar(signOfCode(static_cast<unsigned char>(slip[3 * kColumnBytes + 14])));
        rec += kAd243Record;
        if (rec - chunk.constData() >= kSlipBlock * kAd243Record || s == out.slips) {
            const qint64 bytes = rec - chunk.constData();
            if (adFile.device().write(chunk.constData(), bytes) != bytes) return failWith(adFile);
            rec = chunk.data();
        }
    }
    if (!adFile.finish()) return failWith(adFile);
    if (!adFile.put()) return failWith(adFile);
    removeOtherSpellings(ad243Path);
    if (!orderedFile.put()) return failWith(orderedFile);
    out.kind = Ad243Outcome::Written;
    return out;
}

// ---- Scrutiny ----

bool scrutinizeAd243(Ad243Reader& reader, const QByteArray& result,
                     const std::function<void(const Ad243Prize&)>& onPrize, Ad243Totals* totals) {
    // The result, with room for a 16-byte read.
    const QByteArray res = result.leftJustified(kMatches, '\0', true) + QByteArray(1, '\0');
    // The parts find their prizes at once, each in its own list; the running
    // number of each class is given afterwards, in the order of the file.
    const int parts = int(qBound(1u, std::thread::hardware_concurrency(), 4u));
    // A list a part, each on a cache line of its own, so that the parts do not
    // share the lines their lists' ends are written in.
    struct alignas(64) PartPrizes {
        std::vector<Ad243Prize> list;
    };
    std::vector<PartPrizes> found(static_cast<size_t>(parts));
    const auto count = [&](std::vector<Ad243Prize>& prizes, qint64 slip, const char* rec) {
        for (int j = 0; j < kBetsPerSlip; ++j) {
            const char* b = rec + 10 + 14 * j;
#if defined(__SSE2__)
            // 16 bytes of a bet: its 14 signs, then two that the mask drops.
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
            const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(res.constData()));
            const int hits =
                kBits14.count[unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, e))) & 0x3FFFu];
#else
            int hits = 0;
            for (int k = 0; k < kMatches - 1; ++k) hits += b[k] == res[k];
#endif
            if (hits < 10) continue;
            prizes.push_back({slip, j + 1, hits, 0});
            if (hits == 14 && rec[kAd243Record - 1] == res[14])
                prizes.push_back({slip, j + 1, 15, 0});
        }
    };
    const bool ok = reader.forEachBlockInParts(
        parts, [&](int part, qint64 first, const char* records, qint64 n) {
            for (qint64 i = 0; i < n; ++i)
                count(found[size_t(part)].list, first + i, records + i * kAd243Record);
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
