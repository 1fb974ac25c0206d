#include "base/journal.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <atomic>
#include <cerrno>

#include "base/content_sum.h"
#include "base/file_calls.h"
#include "base/file_errors.h"
#include "base/staged_file.h"
#include "base/workers.h"

namespace mv {

namespace {

const QByteArray kHeader = QByteArrayLiteral("Morvalen diario 2");
// A journal set aside is named after the journal and this ending (and a
// number after the first).
const QString kSetAside = QStringLiteral(".descartado");
constexpr qint64 kMaxJournalBytes = 64 * 1024;
constexpr int kMaxSteps = 64;

std::atomic<SetFileRule> fileRule{nullptr};

bool isName(const QString& second) {
    return second != QLatin1String("-") && second != QLatin1String("?");
}

QString folderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

QString beside(const JournalStep& s, const QString& name) {
    return folderOf(s.target) + QLatin1Char('/') + name;
}

// What stands at a name, links not followed.
struct Entry {
    bool exists = false;
    bool file = false;  // a plain file
    qint64 size = 0;
    dev_t device = 0;
    ino_t inode = 0;
};
Entry entryAt(const QString& path) {
    struct stat st {};
    Entry e;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return e;
    e.exists = true;
    e.file = S_ISREG(st.st_mode);
    e.size = st.st_size;
    e.device = st.st_dev;
    e.inode = st.st_ino;
    return e;
}
bool exists(const QString& path) {
    return entryAt(path).exists;
}

// Whether the plain file at `path` holds `size` bytes that give `sum`. The
// bytes are read only when the size is right.
bool holds(const QString& path, qint64 size, quint64 sum) {
    const Entry e = entryAt(path);
    if (!e.file || e.size != size) return false;
    quint64 got = 0;
    qint64 bytes = -1;
    return sumOfFile(path, &got, &bytes) && bytes == size && got == sum;
}

// A step that failed on `path`, with errno; the player is told of `shown`,
// his file, never of a staged or second name.
Failure stepFailure(const QString& path, const QString& shown,
                    FailureKind kind = FailureKind::Put) {
    const int error = errno;
    return failureOf(kind, path, fileErrorText(error, shown), error);
}
// A step on the journal itself that failed: the reason alone, since the
// journal is no file of the player's.
Failure journalFailure(const QString& journalPath, FailureKind kind = FailureKind::Put) {
    const int error = errno;
    return failureOf(kind, journalPath, fileErrorReason(QFileDevice::WriteError, error), error);
}

Failure renameFile(const QString& from, const QString& to) {
    int error = 0;
    if (DiskFile::renameFile(from, to, &error)) return Failure();
    errno = error;
    return stepFailure(to, to);
}

// Removes `path` when something is there: a name gone already is done, and
// asks nothing of the disk.
Failure removeFile(const QString& path, const QString& shown) {
    if (!exists(path)) return Failure();
    int error = 0;
    if (DiskFile::removeFile(path, &error) || error == ENOENT) return Failure();
    errno = error;
    return stepFailure(path, shown);
}

QStringList targetsOf(const QVector<JournalStep>& steps) {
    QStringList out;
    for (const JournalStep& s : steps) out << s.target;
    return out;
}

// Whether `name` may be a target of a set beside the journal `journalName`.
bool targetAllowed(const QString& name, const QString& journalName, bool removal) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\n')) ||
        name.contains(QLatin1Char('\r')) || name.contains(QChar(0)) ||
        name.compare(journalName, Qt::CaseInsensitive) == 0 ||
        name.startsWith(journalName + kSetAside, Qt::CaseInsensitive) || isStagedName(name))
        return false;
    const SetFileRule rule = fileRule.load();
    return !rule || rule(name, removal);
}

// Whether two plain files hold the same bytes: one file under two names, or
// a copy (a folder copied elsewhere loses its links).
bool sameBytes(const QString& a, const Entry& ea, const QString& b, const Entry& eb) {
    if (ea.device == eb.device && ea.inode == eb.inode) return true;
    if (ea.size != eb.size) return false;
    quint64 sa = 0, sb = 0;
    qint64 na = -1, nb = -1;
    return sumOfFile(a, &sa, &na) && sumOfFile(b, &sb, &nb) && na == nb && sa == sb;
}

