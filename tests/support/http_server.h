// SPDX-License-Identifier: GPL-3.0-or-later
/* A small HTTP server for tests on 127.0.0.1 at a port the system picks: every request is
   answered with the status and body the test set, and the requested paths are recorded. A
   stalling server promises one byte more than the body and then sends nothing until the client
   hangs up. Each request is kept whole as well (request line, headers and the body its
   Content-Length announces). One thread serves one connection at a time; it ends when the
   server goes. */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class HttpServer {
public:
    HttpServer()
    {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t size = sizeof address;
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr *>(&address), size) != 0 ||
            ::listen(listener, 8) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &size) != 0)
            return;
        port = ntohs(address.sin_port);
        server = std::thread([this] { serve(); });
    }
    ~HttpServer()
    {
        stopping.store(true, std::memory_order_release);
        ::shutdown(listener, SHUT_RDWR);
        {
            std::scoped_lock guard(lock);
            if (peer_open >= 0) ::shutdown(peer_open, SHUT_RDWR);  // ends a stalled answer
        }
        if (server.joinable()) server.join();
        ::close(listener);
    }
    HttpServer(const HttpServer &) = delete;
    HttpServer &operator=(const HttpServer &) = delete;

    std::string url(const std::string &path) const
    {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }
    void answer(int status, const std::string &body)
    {
        std::scoped_lock guard(lock);
        answer_status = status;
        answer_body = body;
    }
    // Later answers promise more than they send and keep the connection open.
    void stall(bool on)
    {
        std::scoped_lock guard(lock);
        stalling = on;
    }
    std::vector<std::string> paths() const
    {
        std::scoped_lock guard(lock);
        return requested;
    }
    std::vector<std::string> requests() const
    {
        std::scoped_lock guard(lock);
        return whole;
    }

    int port = 0;

private:
    void serve()
    {
        while (!stopping.load(std::memory_order_acquire)) {
            int peer = ::accept(listener, nullptr, nullptr);
            if (peer < 0) return;
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
                ssize_t got = ::recv(peer, buffer, sizeof buffer, 0);
                if (got <= 0) break;
                request.append(buffer, static_cast<size_t>(got));
            }
            const size_t head_end = request.find("\r\n\r\n");
            std::string lower = request;
            for (char &c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            const size_t length_at = lower.find("content-length: ");
            if (head_end != std::string::npos && length_at != std::string::npos &&
                length_at < head_end) {
                const size_t want = head_end + 4 + std::stoul(request.substr(length_at + 16));
                while (request.size() < want && request.size() < (1u << 20)) {
                    ssize_t got = ::recv(peer, buffer, sizeof buffer, 0);
                    if (got <= 0) break;
                    request.append(buffer, static_cast<size_t>(got));
                }
            }
            int status = 0;
            std::string body;
            bool stalled = false;
            {
                std::scoped_lock guard(lock);
                peer_open = peer;
                stalled = stalling;
                size_t start = request.find(' ');
                size_t end = start == std::string::npos ? start : request.find(' ', start + 1);
                if (end != std::string::npos)
                    requested.push_back(request.substr(start + 1, end - start - 1));
                whole.push_back(request);
                status = answer_status;
                body = answer_body;
            }
            const size_t promised = body.size() + (stalled ? 1 : 0);
            std::string reply = "HTTP/1.1 " + std::to_string(status) + " Test\r\n" +
                                "Content-Length: " + std::to_string(promised) +
                                "\r\nConnection: close\r\n\r\n" + body;
            size_t sent = 0;
            while (sent < reply.size()) {
                ssize_t n = ::send(peer, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
            // Stalled: wait for the client to give up (or the server to go).
            while (stalled && ::recv(peer, buffer, sizeof buffer, 0) > 0) {
            }
            {
                std::scoped_lock guard(lock);
                peer_open = -1;
            }
            ::close(peer);
        }
    }

    int listener = -1;
    std::thread server;
    std::atomic<bool> stopping{false};
    mutable std::mutex lock;
    int answer_status = 200;
    bool stalling = false;
    int peer_open = -1;  // the connection being answered, -1 between connections
    std::string answer_body;
    std::vector<std::string> requested;
    std::vector<std::string> whole;
};
