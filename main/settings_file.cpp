/*
 * Reads and writes the settings file as quoted values, and converts price amounts between the two
 * notations players type. Reads go through readValuesFile from a device, bytes or a path. A write
 * lifts the file's read-only mark, writes through writeFileStaged, then sets the mark again. An
 * amount is first matched as a whole against hand-written shapes (plain, one thousands group,
 * Spanish). It is then turned into plain notation and read with Val.
 */
#include "main/settings_file.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <cmath>

#include "base/atomic_file.h"
#include "base/file_errors.h"
#include "base/file_mode.h"
#include "base/quoted_values.h"
#include "base/text.h"

namespace mv {

const QStringList& defaultSettingsItems() {
    // Fourteen items, one fewer than kSettingsItemCount; item 6 is kSettingsText.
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
    // quotedLinesBytes refuses an item that cannot be stored as it is, and its reason goes into
    // the Refused failure.
    if (!quotedLinesBytes(items, &bytes, &why)) return failureOf(FailureKind::Refused, path, why);
    const bool existed = QFile::exists(path);
    // Only an existing file is unprotected; if that fails, nothing is written and the lock failure
    // is returned.
    if (existed)
        if (const Failure locked = unprotectSettingsFile(path)) return locked;
    const Failure failure = writeFileStaged(path, bytes);
    // Protection is set again when the new file is in place or an old one still stands; a failed
    // write to a new path leaves no file to protect.
    if (failure.inPlace() || existed) {
        const Failure open = protectSettingsFile(path);
        // The protection result reaches the caller only through this out-parameter; the returned
        // failure stays the write's.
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
    // A missing file has nothing to protect and counts as success.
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

// The patterns' blanks and digits: ASCII only.
bool blank(QChar c) {
    // Space plus the characters from tab through carriage return.
    return c == QLatin1Char(' ') || (c >= QLatin1Char('\t') && c <= QLatin1Char('\r'));
}

bool digit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Whether `text` is a number between blanks, as `shape` reads what lies between
// its optional sign and its trailing blanks: `shape` gives where it stopped, or
// -1. Amounts are parsed for every field read, so no pattern is matched here.
template <typename Shape>
bool numberBetweenBlanks(QStringView text, Shape shape) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && blank(text[i])) ++i;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) ++i;
    i = shape(text, i);
    if (i < 0) return false;
    while (i < n && blank(text[i])) ++i;
    return i == n;
}

// "12", "12.", "12.5", ".5", between blanks.
bool plainNumber(QStringView text) {
    return numberBetweenBlanks(text, [](QStringView t, qsizetype i) -> qsizetype {
        const qsizetype start = i;
        while (i < t.size() && digit(t[i])) ++i;
        const bool whole = i > start;
        if (i < t.size() && t[i] == QLatin1Char('.')) {
            ++i;
            const qsizetype decimals = i;
            while (i < t.size() && digit(t[i])) ++i;
            // A lone point with no digits on either side is refused, as is an empty number.
            if (!whole && i == decimals) return -1;
        } else if (!whole) {
            return -1;
        }
        return i;
    });
}

// "60.000", "1.200": one point that groups thousands.
bool oneThousandsGroup(QStringView text) {
    return numberBetweenBlanks(text, [](QStringView t, qsizetype i) -> qsizetype {
        // A leading zero is refused, so "0.500" stays a plain half rather than five hundred.
        if (i >= t.size() || !digit(t[i]) || t[i] == QLatin1Char('0')) return -1;
        const qsizetype start = i;
        while (i < t.size() && digit(t[i]) && i - start < 3) ++i;
        if (i >= t.size() || t[i] != QLatin1Char('.')) return -1;
        ++i;
        for (int k = 0; k < 3; ++k, ++i)
            if (i >= t.size() || !digit(t[i])) return -1;
        return i;
    });
}

// "0,50", "1.200.000", "1.200.000,75", ",5": points that group thousands, then
// a decimal comma.
bool spanishNumber(QStringView text) {
    return numberBetweenBlanks(text, [](QStringView t, qsizetype i) -> qsizetype {
        const qsizetype start = i;
        while (i < t.size() && digit(t[i])) ++i;
        bool digits = i > start;
        if (i < t.size() && t[i] == QLatin1Char('.')) {
            // A point group needs one to three digits before its first point.
            if (i - start < 1 || i - start > 3) return -1;
            while (i < t.size() && t[i] == QLatin1Char('.')) {
                ++i;
                for (int k = 0; k < 3; ++k, ++i)
                    if (i >= t.size() || !digit(t[i])) return -1;
            }
            // A fourth digit after a group, as in "1.2000", is refused.
            if (i < t.size() && digit(t[i])) return -1;
        }
        if (i < t.size() && t[i] == QLatin1Char(',')) {
            ++i;
            const qsizetype decimals = i;
            while (i < t.size() && digit(t[i])) ++i;
            digits = digits || i > decimals;
        }
        return digits ? i : -1;
    });
}

}  // namespace

std::optional<double> readAmount(const QString& text) {
    if (!plainNumber(text) && !spanishNumber(text)) return std::nullopt;
    return parseAmount(text);
}

double parseAmount(const QString& text) {
    // Plain text that is not one thousands group ("0.5", "12") goes straight to Val; "60.000" is
    // left out here so that it reads as 60000.
    if (plainNumber(text) && !oneThousandsGroup(text)) return Val(text);
    QString s = text.trimmed();
    // A comma, more than one point, or a single thousands group marks Spanish notation:
    // "1.200.000,75" loses its points and becomes "1200000.75".
    const bool spanish =
        s.contains(QLatin1Char(',')) || s.count(QLatin1Char('.')) > 1 || oneThousandsGroup(text);
    if (spanish) {
        s.remove(QLatin1Char('.'));
        s.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    return Val(s);
}

QString plainAmount(const QString& text) {
    if (plainNumber(text) && !oneThousandsGroup(text)) return text;
    // Up to 15 significant digits, so "1.200.000" is stored as "1200000".
    return QString::number(parseAmount(text), 'g', 15);
}

QString amountText(double amount) {
    constexpr int kMostDecimals = 6;
    int decimals = 2;
    // Adds decimals from 2 up to 6 until rounding to them moves the amount by no more than a
    // relative 1e-9: 0.5 stays at 2 decimals, 0.125 needs 3.
    while (decimals < kMostDecimals) {
        const double scale = std::pow(10.0, decimals);
        if (std::fabs(std::round(amount * scale) / scale - amount) <=
            1e-9 * qMax(1.0, std::fabs(amount)))
            break;
        ++decimals;
    }
    // The pattern gets one zero per decimal, e.g. "#,##0.000" for 0.125.
    return Format(amount, QStringLiteral("#,##0.") + QString(decimals, QLatin1Char('0')),
                  QLocale(QLocale::Spanish, QLocale::Spain));
}

}  // namespace mv
