#include "base/journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <cerrno>

#include "base/file_calls.h"
#include "base/file_errors.h"
#include "base/staged_file.h"
#include "base/workers.h"

namespace mv {

namespace {

const QByteArray kHeader = QByteArrayLiteral("Morvalen diario 1");

bool isName(const QString& second) {
    return second != QLatin1String("-") && second != QLatin1String("?");
}

QString beside(const JournalStep& s, const QString& name) {
    return QFileInfo(s.target).absolutePath() + QLatin1Char('/') + name;
}

// Whether a file, or a link, stands at `path`.
bool exists(const QString& path) {
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

// A step that failed on `path`, with errno.
Failure stepFailure(const QString& path, FailureKind kind = FailureKind::Put) {
    const int error = errno;
    return failureOf(kind, path, fileErrorText(error, path), error);
}

Failure renameFile(const QString& from, const QString& to) {
    if (fileCall(FileCall::Rename, to) &&
        ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return Failure();
    return stepFailure(to);
}

// Removes `path`; one that is gone already is no failure.
Failure removeFile(const QString& path) {
    if (!fileCall(FileCall::Remove, path)) return stepFailure(path);
    if (::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT) return Failure();
    return stepFailure(path);
}

QStringList targetsOf(const QVector<JournalStep>& steps) {
    QStringList out;
    for (const JournalStep& s : steps) out << s.target;
    return out;
}

// Syncs the folders of `paths`, each once; a failure is Unconfirmed, about
// the first path of the folder that failed. Every folder is tried.
Failure syncFolders(const QStringList& paths) {
    Failure first;
    QStringList done;
    for (const QString& p : paths) {
        const QString folder = QFileInfo(p).absolutePath();
        if (done.contains(folder)) continue;
        done << folder;
        if (!syncFolderOf(p) && !first) first = stepFailure(p, FailureKind::Unconfirmed);
    }
    return first;
}

// A step is taken once its staged file went (into its target) or, for a
// removal, once its target went.
bool taken(const JournalStep& s) {
    return s.remove ? !exists(s.target) : !exists(beside(s, s.staged));
}

bool anyTaken(const Journal& j) {
    for (const JournalStep& s : j.steps)
        if (taken(s)) return true;
    return false;
}

// Whether every new file is whole, under its staged name or in its target.
bool newFilesWhole(const Journal& j) {
    for (const JournalStep& s : j.steps) {
        if (s.remove) continue;
        const QFileInfo staged(beside(s, s.staged));
        const QFileInfo file = staged.exists() ? staged : QFileInfo(s.target);
        if (!file.isFile() || file.size() != s.size) return false;
    }
    return true;
}

// Whether every old file of a step taken is still held under its second name.
bool oldFilesHeld(const Journal& j) {
    for (const JournalStep& s : j.steps) {
        if (!taken(s)) continue;
        if (s.second == QLatin1String("-") && !s.remove) continue;  // it had none
        if (!isName(s.second) || !exists(beside(s, s.second))) return false;
    }
    return true;
}

// An old file at least this large is freed beside the caller.
constexpr qint64 kLarge = 1 << 20;

// Whether the disk of `folder` has room to spare without what is being freed.
bool roomToSpare(const QString& folder) {
    constexpr unsigned long long kSpare = 64ull << 20;
    struct statvfs disk {};
    return ::statvfs(QFile::encodeName(folder).constData(), &disk) == 0 &&
           (unsigned long long)disk.f_bavail * disk.f_frsize >= kSpare;
}

// Removes the old files' second names, each tried; the first failure. A
// large file's blocks are freed when its last name goes and nothing holds it
// open: with room to spare on its disk, it is held open across its removal
// and let go of on a thread of its own, so that nobody waits for the
// freeing; on a disk short of room it is freed at once.
enum class FreeRoom { Now, Beside };
Failure removeSeconds(const QVector<JournalStep>& steps, FreeRoom freeRoom) {
    Failure first;
    std::vector<int> held;
    for (const JournalStep& s : steps) {
        if (!isName(s.second)) continue;
        const QString second = beside(s, s.second);
#if defined(O_PATH)
        if (freeRoom == FreeRoom::Beside) {
            const int fd =
                ::open(QFile::encodeName(second).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
            struct stat st {};
            if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= kLarge &&
                roomToSpare(QFileInfo(s.target).absolutePath()))
                held.push_back(fd);
            else if (fd >= 0)
                ::close(fd);
        }
#endif
        if (Failure f = removeFile(second); f && !first) first = f;
    }
    if (!held.empty())
        startDetached([held] {
            for (int fd : held) ::close(fd);
        });
    return first;
}

// Writes the journal through a staged file; `inPlace` says whether it took
// the old one's place even when its folder could not be synced after.
Failure writeJournal(const QString& path, const Journal& j, bool* inPlace) {
    const QByteArray bytes = j.toBytes();
    StagedFile staged(path);
    const bool written = staged.open() && staged.device().write(bytes) == bytes.size() &&
                         staged.finish() && staged.put();
    *inPlace = staged.inPlace();
    return written ? Failure() : stagedFailure(staged, FailureKind::Put);
}

SetOutcome outcome(SetOnDisk onDisk, bool cleared, const Failure& failure = {}) {
    SetOutcome o;
    o.onDisk = onDisk;
    o.cleared = cleared;
    o.failure = failure;
    return o;
}

// The journal goes; then, once that is on the disk, every staged file and
// second name it listed (the targets were never touched). Until the journal's
// going is on the disk its files stay: a journal brought back by a power cut
// must find them.
SetOutcome backUntouched(const Journal& j, const QString& journalPath) {
    if (Failure f = removeFile(journalPath)) return outcome(SetOnDisk::Old, false, f);
    if (!syncFolderOf(journalPath))
        return outcome(SetOnDisk::Old, false, stepFailure(journalPath, FailureKind::Unconfirmed));
    bool cleared = true;
    for (const JournalStep& s : j.steps) {
        if (!s.remove && removeFile(beside(s, s.staged))) cleared = false;
        if (isName(s.second) && removeFile(beside(s, s.second))) cleared = false;
    }
    return outcome(SetOnDisk::Old, cleared);
}

// Ends a settled set: the journal goes.
SetOutcome clearJournal(SetOnDisk onDisk, const QString& journalPath, Failure unconfirmed) {
    if (Failure f = removeFile(journalPath)) return outcome(onDisk, false, f);
    if (!syncFolderOf(journalPath) && !unconfirmed)
        unconfirmed = stepFailure(journalPath, FailureKind::Unconfirmed);
    return outcome(onDisk, true, unconfirmed);
}

// Forward: every staged file left takes its target's place and every removal
// is made; then the second names go, and the journal.
SetOutcome goForward(const Journal& j, const QString& journalPath, FreeRoom freeRoom) {
    for (const JournalStep& s : j.steps) {
        if (s.remove) {
            if (Failure f = removeFile(s.target)) return outcome(SetOnDisk::HalfDone, false, f);
        } else if (const QString staged = beside(s, s.staged); exists(staged)) {
            if (Failure f = renameFile(staged, s.target))
                return outcome(SetOnDisk::HalfDone, false, f);
        }
    }
    // The targets are new from here on.
    const Failure unconfirmed = syncFolders(targetsOf(j.steps));
    if (Failure f = removeSeconds(j.steps, freeRoom)) return outcome(SetOnDisk::New, false, f);
    return clearJournal(SetOnDisk::New, journalPath, unconfirmed);
}

// Back, once the journal says so: every target taken gets its old file again
// (or none where it had none), and every staged file goes. A second name
// renamed over the target it is a link of changes nothing, and goes after.
SetOutcome goBack(const Journal& j, const QString& journalPath) {
    for (const JournalStep& s : j.steps) {
        const QString staged = s.remove ? QString() : beside(s, s.staged);
        if (s.remove || !exists(staged)) {
            if (s.second == QLatin1String("-")) {
                if (!s.remove)
                    if (Failure f = removeFile(s.target))
                        return outcome(SetOnDisk::HalfDone, false, f);
            } else if (isName(s.second) && exists(beside(s, s.second))) {
                if (Failure f = renameFile(beside(s, s.second), s.target))
                    return outcome(SetOnDisk::HalfDone, false, f);
            }
        }
        if (isName(s.second))
            if (Failure f = removeFile(beside(s, s.second)))
                return outcome(SetOnDisk::HalfDone, false, f);
        if (!s.remove)
            if (Failure f = removeFile(staged)) return outcome(SetOnDisk::HalfDone, false, f);
    }
    return clearJournal(SetOnDisk::Old, journalPath, syncFolders(targetsOf(j.steps)));
}

SetOutcome settle(Journal j, const QString& journalPath, FreeRoom freeRoom) {
    if (!j.back) {
        if (!anyTaken(j)) return backUntouched(j, journalPath);
        if (newFilesWhole(j)) return goForward(j, journalPath, freeRoom);
        if (!oldFilesHeld(j))
            return outcome(SetOnDisk::Unknown, false,
                           failureOf(FailureKind::Put, journalPath,
                                     QStringLiteral("Un archivo nuevo está incompleto y el "
                                                    "anterior ya no está: ") +
                                         QDir::toNativeSeparators(journalPath)));
        // Going back is on the disk before anything is undone.
        j.back = true;
        bool inPlace = false;
        if (Failure f = writeJournal(journalPath, j, &inPlace))
            return outcome(SetOnDisk::HalfDone, false, f);
    }
    return goBack(j, journalPath);
}

}  // namespace

QByteArray Journal::toBytes() const {
    QByteArray out = kHeader + '\n';
    out += back ? "sentido atras\n" : "sentido adelante\n";
    for (const JournalStep& s : steps) {
        out += s.remove ? "borrar " : "poner ";
        out += QByteArray::number(s.size) + ' ' + s.staged.toUtf8() + ' ' + s.second.toUtf8() +
               ' ' + s.target.toUtf8() + '\n';
    }
    out += "fin " + QByteArray::number(steps.size()) + '\n';
    return out;
}

Journal Journal::read(const QString& path) {
    Journal j;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > 64 * 1024) return j;
    QList<QByteArray> lines = f.readAll().split('\n');
    if (lines.size() < 4 || lines[0] != kHeader || !lines.last().isEmpty()) return j;
    lines.removeLast();
    if (lines[1] != "sentido adelante" && lines[1] != "sentido atras") return j;
    j.back = lines[1] == "sentido atras";
    // The steps: "poner|borrar SIZE STAGED SECOND TARGET", the target last as
    // it may hold blanks.
    for (qsizetype i = 2; i + 1 < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() < 5 || (parts[0] != "poner" && parts[0] != "borrar")) return Journal();
        JournalStep s;
        bool ok = false;
        s.remove = parts[0] == "borrar";
        s.size = parts[1].toLongLong(&ok);
        s.staged = QString::fromUtf8(parts[2]);
        s.second = QString::fromUtf8(parts[3]);
        s.target = QString::fromUtf8(
            line.mid(parts[0].size() + parts[1].size() + parts[2].size() + parts[3].size() + 4));
        const auto plainName = [](const QString& n) {
            return !n.isEmpty() && !n.contains(QLatin1Char('/')) && n != QLatin1String(".") &&
                   n != QLatin1String("..");
        };
        if (!ok || !plainName(s.staged) || !plainName(s.second) ||
            !QFileInfo(s.target).isAbsolute() || (!s.remove && !isStagedName(s.staged)) ||
            (isName(s.second) && !isStagedName(s.second)))
            return Journal();
        j.steps.append(s);
    }
    bool ok = false;
    const QByteArray& end = lines.last();
    if (!end.startsWith("fin ") || end.mid(4).toLongLong(&ok) != j.steps.size() || !ok)
        return Journal();
    j.valid = true;
    return j;
}

Settling settleJournal(const QString& journalPath) {
    Settling out;
    if (!exists(journalPath)) return out;
    out.found = true;
    const Journal j = Journal::read(journalPath);
    if (!j.valid) {
        out.outcome = outcome(
            SetOnDisk::Unknown, false,
            failureOf(FailureKind::Read, journalPath,
                      QStringLiteral("El diario de los archivos que se ponían en su sitio no "
                                     "se puede leer: ") +
                          QDir::toNativeSeparators(journalPath)));
        return out;
    }
    out.targets = targetsOf(j.steps);
    out.outcome = settle(j, journalPath, FreeRoom::Now);
    return out;
}

Failure dropJournal(const QString& journalPath) {
    if (Failure f = removeFile(journalPath)) return f;
    if (!syncFolderOf(journalPath)) return stepFailure(journalPath, FailureKind::Unconfirmed);
    return Failure();
}

SetOutcome putSet(const QString& journalPath, const std::vector<StagedFile*>& files,
                  const QStringList& removals) {
    if (journalPath.isEmpty()) {
        // One after the other: a failure part-way leaves the set half-done.
        bool any = false;
        for (StagedFile* f : files) {
            if (!f->put(StagedFile::FolderSync::ByCaller))
                return outcome(any ? SetOnDisk::HalfDone : SetOnDisk::Old, true,
                               stagedFailure(*f, FailureKind::Put));
            any = true;
        }
        for (const QString& path : removals)
            if (Failure f = removeFile(path)) return outcome(SetOnDisk::HalfDone, true, f);
        QStringList paths = removals;
        for (StagedFile* f : files) paths << f->target();
        return outcome(SetOnDisk::New, true, syncFolders(paths));
    }
    // A set left unsettled is settled first: one journal at a time.
    if (exists(journalPath)) {
        const Settling earlier = settleJournal(journalPath);
        const SetOnDisk was = earlier.outcome.onDisk;
        if (was != SetOnDisk::Old && was != SetOnDisk::New) {
            Failure f = earlier.outcome.failure;
            f.kind = FailureKind::Put;
            f.reason = QStringLiteral(
                           "Los archivos de un trabajo anterior siguen sin poner en "
                           "orden: ") +
                       f.reason;
            return outcome(SetOnDisk::Old, true, f);
        }
    }
    // The old files get a second name first, so that the set can go back.
    QVector<JournalStep> steps;
    const auto keepOld = [](JournalStep& s) {
        s.second = QStringLiteral("-");
        if (!QFileInfo(s.target).isFile()) return Failure();
        for (int attempt = 0; attempt < 20; ++attempt) {
            const QString name = freeStagedName(s.target);
            if (fileCall(FileCall::Link, beside(s, name)) &&
                ::link(QFile::encodeName(s.target).constData(),
                       QFile::encodeName(beside(s, name)).constData()) == 0) {
                s.second = name;
                return Failure();
            }
            if (errno != EEXIST) break;
        }
        // A disk without second names: the set still goes forward, but cannot
        // go back once this old file is gone.
        if (errno == EPERM || errno == EOPNOTSUPP || errno == EMLINK || errno == EXDEV) {
            s.second = QStringLiteral("?");
            return Failure();
        }
        return stepFailure(s.target);
    };
    // Before the journal is on the disk a failure leaves the old set: only the
    // second names made so far go.
    const auto undo = [&steps](const Failure& f) {
        removeSeconds(steps, FreeRoom::Now);
        return outcome(SetOnDisk::Old, true, f);
    };
    for (StagedFile* f : files) {
        JournalStep s;
        s.size = QFileInfo(f->temporary()).size();
        s.staged = QFileInfo(f->temporary()).fileName();
        s.target = QFileInfo(f->target()).absoluteFilePath();
        if (Failure kept = keepOld(s)) return undo(kept);
        steps.append(s);
    }
    for (const QString& path : removals) {
        if (!QFileInfo(path).isFile()) continue;
        JournalStep s;
        s.remove = true;
        s.size = 0;
        s.staged = QStringLiteral("-");
        s.target = QFileInfo(path).absoluteFilePath();
        if (Failure kept = keepOld(s)) return undo(kept);
        steps.append(s);
    }
    Journal journal;
    journal.valid = true;
    journal.steps = steps;
    // From the journal on, a failure is settled there and then, as a start
    // would settle it; the put's failure is told with what the settling made.
    const auto settled = [&journalPath](const Failure& f) {
        const Settling s = settleJournal(journalPath);
        SetOutcome o = s.outcome;
        if (o.failure && o.failure.kind != FailureKind::Unconfirmed) o.settling = o.failure;
        o.failure = f;
        return o;
    };
    bool listed = false;
    if (Failure f = writeJournal(journalPath, journal, &listed)) {
        if (!listed) return undo(f);
        for (StagedFile* file : files) file->handOver();
        return settled(f);
    }
    // The journal answers for the staged files now.
    for (StagedFile* f : files) f->handOver();
    // The second names of targets in other folders than the journal's reach
    // the disk before any target is taken.
    QStringList elsewhere;
    for (const JournalStep& s : steps)
        if (QFileInfo(s.target).absolutePath() != QFileInfo(journalPath).absolutePath())
            elsewhere << s.target;
    if (Failure f = syncFolders(elsewhere)) return settled(f);
    // The targets' folders are synced once, after the last of them.
    for (StagedFile* f : files)
        if (!f->put(StagedFile::FolderSync::ByCaller))
            return settled(stagedFailure(*f, FailureKind::Put));
    for (const JournalStep& s : steps)
        if (s.remove)
            if (Failure f = removeFile(s.target)) return settled(f);
    const Failure unconfirmed = syncFolders(targetsOf(steps));
    if (Failure f = removeSeconds(steps, FreeRoom::Beside)) return settled(f);
    if (Failure f = removeFile(journalPath)) return settled(f);
    SetOutcome done = outcome(SetOnDisk::New, true, unconfirmed);
    if (!syncFolderOf(journalPath) && !done.failure)
        done.failure = stepFailure(journalPath, FailureKind::Unconfirmed);
    return done;
}

void removeStagedLeftovers(const QString& folder, const QString& journalPath,
                           const QStringList& keep) {
    QStringList kept;
    for (const QString& k : keep) kept << QDir::cleanPath(QFileInfo(k).absoluteFilePath());
    if (!journalPath.isEmpty() && exists(journalPath)) {
        const Journal j = Journal::read(journalPath);
        if (!j.valid) return;  // what it lists is not known: everything stays
        for (const JournalStep& s : j.steps) {
            if (!s.remove) kept << QDir::cleanPath(beside(s, s.staged));
            if (isName(s.second)) kept << QDir::cleanPath(beside(s, s.second));
        }
    }
    const QDir dir(folder);
    for (const QString& name :
         dir.entryList({QStringLiteral("~mv*")}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QString path = QDir::cleanPath(dir.absoluteFilePath(name));
        if (isStagedName(name) && !kept.contains(path)) QFile::remove(path);
    }
}

}  // namespace mv
