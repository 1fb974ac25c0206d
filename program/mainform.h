// The main window with the handlers of every subsystem bound: the form the
// program runs and the tests drive. The main window's own folder cannot bind
// them, as the other subsystems build on it.
#pragma once

#include <memory>

#include "main/V1ravudS.h"
#include "output/EDITaD234.h"
#include "output/boletomv.h"

namespace mv {

class MainForm : public V1ravudS {
  public:
    MainForm(platform::Desktop& desktop, platform::Printer& printer, const QString& programFolder,
             std::function<QDateTime()> now = &QDateTime::currentDateTime);

    // The AD243 window. It lives here, beside the main window, as the main
    // window's own folder cannot know it; its Ocultar keeps it with its page.
    mv::EDITaD234 EDITaD234{*this};
    // The bet-slip window, made afresh at every opening.
    std::unique_ptr<mv::boletomv> boletomv;
};

}  // namespace mv
