// SPDX-License-Identifier: GPL-3.0-or-later
/* "ipcwrapper" and its toolkit connection to a local host program. The toolkit calls back on
   the connection's reader thread (and, for a loss, on whichever thread disconnects). The
   connected flag is an atomic: connection attempts set it on the sending thread, the
   connection-lost callback clears it unless a newer connection is open by then. A reconnect
   first stops the old reader thread, whose loss is thus told before the new flag is stored. */
#include "hosting/connections/ipcwrapper_internal.h"

#include <cstring>

#include "kernel/object/classes/method_cast.h"
#include "zol_post.h"

namespace {

constexpr int connect_timeout_ms = 2000;
constexpr juce::uint32 message_header = 0xF2B49E2C;  // the toolkit's default

struct IpcWrapper {
    t_object ob;
    WrapperInterprocessConnection *connection; /* made in ipcwrapper_new, deleted in the free */
};

t_class *ipcwrapper_class = nullptr;

void *ipcwrapper_new(t_object *receiver, t_atom_long port) noexcept
{
    if (port < 0 || port > 65535) return nullptr;
    auto *x = static_cast<IpcWrapper *>(object_alloc(ipcwrapper_class));
    if (!x) return nullptr;
    try {
        x->connection = new WrapperInterprocessConnection(&x->ob, receiver, int32_t(port));
    } catch (...) {
        object_free(x);
        return nullptr;
    }
    bool open = x->connection->connectToLocalhost();
    x->connection->connected.store(open, std::memory_order_relaxed);  // a lone value
    return x;
}

void ipcwrapper_free(IpcWrapper *x) noexcept
{
    delete x->connection;
    x->connection = nullptr;
}

t_atom_long ipcwrapper_connect(IpcWrapper *x) noexcept
{
    if (!x->connection) return 0;
    try {
        const bool open = x->connection->connectToLocalhost();
        x->connection->connected.store(open, std::memory_order_release);
        return open ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

void ipcwrapper_sendmessage(IpcWrapper *x, const char *text) noexcept
{
    if (!x->connection || !text) return;
    try {
        x->connection->sendText(text);
    } catch (...) {
        // Out of memory: nothing is sent.
    }
}

void ipcwrapper_disconnect(IpcWrapper *x) noexcept
{
    if (x->connection) x->connection->disconnect();
}

}  // namespace

WrapperInterprocessConnection::WrapperInterprocessConnection(t_object *owner, t_object *receiver,
                                                             int32_t port)
    : juce::InterprocessConnection(false, message_header), owner(owner), receiver(receiver),
      port(port)
{
}

WrapperInterprocessConnection::~WrapperInterprocessConnection()
{
    disconnect();  // before the callbacks of this class are gone
}

bool WrapperInterprocessConnection::connectToLocalhost()
{
    // The loopback address itself: the name "localhost" would need a name lookup, which a
    // machine without an entry for it cannot answer.
    return connectToSocket("127.0.0.1", port, connect_timeout_ms);
}

void WrapperInterprocessConnection::sendText(const char *text)
{
    if (!text) return;
    if (!connected.load(std::memory_order_acquire))
        connected.store(connectToLocalhost(), std::memory_order_release);
    if (!connected.load(std::memory_order_acquire)) {
        error("ipcwrapper: could not connect to port %d, message not sent", int(port));
        return;
    }
    juce::MemoryBlock block(text, std::strlen(text) + 1);  // the bytes as they are, and the zero
    sendMessage(block);  // a failed write shows as a lost connection
}

void WrapperInterprocessConnection::connectionMade()
{
    cpost("WrapperInterprocessConnection(%p): ZOL SIDE connection made %d\n",
          static_cast<void *>(this), int(port));
}

void WrapperInterprocessConnection::connectionLost()
{
    cpost("WrapperInterprocessConnection(%p): ZOL SIDE connection lost %d\n",
          static_cast<void *>(this), int(port));
    // The toolkit delivers the loss of a connection that a reconnect already replaced: it
    // clears the flag only while nothing is open.
    if (!isConnected()) connected.store(false, std::memory_order_release);
}

void WrapperInterprocessConnection::messageReceived(const juce::MemoryBlock &message)
{
    if (!receiver) return;
    object_method(receiver, gensym("handlemessage"), owner, message.getData(),
                  reinterpret_cast<void *>(static_cast<t_ptr_int>(message.getSize())));
}

void ipcwrapper_initclass(void) noexcept
{
    if (ipcwrapper_class) return;
    t_class *c = class_new("ipcwrapper", as_method(ipcwrapper_new), as_method(ipcwrapper_free),
                           sizeof(IpcWrapper), nullptr, ZOL_ARG_CANT, 0);
    if (!c) return;
    class_addcodemethod(c, as_method(answer_word<ipcwrapper_connect, IpcWrapper *>), "connect");
    class_addcodemethod(c, as_method(answer_null<ipcwrapper_sendmessage, IpcWrapper *,
                                                 const char *>),
                        "sendmessage");
    class_addcodemethod(c, as_method(answer_null<ipcwrapper_disconnect, IpcWrapper *>),
                        "disconnect");
    class_register(gensym("nobox"), c);
    ipcwrapper_class = c;
}
