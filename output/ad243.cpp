/*
 * Builds and checks the fixed-width AD243 records, and reads an AD243 file back slip by slip.
 * `checkFields` vets the four header fields; `ad243Header` lays them over the template with the
 * bet and slip counts and the check digits that `ad243Crc` also gives. The reader's `open` must
 * succeed before `readSlips` or the block walks do anything; it sets the shared state (device,
 * header, slip and bet counts, failure) that they read. A missing file is told apart from a
 * damaged one: it leaves the failure empty and only raises `missing_`.
 */
#include "output/ad243.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <vector>

#include "base/file_errors.h"
#include "base/workers.h"
#include "output/ad243_records.h"

namespace mv {

using ad243_records::validSlip;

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

// `n` in decimal, as QByteArray::number writes it, padded on the left with
// zeros to `width` or cut to it, written at `to`.
void writeDigits(char* to, qint64 n, int width) {
    // Twenty characters hold the longest qint64 and its sign. For example, 42 at width 6 gives
    // "000042", and 1234567 at width 6 keeps its leftmost six digits, "123456".
    char text[24];
    int length = 0;
    // The digits backwards, the sign last; the magnitude unsigned, so that the
    // smallest qint64 has one too.
    quint64 m = n < 0 ? 0 - quint64(n) : quint64(n);
    do {
        text[length++] = char('0' + m % 10);
        m /= 10;
    } while (m > 0);
    if (n < 0) text[length++] = '-';
    std::reverse(text, text + length);
    if (length >= width) {
        std::memcpy(to, text, size_t(width));
    } else {
        std::memset(to, '0', size_t(width - length));
        std::memcpy(to + width - length, text, size_t(length));
    }
}

QByteArray digits(qint64 n, int width) {
    QByteArray out(width, Qt::Uninitialized);
    writeDigits(out.data(), n, width);
    return out;
}

// The first `width` characters of `text` as Latin-1 ("?" for any other),
// written at `to`; with `zeros`, a shorter text gets zeros before it.
void writeLatin1(char* to, const QString& text, int width, bool zeros = false) {
    // Without `zeros`, a short text leaves the bytes after it as they were (the template or
    // blanks). With `zeros`, "7" at width 2 becomes "07". Characters 0x80..0xFF pass through as
    // single bytes.
    const qsizetype length = std::min<qsizetype>(text.size(), width);
    if (zeros) {
        std::memset(to, '0', size_t(width - length));
        to += width - length;
    }
    const char16_t* from = reinterpret_cast<const char16_t*>(text.constData());
    for (qsizetype i = 0; i < length; ++i) to[i] = from[i] > 0xFF ? '?' : char(from[i]);
}

// The check digits of the seven characters at `s`.
int crcOf(const char* s) {
    // Each digit is weighted by its place (1..7) and any other character adds nothing, so the
    // result is 0..10. For example, "0112345" sums to 0+2+3+8+15+24+35 = 87, and 87 % 11 = 10.
    int sum = 0;
    for (int k = 1; k <= 7; ++k) {
        const char c = s[k - 1];
        if (c >= '0' && c <= '9') sum += k * (c - '0');
    }
    return sum % 11;
}

}  // namespace

FieldsCheck checkFields(const Ad243Fields& f) {
    // An empty field counts as Missing before any form check. After that, jornada must be one or
    // two digits, fecha six, delegación two and receptor five.
    if (f.jornada.isEmpty() || f.fecha.isEmpty() || f.delegacion.isEmpty() || f.receptor.isEmpty())
        return FieldsCheck::Missing;
    const bool ok = allDigits(f.jornada) && f.jornada.size() <= 2 && allDigits(f.fecha) &&
                    f.fecha.size() == 6 && allDigits(f.delegacion) && f.delegacion.size() == 2 &&
                    allDigits(f.receptor) && f.receptor.size() == 5;
    return ok ? FieldsCheck::Ok : FieldsCheck::Incorrect;
}

QByteArray ad243Crc(const QByteArray& delegacionReceptor) {
    // Padding with blanks to seven (or cutting) matches the header, where delegación and receptor
    // fill the seven bytes at offset 14. The blanks weigh nothing, and a result of 7 is written as
    // "07".
    const QByteArray s = delegacionReceptor.leftJustified(7, ' ', true);
    return digits(crcOf(s.constData()), 2);
}

