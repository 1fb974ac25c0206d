/*
 * Reads a prize-code file, a header beginning "FP" and ending in a blank and the code count, then
 * one-character codes separated by commas, into one display byte per code. PrizeCodeReader takes
 * the bytes in order through feed, in any number of blocks, then finish once, which checks the
 * header, the code lengths and the count and hands the bytes over. PrizeList holds either such a
 * grid or plain lines; a grid row's text is built only when line or search asks for it. CopyBuffer
 * gathers blocks of lines up to kCopyBufferLimit characters.
 */
#include "analysis/prize_grid.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/text.h"
#include "base/textfile.h"

namespace mv {

namespace {

// A header longer than this is not a header: the file has no line end there.
constexpr qsizetype kHeaderLimit = 1000;
constexpr qint64 kReadBlock = 1 << 20;

const QString kLegend = QStringLiteral(
                            " ************   -.- series sin Premios, -a- Serie con Premio de 10, "
                            "-b- de 11, -C- de 12, -D- de 13, -E- de 14., -F- de 15.") +
                        QString(11, QLatin1Char(' '));

// The characters of the single-byte set, by byte.
const std::array<QChar, 256>& byteChars() {
    static const std::array<QChar, 256> table = [] {
        std::array<QChar, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const QString s = decodeWindows1252(QByteArray(1, char(b)));
            t[size_t(b)] = s.isEmpty() ? QChar(QChar::ReplacementCharacter) : s[0];
        }
        return t;
    }();
    return table;
}

QString decodeBytes(const char* data, qsizetype size) {
    const auto& chars = byteChars();
    QString out(size, Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < size; ++i) d[i] = chars[size_t(uchar(data[i]))];
    return out;
}

// The row number as the rows show it: right-aligned in six places, never cut.
int rowNumber(qint64 r, char* out) {
    // Digits come out lowest first and are written back reversed; 24 places hold any qint64. 42
    // gives "    42", six bytes, and 1234567 gives its seven digits unpadded. Returns the bytes
    // written.
    char digits[24];
    int n = 0;
    do {
        digits[n++] = char('0' + r % 10);
        r /= 10;
    } while (r > 0);
    int w = 0;
    for (int pad = 6 - n; pad > 0; --pad) out[w++] = ' ';
    while (n > 0) out[w++] = digits[--n];
    return w;
}

}  // namespace

// Upper A and B become the legend's lower a and b, and 9 becomes its dot for no prize; every other
// byte stays as it is.
char displayCode(char code) {
    switch (code) {
        case 'A':
            return 'a';
        case 'B':
            return 'b';
        case '9':
            return '.';
        default:
            return code;
    }
}

// fieldLength_ stops at 2, so above 1 means two or more characters: only the first such code's
// number, counted from 1, is kept for finish. An empty field is kept as a blank; a full buffer
// doubles, to 64 at least.
void PrizeCodeReader::endField() {
    if (fieldLength_ > 1 && !tooLong_) {
        tooLong_ = true;
        tooLongAt_ = qint64(used_) + 1;
    }
    if (used_ == display_.size()) display_.resize(qMax<qsizetype>(64, 2 * display_.size()));
    display_.data()[used_++] = fieldLength_ == 0 ? ' ' : displayCode(fieldFirst_);
    fieldLength_ = 0;
}

void PrizeCodeReader::expect(qint64 bytes) {
    // Each code takes two bytes, a character and its comma; the last may lack
    // it. A file far larger than any the scrutiny writes gets its room as it is read.
    const qint64 room = bytes / 2 + 2;
    // Beyond 2^30 codes nothing is reserved ahead; feed then grows the buffer as the bytes come.
    if (room > display_.size() && room <= (qint64(1) << 30)) display_.resize(qsizetype(room));
}

