/*
 * Runs a python3 child on an inline script and learns its port from the line the script prints
 * into a pipe. The constructor blocks until that line is complete, the pipe ends or a wait times
 * out; on failure it leaves a message in m_Error and no child running. Stop() ends the child and
 * waits for it.
 */
#include "support/LocalHttpServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testing_support {

namespace {
// GET serves the folder; POST answers with the request's Content-Type, a line break and the
// body it received, so a test sees exactly what was sent. With a certificate it speaks https.
const char* kServer = R"(import functools, http.server, ssl, sys
class Handler(http.server.SimpleHTTPRequestHandler):
    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.headers.get("Content-Type", "").encode() + b"\n" + self.rfile.read(length)
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
handler = functools.partial(Handler, directory=sys.argv[1])
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
if len(sys.argv) > 2:
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(sys.argv[2], sys.argv[3])
    server.socket = context.wrap_socket(server.socket, server_side=True)
print("Serving on 127.0.0.1 port %d" % server.server_address[1], flush=True)
server.serve_forever()
)";
} // namespace

LocalHttpServer::LocalHttpServer(std::string folder, std::string certFile, std::string keyFile)
    : m_Tls(!certFile.empty()) {
    int out[2];
    if (pipe(out) != 0) {
        m_Error = "pipe failed";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stdout becomes the pipe's write end. Both original descriptors are closed after
    // the copy, so stdout is the child's one hold on the pipe.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0); // the request log
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    const char* plain[] = {"python3", "-u", "-c", kServer, folder.c_str(), nullptr};
    // After -c, Python sets sys.argv[0] to "-c", so the folder is argv[1] and the certificate and
    // key are argv[2] and argv[3].
    const char* tls[] = {"python3", "-u", "-c", kServer, folder.c_str(), certFile.c_str(), keyFile.c_str(), nullptr};
    const char** args = m_Tls ? tls : plain;
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, "python3", &actions, nullptr, const_cast<char* const*>(args), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        m_Error = "python3 can't be started";
        close(out[0]);
        close(out[1]);
        return;
    }
    // While the parent kept its own write end open, read() would see no end of file when the child
    // dies early.
    close(out[1]);
    m_Pid = pid;
    // "Serving on 127.0.0.1 port 36869"
    std::string line;
    pollfd p{out[0], POLLIN, 0};
    // One read may bring only part of the line, so chunks are joined up to the line break. The ten
    // seconds apply to each wait, not to the whole loop.
    while (line.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0) {
        char buf[256];
        ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        line.append(buf, static_cast<size_t>(n));
    }
    close(out[0]);
    size_t at = line.find(" port ");
    // " port " is six characters long, so atoi starts at the first digit and stops at the line
    // break.
    if (at != std::string::npos) m_Port = std::atoi(line.c_str() + at + 6);
    if (m_Port <= 0) {
        m_Error = "the python3 http.server did not start: '" + line + "'";
        // The child may still be alive without having reported a port, so it is ended here.
        Stop();
    }
}

LocalHttpServer::~LocalHttpServer() {
    Stop();
}

std::string LocalHttpServer::BaseUri() const {
    return (m_Tls ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(m_Port);
}

void LocalHttpServer::Stop() {
    if (m_Pid <= 0) return;
    kill(m_Pid, SIGTERM);
    int status = 0;
    // Waiting reaps the child, so no zombie stays behind and its listening socket is closed on
    // return.
    waitpid(m_Pid, &status, 0);
    // Makes a second Stop(), such as the destructor's, do nothing, and turns Running() false.
    m_Pid = -1;
}

} // namespace testing_support
