// Every model settings file we ship, loaded in every language, must give a usable menu.
#include "link/InstructionText.h"
#include "menu/SchemeOptions2.h"
#include "ui/MessageBoxService.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <gtest/gtest.h>

using namespace tq::menu;

namespace {

const char* const kLanguages[] = {".CN", ".CHT", ".EN", ".JP"};
const quint8 kPages[] = {kPageBase, kPageAdvance, kPageMaintenance, kPageSubGroup1, kPageSubGroup2, kPageSubGroup64};
// Maintenance actions: one rule title each, so the item dialog shows a picture and a button.
const QSet<QString> kActionIcons = {"Ink_Clean",      "Ink_Deepclean", "Ink_Bearing_Clean",
                                    "Ink_Changehead", "Ink_Changebox", "Ink_Holecheck"};

QDir modelsDir()
{
    return QDir(QStringLiteral(TQ_MODELS_DIR));
}

QStringList settingsFiles()
{
    return modelsDir().entryList({QStringLiteral("*_Settings.Dat")}, QDir::Files, QDir::Name);
}

QString menuFileOf(const TSchemeOptions2& model, const QString& settingsFile)
{
    if (model.GlobalInfos().MenuVersion == 0)
        return settingsFile;
    QString menu = settingsFile;
    menu.replace(QStringLiteral("_Settings.Dat"), QStringLiteral("_Menu.Dat"));
    return menu;
}

struct Loaded {
    TSchemeOptions2 model;
    std::vector<tq::ui::RecordingMessageBoxService::Box> boxes;
};

Loaded load(const QString& settingsFile, const char* language)
{
    Loaded out;
    tq::ui::RecordingMessageBoxService boxes;
    tq::ui::ScopedMessageBoxService scope(&boxes);
    out.model.SetLanguageSuffix(QString::fromLatin1(language));
    out.model.LoadFromFile(settingsFile);
    out.model.LoadPrinterMenu(menuFileOf(out.model, settingsFile));
    out.boxes = boxes.boxes();
    return out;
}

TSettingItem itemAt(const TSchemeOptions2& model, quint8 page, int index)
{
    TSettingItem item;
    model.GetItem(page, index, item);
    return item;
}

bool isCanonicalInstruction(const QString& text)
{
    try {
        return tq::link::Bytes2InstructionText(tq::link::HexString2Bytes(text)) == text;
    } catch (const tq::EConvertError&) {
        return false;
    }
}

void checkItem(const TSettingItem& item, quint8 page, const QString& where)
{
    SCOPED_TRACE(where.toStdString());
    EXPECT_FALSE(item.Name.isEmpty());
    EXPECT_FALSE(item.Title.isEmpty());
    EXPECT_FALSE(item.Note.isEmpty());
    EXPECT_TRUE(item.nParameterByte >= 1 && item.nParameterByte <= 3);
    if (!item.GetInstruction.isEmpty()) {
        EXPECT_EQ(tq::link::HexString2AnsiString(item.GetInstruction).size(), 1);
    }
    if (!item.SetInstruction.isEmpty()) {
        EXPECT_TRUE(isCanonicalInstruction(item.SetInstruction)) << item.SetInstruction.toStdString();
    }
    EXPECT_EQ(item.ValueCurrent, item.ValueDefault);

    const auto& values = item.RuleValues.RuleValue;
    if (item.Name == QLatin1String("NormalSet")) {
        // Sent as it stands, and its reply shown from the byte the first rule title names,
        // as many bytes as the second one says.
        EXPECT_TRUE(item.SetInstruction.startsWith(QLatin1String("1B 1D 1E ")) &&
                    item.SetInstruction.endsWith(QLatin1String(" 1B 1D 1F")))
            << item.SetInstruction.toStdString();
        const QStringList& titles = item.RuleValues.RuleTitle;
        ASSERT_GE(titles.size(), 2);
        bool startOk = false, countOk = false;
        EXPECT_GE(titles[0].toInt(&startOk), 0);
        EXPECT_GE(titles[1].toInt(&countOk), 1);
        EXPECT_TRUE(startOk && countOk) << titles.join(u',').toStdString();
        return;
    }
    ASSERT_GT(item.nRuleValueCount, 0u);
    for (const QString& title : item.RuleValues.RuleTitle)
        EXPECT_FALSE(title.isEmpty());
    if (item.nParameterByte == 3) {
        ASSERT_LE(values.size(), 24);
        const quint32 options = ((1u << values.size()) - 1) << (24 - values.size());
        EXPECT_EQ(quint32(item.ValueDefault) & ~options, 0u) << "default sets bits beyond the options";
    } else {
        EXPECT_TRUE(values.contains(item.ValueDefault)) << "default " << item.ValueDefault;
        const qint64 lo = item.nParameterByte == 1 ? -64 : -32767;
        const qint64 hi = item.nParameterByte == 1 ? 191 : 65535;
        for (qint32 v : values)
            EXPECT_TRUE(v >= lo && v <= hi) << v << " does not fit the value bytes";
    }
    if (page == kPageMaintenance) {
        EXPECT_TRUE(item.Icon.startsWith(QLatin1String("Ink")));
        EXPECT_FALSE(item.Explain.isEmpty());
        if (kActionIcons.contains(item.Icon)) {
            EXPECT_EQ(item.nRuleValueCount, 1u);
        }
        if (item.Icon == QLatin1String("Ink_Adjust")) {
            EXPECT_EQ(values,
                      (QList<qint32>{-10, -9, -8, -7, -6, -5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        }
    }
}

} // namespace

TEST(ModelFiles, TwoModelsShipBothMenuKinds)
{
    const QStringList files = settingsFiles();
    EXPECT_TRUE(files.contains(QStringLiteral("ZT-408_Settings.Dat")));
    QSet<qint32> versions;
    for (const QString& name : files) {
        const Loaded l = load(modelsDir().filePath(name), ".EN");
        versions.insert(l.model.GlobalInfos().MenuVersion);
        // The driver ships its files as UTF-16 with a byte-order mark.
        QFile f(modelsDir().filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.read(2), QByteArray("\xFF\xFE", 2)) << name.toStdString();
    }
    EXPECT_EQ(versions, (QSet<qint32>{0, 1}));
}

TEST(ModelFiles, EveryFileInEveryLanguage)
{
    const QStringList files = settingsFiles();
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        const QString path = modelsDir().filePath(name);
        for (const char* language : kLanguages) {
            const QString where = name + QLatin1String(language);
            SCOPED_TRACE(where.toStdString());
            Loaded l;
            ASSERT_NO_THROW(l = load(path, language));
            EXPECT_TRUE(l.boxes.empty()) << (l.boxes.empty() ? "" : l.boxes[0].text.toStdString());
            const TSchemeOptions2& m = l.model;
            EXPECT_TRUE(m.GlobalInfos().PrinterName.contains(QLatin1String("Ostravel")));
            EXPECT_EQ(m.GlobalInfos().ReturnPrefix.size(), 5);
            ASSERT_TRUE(QFileInfo(menuFileOf(m, path)).isFile());

            for (quint8 index : {kPageAdvance, kPageMaintenance, kPageBase}) {
                TSettingItem it;
                m.GetIndexItem(index, it);
                EXPECT_FALSE(it.Title.isEmpty()) << "index item " << int(index);
            }
            EXPECT_GT(m.GetItemLength(kPageBase), 0);
            EXPECT_GT(m.GetItemLength(kPageMaintenance), 1);

            for (quint8 page : kPages) {
                const int n = m.GetItemLength(page);
                EXPECT_LE(n, kMaxPageItems);
                // The main window and the group dialogs read every page but an ink page (one
                // whose second item is an ink action) in one request naming each item's id:
                // an item without one leaves the request a byte short and the printer silent.
                const bool readFromPrinter = !itemAt(m, page, 1).Icon.startsWith(QLatin1String("Ink"));
                QSet<QString> ids;
                for (int i = 0; i < n; ++i) {
                    const TSettingItem item = itemAt(m, page, i);
                    checkItem(item, page, QStringLiteral("page %1 item %2").arg(page).arg(i));
                    if (readFromPrinter) {
                        EXPECT_EQ(tq::link::HexString2AnsiString(item.GetInstruction).size(), 1)
                            << "page " << int(page) << " item " << i << " has no read id";
                    }
                    if (!item.GetInstruction.isEmpty()) {
                        const QString id = item.GetInstruction.toUpper();
                        EXPECT_FALSE(ids.contains(id)) << "id " << id.toStdString() << " twice on page " << int(page);
                        ids.insert(id);
                    }
                    if (item.iSubGroup > 0) {
                        EXPECT_GT(m.GetItemLength(quint8(kSubGroupPageBase + item.iSubGroup)), 0)
                            << "sub group " << item.iSubGroup << " is empty";
                    }
                    if (item.iSubGroup == 64) {
                        EXPECT_GE(item.nRuleValueCount, 5u); // titles 3 and 4 open the invoice dialog
                    }
                }
            }
        }
    }
}

TEST(ModelFiles, DownloadedMenuModelKeepsOnlyGlobalSettings)
{
    for (const QString& name : settingsFiles()) {
        const QString path = modelsDir().filePath(name);
        TSchemeOptions2 model;
        model.SetLanguageSuffix(QStringLiteral(".EN"));
        model.LoadFromFile(path);
        if (model.GlobalInfos().MenuVersion != 1)
            continue;
        model.LoadPrinterMenu(path); // the settings file itself holds no pages
        for (quint8 page : kPages)
            EXPECT_EQ(model.GetItemLength(page), 0) << name.toStdString();
        TSettingItem me;
        model.GetIndexItem(kPageBase, me);
        EXPECT_FALSE(me.Title.isEmpty());
    }
}

TEST(ModelFiles, ZT408CarriesWhatTheDialogsActOn)
{
    const Loaded l = load(modelsDir().filePath(QStringLiteral("ZT-408_Settings.Dat")), ".EN");
    auto names = [&](quint8 page) {
        QStringList out;
        for (int i = 0; i < l.model.GetItemLength(page); ++i)
            out << itemAt(l.model, page, i).Name;
        return out;
    };
    const QStringList maintenance = names(kPageMaintenance);
    for (const char* name : {"Ink_Clean", "Ink_Deepclean", "Ink_Bearing_Clean", "Ink_Changehead", "Ink_Changebox",
                             "Ink_Holecheck1541", "Ink_Holecheck1000", "Ink_Adjust600", "Ink_Inquiry", "Ink_Dry"})
        EXPECT_TRUE(maintenance.contains(QLatin1String(name))) << name;
    EXPECT_TRUE(names(kPageAdvance).contains(QStringLiteral("NormalSet")));
    EXPECT_GE(l.model.GetItemLength(kPageBase), 10);

    QSet<qint32> subGroups;
    bool bitSet = false;
    for (int i = 0; i < l.model.GetItemLength(kPageBase); ++i) {
        const TSettingItem item = itemAt(l.model, kPageBase, i);
        subGroups.insert(item.iSubGroup);
        bitSet = bitSet || item.nParameterByte == 3;
    }
    EXPECT_TRUE(subGroups.contains(1) && subGroups.contains(2) && subGroups.contains(64));
    EXPECT_TRUE(bitSet);
    // The worked title form through a shipped item: 11 inch page length.
    EXPECT_EQ(l.model.GetTitleFromValue(kPageBase, 0, 11), QStringLiteral("11 inch\t ( 279.40mm )"));
}