// What a step's names hold now.
struct StepState {
    bool odd = false;            // a folder or a link where a file should be
    bool targetPresent = false;  // anything at the target
    bool targetNew = false;      // the target holds the new file; for a removal, it is gone
    bool stagedPresent = false;
    bool stagedIsTarget = false;  // the staged name is a name of the target's file
    bool stagedWhole = false;     // the staged file holds the new file
    bool secondPresent = false;
    bool secondIsTarget = false;  // the target holds what its second name holds
};

StepState stateOf(const JournalStep& s) {
    StepState st;
    const Entry target = entryAt(s.target);
    st.targetPresent = target.exists;
    if (target.exists && !target.file) st.odd = true;
    if (isName(s.second)) {
        const Entry second = entryAt(beside(s, s.second));
        st.secondPresent = second.exists;
        st.secondIsTarget = second.exists && target.exists && second.file && target.file &&
                            sameBytes(beside(s, s.second), second, s.target, target);
        if (second.exists && !second.file) st.odd = true;
    }
    if (s.remove) {
        st.targetNew = !target.exists;
        return st;
    }
    const Entry staged = entryAt(beside(s, s.staged));
    st.stagedPresent = staged.exists;
    st.stagedIsTarget = staged.exists && target.exists && staged.device == target.device &&
                        staged.inode == target.inode;
    if (staged.exists && !staged.file) st.odd = true;
    if (st.odd) return st;
    st.targetNew = holds(s.target, s.size, s.sum);
    st.stagedWhole = staged.exists && holds(beside(s, s.staged), s.size, s.sum);
    return st;
}

// A step is taken once its target holds its new file where no staged file
// waits any more (a target that held those very bytes before is not taken),
// or where the staged name is only a name of the very file put (a cut can
// keep both names of a rename); a removal, once its target is gone. Which
// names are missing says nothing.
bool taken(const JournalStep& s, const StepState& st) {
    return s.remove ? !st.targetPresent : st.targetNew && (!st.stagedPresent || st.stagedIsTarget);
}

// Whether the target still holds its old file untouched: the file its second
// name holds, or no file where it had none. Without a second name to compare,
// whether the step is not taken.
bool untouched(const JournalStep& s, const StepState& st) {
    if (st.secondPresent) return st.secondIsTarget;
    if (s.second == QLatin1String("-") && !s.remove) return !st.targetPresent;
    return !taken(s, st);
}

// Whether the step can have its old file again: still in place, or held
// under its second name.
bool oldRecoverable(const JournalStep& s, const StepState& st) {
    if (st.secondPresent) return true;
    if (!s.remove && s.second == QLatin1String("-")) return !st.targetPresent || st.targetNew;
    return st.targetPresent && !taken(s, st);
}

// What a target holds, for the player.
FileOnDisk fileOnDisk(const JournalStep& s, const StepState& st) {
    if (s.remove) return st.targetPresent ? FileOnDisk::Old : FileOnDisk::New;
    if (st.targetNew) return FileOnDisk::New;
    if (s.second == QLatin1String("-"))
        return st.targetPresent ? FileOnDisk::Neither : FileOnDisk::Old;
    // The target was never renamed over while its staged file waits whole, or
    // it is still the file its second name holds.
    if ((st.stagedWhole && !st.stagedIsTarget) || st.secondIsTarget) return FileOnDisk::Old;
    return FileOnDisk::Neither;
}

// Syncs the folder of `path`; a failure is Unconfirmed.
Failure syncFolder(const QString& path, const QString& shown) {
    if (syncFolderOf(path)) return Failure();
    return stepFailure(path, shown, FailureKind::Unconfirmed);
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
                roomToSpare(folderOf(s.target)))
                held.push_back(fd);
            else if (fd >= 0)
                ::close(fd);
        }
#endif
        if (Failure f = removeFile(second, s.target); f && !first) first = f;
    }
    if (!held.empty())
        startDetached([held] {
            for (int fd : held) ::close(fd);
        });
    return first;
}

// Removes the staged files still there; the first failure.
Failure removeStaged(const QVector<JournalStep>& steps) {
    Failure first;
    for (const JournalStep& s : steps)
        if (!s.remove)
            if (Failure f = removeFile(beside(s, s.staged), s.target); f && !first) first = f;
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
    if (written) return Failure();
    errno = staged.systemError();
    return journalFailure(path, staged.inPlace() ? FailureKind::Unconfirmed : FailureKind::Put);
}

