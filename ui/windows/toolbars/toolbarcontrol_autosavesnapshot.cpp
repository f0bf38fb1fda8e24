// SPDX-License-Identifier: GPL-3.0-or-later
/* The autosave check box: it shows and sets the autosave state of whatever the owner of the
   window's current view works on. The state is read from the owner each time, never kept. */
#include "browser/widgets/CheckBoxToggleButton.h"
#include "kernel/object/classes/method_cast.h"
#include "ui/windows/toolbars/snapshotmenu.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_fontinfo.h"
#include "zol_jfont.h"
#include "zol_translation.h"

namespace {

// Connects a check box to the object that owns the current view. A click travels from the button
// through the control object's "setstate" to the owner; in the other direction the owner's
// "updateautosavesnapshotstate" notification, or a new owner on the view, makes the control read
// the state again and set the box silently. The control object is attached to both view and owner,
// and these attachments have to be undone before it is freed. The view is looked up when the
// component is created, not when the object is.
t_class *autosave_class = nullptr;

namespace toolbarcontrol_autosavesnapshot_local {
ToolbarAutosavesnapshotComponent *componentOf(toolbarautosavesnapshot *x)
{
    return dynamic_cast<ToolbarAutosavesnapshotComponent *>(x->base.component);
}
}  // namespace toolbarcontrol_autosavesnapshot_local

void bindOwner(toolbarautosavesnapshot *x, t_object *v)
{
    // The old owner is detached before the pointer is overwritten; afterwards nothing would be
    // left to detach it by. A view without an owner leaves the control unbound and the box as it
    // was.
    if (x->owner) object_detach_byptr(x, x->owner);
    x->owner = v ? static_cast<t_object *>(object_attr_getobj(v, gensym("owner"))) : nullptr;
    if (!x->owner) return;
    object_attach_byptr_register(x, x->owner, gensym("nobox"));
    toolbarautosavesnapshot_refresh(x);
}

void *autosave_new(PatcherToolbarItemComponent *item, jcontrol *control) noexcept
{
    auto *x = toolbarcontrol_alloc<toolbarautosavesnapshot>(autosave_class, item, control);
    if (!x) return nullptr;
    x->view = nullptr;
    x->owner = nullptr;
    return x;
}

// Detaches from the owner too, so its "updateautosavesnapshotstate" never reaches a freed item.
void autosave_free(toolbarautosavesnapshot *x) noexcept
{
    if (x->view) object_detach_byptr(x, x->view);
    if (x->owner) object_detach_byptr(x, x->owner);
    x->view = x->owner = nullptr;
}

void *autosave_createcomponent(toolbarautosavesnapshot *x, juce::Component **out) noexcept
{
    try {
        auto *made = new ToolbarAutosavesnapshotComponent(x->base.item, &x->base.ob,
                                                          x->base.control);
        // The component is stored before the owner is bound, because bindOwner ends in a refresh
        // that needs the check box to show the first state.
        toolbarcontrol_setcomponent(&x->base, made, out);
    } catch (...) {
        return nullptr;
    }
    if (x->view) object_detach_byptr(x, x->view);
    x->view = toolbarcontrol_currentview(x->base.item);
    if (x->view) object_attach_byptr_register(x, x->view, gensym("nobox"));
    if (x->view && object_attr_getobj(x->view, gensym("owner"))) bindOwner(x, x->view);
    return nullptr;
}

void *autosave_notify(toolbarautosavesnapshot *x, t_symbol *, t_symbol *msg, void *sender,
                      void *data) noexcept
{
    if (!sender) return nullptr;
    if (msg == gensym("free")) {
        // Pointers to the freed object are cleared, so autosave_free doesn't detach from it later.
        if (sender == x->view) x->view = nullptr;
        if (sender == x->owner) x->owner = nullptr;
        return nullptr;
    }
    // The attribute's name is asked for after data is known to be non-null; a changed "owner" on
    // the view means binding again.
    if (sender == x->view && msg == gensym("attr_modified") && data &&
        object_method(data, gensym("getname")) == gensym("owner")) {
        bindOwner(x, x->view);
    } else if (sender == x->owner && msg == gensym("updateautosavesnapshotstate")) {
        toolbarautosavesnapshot_refresh(x);
    }
    return nullptr;
}

void autosave_setstate(toolbarautosavesnapshot *x, t_atom_long v) noexcept
{
    // An owner that lacks this method is left alone. The integer is passed in a pointer-sized
    // argument, and nothing is stored in the control.
    if (x->owner && zgetfn(x->owner, gensym("setautosavesnapshotstate")))
        object_method(x->owner, gensym("setautosavesnapshotstate"), reinterpret_cast<void *>(v));
}

// The default font's name with "Regular" replaced by "Light", as the toolkit knows it here.
juce::Font lightFont()
{
    // A family named "Example Regular" is looked up as "Example Light"; a name without "Regular"
    // stays as it is. If resolving gives no name, the wanted name itself is used. The weight is
    // part of the family name, so the style asked for is still "Regular".
    t_symbol *family = fontname_default();
    juce::String wanted =
        juce::String::fromUTF8(family ? family->s_name : "").replace("Regular", "Light");
    t_symbol *name = nullptr, *style = nullptr;
    jfont_resolvefamily(gensym(wanted.toRawUTF8()), &name, &style);
    if (!name || !*name->s_name) return juce::Font(wanted, "Regular", 14.0f);
    return juce::Font(juce::String::fromUTF8(name->s_name), "Regular", 14.0f);
}

}  // namespace

