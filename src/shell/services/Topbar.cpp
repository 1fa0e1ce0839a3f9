/*
 * Finds the top bar afresh on each call through a replaceable function kept in a function-local
 * static.
 */
#include "shell/services/Topbar.h"

namespace shell {

namespace {
std::function<ITopbar*()>& Finder() {
    static std::function<ITopbar*()> s_Finder;
    return s_Finder;
}
} // namespace

ITopbar* Topbar::FindLoaded() {
    return Finder() ? Finder()() : nullptr;
}

void Topbar::SetFinder(std::function<ITopbar*()> finder) {
    Finder() = std::move(finder);
}

} // namespace shell