SetOutcome outcome(SetOnDisk onDisk, bool cleared, const Failure& failure = {}) {
    SetOutcome o;
    o.onDisk = onDisk;
    o.cleared = cleared;
    o.failure = failure;
    return o;
}

// The journal goes; then, once that is on the disk, every staged file and
// second name it listed (the targets were never touched).
SetOutcome backUntouched(const Journal& j, const QString& journalPath) {
    if (exists(journalPath)) {
        int error = 0;
        if (!DiskFile::removeFile(journalPath, &error) && error != ENOENT) {
            errno = error;
            return outcome(SetOnDisk::Old, false, journalFailure(journalPath));
        }
    }
    if (!syncFolderOf(journalPath))
        return outcome(SetOnDisk::Old, false,
                       journalFailure(journalPath, FailureKind::Unconfirmed));
    const bool cleared = !removeStaged(j.steps) && !removeSeconds(j.steps, FreeRoom::Now);
    return outcome(SetOnDisk::Old, cleared);
}

// Ends a settled set: the journal goes.
SetOutcome clearJournal(SetOnDisk onDisk, const QString& journalPath, Failure unconfirmed) {
    if (exists(journalPath)) {
        int error = 0;
        if (!DiskFile::removeFile(journalPath, &error) && error != ENOENT) {
            errno = error;
            return outcome(onDisk, false, journalFailure(journalPath));
        }
    }
    if (!syncFolderOf(journalPath) && !unconfirmed)
        unconfirmed = journalFailure(journalPath, FailureKind::Unconfirmed);
    return outcome(onDisk, true, unconfirmed);
}

// Forward: every target not yet new gets its staged file and every removal is
// made; once the folder is synced the second names and the staged files left
// go, and the journal.
SetOutcome goForward(const Journal& j, const QVector<StepState>& states, const QString& journalPath,
                     FreeRoom freeRoom) {
    for (qsizetype k = 0; k < j.steps.size(); ++k) {
        const JournalStep& s = j.steps[k];
        if (s.remove) {
            if (Failure f = removeFile(s.target, s.target))
                return outcome(SetOnDisk::HalfDone, false, f);
        } else if (!states[k].targetNew) {
            if (Failure f = renameFile(beside(s, s.staged), s.target))
                return outcome(SetOnDisk::HalfDone, false, f);
        }
    }
    // The targets are new from here on.
    const Failure unconfirmed = syncFolder(j.steps.first().target, j.steps.first().target);
    if (Failure f = removeSeconds(j.steps, freeRoom)) return outcome(SetOnDisk::New, false, f);
    if (Failure f = removeStaged(j.steps)) return outcome(SetOnDisk::New, false, f);
    return clearJournal(SetOnDisk::New, journalPath, unconfirmed);
}

// Back, once the journal says so: every target gets its old file again (or
// none where it had none, removing only the new file put there), and every
// staged file goes. A second name renamed over the target it is a link of
// changes nothing, and goes after.
SetOutcome goBack(const Journal& j, const QString& journalPath) {
    for (const JournalStep& s : j.steps) {
        const StepState st = stateOf(s);
        if (st.secondPresent) {
            const QString second = beside(s, s.second);
            if (Failure f = renameFile(second, s.target))
                return outcome(SetOnDisk::HalfDone, false, f);
            if (Failure f = removeFile(second, s.target))
                return outcome(SetOnDisk::HalfDone, false, f);
        } else if (!s.remove && s.second == QLatin1String("-") && taken(s, st)) {
            if (Failure f = removeFile(s.target, s.target))
                return outcome(SetOnDisk::HalfDone, false, f);
        }
        if (!s.remove)
            if (Failure f = removeFile(beside(s, s.staged), s.target))
                return outcome(SetOnDisk::HalfDone, false, f);
    }
    return clearJournal(SetOnDisk::Old, journalPath,
                        syncFolder(j.steps.first().target, j.steps.first().target));
}

