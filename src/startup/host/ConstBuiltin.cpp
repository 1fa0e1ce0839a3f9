/*
 * Hands out the two keys as views into the cached application settings, so a view holds only until
 * AppSettings::SetInstance replaces that object.
 */
#include "startup/host/ConstBuiltin.h"

#include "startup/host/AppSettings.h"

namespace startup {

std::string_view ConstBuiltin::DES_KEY() {
    const AppSettings* s = AppSettings::Instance();
    return s ? std::string_view(s->DesKey) : std::string_view();
}

std::string_view ConstBuiltin::AOT_DLLS_KEY() {
    const AppSettings* s = AppSettings::Instance();
    return s ? std::string_view(s->AotDllsKey) : std::string_view();
}

} // namespace startup
