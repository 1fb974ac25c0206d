/*
 * Converts between bytes and text in Windows-1252 and picks the encoding of text read from files.
 * A 256-entry table built at compile time decodes each byte by lookup, and byteOf maps each UTF-16
 * unit back. decodeText and readsAsUtf8 share one strict UTF-8 check, so they always agree on how
 * a text was read.
 */
#include "base/textfile.h"

#include <QFile>
#include <array>
#include <cstring>

#include "base/file_errors.h"

namespace mv {
namespace {

// The characters of bytes 0x80..0x9F; 0 marks the five bytes that hold none.
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The character of every byte; the five bytes that hold none stand for themselves.
constexpr std::array<char16_t, 256> kCharOfByte = [] {
    std::array<char16_t, 256> t{};
    // Every byte first stands for the code point of its own number, which holds for bytes below
    // 0x80 and from 0xA0.
    for (int b = 0; b < 256; ++b) t[b] = char16_t(b);
    for (int k = 0; k < 32; ++k)
        if (kHigh[k] != 0) t[0x80 + k] = kHigh[k];
    return t;
}();

// The byte of a character, -1 when Windows-1252 holds none for it. The five
// unassigned bytes stand for themselves.
int byteOf(char16_t u) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
    // Such a byte decodes to the code point of its own number, so that code point encodes back to
    // it and the byte survives a round trip.
    if (u <= 0x9F && kHigh[u - 0x80] == 0) return u;
    for (int k = 0; k < 32; ++k)
        if (kHigh[k] == u) return 0x80 + k;
    return -1;
}

bool encodable(char16_t u) {
    return byteOf(u) >= 0;
}

bool isStrictUtf8WithMultibyte(const QByteArray& bytes) {
    bool multibyte = false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        // ASCII goes by eight bytes at a time.
        quint64 eight;
        // memcpy reads the eight bytes without an unaligned load; no high bit set means eight
        // ASCII bytes.
        if (i + 8 <= n && (std::memcpy(&eight, p + i, 8), (eight & 0x8080808080808080ULL) == 0)) {
            i += 8;
            continue;
        }
        const unsigned char c = p[i];
        int extra;
        char32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        for (int k = 1; k <= extra; ++k) {
            // A sequence cut off by the end of the bytes is invalid.
            if (i + k >= n || (p[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and code points past 0x10FFFF are refused: E0 80 80 holds 0,
        // so those bytes are read as Windows-1252.
        if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        multibyte = true;
        i += extra + 1;
    }
    // Plain ASCII and empty input give false; Windows-1252 decodes both the same way.
    return multibyte;
}

}  // namespace

QString decodeWindows1252(const QByteArray& bytes) {
    QString out;
    out.resize(bytes.size());
    QChar* d = out.data();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) d[i] = QChar(kCharOfByte[p[i]]);
    return out;
}

QByteArray encodeWindows1252(const QString& text, bool* lossless) {
    QByteArray out;
    // One byte per UTF-16 unit, so a character stored as a surrogate pair gives two bytes.
    out.resize(text.size());
    char* o = out.data();
    const QChar* t = text.constData();
    const qsizetype n = text.size();
    bool ok = true;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = t[i].unicode();
        const int b = byteOf(u);
        if (b < 0) ok = false;
        o[i] = b < 0 ? '?' : char(b);
    }
    if (lossless) *lossless = ok;
    return out;
}

QString firstUnencodable(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (encodable(text[i].unicode())) continue;
        // A surrogate pair is one character: shown whole.
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        return text.mid(i, n);
    }
    return QString();
}

QString decodeText(const QByteArray& bytes) {
    if (isStrictUtf8WithMultibyte(bytes)) return QString::fromUtf8(bytes);
    return decodeWindows1252(bytes);
}

bool readsAsUtf8(const QByteArray& bytes) {
    return isStrictUtf8WithMultibyte(bytes);
}

char16_t windows1252Char(unsigned char byte) {
    return kCharOfByte[byte];
}

bool readTextFile(const QString& path, QString* text, QString* error) {
    QFile f(path);
    return readTextFile(f, text, error);
}

bool readTextFile(QIODevice& device, QString* text, QString* error) {
    // A device already open is read from where it stands; an open device that cannot read is
    // refused, not reopened.
    if (!device.isOpen() && !device.open(QIODevice::ReadOnly)) {
        if (error) *error = fileErrorText(device);
        return false;
    }
    if (!device.isReadable()) {
        if (error) *error = QStringLiteral("The file is not open for reading");
        return false;
    }
    *text = decodeText(device.readAll());
    return true;
}

}  // namespace mv
