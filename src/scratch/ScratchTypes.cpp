/*
 * Ties the prefab type name "ScrapePlateUIForm" to its class in the component registry.
 */
#include "scratch/ScratchTypes.h"

#include "engine/assets/Serialization.h"
#include "scratch/ScrapePlateUIForm.h"

namespace scratch {

void RegisterScratchTypes() {
    engine::ComponentRegistry::Register<ScrapePlateUIForm>("ScrapePlateUIForm");
}

} // namespace scratch
