// SPDX-License-Identifier: GPL-3.0-or-later
/* The window object "jwind": made with its owner (an object atom), it builds its toolkit
   window, answers the window messages the rest of the system sends by name, and keeps the
   owner the single holder of document state: title, dirty state, scroll bars, visibility and
   file path are proxies of the owner's attributes of the same name. It is attached to its
   owner and to a command target other than the owner, and lets go of either when it hears
   that it is freed. Main thread. */
#include "ui/windows/frames/jwind_internal.h"

#include <cmath>
#include <cstddef>

#include "graphics/desktop/drawable_range.h"
#include "kernel/object/objects/liveobject_check.h"
#include "kernel/object/classes/method_cast.h"
#include "ui/windows/frames/ZolTopLevelWindow.h"
#include "ui/windows/keys/command_internal.h"
#include "ui/windows/frames/windowdisplay_internal.h"
#include "ui/windows/frames/windoweditor_internal.h"
#include "ui/windows/menus/windowmenuindex_internal.h"
#include "ui/windows/frames/windowlist_internal.h"
#include "ui/windows/frames/windowsave_internal.h"
#include "zol_attr.h"
#include "zol_geometry.h"
#include "zol_windows.h"

namespace {

// Turns named messages and attributes into calls on one toolkit window, held in the component
// field. Document state travels in a circle: a proxy attribute writes to the owner, and the
// owner's change notice comes back through jwind_notify, which refreshes the title, dirty mark or
// background. The style attributes share one getter and one setter driven by a table, and geometry
// is expressed as the content's screen rectangle, not the outer frame. The component can be null
// during construction and teardown, so the handlers test it before use. The class has to be
// registered before a window can be made.
t_class *jwind_class = nullptr;

namespace jwind_local {
// Stored pointers may outlive their objects, so this is asked before a message is sent through
// one. A null pointer counts as not live.
bool live(t_object *x)
{
    return x && liveobject_check(x);
}

// The application is the object bound to the symbol "zol"; callers must expect null when nothing
// live is bound there.
t_object *application()
{
    t_object *app = gensym("zol")->s_thing;
    return live(app) ? app : nullptr;
}

// Methods return a pointer-sized word, so integer answers are packed into one; the signed cast
// keeps -1 intact.
void *answer(t_atom_long value)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(value));
}
}  // namespace jwind_local

// Runs from the queue element that jwind_repaint sets, later than the request, so the component is
// tested again here.
void repaint_task(t_jwind *x) noexcept
{
    if (x->component) x->component->repaint();
}

void *jwind_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    // Both refusals come before allocation, so a missing or dead owner leaves nothing to undo.
    if (ac < 1 || !av || atom_gettype(av) != atomtype_obj) return nullptr;
    auto *owner = static_cast<t_object *>(atom_getobj(av));
    if (!jwind_local::live(owner)) return nullptr;
    auto *x = static_cast<t_jwind *>(object_alloc(jwind_class));
    if (!x) return nullptr;
    // The generated symbol gives each window a registered name of its own, so two windows cannot
    // clash.
    object_register(gensym("nobox"), symbol_unique(), x);
    x->owner = owner;
    // The owner doubles as command target until another is set. It is attached once, which is why
    // later code treats a target equal to the owner specially.
    x->commandtarget = owner;
    x->userwantsmenu = 1;
    x->repaint = qelem_new(x, as_method(repaint_task));
    object_attach_byptr_register(x, owner, gensym("nobox"));
    // The fields above are filled first because the constructor is given this object. An exception
    // must not leave a noexcept function, so it is turned into a null result, and object_free
    // undoes the attachment and the queue element.
    try {
        x->component = new ZolTopLevelWindow(&x->ob, owner);
    } catch (...) {
        object_free(x);
        return nullptr;
    }
    return x;
}

