#pragma once
// The program-wide table of user texts. Every message, caption and guide step the settings
// program shows is a field of this record, filled once at start in the system language.
#include "lang/ProgramLanguage.h"

#include <QString>

#include <span>

struct TGlobalString {
    TProgramLanguage Language = plEN;

    QString CurrentValue;
    QString OutOfIndex;
    QString NO;
    QString ReadingPrinter;
    QString WaitingForPrinterRW;
    QString PrinterNotOnline;
    QString HintTitle;
    QString ErrorTitle;
    QString ReadPrinterFailRetry;
    QString ReadTimeout;
    QString PrinterNotFound;
    QString SetPrinterSuccess;
    QString SetPrinterTimeout;
    QString SetPrinterFail;
    QString SetPrinterCantAffirm;
    QString SetPrinterFailRetry;
    QString HaveToSelectAnItem;
    QString PrinterStatusError;
    QString PrinterNotFoundOnPort;
    QString CanSelectAnItem;
    QString CanSelectMultiItem;
    QString StarorCancel;
    QString LoadPaper;
    QString WaitingForPrinterWork;
    QString Clean;
    QString DeepClean;
    QString DeepCleanInterval;
    QString Holecheck;
    QString Adjust;
    QString BearingClean;
    QString InkFinish;
    QString CleanFinish;
    QString DeepCleanFinish;
    QString SetPrinterSuccessI;
    QString GuideTitle;
    QString CleanNewprinter;
    QString btnNewPrinter;
    QString btnInkset;
    QString btnInkCancel;
    QString InkInfoTitle;
    QString CleanInfo;
    QString Step1;
    QString Step2;
    QString Step3;
    QString Step4;
    QString Step5;
    QString bStep1;
    QString bStep2;
    QString bStep3;
    QString bStep4;
    QString bStep5;
    QString A4Step1;
    QString A4Step2;
    QString A4Step3;
    QString A4Step4;
    QString A4Step5;
    QString btnInkPrn;
    QString IfNewPrint;
    QString Back;
    QString Next;
    QString BtnClean;
    QString Page;
    QString PageInfo;
    QString InkInfo;
    QString DraftPrint;
    QString NormalPrint;
    QString NormalPrint2;
    QString QualityPrint;
    QString InstallInk;
    QString HolecheakTitle;
    QString HolecheakInfo;
    QString InkWarning;
    QString Testpage;
    QString InkWaitStr;
    QString mPrintQueue;
    QString SpecialNoteTitle;
    QString SpecialNote;
    QString OnlyForTechnical;
    QString ParametersCaption;
    QString ParametersTitle;
    QString ParametersNoteTitle;
    QString ParametersBtnSet;
    QString ParametersBtnCancel;
    QString ParametersBtnReturn;
    QString ParametersBtnDefault;
    QString ParametersBtnOK;
    QString MainCaption;
    QString Group64_Name1;
    QString Group64_Name2;
    QString Group64_Name3;
    QString Group64_Name4;
    QString Group64_Name21;
    QString Group64_btnDetect;
    QString Group64_Info;
    QString PutTheCard;
    QString PaperLengthInvalid;
    QString Inch;
    QString Layer;
    QString Auto;
    QString ON_;
    QString OFF;
    QString BtnRead;
};

// One text field: its key in the text table (before the language suffix), where it lives in
// the record, and the text it keeps when the table has no row for the chosen language.
struct TGlobalStringField {
    const char* name;
    QString TGlobalString::*member;
    const char* builtIn; // line breaks still written as "\r\n"
};

constexpr std::size_t kGlobalStringFieldCount = 102;

// The text fields in record order.
std::span<const TGlobalStringField, kGlobalStringFieldCount> GlobalStringFields();

// The program's table, filled by LoadGlobalStrings before the program's main body runs.
extern TGlobalString g_GlobalString;

// The print-queue box: the table's text, then the command that lists, cancels and retries the
// printer's waiting jobs.
QString PrintQueueText(const QString& printerName);
