// The main window: it holds the whole combination on screen, every result the
// operations show, and the state that more than one operation shares.
#pragma once

#include <QDateTime>
#include <QRandomGenerator>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "base/folder_lock.h"
#include "base/staged_file.h"
#include "forms/controls.h"
#include "forms/form.h"
#include "main/NJ.h"
#include "main/ayuda.h"
#include "main/cfglo.h"
#include "model/devformat.h"
#include "model/signs.h"
#include "platform/common_dialog.h"
#include "platform/desktop.h"
#include "platform/mail.h"
#include "platform/printer.h"
#include "platform/removable_drive.h"

namespace mv {

// The height of the rows of the main window's count lists, in twips: the step of
// the labels that name those rows.
inline constexpr int kListRowStep = 195;
// The left of the panels of counts (Frame13): right of the base columns'
// frame, which ends there, and wide enough to reach the window's right edge.
inline constexpr int kCountsPanelLeft = 7500;

class V1ravudS : public Form {
  public:
    // `programFolder` is the data folder; `now` gives the clock, which also
    // seeds the draws.
    V1ravudS(platform::Desktop& desktop, platform::Printer& printer, const QString& programFolder,
             std::function<QDateTime()> now = &QDateTime::currentDateTime);

    platform::Desktop& desk;
    platform::Printer& Printer;
    std::function<QDateTime()> now;
    // The mail program and the removable disk; none until the program sets them.
    platform::Mail* mail = nullptr;
    platform::RemovableDrive* drive = nullptr;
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
    int nlineas = 0;       // empty lines the 5-Saltos button queued on the printer
    int marcadas13 = 0;    // matches marked for the Red-13 reduction
    std::array<int, 8> filasMarcadas13{};       // (0..7) the rows of the marked matches
    std::array<QString, 7> signosMarcados13{};  // (0..6) the general cells of the marks
    bool modoRed13 = false;                     // clicks on the general column mark matches
    int paginaAyuda = 0;                        // the help page shown
    int modoLista = 0;                          // what the panel lists fill
    int desElegido = 0;   // the development kind chosen, as its list stores it
    int estadoCarga = 0;  // how far the start-up went
    int modoAccion = 0;   // the action state
    bool enLista1 = false;
    std::array<int, 6> seriesConPremio{};  // (1..5) scrutinies that reached class 10..14
    int nAcumulados = 0;                   // the lines of the behaviour test printed
    bool sesionAbierta = false;            // a message was handed to the mail program

    // The development kind (0..8, 9 as 3) the last kind list meant, whatever
    // its list stores in `desElegido`; 20 after the combination sheet.
    int chosenKind() const { return chosenKind_; }
    // A kind list's choice: `stored` as the list keeps it, `kind` what it means.
    void setChosenKind(int stored, int kind) {
        desElegido = stored;
        chosenKind_ = kind;
    }
    // The development whose figures the window shows (its count after "DF= ",
    // its cost and its name), -1 for none; the scrutiny list's highlight
    // stands on its row, and on no row when it has none there.
    int figuresKind() const { return figuresKind_; }
    void showFiguresOf(int kind);
    // The figures of a set left half put name neither set: they go blank.
    void blankDevelopmentFigures();
    // The marks of the development kinds that have a file, beside the
    // scrutiny list; made again after every change of those files.
    void refreshKindMarks();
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
    // A Red-13 reduction staged for the next generation, which builds the
    // groups and final developments on it and puts them in place together
    // (the Red-13 file and the reduced pure development); none when empty.
    std::unique_ptr<StagedFile> red13Pendiente, puroPendiente;
    // Whether the last generation put its set in place, or left it half put.
    bool desarrolloPuesto = false;
    bool desarrolloAMedias = false;
    // A set the disk left unsettled earlier in the session is settled before
    // a command reads the record of the developments; quietly, as the player
    // was told of it then.
    void ordenaPendiente();
    // The reductions panel: whether it was opened for the identity reduction,
    // and the development kind its list chose last.
    bool panelIdenticos = false;
    bool programEnded = false;   // the exit went through: the window closes
    bool abrirGuardada = false;  // the first load opens the combination the settings name
    // Held from the start to the end, so that a second copy of the program on
    // the same data folder cannot mix its work files with ours.
    std::unique_ptr<FolderLock> bloqueoCarpeta;
    // The exit status of a start that ended because the folder could not be
    // held: kRefusedStartStatus when another copy holds it, kLockFailedStatus
    // when its lock could not be taken at all; 0 while it is held.
    int startRefusedStatus = 0;
    // Readies the held folder before anything is read there (the program
    // copies in the data files it ships); returns the exit status of a start
    // that cannot go on, 0 when it can. Runs only once the folder is held, so
    // that a refused start touches no file.
    std::function<int()> preparaCarpetaDatos;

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
    Label Label54;  // the general process, step by step, in its hover text
    Label Label38;  // the base columns as a system of selection and exclusion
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
    Frame Frame12;                       // the base-column counts
    Frame Frame21;                       // carries the base columns
    ProgressBar ProgressBar1;            // progress of long operations
    platform::CommonDialog cd1;          // the file dialog
    mv::cfglo cfglo{*this};              // the settings dialog, loaded with the main window
    mv::NJ NJ{*this};                    // the new matchday window
    Ayuda ayuda{desk, Printer, dire};    // the help window

