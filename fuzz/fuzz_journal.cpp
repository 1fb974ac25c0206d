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
    QDir(root + QStringLiteral("/d")).removeRecursively();
    QDir(root).mkpath(QStringLiteral("d"));
    QDir(root).mkpath(QStringLiteral("x"));
    const QString data1 = root + QStringLiteral("/d/");
    // The player's files, one outside the folder, and a development.
    const QString player[] = {data1 + QStringLiteral("J01.VAC"),
                              data1 + QStringLiteral("configmv.cfg"),
                              root + QStringLiteral("/x/victima.txt")};
    for (const QString& p : player) put(p, "del jugador");
    put(data1 + QStringLiteral("J01.QUB"), "old development");
    put(data1 + QStringLiteral("mv.dia"),
        QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    settleJournal(data1 + QStringLiteral("mv.dia"));
    removeStagedLeftovers(data1, data1 + QStringLiteral("mv.dia"));
    for (const QString& p : player)
        if (held(p) != "del jugador") std::abort();
    return 0;
}
