#pragma once
// Small rules about web addresses, shared by the components that fetch things.
//   Scheme(uri)            "http", "https", ... in lower case; empty when the text has none
//   Host(uri)              the host without port or brackets ("127.0.0.1", "::1"); empty when
//                          there is none
//   IsLoopbackHost(host)   localhost, 127.x.x.x or ::1
//   IsHttpOrHttps(uri)     the scheme is http or https and there is a host
//   IsSecureOrLoopback(uri) https, or http to a loopback host (a server on this machine)
//   JoinUri(base, path)    base and path with exactly one slash between them
//   EscapePath(path)       percent-encodes everything but unreserved characters and '/', so an
//                          asset name with spaces or Chinese letters becomes a valid address part
#include <string>
#include <string_view>

namespace framework {

class WebUri {
public:
    static std::string Scheme(std::string_view uri);
    static std::string Host(std::string_view uri);
    static bool IsLoopbackHost(std::string_view host);
    static bool IsHttpOrHttps(std::string_view uri);
    static bool IsSecureOrLoopback(std::string_view uri);
    static std::string JoinUri(std::string_view base, std::string_view path);
    static std::string EscapePath(std::string_view path);
};

} // namespace framework
