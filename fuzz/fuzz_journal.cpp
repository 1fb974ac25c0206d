// A journal of any content in the data folder: settling it never touches a
// file that is not one of a set's own (the player's combination and settings,
// a file outside the folder), whatever it names, and never crashes.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdlib>

#include "base/journal.h"
#include "fuzz/memory_folder.h"
#include "model/kinds.h"

using namespace mv;

namespace {

void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) std::abort();
}

QByteArray held(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("-");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setSetFileRule(&isSetFileName);
    const QString root = fuzz::memoryFolder().path();
    const QString folder = root + QStringLiteral("/d/");
    // The player's files, one outside the folder, and a development: made
    // once, and made again only where an input changed them (which fails).
    static const QString player[] = {folder + QStringLiteral("J01.VAC"),
                                     folder + QStringLiteral("configmv.cfg"),
                                     root + QStringLiteral("/x/victima.txt")};
    static const bool made = [&] {
        QDir(root).mkpath(QStringLiteral("d"));
        QDir(root).mkpath(QStringLiteral("x"));
        for (const QString& p : player) put(p, "del jugador");
        return true;
    }();
    (void)made;
    const QString development = folder + QStringLiteral("J01.QUB");
    if (held(development) != "old development") put(development, "old development");
    put(folder + QStringLiteral("mv.dia"),
        QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    settleJournal(folder + QStringLiteral("mv.dia"));
    removeStagedLeftovers(folder, folder + QStringLiteral("mv.dia"));
    for (const QString& p : player)
        if (held(p) != "del jugador") std::abort();
    // What the settling left goes, for the next input.
    QFile::remove(folder + QStringLiteral("mv.dia"));
    for (const QString& aside : setAsideJournals(folder + QStringLiteral("mv.dia")))
        if (!QFile::remove(aside)) QDir(aside).removeRecursively();
    return 0;
}
