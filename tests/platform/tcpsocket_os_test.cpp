// SPDX-License-Identifier: GPL-3.0-or-later
/* Loopback TCP: only loopback hosts are reached, both ends find the other's owner in the
   kernel's socket table (read from fixture texts for owners other than this user), reads keep
   their deadline, shutting a listener down wakes a thread waiting on it, and a peer of another
   user is refused at either end. */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <future>
#include <string>

#include "platform/localsocket_os.h"
#include "platform/tcpsocket_os.h"

namespace {
namespace tcpsocket_os_test {

namespace {

// Checks the owner lookup against fixed socket tables, then drives the same layer over real
// loopback connections. endpoint builds the addresses given to os_tcptable_owner; connect_pair
// opens the three sockets of a Pair, whose destructor closes them. The last test uses OtherUser to
// fork a process under another uid and plays first the accepting side, then the connecting side
// against it. Its two pipes set the order: the child reports its port through one and waits on the
// other until finish.
t_os_tcpendpoint endpoint(const char *address, uint16_t port)
{
    t_os_tcpendpoint end{};
    in_addr v4{};
    if (inet_pton(AF_INET, address, &v4) == 1) {
        end.address[10] = 0xff;
        end.address[11] = 0xff;
        std::memcpy(end.address + 12, &v4, 4);
    } else {
        // EXPECT, since an ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(1, inet_pton(AF_INET6, address, end.address)) << address;
    }
    end.port = port;
    return end;
}

// Laid out as the kernel writes it on a little-endian machine.
const char *const tcp_table =
    "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  "
    "timeout inode\n"
    "   0: 0100007F:1CE8 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000      "
    "  0 31357 1 0000000000000000 100 0 0 10 0\n"
    "   1: 0100007F:A106 0100007F:1CE9 01 00000000:00000000 00:00000000 00000000  1001      "
    "  0 31358 1 0000000000000000 20 0 0 10 -1\n"
    "   2: 0100007F:1CE9 0100007F:A106 01 00000000:00000000 00:00000000 00000000  1000      "
    "  0 31359 1 0000000000000000 20 0 0 10 -1\n"
    "   3: 0100007F:B000 0100007F:1CE9 06 00000000:00000000 03:00001770 00000000     0      "
    "  0 0 3 0000000000000000\n"
    "   4: 0100007F:B001 0100007F:1CE9 01 00000000:00000000\n"
    "   5: 0100007F:B002 0100007F:1CE9 01 00000000:00000000 00:00000000 00000000  12x4      "
    "  0 1\n"
    "   6: 0100007G:B003 0100007F:1CE9 01 00000000:00000000 00:00000000 00000000  1000      "
    "  0 1\n"
    "   7: 0200007F:B004 0100007F:1CE9 03 00000000:00000000 00:00000000 00000000  4242      "
    "  0 1";

const char *const tcp6_table =
    "  sl  local_address                         remote_address                        st "
    "tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
    "   0: 00000000000000000000000001000000:1F40 00000000000000000000000001000000:C350 01 "
    "00000000:00000000 00:00000000 00000000  1002        0 1 1 0000000000000000\n"
    "   1: 0000000000000000FFFF00000100007F:C351 0000000000000000FFFF00000100007F:1CE9 01 "
    "00000000:00000000 00:00000000 00000000  1003        0 1 1 0000000000000000\n";

TEST(TcpSocketOs, TableNamesTheOwnerOfTheMatchingLiveSocket)
{
    struct Case {
        const char *what;
        const char *table;
        // The end whose owner is wanted comes first. A106 to 1CE9 finds row 1 and uid 1001; the
        // same two ends turned round find row 2 and uid 1000.
        t_os_tcpendpoint local, remote;
        int64_t owner;
    };
    // State 06 is TIME_WAIT: its row shows uid 0 although no process holds the socket, so
    // believing it would name root as the owner. State 03, a handshake still under way, does
    // count. That row also ends the table without a newline, so an unterminated last line must be
    // read too.
    const Case cases[] = {
        {"client of another user", tcp_table, endpoint("127.0.0.1", 0xA106),
         endpoint("127.0.0.1", 0x1CE9), 1001},
        {"accepted end", tcp_table, endpoint("127.0.0.1", 0x1CE9),
         endpoint("127.0.0.1", 0xA106), 1000},
        {"half-open end of a listener", tcp_table, endpoint("127.0.0.2", 0xB004),
         endpoint("127.0.0.1", 0x1CE9), 4242},
        {"remains of a closed socket", tcp_table, endpoint("127.0.0.1", 0xB000),
         endpoint("127.0.0.1", 0x1CE9), -1},
        {"line without its owner", tcp_table, endpoint("127.0.0.1", 0xB001),
         endpoint("127.0.0.1", 0x1CE9), -1},
        {"owner that is no number", tcp_table, endpoint("127.0.0.1", 0xB002),
         endpoint("127.0.0.1", 0x1CE9), -1},
        {"address that is no number", tcp_table, endpoint("127.0.0.1", 0xB003),
         endpoint("127.0.0.1", 0x1CE9), -1},
        {"ports swapped", tcp_table, endpoint("127.0.0.1", 0x1CE9),
         endpoint("127.0.0.1", 0xA107), -1},
        {"IPv6 loopback", tcp6_table, endpoint("::1", 0x1F40), endpoint("::1", 0xC350), 1002},
        {"IPv4 peer of an IPv6 socket", tcp6_table, endpoint("127.0.0.1", 0xC351),
         endpoint("127.0.0.1", 0x1CE9), 1003},
        {"header only", "  sl  local_address rem_address   st\n", endpoint("127.0.0.1", 1),
         endpoint("127.0.0.1", 2), -1},
        {"empty", "", endpoint("127.0.0.1", 1), endpoint("127.0.0.1", 2), -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.owner, os_tcptable_owner(c.table, &c.local, &c.remote));
    }
    t_os_tcpendpoint any = endpoint("127.0.0.1", 1);
    EXPECT_EQ(-1, os_tcptable_owner(nullptr, &any, &any));
    EXPECT_EQ(-1, os_tcptable_owner(tcp_table, nullptr, &any));
}

struct Pair {
    // -1 means not open. A test that closes a member early must set it back to -1, or the
    // destructor closes the same number a second time, by then perhaps another file's.
    int32_t listener = -1, client = -1, server = -1;
    ~Pair()
    {
        os_socket_close(client);
        os_socket_close(server);
        os_socket_close(listener);
    }
};

// Port 0 lets the system choose a free port, which is then read back. One thread can connect
// before it accepts because the kernel completes the handshake into the listener's queue. A
// failing ASSERT leaves this function but not its caller; members not reached by then are still
// -1.
void connect_pair(Pair &pair)
{
    pair.listener = os_tcpsocket_listen(0);
    ASSERT_GE(pair.listener, 0);
    int32_t port = os_tcpsocket_port(pair.listener);
    ASSERT_GT(port, 0);
    pair.client = os_tcpsocket_connect("127.0.0.1", port, 100);
    ASSERT_GE(pair.client, 0);
    pair.server = os_tcpsocket_accept(pair.listener, 10000, 0);
    ASSERT_GE(pair.server, 0);
}

TEST(TcpSocketOs, BothEndsOfALoopbackConnectionBelongToThisUser)
{
    Pair pair;
    connect_pair(pair);
    EXPECT_EQ(static_cast<int64_t>(getuid()), os_tcpsocket_peerowner(pair.client));
    EXPECT_EQ(static_cast<int64_t>(getuid()), os_tcpsocket_peerowner(pair.server));
    EXPECT_EQ(-1, os_tcpsocket_peerowner(pair.listener));  // no peer at all

    // "localhost" reaches the same listener.
    int32_t port = os_tcpsocket_port(pair.listener);
    // Nobody accepts this connection; being queued at the listener is enough for the connect to
    // succeed.
    int32_t again = os_tcpsocket_connect("localhost", port, 100);
    EXPECT_GE(again, 0);
    os_socket_close(again);
}

TEST(TcpSocketOs, OnlyLoopbackHostsAndValidPortsAreReached)
{
    // The pair keeps a listener alive on port, so the rows with a bad host are refused for the
    // host and not because nothing listens there.
    Pair pair;
    connect_pair(pair);
    int32_t port = os_tcpsocket_port(pair.listener);
    struct Case {
        const char *host;
        int32_t port;
    };
    // Cut to 16 bits, 70000 would become the valid port 4464, so the range has to be checked
    // before the value is narrowed.
    const Case cases[] = {
        {"10.1.2.3", port}, {"192.168.0.1", port}, {"example.invalid", port}, {"", port},
        {"::1", port}, {"127.0.0.1 ", port}, {"127.0.0.1", 0}, {"127.0.0.1", 70000},
        {"127.0.0.1", -5}, {nullptr, port},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.host ? c.host : "(null)");
        int32_t fd = os_tcpsocket_connect(c.host, c.port, 100);
        EXPECT_EQ(-1, fd);
        os_socket_close(fd);
    }
    EXPECT_EQ(-1, os_tcpsocket_listen(-1));
    // Cut to 16 bits, 65536 would be 0 and ask for any free port.
    EXPECT_EQ(-1, os_tcpsocket_listen(65536));
}

TEST(TcpSocketOs, PortWithoutListenerIsRefused)
{
    // Opening and closing a listener yields a port number that was free a moment ago.
    int32_t listener = os_tcpsocket_listen(0);
    ASSERT_GE(listener, 0);
    int32_t port = os_tcpsocket_port(listener);
    os_socket_close(listener);
    EXPECT_EQ(-1, os_tcpsocket_connect("127.0.0.1", port, 100));
}

TEST(TcpSocketOs, ReadsKeepTheirDeadlineAndReportTheEnd)
{
    Pair pair;
    connect_pair(pair);
    char buffer[16] = {};
    // Nothing sent: the deadline ends the read with nothing.
    EXPECT_EQ(0, os_socket_readwithin(pair.server, buffer, 4, 20));
    ASSERT_EQ(3, os_socket_writewithin(pair.client, "abc", 3, -1));
    // Ten bytes are asked for and three have come: when the deadline passes, the read returns
    // those three.
    EXPECT_EQ(3, os_socket_readwithin(pair.server, buffer, 10, 20));
    EXPECT_EQ(0, std::memcmp(buffer, "abc", 3));
    ASSERT_EQ(10, os_socket_writewithin(pair.client, "0123456789", 10, 1000));
    EXPECT_EQ(10, os_socket_readwithin(pair.server, buffer, 10, -1));
    EXPECT_EQ(0, std::memcmp(buffer, "0123456789", 10));
    ASSERT_EQ(2, os_socket_writewithin(pair.client, "xy", 2, -1));
    os_socket_close(pair.client);
    pair.client = -1;
    EXPECT_EQ(2, os_socket_readwithin(pair.server, buffer, 10, -1));  // what came, then the end
    // The end of the stream gives -1, while a deadline that passes with nothing read gives 0, so a
    // caller can tell the two apart.
    EXPECT_EQ(-1, os_socket_readwithin(pair.server, buffer, 1, -1));
    EXPECT_EQ(-1, os_socket_readwithin(pair.server, buffer, 1, 50));
}

TEST(TcpSocketOs, ShutdownWakesAThreadWaitingToAccept)
{
    int32_t listener = os_tcpsocket_listen(0);
    ASSERT_GE(listener, 0);
    std::promise<void> entered;
    auto waiting = std::async(std::launch::async, [&] {
        // Set just before the accept, so the shutdown may come shortly before the wait begins or
        // during it; both must end in -1.
        entered.set_value();
        return os_tcpsocket_accept(listener, -1, 0);
    });
    entered.get_future().wait();
    // Shutdown leaves the descriptor number taken. Closing it here would free the number while the
    // other thread may still be using it, so the close waits until that thread has answered.
    os_socket_shutdown(listener);
    ASSERT_EQ(std::future_status::ready, waiting.wait_for(std::chrono::seconds(10)));
    EXPECT_EQ(-1, waiting.get());
    os_socket_close(listener);
}

/* A child process that takes on another user's ids, runs job with two pipe ends (one to
   write to the parent, one it reads until the parent closes its end) and ends with its
   answer. Only system calls run in the child: the parent has threads. */
struct OtherUser {
    pid_t child = -1;
    int from_child = -1;
    int to_child = -1;
    template <typename Job>
    bool start(Job job)
    {
        // Looked up before the fork, as getpwnam is not a plain system call and may need a lock
        // that another thread held at the fork.
        const passwd *user = getpwnam("zoltest");
        if (getuid() != 0 || !user || user->pw_uid == 0) return false;
        const uid_t uid = user->pw_uid;
        const gid_t gid = user->pw_gid;
        int up[2];
        int down[2];
        if (pipe(up) != 0 || pipe(down) != 0) return false;
        child = fork();
        if (child == 0) {
            // If the child kept its copy of down[1], its read on down[0] would never see the end
            // when the parent closes.
            close(up[0]);
            close(down[1]);
            // The group goes first: once the uid is given up, the right to change the gid is gone.
            // The raw calls bypass the C library's wrappers, which try to change the ids of the
            // other threads as well.
            if (syscall(SYS_setresgid, gid, gid, gid) != 0 ||
                syscall(SYS_setresuid, uid, uid, uid) != 0)
                _exit(90);
            // _exit skips the exit handlers and the stdio buffers copied from the parent.
            _exit(job(up[1], down[0]));
        }
        // With the parent's copy of up[1] closed, a child that dies early ends the parent's read
        // instead of leaving it waiting.
        close(up[1]);
        close(down[0]);
        from_child = up[0];
        to_child = down[1];
        return child > 0;
    }
    /* Lets the child go on and returns its answer, or -1. */
    int finish()
    {
        // Must come before waitpid: a child reading its pipe exits when this end closes, so
        // waiting first would block both processes.
        if (to_child >= 0) close(to_child);
        to_child = -1;
        int status = 0;
        if (child <= 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
        // Makes the later call from the destructor skip the wait.
        child = -1;
        return WEXITSTATUS(status);
    }
    ~OtherUser()
    {
        finish();
        if (from_child >= 0) close(from_child);
    }
};

sockaddr_in loopback_address(uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

/* Run as root, with the ordinary user of the test set-up: root stands for this user. */
TEST(TcpSocketOs, APeerOfAnotherUserIsHungUpOnEitherWay)
{
    // Accepting: the other user's client is closed on without a byte.
    int32_t listener = os_tcpsocket_listen(0);
    ASSERT_GE(listener, 0);
    const uint16_t port = static_cast<uint16_t>(os_tcpsocket_port(listener));
    OtherUser client;
    // The listener is already open at the fork, so the child can connect at once. Its answer 2
    // means the connect failed, 3 that a byte or an error came instead of the end.
    const bool started = client.start([port](int, int) {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = loopback_address(port);
        if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) return 2;
        char c = 0;
        return read(fd, &c, 1) == 0 ? 0 : 3;  // 0: ended by the other side with nothing
    });
    if (!started) {
        // Closed by hand, as GTEST_SKIP returns from the test.
        os_socket_close(listener);
        GTEST_SKIP() << "needs root and the user zoltest (scripts/setup makes it)";
    }
    const int32_t accepted = os_tcpsocket_accept(listener, 10000, 0);
    EXPECT_EQ(-1, accepted);
    os_socket_close(accepted);  // had it been taken, the child would wait on it
    EXPECT_EQ(0, client.finish());
    os_socket_close(listener);

    // Connecting: the other user's listener is refused, though it accepts.
    OtherUser server;
    ASSERT_TRUE(server.start([](int up, int down) {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = loopback_address(0);
        socklen_t size = sizeof address;
        if (bind(fd, reinterpret_cast<sockaddr *>(&address), size) != 0 || listen(fd, 4) != 0 ||
            getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) != 0)
            return 2;
        const uint16_t own = ntohs(address.sin_port);
        // Sent after listen has succeeded, so the parent cannot connect too early.
        if (write(up, &own, sizeof own) != static_cast<ssize_t>(sizeof own)) return 3;
        char c = 0;
        return read(down, &c, 1) == 0 ? 0 : 4;  // held until the parent is done
    }));
    uint16_t their_port = 0;
    ASSERT_EQ(static_cast<ssize_t>(sizeof their_port),
              read(server.from_child, &their_port, sizeof their_port));
    const int32_t fd = os_tcpsocket_connect("127.0.0.1", their_port, 1000);
    EXPECT_EQ(-1, fd);
    os_socket_close(fd);
    // Closing the pipe lets the child end; 0 shows that it had listened and held on until then.
    EXPECT_EQ(0, server.finish());
}

}  // namespace

}  // namespace tcpsocket_os_test
}  // namespace
