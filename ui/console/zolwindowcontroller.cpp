// SPDX-License-Identifier: GPL-3.0-or-later
/* The console controller: making its locked console patcher with the list box in it, showing
   it in the console window (at the stored rectangle, kept wholly on the screen) or in a
   sidebar, laying the search rows and the list out, hearing the patcher's free and keeping the
   console preferences. The one global controller is the console window's; its window's
   closing frees the patcher, and then the controller. Commands are in
   zolwindowcontroller_commands.cpp, the search rows in zolwindowcontroller_rows.cpp. Main
   thread. */
#include "ui/console/zolwindowcontroller_internal.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <new>

#include "kernel/object/classes/method_cast.h"
#include "graphics/fonts/fontpanel_attributes.h"
#include "kernel/object/objects/liveobject_check.h"
#include "ui/console/EventViewerComponent.h"
#include "ui/console/zolviewerbox_internal.h"
#include "ui/console/zolwindow_internal.h"
#include "ui/console/zolwindowcontroller_record.h"
#include "ui/windows/frames/windowpatcher.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_fileformat.h"
#include "zol_jbox.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_prefs.h"
#include "zol_string.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace {
namespace zolwindowcontroller_local {

// Null until zolwindowcontroller_initclass has registered the class, and as_controller answers
// null for any object until then.
t_class *controller_class = nullptr;
// The console window's controller, or null while there is none. It is set by zolwindow_openwindow;
// quit, the patcher's free and controller_free each clear it, so it does not outlive the object.
// Comparing it with x is how the methods tell the window's controller from a sidebar's.
t_zolwindowcontroller *global_controller = nullptr;

// Storage handed to the preference options in define_preferences. controller_new copies both
// values into a window's controller, so a later change of the preference does not reach a
// controller that already exists.
char showtime_pref = 0;
char showonlyerrors_pref = 0;

constexpr double least_font_size = 0.0;  // sizes at or below it are refused
constexpr double default_font_size = 12.0;

// Checks by class name, so callers may pass an object of another class and get null. The name is
// read from the object itself, so x must be null or still live.
t_zolwindowcontroller *as_controller(t_object *x)
{
    static t_symbol *const name = gensym("zolwindowcontroller");
    return x && controller_class && object_classname(x) == name
               ? reinterpret_cast<t_zolwindowcontroller *>(x)
               : nullptr;
}

// The application object is whatever is bound to the symbol "zol". Null when nothing is bound or
// the bound object is gone, so every caller tests the answer.
t_object *application()
{
    t_symbol *zol = gensym("zol");
    auto *thing = static_cast<t_object *>(zol->s_thing);
    return thing && liveobject_check(thing) ? thing : nullptr;
}

// Left, top, width and height of the console window. The stored value counts only with exactly
// four atoms; otherwise the default stands. Width and height are raised to at least 100: a stored
// 10 20 50 300 becomes 10 20 100 300.
std::array<double, 4> stored_rect()
{
    std::array<double, 4> rect = {730.0, 100.0, 575.0, 480.0};
    int32_t count = 0;
    t_atom *atoms = nullptr;
    if (preferences_getatoms("zolwindow_rect", &count, &atoms) == ZOL_ERR_NONE && count == 4)
        for (size_t i = 0; i < 4; ++i) rect[i] = atom_getfloat(atoms + i);
    // Freed apart from the test above, since a list of the wrong length is also a block to
    // release.
    if (atoms) sysmem_freeptr(atoms);
    rect[2] = std::max(100.0, rect[2]);
    rect[3] = std::max(100.0, rect[3]);
    return rect;
}

// The user area of the display the rectangle's middle is on, or the main display's.
bool user_area_of(const std::array<double, 4> &rect, double area[4])
{
    // Without a JUCE message manager there is no desktop to ask. False leaves area unset, and
    // build then keeps the stored rectangle as it is.
    if (!juce::MessageManager::getInstanceWithoutCreating()) return false;
    const juce::Displays &displays = juce::Desktop::getInstance().getDisplays();
    // The middle decides, so a window lying across two displays belongs to the one holding its
    // centre. For the default rectangle that is 730 + 287.5 and 100 + 240, cut to the point 1017,
    // 340.
    const juce::Point<int> middle(int(rect[0] + rect[2] / 2), int(rect[1] + rect[3] / 2));
    const juce::Displays::Display *display = displays.getDisplayForPoint(middle);
    if (!display) display = displays.getPrimaryDisplay();
    if (!display || display->userArea.isEmpty()) return false;
    const juce::Rectangle<int> r = display->userArea;
    area[0] = r.getX();
    area[1] = r.getY();
    area[2] = r.getWidth();
    area[3] = r.getHeight();
    return true;
}

// An empty stored name counts as not set and gives Arial.
t_symbol *stored_fontname()
{
    t_symbol *name = preferences_getsym("zolwindow_fontname");
    return name && name->s_name[0] ? name : gensym("Arial");
}

// The first atom is the size. A missing preference, or a size of 0 or less, gives 12.
double stored_fontsize()
{
    int32_t count = 0;
    t_atom *atoms = nullptr;
    double size = default_font_size;
    if (preferences_getatoms("zolwindow_fontsize", &count, &atoms) == ZOL_ERR_NONE && count > 0)
        size = atom_getfloat(atoms);
    if (atoms) sysmem_freeptr(atoms);
    return size > least_font_size ? size : default_font_size;
}

// Makes the patcher, puts the list box in it and ties both to the controller. It reports failure
// by leaving x->patcher null, which controller_new tests; a missing list box is tolerated, and the
// methods that use x->viewer check it first.
void build(t_zolwindowcontroller *x)
{
    std::array<double, 4> rect = stored_rect();
    double area[4];
    // A window's rectangle is moved onto the display before the patcher text is written from it. A
    // sidebar has no window of its own to place, so its rectangle is used unchanged.
    if (!x->sidebar && user_area_of(rect, area)) consolewindow_fitrect(rect.data(), area);
    char text[512];
    zolwindowcontroller_patchertext(text, sizeof text, rect.data(), "",
                                    x->sidebar ? "sidebarzolwindow" : "standalonezolwindow");
    t_object *patcher = windowpatcher_new(text, symbol_tr(gensym("Zol Runtime")));
    if (!patcher) return;
    object_attr_setlong(patcher, gensym("locked"), 1);
    object_attr_setlong(patcher, gensym("enablehscroll"), 0);
    object_attr_setlong(patcher, gensym("enablevscroll"), 0);
    // The box first covers the whole patcher, in patcher coordinates from 0, 0.
    // zolwindowcontroller_layout gives it its real place once a view exists.
    const double inside[4] = {0.0, 0.0, rect[2], rect[3]};
    zolwindowcontroller_viewertext(text, sizeof text, inside, stored_fontname()->s_name,
                                   stored_fontsize());
    t_object *viewer = newobject_strformat(patcher, "%s", text);
    // The controller's own font attributes start from the same stored values that were just
    // written into the box text, so the two agree from the beginning.
    object_attr_setsym(x, gensym("fontname"), stored_fontname());
    object_attr_setfloat(x, gensym("fontsize"), stored_fontsize());
    x->patcher = patcher;
    x->viewer = zolviewerbox_check(viewer);
    // Lets controller_notify hear the patcher's "free", which is how closing the window ends the
    // controller.
    object_attach_byptr_register(x, patcher, gensym("nobox"));
    if (x->viewer) zolviewerbox_setcontroller(x->viewer, &x->ob);
}

// On any failure the half-built object goes through object_free, so controller_free has to cope
// with null rows, listener, patcher and viewer. object_alloc zeroes the record, which is what
// makes those null tests valid.
void *controller_new(t_atom_long sidebar) noexcept
{
    auto *x = static_cast<t_zolwindowcontroller *>(object_alloc(controller_class));
    if (!x) return nullptr;
    x->sidebar = sidebar ? 1 : 0;
    // A sidebar starts with both options off, whatever the console window's preferences say.
    x->onlyerrors = x->sidebar ? 0 : showonlyerrors_pref;
    x->showtimestamps = x->sidebar ? 0 : showtime_pref;
    x->now = 1;
    x->searchrows = new (std::nothrow) std::vector<searchrow *>();
    x->listened = new (std::nothrow) juce::Component::SafePointer<juce::Component>();
    if (!x->searchrows || !x->listened) {
        object_free(x);
        return nullptr;
    }
    build(x);
    if (!x->patcher) {
        object_free(x);
        return nullptr;
    }
    return x;
}

// The listened component may have been deleted already; the SafePointer then reads null and there
// is nothing to unregister from, but the listener is still ours to delete. Calling it twice is
// harmless, as the pointer is cleared.
void stop_listening(t_zolwindowcontroller *x)
{
    if (!x->listener) return;
    if (x->listened)
        if (juce::Component *c = x->listened->getComponent()) c->removeComponentListener(x->listener);
    delete x->listener;
    x->listener = nullptr;
}

void controller_free(t_zolwindowcontroller *x) noexcept
{
    // First, because the listener's callback holds a plain pointer to this controller and would
    // lay out a half-freed object.
    stop_listening(x);
    zolwindowcontroller_freerows(x);
    delete x->searchrows;
    x->searchrows = nullptr;
    delete x->listened;
    x->listened = nullptr;
    if (x->rootpatcherview && liveobject_check(x->rootpatcherview))
        object_detach_byptr(x, x->rootpatcherview);
    // Freeing the patcher would send "free" back here, and patcher_gone would free the controller
    // a second time. So the field is cleared and the controller detached before object_free. The
    // list box lives in that patcher and is told to drop its controller before both go.
    if (t_object *patcher = x->patcher) {
        x->patcher = nullptr;
        object_detach_byptr(x, patcher);
        if (x->viewer) zolviewerbox_setcontroller(x->viewer, nullptr);
        object_free(patcher);
    }
    if (global_controller == x) global_controller = nullptr;
}

// The patcher was freed by someone else, as when its window closes. Clearing x->patcher makes
// controller_free skip its own freeing of the patcher. x is gone when this returns, so the caller
// must not touch it again.
void patcher_gone(t_zolwindowcontroller *x)
{
    object_detach_byptr(x, x->patcher);
    x->patcher = nullptr;
    x->viewer = nullptr;
    x->patcherview = nullptr;
    if (global_controller == x) {
        stop_listening(x);
        global_controller = nullptr;
        // A close while the application is quitting leaves "zolatstartup" at the 1 that
        // zolwindow_openwindow stored; a close at any other time sets it to 0. With no application
        // object the close counts as an ordinary one.
        t_object *app = application();
        if (!app || object_attr_getlong(app, gensym("quitting")) == 0)
            preferences_setchar("zolatstartup", 0);
    }
    object_free(x);
}

// The data of an "attr_modified" notice is the attribute object. A null attribute gives a null
// name, which matches none of the names compared in controller_notify.
t_symbol *attribute_name(void *attribute)
{
    return attribute ? static_cast<t_symbol *>(object_method(attribute, gensym("getname")))
                     : nullptr;
}

t_object *patcher_of_view(t_object *view)
{
    return view && liveobject_check(view)
               ? static_cast<t_object *>(object_attr_getobj(view, gensym("patcher")))
               : nullptr;
}

// Shown in a window's drawer: that window's root view is the one whose tabs it follows.
void in_drawer(t_zolwindowcontroller *x, t_object *rootpatcher)
{
    // The controller now counts as a sidebar however it was made, so
    // zolwindowcontroller_getlistwindow no longer sends "vis" to its patcher.
    x->sidebar = 1;
    x->rootpatcher = rootpatcher;
    t_object *root = nullptr;
    // The view writes its root view into root, which stays null if it writes nothing.
    object_method(x->patcherview, gensym("rootpatcherview"), &root);
    if (root && !liveobject_check(root)) root = nullptr;
    // The same root again must not be attached twice. For a new one the old root is let go first,
    // if it still lives, so that tab changes are heard from a single window.
    if (root != x->rootpatcherview) {
        if (x->rootpatcherview && liveobject_check(x->rootpatcherview))
            object_detach_byptr(x, x->rootpatcherview);
        x->rootpatcherview = root;
        if (root) object_attach_byptr_register(x, root, gensym("nobox"));
    }
    zolwindowcontroller_layout(&x->ob);
}

// The window that became active shows the console: its new lines count as seen.
void window_activated(t_zolwindowcontroller *x, t_object *app)
{
    // Only the console window's controller answers this, and only while its view exists.
    if (global_controller != x || !x->patcherview) return;
    auto *window = static_cast<t_object *>(object_attr_getobj(app, gensym("activewindow")));
    // The active window can be of any kind, so it is asked for "getassoc" only after it is known
    // to have that method. The associated object must be this controller's own view.
    if (!window || !liveobject_check(window) || !zgetfn(window, gensym("getassoc"))) return;
    if (object_method(window, gensym("getassoc")) != x->patcherview) return;
    // Peeking does not create the model just because a window was activated.
    if (t_zolwindow *console = zolwindow_peek())
        object_notify(console, gensym("zolwindow_updated"), nullptr);
}

// Messages are told apart by name and sender together, since "free" arrives from the patcher, the
// view and the root view and means something different for each. A null sender is ignored;
// otherwise it would match a field that is null.
void *controller_notify(t_zolwindowcontroller *x, t_symbol *, t_symbol *msg, void *sender,
                        void *data) noexcept
{
    if (!sender) return nullptr;
    // Tested first and left at once: patcher_gone frees x.
    if (msg == gensym("free") && sender == x->patcher) {
        patcher_gone(x);
        return nullptr;
    }
    if (msg == gensym("attr_modified")) {
        t_symbol *name = attribute_name(data);
        // The view changed size, so the search rows and the list are fitted to it again.
        if (sender == x->patcherview && name == gensym("rect"))
            zolwindowcontroller_layout(&x->ob);
        else if (sender == application() && name == gensym("activewindow"))
            window_activated(x, static_cast<t_object *>(sender));
        return nullptr;
    }
    if (msg == gensym("indrawer") && sender == x->patcherview) {
        in_drawer(x, static_cast<t_object *>(data));
        return nullptr;
    }
    if (msg == gensym("activetabviewchanged") && sender == x->rootpatcherview) {
        zolwindowcontroller_followtab(x, patcher_of_view(static_cast<t_object *>(data)));
        return nullptr;
    }
    // Only the view went; the patcher and the controller stay. With the field cleared, the next
    // zolwindowcontroller_getlistwindow looks for or makes another view.
    if (msg == gensym("free") && sender == x->patcherview) {
        x->patcherview = nullptr;
        return nullptr;
    }
    // The root patcher is known through its root view, so both are forgotten together.
    if (msg == gensym("free") && sender == x->rootpatcherview) {
        x->rootpatcherview = nullptr;
        x->rootpatcher = nullptr;
    }
    return nullptr;
}

// The controller's own font, given to the list box; the console window's is kept too.
void *controller_fontinfochanged(t_zolwindowcontroller *x) noexcept
{
    t_symbol *name = object_attr_getsym(x, gensym("fontname"));
    const double size = object_attr_getfloat(x, gensym("fontsize"));
    // An empty name or a size of 0 or less is not passed on, so the list box keeps its present
    // font for that part.
    if (x->viewer) {
        if (name && name->s_name[0]) object_attr_setsym(x->viewer, gensym("fontname"), name);
        if (size > least_font_size) object_attr_setfloat(x->viewer, gensym("fontsize"), size);
    }
    // A sidebar's font change stays with that sidebar. An empty name may be stored here;
    // stored_fontname reads it back as Arial.
    if (global_controller == x) {
        if (name) preferences_setsym("zolwindow_fontname", name);
        if (size > least_font_size) {
            t_atom a;
            atom_setfloat(&a, size);
            preferences_setatoms("zolwindow_fontsize", 1, &a);
        }
    }
    return nullptr;
}

// The box of the object that posted the first selected line; an error without one.
t_zol_err selectedboxes_get(t_zolwindowcontroller *x, t_object *, int32_t *ac,
                            t_atom **av) noexcept
{
    const t_zolwindow_line *line =
        x->viewer && zolviewerbox_rowmodel(x->viewer) ? zolviewerbox_firstselectedline(x->viewer)
                                                      : nullptr;
    // Looks the object up without entering it. A line can outlive the object that posted it, and
    // the result is then null and the getter answers an error instead of using the old pointer.
    t_object *object = line ? zolwindow_knownobject(line->object, 0) : nullptr;
    t_object *box = nullptr;
    if (!object || object_obex_lookup(object, gensym("#B"), &box) != ZOL_ERR_NONE || !box)
        return ZOL_ERR_GENERIC;
    char alloc = 0;
    // The atom may be the caller's own or a block made by atom_alloc, which the caller then owns.
    if (!ac || !av || atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    atom_setobj(*av, box);
    *ac = 1;
    return ZOL_ERR_NONE;
}

void *controller_refreshcommands(t_zolwindowcontroller *x) noexcept
{
    t_object *view = x->patcher ? jpatcher_get_firstview(x->patcher) : nullptr;
    // The view is asked only if it has the method.
    if (view && zgetfn(view, gensym("commandupdate"))) object_method(view, gensym("commandupdate"));
    return nullptr;
}

void *controller_performsearch(t_zolwindowcontroller *x, const char *text) noexcept
{
    if (!x->viewer) return nullptr;
    // A null text becomes the empty filter. Setting the filter and redrawing are separate steps,
    // so the refresh must follow it.
    object_method(x->viewer, gensym("textfilter"), text ? text : "");
    zolviewerbox_refresh(x->viewer);
    return nullptr;
}

// Every command is the controller's to answer: one it does not have is disabled.
void *controller_updatecommand(t_zolwindowcontroller *x, t_symbol *command,
                               int32_t *handled) noexcept
{
    if (handled) *handled = 1;
    // The enabled state travels back as a pointer-sized number, and a null command answers 0.
    return reinterpret_cast<void *>(t_ptr_int(command ? object_commandenabled(x, command) : 0));
}

void *controller_saveto(t_zolwindowcontroller *x, const char *name, t_ptr_int path) noexcept
{
    // The path id arrives pointer-wide from the message call and is narrowed to the 16 bits that
    // zolwindowcontroller_saveto takes. Its error code goes back as the method's result.
    return reinterpret_cast<void *>(t_ptr_int(zolwindowcontroller_saveto(x, name, int16_t(path))));
}

void *controller_getonlyerrors(t_zolwindowcontroller *x) noexcept
{
    return reinterpret_cast<void *>(t_ptr_int(x->onlyerrors));
}

void *controller_caninspect(t_zolwindowcontroller *) noexcept
{
    return reinterpret_cast<void *>(t_ptr_int(1));
}

void *controller_getdefext(t_zolwindowcontroller *, t_symbol **out) noexcept
{
    if (out) *out = gensym(".txt");
    return nullptr;
}

void *controller_getdeftype(t_zolwindowcontroller *, t_fourcc *out) noexcept
{
    if (out) *out = ZOL_FILETYPE_TEXT;
    return nullptr;
}

// Offers a single type, so the caller's array needs room for at least one entry. Either pointer
// may be null and is then skipped.
void *controller_gettypelist(t_zolwindowcontroller *, int16_t *count, t_fourcc *types) noexcept
{
    if (count) *count = 1;
    if (types) types[0] = ZOL_FILETYPE_TEXT;
    return nullptr;
}

// Exposes a pointer field by its offset, without a getter. Users cannot write it, because the
// controller attaches to and detaches from these objects as the fields change, and an outside
// write would skip that.
void add_object_attribute(t_class *c, const char *name, size_t offset)
{
    class_addattr(c, attr_offset_new(name, gensym("object"), ZOL_ATTR_USER_NOT_WRITABLE, nullptr,
                                     nullptr, offset));
}

// These fields have no setter of their own: a write lands directly in the record and triggers
// nothing in this class.
void add_char_attribute(t_class *c, const char *name, size_t offset)
{
    class_addattr(c, attr_offset_new(name, gensym("char"), 0, nullptr, nullptr, offset));
}

// Out of range: refused, the old value stays.
t_zol_err fontsize_set(void *, t_object *, int32_t ac, t_atom *av) noexcept;
t_zol_err fontsize_get(void *, t_object *, int32_t *ac, t_atom **av) noexcept;
t_zol_err fontname_set(void *, t_object *, int32_t ac, t_atom *av) noexcept;
t_zol_err fontname_get(void *, t_object *, int32_t *ac, t_atom **av) noexcept;

// The values behind the two font preferences, shared by the process. font_name stays null until
// the preference is first set, and the getter then answers Arial; once set to an empty name it
// answers that empty name.
t_symbol *font_name = nullptr;
double font_size = default_font_size;

t_zol_err fontsize_set(void *, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_GENERIC;
    // A symbol or an object is refused here, before atom_getfloat could turn it into a number.
    const long type = atom_gettype(av);
    if (type != atomtype_long && type != atomtype_float) return ZOL_ERR_GENERIC;
    const double size = atom_getfloat(av);
    // Written as a negated comparison so that NaN is refused along with 0 and negative sizes.
    if (!(size > least_font_size)) return ZOL_ERR_GENERIC;
    font_size = size;
    return ZOL_ERR_NONE;
}

t_zol_err fontsize_get(void *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    atom_setfloat(*av, font_size);
    *ac = 1;
    return ZOL_ERR_NONE;
}

// An empty list sets the empty name. An atom may also hold a string object, which
// zolwindowcontroller_atomname turns into a symbol.
t_zol_err fontname_set(void *, t_object *, int32_t ac, t_atom *av) noexcept
{
    font_name = ac > 0 && av ? zolwindowcontroller_atomname(av) : gensym("");
    return ZOL_ERR_NONE;
}

t_zol_err fontname_get(void *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    atom_setsym(*av, font_name ? font_name : gensym("Arial"));
    *ac = 1;
    return ZOL_ERR_NONE;
}

void define_preferences()
{
    preferences_define("zolwindow_fontname", "symbol", "Zol Console Font Name", "font",
                       "Console", 0, as_method(fontname_get), as_method(fontname_set), 0);
    // A whole size in the window; a stored fractional size from an older file still reads.
    preferences_define("zolwindow_fontsize", "long", "Zol Console Font Size", nullptr,
                       "Console", 0, as_method(fontsize_get), as_method(fontsize_set), 0);
    preferences_defineoption("zolwindow_showtime", "Zol Console Show Message Time", "Console",
                             &showtime_pref, nullptr, ZOL_PREFS_INVISIBLE);
    preferences_defineoption("zolwindow_showonlyerrors", "Zol Console Show Only Errors",
                             "Console", &showonlyerrors_pref, nullptr, ZOL_PREFS_INVISIBLE);
}

}  // namespace zolwindowcontroller_local
}  // namespace

