#pragma once
// The events of reading a configuration file, with the user data the load was given.
#include "framework/event/GameEventArgs.h"

#include <string>

namespace framework {

class LoadConfigSuccessEventArgs final : public GameEventArgsOf<LoadConfigSuccessEventArgs> {
public:
    std::string ConfigAssetName;
    const void* UserData = nullptr;

    void Clear() override {
        ConfigAssetName.clear();
        UserData = nullptr;
    }
};

class LoadConfigFailureEventArgs final : public GameEventArgsOf<LoadConfigFailureEventArgs> {
public:
    std::string ConfigAssetName;
    std::string ErrorMessage;
    const void* UserData = nullptr;

    void Clear() override {
        ConfigAssetName.clear();
        ErrorMessage.clear();
        UserData = nullptr;
    }
};

} // namespace framework
