// Text files of comma-separated values, strings between double quotes, as the
// program's settings and combination files store them.
#pragma once

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace mv {

// Reads every value of `text`. A value ends at a comma or a line end (CR, LF or
// CR LF, mixed freely with commas); a quoted value loses its quotes and keeps
// every character between them, commas included; an unquoted value loses its
// outer blanks. An empty line gives no value.
QStringList readQuotedValues(const QString& text);
// The same values with where each stands, for readers that check them.
struct QuotedValue {
    QString text;
    int line = 0;       // the line (from 1) the value starts on; CR LF, CR or LF end a line
    bool clean = true;  // false: its quote is never closed, or text after it was dropped
};
QList<QuotedValue> readQuotedValueLines(const QString& text);
// Every value of a whole text file; false when it cannot be read.
bool readValuesFile(const QString& path, QStringList* values, QString* error = nullptr);
// The same from what is left of `device`, opened for reading when closed.
bool readValuesFile(QIODevice& device, QStringList* values, QString* error = nullptr);

// Values are written as strings between double quotes (a double quote inside
// one cannot be stored and is dropped) and numbers bare.
// Values one per line, each line ended by CR LF.
QString writeValuesPerLine(const QVariantList& values);
// Values on one line separated by commas, ended by CR LF.
QString writeValuesOneLine(const QVariantList& values);

// The bytes of a file of string values, each between double quotes on its own
// line ended by CR LF, in Windows-1252. Nothing is ever changed on the way: a
// value holding a double quote, a line break or a character that Windows-1252
// lacks gives false, with the reason naming the value, and no bytes.
bool quotedLinesBytes(const QStringList& values, QByteArray* bytes, QString* error = nullptr);

}  // namespace mv