using namespace zolwindowcontroller_local;

// Runs its body once: a second call finds controller_class set. If class_new fails the pointer
// stays null, so a later call tries again.
void zolwindowcontroller_initclass(void) noexcept
{
    if (controller_class) return;
    // build creates a "zolviewerbox" by its class name, so that class has to exist before the
    // first controller does.
    zolviewerbox_initclass();
    t_class *c = class_new("zolwindowcontroller", as_method(controller_new),
                           as_method(controller_free), sizeof(t_zolwindowcontroller), nullptr,
                           ZOL_ARG_DEFLONG, 0);
    if (!c) return;
    class_addcodemethod(c, as_method(controller_notify), "notify");
    class_addcodemethod(c, as_method(controller_refreshcommands), "refreshcommands");
    class_addcodemethod(c, as_method(controller_performsearch), "performsearch");
    class_addcodemethod(c, as_method(controller_updatecommand), "updatecommand");
    class_addcodemethod(c, as_method(controller_saveto), "saveto");
    class_addcodemethod(c, as_method(controller_getonlyerrors), "getonlyerrors");
    class_addcodemethod(c, as_method(controller_caninspect), "caninspect");
    class_addcodemethod(c, as_method(controller_getdefext), "getdefext");
    class_addcodemethod(c, as_method(controller_getdeftype), "getdeftype");
    class_addcodemethod(c, as_method(controller_gettypelist), "gettypelist");
    class_addcodemethod(c, as_method(controller_fontinfochanged), "fontinfochanged");
    zolwindowcontroller_addcommands(c);
    fontpanel_class_addattributes(c);
    zolwindowcontroller_addrowmessages(c);
    add_object_attribute(c, "patcher", offsetof(t_zolwindowcontroller, patcher));
    add_object_attribute(c, "patcherview", offsetof(t_zolwindowcontroller, patcherview));
    add_object_attribute(c, "rootpatcher", offsetof(t_zolwindowcontroller, rootpatcher));
    add_object_attribute(c, "rootpatcherview", offsetof(t_zolwindowcontroller, rootpatcherview));
    // Has no field behind it: each read works the answer out from the current selection.
    class_addattr(c, attribute_new("selectedboxes", gensym("object"), ZOL_ATTR_NOT_WRITABLE,
                                   as_method(selectedboxes_get), nullptr));
    add_char_attribute(c, "now", offsetof(t_zolwindowcontroller, now));
    add_char_attribute(c, "showtimestamps", offsetof(t_zolwindowcontroller, showtimestamps));
    class_register(gensym("nobox"), c);
    // Set only after the methods and attributes are in place and the class is registered, since a
    // non-null pointer is what lets controllers be made and recognised.
    controller_class = c;
    define_preferences();
}

