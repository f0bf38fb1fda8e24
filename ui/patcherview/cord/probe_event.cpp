// SPDX-License-Identifier: GPL-3.0-or-later
/* The event probe: the last message a cord passed, in a bubble at the pointer. */
#include "kernel/object/objects/liveobject_check.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/cord/CordComponent.h"
#include "ui/patcherview/cord/probe.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_post.h"
#include "zol_sysmem.h"
#include "zol_trace.h"

namespace {

constexpr int32_t maxAtoms = 10;
using GetData = t_symbol *(*)(t_object *, int32_t *, t_atom *, int32_t, char *);

bool has_source(t_object *cord, const char *type)
{
    return zgetfn(cord, gensym("hassource")) && object_method(cord, gensym("hassource"), gensym(type));
}

}  // namespace

EventProbePatcherComponentListener::~EventProbePatcherComponentListener()
{
    stopTimer();
}

juce::String EventProbePatcherComponentListener::textFor(t_object *cord)
{
    if (!cord || !liveobject_check(cord)) return {};
    method m = zgetfn(cord, gensym("eventprobe_getdata"));
    t_atom atoms[maxAtoms];
    int32_t ac = 0;
    char truncated = 0;
    t_symbol *selector = m ? reinterpret_cast<GetData>(reinterpret_cast<void (*)(void)>(m))(cord, &ac, atoms, maxAtoms, &truncated) : nullptr;
    if (!selector) return juce::translate("no data");
    ac = juce::jlimit(0, maxAtoms, ac);
    juce::String text;
    if (selector != gensym("int") && selector != gensym("float") && selector != gensym("list")) {
        text = juce::String::fromUTF8(selector->s_name);
        if (ac > 0) text << " ";
    }
    if (ac > 0) {
        t_atom_long size = 0;
        char *words = nullptr;
        if (atom_gettext_precision(ac, atoms, &size, &words, 66, -1) == ZOL_ERR_NONE && words) {
            text << juce::String::fromUTF8(words);
            sysmem_freeptr(words);
        }
    }
    if (truncated) text << " ...";
    return text;
}

void EventProbePatcherComponentListener::enter(PatcherComponent *on)
{
    canvas = on;
    if (!namespaceRead) {
        namespaceRead = true;
        classnamespace = on->getPatcher() ? object_attr_getsym(on->getPatcher(), gensym("classnamespace")) : nullptr;
    }
    if (!outlet_eventprobe_enabled() || classnamespace != gensym("box")) return;
    CordComponent *c = on->getHoverCord();
    t_object *p = c ? c->getObject() : nullptr;
    if (!p || !liveobject_check(p)) return;
    if (has_source(p, "signal") || has_source(p, "multichannelsignal") || has_source(p, "vyx_matrix")) return;
    if (c != probed.getComponent()) {
        probed = c;
        startTimer(delay);
    } else {
        show();
    }
}

void EventProbePatcherComponentListener::show()
{
    stopTimer();
    CordComponent *c = probed.getComponent();
    t_object *p = c ? c->getObject() : nullptr;
    if (!p || !liveobject_check(p)) return;
    const juce::String text = textFor(p);
    if (zgetfn(p, gensym("eventprobe_start"))) object_method(p, gensym("eventprobe_start"));
    bubble = std::make_unique<MyBubbleMessageComponent>();
    bubble->setFadeTimes(250, 250);
    bubble->setCornerSize(6.0f);
    bubble->setArrow(true);
    bubble->setCompactMargins();
    bubble->setMinimumWidth(20);
    bubble->addToDesktop(1030);
    bubble->setText(text);
    const juce::Point<int> at = PatcherComponent::seams().screenMouse();
    bubble->showForRect({at.x - 4, at.y - 4, 8, 8});
    bubble->appear();
    postIfAlt(text);
}

void EventProbePatcherComponentListener::postIfAlt(const juce::String &text) const
{
    if (!juce::ModifierKeys::currentModifiers.isAltDown()) return;
    CordComponent *c = probed.getComponent();
    t_object *p = c ? c->getObject() : nullptr;
    if (!p || !liveobject_check(p)) return;
    auto *box = static_cast<t_object *>(object_attr_getobj(p, gensym("box1")));
    if (!box || !liveobject_check(box)) return;
    t_object *source = jbox_get_object(box);
    object_post(source ? source : box, "%s", text.toRawUTF8());
}

void EventProbePatcherComponentListener::cordWatchpointMessage(PatcherComponent *, CordComponent *cord)
{
    if (!bubble || cord != probed.getComponent()) return;
    const juce::String text = textFor(cord->getObject());
    if (text == bubble->getText()) return;
    bubble->setText(text);
    bubble->resizeToText();
    bubble->repaint();
    postIfAlt(text);
}

void EventProbePatcherComponentListener::stop(PatcherComponent *)
{
    stopTimer();
    CordComponent *c = probed.getComponent();
    t_object *p = c ? c->getObject() : nullptr;
    if (p && liveobject_check(p) && zgetfn(p, gensym("eventprobe_stop"))) object_method(p, gensym("eventprobe_stop"));
    if (bubble) bubble->dismiss();
    bubble.reset();
    probed = nullptr;
}

void EventProbePatcherComponentListener::cordComponentRemoved(PatcherComponent *on, CordComponent *cord)
{
    if (probed.getComponent() != cord) return;
    stop(on);
}