void jwind_free(t_jwind *x) noexcept
{
    // The queue element goes first, so no pending repaint can run while the rest is taken down.
    if (x->repaint) qelem_free(x->repaint);
    x->repaint = nullptr;
    // The menu code and the active-window record are told to let go of this window while its
    // fields are still whole.
    jmenu_clearcurrentwindow(&x->ob);
    jwind_clearactive(&x->ob);
    // A target equal to the owner has no attachment of its own; the owner's single one is dropped
    // just below.
    if (jwind_local::live(x->commandtarget) && x->commandtarget != x->owner)
        object_detach_byptr(x, x->commandtarget);
    if (jwind_local::live(x->owner)) object_detach_byptr(x, x->owner);
    delete x->component;
    x->component = nullptr;
}

// What the owner and the command target announce.
void *jwind_notify(t_jwind *x, t_symbol *, t_symbol *message, void *sender, void *data) noexcept
{
    auto *from = static_cast<t_object *>(sender);
    if (message == gensym("free")) {
        if (from == x->owner) {
            // The command target may be the same dying object, so it is cleared in the same step;
            // a different target stays in place.
            if (x->commandtarget == x->owner) x->commandtarget = nullptr;
            object_detach_byptr(x, x->owner);
            x->owner = nullptr;
        } else if (from == x->commandtarget) {
            object_detach_byptr(x, x->commandtarget);
            x->commandtarget = nullptr;
        }
        return nullptr;
    }
    // From here on only the owner's notices matter. The owner is attached before the component is
    // built, so a notice can arrive while there is nothing to update.
    if (from != x->owner || !x->component) return nullptr;
    if (message == gensym("attr_modified")) {
        // The notice's data is the attribute that changed. If it is not live the name stays null
        // and matches none of the tests below.
        auto *name = jwind_local::live(static_cast<t_object *>(data))
                         ? static_cast<t_symbol *>(object_method(data, gensym("getname")))
                         : nullptr;
        if (name == gensym("dirty")) x->component->updateDirtyMark();
        else if (name == gensym("title")) x->component->updateTitle();
        else if (name == gensym("bgcolor")) x->component->updateBackground();
    } else if (message == gensym("activetabviewchanged")) {
        // The front tab decides what lies behind the content, so the background is read again when
        // it changes.
        x->component->updateBackground();
    }
    return nullptr;
}

// Getting and setting attributes.

namespace jwind_local {
t_zol_err give_long(t_atom_long value, int32_t *ac, t_atom **av)
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    *ac = 1;  // a caller's array keeps its own count otherwise
    atom_setlong(*av, value);
    return ZOL_ERR_NONE;
}

t_zol_err give_object(void *value, int32_t *ac, t_atom **av)
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    *ac = 1;  // a caller's array keeps its own count otherwise
    atom_setobj(*av, value);
    return ZOL_ERR_NONE;
}

// Holds at most four values, the size of the local array; callers pass 2 for a size and 4 for a
// rectangle.
t_zol_err give_doubles(const double *values, int32_t count, int32_t *ac, t_atom **av)
{
    t_atom atoms[4];
    for (int32_t i = 0; i < count; ++i) atom_setfloat(&atoms[i], values[i]);
    return atom_copytooutarray(count, atoms, ac, av);
}
}  // namespace jwind_local

// An empty value counts as off, so a style attribute set without an argument is switched off.
bool flag_of(int32_t ac, t_atom *av)
{
    return ac > 0 && av && atom_getlong(av) != 0;
}

t_symbol *attribute_name(t_object *attribute)
{
    return static_cast<t_symbol *>(object_method(attribute, gensym("getname")));
}

// One getter serves all the proxies: the name of the attribute being read is the name asked of the
// owner. With the owner gone the result is an error rather than a made-up value.
t_zol_err proxy_get(t_jwind *x, t_object *attribute, int32_t *ac, t_atom **av) noexcept
{
    if (!jwind_local::live(x->owner)) return ZOL_ERR_GENERIC;
    return object_attr_getvalueof(x->owner, attribute_name(attribute), ac, av);
}

// The window is not touched here. A new title, for example, goes to the owner, and the owner's
// "attr_modified" then leads jwind_notify to updateTitle.
t_zol_err proxy_set(t_jwind *x, t_object *attribute, int32_t ac, t_atom *av) noexcept
{
    if (!jwind_local::live(x->owner)) return ZOL_ERR_GENERIC;
    return object_attr_setvalueof(x->owner, attribute_name(attribute), ac, av);
}