    // ---- The runs panel (the filters' folder runs it) ----
    Frame Frame3;                        // the runs panel, over the base columns and the right side
    ListBox List12;                      // the development the panel reads
    ControlArray<TextBox> Text41{0, 2};  // the run codes of "1", "X" and "2"
    Button Command57;                    // lists the runs on the left
    Button Command58;                    // lists the runs on the right
    Button Command59;                    // filters, reported on the left
    Button Command60;                    // filters, reported on the right
    Button Command61;                    // prints the runs report
    ControlArray<ListBox> List7{0, 5};   // run counts: "1", "X", "2" left, then right
    ControlArray<TextBox> Text39{0, 1};  // the development listed or filtered on each side
    ControlArray<TextBox> Text22{0, 1};  // its columns
    ControlArray<TextBox> Text40{0, 1};  // the columns the side's last filter wrote
    Label Label66;                       // the run lengths beside the lists
    Label Label67;                       // the heads of the lists
    Label Label68;                       // the panel's title; a click clears it
    Label Label69;                       // the heads of the boxes
    Label Label70;                       // the heads of the codes; a click clears them
    Label Label76;                       // how the codes are written
    QList<Control*> bajoFrame3;          // the controls the open panel covers, to show again
    QList<Control*> runsPanelControls();  // Frame3 and everything on it

    // Windows of the subsystems above this one, by name: made by them, living
    // as long as this window.
    std::map<QString, std::unique_ptr<Form>> childWindows;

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
    Frame Frame16, Frame17;              // panels to come, which the reductions panel hides

    // ---- The analysis panels (the analysis folder runs them) ----
    Frame Frame6;                        // carries the base-column limit boxes Text4(13..18)
    Frame Frame20;                       // the count boxes under the base columns
    Frame Frame13;                       // percentages and group counts, with their lists
    Frame Frame10;                       // the group counts, on Frame13
    Label Label1;                        // "E S C R U T I N": adds the result column to the history
    Label Label80;                       // the heading of the percentages
    ListBox List13;                      // the development of the base-column counts
    ListBox List14;                      // the development of the panel: PURO .. REDUCIDOS
    ListBox List15;                      // the development of the panel: SEGUIDOS .. REDUC.13
    ControlArray<TextBox> Text44{0, 1};  // the development listed on each side
    ControlArray<TextBox> Text37{0, 1};  // its columns
    ControlArray<TextBox> Text43{0, 1};  // the development of each side's base-column counts
    ControlArray<TextBox> Text23{0, 1};  // its columns
    Button Command4;                     // "Lista": the left side
    Button Command40;                    // "Lista": the right side
    Button Command32;                    // base-column counts on the left
    Button Command51;                    // base-column counts on the right
    Button Command69;                    // prints the base-column counts
    Button Command71;                    // prints the group counts
    Label Label81;                       // the heads of the group lists
    Label Label57;                       // the counts beside the group lists
    Label Label30;                       // the heads of the base-column lists
    ControlArray<Label> Label64{0, 1};   // the hits beside the base-column lists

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

