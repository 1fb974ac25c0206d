// The table of bets: how many bets a development holds for each number of
// triples and doubles, pure or reduced to 13 hits in the three usual ways.
#pragma once

#include "forms/controls.h"
#include "forms/form.h"

namespace mv {

class V1ravudS;

class VTD : public Form {
  public:
    explicit VTD(V1ravudS& main);

    ListBox List1;                        // the four table types (blue)
    ControlArray<ListBox> List24{0, 15};  // per triples t, the bets for d = 0.. doubles
    Label Label3;                         // the title of the type shown
    Label Label17;                        // the numbers of triples over the lists
    Label Label52;                        // "D O B L E S" down the side
    Label Label1;                         // "Pulse la Opción deseada!!"
    Label Label2;                         // what the table tells
    Label Label4;                         // the banner with the date
    Button Command2;                      // prints the window

    int eleg = 1;  // the type shown, 1..4

    void Form_Load();
    void List1_Click();
    void Command2_Click();
    void Form_Unload(int& Cancel);
    void accion(int type);
    // Opens the window modally, on the pure table.
    void abre();

  private:
    // Puts the headings of triples and doubles at list `first`.
    void headOver(int first);

    V1ravudS& main_;
};

}  // namespace mv