void toolbarautosavesnapshot_refresh(toolbarautosavesnapshot *x) noexcept
{
    if (!x || !x->owner) return;
    // The answer comes back as a pointer-sized value, so non-null means on. An owner without the
    // method counts as off.
    const bool on = zgetfn(x->owner, gensym("getautosavesnapshotstate")) &&
                    object_method(x->owner, gensym("getautosavesnapshotstate")) != nullptr;
    if (ToolbarAutosavesnapshotComponent *c = toolbarcontrol_autosavesnapshot_local::componentOf(x))
        c->getButton().setToggleState(on, juce::dontSendNotification);
}

ToolbarAutosavesnapshotComponent::ToolbarAutosavesnapshotComponent(PatcherToolbarItemComponent *i,
                                                                   t_object *o, jcontrol *c)
    : ToolbarControlComponent(i, o, c)
{
    auto *box = new CheckBoxToggleButton(juce::String::fromUTF8(str_tr("Autosave Snapshot")));
    // The unique_ptr takes the box before it is set up, so an exception in the calls below can't
    // leak it.
    button.reset(box);
    box->setColourName(gensym("zolwindow_posttext"));
    box->setFont(lightFont());
    box->setWantsKeyboardFocus(false);
    // The toggle flips before listeners are called, so buttonClicked reads the new state, not the
    // one before the click.
    box->setClickingTogglesState(true);
    box->setTriggeredOnMouseDown(true);
    box->addListener(this);
    addAndMakeVisible(box);
}

ToolbarAutosavesnapshotComponent::~ToolbarAutosavesnapshotComponent()
{
    button->removeListener(this);
}

void ToolbarAutosavesnapshotComponent::resized()
{
    // Two pixels are left free on each side: 100 by 20 gives a button of 96 by 16.
    button->setBounds(getLocalBounds().reduced(2));
}

void ToolbarAutosavesnapshotComponent::buttonClicked(juce::Button *)
{
    t_atom a;
    atom_setlong(&a, button->getToggleState() ? 1 : 0);
    object_method_typed(itemObject, gensym("setstate"), 1, &a, nullptr);
}

void toolbarautosavesnapshot_initclass(void) noexcept
{
    if (autosave_class) return;
    t_class *c = class_new("toolbarautosavesnapshot", as_method(autosave_new),
                           as_method(autosave_free), sizeof(toolbarautosavesnapshot), nullptr,
                           ZOL_ARG_CANT, 0);
    if (!c) return;
    class_addcodemethod(c, as_method(autosave_createcomponent), "createcomponent");
    class_addcodemethod(c, as_method(autosave_notify), "notify");
    // Registered with one integer argument, matching the single atom that buttonClicked sends.
    class_addmethod(c, as_method(autosave_setstate), "setstate", ZOL_ARG_LONG, 0);
    if (class_register(gensym("nobox"), c) == ZOL_ERR_NONE) autosave_class = c;
}