    // ---- Combination and settings files, the new matchday ----
    // Saves the combination and the settings; false when nothing was saved
    // (cancelled, refused or failed: the user has been told why).
    bool mnuGuardar_Click();
    void mnuAbrir_Click();
    void mnuBorrarC_Click();
    void entrada();
    // Writes the settings; false when they could not be written. `told`, a
    // line of news about the same save, goes first in the same message.
    bool recarga(const QString& told = QString());
    void mnuBole_Click();
    void mnuEquipos_Click();
    void Text11_Click();
    // The 227 values of the combination on screen, as its file holds them.
    QStringList valoresCombinacion();
    // Puts the 227 values of a combination file on screen.
    void aplicaCombinacion(const QStringList& values);
    void Form_MouseMove();
    void hcmd(int flag);
    QString dateStamp(const QDateTime& t) const;

    // ---- Layout ----
    void tablas();
    void Command11_Click() { tablas(); }

    // ---- Listing header and end ----
    // The header of a printed listing: the short one (the date stamp) for a mode
    // of 2 or more, else the long one. A printer failure goes to the caller.
    void encabeza(int mode);
    // Ends a listing: the closing line, the line count back to 0, the end of the
    // job. Reports a printer failure itself.
    void impref(int n = 1);
    void Command5_Click();
    // Runs printing work; a printer failure stops it, discards the job, is shown
    // in the printer's box, and gives false.
    bool printGuarded(const std::function<void()>& work);
    // A listing failed part-way: its job is discarded, the empty lines queued
    // before it with it, so that the next listing starts clean.
    void abortListing();

    // ---- Menus ----
    void mnuIPantalla_Click();
    void mnucreditos_Click();
    void ShowProperties(const QString& file);
    void mnuAyudaG_Click();

    // ---- Hover help ----
    // The fixed text of a control into the status line.
    void hoverOver(const Control& c);
    // Label28 and Command8: the condition check first, then the text.
    void checkThenHover(const Control& c);
    void tabla_MouseMove();
    void Text4_MouseMove(int index);
    void Text8_MouseMove(int index);
    void List23_MouseMove(int index);
    void List10_MouseMove();
    void List12_MouseMove();
    void Text10_MouseMove(int index);
    void List20_MouseMove(int index);
    void List21_MouseMove(int index);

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
    // Writes a hover text; nothing for no text, or while a hover's check runs.
    void showHover(const std::optional<QString>& text);

  private:
    void layoutControls();
    void resetLineCount();
    bool hoverChecking_ = false;  // a hover's condition check is running
    int chosenKind_ = 0;          // see chosenKind()
    int figuresKind_ = -1;        // see figuresKind()
    void layoutRunsPanel();       // the runs panel's controls, hidden until it opens
    void layoutAnalysisPanels();  // the analysis panels, hidden until they open
    void registerHandlers();      // every handler of this window's own procedures
    bool nombraCombinacion();
    // Takes the data folder for this copy of the program: false, with a message,
    // when another copy holds it or it cannot be taken. A fresh take finishes
    // what a copy that was ended left half-done there, first of all.
    bool tomaCarpetaDatos();
    void ordenaCarpetaDatos();
    // At the end: a put left half-done in this session is put in order now,
    // and the player told which files are on disk.
    void ordenaAlSalir();
    void drawResultColumn(int mode);
};

}  // namespace mv
