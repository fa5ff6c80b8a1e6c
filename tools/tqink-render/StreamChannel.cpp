#include "StreamChannel.h"

namespace tq::render {

std::uint32_t StreamChannel::write(const void* data, std::uint32_t count) {
    const auto written = std::uint32_t(std::fwrite(data, 1, count, file_));
    if (written != count) failed_ = true;
    return written;
}

std::optional<engine::FormSize> StreamChannel::form(const std::string& name) const {
    return printer_ ? printer_->Form(name) : engine::standardForm(name);
}

} // namespace tq::render
