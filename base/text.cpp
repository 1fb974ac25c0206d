/*
 * Renders numbers and cuts text for display: signed numbers with a blank where a plus would stand,
 * hexadecimal, substrings counted from 1 that clamp instead of failing, file names fitted to a
 * field, and number and text patterns filled place by place. No function keeps state; Format and
 * FormatText read their pattern once to find its places, then fill them.
 */
#include "base/text.h"

#include <QRegularExpression>
#include <cmath>

namespace mv {

QString Str(qint64 n) {
    return n < 0 ? QString::number(n) : QLatin1Char(' ') + QString::number(n);
}

QString StrReal(double x) {
    // The 'g' form with fifteen significant digits, of the magnitude only: the sign comes back
    // below as a minus or a blank. 0.5 gives "0.5", then ".5"; 1e20 gives "1e+20", then "1E+20".
    QString digits = QString::number(std::fabs(x), 'g', 15);
    if (digits.startsWith(QLatin1String("0."))) digits.remove(0, 1);
    if (digits.contains(QLatin1Char('e'))) digits = digits.toUpper();
    return (x < 0 ? QLatin1String("-") : QLatin1String(" ")) + digits;
}

QString printItem(qint64 n) {
    return Str(n) + QLatin1Char(' ');
}

QString Hex(qint64 n) {
    return QString::number(n, 16).toUpper();
}

QString Mid(const QString& s, qsizetype start, qsizetype length) {
    // Mid("abc", 0, 2) is "ab", Mid("abc", 5) is "", and a negative length takes the rest.
    if (start < 1) start = 1;
    if (start > s.size()) return QString();
    if (length < 0) return s.mid(start - 1);
    return s.mid(start - 1, length);
}

QString Left(const QString& s, qsizetype n) {
    return n <= 0 ? QString() : s.left(n);
}

QString Right(const QString& s, qsizetype n) {
    return n <= 0 ? QString() : s.right(n);
}

QString shownPath(const QString& path, qsizetype width, QStringView mark) {
    QString shown = path;
    shown.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype slash = shown.lastIndexOf(QLatin1Char('/'));
    // A name at the root or with no folder has nothing dropped before it.
    if (slash <= 0) return Right(shown, width);
    const QString name = shown.mid(slash + 1);
    // With width 12, "C:\docs\notes.txt" gives "notes.txt", since ".../notes.txt" needs 13; with
    // width 20 it gives ".../notes.txt".
    if (mark.size() + name.size() <= width) return mark.toString() + name;
    return Right(name, width);
}

double Val(const QString& s) {
    qsizetype i = 0;
    while (i < s.size() && (s[i] == QLatin1Char(' ') || s[i] == QLatin1Char('\t'))) ++i;
    // Only blanks and tabs are skipped before the anchored match: "  1e3x" gives 1000, "1e" gives
    // 1 because an exponent needs digits, and "x1" gives 0.
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const auto m = number.match(s.mid(i));
    return m.hasMatch() ? m.captured(0).toDouble() : 0.0;
}

QString RTrim(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == QLatin1Char(' ')) --n;
    return s.left(n);
}

