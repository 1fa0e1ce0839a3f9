#pragma once
// The black-cat merchant's offers.
#include "data/tables/DataRow.h"

namespace data {

class AuctionEventTable final : public DataRow<AuctionEventTable> {
public:
    static constexpr std::string_view kTypeName = "AuctionEventTable";

    // Id of the AuctionDataTable item wanted.
    int32_t TargetID() const { return m_TargetID; }
    // Smallest offer.
    int32_t MinBuyCoin() const { return m_MinBuyCoin; }
    // Largest offer, included.
    int32_t MaxBuyCoin() const { return m_MaxBuyCoin; }
    // The merchant's words.
    const std::string& BuyEventText() const { return m_BuyEventText; }
    // Seconds the offer lasts.
    float Duration() const { return m_Duration; }
    // Seconds of cooling after a sale, a refusal or a timeout.
    float CoolingTime() const { return m_CoolingTime; }
    // Weight when an offer is drawn.
    int32_t Weight() const { return m_Weight; }

private:
    friend DataRow<AuctionEventTable>;
    static constexpr auto Columns() {
        return std::tuple{Col("TargetID", &AuctionEventTable::m_TargetID),
                          Col("MinBuyCoin", &AuctionEventTable::m_MinBuyCoin),
                          Col("MaxBuyCoin", &AuctionEventTable::m_MaxBuyCoin),
                          Col("BuyEventText", &AuctionEventTable::m_BuyEventText),
                          Col("Duration", &AuctionEventTable::m_Duration),
                          Col("CoolingTime", &AuctionEventTable::m_CoolingTime),
                          Col("Weight", &AuctionEventTable::m_Weight)};
    }

    int32_t m_TargetID = 0;
    int32_t m_MinBuyCoin = 0;
    int32_t m_MaxBuyCoin = 0;
    std::string m_BuyEventText;
    float m_Duration = 0;
    float m_CoolingTime = 0;
    int32_t m_Weight = 0;
};

} // namespace data
