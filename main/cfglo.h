// The settings dialog as far as the main window reads it: the seven price boxes.
#pragma once

#include "forms/form.h"

namespace mv {

struct Cfglo : public Form {
    Cfglo() {
        name = QStringLiteral("cfglo");
        add(Text1, QStringLiteral("Text1"));
        // Until the settings are read: the load defaults of the price table.
        Text1(0).text = QStringLiteral("0.5");
        for (int i = 1; i <= 6; ++i) Text1(i).text = QStringLiteral("0");
    }
    ControlArray<TextBox> Text1{0, 6};  // price per bet, prizes for 15..10 hits
};

}  // namespace mv
