// Replies come from a printer, which may be faulty or hostile: a value-read reply for any page
// of the shipped invoice model, an identification reply and a menu container must be decoded
// without reading past their bytes or allocating what their lengths claim.
#include "ShippedModel.h"

#include "menu/MenuDownload.h"
#include "ui/MessageBoxService.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr quint8 kPages[] = {0, 1, 99, 128, 129, 191};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static tq::ui::RecordingMessageBoxService boxes;
    tq::ui::ScopedMessageBoxService scope(&boxes);
    boxes.clear();

    // An exact-size copy, so that a read past the reply's end is caught.
    const std::vector<std::uint8_t> reply(data, data + size);
    for (quint8 page : kPages)
        tq::fuzz::ShippedModel().SetAllCurrentValues_ForPage(reply.data(), page, qint32(reply.size()));

    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)tq::menu::ModelFromIdentifyReply(bytes);
    try {
        (void)tq::menu::UnpackMenuContainer(bytes);
    } catch (const tq::menu::EZDecompressionError&) {
        // The one error an unreadable container may raise; the program reports it.
    }
    return 0;
}
