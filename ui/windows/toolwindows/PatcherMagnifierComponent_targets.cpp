// SPDX-License-Identifier: GPL-3.0-or-later
/* What the magnifier magnifies. A screen point names the outermost patcher canvas under it in
   the topmost other window; a canvas whose view's owner refuses, or whose view has no toolbar
   name, is passed over and the old target stays. A new target gets a lens view of its own: a
   second view of the same patcher, without scroll bars or viewport clamping, shown in the lens
   and scrolled so that the point sits in the lens centre at twice the size. The four settings
   the two views share are copied between them, guarded against the copy's own notice.
   Main thread. */
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/canvas/PatcherViewport.h"
#include "ui/windows/toolwindows/PatcherMagnifierComponent.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_sysmem.h"

namespace {

t_symbol *const *mirrored_names()
{
    static t_symbol *const names[] = {gensym("presentation"), gensym("locked"),
                                      gensym("selectedboxes"), gensym("selectedlines")};
    return names;
}
constexpr int mirrored_count = 4;

// The component under the screen point in the topmost showing window other than skipped and
// the holder of the lens's own content.
juce::Component *component_under(juce::Point<int> screen, const juce::Component *skipped,
                                 const juce::Component *holder)
{
    juce::Desktop &desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;) {
        juce::Component *window = desktop.getComponent(i);
        if (!window || window == skipped || window == holder || !window->isVisible()) continue;
        // Not contains(): it asks the windowing system, which counts the lens over the
        // window as covering it.
        const juce::Point<int> local = window->getLocalPoint(nullptr, screen);
        if (!window->getLocalBounds().contains(local)) continue;
        if (juce::Component *c = window->getComponentAt(local)) return c;
    }
    return nullptr;
}

// A canvas shown inside another patcher's box resolves to the enclosing canvas.
PatcherComponent *outermost_canvas(juce::Component *c)
{
    PatcherComponent *found = nullptr;
    for (; c; c = c->getParentComponent())
        if (auto *canvas = dynamic_cast<PatcherComponent *>(c)) found = canvas;
    return found;
}

// The view may be magnified: its owner, when it has one, allows it, and it names a toolbar.
bool may_magnify(t_object *view)
{
    if (auto *owner = static_cast<t_object *>(object_attr_getobj(view, gensym("owner")))) {
        if (!zgetfn(owner, gensym("allowmagnifier"))) return false;
        if (!object_method(owner, gensym("allowmagnifier"))) return false;
    }
    t_symbol *toolbar = object_attr_getsym(view, gensym("toolbarid"));
    return toolbar && toolbar != gensym("");
}

}  // namespace

bool PatcherMagnifierComponent::isMirrored(t_symbol *name)
{
    for (int i = 0; i < mirrored_count; ++i)
        if (name == mirrored_names()[i]) return true;
    return false;
}

PatcherComponent *PatcherMagnifierComponent::getTargetCanvas() const
{
    return dynamic_cast<PatcherComponent *>(target.getComponent());
}

t_object *PatcherMagnifierComponent::getSourceView() const
{
    return static_cast<t_object *>(object_attr_getobj(owner, gensym("patcherview")));
}

t_object *PatcherMagnifierComponent::getLensView() const
{
    return static_cast<t_object *>(object_attr_getobj(owner, gensym("floatingpatcherview")));
}

void PatcherMagnifierComponent::retarget(juce::Point<int> screen)
{
    PatcherComponent *canvas = outermost_canvas(component_under(screen, this, &clip.getHolder()));
    if (!canvas) return;
    const bool fresh = canvas != getTargetCanvas();
    if (fresh) {
        t_object *view = canvas->getView();
        if (!view || view == getLensView() || !may_magnify(view)) return;
        attachLensView(canvas, view);
        if (!target) return;
    }
    place(screen);
    if (fresh)
        for (int i = 0; i < mirrored_count; ++i) mirror(getSourceView(), mirrored_names()[i]);
}

void PatcherMagnifierComponent::attachLensView(PatcherComponent *canvas, t_object *sourceView)
{
    release();
    t_atom args[2];
    atom_setobj(&args[0], canvas->getPatcher());
    atom_setsym(&args[1], gensym(""));
    auto *lens = static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("patcherview"), 2, args));
    if (!lens) return;
    auto *lensCanvas =
        static_cast<PatcherComponent *>(object_method(lens, gensym("patchercomponent")));
    if (!lensCanvas) {
        object_free(lens);
        return;
    }
    lensCanvas->getViewport()->disableClamping();
    object_attr_setlong(lens, gensym("enablehscroll"), 0);
    object_attr_setlong(lens, gensym("enablevscroll"), 0);
    clip.setContentComponent(lensCanvas);
    lensCanvas->setWantsKeyboardFocus(false);
    object_attr_setlong(lens, gensym("visible"), 1);
    object_attr_setobj(owner, gensym("patcherview"), sourceView);
    object_attr_setobj(owner, gensym("floatingpatcherview"), lens);
    target = canvas;
    repaint();
}

void PatcherMagnifierComponent::place(juce::Point<int> screen)
{
    t_object *source = getSourceView(), *lens = getLensView();
    if (!source || !lens) return;
    const int w = getWidth(), h = getHeight();
    double rect[4] = {0, 0, 0, 0};
    object_attr_getdouble_array(source, gensym("rect"), 4, rect);
    const double span[4] = {-w / 2.0, -h / 2.0, rect[2] + w, rect[3] + h};
    object_attr_setdouble_array(lens, gensym("minimumviewspan"), 4, span);
    double cx = 0, cy = 0;
    object_method(source, gensym("screentocanvas"), reinterpret_cast<void *>(t_ptr_int(screen.x)),
                  reinterpret_cast<void *>(t_ptr_int(screen.y)), &cx, &cy);
    const double visible[4] = {cx - (w / 2) / 2.0, cy - (h / 2) / 2.0, double(w / 2),
                               double(h / 2)};
    object_attr_setdouble_array(lens, gensym("visiblecanvasrect"), 4, visible);
    repaint();
}

void PatcherMagnifierComponent::release()
{
    t_object *lens = getLensView();
    // Nothing held: nothing to tell the toolkit, which may be gone by the time the process
    // frees the magnifier.
    if (!lens && !getSourceView() && !target && !clip.getContentComponent()) return;
    clip.setContentComponent(nullptr);
    object_attr_setobj(owner, gensym("patcherview"), nullptr);
    object_attr_setobj(owner, gensym("floatingpatcherview"), nullptr);
    target = nullptr;
    if (lens) object_free(lens);
    repaint();
}

void PatcherMagnifierComponent::mirror(t_object *changed, t_symbol *name)
{
    if (mirroring || !isMirrored(name)) return;
    t_object *source = getSourceView(), *lens = getLensView();
    if (!source || !lens || (changed != source && changed != lens)) return;
    t_object *other = changed == source ? lens : source;
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (object_attr_getvalueof(changed, name, &ac, &av) != ZOL_ERR_NONE) return;
    mirroring = true;  // the copy's own notice would copy it back
    object_attr_setvalueof(other, name, ac, av);
    mirroring = false;
    sysmem_freeptr(av);
}
