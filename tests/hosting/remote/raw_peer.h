// SPDX-License-Identifier: GPL-3.0-or-later
/* A scripted peer for remote-object tests: a raw loopback listener that answers each
   connection's one request with a prepared reply and records the request lines. */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "hosting/remote/remote_test_support.h"

namespace remote_test {

/* A loopback listening socket on a port of the system's choice. */
inline int listen_loopback(int32_t *port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), size) != 0 || ::listen(fd, 4) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) != 0) {
        ::close(fd);
        return -1;
    }
    *port = ntohs(address.sin_port);
    return fd;
}

inline int connect_loopback(int32_t port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

/* One text line from a raw socket, without its CR LF; the NUL before them is kept. */
inline std::string read_raw_line(int fd)
{
    std::string line;
    char c = 0;
    while (::read(fd, &c, 1) == 1 && c != '\n') {
        if (c != '\r') line += c;
    }
    return line;
}

inline std::string url_of(int32_t port)
{
    return "zolremote://127.0.0.1:" + std::to_string(port);
}

/* A scripted peer on a raw loopback socket: for each connection, reads one request line and
   records it, runs the step's action, then writes the step's reply and waits for the close. */
class RawPeer {
public:
    struct Step {
        std::string reply;
        std::function<void()> before_reply;
    };
    explicit RawPeer(std::vector<Step> steps) : steps(std::move(steps))
    {
        listener = listen_loopback(&port);
        thread = std::thread([this] { run(); });
    }
    ~RawPeer()
    {
        if (thread.joinable()) thread.join();
        if (listener >= 0) ::close(listener);
    }
    std::string url() const { return url_of(port); }
    std::vector<std::string> finish()
    {
        thread.join();
        return requests;
    }

private:
    void run()
    {
        for (Step &step : steps) {
            // A hang guard only: a request that never comes ends the script, and the test
            // then sees the requests that did.
            pollfd waiting = {listener, POLLIN, 0};
            if (::poll(&waiting, 1, accept_deadline_ms) <= 0) return;
            int connection = ::accept(listener, nullptr, nullptr);
            if (connection < 0) return;
            requests.push_back(read_raw_line(connection));
            if (step.before_reply) step.before_reply();
            remote_test::write_raw(connection, step.reply);
            remote_test::read_to_end(connection);
            ::close(connection);
        }
    }
    static constexpr int accept_deadline_ms = 30000;
    std::vector<Step> steps;
    std::vector<std::string> requests;
    int listener = -1;
    int32_t port = 0;
    std::thread thread;
};

}  // namespace remote_test
