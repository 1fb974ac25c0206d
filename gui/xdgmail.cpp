#include "gui/xdgmail.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStorageInfo>

#include "output/sending.h"

namespace mv::gui {

namespace {

// xdg-email's exit codes when no program could take the message: a tool it
// needs is missing, or the program it found failed.
constexpr int kNoTool = 3;
constexpr int kActionFailed = 4;

}  // namespace

XdgMail::XdgMail() = default;
XdgMail::~XdgMail() = default;

QStringList XdgMail::arguments(const platform::MailMessage& m, const QStringList& paths) {
    // The program's texts end their lines with CR LF; xdg-email makes a line end
    // of each LF, so a CR LF would come out as CR CR LF (every line doubled).
    QString body = m.body;
    body.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList args{QStringLiteral("--utf8"), QStringLiteral("--subject"), m.subject,
                     QStringLiteral("--body"), body};
    for (const QString& p : paths) args << QStringLiteral("--attach") << p;
    args << m.address;
    return args;
}

bool XdgMail::send(const platform::MailMessage& m, QString* error, QString* details) {
    if (details) details->clear();
    // xdg-email reads a scheme or an escape in the address as a URL of its own.
    const QString problem = addressProblem(m.address);
    if (!problem.isEmpty()) {
        *error = problem + QStringLiteral("\r\n") + m.address;
        return false;
    }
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
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start();
    if (!p.waitForStarted()) {
        *error = QStringLiteral(
            "No se puede abrir el programa de correo: falta la orden xdg-email (paquete "
            "xdg-utils).");
        if (details) *details = p.errorString();
        return false;
    }
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(1000);
        *error = QStringLiteral("El programa de correo no responde.");
        return false;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        // What the tool said is in English and long: it goes behind the box's
        // details button, the user reads one sentence.
        if (details) *details = QString::fromLocal8Bit(p.readAll()).trimmed();
        const int code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        if (code == kNoTool || code == kActionFailed)
            *error = QStringLiteral(
                "No hay ningún programa de correo que pueda enviar el mensaje. Configure uno "
                "en el escritorio.");
        else
            *error = QStringLiteral("El programa de correo no ha aceptado el mensaje (código %1).")
                         .arg(code);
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
