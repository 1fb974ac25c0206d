#include "gui/xdgmail.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStorageInfo>

namespace mv::gui {

XdgMail::XdgMail() = default;
XdgMail::~XdgMail() = default;

QStringList XdgMail::arguments(const platform::MailMessage& m, const QStringList& paths) {
    QStringList args{QStringLiteral("--utf8"), QStringLiteral("--subject"), m.subject,
                     QStringLiteral("--body"), m.body};
    for (const QString& p : paths) args << QStringLiteral("--attach") << p;
    args << m.address;
    return args;
}

bool XdgMail::send(const platform::MailMessage& m, QString* error) {
    QStringList paths;
    for (const platform::MailAttachment& a : m.attachments) {
        const QFileInfo info(a.path);
        if (!info.isFile()) {
            *error = QStringLiteral("No existe el archivo adjunto ") + a.path;
            return false;
        }
        if (info.fileName() == a.name) {
            paths << info.absoluteFilePath();
            continue;
        }
        // A copy under the name it is to carry, in a folder of its own.
        if (!copies_) copies_ = std::make_unique<QTemporaryDir>();
        if (!copies_->isValid()) {
            *error = QStringLiteral("No se puede preparar el archivo adjunto: ") +
                     copies_->errorString();
            return false;
        }
        const QString folder = copies_->filePath(QString::number(++copiesMade_));
        const QString copy = folder + QLatin1Char('/') + a.name;
        if (!QDir().mkpath(folder) || !QFile::copy(a.path, copy)) {
            *error = QStringLiteral("No se puede preparar el archivo adjunto ") + a.name;
            return false;
        }
        paths << copy;
    }
    QProcess p;
    p.setProgram(QStringLiteral("xdg-email"));
    p.setArguments(arguments(m, paths));
    p.start();
    if (!p.waitForStarted()) {
        *error = QStringLiteral("No se puede abrir el programa de correo (xdg-email): ") +
                 p.errorString();
        return false;
    }
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(1000);
        *error = QStringLiteral("El programa de correo no responde.");
        return false;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QString said = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        *error = QStringLiteral("El programa de correo no ha aceptado el mensaje (código %1)")
                     .arg(p.exitCode()) +
                 (said.isEmpty() ? QString() : QStringLiteral(": ") + said);
        return false;
    }
    return true;
}

std::optional<QString> chooseRemovableRoot(const QList<Mount>& mounts) {
    for (const Mount& m : mounts) {
        if (!m.valid || !m.ready) continue;
        const QString r = QDir::cleanPath(m.rootPath);
        if (r.startsWith(QStringLiteral("/media/")) || r.startsWith(QStringLiteral("/run/media/")))
            return r;
    }
    return std::nullopt;
}

std::optional<QString> StorageDrive::root() {
    QList<Mount> mounts;
    for (const QStorageInfo& s : QStorageInfo::mountedVolumes())
        mounts << Mount{s.rootPath(), s.isValid(), s.isReady()};
    return chooseRemovableRoot(mounts);
}

}  // namespace mv::gui
