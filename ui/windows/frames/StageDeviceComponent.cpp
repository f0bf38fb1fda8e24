// SPDX-License-Identifier: GPL-3.0-or-later
/* The two components of a view in a host window. The host gives its rectangles in its own
   pixels: the view form multiplies the device size by the platform scale, the window form
   divides every value by it. A handle that names no window leaves the component off the
   desktop: attaching to it would raise an X error. */
#include "ui/windows/frames/StageDeviceComponent.h"

#include <cmath>
#include <cstdint>

#include "platform/window_os.h"
#include "zol_attr.h"
#include "zol_sysmem.h"

StageDeviceComponent::StageDeviceComponent(t_object *s, t_object *o) : stagewind(s), owner(o)
{
    // Opaque obliges paint() to cover every pixel. Focus goes to the content's components, not to
    // this shell around them.
    setOpaque(true);
    setWantsKeyboardFocus(false);
}

StageDeviceComponent::~StageDeviceComponent() = default;

double StageDeviceComponent::platformScale() const
{
    juce::ComponentPeer *peer = getPeer();
    return peer ? peer->getPlatformScaleFactor() : 1.0;
}

// Writes out only when the attribute yields exactly 8 atoms; on false the caller's array is
// untouched, so callers must not read it.
bool StageDeviceComponent::deviceRects(t_atom_long out[8]) const
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (object_attr_getvalueof(stagewind, gensym("devicerects"), &ac, &av) != ZOL_ERR_NONE)
        return false;
    const bool eight = ac == 8 && av;
    for (int32_t i = 0; eight && i < 8; ++i) out[i] = atom_getlong(av + i);
    // The atom array is ours once the attribute call succeeds, so it is freed whatever its length.
    sysmem_freeptr(av);
    return eight;
}

juce::Component *StageDeviceComponent::askContent() const
{
    juce::Component *c = nullptr;
    // The method is looked up first, so an owner that doesn't answer "getcomponent" gives null.
    if (owner && zgetfn(owner, gensym("getcomponent")))
        object_method(owner, gensym("getcomponent"), &c);
    return c;
}

bool StageDeviceComponent::addToHost(void *handle)
{
    const auto id = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(handle));
    if (!os_window_exists(id)) return false;
    addToDesktop(0, handle);
    return true;
}

void StageDeviceComponent::paint(juce::Graphics &g)
{
    double rgba[4] = {1, 1, 1, 1};
    // With fewer than three colour values the fill is white. Alpha is ignored, as the component is
    // opaque.
    if (!owner || object_attr_getdouble_array(owner, gensym("bgcolor"), 4, rgba) < 3)
        rgba[0] = rgba[1] = rgba[2] = 1.0;
    g.fillAll(juce::Colour::fromFloatRGBA(float(rgba[0]), float(rgba[1]), float(rgba[2]), 1.0f));
}

// Nothing typed here reaches the host.
bool StageDeviceComponent::keyPressed(const juce::KeyPress &)
{
    return true;
}

bool StageDeviceComponent::keyStateChanged(bool)
{
    return true;
}

void StageDeviceComponent::focusOfChildComponentChanged(FocusChangeType)
{
    if (!owner) return;
    // Focus in any child counts too, so moving between two children of the content still reports
    // -1.
    const t_ptr_int active = hasKeyboardFocus(true) ? -1 : 0;
    object_method(owner, gensym("activate"), reinterpret_cast<void *>(active));
}

void StageDeviceViewComponent::attach(void *handle)
{
    // A component already on the desktop leaves its old host first, even for a new handle; a null
    // handle goes no further.
    if (!handle || isOnDesktop()) {
        if (isOnDesktop()) removeFromDesktop();
    }
    if (!handle || !owner) return;
    if (!addToHost(handle)) return;
    setVisible(true);
    // Asked for once and then reused. The safe pointer turns null if the content is deleted, so
    // the next attach asks again.
    if (!content) {
        juce::Component *c = askContent();
        if (!c) return;
        content = c;
        c->setBounds(0, 0, getWidth(), getHeight());
        addAndMakeVisible(c);
    }
    // Must follow addToHost: without a native window the platform scale reads as 1.
    updateLayout();
    object_method(owner, gensym("seteventcontextparam"), stagewind);
}

