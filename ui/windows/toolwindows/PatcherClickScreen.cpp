// SPDX-License-Identifier: GPL-3.0-or-later
/* The click screen's input: hovering, presses, double clicks and keys, each turned into a
   question to the owner about the box under the mouse or the special box. */
#include "ui/windows/toolwindows/PatcherClickScreen.h"

#include <cstdio>

#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "ui/windows/toolwindows/PrototypeButtonComponent.h"
#include "zol_atom.h"
#include "zol_post.h"
#include "zol_string.h"

void clickscreen_tell(t_object *x, const char *message) noexcept
{
    if (x && zgetfn(x, gensym(message))) object_method(x, gensym(message));
}

t_atom_long clickscreen_number(const t_atom &answer) noexcept
{
    switch (atom_gettype(&answer)) {
    case atomtype_long: return atom_getlong(&answer);
    case atomtype_float: return static_cast<t_atom_long>(atom_getfloat(&answer));
    case atomtype_sym: {
        t_symbol *s = atom_getsym(&answer);
        long long value = 0;
        // sscanf stops at the first character that does not fit, so "12ab" counts 12 and "3.7"
        // counts 3. Only a symbol with no leading integer reaches the error.
        if (s && std::sscanf(s->s_name, "%lld", &value) == 1)
            return static_cast<t_atom_long>(value);
        object_error(nullptr, "%s: bad number", s ? s->s_name : "");
        return 0;
    }
    default: return 0;
    }
}

t_symbol *clickscreen_caption(const t_atom &answer) noexcept
{
    if (atom_gettype(&answer) == atomtype_sym && atom_getsym(&answer))
        return atom_getsym(&answer);
    if (atom_gettype(&answer) == atomtype_obj) {
        auto *o = static_cast<t_object *>(atom_getobj(&answer));
        if (o && object_classname(o) == gensym("string")) {
            // The text of a string object is interned as a symbol, so the caption does not depend
            // on the object staying alive.
            const char *text = string_getptr(reinterpret_cast<t_string *>(o));
            return gensym(text ? text : "");
        }
    }
    return gensym("");
}

PatcherClickScreen::PatcherClickScreen(juce::Component *h, juce::Component *c, t_object *t,
                                       t_object *o, t_object *v)
    : target(t), holder(h), owner(o), view(v), canvas(c)
{
    // The second true lets children take clicks too, which the badge needs, as it sits on this
    // screen.
    setInterceptsMouseClicks(true, true);
    // Without a canvas the screen stays unattached: it has no parent, no size and nothing to
    // listen to, but questions to the owner still work.
    if (!c) return;
    c->addComponentListener(this);
    setVisible(true);
    // Above whatever the canvas adds later too.
    setAlwaysOnTop(true);
    c->addChildComponent(this);
    setBounds(c->getLocalBounds());
}

PatcherClickScreen::~PatcherClickScreen()
{
    // The badge is a child of this screen, so it goes first. The canvas may already have been
    // deleted, in which case the safe pointer is null and there is nothing to detach from.
    prototypeButton.reset();
    if (juce::Component *c = canvas.getComponent()) {
        c->removeComponentListener(this);
        c->removeChildComponent(this);
    }
}

BoxComponent *PatcherClickScreen::getTrackedBox() const
{
    return trackedBox.getComponent();
}

BoxComponent *PatcherClickScreen::getPassThroughBox() const
{
    return passThroughBox.getComponent();
}

// The arguments are the target, the view and the box, which may be null, plus extra as a fourth
// when given; keyPressed uses that for the key code. An answer of type nothing lets a caller tell
// silence from a real 0.
t_atom PatcherClickScreen::ask(const char *message, t_object *box, const t_atom *extra) const
{
    t_atom answer;
    atom_setlong(&answer, 0);
    answer.a_type = atomtype_nothing;  // no answer at all
    t_symbol *selector = gensym(message);
    if (!owner || !zgetfn(owner, selector)) return answer;
    t_atom args[4];
    atom_setobj(&args[0], target);
    atom_setobj(&args[1], view);
    atom_setobj(&args[2], box);
    if (extra) args[3] = *extra;
    object_method_typed(owner, selector, extra ? 4 : 3, args, &answer);
    return answer;
}

t_symbol *PatcherClickScreen::askCaption(const char *message, t_object *box) const
{
    return clickscreen_caption(ask(message, box));
}

t_atom_long PatcherClickScreen::askNumber(const char *message, t_object *box) const
{
    return clickscreen_number(ask(message, box));
}

// passThroughBox is left alone, so a press already handed to a box still gets its release.
void PatcherClickScreen::reset()
{
    specialBox = nullptr;
    caption = nullptr;
    trackedBox = nullptr;
    prototypeButton.reset();
}

void PatcherClickScreen::setSpecialBox(t_object *box)
{
    // The old badge belongs to the previous box and goes even when box is null. specialBox must be
    // set before showPrototypeButton, which reads it. On a canvas that is not a PatcherComponent,
    // or that does not show the box, the box becomes special without a badge.
    prototypeButton.reset();
    specialBox = box;
    auto *patcherCanvas = dynamic_cast<PatcherComponent *>(canvas.getComponent());
    if (!box || !patcherCanvas) return;
    if (BoxComponent *component = patcherCanvas->findBoxComponent(box))
        showPrototypeButton(component);
}

void PatcherClickScreen::showPrototypeButton(BoxComponent *component)
{
    if (!specialBox || !component) return;
    const t_atom_long count = askNumber("specialcount", specialBox);
    // A missing owner or answer also counts 0, so no badge appears. Other values, negative ones
    // included, are handed to the badge.
    if (count == 0) return;
    // It puts itself on this screen over the box.
    prototypeButton = std::make_unique<PrototypeButtonComponent>(component, count, this);
}

void PatcherClickScreen::specialClick(BoxComponent *component)
{
    specialBox = nullptr;
    caption = nullptr;
    // Called from the badge's own release, which touches nothing of itself afterwards.
    prototypeButton.reset();
    t_object *box = component ? component->getObject() : nullptr;
    // The owner's answer may delete this screen, so the state is cleared before the question and
    // the screen is touched afterwards only if it still exists. An answer of 0 skips the repaint.
    juce::Component::SafePointer<PatcherClickScreen> self(this);
    const t_atom_long answer = askNumber("specialclick", box);
    if (self && answer != 0) repaint();
}
