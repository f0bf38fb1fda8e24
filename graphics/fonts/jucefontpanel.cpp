// SPDX-License-Identifier: GPL-3.0-or-later
/* The font panel window's object (see jucefontpanel.h). The window is reached by class name:
   it belongs to the window layer above this one. */
#include "graphics/fonts/jucefontpanel.h"

#include <cmath>

#include "graphics/fonts/FontPanelColorProvider.h"
#include "graphics/fonts/panel/FontPanelComponent.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_jfont.h"

namespace {
namespace jucefontpanel_local {

// Pairs one chooser component with one window object and passes requests on to whichever of the
// two exists. The class is registered on demand, a panel is then built with its chooser first and
// its window second, and freeing takes the two apart in the reverse order. Most callers go through
// a single shared panel, which is made lazily and freed by a quit task; freeing clears the shared
// pointer, so a later request can build a new one. Public functions that take an object check its
// class first and answer null, 0 or nothing for anything else.
struct t_jucefontpanel {
    t_object ob;
    FontPanelComponent *component;  // owned
    t_object *window;               // owned
    char attached;                  // to the application object
    t_jucefontpanel_shown shown;
};

// Set only after registration has finished, so a non-null value means the class is complete and
// ready to allocate from.
t_class *panel_class = nullptr;
// Set by jucefontpanel_getshared and cleared by jucefontpanel_free, so it does not outlast the
// panel it points to.
t_jucefontpanel *shared = nullptr;

// Symbols are unique per name, so comparing pointers is enough. The cast relies on ob staying the
// first member of the struct.
t_jucefontpanel *panel_of(t_object *x)
{
    return x && object_classname(x) == gensym("jucefontpanel")
               ? reinterpret_cast<t_jucefontpanel *>(x)
               : nullptr;
}

// Looked up on each call, not cached, because the symbol may be bound to nothing; callers have to
// allow for null.
t_object *application()
{
    return gensym("zol")->s_thing;
}

// The local array holds four atoms, so count must not exceed 4.
t_zol_err give_floats(const double *values, int32_t count, int32_t *ac, t_atom **av)
{
    t_atom atoms[4];
    for (int32_t i = 0; i < count; ++i) atom_setfloat(&atoms[i], values[i]);
    return atom_copytooutarray(count, atoms, ac, av);
}

// Where the component shows on the screen; a panel never shown is placed at 100, 100.
t_zol_err windowrect_get(t_jucefontpanel *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    double rect[4] = {0, 0, 0, 0};
    if (FontPanelComponent *c = x->component) {
        juce::Point<int> at = c->getScreenPosition();
        // Both conditions are needed: a hidden panel that has been moved keeps its real position,
        // and one showing at the origin still reports 0, 0.
        if (!c->isShowing() && at.isOrigin()) at = {100, 100};
        rect[0] = at.x;
        rect[1] = at.y;
        rect[2] = c->getWidth();
        rect[3] = c->getHeight();
    }
    return give_floats(rect, 4, ac, av);
}

t_zol_err windowrect_set(t_jucefontpanel *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    // The four values are left, top, width and height; a shorter list is refused before any of
    // them is read.
    if (ac < 4 || !av) return ZOL_ERR_GENERIC;
    if (!x->component) return ZOL_ERR_NONE;
    const double left = atom_getfloat(&av[0]), top = atom_getfloat(&av[1]);
    // The edges are rounded outwards so that the whole-pixel rectangle covers the requested one:
    // left 10.4 and width 100.2 give x0 = 10 and x1 = ceil(110.6) = 111, a width of 101.
    const auto x0 = static_cast<int>(std::floor(left));
    const auto y0 = static_cast<int>(std::floor(top));
    const auto x1 = static_cast<int>(std::ceil(left + atom_getfloat(&av[2])));
    const auto y1 = static_cast<int>(std::ceil(top + atom_getfloat(&av[3])));
    x->component->setBounds(x0, y0, x1 - x0, y1 - y0);
    return ZOL_ERR_NONE;
}

t_zol_err bgcolor_get(t_jucefontpanel *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    // Read from the provider at each query, so the answer follows a theme change once the provider
    // has been updated. Channels of 0 to 255 become 0.0 to 1.0, 51 becoming 0.2.
    const juce::Colour c =
        FontPanelColorProvider::getInstance().colour(FontPanelColorProvider::background);
    const double rgba[4] = {c.getRed() / 255.0, c.getGreen() / 255.0, c.getBlue() / 255.0,
                            c.getAlpha() / 255.0};
    return give_floats(rgba, 4, ac, av);
}

t_zol_err title_get(t_jucefontpanel *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    t_atom title;
    atom_setsym(&title, gensym("Fonts"));
    return atom_copytooutarray(1, &title, ac, av);
}

// The setter for attributes whose value is computed: an attempt to set one gets an error, not
// silent acceptance.
t_zol_err refuse_set(t_jucefontpanel *, t_object *, int32_t, t_atom *) noexcept
{
    return ZOL_ERR_GENERIC;
}

// The answer travels through out and the return value is null either way. The panel keeps
// ownership of the component.
void *panel_getcomponent(t_jucefontpanel *x, juce::Component **out) noexcept
{
    if (out) *out = x->component;
    return nullptr;
}

// Only closing the window is enabled.
void *panel_updatecommand(t_jucefontpanel *, t_symbol *command, int32_t *handled) noexcept
{
    // Set for refused commands too, so it is the returned pointer, 1 or null, that tells enabled
    // from disabled.
    if (handled) *handled = 1;
    return command == gensym("close") ? reinterpret_cast<void *>(t_ptr_int(1)) : nullptr;
}

void *panel_notify(t_jucefontpanel *x, t_symbol *, t_symbol *message, void *sender,
                   void *data) noexcept
{
    if (message != gensym("attr_modified") || !sender || sender != application() || !data)
        return nullptr;
    auto *name = static_cast<t_symbol *>(object_method(data, gensym("getname")));
    if (name != gensym("colortheme")) return nullptr;
    // The provider has to be refreshed first: applyColours reads from it and would otherwise copy
    // the old theme into the controls.
    FontPanelColorProvider::getInstance().updateColours();
    if (x->component) {
        x->component->applyColours();
        x->component->repaint();
    }
    return nullptr;
}

void *panel_vis(t_jucefontpanel *x) noexcept
{
    if (x->window) object_method(x->window, gensym("vis"));
    return nullptr;
}

void *panel_invis(t_jucefontpanel *x) noexcept
{
    if (x->window) object_method(x->window, gensym("invis"));
    return nullptr;
}

// Objects made through the class are complete panels, but they do not become the shared one.
void *panel_construct(void) noexcept
{
    return jucefontpanel_new();
}

void jucefontpanel_free(t_jucefontpanel *x) noexcept
{
    if (t_object *app = application(); app && x->attached) object_detach_byptr(x, app);
    x->attached = 0;
    // Only the shared panel has a quit task. Removing it here, together with clearing the pointer,
    // keeps the task from outliving a panel that was freed early.
    if (shared == x) {
        shared = nullptr;
        quittask_remove(as_method(jucefontpanel_quit));
    }
    // The window goes first, so a "getcomponent" it sends while closing down still finds a living
    // component.
    if (x->window) object_free(x->window);
    x->window = nullptr;
    delete x->component;
    x->component = nullptr;
}

// The window, floating and retained: closing it hides it.
t_object *make_window(t_jucefontpanel *x)
{
    t_atom owner;
    atom_setobj(&owner, x);
    auto *window = static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("jwind"), 1, &owner));
    // A panel without a window is still usable: its font can be shown and read back, while "vis"
    // and "invis" do nothing.
    if (!window) return nullptr;
    object_attr_setlong(window, gensym("floating"), 1);
    object_method(window, gensym("retain"));
    return window;
}

}  // namespace jucefontpanel_local
}  // namespace

