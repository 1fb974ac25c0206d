// The main window with the handlers of every subsystem bound: the form the
// program runs and the tests drive. The main window's own folder cannot bind
// them, as the other subsystems build on it.
#pragma once

#include "main/V1ravudS.h"

namespace mv {

class MainForm : public V1ravudS {
  public:
    MainForm(platform::Desktop& desktop, platform::Printer& printer, const QString& programFolder,
             std::function<QDateTime()> now = &QDateTime::currentDateTime);
};

}  // namespace mv