void PrizeCodeReader::feed(const char* data, qsizetype size) {
    qsizetype i = 0;
    // The header may span blocks because inHeader_ and header_ carry over; it ends at the first
    // comma or line end. Bytes past kHeaderLimit + 1 are dropped, so finish sees an over-long
    // header by its size.
    while (i < size && inHeader_) {
        const char c = data[i++];
        if (c == ',' || c == '\r' || c == '\n') {
            inHeader_ = false;
            // A line end's LF follows its CR: it is not the first code.
            if (c == '\r' && i < size && data[i] == '\n') ++i;
            break;
        }
        if (header_.size() <= kHeaderLimit) header_.append(c);
    }
    if (i >= size) return;
    // Room for every code these bytes can hold: each takes two bytes but the
    // last, which may lack its comma.
    const qsizetype room = used_ + (size - i) / 2 + 2;
    if (display_.size() < room) display_.resize(qMax(room, display_.size() + display_.size() / 2));
    char* out = display_.data();
    qsizetype capacity = display_.size();
    static const std::array<char, 256> codes = [] {
        std::array<char, 256> t{};
        for (int b = 0; b < 256; ++b) t[size_t(b)] = displayCode(char(b));
        return t;
    }();
    static const std::array<bool, 256> separator = [] {
        std::array<bool, 256> t{};
        t[size_t(',')] = t[size_t('\r')] = t[size_t('\n')] = true;
        return t;
    }();
    while (i < size) {
        // The fast runs start only at a field's beginning; a field already begun is ended by the
        // byte loop below, which keeps its first character and length.
        if (fieldLength_ == 0) {
#if defined(__SSE2__)
            // Eight usual fields at a time: every odd byte a comma, no even one
            // a separator; the codes are the even bytes, shown as displayCode does.
            const __m128i comma = _mm_set1_epi8(',');
            while (i + 16 <= size && used_ + 8 <= capacity) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
                const __m128i commas = _mm_cmpeq_epi8(v, comma);
                const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')),
                                                  _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')));
                const int commaBits = _mm_movemask_epi8(commas);
                const int endBits = _mm_movemask_epi8(ends);
                // Odd positions (bits 0xAAAA) must all be commas, and even ones (0x5555) must be
                // neither a comma nor a line end; any other pattern, such as a two-character code,
                // leaves the rest to the scalar loops.
                if ((commaBits & 0xAAAA) != 0xAAAA || ((commaBits | endBits) & 0x5555) != 0) break;
                // Masking each 16-bit lane to its low byte keeps the even bytes, and the pack puts
                // them in the low eight bytes without saturating, since each lane is at most 255;
                // only those eight are stored.
                __m128i c = _mm_packus_epi16(_mm_and_si128(v, _mm_set1_epi16(0x00FF)), v);
                const __m128i lower = _mm_or_si128(_mm_cmpeq_epi8(c, _mm_set1_epi8('A')),
                                                   _mm_cmpeq_epi8(c, _mm_set1_epi8('B')));
                // A or B gains 'a' - 'A' and becomes a or b; then 9 is replaced by a dot, as
                // displayCode does.
                c = _mm_add_epi8(c, _mm_and_si128(lower, _mm_set1_epi8('a' - 'A')));
                const __m128i none = _mm_cmpeq_epi8(c, _mm_set1_epi8('9'));
                c = _mm_or_si128(_mm_andnot_si128(none, c),
                                 _mm_and_si128(none, _mm_set1_epi8('.')));
                _mm_storel_epi64(reinterpret_cast<__m128i*>(out + used_), c);
                used_ += 8;
                i += 16;
            }
#endif
            // The usual fields, one character and its comma each, in a run:
            // as many as the bytes and the room allow.
            const qsizetype stop = qMin(size - 1, i + 2 * (capacity - used_));
            while (i < stop && data[i + 1] == ',' && !separator[size_t(uchar(data[i]))]) {
                out[used_++] = codes[size_t(uchar(data[i]))];
                i += 2;
            }
            if (i >= size) break;
        }
        const char c = data[i++];
        if (c == ',') {
            // endField may reallocate display_, so out and capacity are taken again.
            endField();  // it makes room when there is none
            out = display_.data();
            capacity = display_.size();
        } else if (!separator[size_t(uchar(c))]) {
            if (fieldLength_ == 0) fieldFirst_ = c;
            if (fieldLength_ < 2) ++fieldLength_;
        }
    }
}

