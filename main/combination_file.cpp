/*
 * Checks, writes and reads combination files, one quoted value per line. Each of the 227 values
 * has a kind fixed by its index, and valueError holds the rule for each kind. The same check runs
 * before writing, so a refused value never reaches the disk, and after reading, so a damaged file
 * yields no values. Messages name a value by what it means to the user, which nameOf works out
 * from its index. All three read functions go through the device reader; writing builds the bytes
 * first and then stages them into place.
 */
#include "main/combination_file.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <cmath>

#include "base/atomic_file.h"
#include "base/quoted_values.h"
#include "base/textfile.h"
#include "model/limit_code.h"
#include "model/signs.h"

namespace mv {

namespace {

// What each of the 227 values holds, in the order of the file.
enum class Kind { Text, Matchday, Cell, Limit, Result, Price };

// Indexes start at 0. Worked: 150 falls in 137..153 and is a limit; 210 falls in 203..217 and is a
// cell; 0, 169..200, 202 and 219 fall through to Text.
Kind kindOf(int index) {
    if (index == 1) return Kind::Matchday;
    if ((index >= 2 && index <= 136) || (index >= 203 && index <= 217)) return Kind::Cell;
    if ((index >= 137 && index <= 153) || index == 218) return Kind::Limit;
    if (index >= 154 && index <= 168) return Kind::Result;
    if (index == 201 || index >= 220) return Kind::Price;
    return Kind::Text;
}

// The value as the user knows it, for the messages.
QString nameOf(int index) {
    if (index == 0) return QStringLiteral("la ruta de la combinación");
    if (index == 1) return QStringLiteral("la jornada");
    if (index >= 2 && index <= 61) {
        // Sixty cells in four runs of 15. Worked: index 20 gives column 18/15 = 1 and match 18%15
        // + 1 = 4, so "el partido 4 del grupo G1".
        const int column = (index - 2) / 15, match = (index - 2) % 15 + 1;
        return column == 0 ? QStringLiteral("el partido %1 de la columna general").arg(match)
                           : QStringLiteral("el partido %1 del grupo G%2").arg(match).arg(column);
    }
    if ((index >= 62 && index <= 136) || (index >= 203 && index <= 217)) {
        // Five bases of 15 start at 62, then base 6 starts at 203. Worked: index 205 gives C6,
        // match 3.
        const int base = index <= 136 ? (index - 62) / 15 + 1 : 6;
        const int match = index <= 136 ? (index - 62) % 15 + 1 : index - 202;
        return QStringLiteral("el partido %1 de la columna base C%2").arg(match).arg(base);
    }
    if ((index >= 137 && index <= 153) || index == 218) {
        // Boxes 1 to 12 are V, X and 2 for the general column and G1 to G3; boxes 13 to 18 are the
        // limits of C1 to C6, with box 18 stored at index 218. Worked: 141 is box 5, so group 1
        // and sign X.
        const int box = index == 218 ? 18 : index - 136;
        if (box >= 13) return QStringLiteral("el límite de la columna base C%1").arg(box - 12);
        static const char* const kinds[3] = {"V", "X", "2"};
        const int group = (box - 1) / 3;
        const QString sign = QString::fromLatin1(kinds[(box - 1) % 3]);
        return group == 0 ? QStringLiteral("el límite de %1 de la columna general").arg(sign)
                          : QStringLiteral("el límite de %1 del grupo G%2").arg(sign).arg(group);
    }
    if (index >= 154 && index <= 168)
        return QStringLiteral("el resultado del partido %1").arg(index - 153);
    if (index >= 169 && index <= 183)
        return QStringLiteral("el nombre del partido %1").arg(index - 168);
    if (index == 201 || index == 220) return QStringLiteral("el coste de la apuesta");
    // Indexes 221 to 226 give 15 down to 10 hits.
    if (index >= 221) return QStringLiteral("el premio de %1 aciertos").arg(236 - index);
    if ((index >= 193 && index <= 197) || index == 202)
        return QStringLiteral("la casilla de resultado de un filtro");
    // The indexes left over, 184..192, 198..200 and 219, are all named as the count.
    return QStringLiteral("el recuento");
}

bool isControl(QChar c) {
    // C0 controls, plus DEL and the C1 range, 0x7F..0x9F.
    return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F);
}

// A price as the file writes it (" .5", " 120", " 1.5E+16"): a plain number,
// not below zero.
bool isPrice(const QString& value) {
    // The pattern allows a '+' and an exponent but no '-', so a negative price fails here.
    static const QRegularExpression number(
        QStringLiteral("^\\s*\\+?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    if (!number.match(value).hasMatch()) return false;
    bool ok = false;
    const double x = value.trimmed().toDouble(&ok);
    // An exponent too large for a double is rejected, either through `ok` or through isfinite.
    return ok && std::isfinite(x);
}

// Why value `index` cannot stand in a combination, "" when it can.
QString valueError(int index, const QString& value) {
    // Control characters and double quotes are refused for every kind, since each value is written
    // inside double quotes.
    for (QChar c : value) {
        if (isControl(c)) return QStringLiteral("lleva un carácter de control");
        if (c == QLatin1Char('"')) return QStringLiteral("lleva comillas dobles");
    }
    switch (kindOf(index)) {
        case Kind::Text:
            return QString();
        case Kind::Matchday:
            // A matchday is checked only for length: up to two characters, empty included.
            return value.size() <= 2
                       ? QString()
                       : QStringLiteral("no es una jornada (dos caracteres a lo sumo)");
        case Kind::Cell:
            return SignSet::fromWrittenCell(value)
                       ? QString()
                       : QStringLiteral(
                             "no es una casilla de signos (1, X, 2, 1X, 12, X2, 1X2 "
                             "o vacía)");
        case Kind::Limit:
            return LimitCode(value).isWellFormed()
                       ? QString()
                       : QStringLiteral("no es un código de límites (cifras 0123456789abcde)");
        case Kind::Result:
            // A result is empty or a single character that signIndex recognises.
            return value.isEmpty() || (value.size() == 1 && signIndex(value[0]) >= 0)
                       ? QString()
                       : QStringLiteral("no es un resultado (1, X, 2 o vacío)");
        case Kind::Price:
            return isPrice(value) ? QString() : QStringLiteral("no es un importe");
    }
    return QString();
}

// A value in a message: short, and without what would break the message's lines.
QString shown(const QString& value) {
    // Worked: a 50-character value shows its first 40 characters and an ellipsis, with any control
    // character turned into '?'.
    QString out = value.left(40);
    for (QChar& c : out)
        if (isControl(c)) c = QLatin1Char('?');
    return out + (value.size() > 40 ? QStringLiteral("…") : QString());
}

QString deviceName(const QIODevice& device) {
    const auto* f = qobject_cast<const QFileDevice*>(&device);
    // A buffer has no file name, so messages from reading bytes carry an empty one.
    return f ? f->fileName() : QString();
}

QString describe(int index, const QString& value, const QString& why) {
    return nameOf(index) + QStringLiteral(" («") + shown(value) + QStringLiteral("») ") + why;
}

}  // namespace

Failure combinationBytes(const QStringList& values, QByteArray* bytes) {
    // The count is checked first, so the indexed loop below stays in range.
    if (values.size() != kCombinationValueCount)
        return failureOf(FailureKind::Refused, QString(),
                         QStringLiteral("Una combinación tiene %1 valores, no %2.")
                             .arg(kCombinationValueCount)
                             .arg(values.size()));
    // A file that could not be opened again is not written.
    for (int i = 0; i < kCombinationValueCount; ++i) {
        // Only the first failing value, in file order, is reported; its column counts from 1.
        const QString why = valueError(i, values[i]);
        if (why.isEmpty()) continue;
        QString text = describe(i, values[i], why) + QLatin1Char('.');
        // Names begin in lower case to fit inside sentences, so the message capitalises the name
        // when it opens the sentence.
        text[0] = text[0].toUpper();
        Failure refused = failureOf(FailureKind::Refused, QString(), text);
        refused.column = i + 1;
        return refused;
    }
    QString why;
    // quotedLinesBytes may still refuse the list; its reason is passed on unchanged.
    if (!quotedLinesBytes(values, bytes, &why))
        return failureOf(FailureKind::Refused, QString(), why);
    return Failure();
}

Failure writeCombinationFile(const QString& path, const QStringList& values) {
    QByteArray bytes;
    if (Failure refused = combinationBytes(values, &bytes)) {
        // combinationBytes leaves the file empty; the path is added here so the message can name
        // it.
        refused.file = path;
        return refused;
    }
    return writeFileStaged(path, bytes);
}

CombinationRead readCombination(QIODevice& device) {
    CombinationRead out;
    QString text;
    if (!readTextFile(device, &text)) {
        out.failure = readFailure(device);
        return out;
    }
    const QString file = deviceName(device);
    const QList<QuotedValue> read = readQuotedValueLines(text);
    // Values after the 227th are ignored; too few is reported as damage at position 0, with no
    // line of its own.
    if (read.size() < kCombinationValueCount) {
        out.failure = damagedAt(file, 0,
                                QStringLiteral("El archivo tiene %1 valores de los %2 de una "
                                               "combinación.")
                                    .arg(read.size())
                                    .arg(kCombinationValueCount));
        return out;
    }
    // Every value is checked before any is taken: a damaged file changes nothing.
    QStringList taken;
    taken.reserve(kCombinationValueCount);
    for (int i = 0; i < kCombinationValueCount; ++i) {
        const QuotedValue& v = read[i];
        // A value whose quotes do not close is refused before its content is checked.
        const QString why =
            v.clean ? valueError(i, v.text) : QStringLiteral("tiene las comillas mal cerradas");
        if (!why.isEmpty()) {
            out.failure = damagedAt(file, v.line, describe(i, v.text, why) + QLatin1Char('.'));
            return out;
        }
        taken << v.text;
    }
    // Values are assigned only after all 227 pass, so any failure leaves `values` empty.
    out.values = taken;
    return out;
}

CombinationRead readCombination(const QByteArray& bytes) {
    // The bytes are read through a buffer so they go through the same checks as a file.
    QBuffer buffer;
    buffer.setData(bytes);
    return readCombination(buffer);
}

CombinationRead readCombinationFile(const QString& path) {
    // The file's name becomes the one messages give, through deviceName.
    QFile f(path);
    return readCombination(f);
}

}  // namespace mv
