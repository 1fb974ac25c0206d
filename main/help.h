// The help text: the lines of the help file as the help window shows them, the
// search over them and the jump from the index to a topic. Pure functions over
// the lines; the window applies what they answer.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "base/outcome.h"

namespace mv::help {

// The help file in the data folder.
inline const QString kHelpFile = QStringLiteral("quinoguia.ans");

// The first and last entries of the index (entries count from 0, lines from 1).
constexpr int kFirstIndexEntry = 4;
constexpr int kLastIndexEntry = 35;
// Numbers of the matching lines that a search lists; it selects every match.
constexpr int kListedMatches = 100;

// The lines of a help file: Windows-1252, or UTF-8 when the whole file is valid
// UTF-8; lines end with CR LF, LF or a lone CR, and a last line may have no end.
QStringList splitLines(const QByteArray& bytes);
struct HelpLines {
    QStringList lines;  // after a failed read, the lines read whole before it
    Failure failure;    // Read: the file cannot be opened or read
};
// Reads the help file from what is left of `device` (opened for reading when it
// is closed).
HelpLines readLines(QIODevice& device);
HelpLines readLines(const QString& path);

// The list entry of line n: the number right-aligned in 5 characters, two
// blanks, then the line.
QString entry(int n, const QString& line);
// The entries of all the lines, in order.
QStringList entries(const QStringList& lines);

struct SearchResult {
    QList<int> selected;  // every entry that holds the text, in order
    QString text;         // the search box afterwards
};
// Searches the entries for `text`, letter case ignored. A text shorter than 2
// characters searches nothing (nullopt). The box keeps its text, followed by
// "   Nº Similitudes= " and the numbers of the first 100 matching lines, 5
// characters each.
std::optional<SearchResult> search(const QStringList& entries, const QString& text);

// What an entry of the index looks for: characters 6 to 13 of the entry (the
// two blanks before the text and the topic's first six characters).
QString indexKey(const QString& entry);
// The entry that a click on entry `clicked` jumps to: the first entry from the
// last index entry on that holds the clicked entry's key, letter case ignored.
// Nullopt for an entry outside the index, or a key found nowhere.
std::optional<int> indexTarget(const QStringList& entries, int clicked);
// The entry brought into view with a jump's target: eight further on, or the last.
int viewAfterJump(int target, int entryCount);

}  // namespace mv::help
