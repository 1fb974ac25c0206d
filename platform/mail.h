// The desktop's mail program: a message handed to it with its recipient,
// subject, text and attachments; the user sends it from there.
#pragma once

#include <QList>
#include <QString>

namespace mv::platform {

struct MailAttachment {
    QString path;  // the file as it lies
    QString name;  // the name it is to carry in the message
};

struct MailMessage {
    QString address;
    QString subject;
    QString body;  // lines ended by CR LF
    QList<MailAttachment> attachments;
};

class Mail {
  public:
    virtual ~Mail() = default;
    // True once the mail program has the message; false with the reason, and in
    // `details` what the mail program itself said, when it said anything.
    virtual bool send(const MailMessage& message, QString* error, QString* details = nullptr) = 0;
};

}  // namespace mv::platform
