// SPDX-License-Identifier: GPL-3.0-or-later
/* The floating colour panel (colorpanel.h). The panel lives for the whole process; its window
   is made on the first show and forgotten when it closes or is freed, so the next show makes a
   new one. The panel hears its window's and its box's "free" so it never keeps either past
   its life. */
#include "ui/colors/colorpanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <vector>

#include "app/shell/receiver/commandstate.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "ui/colors/colors_internal.h"
#include "ui/windows/frames/windowpatcher.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_linklist.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_style.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace {

class ColorPanelMouseTrackTimer;

struct t_colorpanel {
    t_object ob;
    t_object *window;       // the panel window's patcher
    t_object *selectorBox;  // the colour box in it
    // Hears the panel's notifications. While it is null, a picked colour goes to the selection
    // instead. colorpanel_attach and detach_client change it together with the attachment, so the
    // two stay in step.
    t_object *client;
    // Red, green, blue, alpha. It is kept here and not only in the box, so a window made later
    // starts with the last colour.
    double colour[4];
    char shown;
    // Set by colorpanel_starttracking and cleared by stop_tracking. The release of the button does
    // not clear it, it only disarms the timer.
    char tracking;
    ColorPanelMouseTrackTimer *timer;  // owned while tracking
};

// Set only once the class is registered, so it also tells colorpanel_initclass that its work is
// done.
t_class *panel_class = nullptr;
t_colorpanel *panel = nullptr;

// Equal names give the same symbol pointer, which is why messages and class names are compared
// with == throughout.
t_symbol *sym(const char *name)
{
    return gensym(name);
}

// The left button's release ends a colour gesture: the mouse is asked as it is now, not as
// the last event had it, since the press may have gone to another window.
class ColorPanelMouseTrackTimer : public juce::Timer {
public:
    explicit ColorPanelMouseTrackTimer(t_colorpanel *p) : owner(p) {}
    // Makes the release count once per gesture: the timer goes on ticking afterwards, but each
    // tick returns at once until colorpanel_starttracking arms it again.
    bool armed = false;
    void timerCallback() override
    {
        if (!armed || juce::ModifierKeys::getCurrentModifiersRealtime().isLeftButtonDown())
            return;
        // Cleared before the message goes out, so a listener that starts a new gesture while
        // handling it does not have its arming undone.
        armed = false;
        object_notify(owner, sym("colormouseup"), nullptr);
    }

private:
    t_colorpanel *owner;
};

// Works with no timer too, since deleting null does nothing.
void stop_tracking(t_colorpanel *x)
{
    x->tracking = 0;
    delete x->timer;  // stops it
    x->timer = nullptr;
}

void detach_client(t_colorpanel *x)
{
    if (!x->client) return;
    // Sent while the client is still attached, otherwise it would not hear it. x->client still
    // names the client while it handles the message.
    object_notify(x, sym("paneldetaching"), nullptr);
    object_detach_byptr(x->client, x);
    x->client = nullptr;
}

// With no box the colour simply waits in x->colour, and make_window hands it over when the box
// exists.
void set_box_colour(t_colorpanel *x)
{
    if (x->selectorBox)
        colorselector_setrgba(x->selectorBox, x->colour[0], x->colour[1], x->colour[2],
                              x->colour[3]);
}

void make_window(t_colorpanel *x)
{
    t_symbol *title = symbol_tr(sym("Colors"));
    t_object *patcher = windowpatcher_new(
        "@defrect 100. 100. 300. 400. @presentation 0 @toolbarid \"\"", title);
    if (!patcher) return;
    // Stored before the box is tried: if the box fails, the window stays the panel's and the next
    // show uses it again instead of making another.
    x->window = patcher;
    object_attach_byptr_register(x, patcher, sym("nobox"));
    // A command starting with f becomes two atoms, "flags" and the word from the seventh character
    // on, so "flags float" sends flags and float. The last one sends the single atom exec, after
    // both flags are given.
    for (const char *command : {"flags float", "flags nozoom", "exec"}) {
        t_atom atoms[2];
        int32_t ac = 0;
        atom_setsym(&atoms[ac++], sym(command[0] == 'f' ? "flags" : "exec"));
        if (command[0] == 'f') atom_setsym(&atoms[ac++], sym(command + 6));
        object_method_typed(patcher, sym("window"), ac, atoms, nullptr);
    }
    object_method(patcher, sym("noedit"));
    t_rect r = {0, 0, 300, 400};
    object_attr_get_rect(patcher, sym("rect"), &r);
    t_object *box = newobject_strformat(
        patcher, "@zolclass colorselector @patching_rect 0 0 %.2f %.2f", r.width, r.height);
    // Only a real colorselector is kept, since setpanel and colorselector_setrgba are meant for
    // that class.
    if (!box || object_classname(box) != sym("colorselector")) return;  // the patcher keeps it
    x->selectorBox = box;
    object_method(box, sym("setpanel"), x);
    set_box_colour(x);
    object_attach_byptr(x, box);
    // Only a reference: the panel outlives every window of its own.
    object_obex_storeflags(patcher, sym("colorpanel"), &x->ob, ZOL_OBJ_FLAG_REF);
}