QByteArray ad243Header(const Ad243Fields& f, qint64 bets, qint64 slips) {
    // The template, then blanks; each field written over it in place.
    QByteArray h(kAd243Record, ' ');
    char* d = h.data();
    std::memcpy(d, kAd243Template.constData(), size_t(kAd243Template.size()));
    // Only jornada is zero-padded. A shorter fecha, delegación or receptor leaves template bytes
    // or blanks after it, and the check digits below then read those bytes as non-digits.
    writeLatin1(d + 6, f.jornada, 2, true);
    writeLatin1(d + 8, f.fecha, 6);
    writeLatin1(d + 14, f.delegacion, 2);
    writeLatin1(d + 16, f.receptor, 5);
    writeDigits(d + 21, bets, 6);
    writeDigits(d + 29, slips, 6);
    // The check digits are computed over bytes already written above, so they must come after
    // delegación and receptor.
    writeDigits(d + 35, crcOf(d + 14), 2);
    return h;
}

// ---- Reader ----

bool Ad243Reader::fail(FailureKind kind, const QString& why, qint64 slip, int systemError) {
    // It always returns false, so callers can `return fail(...)` directly. The column carries the
    // slip number, or 0 when no slip is involved.
    failure_ = failureOf(kind, path_, why, systemError);
    failure_.column = slip;
    return false;
}

bool Ad243Reader::failReading(const QIODevice& device, const QString& why, qint64 slip) {
    return fail(FailureKind::Read, why, slip, fileSystemError(device));
}

bool Ad243Reader::open(const QString& path) {
    const QFileInfo info(path);
    failure_ = Failure();
    // An empty path, a non-file or a zero-byte file is "missing", not a failure; `failure_` stays
    // cleared.
    missing_ = path.isEmpty() || !info.isFile() || info.size() == 0;
    if (missing_) return false;
    auto file = std::make_unique<QFile>(path);
    // The path is set before opening, so a failure names the file. `owned_` keeps the QFile alive
    // while `device_` points at it.
    path_ = path;
    if (!file->open(QIODevice::ReadOnly))
        return failReading(*file, QStringLiteral("no se puede leer (") + fileErrorReasonOf(*file) +
                                      QLatin1Char(')'));
    owned_ = std::move(file);
    return open(*owned_);
}

bool Ad243Reader::open(QIODevice& device) {
    device_ = &device;
    failure_ = Failure();
    missing_ = false;
    if (const auto* file = qobject_cast<const QFileDevice*>(&device)) path_ = file->fileName();
    if (!device.isOpen() && !device.open(QIODevice::ReadOnly))
        return failReading(device, QStringLiteral("no se puede leer (") +
                                       fileErrorReasonOf(device) + QLatin1Char(')'));
    const qint64 size = device.size();
    if (size == 0) {
        missing_ = true;
        return false;
    }
    // At least one whole record is needed for the header; any remainder means damage.
    if (size < kAd243Record || size % kAd243Record != 0)
        return fail(FailureKind::Damaged,
                    QStringLiteral("el archivo tiene %1 bytes, que no son registros enteros de 123")
                        .arg(size));
    if (!device.seek(0)) return failReading(device, fileErrorReasonOf(device));
    header_ = device.read(kAd243Record);
    if (header_.size() != kAd243Record)
        return failReading(device, QStringLiteral("no se puede leer la cabecera"));
    if (!header_.startsWith("C01243"))
        return fail(FailureKind::Damaged, QStringLiteral("la cabecera no empieza por C01243"));
    const QByteArray slipField = field(30, 6);
    if (!allDigits(slipField))
        return fail(FailureKind::Damaged,
                    QStringLiteral("el número de boletos de la cabecera no es válido"));
    slips_ = slipField.toLongLong();
    // The header is record 0, so a file of 5 records must declare 4 slips.
    const qint64 records = size / kAd243Record - 1;
    if (slips_ != records)
        return fail(FailureKind::Damaged,
                    QStringLiteral("la cabecera indica %1 boletos y el archivo tiene %2")
                        .arg(slips_)
                        .arg(records));
    const QByteArray betField = field(22, 6);
    // An all-blank bet field is accepted and read as 0, with `betsBlank_` kept so callers can tell
    // it from a real zero.
    betsBlank_ = betField == QByteArray(6, ' ');
    if (!betsBlank_ && !allDigits(betField))
        return fail(FailureKind::Damaged,
                    QStringLiteral("el número de apuestas de la cabecera no es válido"));
    bets_ = betsBlank_ ? 0 : betField.toLongLong();
    return true;
}

