// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/setup/PatcherviewEventContextListener.h"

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

}  // namespace

void eventcontext_addlistener(PatcherviewEventContextListener *l) noexcept
{
    if (!l) return;
    listeners().push_back(l);
    juce::eventContextBegin = [](int type, void *peer) { eventcontext_dispatchbegin(type, peer); };
    juce::eventContextEnd = [] { eventcontext_dispatchend(); };
}

void eventcontext_removelistener(PatcherviewEventContextListener *l) noexcept
{
    std::erase(listeners(), l);
    if (!listeners().empty()) return;
    juce::eventContextBegin = nullptr;
    juce::eventContextEnd = nullptr;
}

void eventcontext_dispatchbegin(int kind, void *peer) noexcept
{
    t_object *window = patcherview_geteventcontextparam(peer);
    auto &list = listeners();
    for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)->begin(kind, window);
}

void eventcontext_dispatchend(void) noexcept
{
    auto &list = listeners();
    for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)->end();
}
