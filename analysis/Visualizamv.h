// The prize viewer: where the prizes of the last scrutiny fall inside the
// development, one character per column in rows of 121, with filters, search,
// jumps, printing, a copy buffer and the text editor.
#pragma once

#include "analysis/prize_grid.h"
#include "forms/controls.h"
#include "forms/form.h"

namespace mv {

class V1ravudS;

class Visualizamv : public Form {
  public:
    explicit Visualizamv(V1ravudS& main);

    VirtualList List1;  // header, the rows of codes, legend
    TextBox Text1;      // the search text, then the rows found
    Button Command1;    // "Buscar"
    Label Label1;       // the help texts

    Menu mnuBN, mnuISel, mnuCopiarP, mnuBorrP, mnuPPegar;
    Menu mnuFiltros, mnuVer1, mnuV2, mnuV3, mnu4, mnuVer3456, mnuV1234;
    Menu mnuRestaurar;
    Menu mnuBuscar, mnuBP14, mnuBP13, mnuC, mnuMitad, mnuTC;
    Menu mnuAyuda;

    qint64 nfilas = 0;   // complete rows of the last load
    CopyBuffer memoria;  // the lines copied so far, block by block
    PrizeList lista;     // what List1 shows

    // Shows the viewer without blocking the main window; an open one comes to the front.
    void abre();

    void Form_Load();
    void Form_Unload(int& Cancel);
    // Loads the prize code file anew; a refused or missing file leaves the list
    // as it was. False when it was not loaded.
    bool abrir();
    void Command1_Click();
    void Text1_Click();
    void List1_DblClick();
    void mnuBP14_Click();
    void mnuBP13_Click();
    void mnuC_Click();
    void mnuMitad_Click();
    void mnuTC_Click();
    // The filters: a fresh load, then the letters blanked.
    void filtra(const QByteArray& letters);
    void mnuRestaurar_Click();
    void mnuISel_Click();
    void mnuCopiarP_Click();
    void mnuBorrP_Click();
    void mnuPPegar_Click();
    void mnuBN_Click();
    void List1_MouseMove();
    void Text1_MouseMove();
    void mnuayuda_Click();

  private:
    void showList();
    void search(const QString& text);
    // Clears the clipboard while it still holds what the viewer put there.
    void releaseClipboard();
    void fail(const QString& description);
    V1ravudS& main_;
    QString clipboardText_;  // what the viewer last put on the clipboard
};

}  // namespace mv
