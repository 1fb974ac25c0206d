// The AD243 window: pages through the developments and the AD243 file eight
// slips at a time, writes a new AD243 file from the development chosen, and
// scrutinises the file against the result column on screen or on paper.
#pragma once

#include <QString>
#include <array>

#include "forms/controls.h"
#include "forms/form.h"

namespace mv {

class V1ravudS;
class Ad243Reader;

class EDITaD234 : public Form {
  public:
    explicit EDITaD234(V1ravudS& main);

    ControlArray<ListBox> List9{0, 1};   // development kinds 1..5 and 6..8 to view
    ControlArray<ListBox> List3{1, 8};   // the eight slip columns of the page
    ListBox List6;                       // the general column beside the match rows
    ListBox List4;                       // the result column beside the match rows
    TextBox Text13;                      // slips of the file shown
    TextBox Text14;                      // bets and cost of the file shown
    Label Label12;                       // the file shown
    ControlArray<TextBox> Text20{1, 4};  // jornada, fecha, delegación, receptor
    TextBox Text30;                      // the header's check digits
    ControlArray<TextBox> Text28{0, 2};  // slips, bets and cost of the AD243 header
    TextBox Text32;                      // the development the AD243 file came from
    ListBox List18;                      // the actions
    ListBox List22;                      // counts of the AD243 scrutiny
    Button Command1;                     // prints the window
    Button Command2;                     // prints the prizes of the AD243 file
    Button Command3;                     // mails the text file of bets
    Button Command4;                     // hides the window
    Button Command7;                     // writes the text file of bets
    Button Command8;                     // tests the text file on the removable disk
    Button Command28;                    // back one page
    Button Command29;                    // forward one page
    Button Command30;                    // back ten pages
    Button Command31;                    // forward ten pages
    Button Command46;                    // prints the page shown
    Label Label1;                        // heading of the development lists
    Label Label2;                        // heading of the paging buttons
    Label Label3;                        // heading of the viewer
    Label Label24;                       // a click clears the header's results
    ControlArray<Label> Label27{0, 1};   // headings of Text13 and Text14
    Label Label32;                       // heading of the first three rows
    Label Label33;                       // the match numbers
    Label Label34;                       // heading of jornada, fecha and CRC
    Label Label35;                       // heading of delegación and receptor
    Label Label51;                       // heading of the scrutiny counts
    Label Label58;                       // heading of the cost

    // ---- The window's state ----
    qint64 posVista = 1;  // first bet of the development page, or the AD243 page
    qint64 napVista = 0;  // bets of the file last read or written
    int modoVista = 0;    // 1 development, 2 AD243 file, 0 nothing yet
    int tipoVista = 0;    // the development kind chosen, 0 until one is
    double precioApuesta = 0.5;
    std::array<double, 7> preciosAD{};    // price per bet, prizes for 15..10 hits
    bool imprimir = false;                // the scrutiny prints its prizes
    std::array<QChar, 97> tablaSignos{};  // (51..95) stored codes back to signs

    void Form_Load();
    void Form_Unload();
    // A window hidden and shown again is not loaded again: it takes the prices
    // in force once more, and the costs it shows follow them.
    void showAgain();
    // The AD243 header into the boxes; `quiet` treats a damaged file as missing
    // without a word.
    void cabecera(bool quiet);
    void cpasovAlCargar();
    void visualiza(int kind);
    void ver();
    void genera();
    void escrutad();
    void List18_Click();
    void List9_Click(int index);
    void Command28_Click();
    void Command29_Click();
    void Command30_Click();
    void Command31_Click();
    void Command46_Click();
    void Command1_Click();
    void Command2_Click();
    void Command4_Click();
    void Label24_Click();
    void List18_MouseMove();

    // ---- The text file of bets, the removable disk and the mail ----
    void Command7_Click();  // writes "morvalen.TXT" and copies it to the disk
    void Command8_Click();  // counts the bets of the disk's "morvalen.TXT"
    void Command3_Click() { enviaAD(2); }
    void testeaAD();
    void copiara();
    void borrara();
    // Mails the AD243 file (1) or the text file of bets (any other value).
    void enviaAD(int pa);

    QString ad243Path() const;

  private:
    void hover(const QString& text, const void* over);
    void clearColumns();
    // The damaged-file box of the AD243 file.
    void damaged(const Ad243Reader& reader);
    void showTotals(const QByteArray& header);
    // The price per bet and the prizes from the settings dialog's boxes.
    void takePrices();
    // The bets of Text14 and their cost: a development's (1) or the AD243 file's (2).
    void showBetsCost(int mode, qint64 bets);
    V1ravudS& main_;
    int costShown_ = 0;                // what Text14 costs: 0 nothing, else as showBetsCost
    qint64 betsShown_ = 0;             // the bets Text14 counts
    double headerBets_ = 0;            // the bets of the AD243 header Text28 shows
    const void* lastHover_ = nullptr;  // where the mouse was last seen on this window
    int ayudaLista_ = 0;               // the next help text of the action list
};

}  // namespace mv
