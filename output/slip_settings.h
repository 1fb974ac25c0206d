// The slip-printer settings in the settings file "configmv.cfg": items 1 to 5
// hold them (2080, "True 09", "000640»", 0, 0 by default), item 6 and the prices
// of items 7 to 14 pass through. The bet-slip window writes the whole file in
// ten lines when it saves, and one line of defaults when there is no file.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>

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

enum class SlipSettingsRead { Ok, Missing, Unreadable };
// Reads the file; Unreadable (with the reason) when it exists but cannot be
// read or holds fewer than 14 items.
SlipSettingsRead readSlipSettings(const QString& path, SlipSettingsFile* out, QString* error);

// The file of defaults, one line of 15 items; `title` is item 15.
QByteArray defaultSlipSettingsBytes(const QString& item6, const QString& title);
// Writes it only when there is no settings file; false with the reason when
// it cannot be written.
bool writeDefaultSlipSettings(const QString& path, const QString& item6, const QString& title,
                              QString* error);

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
// then items 7 to 14, then item 15. False, with the reason, when a text
// cannot be stored (a double quote, a control character or a character
// outside Windows-1252).
bool savedSlipSettingsBytes(const SlipSettingsBoxes& boxes, const SlipSettings& inForce,
                            const QString& item6, const std::array<double, 8>& precios,
                            const QString& title, QByteArray* bytes, QString* error);
// Replaces the file with `bytes` through a temporary file; read-only after.
bool replaceSlipSettingsFile(const QString& path, const QByteArray& bytes, QString* error);

}  // namespace mv
