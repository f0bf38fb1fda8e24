// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/windows/frames/viewcanvas.h"

// The method is looked up before it is called, so a view without "patchercomponent" simply gives
// null.
juce::Component *view_canvas_component(t_object *view) noexcept
{
    static t_symbol *const patchercomponent = gensym("patchercomponent");
    if (!view || !zgetfn(view, patchercomponent)) return nullptr;
    return static_cast<juce::Component *>(object_method(view, patchercomponent));
}