// Moves the journal out of the way under a name that says it was set aside,
// never over another file; the name, or empty when it could not be moved.
QString setAside(const QString& journalPath) {
    for (int n = 1; n < 1000; ++n) {
        const QString name = journalPath + kSetAside + (n > 1 ? QString::number(n) : QString());
        if (exists(name)) continue;
        if (!fileCall(FileCall::Rename, name)) return QString();
#if defined(RENAME_NOREPLACE)
        const int done = ::renameat2(AT_FDCWD, QFile::encodeName(journalPath).constData(), AT_FDCWD,
                                     QFile::encodeName(name).constData(), RENAME_NOREPLACE);
        if (done != 0 && errno == EEXIST) continue;
        if (done != 0 && errno != EINVAL && errno != ENOSYS) return QString();
        if (done != 0 && ::rename(QFile::encodeName(journalPath).constData(),
                                  QFile::encodeName(name).constData()) != 0)
            return QString();
#else
        if (::rename(QFile::encodeName(journalPath).constData(),
                     QFile::encodeName(name).constData()) != 0)
            return QString();
#endif
        syncFolderOf(journalPath);
        return name;
    }
    return QString();
}

// A set that cannot be settled: nothing it names is touched, and the journal
// is set aside so that the next set can be put.
Settling cannotSettle(Settling out, const QString& journalPath, const Failure& why) {
    out.outcome.onDisk = SetOnDisk::Unknown;
    out.outcome.cleared = false;
    out.outcome.failure = why;
    out.outcome.setAsideAs = setAside(journalPath);
    return out;
}

// The outcome of a settling, with the set's targets.
SetOutcome withTargets(SetOutcome o, const QStringList& targets) {
    o.targets = targets;
    return o;
}

}  // namespace

void setSetFileRule(SetFileRule rule) {
    fileRule = rule;
}

QByteArray Journal::toBytes() const {
    QByteArray out = kHeader + '\n';
    out += back ? "sentido atras\n" : "sentido adelante\n";
    for (const JournalStep& s : steps) {
        const QByteArray name = QFileInfo(s.target).fileName().toUtf8();
        if (s.remove)
            out += "borrar 0 - - " + s.second.toUtf8() + ' ' + name + '\n';
        else
            out += "poner " + QByteArray::number(s.size) + ' ' +
                   QByteArray::number(s.sum, 16).rightJustified(16, '0') + ' ' + s.staged.toUtf8() +
                   ' ' + s.second.toUtf8() + ' ' + name + '\n';
    }
    out += "fin " + QByteArray::number(steps.size()) + '\n';
    return out;
}

Journal Journal::read(const QString& path) {
    Journal j;
    const Entry self = entryAt(path);
    if (!self.file || self.size > kMaxJournalBytes) return j;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return j;
    const QByteArray bytes = f.read(kMaxJournalBytes + 1);
    if (bytes.size() > kMaxJournalBytes || bytes.contains('\0') || bytes.contains('\r')) return j;
    QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() < 4 || lines[0] != kHeader || !lines.last().isEmpty()) return j;
    lines.removeLast();
    if (lines[1] != "sentido adelante" && lines[1] != "sentido atras") return j;
    j.back = lines[1] == "sentido atras";
    const QString folder = folderOf(path);
    const QString journalName = QFileInfo(path).fileName();
    QStringList names;  // every name the journal lists, each once
    const auto fresh = [&names](const QString& n) {
        if (names.contains(n, Qt::CaseInsensitive)) return false;
        names << n;
        return true;
    };
    // The steps: "poner SIZE SUM STAGED SECOND NAME" or "borrar 0 - - SECOND
    // NAME", the name last as it may hold blanks.
    for (qsizetype i = 2; i + 1 < lines.size(); ++i) {
        if (j.steps.size() >= kMaxSteps) return Journal();
        const QByteArray& line = lines[i];
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() < 6 || (parts[0] != "poner" && parts[0] != "borrar")) return Journal();
        JournalStep s;
        bool sizeOk = false, sumOk = false;
        s.remove = parts[0] == "borrar";
        s.size = parts[1].toLongLong(&sizeOk);
        const QByteArray& sum = parts[2];
        s.sum = sum.toULongLong(&sumOk, 16);
        s.staged = QString::fromUtf8(parts[3]);
        s.second = QString::fromUtf8(parts[4]);
        qsizetype at = 0;
        for (int k = 0; k < 5; ++k) at += parts[k].size() + 1;
        const QString name = QString::fromUtf8(line.mid(at));
        s.target = folder + QLatin1Char('/') + name;
        const bool secondOk = !isName(s.second) || (isStagedName(s.second) && fresh(s.second));
        const bool stepOk = s.remove
                                ? parts[1] == "0" && sum == "-" && s.staged == QLatin1String("-")
                                : sizeOk && s.size >= 0 && sum.size() == 16 && sumOk &&
                                      isStagedName(s.staged) && fresh(s.staged);
        if (!stepOk || !secondOk || !targetAllowed(name, journalName, s.remove) || !fresh(name) ||
            (s.remove && s.second == QLatin1String("?")))
            return Journal();
        j.steps.append(s);
    }
    bool ok = false;
    const QByteArray& end = lines.last();
    if (j.steps.isEmpty() || !end.startsWith("fin ") ||
        end.mid(4).toLongLong(&ok) != j.steps.size() || !ok)
        return Journal();
    j.valid = true;
    return j;
}