t_object *zolwindowcontroller_new(int32_t sidebar) noexcept
{
    zolwindowcontroller_initclass();
    if (!controller_class) return nullptr;
    return static_cast<t_object *>(controller_new(sidebar));
}

// Gives the controller's view, making it on the first call. A live view is handed back again, and
// a window's patcher is also told to show itself. Null for another kind of object, without a
// patcher, or when no view could be made.
t_object *zolwindowcontroller_getlistwindow(t_object *object, int32_t sidebar) noexcept
{
    t_zolwindowcontroller *x = as_controller(object);
    if (!x || !x->patcher) return nullptr;
    if (x->patcherview && liveobject_check(x->patcherview)) {
        if (!x->sidebar) object_method(x->patcher, gensym("vis"));
        return x->patcherview;
    }
    t_object *view = nullptr;
    // A sidebar needs a bare view that some other window will hold, so one is created directly.
    // For a window, "vis" makes the patcher open it, and the view is then the patcher's first one;
    // asking for it before "vis" could find none.
    if (sidebar) {
        t_atom a[2];
        atom_setobj(&a[0], x->patcher);
        atom_setsym(&a[1], gensym(""));
        view = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("patcherview"), 2, a));
    } else {
        object_method(x->patcher, gensym("vis"));
        view = jpatcher_get_firstview(x->patcher);
    }
    if (!view) return nullptr;
    object_attr_setobj(view, gensym("owner"), &x->ob);
    object_attr_setlong(view, gensym("listwindow"), 0);
    x->patcherview = view;
    // From here controller_notify hears the view's size changes, its move into a drawer and its
    // free. The field is set first because the notices are matched against it.
    object_attach_byptr_register(x, view, gensym("nobox"));
    if (!sidebar) {
        // The patcher makes its window's view hidden: it is shown here.
        object_method(view, gensym("vis"));
        t_object *window = nullptr;
        object_method(view, gensym("getwind"), &window);
        juce::Component *top = nullptr;
        // The view may name no window, or name itself; in both cases there is no separate window
        // to show or listen to.
        if (window && window != view && liveobject_check(window)) {
            object_method(window, gensym("vis"));
            object_method(window, gensym("getcomponent"), &top);
        }
        // One listener per controller. The component is remembered together with it, since
        // stop_listening needs both to unregister. The captured pointer stays valid because
        // controller_free stops the listener before anything else.
        if (top && x->listened && !x->listener) {
            t_object *self = &x->ob;
            x->listener = new (std::nothrow) ZolWindowControllerComponentListener(
                [self] { zolwindowcontroller_layout(self); });
            if (x->listener) {
                *x->listened = top;
                top->addComponentListener(x->listener);
            }
        }
    }
    // The first layout is asked for directly, as the view may have reached its size before the
    // controller was listening.
    zolwindowcontroller_layout(&x->ob);
    return view;
}

