// The link allow-list, the link system and the headless opener.
#include "platform/links/links.hpp"

#include <array>
#include <cstdio>
#include <stdexcept>

namespace dm {

namespace {

bool isControlOrSpace(char ch) {
    auto c = static_cast<unsigned char>(ch);
    return c <= 0x20 || c == 0x7F;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// Control characters shown as \xNN, so a refused address cannot play tricks on a terminal.
std::string printable(std::string_view text) {
    std::string out;
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) {
            std::array<char, 5> buf{};
            std::snprintf(buf.data(), buf.size(), "\\x%02X", c);
            out += buf.data();
        } else {
            out += ch;
        }
    }
    return out;
}

}  // namespace

bool isAllowedLink(std::string_view address) {
    for (char c : address)
        if (isControlOrSpace(c)) return false;
    for (std::string_view prefix : {"https://", "http://", "market://"})
        if (startsWithNoCase(address, prefix)) return address.size() > prefix.size();
    return false;
}

bool HeadlessLinks::open(std::string_view address) {
    opened_.emplace_back(address);
    return true;
}

LinkSystem::LinkSystem(World& world, std::unique_ptr<LinkOpener> opener) : world_(world), opener_(std::move(opener)) {
    if (!opener_) throw std::logic_error("LinkSystem needs an opener");
}

bool LinkSystem::openLink(std::string_view address) {
    if (!isAllowedLink(address)) {
        world_.log("link refused: " + printable(address));
        return false;
    }
    world_.traceEvent("link", {{"address", address}});
    return opener_->open(address);
}

bool openLink(World& world, std::string_view address) {
    LinkSystem* links = world.system<LinkSystem>();
    if (!links) throw std::logic_error("this world has no LinkSystem");
    return links->openLink(address);
}

}  // namespace dm
