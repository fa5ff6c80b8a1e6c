// The ink dialogs read the printer's value at fixed offsets of a reply the session channel cuts
// to the room they give. The printer decides how much it sends: a reply cut anywhere gives no
// value or the value the whole reply gives, and bytes after the value never change it.
#include "InkSetFakeRoads.h"
#include "TestMenu.h"

#include "dialogs/InkDry.h"
#include "dialogs/InkSet.h"
#include "dialogs/Inquiry.h"
#include "link/ProgramValues.h"
#include "menu/MenuPages.h"
#include "ui/MessageBoxService.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The items of the dialogs, in this order on the maintenance page.
const QByteArray kMenu = "[GlobalSettings]\n[MaintenanceSection]\nItemCount=3\n"
                         "[MaintenanceItem01]\nName=Ink_Dry\nIcon=Ink_Dry\nTitle.EN=Drying\n"
                         "RuleType=ENUM\nRule.EN=0=0 s,50=0.5 s\nDefault=100\n"
                         "[MaintenanceItem02]\nName=Ink_Inquiry\nIcon=Ink_Inquiry\nTitle.EN=Pages and ink\n"
                         "RuleType=ENUM\nRule.EN=1=x\n"
                         "[MaintenanceItem03]\nName=Ink_Adjust300\nIcon=Ink_Adjust\nTitle.EN=Alignment\n"
                         "SetInstruction= 1B 1D 1E 11 02 01 \n"
                         "RuleType=SERIAL\nRule.EN=Min=-10,Max=10,Step=1,DisplayAdd=0\nDefault=3\n";

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "dialog replies: %s\n", what);
        std::abort();
    }
}

struct Read {
    bool ok = false;
    qint32 value = 0;
    bool operator==(const Read&) const = default;
};

// One dialog's read, with the reply the printer gives to it.
struct Reader {
    const char* name;
    std::function<Read(const QByteArray& reply)> read;
};

template <typename Dialog> Reader readerOf(const char* name, int item, std::function<void()> before = {})
{
    auto roads = std::make_shared<InkFakeRoads>();
    tq::g_iItemIndex = item;
    auto dialog = std::make_shared<Dialog>(nullptr, roads.get());
    return {name, [roads, dialog, before](const QByteArray& reply) {
                if (before)
                    before();
                roads->calls.clear();
                roads->replies = {reply};
                Read r;
                r.ok = dialog->GetItemValueFromUSBPrinterI(r.value);
                if (!r.ok)
                    r.value = 0;
                return r;
            }};
}

const std::vector<Reader>& readers()
{
    static const std::vector<Reader>* all = [] {
        static int argc = 1;
        static char program[] = "fuzz_dialog_replies";
        static char* argv[] = {program, nullptr};
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        new QApplication(argc, argv);
        static QTemporaryDir dir;
        check(LoadTestMenu(dir, kMenu), "the menu does not load");
        tq::g_iMenuPage = tq::menu::kPageMaintenance;
        tq::g_strPrinterName = QStringLiteral("ZT-408");
        auto* list = new std::vector<Reader>;
        list->push_back(readerOf<TInkDry>("drying time", 0));
        list->push_back(readerOf<TInquiry>("page count", 1, [] { tq::g_iInquiryKind = TInquiry::kKindPageCount; }));
        list->push_back(readerOf<TInquiry>("ink level", 1, [] { tq::g_iInquiryKind = TInquiry::kKindInk; }));
        list->push_back(readerOf<TfrmInkSet>("alignment", 2, [] { tq::g_iAdjustQuality = 2; }));
        return list;
    }();
    return *all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static tq::ui::RecordingMessageBoxService boxes;
    tq::ui::ScopedMessageBoxService scope(&boxes);
    boxes.clear();

    // Whatever the reads posted to the dialogs is handled, as the window's messages would be.
    QCoreApplication::processEvents();
    const QByteArray reply(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const Reader& r : readers()) {
        const Read whole = r.read(reply);
        for (qsizetype cut = 0; cut < reply.size() && cut <= 64; ++cut) {
            const Read part = r.read(reply.left(cut));
            check(!part.ok || part == whole, "a cut reply gives another value");
        }
        if (whole.ok)
            check(r.read(reply + QByteArray("\x1B\x1D\x1F\xFF", 4)) == whole, "bytes after the value change it");
    }
    return 0;
}
