// The texts of the messages and boxes of printing and the official bet files:
// the address check, the bodies of the mails, and what the disk's AD243 file
// shows.
#pragma once

#include <QIODevice>
#include <QString>
#include <QStringList>

#include "base/outcome.h"

namespace mv {

// An address typed for a message, blanks trimmed: "" when it is too short to be
// one (under 6 characters: the command ends without a word), else the address.
QString typedAddress(const QString& answer);
// Why an address of 6 characters or more cannot go to the mail program; ""
// when it can: exactly one "@", no blank or control character, none of "?",
// "&", ",", ";", "%", no scheme (":") and no leading "-".
QString addressProblem(const QString& address);

// The text of the combination sheet's message: the typed text, the hint, and
// the 26 sheet lines with the separator after lines 0 and 15, CR LF throughout.
QString sheetMailBody(const QString& text, const QStringList& sheet);

// The cost of `bets` bets at `price` as the boxes show it: euros with two
// decimals, then whole pesetas.
QString costText(double bets, double price);

// What the test of the disk's AD243 file found: no file (or an empty one), a
// file that cannot be read or is damaged, or the box's text.
struct DiskAd243 {
    bool missing = true;
    Failure failure;  // Read or Damaged, as the AD243 reader tells it
    QString text;     // the box's text when the file is whole
    bool good() const { return !missing && !failure; }
};
DiskAd243 describeDiskAd243(QIODevice& file, double price);
DiskAd243 describeDiskAd243(const QString& path, double price);

// What a damaged or unreadable AD243 file shows: "Archivo AD243 dañado:", then
// the failure's reason on a line of its own.
QString ad243DamageText(const Failure& failure);
// Whether the data folder's AD243 file is whole; "" when it is, else why not.
QString ad243Problem(const QString& path);

}  // namespace mv
