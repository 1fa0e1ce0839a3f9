#include "data/tables/ABTestGroup.h"

namespace data {

namespace {
std::function<std::string()>& Source() {
    static std::function<std::string()> source;
    return source;
}
} // namespace

std::string GetABTestGroup() { return Source() ? Source()() : std::string(); }

void SetABTestGroupSource(std::function<std::string()> source) { Source() = std::move(source); }

} // namespace data