// The object atom carries the C++ window pointer, which is null when there is no component.
t_zol_err component_get(t_jwind *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return jwind_local::give_object(x->component, ac, av);
}

// The attribute "assoc" gives the owner, while the message "getassoc" gives the command target;
// the two differ once a separate target is set.
t_zol_err assoc_get(t_jwind *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return jwind_local::give_object(x->owner, ac, av);
}

t_zol_err commandtarget_get(t_jwind *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return jwind_local::give_object(x->commandtarget, ac, av);
}

// With owner A, changing the target from A to B attaches B and leaves A alone; changing back to A
// detaches B and attaches nothing. An empty or non-object value sets the target to null, not back
// to the owner.
t_zol_err commandtarget_set(t_jwind *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    auto *target = ac > 0 && av && atom_gettype(av) == atomtype_obj
                       ? static_cast<t_object *>(atom_getobj(av))
                       : nullptr;
    // The owner must stay attached whatever the target becomes, or its "free" would no longer be
    // heard.
    if (jwind_local::live(x->commandtarget) && x->commandtarget != x->owner)
        object_detach_byptr(x, x->commandtarget);
    x->commandtarget = target;
    if (jwind_local::live(target) && target != x->owner)
        object_attach_byptr_register(x, target, gensym("nobox"));
    return ZOL_ERR_NONE;
}

// The window-flag attributes read the toolkit window's current style.
enum class Style { grow, titlebar, zoom, minimize, close, floating, fullscreen, zoomed,
                   minimized, hud, menu, reallymenu };

// One row ties an attribute name to a style. The same table registers the attributes and finds the
// style again, so a new style needs a row here and a case in both style_value and style_set.
struct StyleAttribute {
    const char *name;
    Style style;
};

const StyleAttribute style_attributes[] = {
    {"hasgrow", Style::grow},         {"hastitlebar", Style::titlebar},
    {"haszoom", Style::zoom},         {"hasminimize", Style::minimize},
    {"hasclose", Style::close},       {"floating", Style::floating},
    {"fullscreen", Style::fullscreen}, {"zoomed", Style::zoomed},
    {"minimized", Style::minimized},  {"ishud", Style::hud},
    {"hasmenu", Style::menu},         {"reallyhasmenu", Style::reallymenu},
};

// Symbols are unique per string, so comparing pointers is enough. The registered attributes come
// from the same table, which leaves the last return for names outside it.
Style style_of(t_object *attribute)
{
    t_symbol *name = attribute_name(attribute);
    for (const StyleAttribute &a : style_attributes)
        if (name == gensym(a.name)) return a.style;
    return Style::grow;
}

t_atom_long style_value(t_jwind *x, Style style)
{
    ZolTopLevelWindow *w = x->component;
    if (!w) return 0;
    switch (style) {
    case Style::grow: return w->isResizable();
    case Style::titlebar: return w->hasTitleBar();
    case Style::zoom: return w->hasZoomButton();
    case Style::minimize: return w->hasMinimiseButton();
    case Style::close: return w->hasCloseButton();
    case Style::floating: return w->isFloatingWindow();
    // Both names read the same peer state, though style_set sends them to different window calls.
    case Style::fullscreen:
    case Style::zoomed: return w->peerStateTest();
    case Style::minimized: return w->isMinimised();
    case Style::hud: return w->isHud();
    // This is the wish as stored; "reallyhasmenu" below tells whether the toolkit window has a
    // menu bar at this moment.
    case Style::menu: return x->userwantsmenu;
    case Style::reallymenu: return w->getMenuBarComponent() != nullptr;
    }
    return 0;
}

t_zol_err style_get(t_jwind *x, t_object *attribute, int32_t *ac, t_atom **av) noexcept
{
    return jwind_local::give_long(style_value(x, style_of(attribute)), ac, av);
}

// An active window other than this one keeps the front when this one loses its title bar.
void front_the_active(t_jwind *x)
{
    t_object *app = jwind_local::application();
    auto *active = app ? static_cast<t_object *>(object_attr_getobj(app, gensym("activewindow")))
                       : nullptr;
    // Nothing is sent when this window is itself the active one, or when no live window is.
    if (jwind_local::live(active) && active != &x->ob)
        object_method(active, gensym("bringtofront"));
}