void StageDeviceViewComponent::detach()
{
    if (isOnDesktop()) removeFromDesktop();
}

void StageDeviceViewComponent::updateLayout()
{
    if (!owner) return;
    const double s = platformScale();
    // Set before the rectangles are read, so the zoom follows even when they are missing. A scale
    // factor of 3 on a platform scale of 2 gives 1.5.
    object_attr_setfloat(owner, gensym("zoomfactor"),
                         object_attr_getfloat(stagewind, gensym("scalefactor")) / s);
    t_atom_long r[8];
    if (!deviceRects(r)) return;
    setSize(static_cast<int>(double(r[2]) * s), static_cast<int>(double(r[3]) * s));
    if (juce::Component *c = content.getComponent()) c->setBounds(0, 0, getWidth(), getHeight());
}

void StageDeviceViewComponent::setHostBounds(int, int, int width, int height)
{
    setSize(width, height);
}

StageDeviceWindowComponent::~StageDeviceWindowComponent()
{
    detachContent();
}

void StageDeviceWindowComponent::attach(void *handle)
{
    if (!owner) return;
    // Visible here means a previous attach is still in force; it is undone before the content is
    // added again.
    if (askContent() && isVisible()) detachContent();
    if (juce::Component *c = askContent()) {
        content = c;
        c->setBounds(0, 0, getWidth(), getHeight());
        addChildComponent(c);
        updateLayout();
        c->setVisible(true);
    }
    if (handle) {
        if (addToHost(handle)) {
            // Laid out again because the native window now exists and its scale may differ from
            // the 1 used before.
            updateLayout();
            setVisible(true);
        }
    } else {
        updateLayout();  // off any host: nothing to attach to
    }
    object_method(owner, gensym("seteventcontextparam"), stagewind);
}

void StageDeviceWindowComponent::detachContent()
{
    // Hiding also resets the visibility test that attach() relies on.
    setVisible(false);
    if (isOnDesktop()) removeFromDesktop();
    if (juce::Component *c = content.getComponent()) removeChildComponent(c);
    content = nullptr;
}

namespace {

// The smallest integer rectangle holding (x, y, w, h).
juce::Rectangle<int> stagewind_enclosing(double x, double y, double w, double h)
{
    return juce::Rectangle<double>(x, y, w, h).getSmallestIntegerContainer();
}

}  // namespace

void StageDeviceWindowComponent::updateLayout()
{
    if (!owner) return;
    const double s = platformScale();
    object_attr_setfloat(owner, gensym("zoomfactor"),
                         object_attr_getfloat(stagewind, gensym("scalefactor")) / s);
    t_atom_long r[8];
    if (!deviceRects(r)) return;
    // With r = {10, 20, 800, 600, 100, 50, 400, 300} and s = 2, this component gets (55, 35, 200,
    // 150) and the content (-50, -25, 400, 300), so device point (100, 50) lands in the top-left
    // corner. Fractions round outward, leaving no edge uncovered.
    setBounds(stagewind_enclosing((r[0] + r[4]) / s, (r[1] + r[5]) / s, r[6] / s, r[7] / s));
    if (juce::Component *c = content.getComponent())
        c->setBounds(stagewind_enclosing(-r[4] / s, -r[5] / s, r[2] / s, r[3] / s));
}

void StageDeviceWindowComponent::setHostBounds(int x, int y, int width, int height)
{
    setBounds(x, y, width, height);
}

void StageDeviceWindowComponent::releaseFocus()
{
    // Unfocusing acts on the whole process, so focus held outside this component is left alone.
    if (!hasKeyboardFocus(true)) return;
    juce::Component::unfocusAllComponents();  // the host window takes it back from the peer
}
