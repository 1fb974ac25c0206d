#include "main/combination_file.h"

#include <QBuffer>
#include <QFile>

#include "base/atomic_file.h"
#include "base/quoted_values.h"

namespace mv {

bool combinationBytes(const QStringList& values, QByteArray* bytes, QString* error) {
    if (values.size() != kCombinationValueCount) {
        if (error)
            *error = QStringLiteral("Una combinación tiene %1 valores, no %2.")
                         .arg(kCombinationValueCount)
                         .arg(values.size());
        return false;
    }
    return quotedLinesBytes(values, bytes, error);
}

bool writeCombinationFile(const QString& path, const QStringList& values, QString* error) {
    QByteArray bytes;
    if (!combinationBytes(values, &bytes, error)) return false;
    return writeFileAtomically(path, bytes, error);
}

bool readCombination(QIODevice& device, QStringList* values, QString* error) {
    QStringList read;
    if (!readValuesFile(device, &read, error)) return false;
    if (read.size() < kCombinationValueCount) {
        if (error)
            *error = QStringLiteral("El archivo tiene %1 valores de los %2 de una combinación.")
                         .arg(read.size())
                         .arg(kCombinationValueCount);
        return false;
    }
    *values = read.mid(0, kCombinationValueCount);
    return true;
}

bool readCombination(const QByteArray& bytes, QStringList* values, QString* error) {
    QBuffer buffer;
    buffer.setData(bytes);
    return readCombination(buffer, values, error);
}

bool readCombinationFile(const QString& path, QStringList* values, QString* error) {
    QFile f(path);
    return readCombination(f, values, error);
}

}  // namespace mv
