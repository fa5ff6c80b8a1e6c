#pragma once
// The printer's menu as the settings program knows it, in one language: the pages and their
// items, the requests that read a page's values and set items, and the decoded replies.
// The menu model of the settings core does the work; this is its face for the web pages.
#include "menu/SchemeOptions2.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace tq::printerapp {

// One item as a page shows it.
struct MenuItem {
    int index = 0;
    QString name, title, note, icon;
    qint32 value = menu::kNoValue; // the printer's, kNoValue when it gave none
    QString valueTitle;            // what the value means; empty when unknown
    QList<qint32> choices;         // values to choose from, in rule order
    QStringList choiceTitles;
    bool maintenance = false; // an ink task rather than a value
    bool settable = false;    // it has choices to set
    bool bitSet = false;      // its choices are options, any of them on at once (bit 23 - k for choice k)
    quint8 groupPage = 0;     // the page of the group that setting it opens; 0 for none
    // Its value opens the invoice types' paper parameters instead of the group: 3 without the
    // booklet height, 4 with it; 0 for none.
    int invoiceType = 0;
};

class PrinterMenu {
public:
    // Loads the model's settings file and the menu: menuFile when given and there (the menu
    // downloaded from the printer), else the menu file beside the settings file when the
    // model's printer keeps its menu ("<model>_Menu.Dat"), else the settings file itself;
    // language is ".CN", ".CHT", ".EN" or ".JP". False when the menu has no base items or a rule
    // that cannot be read.
    bool Load(const QString& modelFolder, const QString& modelName, const QString& language,
              const QString& menuFile = {});

    QString PrinterName() const { return m_model.GlobalInfos().PrinterName; }
    // The model's printer keeps its menu: the menu is downloaded from it.
    bool MenuFromPrinter() const { return m_model.GlobalInfos().MenuVersion == 1; }
    std::vector<MenuItem> Items(quint8 page) const;
    // The invoice type (3 or 4) whose paper parameters an item's current value opens, on the base
    // or the advanced page; 0 when none does.
    int InvoiceType() const;
    // The bytes that read every value of a page.
    QByteArray PageRequest(quint8 page) const;
    // Takes a value-read reply into the page; false when it is none.
    bool TakeReply(quint8 page, const QByteArray& reply);
    // The current value of an item (kNoValue when unknown).
    qint32 Value(quint8 page, int index) const;
    // Values of a page in item order, and back.
    std::vector<qint32> Values(quint8 page) const;
    void SetValues(quint8 page, const std::vector<qint32>& values);

    // The value of an item's choice; nothing for a choice it does not have or a bit set.
    std::optional<qint32> ValueOfChoice(quint8 page, int index, int choice) const;
    // The mask of a bit set's chosen options; nothing for another item or an option it lacks.
    std::optional<qint32> MaskOfOptions(quint8 page, int index, const std::vector<int>& options) const;
    // The bytes that set item index of page to value (enter, set, tail, save), as the item
    // dialog sends them; nothing for an item outside the page.
    std::optional<QByteArray> SetRequest(quint8 page, int index, qint32 value) const;
    // The bytes that set several items of a group page in one instruction, as the group dialog
    // sends them: enter, each item's set frame, save. Nothing when an index is outside the page.
    std::optional<QByteArray> GroupSetRequest(quint8 page, const std::vector<std::pair<int, qint32>>& values) const;
    // The bytes that open a value-read reply.
    QByteArray ReturnPrefix() const { return m_model.GlobalInfos().ReturnPrefix; }
    // Milliseconds the printer needs after a set before it answers the read-back.
    int SleepBeforeRead() const { return int(m_model.GlobalInfos().SleepBeforeRead); }
    // The model's global settings and an item as the menu model keeps them, for the pages that
    // compose their own instructions (alignment, drying time, maintenance tasks).
    const menu::TTagSections& Sections() const { return m_model.GlobalInfos(); }
    menu::TSettingItem SettingItem(quint8 page, int index) const;

private:
    menu::TSchemeOptions2 m_model;
};

} // namespace tq::printerapp
