// SPDX-License-Identifier: GPL-3.0-or-later
/* The view event hook: around each event the toolkit dispatches, a kernel event context of kind
   ZOL_EVENT_UI whose variant follows the toolkit's event type (0 mouse 512, 1 key 768, 2 menus
   256, 3 painting 770, 4 other window events 771; 5 asynchronous messages and 6 timer
   callbacks give 0) and whose data is the window recorded on the native peer the event came
   through (none for messages and timers). Main thread. */
#pragma once

#include <cstdint>
#include <vector>

#include "platform/internal_api.h"
#include "zol_object.h"

class ZOL_INTERNAL PatcherviewEventContextListener {
public:
    virtual ~PatcherviewEventContextListener() = default;
    // The toolkit's event type to the context's variant.
    static int32_t variantFor(int kind);
    virtual void begin(int kind, void *data);
    virtual void end();
    // 1 when its begin made a context for event (0 outermost) of the events in dispatch.
    int madeFor(int event, int events) const;
    void forgetOpened() { opened.clear(); }

private:
    std::vector<bool> opened;  // whether each open begin made a context
};

/* Records window as the event-context data of events coming through peer (a toolkit
   ComponentPeer); null forgets the peer. */
ZOL_INTERNAL void patcherview_seteventcontextparam(void *peer, t_object *window) ZOL_NOEXCEPT;
/* The window recorded for peer, or null. */
ZOL_INTERNAL t_object *patcherview_geteventcontextparam(void *peer) ZOL_NOEXCEPT;

/* The toolkit's list of event-context listeners: the dispatcher brackets each event with
   begin (kind, the window recorded on the peer it came through) and end, telling every
   listener, last added first. A listener removed inside an event leaves the contexts it opened
   for that event's end to close. */
ZOL_INTERNAL void eventcontext_addlistener(PatcherviewEventContextListener *l) ZOL_NOEXCEPT;
ZOL_INTERNAL void eventcontext_removelistener(PatcherviewEventContextListener *l) ZOL_NOEXCEPT;
ZOL_INTERNAL void eventcontext_dispatchbegin(int kind, void *peer) ZOL_NOEXCEPT;
ZOL_INTERNAL void eventcontext_dispatchend(void) ZOL_NOEXCEPT;
