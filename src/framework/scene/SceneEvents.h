#pragma once
// The scene component's events, queued through the event component (delivered at its next
// update), each with the user data the request was given.
//   LoadSceneSuccessEventArgs    a scene has loaded: its asset name, the seconds it took
//   LoadSceneFailureEventArgs    a scene could not be loaded: its asset name, the reason
//   LoadSceneUpdateEventArgs     the progress of a load (0 to 1); the engine builds a scene in
//                                one step, so this is only fired when the request is queued (0)
//   UnloadSceneSuccessEventArgs  a scene has been unloaded
//   UnloadSceneFailureEventArgs  a scene could not be unloaded
#include <string>

#include "framework/event/GameEventArgs.h"

namespace framework {

class LoadSceneSuccessEventArgs final : public GameEventArgsOf<LoadSceneSuccessEventArgs> {
public:
    std::string SceneAssetName;
    float Duration = 0;
    const void* UserData = nullptr;

    void Clear() override {
        SceneAssetName.clear();
        Duration = 0;
        UserData = nullptr;
    }
};

class LoadSceneFailureEventArgs final : public GameEventArgsOf<LoadSceneFailureEventArgs> {
public:
    std::string SceneAssetName;
    std::string ErrorMessage;
    const void* UserData = nullptr;

    void Clear() override {
        SceneAssetName.clear();
        ErrorMessage.clear();
        UserData = nullptr;
    }
};

class LoadSceneUpdateEventArgs final : public GameEventArgsOf<LoadSceneUpdateEventArgs> {
public:
    std::string SceneAssetName;
    float Progress = 0;
    const void* UserData = nullptr;

    void Clear() override {
        SceneAssetName.clear();
        Progress = 0;
        UserData = nullptr;
    }
};

class UnloadSceneSuccessEventArgs final : public GameEventArgsOf<UnloadSceneSuccessEventArgs> {
public:
    std::string SceneAssetName;
    const void* UserData = nullptr;

    void Clear() override {
        SceneAssetName.clear();
        UserData = nullptr;
    }
};

class UnloadSceneFailureEventArgs final : public GameEventArgsOf<UnloadSceneFailureEventArgs> {
public:
    std::string SceneAssetName;
    const void* UserData = nullptr;

    void Clear() override {
        SceneAssetName.clear();
        UserData = nullptr;
    }
};

} // namespace framework
