/*
 * Forwards start and stop calls to whichever guide one function-local static pointer holds, and
 * does nothing while it is null.
 */
#include "shell/services/Guide.h"

namespace shell {

namespace {
IGuide*& Slot() {
    static IGuide* s_Guide = nullptr;
    return s_Guide;
}
} // namespace

IGuide* Guide::Get() {
    return Slot();
}

void Guide::Install(IGuide* guide) {
    Slot() = guide;
}

void Guide::Shutdown() {
    if (IGuide* guide = Slot()) guide->Shutdown();
}

void Guide::Init() {
    if (IGuide* guide = Slot()) guide->Init();
}

} // namespace shell
