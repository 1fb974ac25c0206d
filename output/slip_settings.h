// The slip-printer settings in the settings file "configmv.cfg": items 1 to 5
// hold them (2080, "True 09", "000640»", 0, 0 by default), item 6 and the prices
// of items 7 to 14 pass through. The bet-slip window writes the whole file in
// ten lines when it saves, and one line of defaults when there is no file.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>

#include "base/outcome.h"
#include "output/slip_drawing.h"

namespace mv {

struct SlipSettingsFile {
    SlipSettings settings;
    QString item6;                           // carried as read
    std::array<double, 8> preciosAjustes{};  // items 7..14
};

// The settings from the items of the file (index 0 is item 1); false when it
// holds fewer than 14.
bool slipSettingsFromItems(const QStringList& items, SlipSettingsFile* out);

struct SlipSettingsRead {
    bool missing = false;  // there is no file
    SlipSettingsFile file;
    // Read: it cannot be read; Damaged: it holds fewer than 14 items.
    Failure failure;
};
SlipSettingsRead readSlipSettings(const QString& path);

// The file of defaults, one line of 15 items; `title` is item 15.
QByteArray defaultSlipSettingsBytes(const QString& item6, const QString& title);
// Writes it only when there is no settings file; Write when it cannot be
// written, Unconfirmed when it is in place but the disk did not confirm it.
// `unprotected` gets the failure to make the new file read-only.
Failure writeDefaultSlipSettings(const QString& path, const QString& item6, const QString& title,
                                 Failure* unprotected = nullptr);

// What the settings frame holds when "Cerrar" saves it: the texts of its boxes.
struct SlipSettingsBoxes {
    QString vertical;  // Text3(1)
    QString step;      // Text3(3)
    QString bold;      // Text3(4)
    QString mark;      // Text3(5)
    QString size;      // Text3(6)
    QString lateral;   // Text3(7)
    QString fine;      // Text3(8)
};
// The settings the boxes put in force (an empty mark box becomes "x", and the
// box with it).
SlipSettings slipSettingsFromBoxes(SlipSettingsBoxes* boxes);
// The ten lines of the saved file: line 1 items 1 to 6 (the boxes as typed),
// then items 7 to 14, then item 15. Refused, with the reason, when a text
// cannot be stored (a double quote, a control character or a character
// outside Windows-1252).
Failure savedSlipSettingsBytes(const SlipSettingsBoxes& boxes, const SlipSettings& inForce,
                               const QString& item6, const std::array<double, 8>& precios,
                               const QString& title, QByteArray* bytes);
// Replaces the file with `bytes` through a temporary file; read-only after.
// Write, with nothing written, when its protection cannot be lifted;
// `unprotected` gets the failure to make the file read-only again.
Failure replaceSlipSettingsFile(const QString& path, const QByteArray& bytes,
                                Failure* unprotected = nullptr);

}  // namespace mv
