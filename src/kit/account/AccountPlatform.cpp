/*
 * Holds the process's one current platform in a function-local static, built on first use, and
 * turns region names into the enum by exact, case-sensitive match.
 */
#include "kit/account/AccountPlatform.h"

namespace kit {

namespace {
std::shared_ptr<IAccountPlatform>& Installed() {
    static std::shared_ptr<IAccountPlatform> platform;
    return platform;
}
} // namespace

std::optional<AccountRegion> ParseAccountRegion(std::string_view text) {
    if (text == "MainlandChina") return AccountRegion::MainlandChina;
    if (text == "Overseas") return AccountRegion::Overseas;
    return std::nullopt;
}

std::shared_ptr<IAccountPlatform> AccountPlatform::Current() {
    return Installed();
}

void AccountPlatform::Install(std::shared_ptr<IAccountPlatform> platform) {
    Installed() = std::move(platform);
}

} // namespace kit
