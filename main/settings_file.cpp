#include "main/settings_file.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>

#include "base/atomic_file.h"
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

Failure writeSettingsFile(const QString& path, const QStringList& items) {
    if (items.size() != kSettingsItemCount)
        return failureOf(FailureKind::Refused, path,
                         QStringLiteral("La configuración tiene 15 valores."));
    QByteArray bytes;
    QString why;
    if (!quotedLinesBytes(items, &bytes, &why)) return failureOf(FailureKind::Refused, path, why);
    QFile file(path);
    const bool existed = file.exists();
    if (existed) file.setPermissions(file.permissions() | QFile::WriteOwner);
    const Failure failure = writeFileStaged(path, bytes);
    if (!failure || existed) protectSettingsFile(path);
    return failure;
}

void protectSettingsFile(const QString& path) {
    QFile file(path);
    if (!file.exists()) return;
    file.setPermissions(file.permissions() & ~(QFile::WriteOwner | QFile::WriteUser |
                                               QFile::WriteGroup | QFile::WriteOther));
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
