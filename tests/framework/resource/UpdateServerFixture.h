/*
 * Publish packs each file, stores it in the fake transport under the address a client would work
 * out, and notes its lengths and hash codes in a version list, which is packed and stored last
 * because its bytes depend on all entries. The result carries the list's own numbers and the
 * address helpers, so tests can request or alter what is stored.
 */
#pragma once
// What the update maker puts on a server, built in memory for a fake transport: the version list
// and the compressed files of one internal resource version, under a prefix address.
#include <map>
#include <string>

#include "framework/resource/VersionList.h"
#include "framework/webrequest/WebUri.h"
#include "support/FakeHttpTransport.h"

namespace framework_test {

struct PublishedUpdate {
    std::string prefix;
    int internalVersion = 0;
    // length and hash describe the plain serialized list, zlength and zhash its compressed bytes.
    int length = 0, hash = 0, zlength = 0, zhash = 0;
    framework::VersionList list;

    // The name must be in the list, because the result of Find is dereferenced unchecked.
    std::string FileUri(const std::string& name) const {
        return framework::WebUri::JoinUri(
            prefix, framework::WebUri::EscapePath(framework::VersionList::FileName(*list.Find(name))));
    }
    std::string ListUri() const {
        return framework::WebUri::JoinUri(prefix, framework::VersionList::ListFileName(hash));
    }
};

inline std::vector<uint8_t> BytesOf(const std::string& s) {
    return {s.begin(), s.end()};
}

inline PublishedUpdate Publish(FakeHttpTransport& server, const std::string& prefix, int internalVersion,
                               const std::map<std::string, std::string>& files) {
    PublishedUpdate u;
    u.prefix = prefix;
    u.internalVersion = internalVersion;
    u.list.InternalResourceVersion = internalVersion;
    // The map iterates in name order, so the entries are sorted.
    for (const auto& [name, text] : files) {
        std::vector<uint8_t> plain = BytesOf(text);
        std::vector<uint8_t> packed = framework::Compress(plain);
        framework::VersionListEntry e{name, static_cast<int>(plain.size()), framework::HashCodeOf(plain),
                                      static_cast<int>(packed.size()), framework::HashCodeOf(packed)};
        server.files[framework::WebUri::JoinUri(
            prefix, framework::WebUri::EscapePath(framework::VersionList::FileName(e)))] = packed;
        u.list.Entries.push_back(e);
    }
    std::vector<uint8_t> listBytes = BytesOf(u.list.Serialize());
    std::vector<uint8_t> listPacked = framework::Compress(listBytes);
    u.length = static_cast<int>(listBytes.size());
    u.hash = framework::HashCodeOf(listBytes);
    u.zlength = static_cast<int>(listPacked.size());
    u.zhash = framework::HashCodeOf(listPacked);
    // ListUri reads u.hash, so the hash has to be set first.
    server.files[u.ListUri()] = listPacked;
    return u;
}

} // namespace framework_test
