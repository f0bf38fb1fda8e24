// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/setup/PatcherviewEventContextListener.h"

#include <algorithm>
#include <unordered_map>

#include <juce_gui_basics/juce_gui_basics.h>

#include "zol_eventcontext.h"

namespace juce {
// Added to the toolkit by its patch (its event dispatch calls them).
extern void (*eventContextBegin)(int type, void *data);
extern void (*eventContextEnd)();
}  // namespace juce

namespace {

std::unordered_map<void *, t_object *> &peer_windows()  // main thread
{
    static std::unordered_map<void *, t_object *> table;
    return table;
}

}  // namespace

int32_t PatcherviewEventContextListener::variantFor(int kind)
{
    switch (kind) {
    case 0: return ZOL_EVENT_VARIANT_MOUSE;
    case 1: return ZOL_EVENT_VARIANT_KEYBOARD;
    case 2: return ZOL_EVENT_VARIANT_COMMAND;
    case 3: return ZOL_EVENT_VARIANT_PAINT;
    case 4: return ZOL_EVENT_VARIANT_WINDOW;
    default: return ZOL_EVENT_VARIANT_NONE;
    }
}

void PatcherviewEventContextListener::begin(int kind, void *data)
{
    opened.push_back(eventcontext_begin(ZOL_EVENT_UI, variantFor(kind), 0,
                                        static_cast<t_object *>(data)) != nullptr);
}

void PatcherviewEventContextListener::end()
{
    if (opened.empty()) return;
    const bool made = opened.back();
    opened.pop_back();
    if (made) eventcontext_end();
}

void patcherview_seteventcontextparam(void *peer, t_object *window) noexcept
{
    if (!peer) return;
    if (window) peer_windows()[peer] = window;
    else peer_windows().erase(peer);
}

t_object *patcherview_geteventcontextparam(void *peer) noexcept
{
    auto found = peer_windows().find(peer);
    return found == peer_windows().end() ? nullptr : found->second;
}

namespace {

std::vector<PatcherviewEventContextListener *> &listeners()  // main thread
{
    static std::vector<PatcherviewEventContextListener *> list;
    return list;
}

// Per event in dispatch, innermost last: the contexts that listeners removed meanwhile had
// opened for it, which its end still closes.
std::vector<int> &orphans()  // main thread
{
    static std::vector<int> open;
    return open;
}

void unhook_when_idle()
{
    if (!listeners().empty() || !orphans().empty()) return;
    juce::eventContextBegin = nullptr;
    juce::eventContextEnd = nullptr;
}

}  // namespace

int PatcherviewEventContextListener::madeFor(int event, int events) const
{
    // Its brackets are those of the last events in dispatch: it may have joined after outer
    // ones began.
    const int first = events - int(opened.size());
    return event >= first && opened[size_t(event - first)] ? 1 : 0;
}

void eventcontext_addlistener(PatcherviewEventContextListener *l) noexcept
{
    if (!l) return;
    listeners().push_back(l);
    juce::eventContextBegin = [](int type, void *peer) { eventcontext_dispatchbegin(type, peer); };
    juce::eventContextEnd = [] { eventcontext_dispatchend(); };
}

void eventcontext_removelistener(PatcherviewEventContextListener *l) noexcept
{
    if (!l || std::find(listeners().begin(), listeners().end(), l) == listeners().end()) return;
    std::erase(listeners(), l);
    // A listener leaving inside an event hands its open contexts to that event's end.
    auto &open = orphans();
    for (int i = 0; i < int(open.size()); ++i) open[size_t(i)] += l->madeFor(i, int(open.size()));
    l->forgetOpened();
    unhook_when_idle();
}

void eventcontext_dispatchbegin(int kind, void *peer) noexcept
{
    t_object *window = patcherview_geteventcontextparam(peer);
    try {
        orphans().push_back(0);
    } catch (...) {
        return;  // without its record the event is not bracketed; its end finds none
    }
    auto &list = listeners();
    for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)->begin(kind, window);
}

void eventcontext_dispatchend(void) noexcept
{
    if (orphans().empty()) return;
    auto &list = listeners();
    for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)->end();
    for (int left = orphans().back(); left > 0; --left) eventcontext_end();
    orphans().pop_back();
    unhook_when_idle();
}
