/*
 * Refuses a null class when the key is built, so comparing, hashing and naming can dereference the
 * type without a check.
 */
#include "shell/datamodel/TypeIdPair.h"

#include "framework/core/FrameworkError.h"
#include "framework/core/TypeName.h"

namespace shell {

TypeIdPair::TypeIdPair(const std::type_info* type, int32_t id) : m_Type(type), m_Id(id) {
    if (!type) throw framework::FrameworkError("Type is invalid.");
}

std::string TypeIdPair::ToString() const {
    return framework::ShortTypeName(*m_Type) + "." + std::to_string(m_Id);
}

} // namespace shell
