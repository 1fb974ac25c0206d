/*
 * Builds the main window on V1ravudS and binds each subsystem's handlers to it, the output
 * handlers with the EDITaD234 window and the slip handlers with boletomv.
 */
#include "program/mainform.h"

#include "analysis/analysis_form.h"
#include "filters/red13_form.h"
#include "output/output_form.h"

namespace mv {

MainForm::MainForm(platform::Desktop& desktop, platform::Printer& printer,
                   const QString& programFolder, std::function<QDateTime()> now)
    : V1ravudS(desktop, printer, programFolder, std::move(now)) {
    registerFilterHandlers(*this);
    registerAnalysisHandlers(*this);
    registerOutputHandlers(*this, EDITaD234);
    registerSlipHandlers(*this, boletomv);
}

}  // namespace mv
