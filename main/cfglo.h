// The settings dialog: the price per bet and the prizes for 15 to 10 hits,
// read from the settings file when it loads and written back when it closes.
// Other windows read its price boxes, loaded or shown.
#pragma once

#include <QStringList>
#include <array>

#include "forms/controls.h"
#include "forms/form.h"

namespace mv {

class V1ravudS;

class cfglo : public Form {
  public:
    explicit cfglo(V1ravudS& main);

    ControlArray<TextBox> Text1{0, 6};  // price per bet, prizes for 15..10 hits
    ControlArray<Label> Label1{0, 6};   // the titles of the boxes
    Label Label2;                       // how to change a value and close

    QStringList itemsCfg;  // items 1..6 of the settings file, passed through
    double octavo = 0;     // the eighth number of the settings file
    // Each box's amount as the settings file or the combination holds it: a box
    // still showing it is written back with these very characters.
    std::array<QString, 7> storedAmounts;

    // Box `index` takes an amount as stored, and shows it the Spanish way.
    void setAmount(int index, const QString& stored);

    void Form_Load();
    void Form_Unload(int& Cancel);
    void Text1_Click(int index);

  private:
    V1ravudS& main_;
};

}  // namespace mv