void jucefontpanel_initclass(void) noexcept
{
    using namespace jucefontpanel_local;
    if (panel_class) return;
    t_class *c = class_new("jucefontpanel", as_method(panel_construct),
                           as_method(jucefontpanel_free), sizeof(t_jucefontpanel), nullptr, 0);
    if (!c) return;
    class_addcodemethod(c, as_method(panel_getcomponent), "getcomponent");
    class_addmethod(c, as_method(panel_notify), "notify", ZOL_ARG_CANT, 0);
    class_addcodemethod(c, as_method(panel_updatecommand), "updatecommand");
    class_addcodemethod(c, as_method(panel_vis), "vis");
    class_addcodemethod(c, as_method(panel_invis), "invis");
    t_symbol *f32 = gensym("float32");
    class_addattr(c, attribute_new("windowrect", f32, 0, as_method(windowrect_get),
                                   as_method(windowrect_set)));
    class_addattr(c, attribute_new("bgcolor", f32, 0, as_method(bgcolor_get),
                                   as_method(refuse_set)));
    t_atom one;
    atom_setlong(&one, 1);
    class_attr_addattr_atoms(c, "bgcolor", "paint", gensym("long"), 0, 1, &one);
    class_addattr(c, attribute_new("title", gensym("symbol"), 0, as_method(title_get),
                                   as_method(refuse_set)));
    class_register(gensym("nobox"), c);
    panel_class = c;
}