Settling settleJournal(const QString& journalPath) {
    Settling out;
    if (!exists(journalPath)) return out;
    out.found = true;
    Journal j = Journal::read(journalPath);
    if (!j.valid) {
        out.outcome.damaged = true;
        return cannotSettle(out, journalPath,
                            failureOf(FailureKind::Read, journalPath,
                                      QStringLiteral("El diario de los archivos que se ponían en "
                                                     "su sitio está dañado.")));
    }
    out.outcome.targets = targetsOf(j.steps);
    QVector<StepState> states;
    bool anyTaken = false, allUntouched = true, forward = true, backward = true;
    for (const JournalStep& s : j.steps) {
        const StepState st = stateOf(s);
        if (st.odd) {
            out.outcome.damaged = true;
            return cannotSettle(out, journalPath,
                                failureOf(FailureKind::Read, journalPath,
                                          QStringLiteral("Donde el diario de los archivos que se "
                                                         "ponían en su sitio espera un archivo "
                                                         "hay una carpeta o un enlace.")));
        }
        states << st;
        out.outcome.states << fileOnDisk(s, st);
        anyTaken = anyTaken || taken(s, st);
        allUntouched = allUntouched && untouched(s, st);
        forward = forward && (s.remove || st.targetNew || st.stagedWhole);
        backward = backward && oldRecoverable(s, st);
    }
    const QStringList targets = out.outcome.targets;
    const auto all = [&out](FileOnDisk d) {
        for (FileOnDisk s : out.outcome.states)
            if (s != d) return false;
        return true;
    };
    // Nothing taken, and every target still its old file: a target a cut
    // left half put (a file put whose bytes never reached the disk) is not.
    if (!j.back && !anyTaken && allUntouched) {
        out.targetsChanged = false;
        out.outcome = withTargets(backUntouched(j, journalPath), targets);
        return out;
    }
    if (!j.back && forward) {
        out.targetsChanged = !all(FileOnDisk::New);
        out.outcome = withTargets(goForward(j, states, journalPath, FreeRoom::Now), targets);
        return out;
    }
    if (!backward)
        return cannotSettle(out, journalPath,
                            failureOf(FailureKind::Put, journalPath,
                                      QStringLiteral("Un archivo nuevo está incompleto y el "
                                                     "anterior ya no está.")));
    out.targetsChanged = !all(FileOnDisk::Old);
    if (!j.back) {
        // Going back is on the disk before anything is undone.
        j.back = true;
        bool inPlace = false;
        if (Failure f = writeJournal(journalPath, j, &inPlace);
            f && f.kind != FailureKind::Unconfirmed) {
            out.outcome = withTargets(outcome(SetOnDisk::HalfDone, false, f), targets);
            return out;
        }
    }
    out.outcome = withTargets(goBack(j, journalPath), targets);
    return out;
}

