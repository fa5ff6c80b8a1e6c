// Replies come from a printer, which may be faulty or hostile: a value-read reply for any page
// of the shipped invoice model, an identification reply and a menu container must be decoded
// without reading past their bytes or allocating what their lengths claim.
#include "menu/MenuDownload.h"
#include "menu/SchemeOptions2.h"
#include "profile/Profile.h"
#include "ui/MessageBoxService.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr quint8 kPages[] = {0, 1, 99, 128, 129, 191};

// The model is loaded once: the loader has its own fuzz target, here it only supplies pages.
tq::menu::TSchemeOptions2& Model()
{
    static tq::menu::TSchemeOptions2* model = [] {
        auto* m = new tq::menu::TSchemeOptions2;
        m->SetLanguageSuffix(QStringLiteral(".EN"));
        const auto ini = tq::profile::ProfileFile::load(TQ_FUZZ_MODEL_FILE);
        m->LoadDriverSettings(&ini);
        m->LoadSettings(&ini);
        return m;
    }();
    return *model;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static tq::ui::RecordingMessageBoxService boxes;
    tq::ui::ScopedMessageBoxService scope(&boxes);
    boxes.clear();

    // An exact-size copy, so that a read past the reply's end is caught.
    const std::vector<std::uint8_t> reply(data, data + size);
    for (quint8 page : kPages)
        Model().SetAllCurrentValues_ForPage(reply.data(), page, qint32(reply.size()));

    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)tq::menu::ModelFromIdentifyReply(bytes);
    try {
        (void)tq::menu::UnpackMenuContainer(bytes);
    } catch (const tq::menu::EZDecompressionError&) {
        // The one error an unreadable container may raise; the program reports it.
    }
    return 0;
}
