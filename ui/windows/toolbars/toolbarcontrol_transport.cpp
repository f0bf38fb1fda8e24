// SPDX-License-Identifier: GPL-3.0-or-later
/* The transport control: a ring cut into the beats of a bar, the current beat lit while the
   transport runs, play or pause in the middle; a click pauses or resumes the transport. While
   it runs a clock ticks once a beat and only asks the main thread to repaint, so it may fire
   on the scheduler thread. */
#include <cmath>

#include "kernel/object/classes/method_cast.h"
#include "ui/windows/toolbars/toolbarcontrol_status.h"
#include "zol_attr.h"

namespace {

// Draws the transport's state and starts or pauses it on a click. The component holds no state of
// its own: paint and mouseDown send named messages to the control object, whose methods read or
// change the transport. The clock is armed when the component is made or when the transport
// reports its start, and toolbartransport_tick then rearms it for as long as the transport runs.
// Each tick goes from the clock through the qelem to repaint and so to paint.
// toolbartransport_initclass has to run first, because transport_new allocates from the class it
// registers.
t_class *transport_class = nullptr;

namespace toolbarcontrol_transport_local {
void repaint_task(toolbartransport *x) noexcept
{
    // The object exists before its component, so a repaint can be asked for while there is nothing
    // to draw.
    if (x->base.component) x->base.component->repaint();
}
}  // namespace toolbarcontrol_transport_local

void *transport_new(PatcherToolbarItemComponent *item, jcontrol *control) noexcept
{
    auto *x = toolbarcontrol_alloc<toolbartransport>(transport_class, item, control);
    if (!x) return nullptr;
    // The clock is only made here; transport_createcomponent or transport_notify gives it its
    // first delay.
    x->clock = clock_new_withscheduler(x, as_method(toolbartransport_tick),
                                       scheduler_fromobject(&x->base.ob));
    x->repaintQelem = qelem_new(x, as_method(toolbarcontrol_transport_local::repaint_task));
    t_object *view = toolbarcontrol_currentview(item);
    t_object *patcher =
        view ? static_cast<t_object *>(object_attr_getobj(view, gensym("patcher"))) : nullptr;
    x->itm = itm_getfromarg(patcher, gensym(""));
    if (x->itm) {
        // The reference keeps the transport alive until transport_free gives it back; the
        // attachment is what brings "start" to transport_notify.
        itm_reference(x->itm);
        object_attach_byptr(x, x->itm);
    }
    return x;
}

// Detaches before dropping the reference: the transport may outlive this object and would
// otherwise tell it of its next start.
void transport_free(toolbartransport *x) noexcept
{
    if (x->itm) object_detach_byptr(x, x->itm);
    // The clock goes before the transport is released, since its tick reads x->itm. The detach
    // above comes earlier still, so that no "start" can set a clock already freed.
    if (x->clock) object_free(x->clock);
    if (x->repaintQelem) qelem_free(x->repaintQelem);
    x->clock = nullptr;
    x->repaintQelem = nullptr;
    if (x->itm) itm_dereference(x->itm);
    x->itm = nullptr;
}

void *transport_createcomponent(toolbartransport *x, juce::Component **out) noexcept
{
    // An exception leaving a noexcept function would end the program, so a failed construction
    // leaves the control without a component and its clock unset.
    try {
        toolbarcontrol_setcomponent(
            &x->base, new ToolbarTransportComponent(x->base.item, &x->base.ob, x->base.control),
            out);
    } catch (...) {
        return nullptr;
    }
    // A transport already running sends no new "start", so the chain of ticks has to be started
    // here.
    if (x->itm && itm_getstate(x->itm) && x->clock) clock_delay(x->clock, 0);
    return nullptr;
}

void *transport_notify(toolbartransport *x, t_symbol *, t_symbol *msg, void *, void *) noexcept
{
    // Only the start needs handling: after a stop, the pending tick repaints once and does not
    // rearm itself.
    if (msg == gensym("start") && x->clock) clock_delay(x->clock, 0);
    return nullptr;
}

void *transport_getstate(toolbartransport *x, t_atom_long *out) noexcept
{
    if (out) *out = x->itm ? itm_getstate(x->itm) : 0;
    return nullptr;
}

void *transport_getnum(toolbartransport *x, t_atom_long *out) noexcept
{
    // Without a transport the ring is cut as for 4/4.
    int32_t numerator = 4, denominator = 4;
    if (x->itm) itm_gettimesignature(x->itm, &numerator, &denominator);
    if (out) *out = numerator;
    return nullptr;
}

void *transport_getbeat(toolbartransport *x, t_atom_long *out) noexcept
{
    // Beats count from 1, which is why paint subtracts 1 for the start of the lit arc.
    int32_t bars = 1, beats = 1;
    double units = 0;
    if (x->itm) itm_tickstobarbeatunits(x->itm, itm_getticks(x->itm), &bars, &beats, &units, 1);
    if (out) *out = beats;
    return nullptr;
}

void *transport_setstate(toolbartransport *x, t_ptr_int on) noexcept
{
    if (!x->itm) return nullptr;
    if (on) itm_resume(x->itm);
    else itm_pause(x->itm);
    return nullptr;
}

namespace toolbarcontrol_transport_local {
t_atom_long ask(t_object *o, const char *message)
{
    // Stays 0 when there is no object to ask, so callers see a stopped transport and paint raises
    // the beat count to 1.
    t_atom_long answer = 0;
    if (o) object_method(o, gensym(message), &answer);
    return answer;
}
}  // namespace toolbarcontrol_transport_local

}  // namespace

