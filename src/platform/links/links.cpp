// The link allow-list, the link system and the headless opener.
#include "platform/links/links.hpp"

#include <array>
#include <cstdio>
#include <stdexcept>

namespace dm {

namespace {

bool isAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// OR-ing with 0x20 folds a capital to its small letter, so 'F' passes as 'f' while 'G' becomes 'g'
// and fails.
bool isHex(char c) { return isAlnum(c) && ((c >= '0' && c <= '9') || (c | 0x20) <= 'f'); }

// The characters an address may hold: unreserved, reserved, and '%' starting a
// percent-escape. Everything else (spaces, controls, quotes, '|', '`', '\\',
// braces, anything beyond ASCII such as invisible or bidirectional marks) is not
// part of a well-formed address.
bool wellFormedCharacters(std::string_view text) {
    static constexpr std::string_view kAllowed = "-._~:/?#[]@!$&'()*+,;=";
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            // An escape cut off by the end of the text, such as a final "%4", is refused before
            // its digits are read.
            if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])) return false;
            i += 2;
        } else if (!isAlnum(c) && kAllowed.find(c) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

// Only the text is folded to lower case, so the prefix must be given in lower case.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// host[:port]: a name of letters, digits, '-' and '.', or a bracketed IPv6
// address; no user information.
bool wellFormedHost(std::string_view authority) {
    std::string_view host = authority;
    // The last colon starts a port unless the authority ends in ']': "[::1]" is all host, while
    // "[::1]:80" splits into "[::1]" and "80".
    if (std::size_t colon = authority.rfind(':'); colon != std::string_view::npos && authority.back() != ']') {
        std::string_view port = authority.substr(colon + 1);
        // Five digits at most keep the sum below 100000, so it cannot overflow before the range
        // check.
        if (port.empty() || port.size() > 5) return false;
        int number = 0;
        for (char c : port) {
            if (c < '0' || c > '9') return false;
            number = number * 10 + (c - '0');
        }
        if (number > 65535) return false;
        host = authority.substr(0, colon);
    }
    if (host.empty()) return false;
    if (host.front() == '[') {
        // Fewer than three characters leave nothing between the brackets, which refuses "[]".
        if (host.size() < 3 || host.back() != ']') return false;
        for (char c : host.substr(1, host.size() - 2))
            if (!isHex(c) && c != ':' && c != '.') return false;
        return true;
    }
    for (char c : host)
        if (!isAlnum(c) && c != '-' && c != '.') return false;
    return true;
}

// Control characters shown as \xNN, so a refused address cannot play tricks on a terminal.
std::string printable(std::string_view text) {
    std::string out;
    for (char ch : text) {
        // Where char is signed, a byte beyond ASCII would be negative and wrongly count as below
        // 0x20.
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) {
            // Room for the backslash, the x, two hex digits and the terminating null.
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
    if (!wellFormedCharacters(address)) return false;
    for (std::string_view prefix : {"https://", "http://", "market://"}) {
        if (!startsWithNoCase(address, prefix)) continue;
        std::string_view rest = address.substr(prefix.size());
        std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
        if (rest.empty() || authority.find('@') != std::string_view::npos) return false;
        return prefix == "market://" ? !authority.empty() : wellFormedHost(authority);
    }
    return false;
}

// Records whatever it is given; the allow-list is applied by LinkSystem::openLink before it calls
// an opener.
bool HeadlessLinks::open(std::string_view address) {
    opened_.emplace_back(address);
    return true;
}

LinkSystem::LinkSystem(World& world, std::unique_ptr<LinkOpener> opener) : world_(world), opener_(std::move(opener)) {
    // Tests the member, since the parameter was emptied by the move.
    if (!opener_) throw std::logic_error("LinkSystem needs an opener");
}

bool LinkSystem::openLink(std::string_view address) {
    if (!isAllowedLink(address)) {
        world_.log("link refused: " + printable(address));
        return false;
    }
    // Traced before the opener runs, so the event is there even when opening then returns false.
    world_.traceEvent("link", {{"address", address}});
    return opener_->open(address);
}

bool openLink(World& world, std::string_view address) {
    LinkSystem* links = world.system<LinkSystem>();
    if (!links) throw std::logic_error("this world has no LinkSystem");
    return links->openLink(address);
}

}  // namespace dm
