// The new matchday window: fills the match names of the main window with the
// fixtures of a matchday of the season file, one by one or a whole matchday.
#pragma once

#include <QString>
#include <array>

#include "forms/controls.h"
#include "forms/form.h"
#include "main/season_file.h"

namespace mv {

class V1ravudS;

class NJ : public Form {
  public:
    explicit NJ(V1ravudS& main);

    ListBox List19;   // the fixtures of the matchday shown (blue)
    ListBox List1;    // the coupon rows "01".."15" (pink)
    TextBox Text1;    // the matchday shown (red)
    TextBox Text2;    // takes + and - (black)
    TextBox Text31;   // the season
    Label Label1;     // the division; a click changes it
    Label Label26;    // "División"; a click empties the match names
    Label Label2;     // the numbers beside the fixtures
    Label Label53;    // the instructions
    Button Command1;  // one fixture at a time, or the whole matchday

    // ---- The window's state ----
    int numJornada = 1;                 // the matchday shown
    int division = 1;                   // 1 first, 2 second
    int filaQuiniela = 0;               // the coupon row filled last one by one
    bool modoEntera = false;            // a click passes the whole matchday
    std::array<QString, 23> equipos{};  // (1..22) the teams of the division shown
    std::array<int, 23> locales{};      // (1..) home teams of the matchday shown
    std::array<int, 23> visitantes{};   // (1..) away teams
    Season temporada;                   // the season file as read
    QString rutaEquipos;                // its path
    bool cancelarCierre = false;
    bool temporadaValida = false;  // the season file passed its checks

    void Form_Load();
    void Form_Unload(int& Cancel);
    void datos();
    void jornada();
    bool salvar();
    void List19_Click();
    void List1_Click();
    void Command1_Click();
    void Label1_Click();
    void Label26_Click();
    void Text2_KeyPress(int& key);

  private:
    V1ravudS& main_;
};

}  // namespace mv
