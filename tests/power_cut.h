// What a power cut leaves of a folder. A clean run's file calls are watched,
// and the folder's names (with their inode numbers) and bytes are taken just
// before each call. A cut just before a call keeps a file's bytes only once
// the file was synced, and a name only once its folder was synced after it;
// each name changed since the folder's last sync may be kept or lost on its
// own. The states such a cut may leave are built again in the folder, one at
// a time, for the program to start on.
#pragma once

#include <sys/stat.h>
#include <unistd.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <functional>

#include "base/file_calls.h"

namespace mv::testing {

struct NameOnDisk {
    quint64 inode = 0;
    QByteArray bytes;
    bool operator==(const NameOnDisk& o) const { return inode == o.inode && bytes == o.bytes; }
};
// A folder's files by name.
using FolderState = QMap<QString, NameOnDisk>;

inline FolderState folderState(const QString& folder, const QStringList& ignored = {}) {
    FolderState out;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (ignored.contains(name)) continue;
        const QString path = dir.filePath(name);
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0) continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        out[name] = {quint64(st.st_ino), f.readAll()};
    }
    return out;
}

// A clean run's calls, each with the folder as it was just before it.
class CallLog {
  public:
    struct Call {
        FileCall kind;
        QString path;
        FolderState before;
    };
    CallLog(const QString& folder, QStringList ignored)
        : folder_(QDir(folder).absolutePath()), ignored_(std::move(ignored)) {}
    // Takes the folder as it is before the run, then watches the run.
    void start() {
        initial_ = folderState(folder_, ignored_);
        calls_.clear();
        watchFileCallsForTesting([this](FileCall kind, const QString& path) {
            calls_.append({kind, path, folderState(folder_, ignored_)});
        });
    }
    void stop() {
        watchFileCallsForTesting({});
        final_ = folderState(folder_, ignored_);
    }
    qsizetype calls() const { return calls_.size(); }
    FileCall kind(qsizetype k) const { return calls_[k - 1].kind; }
    QString path(qsizetype k) const { return calls_[k - 1].path; }
    const FolderState& initial() const { return initial_; }
    const FolderState& final() const { return final_; }
    // The folder just before call `k` (from 1); `calls() + 1` is after the last.
    const FolderState& at(qsizetype k) const {
        return k == 0 ? initial_ : k > calls_.size() ? final_ : calls_[k - 1].before;
    }
    // Every state a cut just before call `k` may leave, each once. The names
    // changed since the last folder sync are taken in every combination when
    // they are few, else as prefixes of their order of change and with each
    // one left out or taken alone.
    QList<FolderState> cutStates(qsizetype k) const {
        qsizetype synced = 0;  // the snapshot whose names are durable
        QMap<quint64, QByteArray> durable;
        QMap<QString, quint64> created;  // by the path its calls name
        for (auto it = initial_.begin(); it != initial_.end(); ++it) durable[it->inode] = it->bytes;
        for (qsizetype i = 1; i < k && i <= calls_.size(); ++i) {
            const Call& c = calls_[i - 1];
            if (c.kind == FileCall::SyncFolder &&
                QDir::cleanPath(c.path) == QDir::cleanPath(folder_))
                synced = i;
            // A file is written under a staged name but its calls name its
            // target: the file a creation made is the name it brought.
            if (c.kind == FileCall::Create) {
                const FolderState& made = at(i + 1);
                for (auto it = made.begin(); it != made.end(); ++it)
                    if (!c.before.contains(it.key())) created[c.path] = it->inode;
            }
            if (c.kind == FileCall::Sync) {
                const QFileInfo file(c.path);
                quint64 inode = created.value(c.path);
                if (!inode && c.before.contains(file.fileName()))
                    inode = c.before[file.fileName()].inode;
                for (auto it = c.before.begin(); it != c.before.end(); ++it)
                    if (inode && it->inode == inode) durable[inode] = it->bytes;
            }
        }
        const FolderState& base = at(synced);
        const FolderState& now = at(k);
        // The names changed since, in the order they first changed.
        QStringList changed;
        for (qsizetype i = synced + 1; i <= k; ++i) {
            const FolderState& s = at(i);
            QSet<QString> names;
            for (auto it = s.begin(); it != s.end(); ++it) names << it.key();
            for (auto it = base.begin(); it != base.end(); ++it) names << it.key();
            QStringList sorted(names.begin(), names.end());
            sorted.sort();
            for (const QString& n : sorted) {
                const bool differs = s.contains(n) != base.contains(n) ||
                                     (s.contains(n) && s[n].inode != base[n].inode);
                const bool differsNow = now.contains(n) != base.contains(n) ||
                                        (now.contains(n) && now[n].inode != base[n].inode);
                if (differs && differsNow && !changed.contains(n)) changed << n;
            }
        }
        QList<QSet<QString>> choices;
        const qsizetype m = changed.size();
        if (m <= 5) {
            for (int bits = 0; bits < (1 << m); ++bits) {
                QSet<QString> kept;
                for (int b = 0; b < m; ++b)
                    if (bits & (1 << b)) kept << changed[b];
                choices << kept;
            }
        } else {
            const QSet<QString> all(changed.begin(), changed.end());
            for (qsizetype p = 0; p <= m; ++p)
                choices << QSet<QString>(changed.begin(), changed.begin() + p);
            for (const QString& n : changed) {
                QSet<QString> without = all;
                without.remove(n);
                choices << without << QSet<QString>{n};
            }
        }
        QList<FolderState> out;
        QSet<QByteArray> seen;
        for (const QSet<QString>& kept : choices) {
            FolderState s;
            for (const FolderState* from : {&base, &now})
                for (auto it = from->begin(); it != from->end(); ++it) {
                    const bool fromNow = kept.contains(it.key());
                    if ((from == &now) != fromNow) continue;
                    // Bytes never synced are lost: the file is empty.
                    s[it.key()] = {it->inode, durable.value(it->inode)};
                }
            const QByteArray key = keyOf(s);
            if (seen.contains(key)) continue;
            seen << key;
            out << s;
        }
        return out;
    }

  private:
    static QByteArray keyOf(const FolderState& s) {
        QCryptographicHash h(QCryptographicHash::Sha1);
        for (auto it = s.begin(); it != s.end(); ++it) {
            h.addData(it.key().toUtf8() + '\0' + QByteArray::number(it->inode) + '\0');
            h.addData(QCryptographicHash::hash(it->bytes, QCryptographicHash::Sha1));
        }
        return h.result();
    }
    QString folder_;
    QStringList ignored_;
    FolderState initial_, final_;
    QList<Call> calls_;
};

// Makes `folder` hold `state` alone: its files, names of one inode as links
// of one file. False when the disk refuses.
inline bool buildState(const QString& folder, const FolderState& state) {
    const QDir dir(folder);
    for (const QString& name :
         dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (!QFile::remove(dir.filePath(name))) return false;
    QMap<quint64, QString> first;
    for (auto it = state.begin(); it != state.end(); ++it) {
        const QString path = dir.filePath(it.key());
        if (first.contains(it->inode)) {
            if (::link(QFile::encodeName(first[it->inode]).constData(),
                       QFile::encodeName(path).constData()) != 0)
                return false;
            continue;
        }
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(it->bytes) != it->bytes.size())
            return false;
        first[it->inode] = path;
    }
    return true;
}

}  // namespace mv::testing
