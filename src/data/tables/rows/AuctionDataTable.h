#pragma once
// Auction items; ids 5 and 6 are fish food and a shovel, used up at purchase.
#include "data/tables/DataRow.h"

namespace data {

class AuctionDataTable final : public DataRow<AuctionDataTable> {
public:
    static constexpr std::string_view kTypeName = "AuctionDataTable";

    // The item's name; its icon is "Test/" + Name + ".png".
    const std::string& Name() const { return m_Name; }
    // Price at which the item is first offered.
    int32_t InitialPrice() const { return m_InitialPrice; }
    // Coins at which the item unlocks.
    int32_t UnlockCoin() const { return m_UnlockCoin; }
    // Seconds an offer of the item lasts.
    float Duration() const { return m_Duration; }
    // Seconds of cooling after a purchase or an offer that ran out.
    float CoolingTime() const { return m_CoolingTime; }
    // Seconds between price changes.
    float ChangePriceTime() const { return m_ChangePriceTime; }
    // Largest fall of the price at one change, in percent.
    float PercentageLowerPrice() const { return m_PercentageLowerPrice; }
    // Largest rise of the price at one change, in percent.
    float PriceCapPercentage() const { return m_PriceCapPercentage; }
    // Description in the detail and purchase dialogs.
    const std::string& Description() const { return m_Description; }
    // Weight when an item to offer is drawn.
    int32_t Weight() const { return m_Weight; }

private:
    friend DataRow<AuctionDataTable>;
    static constexpr auto Columns() {
        return std::tuple{Col("Name", &AuctionDataTable::m_Name),
                          Col("InitialPrice", &AuctionDataTable::m_InitialPrice),
                          Col("UnlockCoin", &AuctionDataTable::m_UnlockCoin),
                          Col("Duration", &AuctionDataTable::m_Duration),
                          Col("CoolingTime", &AuctionDataTable::m_CoolingTime),
                          Col("ChangePriceTime", &AuctionDataTable::m_ChangePriceTime),
                          Col("PercentageLowerPrice", &AuctionDataTable::m_PercentageLowerPrice),
                          Col("PriceCapPercentage", &AuctionDataTable::m_PriceCapPercentage),
                          Col("Description", &AuctionDataTable::m_Description),
                          Col("Weight", &AuctionDataTable::m_Weight)};
    }

    std::string m_Name;
    int32_t m_InitialPrice = 0;
    int32_t m_UnlockCoin = 0;
    float m_Duration = 0;
    float m_CoolingTime = 0;
    float m_ChangePriceTime = 0;
    float m_PercentageLowerPrice = 0;
    float m_PriceCapPercentage = 0;
    std::string m_Description;
    int32_t m_Weight = 0;
};

} // namespace data
