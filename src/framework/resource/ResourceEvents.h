#pragma once
// The events of the resource update and verification (updatable modes). They are delivered at
// once from the resource component's per-frame step (FireNow), before the completion callback
// that ends the same work, so a handler always sees a download's last event before
// UpdateResources calls back.
//
// A download's RetryCount is the number of retries made before this attempt (0 for the first);
// a failure with RetryCount >= TotalRetryCount is the last one for that file.
#include <cstdint>
#include <string>

#include "framework/event/GameEventArgs.h"

namespace framework {

class ResourceUpdateStartEventArgs final : public GameEventArgsOf<ResourceUpdateStartEventArgs> {
public:
    std::string Name;
    std::string DownloadPath;
    std::string DownloadUri;
    int CurrentLength = 0;
    int CompressedLength = 0;
    int RetryCount = 0;

    void Clear() override {
        Name.clear();
        DownloadPath.clear();
        DownloadUri.clear();
        CurrentLength = CompressedLength = RetryCount = 0;
    }
};

// Bytes of the compressed file received so far.
class ResourceUpdateChangedEventArgs final : public GameEventArgsOf<ResourceUpdateChangedEventArgs> {
public:
    std::string Name;
    std::string DownloadPath;
    std::string DownloadUri;
    int CurrentLength = 0;
    int CompressedLength = 0;

    void Clear() override {
        Name.clear();
        DownloadPath.clear();
        DownloadUri.clear();
        CurrentLength = CompressedLength = 0;
    }
};

// The file passed both hash checks and is in place.
class ResourceUpdateSuccessEventArgs final : public GameEventArgsOf<ResourceUpdateSuccessEventArgs> {
public:
    std::string Name;
    std::string DownloadPath;
    std::string DownloadUri;
    int Length = 0;
    int CompressedLength = 0;

    void Clear() override {
        Name.clear();
        DownloadPath.clear();
        DownloadUri.clear();
        Length = CompressedLength = 0;
    }
};

class ResourceUpdateFailureEventArgs final : public GameEventArgsOf<ResourceUpdateFailureEventArgs> {
public:
    std::string Name;
    std::string DownloadUri;
    int RetryCount = 0;
    int TotalRetryCount = 0;
    std::string ErrorMessage;

    void Clear() override {
        Name.clear();
        DownloadUri.clear();
        RetryCount = TotalRetryCount = 0;
        ErrorMessage.clear();
    }
};

// Every download of an UpdateResources call has ended, well or not.
class ResourceUpdateAllCompleteEventArgs final : public GameEventArgsOf<ResourceUpdateAllCompleteEventArgs> {
public:
    void Clear() override {}
};

class ResourceVerifyStartEventArgs final : public GameEventArgsOf<ResourceVerifyStartEventArgs> {
public:
    int Count = 0;
    int64_t TotalLength = 0;

    void Clear() override {
        Count = 0;
        TotalLength = 0;
    }
};

class ResourceVerifySuccessEventArgs final : public GameEventArgsOf<ResourceVerifySuccessEventArgs> {
public:
    std::string Name;
    int Length = 0;

    void Clear() override {
        Name.clear();
        Length = 0;
    }
};

// The file did not match the list and has been deleted; the check downloads it again.
class ResourceVerifyFailureEventArgs final : public GameEventArgsOf<ResourceVerifyFailureEventArgs> {
public:
    std::string Name;

    void Clear() override { Name.clear(); }
};

} // namespace framework
