#pragma once
// The top bar's lucky-charm row as the scratch cards reach it. The screens' top bar implements
// this next to shell::ITopbar; a card that consumed a charm finds the loaded top bar through
// shell::Topbar::FindLoaded() and asks it to tidy and redraw its charm items.
namespace scratch {

class ILuckyCharmBar {
public:
    virtual ~ILuckyCharmBar() = default;
    // Drops the items of charms that have run out.
    virtual void CleanupExpiredCharmItems() = 0;
    // Rebuilds the items from the lucky-charm model.
    virtual void RefreshLuckyCharmItems() = 0;
};

} // namespace scratch
