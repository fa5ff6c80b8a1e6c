// Menu files come from drivers and from printers: any bytes must load without a crash or an
// endless loop. The only error that may leave the loader is the conversion error of a serial
// rule.
#include "link/InstructionText.h"
#include "menu/SchemeOptions2.h"
#include "profile/Profile.h"
#include "ui/MessageBoxService.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static tq::ui::RecordingMessageBoxService boxes;
    tq::ui::ScopedMessageBoxService scope(&boxes);
    boxes.clear();

    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const tq::profile::ProfileFile ini = tq::profile::ProfileFile::parse(bytes, 1252);
    tq::menu::TSchemeOptions2 model;
    model.SetLanguageSuffix(QStringLiteral(".EN"));
    model.LoadDriverSettings(&ini);
    try {
        model.LoadSettings(&ini);
    } catch (const tq::EConvertError&) {
    }
    for (quint8 page : {quint8(0), quint8(1), quint8(99), quint8(128), quint8(129), quint8(191)}) {
        for (int i = 0; i < model.GetItemLength(page); ++i) {
            tq::menu::TSettingItem item;
            model.GetItem(page, i, item);
            for (qint32 v : item.RuleValues.RuleValue)
                (void)model.GetTitleFromValue(page, i, v);
            (void)model.GetTitleFromValue(page, i, 0x00FFFFFF);
        }
    }
    return 0;
}