Failure PrizeCodeReader::finish(PrizeCodes* out) {
    auto fail = [](const QString& why, qint64 column = 0) {
        return damagedAt(QString(), column, why);
    };
    // A trailing comma leaves no field open, so "1,X," and "1,X" both give two codes.
    if (fieldLength_ > 0) endField();  // the last code without its comma
    if (!header_.startsWith("FP") || header_.size() > kHeaderLimit)
        return fail(QStringLiteral("su cabecera no empieza por \"FP\"."));
    const QString header = decodeWindows1252(header_);
    qsizetype digits = header.size();
    // The count is the trailing ASCII digits: "FP ABC 14" leaves digits at 7, with the count 14
    // and a blank before it.
    while (digits > 0 && header[digits - 1].isDigit() && header[digits - 1].unicode() < 128)
        --digits;
    bool ok = false;
    const qint64 count = header.mid(digits).toLongLong(&ok);
    // No digits, or no blank right before them as in "FP14", is refused.
    if (!ok || digits == header.size() || header[digits - 1] != QLatin1Char(' '))
        return fail(QStringLiteral("su cabecera no termina en el número de apuestas."));
    if (tooLong_)
        return fail(QStringLiteral("el código ") + QString::number(tooLongAt_) +
                        QStringLiteral(" tiene más de un carácter."),
                    tooLongAt_);
    display_.resize(used_);
    if (count != qint64(used_))
        return fail(QStringLiteral("tiene ") + QString::number(used_) +
                    QStringLiteral(" códigos y su cabecera dice ") + QString::number(count) +
                    QStringLiteral("."));
    out->header = header;
    out->display = std::move(display_);
    display_.clear();
    used_ = 0;
    return Failure();
}

Failure readPrizeCodeBytes(const QByteArray& bytes, PrizeCodes* out) {
    PrizeCodeReader reader;
    reader.feed(bytes);
    return reader.finish(out);
}

Failure readPrizeCodeFile(const QString& path, PrizeCodes* out) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return failureOf(FailureKind::Read, path,
                         (QFileInfo::exists(path) ? QStringLiteral("No se puede leer el archivo ")
                                                  : QStringLiteral("No existe el archivo ")) +
                             path);
    PrizeCodeReader reader;
    reader.expect(f.size());
    QByteArray block(kReadBlock, Qt::Uninitialized);
    for (;;) {
        const qint64 got = f.read(block.data(), kReadBlock);
        // A read error mid-file fails as Read and leaves out untouched, since finish is never
        // reached.
        if (got < 0)
            return failureOf(FailureKind::Read, path,
                             QStringLiteral("No se puede leer el archivo ") + path);
        if (got == 0) break;
        reader.feed(block.constData(), got);
    }
    Failure refused = reader.finish(out);
    if (refused) refused.file = path;
    return refused;
}

void PrizeList::setGrid(const PrizeCodes& codes, const QString& signs) {
    grid_ = true;
    lines_.clear();
    display_ = codes.display;
    headerLine_ = QStringLiteral("Filas   Des. de Quinielas. ") + codes.header +
                  QStringLiteral(" Filas=") + Str(rows()) +
                  QStringLiteral(" Col.= 122 Quiniela: ") + signs.toUpper() +
                  QString(22, QLatin1Char(' '));
}

void PrizeList::setLines(const QStringList& lines) {
    grid_ = false;
    display_.clear();
    headerLine_.clear();
    lines_ = lines;
}

void PrizeList::clear() {
    setLines({});
}

qint64 PrizeList::lineCount() const {
    return grid_ ? rows() + 2 : qint64(lines_.size());
}

// Row r, counted from 1, shows codes from (r - 1) * kPrizeRowCodes after its number; a last row
// with fewer codes is filled with blanks, so every row has kPrizeRowCodes of them.
int PrizeList::rowBytes(qint64 r, char* out) const {
    const int w = rowNumber(r, out);
    const qint64 from = (r - 1) * kPrizeRowCodes;
    const qint64 have = qBound(qint64(0), qint64(display_.size()) - from, qint64(kPrizeRowCodes));
    if (have > 0) std::memcpy(out + w, display_.constData() + from, size_t(have));
    std::memset(out + w + have, ' ', size_t(kPrizeRowCodes - have));
    return w + kPrizeRowCodes;
}