// Finds the style by the attribute's name and passes the flag to the window. Without a component
// this is an error, whereas style_value answers 0.
t_zol_err style_set(t_jwind *x, t_object *attribute, int32_t ac, t_atom *av) noexcept
{
    ZolTopLevelWindow *w = x->component;
    if (!w) return ZOL_ERR_GENERIC;
    bool on = flag_of(ac, av);
    switch (style_of(attribute)) {
    case Style::grow: w->setGrow(on); break;
    case Style::titlebar:
        // The title bar changes first and the active window is raised afterwards, so that its
        // place in front is restored after the change. This happens for on and off alike.
        w->setTitleBar(on);
        front_the_active(x);
        break;
    case Style::zoom: w->setZoomButton(on); break;
    case Style::minimize: w->setMinimiseButton(on); break;
    case Style::close: w->setCloseButton(on); break;
    case Style::floating: w->setFloating(on); break;
    case Style::fullscreen: w->setFullScreenState(on); break;
    case Style::zoomed: w->setFullScreen(on); break;
    case Style::minimized: w->setMinimised(on); break;
    case Style::hud: w->setHud(on); break;
    case Style::menu:
        // Stored before the sync, so the menu bar is brought into line with the new wish and not
        // the old one.
        x->userwantsmenu = on ? 1 : 0;
        w->syncMenuBar();
        break;
    // This attribute reports a fact and cannot be set; it is also registered without a setter.
    case Style::reallymenu: return ZOL_ERR_GENERIC;
    }
    return ZOL_ERR_NONE;
}

// Geometry.

void set_content_rect(t_jwind *x, const double rect[4])
{
    // The input is x, y, width and height of the content on screen. It is turned into whole pixels
    // and then widened to the outer window; using it as window bounds directly would take the
    // frame's space from the content.
    if (!x->component) return;
    const juce::Rectangle<int> content = drawable_range::window_bounds(rect);
    x->component->setBounds(x->component->getWindowBoundsForContent(content));
}

t_zol_err size_get(t_jwind *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    double rect[4];
    jwind_contentrect(x, rect);
    // Skips the position: from {100, 50, 640, 480} it returns 640 and 480.
    return jwind_local::give_doubles(rect + 2, 2, ac, av);
}

t_zol_err size_set(t_jwind *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 2 || !av) return ZOL_ERR_GENERIC;
    double rect[4];
    // The present rectangle is read first so that the content's position survives; only width and
    // height are replaced.
    jwind_contentrect(x, rect);
    rect[2] = atom_getfloat(&av[0]);
    rect[3] = atom_getfloat(&av[1]);
    set_content_rect(x, rect);
    return ZOL_ERR_NONE;
}

namespace jwind_local {
t_zol_err rect_get(t_jwind *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    double rect[4];
    jwind_contentrect(x, rect);
    return give_doubles(rect, 4, ac, av);
}

t_zol_err rect_set(t_jwind *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    // A shorter list is refused before anything is read, so a partial rectangle cannot move the
    // window.
    if (ac < 4 || !av) return ZOL_ERR_GENERIC;
    double rect[4];
    for (int i = 0; i < 4; ++i) rect[i] = atom_getfloat(&av[i]);
    set_content_rect(x, rect);
    return ZOL_ERR_NONE;
}
}  // namespace jwind_local

// The answer is -1 with or without a rectangle to fill, so it does not tell whether anything was
// written. A window without a component gives four zeros.
void *jwind_getrect(t_jwind *x, double *rect) noexcept
{
    if (rect) jwind_contentrect(x, rect);
    return jwind_local::answer(-1);
}

void *jwind_setrect(t_jwind *x, const double *rect) noexcept
{
    if (rect) set_content_rect(x, rect);
    return jwind_local::answer(-1);
}

// Messages.

void *jwind_scrollto(t_jwind *x, void *point, void *flag) noexcept
{
    if (jwind_local::live(x->owner)) object_method(x->owner, gensym("scrollto"), point, flag);
    return nullptr;
}

