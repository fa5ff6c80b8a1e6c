#include "device/DevicePath.h"

#include <charconv>
#include <cstdio>

namespace tq::device {

namespace {

constexpr std::string_view kPrefix = "usb#";
constexpr std::string_view kVendorTag = "vid_";
constexpr std::string_view kProductTag = "&pid_";

std::optional<std::uint16_t> parseHex4(std::string_view text)
{
    if (text.size() != 4)
        return std::nullopt;
    unsigned value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

std::string cleanSerial(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c == '#' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '_';
    }
    return out;
}

} // namespace

std::string formatDevicePath(const DevicePath& path)
{
    char ids[32];
    std::snprintf(ids, sizeof ids, "vid_%04x&pid_%04x", path.vendorId, path.productId);
    std::string text(kPrefix);
    text += ids;
    text += '#';
    text += path.serial;
    text += '#';
    text += path.node;
    return text;
}

std::optional<DevicePath> parseDevicePath(std::string_view text)
{
    if (!text.starts_with(kPrefix))
        return std::nullopt;
    text.remove_prefix(kPrefix.size());
    const auto idsEnd = text.find('#');
    if (idsEnd == std::string_view::npos)
        return std::nullopt;
    const std::string_view ids = text.substr(0, idsEnd);
    const std::string_view rest = text.substr(idsEnd + 1);
    const auto serialEnd = rest.find('#');
    if (serialEnd == std::string_view::npos)
        return std::nullopt;

    if (!ids.starts_with(kVendorTag) || ids.size() != kVendorTag.size() + 4 + kProductTag.size() + 4 ||
        ids.substr(kVendorTag.size() + 4, kProductTag.size()) != kProductTag)
        return std::nullopt;
    const auto vendor = parseHex4(ids.substr(kVendorTag.size(), 4));
    const auto product = parseHex4(ids.substr(kVendorTag.size() + 4 + kProductTag.size()));
    if (!vendor || !product)
        return std::nullopt;

    DevicePath path;
    path.vendorId = *vendor;
    path.productId = *product;
    path.serial = std::string(rest.substr(0, serialEnd));
    path.node = std::string(rest.substr(serialEnd + 1));
    if (path.node.empty())
        return std::nullopt;
    return path;
}

bool sameDevice(std::string_view a, std::string_view b)
{
    if (a == b)
        return true;
    const auto pa = parseDevicePath(a);
    const auto pb = parseDevicePath(b);
    return pa && pb && pa->vendorId == pb->vendorId && pa->productId == pb->productId && pa->serial == pb->serial;
}

std::string nodeOfPath(std::string_view pathOrNode)
{
    if (auto path = parseDevicePath(pathOrNode))
        return path->node;
    return std::string(pathOrNode);
}

std::string serialForPath(std::string_view serial, std::string_view fallback)
{
    std::string out = cleanSerial(serial);
    if (out.size() >= 2)
        return out;
    out = cleanSerial(fallback);
    while (out.size() < 2)
        out += '_';
    return out;
}

} // namespace tq::device
