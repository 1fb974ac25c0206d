// The main window: it holds the whole combination on screen, every result the
// operations show, and the state that more than one operation shares.
#pragma once

#include <QDateTime>
#include <QLockFile>
#include <QRandomGenerator>
#include <array>
#include <functional>
#include <memory>

#include "forms/controls.h"
#include "forms/form.h"
#include "main/cfglo.h"
#include "model/signs.h"
#include "platform/common_dialog.h"
#include "platform/desktop.h"
#include "platform/printer.h"

namespace mv {

class V1ravudS : public Form {
  public:
    // `programFolder` is the data folder; `now` gives the clock, which also
    // seeds the draws.
    V1ravudS(platform::Desktop& desktop, platform::Printer& printer, const QString& programFolder,
             std::function<QDateTime()> now = &QDateTime::currentDateTime);

    platform::Desktop& desk;
    platform::Printer& Printer;
    std::function<QDateTime()> now;
    QRandomGenerator rnd;  // the random source of the draws
    QString programFolder;

    // Procedures of the other subsystems that this window's own handlers call;
    // each is set by the subsystem that owns it.
    struct Procedures {
        std::function<void(int)> recolor5;  // clears the Red-13 marks
        // Marks the match of the general column's row clicked in marking mode;
        // 0 for a click elsewhere in the grid, which only checks the count.
        std::function<void(int)> marcaRed13;
    } subsystems;

    // ---- Public variables ----
    QString dire;        // the data folder, with its trailing "/"
    QString nombret;     // the current development file, "" when the last kind had none
    bool rusu1 = false;  // the sums window's mode: true for sums, false for sign changes
    QString cpasov;      // a text the AD243 window leaves here

    // ---- Private variables, shared by the window's procedures ----
    std::array<double, 8> costes{};  // price per bet, prizes for 15..10 hits, eighth number
    qint32 napuestas = 0;            // columns of the development last read or written
    qint32 napuestasAnt = 0;         // the previous final count, shown as "Ant.="
    qint32 dtPuro = 0;               // columns of the pure development
    double beneficioAcum = 0;        // benefit summed over the scrutinies of a series
    int nserie = 0;                  // scrutinies in the series
    int modoOper = 0;                // the operation selector
    int grupoElegido = 0;  // the chosen group (1..4), the generator's stage, or the exit state
    int nlineas = 0;       // lines of the listing under way
    int marcadas13 = 0;    // matches marked for the Red-13 reduction
    std::array<int, 8> filasMarcadas13{};       // (0..7) the rows of the marked matches
    std::array<QString, 7> signosMarcados13{};  // (0..6) the general cells of the marks
    bool modoRed13 = false;                     // clicks on the general column mark matches
    int paginaAyuda = 0;                        // the help page shown
    int modoLista = 0;                          // what the panel lists fill
    int desElegido = 0;                         // the development kind chosen
    int estadoCarga = 0;                        // how far the start-up went
    int modoAccion = 0;                         // the action state
    bool enLista1 = false;
    std::array<qint32, 11> rechazos{};  // (1..10) rejections by B, G1..G3, C1..C6
    std::array<int, 16> signosBase{};   // (1..15) signs of each match of the general column
    int ncolBase = 0;                   // the last base column with a limit
    int ncolAciertos = 0;               // the last column of the grid with a limit
    QByteArray regApuesta = QByteArray(15, ' ');  // one column: the last the pure stage wrote
    std::array<QString, 11> copiaColumnas{};      // (1..10) the columns the last run developed
    std::array<QString, 19> copiaLimites{};       // (1..18) its limits, 7 characters each
    // The development files named after the combination.
    QString archFinal, archRupturas, archReducido, archUnion, archSeguidos, archIdenticos,
        archRed13;
    QString combActual;       // the combination file in use
    SignTable tablaSignos{};  // stored codes back to signs
    // A run stopped after taking the copies (a No to the long-run question, an
    // error): the files need not match them, so the next run rebuilds everything.
    bool desarrolloIncompleto = false;
    // The stage (2 or 3) the next generation starts from whatever its copies say,
    // set by a reduction that replaced the pure development; 0 for none.
    int etapaForzada = 0;
    // The reductions panel: whether it was opened for the identity reduction,
    // and the development kind its list chose last.
    bool panelIdenticos = false;
    int tipoDesElegido = 0;
    bool programEnded = false;  // the exit went through: the window closes
    // Held from the first development on, so that a second copy of the program
    // on the same data folder cannot mix its work files with ours.
    std::unique_ptr<QLockFile> bloqueoCarpeta;

