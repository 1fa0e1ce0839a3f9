#pragma once
// The events of reading a language file. Both carry the user data that the read was given, so a
// requester acts only on its own reads.
#include "framework/event/GameEventArgs.h"

#include <string>

namespace framework {

class LoadDictionarySuccessEventArgs final : public GameEventArgsOf<LoadDictionarySuccessEventArgs> {
public:
    std::string DictionaryAssetName;
    const void* UserData = nullptr;

    void Clear() override {
        DictionaryAssetName.clear();
        UserData = nullptr;
    }
};

class LoadDictionaryFailureEventArgs final : public GameEventArgsOf<LoadDictionaryFailureEventArgs> {
public:
    std::string DictionaryAssetName;
    std::string ErrorMessage;
    const void* UserData = nullptr;

    void Clear() override {
        DictionaryAssetName.clear();
        ErrorMessage.clear();
        UserData = nullptr;
    }
};

} // namespace framework
