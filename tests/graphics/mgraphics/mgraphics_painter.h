// SPDX-License-Identifier: GPL-3.0-or-later
/* The painter of a script-painted box, as the scripting side keeps its contract: for one paint
   of the owner in a view it lends the drawing object the view's context, the view and the
   owner's size, saves the context, lets the script draw, restores, and takes the context back.
   A script may free the drawing object; it then clears the pointer it was handed. Drawn on a
   component on white, through a recording view that answers "getjgraphics". */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "graphics/context/jgraphics_internal.h"
#include "graphics/context/jgraphics_toolkit.h"
#include "graphics/mgraphics/mgraphics_internal.h"
#include "support/recording_view.h"

namespace mgraphics_painter {

using Script = std::function<void(t_mgraphics *&x)>;

inline void paint_owner(t_mgraphics *&x, t_object *view, int32_t w, int32_t h,
                        const Script &script)
{
    auto *g = static_cast<t_jgraphics *>(object_method(view, gensym("getjgraphics")));
    if (!g || !x) return;
    x->jgraphics = g;
    x->view = view;
    x->size[0] = w;
    x->size[1] = h;
    jgraphics_save(g);
    script(x);
    jgraphics_restore(g);
    if (!x) return;
    x->jgraphics = nullptr;
    x->view = nullptr;
}

/* Paints the drawing object's script on white; after each paint, the lent context's reference
   count as the painter is about to release it. */
class ScriptComponent final : public juce::Component {
public:
    ScriptComponent(t_object *patcher, t_mgraphics *&x, int w, int h, Script script)
        : view(patcher), x(x), script(std::move(script))
    {
        setBounds(0, 0, w, h);
    }
    void paint(juce::Graphics &graphics) override
    {
        graphics.fillAll(juce::Colours::white);
        t_jgraphics *g = jgraphics_create_for_graphics(graphics, nullptr, getWidth(), getHeight());
        if (!g) return;
        view.setGraphics(g);
        paint_owner(x, view.object(), getWidth(), getHeight(), script);
        view.setGraphics(nullptr);
        references_after = g->references;
        jgraphics_destroy(g);
    }
    juce::Image shot() { return createComponentSnapshot(getLocalBounds()); }
    RecordingView view;
    int32_t references_after = 0;

private:
    t_mgraphics *&x;
    Script script;
};

}  // namespace mgraphics_painter