void *jwind_minimize(t_jwind *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    ZolTopLevelWindow *w = x->component;
    // Hidden and floating windows are left as they are, but the window-menu index in the arguments
    // is handled in either case.
    if (w && w->isVisible() && !w->isFloatingWindow()) w->setMinimised(true);
    menubar_windowmenuindex_fromargs(ac, av);
    return nullptr;
}

void *jwind_restore(t_jwind *x, t_symbol *, int32_t, t_atom *) noexcept
{
    if (x->component) x->component->setMinimised(false);
    return nullptr;
}

void *jwind_zoomwindow(t_jwind *) noexcept
{
    return nullptr;
}

// Asks the component at once; jwind_repaint goes through the queue instead.
void *jwind_refresh(t_jwind *x) noexcept
{
    if (x->component) x->component->repaint();
    return nullptr;
}

void *jwind_bringtofront(t_jwind *x) noexcept
{
    if (!x->component) return nullptr;
    // The true argument asks for keyboard focus as well as the front position.
    x->component->toFront(true);
    // Another window still counts as active: this one tells its own state now.
    t_object *app = jwind_local::application();
    auto *active = app ? static_cast<t_object *>(object_attr_getobj(app, gensym("activewindow")))
                       : nullptr;
    // If the application already names this window as active, or names none that is live, no
    // activation is reported.
    if (jwind_local::live(active) && active != &x->ob)
        jwind_activation(&x->ob, x->component->isActiveWindow());
    return nullptr;
}

void *jwind_vis(t_jwind *x) noexcept
{
    if (!x->component) return nullptr;
    // The owner is asked for its component at each showing, so the window takes whatever the owner
    // offers at that time.
    x->component->showContent(zoltoplevel_askcomponent(x->owner, gensym("getcomponent")));
    return nullptr;
}

void *jwind_updatecomponent(t_jwind *x) noexcept
{
    // Asks the owner in the same way as "vis" but passes the answer to updateContent, for content
    // that changed in place.
    if (x->component)
        x->component->updateContent(zoltoplevel_askcomponent(x->owner, gensym("getcomponent")));
    return nullptr;
}

void *jwind_invis(t_jwind *x) noexcept
{
    if (x->component) x->component->hideContent();
    return nullptr;
}

// Serves both "imbed" and "retain", so each of them needs a matching "release".
void *jwind_retain(t_jwind *x) noexcept
{
    ++x->refcount;
    return nullptr;
}

// Changes the count and nothing else; reaching zero does not free the window here.
void *jwind_release(t_jwind *x) noexcept
{
    --x->refcount;
    return nullptr;
}

void *jwind_fullscreen(t_jwind *x, t_atom_long on) noexcept
{
    // Goes through the attribute, so the message and a direct attribute write share the path
    // through style_set. Any non-zero argument becomes 1.
    object_attr_setlong(x, gensym("fullscreen"), on ? 1 : 0);
    return nullptr;
}

void *jwind_getassoc(t_jwind *x) noexcept
{
    return x->commandtarget;
}

void *jwind_getowner(t_jwind *x) noexcept
{
    return x->owner;
}

void *jwind_getwind(t_jwind *x) noexcept
{
    return x;
}

void *jwind_getsyswind(t_jwind *x) noexcept
{
    // The peer exists only while the component is on the desktop, so the native handle can be null
    // and should not be kept beyond the window's time on screen.
    juce::ComponentPeer *peer = x->component ? x->component->getPeer() : nullptr;
    return peer ? peer->getNativeHandle() : nullptr;
}

void *jwind_getcomponentpeer(t_jwind *x, juce::ComponentPeer **out) noexcept
{
    // The result is written even when there is no component or peer, so the caller's variable does
    // not keep an old pointer.
    if (out) *out = x->component ? x->component->getPeer() : nullptr;
    return nullptr;
}

void *jwind_getcomponent(t_jwind *x, ZolTopLevelWindow **out) noexcept
{
    if (out) *out = x->component;
    return nullptr;
}

void *jwind_repaint(t_jwind *x) noexcept
{
    // Setting an element that is already waiting does not queue it twice, so a burst of requests
    // ends in one repaint.
    if (x->repaint) qelem_set(x->repaint);
    return nullptr;
}

