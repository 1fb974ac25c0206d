// The help window: the help file as numbered lines, its index, a search and the
// printing of the selected lines. The main window shows it modally; closing it
// unloads it, so that the next opening reads the file again.
#pragma once

#include "forms/form.h"
#include "platform/desktop.h"
#include "platform/printer.h"

namespace mv {

class Ayuda : public Form {
  public:
    // `dire` is the main window's data folder, read at every load.
    Ayuda(platform::Desktop& desk, platform::Printer& printer, const QString& dire);

    ListBox List1;    // the numbered lines of the help file
    TextBox Text1;    // the search text, then the numbers of the lines found
    Label Label1;     // the prompt of the search box
    Button Command1;  // searches
    Button Command2;  // prints the selected lines
    Button Command3;  // back to the index
    Label Label2;     // the status line: hover texts, and a file that cannot be read

    void ayuda_Form_Load();
    void Command1_Click();
    void List1_Click();
    void Command3_Click();
    void Command2_Click();
    void Text1_Click();
    void Text1_KeyPress(int& key);

  private:
    platform::Desktop& desk;
    platform::Printer& Printer;
    const QString& dire;
};

}  // namespace mv
