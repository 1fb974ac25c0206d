/*
 * Lays print items onto the running line: text and numbers are appended, and a tab pads with
 * blanks to its column, first ending the line when the text already reaches past that column.
 */
#include "platform/printer.h"

#include "base/text.h"

namespace mv::platform {

QStringList layoutPrintItems(QString* line, const QVector<PrintItem>& items) {
    QStringList finished;
    for (const PrintItem& item : items) {
        if (const auto* text = std::get_if<QString>(&item)) {
            *line += *text;
        } else if (const auto* number = std::get_if<Number>(&item)) {
            *line += printItem(number->value);
        } else if (const auto* tab = std::get_if<Tab>(&item)) {
            const int target = qMax(1, tab->column) - 1;  // characters before the column
            // Column 5 on a 7-character line ends that line and gives the new one 4 blanks; a line
            // of exactly 4 characters gets none; columns below 1 count as 1.
            if (line->size() > target) {
                finished.append(*line);
                line->clear();
            }
            *line += QString(target - line->size(), QLatin1Char(' '));
        }
    }
    return finished;
}

}  // namespace mv::platform
