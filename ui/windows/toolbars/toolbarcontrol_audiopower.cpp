// SPDX-License-Identifier: GPL-3.0-or-later
/* The audio power control: an icon in the audio state's colour that switches the engine on
   and off for the window's patcher through the mixer owner the engine keeps there. Without an
   owner (no engine, or a patcher it does not serve) it shows the not-started colours and its
   clicks do nothing; the owner is looked up again at every use until one is found. */
#include "kernel/object/classes/method_cast.h"
#include "graphics/svg/colorremap.h"
#include "ui/windows/toolbars/toolbarcontrol_status.h"
#include "ui/windows/toolbars/PatcherToolbarItemComponent.h"
#include "zol_attr.h"
#include "zol_patcher.h"

namespace {

// Ties an icon button to the audio engine's owner object for the window's top patcher. The control
// object caches that owner on the first successful lookup and attaches to it, so the owner's
// notifications can trigger repaints; painting and clicking both go through the same lookup.
// Whether audio runs is read from the owner's "started" attribute when needed, and no copy is kept
// here. When the owner is freed the cache is emptied, and the next paint or click searches again.
// The class pointer is filled by toolbaraudiopower_initclass, which has to run before an object
// can be made.
t_class *power_class = nullptr;

void *power_new(PatcherToolbarItemComponent *item, jcontrol *control) noexcept
{
    auto *x = toolbarcontrol_alloc<toolbaraudiopower>(power_class, item, control);
    if (!x) return nullptr;
    x->owner = nullptr;
    return x;
}

void power_free(toolbaraudiopower *x) noexcept
{
    if (x->owner) object_detach_byptr(x, x->owner);
    x->owner = nullptr;
}

void *power_createcomponent(toolbaraudiopower *x, juce::Component **out) noexcept
{
    // The function is noexcept, so an exception that left it would end the program. Caught here, a
    // failed construction leaves the object's component null and *out unwritten. The return value
    // is null either way; the component travels through *out.
    try {
        toolbarcontrol_setcomponent(
            &x->base, new ToolbarAudioPowerComponent(x->base.item, &x->base.ob, x->base.control),
            out);
    } catch (...) {
    }
    return nullptr;
}

void *power_notify(toolbaraudiopower *x, t_symbol *, t_symbol *msg, void *sender,
                   void *data) noexcept
{
    if (!x->owner || sender != x->owner) return nullptr;
    if (msg == gensym("free")) {
        // The pointer has to be dropped now: power_free and the owner lookup both take a non-null
        // owner as alive and would use a freed object.
        object_detach_byptr(x, x->owner);
        x->owner = nullptr;
        return nullptr;
    }
    if (msg != gensym("attr_modified") || !data) return nullptr;
    auto *name = static_cast<t_symbol *>(object_method(data, gensym("getname")));
    // The new value isn't passed on, because paint reads "started" itself. The component may not
    // have been made yet, hence the test.
    if (name == gensym("started") && x->base.component) x->base.component->repaint();
    return nullptr;
}

}  // namespace

t_object *toolbarcontrol_toppatcher(const PatcherToolbarItemComponent *item) noexcept
{
    t_object *view = toolbarcontrol_currentview(item);
    t_object *patcher =
        view ? static_cast<t_object *>(object_attr_getobj(view, gensym("patcher"))) : nullptr;
    return patcher ? jpatcher_get_toppatcher(patcher) : nullptr;
}

t_object *toolbarcontrol_mixerowner(const PatcherToolbarItemComponent *item) noexcept
{
    t_object *top = toolbarcontrol_toppatcher(item);
    t_object *owner = nullptr;
    // The top patcher holds the owner under this key. After a failed lookup null is answered,
    // whatever the call left in the variable.
    if (!top || object_obex_lookup(top, gensym("##mixerpatcherowner##"), &owner) != ZOL_ERR_NONE)
        return nullptr;
    return owner;
}

// Either of two flags is enough: "isolateaudio" on the top patcher or "exclusivepatcher" on the
// owner. With a null owner the patcher's flag alone decides.
bool toolbarcontrol_isolated(const PatcherToolbarItemComponent *item, t_object *owner) noexcept
{
    t_object *top = toolbarcontrol_toppatcher(item);
    if (top && object_attr_getlong(top, gensym("isolateaudio")) != 0) return true;
    return owner && object_attr_getlong(owner, gensym("exclusivepatcher")) != 0;
}

