#pragma once
// The events of reading a data table. Both carry the user data that the load was given, so a
// requester acts only on its own loads.
#include "framework/event/GameEventArgs.h"

#include <string>

namespace framework {

class LoadDataTableSuccessEventArgs final : public GameEventArgsOf<LoadDataTableSuccessEventArgs> {
public:
    std::string DataTableAssetName;
    const void* UserData = nullptr;

    void Clear() override {
        DataTableAssetName.clear();
        UserData = nullptr;
    }
};

class LoadDataTableFailureEventArgs final : public GameEventArgsOf<LoadDataTableFailureEventArgs> {
public:
    std::string DataTableAssetName;
    std::string ErrorMessage;
    const void* UserData = nullptr;

    void Clear() override {
        DataTableAssetName.clear();
        ErrorMessage.clear();
        UserData = nullptr;
    }
};

} // namespace framework