t_object *jucefontpanel_new(void) noexcept
{
    using namespace jucefontpanel_local;
    jucefontpanel_initclass();
    if (!panel_class) return nullptr;
    auto *x = static_cast<t_jucefontpanel *>(object_alloc(panel_class));
    if (!x) return nullptr;
    // Empty symbols, not null ones, so that jucefontpanel_lastshown gives readable names before
    // any font has been shown.
    x->shown = {gensym(""), gensym(""), 0.0, 0, 0};
    object_register(gensym("nobox"), symbol_unique(), x);
    try {
        x->component = new FontPanelComponent;
    } catch (...) {
        object_free(x);
        return nullptr;
    }
    // Made after the component, because the window receives the panel as its argument and can ask
    // it for the chooser from then on.
    x->window = make_window(x);
    // Success is recorded so that freeing detaches only what was really attached.
    if (t_object *app = application())
        x->attached = object_attach_byptr(x, app) == ZOL_ERR_NONE ? 1 : 0;
    return &x->ob;
}

t_object *jucefontpanel_getshared(void) noexcept
{
    using namespace jucefontpanel_local;
    if (shared) return &shared->ob;
    // A failure leaves shared null, so the next call tries again; the quit task is installed only
    // for a panel that exists.
    shared = panel_of(jucefontpanel_new());
    if (shared) quittask_install(as_method(jucefontpanel_quit), nullptr);
    return shared ? &shared->ob : nullptr;
}

t_object *jucefontpanel_get(void) noexcept
{
    return jucefontpanel_getshared();
}

// Never creates anything, which lets the quit task and the visibility query run without building a
// panel.
t_object *jucefontpanel_ifmade(void) noexcept
{
    return jucefontpanel_local::shared ? &jucefontpanel_local::shared->ob : nullptr;
}

void jucefontpanel_quit(void) noexcept
{
    if (t_object *panel = jucefontpanel_ifmade()) object_free(panel);
}

int32_t jucefontpanel_isvisible(t_object *panel) noexcept
{
    jucefontpanel_local::t_jucefontpanel *x = jucefontpanel_local::panel_of(panel);
    // isShowing takes the parents into account, so a hidden window gives 0 even though the
    // component itself is still marked visible.
    return x && x->component && x->component->isShowing() ? 1 : 0;
}

void jucefontpanel_showfont(t_object *panel, t_symbol *family, t_symbol *style, double size,
                            int32_t fixedwidth) noexcept
{
    jucefontpanel_local::t_jucefontpanel *x = jucefontpanel_local::panel_of(panel);
    if (!x) return;
    t_jucefontpanel_shown &s = x->shown;
    // Recorded before the chooser is touched, so the request is remembered even when there is no
    // component or showing it fails. The right side is built before the assignment, so count goes
    // from its old value, say 2, to 3.
    s = {family ? family : gensym(""), style ? style : gensym(""), size, fixedwidth,
         s.count + 1};
    if (!x->component) return;
    try {
        x->component->setCurrentFont(juce::String::fromUTF8(s.family->s_name),
                                     juce::String::fromUTF8(s.style->s_name),
                                     static_cast<float>(size), fixedwidth != 0);
    } catch (...) {
        // Out of memory: the chooser keeps what it showed.
    }
}

t_jucefontpanel_shown jucefontpanel_lastshown(t_object *panel) noexcept
{
    jucefontpanel_local::t_jucefontpanel *x = jucefontpanel_local::panel_of(panel);
    // Null symbols mark "not a panel", unlike the empty symbols of a panel that has shown nothing.
    if (!x) return {nullptr, nullptr, 0.0, 0, 0};
    return x->shown;
}

t_object *jucefontpanel_window(t_object *panel) noexcept
{
    jucefontpanel_local::t_jucefontpanel *x = jucefontpanel_local::panel_of(panel);
    return x ? x->window : nullptr;
}

FontPanelComponent *jucefontpanel_component(t_object *panel) noexcept
{
    jucefontpanel_local::t_jucefontpanel *x = jucefontpanel_local::panel_of(panel);
    return x ? x->component : nullptr;
}

void fontpanel_show(int32_t flag) noexcept
{
    // Goes through the shared panel, so either value of flag creates it when there is none.
    if (t_object *panel = jucefontpanel_getshared())
        object_method(panel, gensym(flag ? "vis" : "invis"));
}

int32_t fontpanel_isvisible(void) noexcept
{
    t_object *panel = jucefontpanel_ifmade();
    return panel ? jucefontpanel_isvisible(panel) : 0;
}

void fontpanel_setcurrentfont(const char *name, double size, int32_t fixedwidth,
                              int32_t mask) noexcept
{
    t_object *panel = jucefontpanel_getshared();
    if (!panel || !jucefontpanel_component(panel)) return;
    t_symbol *family = nullptr, *style = nullptr;
    // With a null or empty name both symbols stay null and are turned into blanks below.
    if (name && *name) jfont_resolvefamily(gensym(name), &family, &style);
    t_symbol *blank = gensym("");
    // A mask of 6 (2 + 4) passes the family on, blanks the style and sends size 0; fixedwidth is
    // passed on whatever the mask.
    jucefontpanel_showfont(panel, (mask & 1) || !family ? blank : family,
                           (mask & 2) || !style ? blank : style, (mask & 4) ? 0.0 : size,
                           fixedwidth);
}
