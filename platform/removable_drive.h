// The removable disk the bets go to the betting agency on (a USB stick).
#pragma once

#include <QString>
#include <optional>

namespace mv::platform {

class RemovableDrive {
  public:
    virtual ~RemovableDrive() = default;
    // The disk's root folder, nullopt when no disk is ready.
    virtual std::optional<QString> root() = 0;
};

}  // namespace mv::platform
