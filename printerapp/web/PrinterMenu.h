#pragma once
// The printer's menu as the settings program knows it, in one language: the pages and their
// items, the requests that read a page's values and set an item, and the decoded replies.
// The menu model of the settings core does the work; this is its face for the web pages.
#include "menu/SchemeOptions2.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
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
    bool settable = false;    // one of its choices can be set (a bit set takes several)
};

class PrinterMenu {
public:
    // Loads the model's settings file and, when the model's printer keeps its menu, the menu
    // file beside it ("<model>_Menu.Dat"); language is ".CN", ".CHT", ".EN" or ".JP".
    bool Load(const QString& modelFolder, const QString& modelName, const QString& language);

    QString PrinterName() const { return m_model.GlobalInfos().PrinterName; }
    std::vector<MenuItem> Items(quint8 page) const;
    // The bytes that read every value of a page.
    QByteArray PageRequest(quint8 page) const;
    // Takes a value-read reply into the page; false when it is none.
    bool TakeReply(quint8 page, const QByteArray& reply);
    // The current value of an item (kNoValue when unknown).
    qint32 Value(quint8 page, int index) const;
    // Values of a page in item order, and back.
    std::vector<qint32> Values(quint8 page) const;
    void SetValues(quint8 page, const std::vector<qint32>& values);
    // The bytes that set item index of page to the value of choice (enter, set, tail, save),
    // or nothing for a choice the item does not have.
    std::optional<QByteArray> SetRequest(quint8 page, int index, int choice) const;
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
