// The desktop's mail program reached through xdg-email, and the removable disk
// found among the mounted volumes.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "platform/mail.h"
#include "platform/removable_drive.h"

namespace mv::gui {

// Hands a message to the mail program with `xdg-email` (found on the PATH),
// never through a shell; only its exit code 0 counts as handed over. An
// attachment that must carry another name than its file's goes as a copy under
// that name, kept until the program ends, as the mail program reads it later.
class XdgMail : public platform::Mail {
  public:
    XdgMail();
    ~XdgMail() override;
    bool send(const platform::MailMessage& message, QString* error,
              QString* details = nullptr) override;
    // The arguments of xdg-email for a message whose attachments lie at `paths`;
    // the body with LF line ends.
    static QStringList arguments(const platform::MailMessage& message, const QStringList& paths);
    int timeoutMs = 120000;

  private:
    std::unique_ptr<QTemporaryDir> copies_;
    int copiesMade_ = 0;
};

// A mounted volume as the disk is chosen from them.
struct Mount {
    QString rootPath;
    bool valid = true;
    bool ready = true;
};
// The first valid, ready volume mounted under /media or /run/media.
std::optional<QString> chooseRemovableRoot(const QList<Mount>& mounts);

class StorageDrive : public platform::RemovableDrive {
  public:
    std::optional<QString> root() override;
};

}  // namespace mv::gui
