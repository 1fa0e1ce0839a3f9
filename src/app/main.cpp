#include "engine/core/Engine.h"
#include "engine/core/Log.h"

int main(int argc, char** argv) {
    engine::Engine e;
    for (int i = 0; i < 3; ++i) e.RunFrame();
    engine::Log::Info("catgame");
    return 0;
}
