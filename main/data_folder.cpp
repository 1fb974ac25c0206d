/*
 * Finds and prepares the folder where the program keeps its data. chooseDataFolder picks the
 * folder, dataFile resolves names in it without regard to case, and prepareDataFolder creates the
 * folder and copies in any shipped files that are missing. Leftovers of staged writes are removed
 * by a separate call.
 */
#include "main/data_folder.h"

#include <QDir>
#include <QFileInfo>

#include "base/atomic_file.h"
#include "base/file_errors.h"
#include "base/journal.h"
#include "base/staged_file.h"
#include "main/season_file.h"
#include "model/kinds.h"

namespace mv {

QString chooseDataFolder(const QStringList& arguments, const QString& environment,
                         const QString& standard) {
    // The argument overrides the environment, which overrides the standard folder, and the last
    // --datos in the list wins. Worked: "--datos=/x" gives "/x/".
    QString folder = standard;
    if (!environment.isEmpty()) folder = environment;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // A final "--datos" with nothing after it is ignored.
        if (a == QLatin1String("--datos") && i + 1 < arguments.size())
            folder = arguments[i + 1];
        else if (a.startsWith(QLatin1String("--datos=")))
            folder = a.mid(8);
    }
    folder = QDir(folder).absolutePath();
    // The trailing slash lets callers append a file name directly.
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

QString dataFile(const QString& folder, const QString& name) {
    // The exact name is tried first, then a name that differs only in case; a missing file keeps
    // the given spelling, so it can be created under that name.
    if (QFileInfo::exists(folder + name)) return folder + name;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString& n : names)
        if (n.compare(name, Qt::CaseInsensitive) == 0) return folder + n;
    return folder + name;
}

const QStringList& shippedDataFiles() {
    static const QStringList names = {QStringLiteral("quinoguia.ans"), kSeasonFileName};
    return names;
}

void removeWriterLeftovers(const QString& folder) {
    // Only the staged files the program names itself go, and none that a
    // journal still lists: every other file of the folder is the player's,
    // whatever its name looks like.
    removeStagedLeftovers(folder, folder + kJournalFileName);
}

Failure makeDataFolder(const QString& dataFolder) {
    // mkpath also succeeds when the folder already exists.
    if (QDir(dataFolder).mkpath(QStringLiteral("."))) return {};
    const int error = folderCreationError(dataFolder);
    return failureOf(FailureKind::Write, dataFolder,
                     QStringLiteral("No se puede crear la carpeta de datos %1: %2")
                         .arg(dataFolder, fileErrorReason(QFileDevice::WriteError, error)),
                     error);
}

Failure prepareDataFolder(const QString& dataFolder, const QString& shippedFolder) {
    if (Failure made = makeDataFolder(dataFolder)) return made;
    const QDir data(dataFolder);
    const QDir shipped(shippedFolder);
    // Copies in place that the disk did not confirm: the folder is ready all
    // the same, and one sentence for them all says so.
    Failure unconfirmed;
    for (const QString& name : shippedDataFiles()) {
        const QString from = shipped.filePath(name);
        const QString to = dataFile(data.absolutePath() + QLatin1Char('/'), name);
        // Existing data files are never overwritten, and a shipped file that is not there is
        // skipped.
        if (!QFileInfo(from).isFile() || QFileInfo::exists(to)) continue;
        // If the data folder is the shipped folder, the copy would land on the file itself, so it
        // is skipped.
        if (QDir::cleanPath(QFileInfo(from).absoluteFilePath()) ==
            QDir::cleanPath(QFileInfo(to).absoluteFilePath()))
            continue;
        FileCopyOptions options;
        options.keepPermissions = true;
        Failure failed = copyFile(from, to, options);
        if (!failed) continue;
        // Unconfirmed copies are gathered into one failure, one line per file in its reason, and
        // copying goes on.
        if (failed.kind == FailureKind::Unconfirmed) {
            const QString said = unconfirmedText(to, failed.reason);
            if (!unconfirmed)
                unconfirmed = failureOf(FailureKind::Unconfirmed, to, said, failed.systemError);
            else
                unconfirmed.reason += QStringLiteral("\r\n") + said;
            continue;
        }
        failed.reason = QStringLiteral("No se puede copiar %1: %2").arg(name, failed.reason);
        // Any other failure stops at that file, so the files after it are not copied.
        return failed;
    }
    // Empty when every copy was confirmed.
    return unconfirmed;
}

}  // namespace mv
