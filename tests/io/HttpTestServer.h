// A small HTTP/1.1 server on 127.0.0.1 for the request tests: one thread per
// connection, one request per connection, replies by path. While held,
// replies wait until released one by one. Every wait is bounded, and the
// server stops with its object.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "shared/WaitUntil.h"

namespace httptest {

// A body of n letters, no zero byte, so it survives as a text.
inline std::string LetterBody(size_t n) {
    std::string s(n, 'a');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 26);
    return s;
}

struct SeenRequest {
    std::string method, path, contentType, body;
};

class TestHttpServer {
public:
    TestHttpServer() {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_listener, 32);
        socklen_t size = sizeof address;
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
        m_acceptor = std::thread([this] { AcceptLoop(); });
    }
    ~TestHttpServer() {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_stop = true;
        }
        m_wake.notify_all();
        m_acceptor.join();
        for (std::thread& t : m_handlers) t.join();
        close(m_listener);
    }

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }
    // Later requests of path get 200 and the bytes.
    void SetBody(const std::string& path, const std::string& bytes) {
        std::lock_guard<std::mutex> hold(m_lock);
        m_bodies[path] = bytes;
    }
    // Replies wait until Release while held.
    void Hold() {
        std::lock_guard<std::mutex> hold(m_lock);
        m_held = true;
    }
    void Release(int count) {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_permits += count;
        }
        m_wake.notify_all();
    }
    // Requests read so far, waiting for count of them (the guard only ends a hang).
    std::vector<SeenRequest> WaitForRequests(size_t count) {
        std::unique_lock<std::mutex> hold(m_lock);
        m_wake.wait_for(hold, testwait::kHangGuard, [&] { return m_seen.size() >= count; });
        return m_seen;
    }

private:
    void AcceptLoop() {
        for (;;) {
            {
                std::lock_guard<std::mutex> hold(m_lock);
                if (m_stop) return;
            }
            pollfd p{m_listener, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            int connection = accept(m_listener, nullptr, nullptr);
            if (connection < 0) continue;
            std::lock_guard<std::mutex> hold(m_lock);
            m_handlers.emplace_back([this, connection] {
                Serve(connection);
                close(connection);
            });
        }
    }

    // False on a closed connection, a stop or ten seconds without data.
    bool ReadSome(int connection, std::string* into) {
        for (int waited = 0; waited < 200; ++waited) {
            {
                std::lock_guard<std::mutex> hold(m_lock);
                if (m_stop) return false;
            }
            pollfd p{connection, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            char chunk[4096];
            ssize_t n = recv(connection, chunk, sizeof chunk, 0);
            if (n <= 0) return false;
            into->append(chunk, static_cast<size_t>(n));
            return true;
        }
        return false;
    }

    static std::string Header(const std::string& head, const std::string& name) {
        size_t at = head.find("\r\n" + name + ": ");
        if (at == std::string::npos) return "";
        at += name.size() + 4;
        return head.substr(at, head.find("\r\n", at) - at);
    }

    void Serve(int connection) {
        std::string data;
        size_t end;
        while ((end = data.find("\r\n\r\n")) == std::string::npos)
            if (!ReadSome(connection, &data)) return;
        std::string head = data.substr(0, end + 2);
        size_t length = std::strtoul(Header(head, "Content-Length").c_str(), nullptr, 10);
        while (data.size() < end + 4 + length)
            if (!ReadSome(connection, &data)) return;
        SeenRequest seen;
        seen.method = head.substr(0, head.find(' '));
        size_t pathStart = head.find(' ') + 1;
        seen.path = head.substr(pathStart, head.find(' ', pathStart) - pathStart);
        seen.contentType = Header(head, "Content-Type");
        seen.body = data.substr(end + 4, length);
        {
            std::unique_lock<std::mutex> hold(m_lock);
            m_seen.push_back(seen);
            m_wake.notify_all();
            if (m_held) {
                m_wake.wait_for(hold, testwait::kHangGuard, [&] { return m_stop || m_permits > 0; });
                if (m_stop || m_permits == 0) return;
                --m_permits;
            }
        }
        std::string body;
        bool own = false;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            auto it = m_bodies.find(seen.path);
            own = it != m_bodies.end();
            if (own) body = it->second;
        }
        if (own) {
            Send(connection, "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) +
                                 "\r\n\r\n" + body);
            return;
        }
        Reply(connection, seen);
    }

    static void Send(int connection, const std::string& bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            ssize_t n = send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<size_t>(n);
        }
    }

    static void Reply(int connection, const SeenRequest& r) {
        std::string status = "200 OK", body, extra;
        bool sized = true;
        if (r.path == "/missing") {
            status = "404 Not Found";
            body = "no such page";
        } else if (r.path == "/empty") {
        } else if (r.path == "/big") {
            body = LetterBody(200000);
        } else if (r.path == "/big-unsized") {
            body = LetterBody(200000);
            sized = false;
        } else if (r.path == "/trickle") {
            // Slower than a byte a second, but never a gap of two seconds.
            Send(connection, "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 3\r\n\r\n");
            for (char c : std::string("abc")) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1200));
                Send(connection, std::string(1, c));
            }
            return;
        } else if (r.path == "/echo") {
            body = r.body;
        } else if (r.path == "/moved") {
            status = "302 Found";
            extra = "Location: /hello\r\n";
        } else if (r.path == "/to-file") {
            status = "302 Found";
            extra = "Location: file:///etc/hostname\r\n";
        } else {
            body = "hello " + r.path;
        }
        std::string reply = "HTTP/1.1 " + status + "\r\nConnection: close\r\n" + extra;
        if (sized) reply += "Content-Length: " + std::to_string(body.size()) + "\r\n";
        Send(connection, reply + "\r\n" + body);
    }

    int m_listener = -1;
    int m_port = 0;
    std::thread m_acceptor;
    std::vector<std::thread> m_handlers;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::vector<SeenRequest> m_seen;
    std::map<std::string, std::string> m_bodies;
    bool m_stop = false;
    bool m_held = false;
    int m_permits = 0;
};

} // namespace httptest