// Makes a new controller on each call and leaves the global one alone. The answer is the view, not
// the controller, which can be reached through the view's "owner".
t_object *zolwindowcontroller_newsidebar(void) noexcept
{
    t_object *x = zolwindowcontroller_new(1);
    return x ? zolwindowcontroller_getlistwindow(x, 1) : nullptr;
}

void zolwindow_openwindow(void) noexcept
{
    // A second call reuses the existing controller and just shows its window again.
    if (!global_controller) {
        global_controller = as_controller(zolwindowcontroller_new(0));
        if (!global_controller) return;
        // Needed to hear "activewindow" changes, which window_activated uses to mark the new lines
        // as seen.
        if (t_object *app = application()) object_attach_byptr(global_controller, app);
    }
    zolwindowcontroller_getlistwindow(&global_controller->ob, 0);
    preferences_setchar("zolatstartup", 1);
}

// The controller goes before the model it displays. controller_free detaches from the patcher
// before freeing it, so patcher_gone does not run and "zolatstartup" keeps its value for the next
// start. The model is closed even if no window was ever opened.
void zolwindowcontroller_quit(void) noexcept
{
    if (t_zolwindowcontroller *x = global_controller) {
        global_controller = nullptr;
        if (t_object *app = application()) object_detach_byptr(x, app);
        object_free(x);
    }
    zolwindow_quit();
}

