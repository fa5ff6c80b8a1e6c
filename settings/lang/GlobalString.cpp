/*
 * Holds the program's current interface texts in one global object and, beside it, a constant
 * table that ties each text's key to its member and its built-in English wording. Code that fills
 * or lists the texts can walk the table through GlobalStringFields() and reach each member by its
 * pointer, with no code per text. The table itself never changes; what the user sees comes from
 * g_GlobalString, so a new wording there takes effect wherever the text is read next.
 * PrintQueueText() is such a reader: it joins one current text with a printer's name.
 */
#include "lang/GlobalString.h"

#include <array>

// The one set of texts that the whole program shares and may change while running. Nothing in this
// file copies the built-in wordings from kFields into it; the table only offers them. Readers that
// keep a copy, such as a label already filled, do not follow later changes, so texts have to be in
// place before a window that takes them at construction is built. It is a plain object that can be
// copied whole, which lets a caller save all texts and put them back with two assignments.
TGlobalString g_GlobalString;

namespace {

// The built-in texts are English; they show wherever the text table lacks a row.
const std::array<TGlobalStringField, kGlobalStringFieldCount> kFields = {{
    {"CurrentValue", &TGlobalString::CurrentValue, "Current :"},
    {"OutOfIndex", &TGlobalString::OutOfIndex, "Out Of Index (%d)"},
    {"NO", &TGlobalString::NO, "NO"},
    {"ReadingPrinter", &TGlobalString::ReadingPrinter, "Reading Printer"},
    {"WaitingForPrinterRW", &TGlobalString::WaitingForPrinterRW, "Reading printer, please wait for a minute."},
    {"PrinterNotOnline", &TGlobalString::PrinterNotOnline, "the printer not online !"},
    {"HintTitle", &TGlobalString::HintTitle, "Hint"},
    {"ErrorTitle", &TGlobalString::ErrorTitle, "Error"},
    {"ReadPrinterFailRetry", &TGlobalString::ReadPrinterFailRetry, "Printer communication error !"},
    {"ReadTimeout", &TGlobalString::ReadTimeout,
     "The printer establishes a value to read super! \\r\\nPlease confirm a printer to support this function, and "
     "print a cable exactitude connectivity."},
    {"PrinterNotFound", &TGlobalString::PrinterNotFound,
     "Don't find out a printer! \\r\\nPlease ensure to print cable correct connectivity and printer have already been "
     "placed in an allied machine status."},
    {"SetPrinterSuccess", &TGlobalString::SetPrinterSuccess, "Already successfully set the printer."},
    {"SetPrinterTimeout", &TGlobalString::SetPrinterTimeout,
     "When establishing to confirm was super.\\r\\nPlease confirm a printer to support this function, and print cable "
     "the exactitude connectivity is already."},
    {"SetPrinterFail", &TGlobalString::SetPrinterFail,
     "When establishing to confirm was super.\\r\\nPlease confirm a printer to support this function, and print cable "
     "the exactitude connectivity is already."},
    {"SetPrinterCantAffirm", &TGlobalString::SetPrinterCantAffirm,
     "The printer setup value reads at present super, can not confirm a printer setup success.\\r\\nPlease confirm a "
     "printer to support this function, and print a cable exactitude connectivity."},
    {"SetPrinterFailRetry", &TGlobalString::SetPrinterFailRetry, "Set printer failure, please retry soon afterward!"},
    {"HaveToSelectAnItem", &TGlobalString::HaveToSelectAnItem,
     "Have to select that then a value can carry on a setup!"},
    {"PrinterStatusError", &TGlobalString::PrinterStatusError,
     "The parameter obtains failure!The printer may be placed in off-line or lack a paper status. \\r\\nthe parameter "
     "value can not confirm."},
    {"PrinterNotFoundOnPort", &TGlobalString::PrinterNotFoundOnPort,
     "Error found, didn't find out an appointed printer!Please the port of selecting the exactitude!"},
    {"CanSelectAnItem", &TGlobalString::CanSelectAnItem, "Please select an item."},
    {"CanSelectMultiItem", &TGlobalString::CanSelectMultiItem,
     "Can select or cancel several values, use a mouse to click an item."},
    {"StarorCancel", &TGlobalString::StarorCancel,
     "Please confirm your job has finished.\\r\\nPress yes to continue your printing,press no to do it again."},
    {"LoadPaper", &TGlobalString::LoadPaper, "Load paper."},
    {"WaitingForPrinterWork", &TGlobalString::WaitingForPrinterWork, "Printer is working, please wait."},
    {"Clean", &TGlobalString::Clean, "Click OK to clean printhead."},
    {"DeepClean", &TGlobalString::DeepClean, "Click OK to Deepclean printhead."},
    {"DeepCleanInterval", &TGlobalString::DeepCleanInterval, "You can not use Deepclean within 12 hours."},
    {"Holecheck", &TGlobalString::Holecheck, "Click OK to check printhead hole."},
    {"Adjust", &TGlobalString::Adjust, "Click OK to print the checkpage."},
    {"BearingClean", &TGlobalString::BearingClean, "Click OK to BearingClean."},
    {"InkFinish", &TGlobalString::InkFinish, "Finish!"},
    {"CleanFinish", &TGlobalString::CleanFinish, "Clean Finish!"},
    {"DeepCleanFinish", &TGlobalString::DeepCleanFinish, "Deep Clean Finish!"},
    {"SetPrinterSuccessI", &TGlobalString::SetPrinterSuccessI, "Already successfully set the printer."},
    {"GuideTitle", &TGlobalString::GuideTitle, "Ink Printer Guide"},
    {"CleanNewprinter", &TGlobalString::CleanNewprinter, "New printer has to intall the print head."},
    {"btnNewPrinter", &TGlobalString::btnNewPrinter, "New Printer"},
    {"btnInkset", &TGlobalString::btnInkset, "Start"},
    {"btnInkCancel", &TGlobalString::btnInkCancel, "Cancel"},
    {"InkInfoTitle", &TGlobalString::InkInfoTitle, "Explain"},
    {"CleanInfo", &TGlobalString::CleanInfo, "Click OK to clean printhead."},
    {"Step1", &TGlobalString::Step1, "Dismount the printhead."},
    {"Step2", &TGlobalString::Step2, "Dismount the Ink heart."},
    {"Step3", &TGlobalString::Step3, "Setup the Ink heart."},
    {"Step4", &TGlobalString::Step4, "Setup the printhead."},
    {"Step5", &TGlobalString::Step5, "Finish!"},
    {"bStep1", &TGlobalString::bStep1, "Dismount the printhead."},
    {"bStep2", &TGlobalString::bStep2, "Dismount the Ink heart."},
    {"bStep3", &TGlobalString::bStep3, "Setup the Ink heart."},
    {"bStep4", &TGlobalString::bStep4, "Setup the printhead."},
    {"bStep5", &TGlobalString::bStep5, "Finish!"},
    {"A4Step1", &TGlobalString::A4Step1, "Open the cover."},
    {"A4Step2", &TGlobalString::A4Step2, "Open the cover of Print Head."},
    {"A4Step3", &TGlobalString::A4Step3, "Take away the paster."},
    {"A4Step4", &TGlobalString::A4Step4, "Setup the print head and cover it."},
    {"A4Step5", &TGlobalString::A4Step5, "Setup the inkbox.Press ok to install ink."},
    {"btnInkPrn", &TGlobalString::btnInkPrn, "Print"},
    {"IfNewPrint", &TGlobalString::IfNewPrint, "Is it the first time to use our printer?"},
    {"Back", &TGlobalString::Back, "Back"},
    {"Next", &TGlobalString::Next, "Next"},
    {"BtnClean", &TGlobalString::BtnClean, "clean"},
    {"Page", &TGlobalString::Page, "Print Page"},
    {"PageInfo", &TGlobalString::PageInfo, "Printed\\r\\n \\r\\n page"},
    {"InkInfo", &TGlobalString::InkInfo, "Remainder Ink"},
    {"DraftPrint", &TGlobalString::DraftPrint, "DraftPrint"},
    {"NormalPrint", &TGlobalString::NormalPrint, "NormalPrint"},
    {"NormalPrint2", &TGlobalString::NormalPrint2, "NormalPrint2"},
    {"QualityPrint", &TGlobalString::QualityPrint, "QualityPrint"},
    {"InstallInk", &TGlobalString::InstallInk, "Install Ink"},
    {"HolecheakTitle", &TGlobalString::HolecheakTitle, "Hole Cheak"},
    {"HolecheakInfo", &TGlobalString::HolecheakInfo, "Install Ink"},
    {"InkWarning", &TGlobalString::InkWarning, "warning"},
    {"Testpage", &TGlobalString::Testpage, "Do you want to print the testpage of Windows?"},
    {"InkWaitStr", &TGlobalString::InkWaitStr,
     "Setting is working,please wait.\\r\\nIt may take you almost %s minutes."},
    {"mPrintQueue", &TGlobalString::mPrintQueue, "There are some print task in driver,please delete and tray again."},
    {"SpecialNoteTitle", &TGlobalString::SpecialNoteTitle, "Specially hint"},
    {"SpecialNote", &TGlobalString::SpecialNote,
     "function of following picking is the setup that acts for the printer control panel key realization through this "
     "interface to the printer."},
    {"OnlyForTechnical", &TGlobalString::OnlyForTechnical, "Be only provided for technical personnel to use !"},
    {"ParametersCaption", &TGlobalString::ParametersCaption, "Parameter picking"},
    {"ParametersTitle", &TGlobalString::ParametersTitle, "The Parameter of picking :"},
    {"ParametersNoteTitle", &TGlobalString::ParametersNoteTitle, "Explain :"},
    {"ParametersBtnSet", &TGlobalString::ParametersBtnSet, "Set"},
    {"ParametersBtnCancel", &TGlobalString::ParametersBtnCancel, "Cancel"},
    {"ParametersBtnReturn", &TGlobalString::ParametersBtnReturn, "Return"},
    {"ParametersBtnDefault", &TGlobalString::ParametersBtnDefault, "Default"},
    {"ParametersBtnOK", &TGlobalString::ParametersBtnOK, "OK"},
    {"MainCaption", &TGlobalString::MainCaption, "setup of parameter"},
    {"Group64_Name1", &TGlobalString::Group64_Name1, "Tof Cut Sheets:"},
    {"Group64_Name2", &TGlobalString::Group64_Name2, "Length of the card:"},
    {"Group64_Name3", &TGlobalString::Group64_Name3, "Left Space:"},
    {"Group64_Name4", &TGlobalString::Group64_Name4, "Copy Mode:"},
    {"Group64_Name21", &TGlobalString::Group64_Name21, ""},
    {"Group64_btnDetect", &TGlobalString::Group64_btnDetect, "Detect:"},
    {"Group64_Info", &TGlobalString::Group64_Info,
     "Set card top boundary, the left boundary and starting print position distance, and page copy ability, etc.."},
    {"PutTheCard", &TGlobalString::PutTheCard, "Place the credentials into printer for gage length !"},
    {"PaperLengthInvalid", &TGlobalString::PaperLengthInvalid,
     "The length of the paper value is invalid, please re-detect!"},
    {"Inch", &TGlobalString::Inch, "Inch"},
    {"Layer", &TGlobalString::Layer, "Layer"},
    {"Auto", &TGlobalString::Auto, "Auto"},
    {"ON_", &TGlobalString::ON_, "ON"},
    {"OFF", &TGlobalString::OFF, "OFF"},
    {"BtnRead", &TGlobalString::BtnRead, "Read"},
}};

} // namespace