QString Format(double value, const QString& pattern, const QLocale& locale) {
    // Split the pattern into its numeric part and the literal text around it.
    qsizetype first = -1, last = -1;
    // first marks the first digit place; last may end on a separator, which the loop below takes
    // back, so in "#,##0." the point joins the suffix.
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (first < 0) first = i;
            last = i;
        } else if ((c == QLatin1Char(',') || c == QLatin1Char('.')) && first >= 0) {
            last = qMax(last, i);
        }
    }
    if (first < 0) return pattern;
    // A separator after the last digit place belongs to the literal text.
    while (last > first && pattern[last] != QLatin1Char('0') && pattern[last] != QLatin1Char('#'))
        --last;
    // From "Total: #,##0.00 €" come the prefix "Total: ", the body "#,##0.00" and the suffix " €".
    const QString prefix = pattern.left(first);
    const QString suffix = pattern.mid(last + 1);
    const QString body = pattern.mid(first, last - first + 1);

    const qsizetype point = body.indexOf(QLatin1Char('.'));
    const QString intPart = point < 0 ? body : body.left(point);
    const QString fracPart = point < 0 ? QString() : body.mid(point + 1);
    const bool grouping = intPart.contains(QLatin1Char(','));
    const int minIntDigits = int(intPart.count(QLatin1Char('0')));
    int decimals = 0;
    for (QChar c : fracPart)
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) ++decimals;

    const bool negative = value < 0;
    // Rounded in units of the last decimal place: 1234.5 with two places gives 123450, split into
    // "1234" and "50"; 0.05 gives 5, padded below to "005" so that an integer digit exists.
    const double scaled = std::round(std::fabs(value) * std::pow(10.0, decimals));
    QString digits = QString::number(scaled, 'f', 0);
    while (digits.size() <= decimals) digits.prepend(QLatin1Char('0'));
    QString intDigits = digits.left(digits.size() - decimals);
    QString fracDigits = digits.right(decimals);

    // Optional decimal places at the right end drop their trailing zeros.
    for (qsizetype i = fracPart.size() - 1, d = decimals - 1; i >= 0 && d >= 0; --i) {
        const QChar c = fracPart[i];
        if (c != QLatin1Char('#') && c != QLatin1Char('0')) continue;
        if (c == QLatin1Char('#') && fracDigits.endsWith(QLatin1Char('0'))) {
            fracDigits.chop(1);
            --d;
        } else {
            break;
        }
    }

    // Leading zeros come back only as the pattern's zeros: 0.05 reads ".05" under "#.00" and
    // "0.05" under "0.00".
    intDigits.remove(QRegularExpression(QStringLiteral("^0+")));
    while (intDigits.size() < minIntDigits) intDigits.prepend(QLatin1Char('0'));
    if (grouping && intDigits.size() > 3) {
        const QString sep = locale.groupSeparator();
        for (qsizetype i = intDigits.size() - 3; i > 0; i -= 3) intDigits.insert(i, sep);
    }
    QString out = intDigits;
    // When every optional decimal was dropped the point goes too: 2.0 under "0.##" gives "2".
    if (point >= 0 && (!fracDigits.isEmpty() || fracPart.isEmpty()))
        out += locale.decimalPoint() + fracDigits;
    // A value that rounds to nothing shows no minus: -0.001 under "0.00" gives "0.00".
    const bool allZero = !out.contains(QRegularExpression(QStringLiteral("[1-9]")));
    if (negative && !allZero) out.prepend(QLatin1Char('-'));
    return prefix + out + suffix;
}

QString FormatText(const QString& text, const QString& pattern) {
    const bool leftAlign = pattern.startsWith(QLatin1Char('!'));
    const QString body = leftAlign ? pattern.mid(1) : pattern;
    const qsizetype places = body.count(QLatin1Char('@'));
    if (places == 0) return body + text;
    // The places take the text's characters, the other characters of the pattern
    // stay where they stand; a text longer than its places keeps its surplus
    // beside the first place (right-aligned) or the last one (left-aligned).
    const qsizetype pad = qMax<qsizetype>(0, places - text.size());
    const qsizetype surplus = qMax<qsizetype>(0, text.size() - places);
    QString out;
    qsizetype place = 0, next = 0;
    for (const QChar ch : body) {
        if (ch != QLatin1Char('@')) {
            out += ch;
            continue;
        }
        if (leftAlign) {
            out += next < text.size() ? text[next++] : QLatin1Char(' ');
            // "abcd" in "!@@" gives "abcd"; "ab" in "!@@@@" gives "ab  ".
            if (place == places - 1 && surplus > 0) out += text.mid(next);
        } else if (place < pad) {
            out += QLatin1Char(' ');
        } else {
            const qsizetype take = place == pad ? 1 + surplus : 1;
            out += text.mid(next, take);
            next += take;
        }
        ++place;
    }
    return out;
}

}  // namespace mv