// Ends the attachments while the pointers are still there to name them, and only then clears them.
// Neither object is freed here.
void forget_window(t_colorpanel *x)
{
    if (x->selectorBox) object_detach_byptr(x, x->selectorBox);
    if (x->window) object_detach_byptr(x, x->window);
    x->selectorBox = nullptr;
    x->window = nullptr;
}

void *panel_panelclosing(t_colorpanel *x, t_object *window) noexcept
{
    // Closing and freeing can both report the same window. The first report clears x->window, so
    // the second one stops here.
    if (!window || window != x->window) return nullptr;
    forget_window(x);
    // The null colour stops tracking and detaches the client. The window is already forgotten, so
    // a client that asks for it while handling "paneldetaching" gets null.
    colorpanel_attach(x->client, nullptr, 0);
    x->shown = 0;
    return nullptr;
}

void *panel_notify(t_colorpanel *x, t_symbol *, t_symbol *msg, void *sender, void *) noexcept
{
    if (msg != sym("free") || !sender) return nullptr;
    if (sender == x->window) {
        // A window freed without closing first takes the same path as a closed one, so the client
        // is let go either way.
        panel_panelclosing(x, x->window);
    } else if (sender == x->selectorBox) {
        // The box can go while its window stays. From then on set_box_colour does nothing for this
        // window.
        object_detach_byptr(x, x->selectorBox);
        x->selectorBox = nullptr;
    }
    return nullptr;
}

void *panel_colorchanged(t_colorpanel *x, double *rgba) noexcept
{
    colorpanel_colorchanged(&x->ob, rgba);
    return nullptr;
}

// The objects of a view's selection attribute.
void append_objects(t_object *view, const char *attribute, std::vector<t_object *> &out)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    // A view without the attribute adds nothing and leaves out as it was.
    if (object_attr_getvalueof(view, sym(attribute), &ac, &av) != ZOL_ERR_NONE) return;
    for (int32_t i = 0; i < ac; ++i)
        if (atom_gettype(&av[i]) == atomtype_obj && atom_getobj(&av[i]))
            out.push_back(static_cast<t_object *>(atom_getobj(&av[i])));
    sysmem_freeptr(av);
}

// Picks the attribute a colour is written to. The object's own colorattrname wins when it is not
// empty, otherwise it is "color". If the object has no attribute of that name, the one its style
// map gives for "color" is taken; with no mapping either, the name stays as it was.
t_symbol *colour_attribute_of(t_object *o)
{
    t_symbol *name = sym("color");
    if (object_attr_get(o, sym("colorattrname"))) {
        t_symbol *given = object_attr_getsym(o, sym("colorattrname"));
        if (given && given->s_name[0]) name = given;
    }
    if (!object_attr_get(o, name)) {
        if (t_symbol *mapped = object_attr_attrname_forstylemap(o, sym("color"))) name = mapped;
    }
    return name;
}

// With no client, the colour goes to what is selected in the front patcher, as one step.
void apply_to_selection(const double *rgba)
{
    // The panel's own window floats, so it is passed over here and the patcher behind it is found
    // even while the panel is being clicked.
    t_object *window = zol_getactivenonfloatingwindow();
    if (!window || object_classname(window) != sym("jwind")) return;
    auto *view = static_cast<t_object *>(object_attr_getobj(window, sym("commandtarget")));
    if (!view || object_classname(view) != sym("patcherview")) return;
    std::vector<t_object *> targets;
    // Growing the vector can throw, and the callers are noexcept, so an exception let through
    // would end the program.
    try {
        append_objects(view, "selectedboxes", targets);
        append_objects(view, "selectedlines", targets);
    } catch (...) {
        return;
    }
    if (targets.empty()) return;
    // Set on all targets before the first change and cleared on all after the last, so the whole
    // group is marked during the transaction.
    for (t_object *o : targets) object_attr_setchar(o, sym("editactive"), 1);
    t_object *patcher = patcherview_get_patcher(view);
    t_object *controller = patcher ? jpatcher_get_controller(patcher) : nullptr;
    // Zero means no transaction was begun here, and then none may be ended at the bottom.
    const int32_t began =
        controller
            ? jpatchercontroller_begintransaction_key_ifnotreplaying(controller, "colorchange")
            : 0;
    t_atom values[4];
    for (int i = 0; i < 4; ++i) atom_setfloat(&values[i], rgba[i]);
    for (t_object *o : targets) {
        t_symbol *name = colour_attribute_of(o);
        // With a controller each change goes through it and so falls inside the transaction.
        // Without one the attribute is set directly.
        if (controller) {
            t_atom which;
            atom_setobj(&which, o);
            jpatchercontroller_setattr(controller, 1, &which, name, 0, 4, values);
        } else {
            object_attr_setvalueof(o, name, 4, values);
        }
    }
    for (t_object *o : targets) object_attr_setchar(o, sym("editactive"), 0);
    if (began) object_method(controller, sym("endtransaction"));
}

}  // namespace

