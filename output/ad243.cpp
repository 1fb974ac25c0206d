#include "output/ad243.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <vector>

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

bool validSlip(const char* r) {
    if (r[0] != 'D' || r[9] != '8') return false;
    for (int i = 1; i <= 8; ++i)
        if (r[i] < '0' || r[i] > '9') return false;
    for (int i = 10; i < kAd243Record; ++i)
        if (!kSlipBytes.sign[static_cast<unsigned char>(r[i])]) return false;
    return true;
}

// For each byte of a stored column, whether it is the code of its own match.
struct ColumnCodes {
    std::array<std::array<bool, 256>, kColumnBytes> ok{};
    ColumnCodes() {
        for (int k = 1; k <= kMatches; ++k)
            for (int s = 0; s < 3; ++s)
                ok[k - 1][static_cast<unsigned char>(signCode(k, s))] = true;
    }
    bool valid(const char* col) const {
        bool good = true;
        for (int p = 0; p < kColumnBytes; ++p) good &= ok[p][static_cast<unsigned char>(col[p])];
        return good;
    }
};
const ColumnCodes kColumnCodes;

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
    constexpr qint64 kBlock = 8192;
    for (qint64 first = 1; first <= slips_; first += kBlock) {
        const QByteArray block = readSlips(first, kBlock);
        if (block.isEmpty()) return false;
        for (qint64 i = 0; i * kAd243Record < block.size(); ++i)
            f(first + i, block.constData() + i * kAd243Record);
    }
    return status_ == Ok;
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

    // One pass: every column checked, the kept ones gathered by their 15th sign.
    const QByteArray order = groupOrder(cell15);
    std::array<int, 3> slot{-1, -1, -1};
    for (int j = 0; j < order.size(); ++j) slot[order[j]] = j;
    std::array<QByteArray, 3> groups;
    std::array<qint64, 3> sizes{};
    qint64 kept = 0;
    constexpr qint64 kBlock = (1 << 20) / kColumnBytes;
    for (;;) {
        const qint64 first = reader.position();
        const QByteArray block = reader.next(kBlock);
        if (block.isEmpty()) break;
        const char* p = block.constData();
        const qint64 columns = block.size() / kColumnBytes;
        for (qint64 i = 0; i < columns; ++i, p += kColumnBytes) {
            if (!kColumnCodes.valid(p)) {
                out.kind = Ad243Outcome::Damaged;
                out.badBet = first + i;
                return out;
            }
            const int g = slot[signOfCode(static_cast<unsigned char>(p[kColumnBytes - 1]))];
            if (g < 0) continue;
            groups[g].append(p, kColumnBytes);
            ++sizes[g];
            ++kept;
        }
        if (wholeSlips(sizes[0]) + wholeSlips(sizes[1]) + wholeSlips(sizes[2]) > kMaxAd243Bets) {
            out.kind = Ad243Outcome::TooMany;
            return out;
        }
        if (progress) progress(first + columns - 1);
    }
    if (reader.position() <= n) {
        out.error = reader.errorString();
        return out;
    }
    out.leftOut = n - kept;
    if (kept < kMinAd243Bets) {
        out.kind = Ad243Outcome::TooFew;
        return out;
    }

    // The groups in order, the last slip of each completed with its own bets.
    QByteArray ordered;
    ordered.reserve((wholeSlips(sizes[0]) + wholeSlips(sizes[1]) + wholeSlips(sizes[2])) *
                    kColumnBytes);
    qint64 c = 0;
    const auto bet = [&ordered](qint64 k) {
        return ordered.mid((k - 1) * kColumnBytes, kColumnBytes);
    };
    for (int j = 1; j <= order.size(); ++j) {
        QByteArray& group = groups[j - 1];
        const qint64 base = c;
        const qint64 m = sizes[j - 1];
        ordered.append(group);
        group = QByteArray();
        c += m;
        const qint64 r = c % kBetsPerSlip;
        if (r == 0) continue;
        const qint64 need = kBetsPerSlip - r;
        const qint64 x = c / (2 * j);
        // Every other bet of the group's second half, when they all are the
        // group's own; else the group's bets again from its first.
        if (c - x + 1 >= base + 1 && need <= x) {
            for (qint64 k = 1; k <= need; ++k, ++c) ordered.append(bet(c + k - x));
        } else {
            for (qint64 k = 0; k < need; ++k, ++c) ordered.append(bet(base + 1 + k % m));
        }
    }
    out.bets = c;
    out.slips = c / kBetsPerSlip;
    out.header = ad243Header(f, out.bets, out.slips);

    StagedFile orderedFile(orderedPath), adFile(ad243Path);
    const auto failWith = [&out](const StagedFile& s) {
        out.kind = Ad243Outcome::Failed;
        out.error = s.errorString();
        return out;
    };
    if (!orderedFile.open()) return failWith(orderedFile);
    const QByteArray zeros(kHeaderBytes, '\0');
    if (orderedFile.device().write(zeros) != zeros.size() ||
        orderedFile.device().write(ordered) != ordered.size() || !orderedFile.finish())
        return failWith(orderedFile);

    if (!adFile.open()) return failWith(adFile);
    if (adFile.device().write(out.header) != out.header.size()) return failWith(adFile);
    constexpr qint64 kSlipBlock = 8192;
    QByteArray chunk;
    chunk.reserve(kSlipBlock * kAd243Record);
    for (qint64 s = 1; s <= out.slips; ++s) {
        const char* slip = ordered.constData() + (s - 1) * kBetsPerSlip * kColumnBytes;
        chunk.append('D');
        chunk.append(digits(s, 8));
        chunk.append('8');
        for (int b = 0; b < kBetsPerSlip; ++b)
            for (int k = 0; k < kMatches - 1; ++k)
                chunk.append(
                    signChar(signOfCode(static_cast<unsigned char>(slip[b * kColumnBytes + k]))));
        chunk.append(signChar(signOfCode(static_cast<unsigned char>(slip[3 * kColumnBytes + 14]))));
        if (chunk.size() >= kSlipBlock * kAd243Record || s == out.slips) {
            if (adFile.device().write(chunk) != chunk.size()) return failWith(adFile);
            chunk.clear();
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
    const QByteArray res = result.leftJustified(kMatches, '\0', true);
    Ad243Totals t;
    std::vector<Ad243Prize> prizes;
    const bool ok = reader.forEachSlip([&](qint64 slip, const char* rec) {
        for (int j = 0; j < kBetsPerSlip; ++j) {
            const char* b = rec + 10 + 14 * j;
            int hits = 0;
            for (int k = 0; k < kMatches - 1; ++k) hits += b[k] == res[k];
            if (hits < 10) continue;
            // t[0] holds 15, t[1] 14 ... t[5] 10.
            qint64& count = t.t[14 - hits + 1];
            prizes.push_back({slip, j + 1, hits, count + 1});
            if (hits == 14 && rec[kAd243Record - 1] == res[14]) {
                ++t.t[0];
                prizes.push_back({slip, j + 1, 15, t.t[0]});
            }
            ++count;
        }
    });
    if (!ok) return false;
    for (const Ad243Prize& p : prizes)
        if (onPrize) onPrize(p);
    if (totals) *totals = t;
    return true;
}

}  // namespace mv
