// SPDX-License-Identifier: GPL-3.0-or-later
/* "ipcwrapper": a kernel object over a toolkit interprocess connection to a TCP port of this
   machine, for talking to a local host program. It connects when it is made and on "connect",
   and sends each text of "sendmessage" as one message of the toolkit's framing (its header
   number, the length, then the bytes with their terminating zero), connecting first when it
   takes the connection to be closed. Messages that arrive go to the receiver as
   "handlemessage" (owner, bytes, size) on the connection's reader thread.

   Messages (object_method, machine words):
     made with (t_object *receiver, t_atom_long port)
     "connect" ()                 1 when connected afterwards, else 0, kept in the flag
     "sendmessage" (const char *) nothing; a failed connection posts one error
     "disconnect" ()              closes the connection */
#pragma once

#include <atomic>
#include <cstdint>

#include <juce_events/juce_events.h>

#include "platform/internal_api.h"
#include "zol_object.h"

/* The toolkit connection behind one "ipcwrapper". Its callbacks come on its reader thread;
   connecting and sending run on the thread that sent the wrapper its message and may block it
   for the connection's time-out. */
class ZOL_INTERNAL WrapperInterprocessConnection : public juce::InterprocessConnection {
public:
    WrapperInterprocessConnection(t_object *owner, t_object *receiver, int32_t port);
    ~WrapperInterprocessConnection() override;

    /* Connects to the port on the loopback host within 2000 ms, closing an open connection
       first; true when connected. Leaves the flag alone. */
    bool connectToLocalhost();
    /* Sends text and its terminating zero as one message, connecting first when the flag is
       clear; nothing is sent or kept when that fails, and an error is posted. text may hold
       any bytes. */
    void sendText(const char *text);

    void connectionMade() override;
    void connectionLost() override;
    void messageReceived(const juce::MemoryBlock &message) override;

    t_object *const owner;     /* the "ipcwrapper" object */
    t_object *const receiver;  /* gets "handlemessage"; may be null */
    const int32_t port;
    /* Taken to be connected. Set by the attempts of the wrapper's making, "connect" and
       sendText, cleared by the connection-lost callback when no connection is open then. */
    std::atomic<bool> connected{false};
    char flag = 0;             /* the wrapper's further flag byte; unused here */

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WrapperInterprocessConnection)
};

/* Registers "ipcwrapper" in "nobox"; later calls do nothing. */
ZOL_INTERNAL void ipcwrapper_initclass(void) noexcept;