t_object *zolwindowcontroller_check(t_object *x) noexcept
{
    t_zolwindowcontroller *c = as_controller(x);
    return c ? &c->ob : nullptr;
}

// A symbol atom gives its symbol, and a live string object gives its text as a symbol. Everything
// else, such as a null atom or the number 12, gives the empty symbol; the result is null only if
// the atom itself holds a null symbol.
t_symbol *zolwindowcontroller_atomname(const t_atom *a) noexcept
{
    if (!a) return gensym("");
    if (atom_gettype(a) == atomtype_sym) return atom_getsym(a);
    auto *o = atom_gettype(a) == atomtype_obj ? static_cast<t_object *>(atom_getobj(a)) : nullptr;
    // The object must be known to live before atomisstring and string_getptr look into it.
    if (!o || !liveobject_check(o) || !atomisstring(a)) return gensym("");
    const char *text = string_getptr(reinterpret_cast<t_string *>(o));
    return gensym(text ? text : "");
}

t_object *zolwindowcontroller_global(void) noexcept
{
    return global_controller ? &global_controller->ob : nullptr;
}

// Answers 1 and fills rect when the console window's view is live and gives all four numbers.
// Otherwise it answers 0 and leaves rect untouched, so the caller can keep a default in it.
int32_t zolwindowcontroller_liverect(double rect[4]) noexcept
{
    t_zolwindowcontroller *x = global_controller;
    if (!rect || !x || !x->patcherview || !liveobject_check(x->patcherview)) return 0;
    double shown[4] = {0.0, 0.0, 0.0, 0.0};
    if (object_attr_getdouble_array(x->patcherview, gensym("rect"), 4, shown) != 4) return 0;
    for (int i = 0; i < 4; ++i) rect[i] = shown[i];
    return 1;
}

