/*
 * Parses, defaults, rebuilds and rewrites the slip-printer items of the settings file. Items
 * arrive as a list from readSettingsFile and are parsed leniently, with bad sizes and steps
 * replaced. slipSettingsFromBoxes parses the window's boxes the same way. When saving,
 * savedSlipSettingsBytes first rejects any text that cannot sit between quotes or in Windows-1252,
 * then builds the ten lines. replaceSlipSettingsFile then lifts the file's read-only protection,
 * writes through a staged file and protects it again.
 */
#include "output/slip_settings.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

#include "base/atomic_file.h"
#include "base/text.h"
#include "base/textfile.h"
#include "main/settings_file.h"

namespace mv {

namespace {

const QString kSizes = QStringLiteral("7 8 9 10 11 12");
const QString kBoldLetters = QStringLiteral("FfTt True");

// A value rounded to the nearest whole number, kept within 32 bits.
qint64 rounded(double v) {
    // NaN has no integer to round to, so it becomes 0. Infinities are clamped like any other
    // out-of-range value.
    if (std::isnan(v)) return 0;
    constexpr double lo = std::numeric_limits<qint32>::min(),
                     hi = std::numeric_limits<qint32>::max();
    // llround rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
    return qint64(std::llround(std::clamp(v, lo, hi)));
}

// "True" when the first character is one of "T", "t", " ", "r", "u", "e".
QString boldFlag(const QString& text) {
    // "False" starts with "F" at index 0 and gives "False", "true" starts with "t" at index 3 and
    // gives "True", and an empty text gives "False".
    return !text.isEmpty() && kBoldLetters.indexOf(text.at(0)) >= 2 ? QStringLiteral("True")
                                                                    : QStringLiteral("False");
}

QString numberText(double v) {
    // With fifteen significant digits, whole values print without a decimal point. So 9.0 becomes
    // "9", which can be found in kSizes, and 0.5 stays "0.5".
    return QString::number(v, 'g', 15);
}

bool isNumber(const QString& text) {
    // Accepts an optional sign and a plain decimal with surrounding blanks, such as " 640 ", "-3."
    // or ".5". Exponents and thousands separators do not match.
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)\\s*$"));
    return re.match(text).hasMatch();
}

QString quoted(const QString& s) {
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// Why `text` cannot stand between double quotes in the file, "" when it can.
QString unstorable(const QString& what, const QString& text) {
    // Quotes and control characters are reported before unencodable characters. Only the first
    // problem found is returned.
    for (QChar c : text) {
        if (c == QLatin1Char('"')) return what + QStringLiteral(" no puede llevar comillas (\").");
        if (c.unicode() < 32 || c.unicode() == 127)
            return what + QStringLiteral(" no puede llevar caracteres de control.");
    }
    const QString bad = firstUnencodable(text);
    if (!bad.isEmpty())
        return what + QStringLiteral(" lleva el carácter «") + bad +
               QStringLiteral("», que el archivo de configuración no puede guardar.");
    return QString();
}

}  // namespace

bool slipSettingsFromItems(const QStringList& items, SlipSettingsFile* out) {
    // Fourteen items are required because items 7 to 14 are read unconditionally below.
    if (items.size() < 14) return false;
    SlipSettings& s = out->settings;
    // The block top is taken as read, without correction; correctSlipSettings handles it.
    s.bloqueVertical = rounded(Val(items[0]));
    // Item 2 packs the bold flag and the size into one text, so the default "True 09" yields
    // "True" and size 9.
    s.negrita = boldFlag(RTrim(Left(items[1], 5)));
    s.tamFuente = Val(Right(items[1], 2));
    if (!kSizes.contains(numberText(s.tamFuente))) s.tamFuente = 9;
    // Item 3 packs the step and the mark in the same way: "000640»" gives step 640 and mark "»".
    s.pasoApuesta = rounded(Val(Left(items[2], 6)));
    if (s.pasoApuesta < 100) s.pasoApuesta = 640;
    s.signoMarca = Right(items[2], 1);
    s.bloqueLateral = rounded(Val(Left(items[3], 6)));
    s.verticalidad = rounded(Val(items[4]));
    // An item 6 shorter than 30 characters is replaced by kSettingsText.
    out->item6 = items[5].size() < 30 ? kSettingsText : items[5];
    for (int i = 0; i < 8; ++i) out->preciosAjustes[i] = Val(items[6 + i]);
    return true;
}

SlipSettingsRead readSlipSettings(const QString& path) {
    SlipSettingsRead out;
    // A missing file is signalled through `missing` rather than as a failure, and nothing else is
    // filled in.
    if (!QFile::exists(path)) {
        out.missing = true;
        return out;
    }
    const SettingsRead read = readSettingsFile(path);
    if (read.failure) {
        out.failure = read.failure;
        return out;
    }
    const QStringList& items = read.items;
    if (!slipSettingsFromItems(items, &out.file))
        out.failure = damagedAt(
            path, 0, QStringLiteral("tiene %1 valores y necesita al menos 14").arg(items.size()));
    return out;
}

QByteArray defaultSlipSettingsBytes(const QString& item6, const QString& title) {
    // The defaults form a single line of 15 items ended by CR LF, with item 6 replaced by the same
    // rule used when reading.
    const QString text = QStringLiteral("2080,\"True 09\",\"000640»\",0,0,") +
                         quoted(item6.size() < 30 ? kSettingsText : item6) +
                         QStringLiteral(",0.5,500000,60000,900,120,9,5,5,") + quoted(title) +
                         QStringLiteral("\r\n");
    return encodeWindows1252(text);
}

Failure writeDefaultSlipSettings(const QString& path, const QString& item6, const QString& title,
                                 Failure* unprotected) {
    // An existing file, even an unreadable one, is left alone and reported as success.
    if (QFile::exists(path)) return Failure();  // never over a file that is there
    QString checked = title;
    // A title that could not stand between quotes is dropped to empty instead of failing the
    // write.
    if (!unstorable(QString(), title).isEmpty()) checked.clear();
    const Failure f = writeFileStaged(path, defaultSlipSettingsBytes(item6, checked));
    // Protection is attempted only when the staged write put the file in place, including the
    // unconfirmed case. Any other write failure is returned as it is.
    if (!f.inPlace()) return f;
    // In place, if unconfirmed: it is protected as any file written.
    const Failure open = protectSettingsFile(path);
    if (unprotected) *unprotected = open;
    return f;
}

SlipSettings slipSettingsFromBoxes(SlipSettingsBoxes* b) {
    SlipSettings s;
    s.bloqueVertical = rounded(Val(b->vertical));
    s.pasoApuesta = rounded(Val(b->step));
    if (s.pasoApuesta < 100) s.pasoApuesta = 640;
    s.negrita = boldFlag(b->bold);
    // The box itself is changed so that the saved text carries the same "x" that is put in force.
    if (b->mark.isEmpty()) b->mark = QStringLiteral("x");
    // Only the first character of the mark box is used for drawing, while the saved file keeps the
    // whole box text.
    s.signoMarca = b->mark.left(1);
    s.tamFuente = Val(b->size);
    if (!kSizes.contains(b->size)) s.tamFuente = 9;
    s.bloqueLateral = rounded(Val(b->lateral));
    s.verticalidad = rounded(Val(b->fine));
    return s;
}

Failure savedSlipSettingsBytes(const SlipSettingsBoxes& b, const SlipSettings& s,
                               const QString& item6, const std::array<double, 8>& precios,
                               const QString& title, QByteArray* bytes) {
    // The references point into `b` and the other parameters, so the table is valid only during
    // this call.
    const struct {
        const char* what;
        const QString& text;
    } typed[] = {
        {"Mueve Bloque Vertical", b.vertical},
        {"Paso de Apuesta", b.step},
        {"Signo a usar", b.mark},
        {"Mueve Bloque Lateral", b.lateral},
        {"Verticalidad de líneas", b.fine},
        {"El título del último archivo", title},
        {"El sexto valor del archivo", item6},
    };
    // Each text is checked in table order, and the first reason found is returned. Nothing is
    // built until every text passes.
    for (const auto& t : typed) {
        const QString why = unstorable(QString::fromUtf8(t.what), t.text);
        if (!why.isEmpty()) return failureOf(FailureKind::Refused, QString(), why);
    }
    // Item 2 is rebuilt from the settings in force, not from the boxes. Bold "True" with size 9
    // gives "True 09"; "False" with size 12 gives "False12".
    const QString item2 =
        s.negrita.leftJustified(5, QLatin1Char(' ')) +
        QString::number(std::llround(s.tamFuente)).rightJustified(2, QLatin1Char('0'));
    // A numeric step is written zero-padded to six digits, so "640" becomes "000640". This fills
    // exactly the six leading characters that slipSettingsFromItems reads back as the step. A
    // non-numeric step is written as typed.
    const QString step = isNumber(b.step) ? Format(Val(b.step), QStringLiteral("000000")) : b.step;
    const QString crlf = QStringLiteral("\r\n");
    QString text = quoted(b.vertical) + QLatin1Char(',') + quoted(item2) + QLatin1Char(',') +
                   quoted(step + b.mark) + QLatin1Char(',') + quoted(b.lateral) + QLatin1Char(',') +
                   quoted(b.fine) + QLatin1Char(',') + quoted(item6) + crlf;
    // The eight prices follow one per line, unquoted, in numberText form.
    for (double p : precios) text += numberText(p) + crlf;
    text += quoted(title) + crlf;
    bool lossless = true;
    *bytes = encodeWindows1252(text, &lossless);
    // The encoding is checked again over the whole text, which also covers item 2 and the price
    // lines.
    if (!lossless)
        return failureOf(
            FailureKind::Refused, QString(),
            QStringLiteral("La configuración lleva caracteres que el archivo no puede guardar."));
    return Failure();
}

Failure replaceSlipSettingsFile(const QString& path, const QByteArray& bytes,
                                Failure* unprotected) {
    // If the protection cannot be lifted, the function stops here, before anything is written.
    if (QFile::exists(path))
        if (const Failure locked = unprotectSettingsFile(path)) return locked;
    const Failure f = writeFileStaged(path, bytes);
    // Protection is restored whether or not the write succeeded. Its own failure goes only to
    // `unprotected`, never into the result.
    const Failure open = protectSettingsFile(path);
    if (unprotected) *unprotected = open;
    return f;
}

}  // namespace mv