    // ---- Controls ----
    Grid tabla{17, 6, 0, 1};   // match numbers, the general column and G1..G3, with their figures
    Grid tablac{17, 6, 0, 0};  // the base columns C1..C6, with their sign counts and hits
    Grid tablae{17, 1, 0, 0};  // the match names
    Grid tab15{17, 1, 0, 0};   // the result column and its hits
    Grid tbla1{6, 1, 0, 0};    // figures of the result column: changes, sums, X and 2, runs
    Grid tbla2{6, 1, 0, 0};    // the results of the filters and reductions
    Grid tabla3{6, 1, 1, 0};   // slips and cost, prizes, combination, development, history
    Grid tabla4{16, 7, 0, 0};  // sign percentages of two developments
    Grid tabla5{2, 3, 1, 0};   // triples, doubles and fixed signs of the general column
    ControlArray<TextBox> Text4{1, 18};  // the limit boxes: V, X, 2 of four columns, then C1..C6
    ControlArray<TextBox> Text8{0, 34};  // the counts: DT, DC, DF, Ant., BS (17) and 34
    TextBox Text11;                      // the matchday number
    TextBox Text25;                      // the date stamp of the listings
    TextBox Text34;                      // rejections by the groups
    TextBox Text35;                      // rejections by the base columns
    TextBox Text36;                      // all rejections
    TextBox Text1;                       // the black cell of the simulator under the result column
    Label Label2;                        // the status and help texts
    Label Label9;                        // the season
    Label Label28;  // the heads of the limit boxes; a hover checks the combination
    Label Label10;  // clears everything, match names included
    Label Label20;  // clears all signs and limits, keeps the match names
    Label Label11;  // clears the groups
    Label Label43;  // clears the groups too, over the general column
    Label Label40;  // clears the base columns
    Label Label14;  // clears the general column's limits
    Label Label13;  // clears the two scrutiny lists
    ControlArray<ListBox> List20{0, 1};  // which development kinds have a file
    ControlArray<ListBox> List21{1, 2};  // the two scrutiny lists
    ControlArray<ListBox> List23{0, 1};  // rejections by group and by base column
    ControlArray<ListBox> List2{0, 5};   // group limit pickers, V X 2 of two developments
    ControlArray<ListBox> List5{1, 10};  // base-column limit pickers, C1..C5 of two developments
    ListBox List17;                      // chooses the group whose limits the pickers fill
    Button Command1;                     // develops the combination
    Button Command2;                     // the Red-13 marking mode
    Button Command3;                     // the identity reduction
    Button Command5;                     // five line feeds on the printer
    Button Command6;                     // bets per group limit
    Button Command7;                     // the sums window
    Button Command8;                     // the limits heading; a hover checks the combination
    Button Command9;                     // the sign-changes window
    Button Command10;                    // the sector reduction
    Button Command11;                    // lays the grids out again
    Button Command33;                    // bets per base-column limit
    Button Command62;                    // the runs filter
    Button Command68;                    // the files and AD243 viewer
    Button Command72;                    // sign percentages
    Frame Frame12;                       // behind the base columns
    Frame Frame21;                       // behind the result column
    // ---- The panel of the sector and identity reductions ----
    Frame Frame19;                       // the panel itself
    ListBox List10;                      // the kinds it reduces; a click runs the reduction
    ListBox List11;                      // identity counts kept; a click makes a code of them
    ControlArray<TextBox> Text10{1, 7};  // the result of each kind of List10
    Label Label62;                       // "Código"; a click clears the code box Text8(34)
    TextBox Text16;                      // the drift between passes
    Label Label17;                       // "Deriva"; a click adds 11 to the drift
    TextBox Text19;                      // the number of passes
    Label Label18;                       // "Repet."; a click adds a pass
    TextBox Text21;                      // the columns to work on, "start/end"
    Label Label16;                       // "  INICIO/ FINAL"
    Frame Frame16, Frame13, Frame3, Frame17, Frame20;  // panels the reductions panel hides
    ProgressBar ProgressBar1;                          // progress of long operations
    platform::CommonDialog cd1;                        // the file dialog
    Cfglo cfglo;  // the settings dialog, loaded with the main window

    // ---- Menus ----
    Menu mnuArchivos, mnuAbrir, mnuGuardar, mnuEnviar, mnuUnion, mnuImagen, mnuimptxt, mnuBorrarC,
        mnuSalir;
    Menu mnuEquipos;
    Menu mnuCombinatoria, mnuTodosdes, mnuEstadistica;
    Menu mnuImprimir, mnuTescrtinio, mnuIPantalla, mnuIPremiosAD, mnulistPrem, mnuICombina,
        mnuIDesarrollo, mnuIboletos;
    Menu mnuVisualizar, mnuVAAtxt, mnuVP;
    Menu mnuBole, mnucreditos, mnuAyudaG;

    // ---- Start-up and exit ----
    void Form_Load();
    void Form_Unload(int& Cancel);
    void mnuSalir_Click();
    void mnuGuardar_Click();
    void Form_MouseMove();
    void hcmd(int flag);
    QString dateStamp(const QDateTime& t) const;

    // ---- Layout ----
    void tablas();
    void Command11_Click() { tablas(); }

    // ---- Development kinds and files ----
    void figus(int figu);
    void archivos();
    bool existeFichero(const QString& ruta) const;

    // ---- Condition check and the generator ----
    // Checks, completes and figures the combination; false when it stopped at an
    // empty cell of the general column (it fills one cell per call).
    bool lee50(int mode);
    void Command1_Click();

    // ---- Grid editing, clear commands, limit boxes and pickers ----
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
    void Label10_Click();
    void Label20_Click();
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

  private:
    void layoutControls();
    void registerHandlers();  // every handler of this window's own procedures
    bool nombraCombinacion();
    bool tomaCarpetaDatos();  // false, with a message, when another copy holds the folder
    void drawResultColumn(int mode);
};

}  // namespace mv
