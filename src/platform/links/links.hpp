// Opening outside addresses (store page, web pages): an allow-list of schemes, a
// headless opener that only records, and a desktop one that starts xdg-open.
#pragma once

#include "platform/core/world.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dm {

// Well-formed http:// and https:// addresses (scheme in any case): a host with an
// optional port, no user information, and only the characters an address may
// hold (percent-escapes for the rest); and the store's market:// addresses under
// the same rules of characters.
bool isAllowedLink(std::string_view address);

class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    // True when the address was handed on.
    virtual bool open(std::string_view address) = 0;
};

// Opens nothing; keeps the addresses, for tests.
class HeadlessLinks : public LinkOpener {
public:
    bool open(std::string_view address) override;
    const std::vector<std::string>& opened() const { return opened_; }

private:
    std::vector<std::string> opened_;
};

// Starts `program <address>` directly (no shell sees the address). Children are
// reaped without waiting, on later opens and at the end.
class DesktopLinks : public LinkOpener {
public:
    explicit DesktopLinks(std::string program = "xdg-open") : program_(std::move(program)) {}
    ~DesktopLinks() override;
    DesktopLinks(const DesktopLinks&) = delete;
    DesktopLinks& operator=(const DesktopLinks&) = delete;

    // False for a refused address or when the program could not be started.
    bool open(std::string_view address) override;

private:
    void reapFinished();

    std::string program_;
    std::vector<int> children_;  // process ids
};

// The world's link facility: checks, traces, then hands the address to the opener.
class LinkSystem : public WorldSystem {
public:
    LinkSystem(World& world, std::unique_ptr<LinkOpener> opener);

    // Refuses (and logs) an address off the allow-list; traces the others before opening.
    bool openLink(std::string_view address);
    LinkOpener& opener() { return *opener_; }

private:
    World& world_;
    std::unique_ptr<LinkOpener> opener_;
};

// Opens through the world's link system; a world without one is a setup mistake
// (std::logic_error).
bool openLink(World& world, std::string_view address);

}  // namespace dm
