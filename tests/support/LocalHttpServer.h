#pragma once
// A real HTTP server on 127.0.0.1 for tests: Python's http.server serving a folder, on a port
// the system picks. A POST is answered with its own Content-Type, "\n" and its body (an echo).
// Stop() (or the destructor) ends it; requests then fail to connect. With a certificate and its
// key (PEM files) it speaks https instead.
#include <string>
#include <sys/types.h>

namespace testing_support {

class LocalHttpServer {
public:
    explicit LocalHttpServer(std::string folder, std::string certFile = {}, std::string keyFile = {});
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // False when the server could not be started (Error() says why).
    bool Running() const { return m_Pid > 0; }
    const std::string& Error() const { return m_Error; }
    int Port() const { return m_Port; }
    // "http://127.0.0.1:<port>" ("https://..." with a certificate)
    std::string BaseUri() const;
    void Stop();

private:
    pid_t m_Pid = -1;
    int m_Port = 0;
    std::string m_Error;
    bool m_Tls = false;
};

} // namespace testing_support