t_object *zolwindowcontroller_viewer(t_object *object) noexcept
{
    t_zolwindowcontroller *x = as_controller(object);
    return x ? x->viewer : nullptr;
}

int32_t zolwindowcontroller_onlyerrors(t_object *object) noexcept
{
    t_zolwindowcontroller *x = as_controller(object);
    return x && x->onlyerrors ? 1 : 0;
}

// Stacks the search rows at the top, 30 high each, and gives the list box the rest. A 575 by 480
// view with two rows puts the box at 0, 60 with size 575 by 420. Does nothing until both a view
// and a list box exist.
void zolwindowcontroller_layout(t_object *object) noexcept
{
    t_zolwindowcontroller *x = as_controller(object);
    if (!x || !x->patcherview || !x->viewer) return;
    double rect[4] = {0.0, 0.0, 0.0, 0.0};
    object_attr_getdouble_array(x->patcherview, gensym("rect"), 4, rect);
    // A view without a height yet, or one whose rectangle could not be read, leaves everything
    // where it was.
    if (rect[3] < 1.0) return;
    zolwindowcontroller_layoutrows(x, rect[2]);
    const double top = 30.0 * double(x->searchrows ? x->searchrows->size() : 0);
    // When the rows are taller than the view the box gets height 0, not a negative one: five rows
    // in a height of 100 put it at 150.
    t_rect r = {0.0, top, rect[2], std::max(0.0, rect[3] - top)};
    jbox_set_patching_rect(x->viewer, &r);
}

