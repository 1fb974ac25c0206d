// The bet-slip window: opens an AD243 file or a text file of bets, shows it
// slip by slip and prints the slips on the official single slips fed lengthwise
// into the printer, one slip, runs of ten, the current slip again or only its
// first bets; its settings frame moves the marks onto the slip's boxes.
#pragma once

#include <QString>
#include <array>
#include <memory>

#include "forms/controls.h"
#include "forms/form.h"
#include "output/slip_drawing.h"
#include "output/slips.h"
#include "platform/common_dialog.h"

namespace mv {

class V1ravudS;

class boletomv : public Form {
  public:
    explicit boletomv(V1ravudS& main);

    Label Label14;                      // the instructions
    Frame Frame2;                       // the settings frame
    ControlArray<Label> Label4{1, 8};   // its labels, beside the boxes of the same index
    ControlArray<TextBox> Text3{1, 8};  // its boxes (no element 2)
    Label Label6;                       // "Valores por defecto entre parentesis."
    Button Command5;                    // "Cerrar": saves the settings
    Frame frame1;                       // the slip preview and its buttons
    TextBox Text2;                      // slips of the file and the current slip
    Label Label1;                       // the bet numbers over the bet boxes
    ControlArray<TextBox> Text1{0, 7};  // the signs of bets 1..8, one a line
    Label Label11;                      // the match numbers, one a line
    Label Label15;                      // the 15th sign
    Button Command7, Command6;          // 32 slips back, forward
    Button Command4, Command3;          // one slip back, forward
    Button Command1;                    // next slip, printed
    Button Command8;                    // prints the current slip again
    ControlArray<Line> Line1{0, 13};    // guide lines of the bet area, across
    ControlArray<Line> Line2{0, 9};     // and down
    Label Label13;                      // the help line
    platform::CommonDialog cd1;         // the window's own open dialog

    Menu mnuAbrir, mnuConfigura, mnuIboleto, mnuIF, mnuayuda, mnuSalir;

    // ---- The window's state ----
    QString rutaArchivo;
    int tipoArchivo = 0;  // 1 AD243 file, 2 text file of bets
    qint64 totalApuestas = 0;
    qint64 totalBoletos = 0;
    qint64 boletoActual = 0;
    qint64 inicioTanda = 0;
    qint64 boletoDibujado = 0;  // the slip the drawing holds
    int modoRecorrido = 0;      // 1: a print run goes on
    int modoImpresion = 0;      // 10: draw only
    int apuestasParciales = 0;
    SlipSettings ajustes;  // bloqueVertical, pasoApuesta, signoMarca, negrita, tamFuente, ...
    QString item6;
    std::array<double, 8> preciosAjustes{};
    // The settings file is there but could not be read: it is left as it is
    // and "Cerrar" does not save over it.
    bool configuracionIlegible = false;

    void Form_Load();
    void mnuAbrir_Click();
    void mnuConfigura_Click();
    void mnuIboleto_Click();
    void mnuIF_Click();
    void mnuayuda_Click();
    void mnuSalir_Click();
    void Command1_Click();
    void Command3_Click();
    void Command4_Click();
    void Command6_Click();
    void Command7_Click();
    void Command8_Click();
    void Text1_Click(int index);
    void Text3_Click(int index);
    void Text3_KeyPress(int index, int& key);
    void Command5_Click();
    // Reads, draws and prints the current slip, and carries a print run on.
    void ejecuta();

    QString settingsPath() const;
    const QString& fileTitle() const { return fileTitle_; }

  private:
    bool hasSlips() const { return source_ && totalBoletos >= 1; }
    void setFrame1Visible(bool on);
    void setFrame2Visible(bool on);
    void setGuideLinesVisible(bool on);
    // Reads the settings file at load; false when the window goes on without it.
    bool readSettings();
    // Prints the window's image as it stands, without the preview, the help,
    // the instructions and the guide lines, on a page of the open job; false
    // with the printer's failure, the job discarded.
    bool printWindow(QString* failed);
    // Ends the job; false with the printer's failure, the job discarded.
    bool endPrinting(QString* failed);
    // The printer failed with slips `first` to `last` in the job, which went
    // with it: a run starts again at its first slip, and the message says
    // which slips are not on paper.
    void slipsNotPrinted(const QString& failed, qint64 first, qint64 last, bool run);
    // Reads the current slip and draws it with its count; false after saying
    // why it could not.
    bool drawCurrentSlip();
    void hover(const QString& text) { Label13.caption = text; }
    void failure(const QString& text);
    void greyBoxes(int count);

    V1ravudS& main_;
    std::unique_ptr<SlipSource> source_;
    QString fileTitle_;
    QList<Control*> frame1Controls_;
    QList<Control*> frame2Controls_;
};

// Binds "Imprimir &BOLETOS" of the main window: a fresh window in `slot` at
// every opening, shown modally.
void registerSlipHandlers(V1ravudS& w, std::unique_ptr<boletomv>& slot);
void mnuIboletos_Click(V1ravudS& w, std::unique_ptr<boletomv>& slot);

}  // namespace mv
