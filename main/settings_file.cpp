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

bool readSettings(QIODevice& device, QStringList* items, QString* error) {
    return readValuesFile(device, items, error);
}

bool readSettings(const QByteArray& bytes, QStringList* items, QString* error) {
    QBuffer buffer;
    buffer.setData(bytes);
    return readSettings(buffer, items, error);
}

bool readSettingsFile(const QString& path, QStringList* items, QString* error) {
    QFile f(path);
    return readSettings(f, items, error);
}

bool writeSettingsFile(const QString& path, const QStringList& items, QString* error) {
    QByteArray bytes;
    if (items.size() != kSettingsItemCount) {
        if (error) *error = QStringLiteral("La configuración tiene 15 valores.");
        return false;
    }
    if (!quotedLinesBytes(items, &bytes, error)) return false;
    QFile file(path);
    const bool existed = file.exists();
    if (existed) file.setPermissions(file.permissions() | QFile::WriteOwner);
    const bool ok = writeFileAtomically(path, bytes, error);
    if (ok || existed) protectSettingsFile(path);
    return ok;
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
