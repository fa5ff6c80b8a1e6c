// Saves pictures of the dialogs a clerk opens from the main window, each on the first item of
// the printer's menu that opens it, as the main window would open them:
//     tq-dialog-shot PRINTER OUT_DIR
// writes item-page-length.png (base page), ink-head-cleaning.png, ink-alignment.png and
// ink-counter.png (maintenance page). Each dialog reads its values from the printer as usual;
// the picture is taken once it has. Used for the documentation; runs on the offscreen platform.
#include "app/ShotStart.h"
#include "dialogs/InkSet.h"
#include "dialogs/Inquiry.h"
#include "dialogs/SetItem.h"
#include "link/ProgramValues.h"
#include "link/SessionChannel.h"
#include "menu/MenuPages.h"
#include "menu/SchemeOptions2.h"
#include "ui/Application.h"

#include <QDialog>
#include <QDir>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

struct Shot {
    const char* file;
    quint8 page;
    const char* name; // the item's Name, or its Icon when byIcon
    bool byIcon;
    std::function<std::unique_ptr<QDialog>()> make;
};

// The index of the first item of the page with that Name (or Icon); -1 when there is none.
int FindItem(quint8 page, const QString& key, bool byIcon)
{
    const int n = tq::g_SchemeOptions->GetItemLength(page);
    for (int i = 0; i < n; ++i) {
        tq::menu::TSettingItem item;
        tq::g_SchemeOptions->GetItem(page, i, item);
        if ((byIcon ? item.Icon : item.Name) == key)
            return i;
    }
    return -1;
}

bool TakeShot(const Shot& shot, const QDir& out)
{
    const int index = FindItem(shot.page, QString::fromLatin1(shot.name), shot.byIcon);
    if (index < 0) {
        std::fprintf(stderr, "no item %s on page %d\n", shot.name, shot.page);
        return false;
    }
    tq::g_iMenuPage = shot.page;
    tq::g_iItemIndex = index;
    std::unique_ptr<QDialog> dialog = shot.make();
    dialog->show();
    // The ink dialogs read the printer from a zero-time timer after the show.
    tq::ui::Application::processMessages();
    tq::ui::Application::processMessages();
    const QString path = out.filePath(QString::fromLatin1(shot.file));
    if (!dialog->grab().save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// The main window gives a printer without a cleaning counter in TimeData its first one before
// any dialog opens; the counter dialog needs it.
void EnsureTimeData()
{
    static const QString kStartTimeData = QStringLiteral("2017/08/09 10:10:33 0");
    QString text;
    if (!tq::link::ReadTimeData(tq::g_strPrinterName, text) || text.size() < kStartTimeData.size())
        tq::link::WriteTimeData(tq::g_strPrinterName, kStartTimeData, quint32(kStartTimeData.size() * 2));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s PRINTER OUT_DIR\n", argv[0]);
        return 2;
    }
    tq::PrepareShotProgram();
    tq::ui::Application app(argc, argv);
    if (!tq::OpenShotPrinter(argv[1]))
        return 1;
    EnsureTimeData();

    using tq::menu::kPageBase;
    using tq::menu::kPageMaintenance;
    const Shot shots[] = {
        {"item-page-length.png", kPageBase, "PageLength", false, [] { return std::make_unique<TfrmSetItem>(); }},
        {"ink-head-cleaning.png", kPageMaintenance, "Ink_Clean", false, [] { return std::make_unique<TfrmSetItem>(); }},
        {"ink-alignment.png", kPageMaintenance, "Ink_Adjust", true, [] { return std::make_unique<TfrmInkSet>(); }},
        {"ink-counter.png", kPageMaintenance, "Ink_Inquiry", false, [] { return std::make_unique<TInquiry>(); }},
    };
    const QDir out(QString::fromLocal8Bit(argv[2]));
    bool ok = true;
    for (const Shot& shot : shots)
        ok = TakeShot(shot, out) && ok;
    return ok ? 0 : 1;
}
