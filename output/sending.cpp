/*
 * Builds the texts around printing and the official bet files. It screens a typed address before
 * it reaches the mail program, writes the body of the sheet's mail, and formats a cost in euros
 * and pesetas. It also describes or checks the AD243 file through Ad243Reader. The functions share
 * no state.
 */
#include "output/sending.h"

#include <QFile>
#include <QFileInfo>

#include "base/file_errors.h"
#include "base/text.h"
#include "output/ad243.h"
#include "output/listing.h"

namespace mv {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
// Pesetas per euro, the fixed conversion rate, used for the second amount.
constexpr double kPesetas = 166.386;
}  // namespace

QString typedAddress(const QString& answer) {
    const QString a = answer.trimmed();
    return a.size() < 6 ? QString() : a;
}

QString addressProblem(const QString& address) {
    // Zero or several both fail: "ab" and "a@b@c" stop here.
    if (address.count(QLatin1Char('@')) != 1)
        return QStringLiteral("La dirección debe tener una sola @.");
    if (address.startsWith(QLatin1Char('-')))
        return QStringLiteral("La dirección no puede empezar por -.");
    // Characters are checked in order, and the first offending one decides the message.
    for (const QChar c : address) {
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return QStringLiteral("La dirección no puede tener espacios ni caracteres de control.");
        // A scheme ("mailto:") or an escape ("%2C") would let the mail program read
        // more than one recipient, or another header, out of one address. The
        // scheme is named only to one who typed it.
        if (c == QLatin1Char(':'))
            return address.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive)
                       ? QStringLiteral("Escriba la dirección sola, sin «mailto:» delante.")
                       : QStringLiteral("La dirección no puede tener dos puntos (:).");
        if (QStringLiteral("?&,;%").contains(c))
            return QStringLiteral("La dirección no puede tener ninguno de ? & , ; %");
    }
    return QString();
}

QString sheetMailBody(const QString& text, const QStringList& sheet) {
    QString body = text + kCrLf +
                   QStringLiteral(
                       " En Microsoft Outlook se ve correctamente. s/n Formatear a "
                       "Courier New, 8") +
                   kCrLf;
    for (int i = 0; i < sheet.size(); ++i) {
        body += sheet[i] + kCrLf;
        if (i == 0 || i == 15) body += kSheetSeparator + kCrLf;
    }
    return body;
}

QString costText(double bets, double price) {
    // For example, 8 bets at 0.5 cost 4 euros, and 4 × 166.386 gives 665.544 pesetas before
    // formatting.
    const double cost = bets * price;
    return Format(cost, QStringLiteral("#,###,###.#0")) + QStringLiteral(" Eur./ ") +
           Format(cost * kPesetas, QStringLiteral("###,###,##0")) + QStringLiteral(" Pts.");
}

DiskAd243 describeDiskAd243(QIODevice& file, double price) {
    DiskAd243 out;
    Ad243Reader reader;
    const bool opened = reader.open(file);
    // missing is copied even when open fails, so an absent or empty file stays apart from a
    // damaged one.
    out.missing = reader.missing();
    const QByteArray slip = opened && reader.slips() > 0 ? reader.readSlips(1, 1) : QByteArray();
    // This is checked after both the open and the slip read, so a failure of either step is
    // returned.
    if (!reader.good()) {
        out.failure = reader.failure();
        return out;
    }
    const auto h = [&reader](int from, int length) {
        return QString::fromLatin1(reader.field(from, length));
    };
    // The cost counts 8 bets per slip, not the header's bet field: 3 slips at 0.5 give 24 bets and
    // 12 euros.
    out.text = QStringLiteral("Comprueba el AD243 en la unidad A:") + kCrLf + kCrLf +
               QStringLiteral("Jornada=") + h(7, 2) + QStringLiteral("    Fecha:") + h(9, 6) +
               kCrLf + QStringLiteral("             CRC=") + h(36, 2) + kCrLf +
               QStringLiteral("Deleg.=") + h(15, 2) + QStringLiteral("    Receptor=") + h(17, 5) +
               kCrLf + kCrLf + QStringLiteral("Apuestas:= ") + h(22, 6) + kCrLf +
               QStringLiteral("Boletos...:= ") + h(30, 6) + QStringLiteral("   Coste:   ") +
               costText(8.0 * double(reader.slips()), price) + kCrLf + QString::fromLatin1(slip) +
               QStringLiteral(". . . . . .");
    return out;
}

DiskAd243 describeDiskAd243(const QString& path, double price) {
    QFile f(path);
    // A path that is not a regular file gives the default, which reads as missing.
    if (!QFileInfo(path).isFile()) return DiskAd243();
    if (!f.open(QIODevice::ReadOnly)) {
        DiskAd243 out;
        // A file that exists but will not open is a read failure, not missing.
        out.missing = false;
        out.failure = readFailure(f);
        return out;
    }
    return describeDiskAd243(f, price);
}

QString ad243DamageText(const Failure& failure) {
    return QStringLiteral("Archivo AD243 dañado:") + kCrLf + failure.reason;
}

QString ad243Problem(const QString& path) {
    Ad243Reader reader;
    // Only an open failure the reader calls missing gives this message; any other open failure
    // goes on to the slip walk.
    if (!reader.open(path) && reader.missing())
        return QStringLiteral("No existe el archivo AD243 o está vacío; genérelo primero.");
    // Every slip is walked with a callback that does nothing, only to find damage.
    if (!reader.forEachSlip([](qint64, const char*) {})) return ad243DamageText(reader.failure());
    return QString();
}

}  // namespace mv