void colorpanel_colorchanged(t_object *p, const double *rgba) noexcept
{
    // The class is checked by name before the cast, so a call with some other object does nothing.
    if (!p || !rgba || object_classname(p) != sym("colorpanel")) return;
    auto *x = reinterpret_cast<t_colorpanel *>(p);
    std::copy(rgba, rgba + 4, x->colour);
    // A client takes the colour alone: the selection is not touched while there is one. The client
    // gets a pointer to the panel's stored copy.
    if (x->client) {
        object_notify(x, sym("colorchanged"), x->colour);
        return;
    }
    apply_to_selection(x->colour);
}

void colorpanel_attach(t_object *client, const double *rgba, int32_t show) noexcept
{
    t_colorpanel *x = panel;
    if (!x) return;
    if (!rgba) {
        // Tracking stops whichever client is passed, but the next line detaches only the current
        // one, so a former client cannot push out its successor.
        if (x->tracking || x->timer) stop_tracking(x);
        if (client && client == x->client) detach_client(x);
        return;
    }
    // The same client attaching again gets no messages, only the new colour. A null client with a
    // colour leaves the panel without one, and picks then go to the selection.
    if (client != x->client) {
        detach_client(x);
        x->client = client;
        if (client) {
            // Attached before the notification, so the new client hears "panelattaching". The
            // panel still holds the previous colour at that moment, as the new one is copied
            // below.
            object_attach_byptr_register(client, x, sym("nobox"));
            object_notify(x, sym("panelattaching"), nullptr);
        }
    }
    std::copy(rgba, rgba + 4, x->colour);
    if (show) {
        // A window already there only needs its box recoloured. make_window gives a new box the
        // colour itself, which is why the copy above comes first.
        if (x->window) set_box_colour(x);
        else make_window(x);
        if (x->window) object_method(x->window, sym("vis"));
        x->shown = 1;
    } else {
        set_box_colour(x);
    }
}

t_object *colorpanel_get(void) noexcept
{
    return panel ? &panel->ob : nullptr;
}

t_object *colorpanel_window(void) noexcept
{
    return panel ? panel->window : nullptr;
}

t_object *colorpanel_selectorbox(void) noexcept
{
    return panel ? panel->selectorBox : nullptr;
}

t_object *colorpanel_client(void) noexcept
{
    return panel ? panel->client : nullptr;
}

void colorpanel_starttracking(void) noexcept
{
    if (!panel) return;
    try {
        // The timer is kept and restarted for later gestures. If making it throws, the panel is
        // left as it was and no tracking begins.
        if (!panel->timer) panel->timer = new ColorPanelMouseTrackTimer(panel);
    } catch (...) {
        return;
    }
    panel->timer->armed = true;
    panel->timer->startTimer(100);
    panel->tracking = 1;
}

void colorpanel_stoptracking(void) noexcept
{
    if (panel) stop_tracking(panel);
}

int32_t colorpanel_istracking(void) noexcept
{
    return panel && panel->tracking ? 1 : 0;
}

void colorpanel_initclass(void) noexcept
{
    if (panel_class) return;
    t_class *c = class_new("colorpanel", nullptr, nullptr, sizeof(t_colorpanel), nullptr, 0);
    if (!c) return;
    class_addmethod(c, as_method(panel_colorchanged), "colorchanged", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(panel_panelclosing), "panelclosing", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(panel_notify), "notify", ZOL_ARG_CANT, 0);
    // A failure leaves panel_class null, so a later call tries again from the start.
    if (class_register(sym("nobox"), c) != ZOL_ERR_NONE) return;
    panel_class = c;
    // The class has no constructor or free method, so the one panel is made here directly from the
    // class.
    panel = static_cast<t_colorpanel *>(object_alloc(c));
    if (panel) object_register(sym("nobox"), symbol_unique(), panel);
}

void colors_initclasses(void) noexcept
{
    colorselector_initclass();
    colorpanel_initclass();
    colorproxy_initclass();
}
