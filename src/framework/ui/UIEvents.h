#pragma once
// The UI component's events, queued through the event component (delivered at its next update).
//   OpenUIFormSuccessEventArgs    a form has opened: the form (empty once it is gone), the
//                                 seconds its asset took to load (0 for a pooled instance), the
//                                 opening's user data
//   OpenUIFormFailureEventArgs    an opening did not happen: its serial id, asset, group, the
//                                 reason; Cancelled when the form was closed while it was still
//                                 loading (not a fault: nothing was shown)
//   CloseUIFormCompleteEventArgs  a form has closed: its serial id, asset and group name
#include <any>
#include <string>

#include "engine/core/Ref.h"
#include "framework/event/GameEventArgs.h"

namespace framework {

class UIForm;

class OpenUIFormSuccessEventArgs final : public GameEventArgsOf<OpenUIFormSuccessEventArgs> {
public:
    int SerialId = 0;
    engine::Ref<UIForm> Form;
    float Duration = 0;
    std::any UserData;

    void Clear() override {
        SerialId = 0;
        Form.Reset();
        Duration = 0;
        UserData.reset();
    }
};

class OpenUIFormFailureEventArgs final : public GameEventArgsOf<OpenUIFormFailureEventArgs> {
public:
    int SerialId = 0;
    std::string UIFormAssetName;
    std::string UIGroupName;
    bool PauseCoveredUIForm = false;
    std::string ErrorMessage;
    bool Cancelled = false;
    std::any UserData;

    void Clear() override {
        SerialId = 0;
        UIFormAssetName.clear();
        UIGroupName.clear();
        PauseCoveredUIForm = false;
        ErrorMessage.clear();
        Cancelled = false;
        UserData.reset();
    }
};

class CloseUIFormCompleteEventArgs final : public GameEventArgsOf<CloseUIFormCompleteEventArgs> {
public:
    int SerialId = 0;
    std::string UIFormAssetName;
    std::string UIGroupName;
    std::any UserData;

    void Clear() override {
        SerialId = 0;
        UIFormAssetName.clear();
        UIGroupName.clear();
        UserData.reset();
    }
};

} // namespace framework
