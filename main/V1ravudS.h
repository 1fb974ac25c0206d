// The main window: it holds the whole combination on screen, every result the
// operations show, and the state that more than one operation shares.
#pragma once

#include <QDateTime>
#include <QRandomGenerator>
#include <array>
#include <functional>

#include "base/controls.h"
#include "main/cfglo.h"
#include "main/form.h"
#include "model/signs.h"
#include "platform/common_dialog.h"
#include "platform/desktop.h"
#include "platform/printer.h"

namespace mv {

// The window of allowed figures around a limit code, for the draws inside the
// combination: "567" gives "3456789".
QString limitWindow(const QString& code);

// The name of a development file derived from the combination file's name.
QString derivedName(const QString& combination, const QString& suffix);

class V1ravudS : public Form {
public:
    // `programFolder` is the folder of the program file; `now` gives the clock.
    V1ravudS(platform::Desktop& desktop, platform::Printer& printer, const QString& programFolder,
             std::function<QDateTime()> now = &QDateTime::currentDateTime);

    platform::Desktop& desk;
    platform::Printer& Printer;
    std::function<QDateTime()> now;
    QRandomGenerator rnd;  // the random source of the draws; tests seed it
    QString programFolder;

    // ---- Public variables ----
    QString dire;     // the data folder, with its trailing "/"
    QString nombret;  // the current development file, "" when the last kind had none
    int rusu1 = 0;    // mode of the sums window: true = sums
    QString cpasov;

    // ---- Private variables, shared by the window's procedures ----
    std::array<double, 8> costes{};  // price per bet, prizes for 15..10 hits, eighth number
    qint32 napuestas = 0;
    qint32 napuestasAnt = 0;
    qint32 dtPuro = 0;
    double beneficioAcum = 0;
    int nserie = 0;
    int modoOper = 0;
    int grupoElegido = 0;
    int nlineas = 0;
    int marcadas13 = 0;
    std::array<int, 8> filasMarcadas13{};         // (0..7)
    std::array<QString, 7> signosMarcados13{};    // (0..6)
    bool modoRed13 = false;
    int paginaAyuda = 0;
    int modoLista = 0;
    int desElegido = 0;
    int estadoCarga = 0;
    int modoAccion = 0;
    bool enLista1 = false;
    std::array<qint32, 11> rechazos{};  // (0..10), 0 unused
    std::array<int, 16> signosBase{};   // (0..15), 0 unused
    int ncolBase = 0;
    int ncolAciertos = 0;
    QByteArray regApuesta = QByteArray(15, ' ');
    std::array<QString, 11> copiaColumnas{};  // (1..10)
    std::array<QString, 19> copiaLimites{};   // (1..18), 7 characters each
    QString archFinal, archRupturas, archReducido, archUnion, archSeguidos, archIdenticos,
        archRed13;
    QString combActual;
    SignTable tablaSignos{};
    // A run stopped after taking the copies (a No to the long-run question, an
    // error): the files need not match them, so the next run rebuilds everything.
    bool desarrolloIncompleto = false;
    bool programEnded = false;  // the exit went through: the window closes

    // ---- Controls ----
    Grid tabla{17, 6, 0, 1};
    Grid tablac{17, 6, 0, 0};
    Grid tablae{17, 1, 0, 0};
    Grid tab15{17, 1, 0, 0};
    Grid tbla1{6, 1, 0, 0};
    Grid tbla2{6, 1, 0, 0};
    Grid tabla3{6, 1, 1, 0};
    Grid tabla4{16, 7, 0, 0};
    Grid tabla5{2, 3, 1, 0};
    ControlArray<TextBox> Text4{1, 18};
    ControlArray<TextBox> Text8{0, 34};
    TextBox Text11, Text25, Text34, Text35, Text36;
    TextBox Text1;  // the black cell of the simulator under the result column
    Label Label2, Label9, Label28, Label10, Label20, Label11, Label43, Label40, Label14, Label13;
    ControlArray<ListBox> List20{0, 1};
    ControlArray<ListBox> List21{1, 2};
    ControlArray<ListBox> List23{0, 1};
    ControlArray<ListBox> List2{0, 5};
    ControlArray<ListBox> List5{1, 10};
    ListBox List17;
    Button Command1, Command2, Command3, Command5, Command6, Command7, Command8, Command9,
        Command10, Command11, Command33, Command62, Command68, Command72;
    Frame Frame12, Frame21;
    ProgressBar ProgressBar1;
    platform::CommonDialog cd1;
    Cfglo cfglo;  // the settings dialog, loaded with the main window

    // ---- Start-up and exit ----
    void Form_Load();
    void Form_Unload(int& Cancel);
    void mnuSalir_Click();
    void mnuGuardar_Click();
    void Form_MouseMove();
    void hcmd(int flag);
    QString dateStamp(const QDateTime& t) const;

    // ---- Layout ----
    void tablas(int mode);
    void Command11_Click() { tablas(1); }

    // ---- Development kinds and files ----
    void figus(int& figu);
    void archivos();
    bool existeFichero(const QString& ruta) const;

    // ---- Condition check and the generator ----
    // Checks, completes and figures the combination; false when it stopped at an
    // empty cell of the general column (it fills one cell per call).
    bool lee50(int mode);
    void Command1_Click();

    // ---- Grid editing, clear commands, limit boxes and pickers ----
    // (declared by the editing files below this line)
    // Keys arrive as character codes with the grid's current cell already set;
    // each handler writes the cell and moves the current cell itself.
    void tabla_KeyPress(int& key);
    void tablac_KeyPress(int& key);
    void tablae_KeyPress(int& key);
    void tab15_KeyPress(int& key);
    // Clicks arrive after the current cell has moved to the clicked cell.
    void tabla_Click();
    void tablac_Click();
    void tablae_Click();
    void tab15_Click();
    void tbla2_Click();
    void tabla3_Click();
    void tabla5_Click();
    void Label10_Click();  // clears everything, match names included
    void Label20_Click();  // clears all signs and limits, keeps the match names
    void Label11_Click();
    void Label43_Click();
    void Label40_Click();
    void Label14_Click();
    void Label28_Click();
    void Label13_Click();
    // Leaves `key` as it is: the character still reaches the box.
    void Text4_KeyPress(int index, int& key);
    void List17_Click();
    void List2_Click(int index);
    void List5_Click(int index);
    void Command2_Click();  // the Red-13 marking mode
    void recolor5(int unused);

private:
    void layoutControls();
    void registerHandlers();
    void registerEditingHandlers();    // main/editing.cpp
    void registerGeneratorHandlers();  // main/generator_form.cpp
    bool nombraCombinacion();
    void drawResultColumn(int mode);
};

}  // namespace mv