// Gives a view of the table, not a copy: the entries have static storage, so the span stays valid
// after the call and callers need not keep anything alive. The count is part of the type, so a
// table of another size would not compile here. When adding a text, add its member, its row and
// one to kGlobalStringFieldCount together. A row too many is refused by the compiler, but a row
// too few is accepted and leaves an entry at the end that no row has filled.
std::span<const TGlobalStringField, kGlobalStringFieldCount> GlobalStringFields()
{
    // The array turns into the span without a cast because both carry the same count. Find an
    // entry by its key, not by its wording, since wordings repeat: SetPrinterTimeout and
    // SetPrinterFail share one text, and Step1 and bStep1 another. A wording may also be empty, as
    // for Group64_Name21, so an empty text does not mark the end of the table. Breaks inside the
    // wordings are stored as the visible characters \r\n, backslashes included, and OutOfIndex and
    // InkWaitStr carry the placeholders %d and %s for whoever shows them.
    return kFields;
}

// Builds the message anew on each call from the current mPrintQueue text, so a change of texts
// shows in the next message while strings already returned stay as they are. The name goes in
// unchanged and unchecked; an empty one still gives the second part, with nothing between the
// quotes.
QString PrintQueueText(const QString& printerName)
{
    // arg() binds tighter than the plus, so the name is filled into the literal alone and a %1
    // inside the translated text would stay untouched. For ZT-408 the result is the text, an empty
    // line and then tq-queue "ZT-408". The breaks here are real carriage returns and line feeds,
    // unlike the spelled-out ones in the table, so they need no conversion before the message is
    // shown.
    return g_GlobalString.mPrintQueue + QStringLiteral("\r\n\r\ntq-queue \"%1\"").arg(printerName);
}
