/*
 * Holds one shared, non-owning pointer to whichever side was installed last.
 */
#include "scratch/PlateLink.h"

namespace scratch {

namespace {
IPlateLink* g_Link = nullptr;
}

void PlateLink::Install(IPlateLink* link) {
    g_Link = link;
}

IPlateLink* PlateLink::Current() {
    return g_Link;
}

} // namespace scratch