void *jwind_screentocanvas(t_jwind *x, t_atom_long sx, t_atom_long sy, double *cx,
                           double *cy) noexcept
{
    if (!x->component || !cx || !cy) return nullptr;
    // A null source component means screen coordinates. The result is relative to the whole window
    // component, not to its content; if a check above fails, the outputs stay as they were.
    juce::Point<int> local = x->component->getLocalPoint(
        nullptr, juce::Point<int>(static_cast<int>(sx), static_cast<int>(sy)));
    *cx = local.x;
    *cy = local.y;
    return nullptr;
}

// The point comes by address: code-only methods take machine words, never doubles.
void *jwind_canvastoscreen(t_jwind *x, const t_pt *point, int32_t *sx, int32_t *sy) noexcept
{
    if (!x->component || !point || !sx || !sy) return nullptr;
    // Coordinates are rounded to the nearest pixel, halves away from zero: 10.5 becomes 11 and
    // 10.4 becomes 10.
    juce::Point<int> screen = x->component->localPointToGlobal(juce::Point<int>(
        static_cast<int>(std::lround(point->x)), static_cast<int>(std::lround(point->y))));
    *sx = screen.x;
    *sy = screen.y;
    return nullptr;
}

void *jwind_focusonvis(t_jwind *) noexcept
{
    return jwind_local::answer(1);
}

void *jwind_paintsbackground(t_jwind *) noexcept
{
    return jwind_local::answer(1);
}

void *jwind_topmost(t_jwind *x, t_atom_long on) noexcept
{
    if (x->component) x->component->setAlwaysOnTop(on != 0);
    return nullptr;
}

void *jwind_movetomainscreen(t_jwind *x) noexcept
{
    const juce::Displays &displays = juce::Desktop::getInstance().getDisplays();
    // The first display is read without a further test below, so an empty list has to stop here.
    if (!x->component || displays.displays.isEmpty()) return nullptr;
    juce::Rectangle<int> area = displays.displays.getReference(0).userArea;
    double rect[4];
    jwind_contentrect(x, rect);
    // Offsets the content, not the frame, from the corner of the usable area. An area starting at
    // (0, 25) puts the content at (100, 125), with its size unchanged.
    rect[0] = area.getX() + 100;
    rect[1] = area.getY() + 100;
    set_content_rect(x, rect);
    return nullptr;
}

void *jwind_sendtoback(t_jwind *x) noexcept
{
    object_method(x, gensym("sendwindowtoback"));
    return nullptr;
}

void *jwind_sendbehind(t_jwind *x, t_object *other) noexcept
{
    // The class name is checked because the pointer is cast to t_jwind next; another kind of
    // object would be read with the wrong layout. A window is not placed behind itself.
    if (!x->component || !jwind_local::live(other) || other == &x->ob ||
        object_classname(other) != gensym("jwind"))
        return nullptr;
    auto *behind = reinterpret_cast<t_jwind *>(other);
    if (behind->component) x->component->toBehind(behind->component);
    return nullptr;
}

void *jwind_savemessage(t_jwind *x) noexcept
{
    return jwind_local::answer(jwind_save(x));
}

void *jwind_saveasmessage(t_jwind *x) noexcept
{
    return jwind_local::answer(jwind_saveas(x));
}

void *jwind_moveifoffdisplaymessage(t_jwind *x) noexcept
{
    jwind_moveifoffdisplay(x);
    return nullptr;
}

void *jwind_openexternaleditormessage(t_jwind *x) noexcept
{
    jwind_openexternaleditor(x);
    return nullptr;
}

void *jwind_showinfindermessage(t_jwind *x) noexcept
{
    jwind_showinfinder(x);
    return nullptr;
}

void *jwind_externaleditor_enabledmessage(t_jwind *x) noexcept
{
    return jwind_local::answer(jwind_externaleditor_enabled(x));
}

void *jwind_canclose(t_jwind *x) noexcept
{
    // Tells whether the window has a close button, and says nothing about unsaved changes.
    return jwind_local::answer(x->component && x->component->hasCloseButton() ? 1 : 0);
}

void *jwind_selectwindow(t_jwind *x) noexcept
{
    return jwind_bringtofront(x);
}

