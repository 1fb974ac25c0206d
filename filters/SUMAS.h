// The window of sums and sign changes: lists how many columns of up to three
// developments have each sum (or each number of sign changes) and keeps the
// columns whose value is in a code. Its mode is fixed when it loads.
#pragma once

#include "filters/sums.h"
#include "forms/controls.h"
#include "forms/form.h"
#include "model/devformat.h"
#include "model/signs.h"

namespace mv {

class V1ravudS;

class SUMAS : public Form {
  public:
    explicit SUMAS(V1ravudS& main);

    V1ravudS& main;

    // ---- Window state, zero at load ----
    int colElegida = 0;     // the column the next listing or filter fills: 0, 1, 2
    int fuenteElegida = 0;  // the chosen row of List16 plus 1; 0 reads the pure development
    qint32 cuentaAnt = 0;   // what the next filter shows after "Ant.= "
    SignTable tablaSignos{};
    int movimientosList16 = 0;  // mouse moves over List16, for its three help texts
    ValueMode modo = ValueMode::Sums;

    // ---- Controls ----
    ControlArray<ListBox> List8{0, 2};    // the distributions of the three columns
    Button Command26;                     // lists into the left column
    Button Command36;                     // lists into the middle column
    Button Command45;                     // lists into the right column
    ControlArray<TextBox> Text26{0, 2};   // the development of each column
    ControlArray<TextBox> Text24{0, 2};   // its columns
    Button Command37;                     // filters, reported in the left column
    Button Command38;                     // filters, reported in the middle column
    Button Command48;                     // filters, reported in the right column
    ControlArray<TextBox> Text9{0, 2};    // the columns each column's filter kept
    ListBox List16;                       // the development to read
    Label Label10;                        // "Código"; a click empties the code
    ControlArray<TextBox> Text8{33, 33};  // the code
    Label Label9;                         // the title; a click clears the window
    Label Label79;                        // how to use the window in its mode
    Button Command65;                     // prints the distributions
    Button Command1;                      // hides the window

    // ---- Handlers ----
    void Form_Load();
    void Command1_Click() { hide(); }
    void Command26_Click();  // listing into colElegida
    void Command36_Click();
    void Command45_Click();
    void Command37_Click();  // filter into colElegida
    void Command38_Click();
    void Command48_Click();
    void Command65_Click();
    void List16_Click();
    void List8_Click(int index);
    void Label9_Click();
    void Label10_Click();
    void Label9_MouseMove();
    void List16_MouseMove();

    // The development kind of a List16 row (plus 1) in a mode.
    static int kindOf(ValueMode mode, int fuente);
};

// The window, made with the main window's first call.
SUMAS& sumasWindow(V1ravudS& w);

// The main window's "S&UMAS" and "&RUPTUR" buttons.
void Command7_Click(V1ravudS& w);
void Command9_Click(V1ravudS& w);

void registerSumasHandlers(V1ravudS& w);

}  // namespace mv