QString PrizeList::line(qint64 i) const {
    if (!grid_) return i >= 0 && i < lines_.size() ? lines_[qsizetype(i)] : QString();
    if (i == 0) return headerLine_;
    if (i == rows() + 1) return kLegend;
    if (i < 0 || i > rows()) return QString();
    char buffer[32 + kPrizeRowCodes];
    return decodeBytes(buffer, rowBytes(i, buffer));
}

// Blanks every code whose byte is in letters, in place; the header line and the legend are not
// touched, and plain lines are left alone.
void PrizeList::blank(const QByteArray& letters) {
    if (!grid_ || letters.isEmpty()) return;
    std::array<bool, 256> hit{};
    for (char c : letters) hit[size_t(uchar(c))] = true;
    char* d = display_.data();
    for (qsizetype i = 0; i < display_.size(); ++i)
        if (hit[size_t(uchar(d[i]))]) d[i] = ' ';
}

std::vector<qint64> PrizeList::search(const QString& text) const {
    std::vector<qint64> found;
    if (!grid_) {
        for (qsizetype i = 0; i < lines_.size(); ++i)
            if (lines_[i].contains(text)) found.push_back(i);
        return found;
    }
    bool lossless = true;
    const QByteArray wanted = encodeWindows1252(text, &lossless);
    // A character outside the single-byte set cannot be in any row.
    if (!lossless) return found;  // a row holds no such character
    // A single byte that is neither a blank nor a digit can only be among the codes, so the stored
    // bytes are scanned directly without building rows.
    if (wanted.size() == 1 && wanted[0] != ' ' && !(wanted[0] >= '0' && wanted[0] <= '9')) {
        // A letter is never in a row's number: look at its codes alone. Every
        // row is full but the last, which its blanks complete.
        const char* d = display_.constData();
        const qint64 n = display_.size();
        for (qint64 r = 1, from = 0; from < n; ++r, from += kPrizeRowCodes)
            if (std::memchr(d + from, wanted[0], size_t(qMin<qint64>(kPrizeRowCodes, n - from))))
                found.push_back(r);
        return found;
    }
    const std::string_view needle(wanted.constData(), size_t(wanted.size()));
    char buffer[32 + kPrizeRowCodes];
    const qint64 last = rows();
    // Any other text is looked for in each built row, its number included, so a match may span the
    // number and the codes.
    for (qint64 r = 1; r <= last; ++r) {
        const std::string_view row(buffer, size_t(rowBytes(r, buffer)));
        if (row.find(needle) != std::string_view::npos) found.push_back(r);
    }
    return found;
}

QString jumpText(qint64 lineCount, Jump jump) {
    switch (jump) {
        case Jump::Quarter:
            return Str(lineCount / 4);
        case Jump::Half:
            return Str(lineCount / 2);
        case Jump::ThreeQuarters:
            // Three quarters without multiplying the whole count: 10 gives 2 * 3 + 2 * 3 / 4 = 7.
            return Str(lineCount / 4 * 3 + (lineCount % 4) * 3 / 4);
    }
    return QString();
}

bool CopyBuffer::add(const QStringList& lines) {
    qint64 more = 0;
    // Each line counts with the CR LF that text() puts after it; a block that would pass the limit
    // is refused whole.
    for (const QString& l : lines) more += l.size() + 2;
    if (size_ + more > kCopyBufferLimit) return false;
    blocks_.append(lines);
    size_ += more;
    return true;
}

void CopyBuffer::clear() {
    blocks_.clear();
    size_ = 0;
}

QString CopyBuffer::text() const {
    QString out;
    out.reserve(qsizetype(size_));
    for (const QStringList& block : blocks_)
        for (const QString& l : block) out += l + QStringLiteral("\r\n");
    return out;
}

QStringList CopyBuffer::pasteLines() const {
    QStringList out;
    for (const QStringList& block : blocks_) {
        out += block;
        // Each block is followed by an empty line.
        out.append(QString());
    }
    return out;
}

}  // namespace mv