QByteArray Ad243Reader::readSlips(qint64 first, qint64 count) {
    // Slips are numbered from 1; an empty result means either out of range or a failure now in
    // `failure_`.
    if (!good() || first < 1 || first > slips_ || count < 1) return {};
    // The count is clamped to the slips left. For example, first 7 and count 8 with 10 slips reads
    // 4.
    count = std::min(count, slips_ - first + 1);
    // Slip n starts at n records in, just past the header.
    if (!device_->seek(first * kAd243Record)) {
        failReading(*device_, fileErrorReasonOf(*device_));
        return {};
    }
    QByteArray block = device_->read(count * kAd243Record);
    if (block.size() != count * kAd243Record) {
        failReading(*device_, QStringLiteral("no se pueden leer los boletos"));
        return {};
    }
    for (qint64 i = 0; i < count; ++i)
        if (!validSlip(block.constData() + i * kAd243Record)) {
            const qint64 slip = first + i;
            fail(FailureKind::Damaged, QStringLiteral("el boleto %1 no es válido").arg(slip), slip);
            return {};
        }
    return block;
}

bool Ad243Reader::forEachSlip(const std::function<void(qint64, const char*)>& f) {
    return forEachRawBlockInParts(
        1, [&f](int, qint64 first, const char* records, qint64 count) -> qint64 {
            // The block is checked in full before any slip goes to `f`. A damaged block delivers
            // none of its slips, though earlier blocks have already been delivered.
            for (qint64 i = 0; i < count; ++i)
                if (!validSlip(records + i * kAd243Record)) return i;
            for (qint64 i = 0; i < count; ++i) f(first + i, records + i * kAd243Record);
            return count;
        });
}

bool Ad243Reader::forEachRawBlockInParts(
    int parts,
    const std::function<qint64(int part, qint64 first, const char* records, qint64 count)>& f) {
    if (!good()) return false;
    constexpr qint64 kBlock = 1024;
    auto* file = qobject_cast<QFile*>(device_);
    // Splitting needs at least 2048 slips and a named QFile that each part can reopen; otherwise
    // one part reads through `device_`.
    if (parts <= 1 || slips_ < 2 * kBlock || !file || file->fileName().isEmpty()) parts = 1;
    // Each part notes its first damaged slip or read failure; the file's first
    // is the damage reported.
    std::vector<Failure> ends(static_cast<size_t>(parts));
    const QString path = parts > 1 ? file->fileName() : QString();
    runParts(parts, [&](int t) {
        // Part t covers slips [from, to). For example, 3000 slips in 2 parts gives 1..1500 and
        // 1501..3000.
        const qint64 from = 1 + slips_ * t / parts, to = 1 + slips_ * (t + 1) / parts;
        Failure& end = ends[size_t(t)];
        const auto unread = [&](const QIODevice& d) {
            end = failureOf(FailureKind::Read, path_,
                            QStringLiteral("no se pueden leer los boletos"), fileSystemError(d));
        };
        // A part reads through a handle of its own; a single part through the
        // reader's device.
        QFile own(path);
        QIODevice* in = device_;
        if (parts > 1) {
            in = &own;
            // Unbuffered reads go straight to the buffer, which already batches 1024 records.
            if (!own.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return unread(own);
        }
        if (!in->seek(from * kAd243Record)) return unread(*in);
        // Room behind the last record for the wide reads of the checks; no
        // more records than the part holds.
        QByteArray buffer(std::min(kBlock, to - from) * kAd243Record + 16, '\0');
        for (qint64 first = from; first < to; first += kBlock) {
            const qint64 count = std::min(kBlock, to - first);
            if (in->read(buffer.data(), count * kAd243Record) != count * kAd243Record)
                return unread(*in);
            // `f` returns how many leading records of the block are valid; fewer than `count`
            // stops this part only and records the first bad slip.
            const qint64 valid = f(t, first, buffer.constData(), count);
            if (valid < count) {
                const qint64 slip = first + valid;
                end = damagedAt(path_, slip, QStringLiteral("el boleto %1 no es válido").arg(slip));
                return;
            }
        }
    });
    // `ends` is scanned in part order, so the reported failure belongs to the lowest part that had
    // one.
    for (const Failure& end : ends)
        if (end) {
            failure_ = end;
            return false;
        }
    return true;
}

}  // namespace mv