void *jwind_reference(t_jwind *x) noexcept
{
    t_symbol *reference = gensym("reference");
    // The target's own "reference" method wins when it has one; otherwise the application is asked
    // to show its browser.
    if (jwind_local::live(x->commandtarget) && zgetfn(x->commandtarget, reference)) {
        object_method(x->commandtarget, reference);
        return nullptr;
    }
    if (t_object *app = jwind_local::application()) object_method(app, gensym("showunibrowser"));
    return nullptr;
}

void *jwind_reference_enable(t_jwind *x) noexcept
{
    t_symbol *enable = gensym("reference_enable");
    if (jwind_local::live(x->commandtarget) && zgetfn(x->commandtarget, enable))
        return object_method(x->commandtarget, enable, gensym("reference"));
    // Enabled by default, because jwind_reference has the application to fall back on when the
    // target offers no method.
    return jwind_local::answer(1);
}

// The template accepts handlers of any signature, so the conversion to the generic method type is
// written in one place.
template <class F>
void add_code(t_class *c, F *f, const char *name)
{
    class_addcodemethod(c, as_method(f), name);
}

void add_attributes(t_class *c)
{
    t_symbol *chr = gensym("char");
    t_symbol *object = gensym("object");
    // Read-only attributes are closed to both code and user writes, so both flags go together.
    const int32_t readonly = ZOL_ATTR_NOT_WRITABLE | ZOL_ATTR_USER_NOT_WRITABLE;
    class_addattr(c, attr_offset_new("component", object, readonly, as_method(component_get),
                                     nullptr, offsetof(t_jwind, component)));
    class_addattr(c, attr_offset_new("refcount", gensym("long"), 0, nullptr, nullptr,
                                     offsetof(t_jwind, refcount)));
    class_addattr(c, attr_offset_new("active", chr, 0, nullptr, nullptr,
                                     offsetof(t_jwind, active)));
    // Written straight into the field, without a menu-bar sync; "hasmenu" is the attribute that
    // stores the wish and applies it.
    class_addattr(c, attr_offset_new("userwantsmenu", chr, 0, nullptr, nullptr,
                                     offsetof(t_jwind, userwantsmenu)));
    class_addattr(c, attr_offset_new("assoc", object, readonly, as_method(assoc_get), nullptr,
                                     offsetof(t_jwind, owner)));
    class_addattr(c, attr_offset_new("commandtarget", object, 0, as_method(commandtarget_get),
                                     as_method(commandtarget_set),
                                     offsetof(t_jwind, commandtarget)));
    // Each name must equal the owner's attribute name, since proxy_get and proxy_set forward it
    // unchanged.
    struct Proxy {
        const char *name;
        const char *type;
        bool writable;
    };
    const Proxy proxies[] = {
        {"hashorizscroll", "char", true}, {"hasvertscroll", "char", true},
        {"visible", "char", true},        {"title", "symbol", true},
        {"dirty", "char", true},          {"listwindow", "char", true},
        {"filepath", "symbol", false},
        {"patcher", "object", false},  // the shell's window list marks it saved
    };
    // A read-only proxy gets the flags and no setter, so a write cannot reach the owner by this
    // way.
    for (const Proxy &p : proxies)
        class_addattr(c, attribute_new(p.name, gensym(p.type), p.writable ? 0 : readonly,
                                       as_method(proxy_get),
                                       p.writable ? as_method(proxy_set) : nullptr));
    for (const StyleAttribute &a : style_attributes) {
        // Only "reallyhasmenu" is read-only; the other styles can be set through style_set.
        bool writable = a.style != Style::reallymenu;
        class_addattr(c, attribute_new(a.name, chr, writable ? 0 : readonly, as_method(style_get),
                                       writable ? as_method(style_set) : nullptr));
    }
    // Size and rectangle have no field behind them; both are worked out from the window at each
    // read.
    class_addattr(c, attribute_new("size", gensym("float64"), 0, as_method(size_get),
                                   as_method(size_set)));
    class_addattr(c, attribute_new("rect", gensym("float64"), 0, as_method(jwind_local::rect_get),
                                   as_method(jwind_local::rect_set)));
}

}  // namespace