t_object *toolbaraudiopower_owner(toolbaraudiopower *x) noexcept
{
    // A cached owner is answered at once, so the attachment below is made once for an owner found,
    // not again at each paint.
    if (x->owner || !x->base.item) return x->owner;
    t_object *found = toolbarcontrol_mixerowner(x->base.item);
    if (found) {
        x->owner = found;
        object_attach_byptr_register(x, found, gensym("nobox"));
    }
    return x->owner;
}

ToolbarAudioPowerComponent::ToolbarAudioPowerComponent(PatcherToolbarItemComponent *i,
                                                       t_object *o, jcontrol *c)
    : ToolbarControlComponent(i, o, c),
      icon(PatcherToolbarItemComponent::loadIcon(gensym("audiopower.svg")))
{
}

ToolbarAudioPowerComponent::~ToolbarAudioPowerComponent() = default;

uint32_t ToolbarAudioPowerComponent::getIconColour()
{
    // Both audio colours are looked up before the early return, so these members are renewed from
    // the theme even while the control is disabled.
    audioColour = toolbarcontrol_colour("audiocolor");
    localAudioColour = toolbarcontrol_colour("local_audiocolor");
    if (!isEnabled()) return getDisabledColour();
    auto *x = reinterpret_cast<toolbaraudiopower *>(itemObject);
    t_object *owner = x ? toolbaraudiopower_owner(x) : nullptr;
    if (owner && object_attr_getlong(owner, gensym("started")) != 0)
        return toolbarcontrol_isolated(item, owner) ? localAudioColour : audioColour;
    return toolbarcontrol_colour(isWindowActive() ? "toolbar_enabled_off"
                                                  : "toolbar_disabled_inactive");
}

void ToolbarAudioPowerComponent::paint(juce::Graphics &g)
{
    const uint32_t colour = getIconColour();
    const uint32_t background = getBackgroundColour();
    if (!icon) return;
    // The recolouring works on a copy because black and white in the icon serve as keys: black
    // takes the state colour, white the background. Recolouring the icon itself would lose those
    // keys for the next paint.
    std::unique_ptr<juce::Drawable> copy = icon->createCopy();
    t_jsvg_remap remap;
    if (colorremap_init(&remap, copy.get()) == 0) {
        colorremap_add(&remap, 0xFF000000u, colour);
        colorremap_add(&remap, 0xFFFFFFFFu, background);
        svg_drawable_recolour(&remap, copy.get());
        colorremap_free(&remap);
    }
    const int size = item ? static_cast<int>(item->getIconSize()) : 16;
    const int w = item ? item->getWidth() : getWidth(), h = item ? item->getHeight() : getHeight();
    // The icon is centred with integer halves: in an item 40 wide and 30 high, a size of 16 puts
    // its corner at 20 - 8 = 12 and 15 - 8 = 7.
    copy->drawWithin(g,
                     juce::Rectangle<float>(static_cast<float>(w / 2 - size / 2),
                                            static_cast<float>(h / 2 - size / 2),
                                            static_cast<float>(size), static_cast<float>(size)),
                     juce::RectanglePlacement::centred, 1.0f);
}

void ToolbarAudioPowerComponent::mouseDown(const juce::MouseEvent &e)
{
    if (e.mods.isRightButtonDown() || e.mods.isAltDown()) return;
    auto *x = reinterpret_cast<toolbaraudiopower *>(itemObject);
    t_object *owner = x ? toolbaraudiopower_owner(x) : nullptr;
    if (!owner) return;
    const t_atom_long started = object_attr_getlong(owner, gensym("started"));
    method command = nullptr;
    // The owner hands out the switch as a function pointer, which is cast to the signature it is
    // called with. It receives the wanted state: 1 when "started" reads 0, otherwise 0. If the
    // owner has no such command, the click just repaints.
    if (object_getcommand(owner, gensym("audiopower"), &command) == ZOL_ERR_NONE && command)
        reinterpret_cast<void *(*)(t_object *, t_ptr_int)>(command)(owner, started == 0 ? 1 : 0);
    repaint();
}

void toolbaraudiopower_initclass(void) noexcept
{
    if (power_class) return;
    t_class *c = class_new("toolbaraudiopower", as_method(power_new), as_method(power_free),
                           sizeof(toolbaraudiopower), nullptr, ZOL_ARG_CANT, 0);
    class_addcodemethod(c, as_method(power_createcomponent), "createcomponent");
    class_addcodemethod(c, as_method(power_notify), "notify");
    // The pointer is set after a successful registration, so a failed one leaves it null and a
    // later call tries again.
    if (class_register(gensym("nobox"), c) == ZOL_ERR_NONE) power_class = c;
}