void toolbartransport_tick(toolbartransport *x) noexcept
{
    // Set before the state is checked, so that the last tick after a stop still clears the lit
    // beat.
    if (x->repaintQelem) qelem_set(x->repaintQelem);
    if (!x->itm || !itm_getstate(x->itm)) return;
    int32_t numerator = 4, denominator = 4;
    itm_gettimesignature(x->itm, &numerator, &denominator);
    if (denominator <= 0) denominator = 4;
    // A beat is the note named by the denominator, at 480 ticks to the quarter: in 6/8 it is 480 *
    // 4 / 8 = 240 ticks.
    const double ticksPerBeat = 480.0 * 4 / denominator;
    double tempo = itm_gettempo(x->itm);
    if (tempo <= 0) tempo = 120;
    // The 240 ticks of an eighth at tempo 120 give 240 / 480 * 60000 / 120 = 250 ms. Beats are not
    // counted here: paint reads the current one from the transport, so rounding down does not add
    // up to a wrong beat.
    const double ms = std::trunc(ticksPerBeat / 480 * 60000 / tempo);
    if (x->clock) clock_delay(x->clock, ms > 0 ? static_cast<int32_t>(ms) : 0);
}

void ToolbarTransportComponent::paint(juce::Graphics &g)
{
    const float cx = getWidth() * 0.5f, cy = getHeight() * 0.5f;
    // At least 1, because n divides the circle below.
    const t_atom_long n =
        std::max<t_atom_long>(1, toolbarcontrol_transport_local::ask(itemObject, "getnum"));
    const juce::Colour track(getDisabledColour()), ticks(getBackgroundColour());
    const juce::Colour mark(toolbarcontrol_colour(hasEnabledLook() ? "toolbar_enabled_off"
                                                                    : "toolbar_disabled_inactive"));
    const juce::PathStrokeType stroke(3.5f, juce::PathStrokeType::mitered,
                                      juce::PathStrokeType::butt);
    const float twoPi = juce::MathConstants<float>::twoPi;
    juce::Path ring;
    ring.addCentredArc(cx, cy, 9.5f, 9.5f, 0.0f, 0.0f, twoPi, true);
    g.setColour(track);
    g.strokePath(ring, stroke);
    const bool running = toolbarcontrol_transport_local::ask(itemObject, "getstate") != 0;
    if (running) {
        const t_atom_long beat = toolbarcontrol_transport_local::ask(itemObject, "getbeat");
        juce::Path lit;
        // Angles run clockwise from the top. Beat 3 of 4 spans 2/4 to 3/4 of the circle, from the
        // bottom to the left.
        lit.addCentredArc(cx, cy, 9.5f, 9.5f, 0.0f, (beat - 1) * twoPi / n, beat * twoPi / n, true);
        g.setColour(mark);
        g.strokePath(lit, stroke);
    }
    // These lines in the background colour cut the ring into beats, so they come after both arcs.
    // They run from the centre to 24, well past the ring's outer edge at 9.5 + 1.75 = 11.25, and
    // the symbol is then drawn over their inner ends.
    g.setColour(ticks);
    for (t_atom_long i = 0; i < n; ++i) {
        const float a = i * twoPi / n;
        g.drawLine(cx, cy, cx + 24 * std::sin(a), cy - 24 * std::cos(a), 1.5f);
    }
    g.setColour(mark);
    if (running) {
        g.fillRect(cx - 4, cy - 4, 2.5f, 8.0f);
        g.fillRect(cx + 1.5f, cy - 4, 2.5f, 8.0f);
    } else {
        juce::Path play;
        // Reaches further right than left, which puts the triangle's centre of mass close to cx.
        play.addTriangle(cx - 2.5f, cy - 4, cx + 4.5f, cy, cx - 2.5f, cy + 4);
        g.fillPath(play);
    }
}

void ToolbarTransportComponent::mouseDown(const juce::MouseEvent &e)
{
    if (e.mods.isRightButtonDown() || e.mods.isAltDown()) return;
    const t_atom_long running = toolbarcontrol_transport_local::ask(itemObject, "getstate");
    // The new state travels as a pointer-sized integer, which transport_setstate takes as its
    // t_ptr_int argument.
    object_method(itemObject, gensym("setstate"), reinterpret_cast<void *>(running ? 0 : 1));
    repaint();
}

void toolbartransport_initclass(void) noexcept
{
    if (transport_class) return;
    t_class *c = class_new("toolbartransport", as_method(transport_new), as_method(transport_free),
                           sizeof(toolbartransport), nullptr, ZOL_ARG_CANT, 0);
    // The names registered from here on are those the component sends; renaming one means changing
    // paint or mouseDown too.
    class_addcodemethod(c, as_method(transport_createcomponent), "createcomponent");
    class_addcodemethod(c, as_method(transport_notify), "notify");
    class_addcodemethod(c, as_method(transport_getstate), "getstate");
    class_addcodemethod(c, as_method(transport_getnum), "getnum");
    class_addcodemethod(c, as_method(transport_getbeat), "getbeat");
    class_addcodemethod(c, as_method(transport_setstate), "setstate");
    // Kept only after a successful registration, so a later call tries again after a failure.
    if (class_register(gensym("nobox"), c) == ZOL_ERR_NONE) transport_class = c;
}