QStringList setAsideJournals(const QString& journalPath) {
    const QFileInfo journal(journalPath);
    QStringList out;
    const QDir dir = journal.absoluteDir();
    for (const QString& name : dir.entryList(
             {journal.fileName() + kSetAside + QLatin1Char('*')},
             QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        out << dir.absoluteFilePath(name);
    return out;
}

bool setAsideMayName(const QString& path, const QString& fileName) {
    // A folder or a link set aside names nothing; a file that is no journal
    // may name anything.
    if (!entryAt(path).file) return false;
    const Journal j = Journal::read(path);
    if (!j.valid) return true;
    for (const JournalStep& s : j.steps)
        if (QFileInfo(s.target).fileName().compare(fileName, Qt::CaseInsensitive) == 0) return true;
    return false;
}

void removeStagedLeftovers(const QString& folder, const QString& journalPath,
                           const QStringList& keep) {
    QStringList kept;
    for (const QString& k : keep) kept << QDir::cleanPath(QFileInfo(k).absoluteFilePath());
    if (!journalPath.isEmpty()) {
        if (exists(journalPath)) {
            const Journal j = Journal::read(journalPath);
            if (!j.valid) return;  // what it lists is not known: everything stays
            for (const JournalStep& s : j.steps) {
                if (!s.remove) kept << QDir::cleanPath(beside(s, s.staged));
                if (isName(s.second)) kept << QDir::cleanPath(beside(s, s.second));
            }
        }
        // A set that could not be settled keeps every name its journal
        // lists; one whose journal cannot be read, every name.
        for (const QString& aside : setAsideJournals(journalPath)) {
            if (!entryAt(aside).file) continue;
            const Journal j = Journal::read(aside);
            if (!j.valid) return;
            for (const JournalStep& s : j.steps) {
                if (!s.remove) kept << QDir::cleanPath(beside(s, s.staged));
                if (isName(s.second)) kept << QDir::cleanPath(beside(s, s.second));
            }
        }
    }
    const QDir dir(folder);
    for (const QString& name :
         dir.entryList({QStringLiteral("~mv*")}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QString path = QDir::cleanPath(dir.absoluteFilePath(name));
        if (isStagedName(name) && !kept.contains(path) && entryAt(path).file) QFile::remove(path);
    }
}

SetOutcome putSet(const QString& journalPath, const std::vector<StagedFile*>& files,
                  const QStringList& removals) {
    if (journalPath.isEmpty()) {
        // One after the other: a failure part-way leaves a set that nothing
        // can finish.
        bool any = false;
        for (StagedFile* f : files) {
            if (!f->put(StagedFile::FolderSync::ByCaller))
                return outcome(any ? SetOnDisk::Unknown : SetOnDisk::Old, true,
                               stagedFailure(*f, FailureKind::Put));
            any = true;
        }
        for (const QString& path : removals)
            if (Failure f = removeFile(path, path)) return outcome(SetOnDisk::Unknown, true, f);
        // Each folder is synced once; the first that failed is told.
        QStringList paths = removals;
        for (StagedFile* f : files) paths << f->target();
        Failure unconfirmed;
        QStringList synced;
        for (const QString& path : paths) {
            if (synced.contains(folderOf(path))) continue;
            synced << folderOf(path);
            if (Failure f = syncFolder(path, path); f && !unconfirmed) unconfirmed = f;
        }
        return outcome(SetOnDisk::New, true, unconfirmed);
    }
    // Only the files of the journal's own folder that a set may hold: a
    // journal that named others would not be played back.
    const QString folder = QDir::cleanPath(folderOf(journalPath));
    const QString journalName = QFileInfo(journalPath).fileName();
    const auto allowed = [&](const QString& path, bool removal) {
        const QFileInfo info(path);
        return QDir::cleanPath(info.absolutePath()) == folder &&
               targetAllowed(info.fileName(), journalName, removal);
    };
    for (StagedFile* f : files)
        if (!allowed(f->target(), false))
            return outcome(SetOnDisk::Old, true,
                           failureOf(FailureKind::Refused, f->target(),
                                     QStringLiteral("Este archivo no puede ponerse en su sitio "
                                                    "junto a los demás: ") +
                                         QDir::toNativeSeparators(f->target())));
    for (const QString& path : removals)
        if (!allowed(path, true))
            return outcome(SetOnDisk::Old, true,
                           failureOf(FailureKind::Refused, path,
                                     QStringLiteral("Este archivo no puede quitarse junto a los "
                                                    "demás: ") +
                                         QDir::toNativeSeparators(path)));
    // A set left unsettled is settled first: one journal at a time. One that
    // cannot be settled at all was set aside, and this set goes on beside it.
    if (exists(journalPath)) {
        const Settling earlier = settleJournal(journalPath);
        if (exists(journalPath)) {
            Failure f =
                earlier.outcome.failure ? earlier.outcome.failure : earlier.outcome.settling;
            f.kind = FailureKind::Put;
            f.reason =
                QStringLiteral("Los archivos de un trabajo anterior siguen sin poner en orden: ") +
                f.reason;
            return outcome(SetOnDisk::Old, true, f);
        }
    }
    // The old files get a second name first, so that the set can go back.
    QVector<JournalStep> steps;
    const auto keepOld = [](JournalStep& s) {
        s.second = QStringLiteral("-");
        const Entry target = entryAt(s.target);
        if (!target.exists) return Failure();
        if (!target.file) {
            // A folder, or a link the player made: neither is the program's
            // to replace, and the set is not put.
            if (QFileInfo(s.target).isSymLink())
                return failureOf(FailureKind::Put, s.target,
                                 QStringLiteral("En lugar del archivo hay un enlace, que el "
                                                "programa no toca: ") +
                                     QDir::toNativeSeparators(s.target),
                                 ELOOP);
            errno = EISDIR;
            return stepFailure(s.target, s.target);
        }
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
        if (!s.remove &&
            (errno == EPERM || errno == EOPNOTSUPP || errno == EMLINK || errno == EXDEV)) {
            s.second = QStringLiteral("?");
            return Failure();
        }
        return stepFailure(s.target, s.target);
    };
    // Before the journal is on the disk a failure leaves the old set: the
    // second names made so far and the staged files go, and what could not
    // go is told.
    const auto undo = [&steps, &files](const Failure& f) {
        bool cleared = !removeSeconds(steps, FreeRoom::Now);
        for (StagedFile* file : files) {
            if (file->temporary().isEmpty()) continue;
            if (removeFile(file->temporary(), file->target())) cleared = false;
        }
        return outcome(SetOnDisk::Old, cleared, f);
    };
    for (StagedFile* f : files) {
        JournalStep s;
        s.staged = QFileInfo(f->temporary()).fileName();
        s.target = QFileInfo(f->target()).absoluteFilePath();
        // The sum made while the file was written, unless the file was cut
        // or grown after: then its bytes are read again.
        const Entry staged = entryAt(f->temporary());
        s.size = staged.size;
        s.sum = f->contentSum().value();
        if (!staged.file || staged.size != f->contentSum().bytes()) {
            qint64 size = -1;
            if (!staged.file || !sumOfFile(f->temporary(), &s.sum, &size)) {
                errno = staged.file ? EIO : ENOENT;
                return undo(stepFailure(f->temporary(), f->target()));
            }
            s.size = size;
        }
        if (Failure kept = keepOld(s)) return undo(kept);
        steps.append(s);
    }
    for (const QString& path : removals) {
        if (!entryAt(path).file) continue;
        JournalStep s;
        s.remove = true;
        s.size = 0;
        s.staged = QStringLiteral("-");
        s.target = QFileInfo(path).absoluteFilePath();
        if (Failure kept = keepOld(s)) return undo(kept);
        steps.append(s);
    }
    if (steps.isEmpty()) return outcome(SetOnDisk::New, true);
    Journal journal;
    journal.valid = true;
    journal.steps = steps;
    // From the journal on, a failure is settled there and then, as a start
    // would settle it; the put's failure is told with what the settling made.
    const auto settled = [&journalPath](const Failure& f) {
        const Settling s = settleJournal(journalPath);
        SetOutcome o = s.outcome;
        if (o.failure && o.failure.reason != f.reason) o.settling = o.failure;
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
    // The folder is synced once, after the last target.
    for (StagedFile* f : files)
        if (!f->put(StagedFile::FolderSync::ByCaller))
            return settled(stagedFailure(*f, FailureKind::Put));
    for (const JournalStep& s : steps)
        if (s.remove)
            if (Failure f = removeFile(s.target, s.target)) return settled(f);
    const Failure unconfirmed = syncFolder(steps.first().target, steps.first().target);
    if (Failure f = removeSeconds(steps, FreeRoom::Beside)) return settled(f);
    // The journal's going need not wait for the disk: brought back by a power
    // cut, it finds every target new and goes again.
    int error = 0;
    if (!DiskFile::removeFile(journalPath, &error)) {
        errno = error;
        return settled(journalFailure(journalPath));
    }
    return outcome(SetOnDisk::New, true, unconfirmed);
}

}  // namespace mv
