#include "loopback_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace {

// Closes a socket on every exit.
class Socket {
public:
    Socket() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        if (fd_ < 0)
            throw std::runtime_error(std::string("no socket: ") + std::strerror(errno));
    }
    // A copy would close the same descriptor twice.
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    ~Socket() { ::close(fd_); }
    int Fd() const { return fd_; }

private:
    int fd_;
};

sockaddr_in Loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

} // namespace

// Binding to port 0 makes the kernel choose a free port, which getsockname then reads back. The
// socket closes on return so that the caller's server can bind the port; nothing reserves it in
// between.
std::uint16_t FreeLoopbackPort() {
    const Socket socket;
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    if (::bind(socket.Fd(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(socket.Fd(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error(std::string("no free port: ") + std::strerror(errno));
    return ntohs(address.sin_port);
}

bool LoopbackGet(std::uint16_t port, const std::string& path, std::string& body) {
    const Socket socket;
    const timeval timeout{10, 0}; // a loaded machine answers late, but answers
    ::setsockopt(socket.Fd(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    const sockaddr_in address = Loopback(port);
    if (::connect(socket.Fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return false;
    const std::string request = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
    // MSG_NOSIGNAL turns a connection closed by the server into an error here, where SIGPIPE would
    // end the test program.
    if (::send(socket.Fd(), request.data(), request.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(request.size()))
        return false;
    std::string answer;
    char chunk[8192];
    // The request is HTTP/1.0 without keep-alive, so the server closing the connection marks the
    // answer's end. The timeout applies to each recv, not to the whole answer.
    for (ssize_t n; (n = ::recv(socket.Fd(), chunk, sizeof chunk, 0)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        answer.append(chunk, static_cast<std::size_t>(n));
    }
    const std::string::size_type end = answer.find("\r\n\r\n");
    // Twelve characters reach just past the status code, so "HTTP/1.1 404" fails, as does an
    // answer cut shorter than that.
    if (answer.compare(0, 12, "HTTP/1.0 200") != 0 && answer.compare(0, 12, "HTTP/1.1 200") != 0)
        return false;
    body = end == std::string::npos ? std::string() : answer.substr(end + 4);
    return true;
}
