#pragma once
// The events of a download (DownloadComponent), each with the download's serial id, the file it
// writes, its address and the user data it was added with.
#include <cstdint>
#include <string>

#include "framework/event/GameEventArgs.h"

namespace framework {

// Start, update and success carry the same fields: CurrentLength is the bytes received so far
// (the whole file on success).
template <class Derived> class DownloadProgressEventArgsOf : public GameEventArgsOf<Derived> {
public:
    int SerialId = 0;
    std::string DownloadPath;
    std::string DownloadUri;
    uint64_t CurrentLength = 0;
    const void* UserData = nullptr;

    void Clear() override {
        SerialId = 0;
        DownloadPath.clear();
        DownloadUri.clear();
        CurrentLength = 0;
        UserData = nullptr;
    }
};

class DownloadStartEventArgs final : public DownloadProgressEventArgsOf<DownloadStartEventArgs> {};
class DownloadUpdateEventArgs final : public DownloadProgressEventArgsOf<DownloadUpdateEventArgs> {};
class DownloadSuccessEventArgs final : public DownloadProgressEventArgsOf<DownloadSuccessEventArgs> {};

class DownloadFailureEventArgs final : public GameEventArgsOf<DownloadFailureEventArgs> {
public:
    int SerialId = 0;
    std::string DownloadPath;
    std::string DownloadUri;
    std::string ErrorMessage;
    const void* UserData = nullptr;

    void Clear() override {
        SerialId = 0;
        DownloadPath.clear();
        DownloadUri.clear();
        ErrorMessage.clear();
        UserData = nullptr;
    }
};

} // namespace framework
