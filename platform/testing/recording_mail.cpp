/*
 * The mail double counts each attempt, then either fails with its set texts or keeps the message
 * with each attachment's bytes as read at that moment. The drive double gives its folder only
 * while present.
 */
#include "platform/testing/recording_mail.h"

#include <QFile>

namespace mv::platform {

bool RecordingMail::send(const MailMessage& message, QString* error, QString* details) {
    ++attempts;
    if (failing) {
        if (error) *error = failure;
        if (details) *details = failureDetails;
        return false;
    }
    Sent s{message, {}};
    for (const MailAttachment& a : message.attachments) {
        QFile f(a.path);
        s.attachmentBytes << (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
    }
    sent << s;
    return true;
}

std::optional<QString> FolderDrive::root() {
    if (!present) return std::nullopt;
    return folder.path();
}

}  // namespace mv::platform
