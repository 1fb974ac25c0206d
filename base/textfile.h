// Text files as the program reads and writes them: Windows-1252 with CR LF line
// ends, and on reading also UTF-8 and bare LF.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace mv {

QString decodeWindows1252(const QByteArray& bytes);
// Characters that Windows-1252 cannot hold become "?"; `lossless` tells whether any did.
QByteArray encodeWindows1252(const QString& text, bool* lossless = nullptr);
// The first character of `text` that Windows-1252 cannot hold, "" when none.
QString firstUnencodable(const QString& text);
// Valid UTF-8 with at least one multi-byte character is read as UTF-8, anything else
// as Windows-1252 (plain ASCII reads the same either way).
QString decodeText(const QByteArray& bytes);
// Whether decodeText reads `bytes` as UTF-8; if not, each byte is the
// character windows1252Char gives.
bool readsAsUtf8(const QByteArray& bytes);
// The character of a byte in Windows-1252; the five bytes that hold none stand
// for themselves.
char16_t windows1252Char(unsigned char byte);

// Reads a whole text file; false when it cannot be read.
bool readTextFile(const QString& path, QString* text, QString* error = nullptr);
// The same from what is left of `device`, opened for reading when closed.
bool readTextFile(QIODevice& device, QString* text, QString* error = nullptr);

}  // namespace mv
