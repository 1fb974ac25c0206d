// Doubles of the mail program and the removable disk for tests.
#pragma once

#include <QList>
#include <QTemporaryDir>

#include "platform/mail.h"
#include "platform/removable_drive.h"

namespace mv::platform {

// Records every message handed over, with the bytes of its attachments as they
// were at that moment; fails with `failure` while `failing`.
class RecordingMail : public Mail {
  public:
    struct Sent {
        MailMessage message;
        QList<QByteArray> attachmentBytes;
    };
    QList<Sent> sent;
    int attempts = 0;
    bool failing = false;
    QString failure = QStringLiteral("No hay ningún programa de correo");
    QString failureDetails;  // what the mail program said, when failing

    bool send(const MailMessage& message, QString* error, QString* details = nullptr) override;
};

// A disk in a folder of its own; `present` false for an empty drive.
class FolderDrive : public RemovableDrive {
  public:
    QTemporaryDir folder;
    bool present = true;
    std::optional<QString> root() override;
    QString path(const QString& name) const { return folder.filePath(name); }
};

}  // namespace mv::platform
