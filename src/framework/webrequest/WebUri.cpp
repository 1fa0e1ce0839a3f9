/*
 * Takes web addresses apart as plain text and builds them. Scheme and Host return lower-case
 * parts, or an empty string when they find none, and IsHttpOrHttps and IsSecureOrLoopback rest on
 * them. IsLoopbackHost expects a host in the form Host returns, without brackets or port. JoinUri
 * and EscapePath work apart from these, and JoinUri escapes nothing.
 */
#include "framework/webrequest/WebUri.h"

#include <algorithm>
#include <cctype>

namespace framework {

namespace {
std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}
} // namespace

std::string WebUri::Scheme(std::string_view uri) {
    size_t colon = uri.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    std::string_view scheme = uri.substr(0, colon);
    for (char c : scheme)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.')) return {};
    return Lower(scheme);
}

std::string WebUri::Host(std::string_view uri) {
    size_t start = uri.find("://");
    if (start == std::string_view::npos) return {};
    std::string_view rest = uri.substr(start + 3);
    // Cut before looking for '@' and ':', since either may also stand in a path or query.
    rest = rest.substr(0, rest.find_first_of("/?#"));
    // The last '@' ends the user part, so "user:pw@Host:80" goes on as "Host:80" and ends as
    // "host".
    if (size_t at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
    if (!rest.empty() && rest.front() == '[') {
        // An IPv6 host contains colons itself, so the bracket, not the first ':', marks its end.
        size_t close = rest.find(']');
        if (close == std::string_view::npos) return {};
        return Lower(rest.substr(1, close - 1));
    }
    return Lower(rest.substr(0, rest.find(':')));
}

bool WebUri::IsLoopbackHost(std::string_view host) {
    if (host == "localhost" || host == "::1") return true;
    // 127.0.0.0/8, written as four decimal parts.
    if (host.rfind("127.", 0) != 0) return false;
    int parts = 0;
    size_t i = 0;
    // The <= lets a trailing dot yield one more, empty part, which is refused. "127.1" is refused
    // too, with 2 parts instead of 4.
    while (i <= host.size()) {
        size_t end = host.find('.', i);
        if (end == std::string_view::npos) end = host.size();
        std::string_view part = host.substr(i, end - i);
        if (part.empty() || part.size() > 3) return false;
        int value = 0;
        for (char c : part) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        if (value > 255) return false;
        ++parts;
        i = end + 1;
    }
    return parts == 4;
}

bool WebUri::IsHttpOrHttps(std::string_view uri) {
    std::string scheme = Scheme(uri);
    return (scheme == "http" || scheme == "https") && !Host(uri).empty();
}

bool WebUri::IsSecureOrLoopback(std::string_view uri) {
    if (!IsHttpOrHttps(uri)) return false;
    return Scheme(uri) == "https" || IsLoopbackHost(Host(uri));
}

// "base//" and "/file" give "base/file"; an empty path leaves a trailing '/'.
std::string WebUri::JoinUri(std::string_view base, std::string_view path) {
    while (!base.empty() && base.back() == '/') base.remove_suffix(1);
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    std::string out(base);
    out += '/';
    out += path;
    return out;
}

// Keeps '/' so that the path's parts stay separate. '%' is escaped as well, so text that is
// already escaped changes again: "%20" becomes "%2520".
std::string WebUri::EscapePath(std::string_view path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    for (unsigned char c : path) {
        bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (alnum || c == '-' || c == '_' || c == '.' || c == '~' || c == '/') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

} // namespace framework