// Handles left and width, then top and height, in the same way. In an area from 0 to 1000, a
// window at 730 with width 575 moves to 425 and keeps its width. With width 1200 it moves to -200,
// is pulled back to 0 and is cut to 1000. Moving comes first so that the size is given up only
// when it cannot fit.
void consolewindow_fitrect(double rect[4], const double area[4]) noexcept
{
    for (int axis = 0; axis < 2; ++axis) {
        const double start = area[axis], length = area[axis + 2];
        double &at = rect[axis], &size = rect[axis + 2];
        if (at + size > start + length) at = start + length - size;  // moved first
        if (at < start) at = start;
        if (at + size > start + length) size = start + length - at;  // then shrunk
    }
}

// Returns what snprintf returns, the full length wanted: a result of size or more means the text
// was cut. A title is inserted without quotes.
int32_t zolwindowcontroller_patchertext(char *out, size_t size, const double rect[4],
                                        const char *title, const char *toolbar) noexcept
{
    // The title joins the dictionary apart when empty here (it holds blanks).
    const bool titled = title && title[0];
    return std::snprintf(out, size,
                         "@defrect %.6f %.6f %.6f %.6f%s%s @bgcolor %.6f %.6f %.6f %.6f "
                         "@presentation 0 @noedit 1 @toolbarid %s @defaultfocusbox thezolviewer",
                         rect[0], rect[1], rect[2], rect[3], titled ? " @title " : "",
                         titled ? title : "", 0.999, 0.999, 0.999, 1.0, toolbar);
}

// The font name is quoted only when it holds a blank, so that it stays one atom: Courier New is
// written in quotes, Arial without. A null name gives Arial, and a size of 12 is written as 12.00.
// The length returned can exceed size when the text was cut.
int32_t zolwindowcontroller_viewertext(char *out, size_t size, const double rect[4],
                                       const char *fontname, double fontsize) noexcept
{
    const bool quoted = fontname && std::strchr(fontname, ' ');
    // The blank before "@varname" keeps "1" and "@varname" two atoms.
    return std::snprintf(out, size,
                         "@zolclass zolviewerbox @patching_rect %.6f %.6f %.6f %.6f @fontname "
                         "%s%s%s @fontsize %.2f @globalzolwindow 1 @showcontextmenu 1 "
                         "@varname thezolviewer ",
                         rect[0], rect[1], rect[2], rect[3], quoted ? "\"" : "",
                         fontname ? fontname : "Arial", quoted ? "\"" : "", fontsize);
}
