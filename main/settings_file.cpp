#include "main/settings_file.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "base/atomic_file.h"
#include "base/file_errors.h"
#include "base/file_mode.h"
#include "base/quoted_values.h"
#include "base/text.h"

namespace mv {

const QStringList& defaultSettingsItems() {
    static const QStringList items = {
        QStringLiteral("2080"), QStringLiteral("True 09"), QStringLiteral("000640»"),
        QStringLiteral("0"),    QStringLiteral("0"),       kSettingsText,
        QStringLiteral("0.5"),  QStringLiteral("500000"),  QStringLiteral("60000"),
        QStringLiteral("900"),  QStringLiteral("120"),     QStringLiteral("9"),
        QStringLiteral("5"),    QStringLiteral("5"),
    };
    return items;
}

SettingsRead readSettings(QIODevice& device) {
    SettingsRead out;
    if (!readValuesFile(device, &out.items)) out.failure = readFailure(device);
    return out;
}

SettingsRead readSettings(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    return readSettings(buffer);
}

SettingsRead readSettingsFile(const QString& path) {
    QFile f(path);
    return readSettings(f);
}

Failure writeSettingsFile(const QString& path, const QStringList& items, Failure* unprotected) {
    if (items.size() != kSettingsItemCount)
        return failureOf(FailureKind::Refused, path,
                         QStringLiteral("La configuración tiene 15 valores."));
    QByteArray bytes;
    QString why;
    if (!quotedLinesBytes(items, &bytes, &why)) return failureOf(FailureKind::Refused, path, why);
    const bool existed = QFile::exists(path);
    if (existed)
        if (const Failure locked = unprotectSettingsFile(path)) return locked;
    const Failure failure = writeFileStaged(path, bytes);
    if (!failure || existed) {
        const Failure open = protectSettingsFile(path);
        if (unprotected) *unprotected = open;
    }
    return failure;
}

Failure unprotectSettingsFile(const QString& path) {
    int error = 0;
    if (setFileWritable(path, true, &error)) return Failure();
    return failureOf(FailureKind::Write, path,
                     QStringLiteral("No se puede quitar la protección contra escritura de ") +
                         QFileInfo(path).fileName() + QStringLiteral(": ") +
                         fileErrorReason(QFileDevice::PermissionsError, error),
                     error);
}

Failure protectSettingsFile(const QString& path) {
    if (!QFile::exists(path)) return Failure();
    int error = 0;
    if (setFileWritable(path, false, &error)) return Failure();
    return failureOf(FailureKind::Write, path,
                     QStringLiteral("El archivo ") + QFileInfo(path).fileName() +
                         QStringLiteral(" ha quedado sin protección contra escritura (") +
                         fileErrorReason(QFileDevice::PermissionsError, error) +
                         QStringLiteral(")."),
                     error);
}

namespace {

const QRegularExpression& plainNumber() {
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)\\s*$"));
    return re;
}

// "60.000", "1.200": one point that groups thousands.
const QRegularExpression& oneThousandsGroup() {
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?[1-9]\\d{0,2}\\.\\d{3}\\s*$"));
    return re;
}

}  // namespace

double parseAmount(const QString& text) {
    if (plainNumber().match(text).hasMatch() && !oneThousandsGroup().match(text).hasMatch())
        return Val(text);
    QString s = text.trimmed();
    const bool spanish = s.contains(QLatin1Char(',')) || s.count(QLatin1Char('.')) > 1 ||
                         oneThousandsGroup().match(text).hasMatch();
    if (spanish) {
        s.remove(QLatin1Char('.'));
        s.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    return Val(s);
}

QString plainAmount(const QString& text) {
    if (plainNumber().match(text).hasMatch() && !oneThousandsGroup().match(text).hasMatch())
        return text;
    return QString::number(parseAmount(text), 'g', 15);
}

}  // namespace mv
