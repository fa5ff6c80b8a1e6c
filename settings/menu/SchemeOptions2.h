#pragma once
// The menu model: the global settings of the driver's settings file and the items of the
// printer menu, page by page. One object serves the whole program; windows ask it for items by
// page code and index and always get copies.
//
// The printer exchanges (value reads, writes, the menu download) are further members of this
// class, implemented in files of their own beside this one.
#include "menu/MenuPages.h"
#include "menu/SettingItem.h"
#include "menu/TagSections.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <memory>

namespace tq::profile {
class ProfileFile;
}
namespace tq::link {
struct TReadPolicy;
}

namespace tq::menu {

class TSchemeOptions2 {
public:
    TSchemeOptions2() = default;

    // The language of the language-dependent keys, as the language table gives it: "." and
    // the language code (".CN", ".CHT", ".EN", ".JP"). The loading takes it into
    // m_strLangStrTail. Set it before loading.
    void SetLanguageSuffix(const QString& strSuffix) { m_strLanguageSuffix = strSuffix; }
    // The language table's text NO, shown for a bit-set value without options.
    void SetNoText(const QString& strNo) { m_strNoText = strNo; }
    const QString& LangStrTail() const { return m_strLangStrTail; }

    // Loading. A missing file loads nothing and reports nothing. A serial rule without a
    // readable bound throws EConvertError, which ends the loading.
    void LoadFromFile(const QString& FileName);    // driver's settings file
    void LoadPrinterMenu(const QString& FileName); // menu file
    void LoadDriverSettings(const tq::profile::ProfileFile* Ini);
    void LoadSettings(const tq::profile::ProfileFile* Ini);

    // Access; items are handed out as copies.
    void GetIndexItem(quint8 page, TSettingItem& item) const;
    void GetItem(quint8 page, int index, TSettingItem& item) const;
    int GetItemLength(quint8 page) const;
    void SetItem_ValueCurrent(quint8 page, int index, qint32 value);
    void SetAffirmReadDisableStatus(bool bStatus);
    // The read/write worker's read policy: the menu's ReadOnLastFail, and its no-read-back mode
    // as the flag that a failed read switches on.
    tq::link::TReadPolicy ReadPolicy();
    const TTagSections& GlobalInfos() const { return m_Sections; }

    // The text that shows value for the item (page, index); empty outside the page.
    void GetTitleFromValue(quint8 page, int index, QString& title, qint32 value) const;
    QString GetTitleFromValue(quint8 page, int index, qint32 value) const;

    // Instruction-text helpers of the model (same contract as the free functions).
    static QByteArray HexString2AnsiString(const QString& strHexString, bool bVisibleConv);
    static int FindMem(const void* pSub, const void* pMem, int size1, int size2);

    // ---- Printer exchanges (SchemeOptions2Exchange.cpp, MenuDownload.cpp, ValuesFile.cpp;
    // library tq_settings_exchange) ----------------------------------------------------------
    // The USB road runs one read/write worker per exchange while the calling thread processes
    // window messages; the session road goes through the spooler's port component. The
    // printer-name forms take the printer from g_strPrinterName unless one is given.

    // One worker exchange with USB printer iUSBPrinter. nCount in: the most bytes to read;
    // out: the bytes handed over into pReadBuf (highest index iHigh), from the first 1B 1D 1E
    // on with bFromHeader. dwTimeOutAdd is added to TimeOutPage (1500 ms in the no-read-back
    // mode instead). True when the exchange succeeded.
    bool DoWriteAndReadPrinter(qint32 iUSBPrinter, const QString& strWriteHex, void* pReadBuf, qint32 iHigh,
                               qint32& nCount, bool bReadData, bool bResetFirst, quint32 dwTimeOutAdd,
                               bool bFromHeader);
    // The same for a spooler printer: false without an exchange unless it is online on a USB port.
    bool DoWriteAndReadPrinter(const QString& strPrinterName, const QString& strWriteHex, void* pReadBuf, qint32 iHigh,
                               qint32& nCount, bool bReadData, bool bResetFirst, quint32 dwTimeOutAdd,
                               bool bFromHeader);
    // Ready-made buffers for g_strPrinterName; an offline printer gets the PrinterNotFound box.
    bool WritePrinter(const void* pBufWrite, qint32 nBufWrite);
    bool WriteAndReadPrinter(const void* pBufWrite, qint32 nBufWrite, void* pReadBuf, qint32 iHigh, qint32& nCount,
                             bool bFromHeader);

    // Request texts: the page's items in one read, or one item.
    QString PageRequestText(quint8 page) const;
    QString ItemRequestText(quint8 page, int index) const;

    // Reads every ValueCurrent of the page in one exchange; false (nothing changed) when the
    // exchange fails or the reply does not begin with ReturnPrefix.
    bool GetPrinterValues_ForPage(qint32 iUSBPrinter, quint8 page);
    // Decodes a value-read reply of nLength bytes into the page: items the reply lacks get
    // kNoValue. Entries are read only as far as the bytes go.
    void SetAllCurrentValues_ForPage(const void* pReply, quint8 page, qint32 nLength);
    // The current item (g_iMenuPage, g_iItemIndex) through the session channel. A reply
    // shorter than 11 bytes, one that does not begin with the reply prefix and one with an
    // unknown length byte are failed reads that leave the value as it is.
    bool GetItemValueFromPrinter(qint32& iPrinterItemValue);
    bool GetItemValueFromUSBPrinter(qint32 iUSBPrinter, qint32& iPrinterItemValue);
    bool GetValues_ForPage(qint32 iUSBPrinter, quint8 page);

    // The values file (g_strPrinterTempPath): removed, then written for an online USB printer
    // whose page could be read. True when a file was written.
    bool CreatePrinterValuesIni_ForPage(quint8 page);

    // Downloads the printer's menu into g_strPrinterTempPath + ".DAT" (removed first); true
    // when it was stored. Writes g_strPrinterModel and "PrinterInfo"/"PrinterName". A menu
    // whose zlib stream cannot be decompressed throws EZDecompressionError (MenuDownload.h).
    bool GetPrinterMenuResources();
    // ---- end of printer exchanges --------------------------------------------------------

protected:
    // The item list of a page code; nullptr for a code outside the page table.
    ArrSettingItems* PageItems(quint8 page);
    const ArrSettingItems* PageItems(quint8 page) const;

private:
    void ReadIndexItem(const tq::profile::ProfileFile& ini, const char* section, int entry);
    void ReadItem(const tq::profile::ProfileFile& ini, const QString& section, bool readsExplain,
                  TSettingItem& item) const;

    // Fields in the order of the record.
    TTagSections m_Sections;
    QString m_strLangStrTail;
    std::array<TSettingItem, kIndexItemCount> m_IndexItems;
    ArrSettingItems m_BaseItems;
    ArrSettingItems m_AdvanceItems;
    ArrSettingItems m_Maintenance;
    ArrSettingItems m_CustomItems;
    ArrSettingItems m_CustomItems2;
    ArrSettingItems m_CustomItems64;

    QString m_strLanguageSuffix; // from the language table, taken by the loading
    QString m_strNoText = QStringLiteral("NO");
};

} // namespace tq::menu

namespace tq {

// The program-wide menu model: created by the program start (started with arguments) and kept
// for the program's life; the main window puts a replacement here in start mode 100.
extern std::unique_ptr<menu::TSchemeOptions2> g_SchemeOptions;

} // namespace tq
