#pragma once
// What the plate washing form needs of the play field: the plate entity it washes and the coin
// pop text of the table's items. The play field installs its side (Install) when it starts and
// removes it when it goes; without one no plate exists, so a finished plate is settled by the
// form's own fallback (one coin through the pop text, which then does nothing, and the
// PlateCleaned event). Main thread only.
#include <string>

namespace scratch {

class IPlateLink {
public:
    virtual ~IPlateLink() = default;
    // The entity of that id exists and is a plate.
    virtual bool HasPlate(int entityId) const = 0;
    // The plate's text form for the log; empty when there is none.
    virtual std::string DescribePlate(int entityId) const = 0;
    // Settles the plate: the plate pays, fires PlateCleaned and leaves the table.
    virtual void CompleteCleanFromUI(int entityId) = 0;
    // The table items' coin pop text, which shows the amount and credits it.
    virtual void ShowCoinPopTextStatic(int coinAmount) = 0;
};

class PlateLink {
public:
    // nullptr removes it; the caller keeps ownership and must remove it before it dies.
    static void Install(IPlateLink* link);
    // nullptr when none is installed.
    static IPlateLink* Current();
};

} // namespace scratch