void jwind_contentrect(t_jwind *x, double rect[4]) noexcept
{
    ZolTopLevelWindow *w = x->component;
    // Zeros keep callers from using an unset array when there is no window.
    if (!w) {
        rect[0] = rect[1] = rect[2] = rect[3] = 0.0;
        return;
    }
    juce::Rectangle<int> bounds = w->getScreenBounds();
    // The content's bounds are relative to the window, so the window's screen position is added. A
    // window at (200, 100) with content at (0, 30), 640 by 480, gives {200, 130, 640, 480}.
    // Without content, the window's own bounds are used.
    if (juce::Component *content = w->getContentComponent())
        bounds = content->getBounds() + w->getScreenPosition();
    rect[0] = bounds.getX();
    rect[1] = bounds.getY();
    rect[2] = bounds.getWidth();
    rect[3] = bounds.getHeight();
}

int32_t jwind_canfullscreen(void) noexcept
{
    return 1;
}

void jwind_initclass(void) noexcept
{
    // A second call would otherwise register the same class name again. After a failed class_new
    // the pointer is still null, so a later call tries again.
    if (jwind_class) return;
    t_class *c = class_new("jwind", as_method(jwind_new), as_method(jwind_free), sizeof(t_jwind),
                           nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_addmethod(c, as_method(jwind_notify), "notify", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(jwind_minimize), "minimize", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(jwind_restore), "restore", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(jwind_zoomwindow), "zoomwindow", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(jwind_refresh), "refresh", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(jwind_selectwindow), "selectwindow", ZOL_ARG_GIMME, 0);
    // The handlers added from here take raw machine words in their own parameter lists, so senders
    // must match each signature exactly; those above are declared with argument types.
    add_code(c, jwind_scrollto, "scrollto");
    add_code(c, jwind_vis, "vis");
    add_code(c, jwind_updatecomponent, "updatecomponent");
    add_code(c, jwind_invis, "invis");
    add_code(c, jwind_getrect, "getrect");
    add_code(c, jwind_setrect, "setrect");
    add_code(c, jwind_retain, "imbed");
    add_code(c, jwind_retain, "retain");
    add_code(c, jwind_release, "release");
    add_code(c, jwind_fullscreen, "fullscreen");
    add_code(c, jwind_getassoc, "getassoc");
    add_code(c, jwind_getowner, "getowner");
    add_code(c, jwind_getwind, "getwind");
    add_code(c, jwind_getsyswind, "getsyswind");
    add_code(c, jwind_getcomponentpeer, "getcomponentpeer");
    add_code(c, jwind_getcomponent, "getcomponent");
    add_code(c, jwind_repaint, "repaint");
    add_code(c, jwind_screentocanvas, "screentocanvas");
    add_code(c, jwind_canvastoscreen, "canvastoscreen");
    add_code(c, jwind_focusonvis, "focusonvis");
    add_code(c, jwind_paintsbackground, "paintsbackground");
    add_code(c, jwind_topmost, "topmost");
    add_code(c, jwind_movetomainscreen, "movetomainscreen");
    add_code(c, jwind_bringtofront, "bringtofront");
    add_code(c, jwind_sendtoback, "sendtoback");
    add_code(c, jwind_sendbehind, "sendbehind");
    add_code(c, jwind_canclose, "canclose");
    add_code(c, jwind_savemessage, "save");
    add_code(c, jwind_openexternaleditormessage, "openexternaleditor");
    add_code(c, jwind_showinfindermessage, "showinfinder");
    add_code(c, jwind_externaleditor_enabledmessage, "externaleditor_enabled");
    add_code(c, jwind_moveifoffdisplaymessage, "moveifoffdisplay");
    add_code(c, jwind_saveasmessage, "saveas");
    add_code(c, jwind_reference, "reference");
    add_code(c, jwind_reference_enable, "reference_enable");
    // These three add further messages to the same class, and do so before it is registered.
    jwind_script_addmethods(c);
    windowlist_addmethods(c);
    windowclose_addmethods(c);
    add_attributes(c);
    class_register(gensym("nobox"), c);
    // jwind_new allocates from this pointer, so it is set as soon as the finished class is
    // registered.
    jwind_class = c;
}
