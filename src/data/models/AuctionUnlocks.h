#pragma once
// What a rise of the coins needs of the auction model: whether an auction item is unlocked, and
// unlocking it (which saves the auction model). The auction model (AuctionDataModel) implements
// it; the player model reaches it through FindAuctionUnlocks, which gets or creates the stored
// model named "AuctionDataModel" (StoredModelTypes.h) and asks it for this interface.
#include <cstdint>
#include <functional>

namespace data {

class IAuctionUnlocks {
public:
    virtual ~IAuctionUnlocks() = default;
    virtual bool IsAuctionItemUnlocked(int32_t auctionItemId) const = 0;
    // Unlocks and saves; nothing when it is unlocked already.
    virtual void UnlockAuctionItem(int32_t auctionItemId) = 0;
};

// The auction model; nullptr while the game has none (the coin rise then unlocks no auction
// items, and says so once).
IAuctionUnlocks* FindAuctionUnlocks();
// Replaces the look-up (tests); an empty function restores it.
void SetAuctionUnlocksFinder(std::function<IAuctionUnlocks*()> finder);

} // namespace data
