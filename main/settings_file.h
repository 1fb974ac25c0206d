// The settings file "configmv.cfg": five settings of the bet-slip printing, a
// 30-character text, the price per bet, the prizes for 15 to 10 hits, an eighth
// number and the title of the last combination file. Fifteen values, written
// by three writers in three layouts; the readers take every one of them.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <optional>

#include "base/outcome.h"

namespace mv {

inline const QString kSettingsFileName = QStringLiteral("configmv.cfg");
inline constexpr int kSettingsItemCount = 15;
// Item 6 when the file holds a shorter one.
inline const QString kSettingsText = QStringLiteral("pqmtrwvlkzxnbc8471h260m38152ab");

// Items 1..14 of a new settings file, as texts (index 0 is item 1).
const QStringList& defaultSettingsItems();

struct SettingsRead {
    QStringList items;  // every value of the file, in order: fewer than 15 when it is short
    Failure failure;    // Read: the file cannot be opened or read
};
SettingsRead readSettings(QIODevice& device);
SettingsRead readSettings(const QByteArray& bytes);
SettingsRead readSettingsFile(const QString& path);

// Writes 15 items, each quoted on its own line, through a temporary file; the
// file is writable only while it is written. Refused when the items are not 15
// or one cannot be stored as it is; Write or Put when the file cannot be
// replaced, Write too when its protection cannot be lifted (nothing is written
// then). `unprotected` gets the failure to make the file read-only again,
// whether the new file or the old one stands.
Failure writeSettingsFile(const QString& path, const QStringList& items,
                          Failure* unprotected = nullptr);
// Between uses the settings file is read-only: lifted for a writer, Write when
// it cannot be; and set again, Write when the file stays writable, its reason a
// whole sentence that says so.
Failure unprotectSettingsFile(const QString& path);
Failure protectSettingsFile(const QString& path);

// An amount typed in a price box, in the plain notation ("0.5", "1200000.00")
// or the Spanish one ("0,50", "1.200.000", "60.000"); 0 when it is no number.
// A single point before exactly three digits groups thousands ("60.000").
double parseAmount(const QString& text);
// An amount typed in a price box, read only when the whole text is one amount
// in either notation ("0,50", "1.200.000", " .5"); nothing when it is not
// ("", "abc", "1,5,0", "1 2"), so that a typo is not taken for another amount.
std::optional<double> readAmount(const QString& text);
// The text an amount is stored with: a plain number is kept as typed, any
// other notation becomes its plain number.
QString plainAmount(const QString& text);
// An amount as a price box shows it, the Spanish way: thousands points, a
// decimal comma and two decimals, more when the amount has them ("0,50",
// "1.200.000,00", "0,125").
QString amountText(double amount);

}  // namespace mv
