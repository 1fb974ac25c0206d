// The program's main window: the window of the V1ravudS form, whose close box
// goes through the form's unload handler, and which closes by itself when a
// handler ends the program.
#pragma once

#include "gui/formwindow.h"
#include "main/V1ravudS.h"

namespace mv::gui {

class MainWindow : public FormWindow {
    Q_OBJECT
  public:
    explicit MainWindow(V1ravudS& form, QWidget* parent = nullptr);

  signals:
    // The program is over: the window has closed.
    void programEnded();

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    V1ravudS& main_;
};

}  // namespace mv::gui
