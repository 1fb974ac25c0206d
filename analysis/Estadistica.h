// The statistics window: the series of a results history file, eight counts of
// each, and each count's mean and distribution over all series.
#pragma once

#include "forms/controls.h"
#include "forms/form.h"

namespace mv {

class V1ravudS;

class Estadistica : public Form {
  public:
    explicit Estadistica(V1ravudS& main);

    ListBox File1;              // the history files "*.dat" of the data folder
    ListBox List1;              // one line per series
    Label Label1;               // the heading of List1's fields
    Label Label2;               // the file shown and its series
    Grid tablas{8, 19, 1, 1};   // mean and distribution of seven counts
    Grid tablas2{2, 24, 1, 1};  // mean and distribution of the sums
    Menu mnuImprimir, mnuIestdist, mnuayuda;

    QString ficheroEst;  // the history file shown, without its folder
    int nseries = 0;     // the lines of List1

    // Shows the window without blocking the main window; an open one comes to the front.
    void abre();

    void Form_Load();
    void File1_Click();
    // 1: the current season's history file; 2: the file chosen in File1.
    void calcula(int mode);
    void mnuImprimir_Click();
    void mnuIestdist_Click();
    void mnuayuda_Click();

  private:
    void fillFiles();
    V1ravudS& main_;
};

}  // namespace mv
