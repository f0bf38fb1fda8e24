// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher view "patcherview" of "nobox": one view of one patcher. Made with atoms (the
   patcher, then a window class name and its arguments, or an owner), it builds its canvas, for
   a framed window the drawer controller and the frame, then its window; it frees them in the
   reverse order. It leaves with its patcher. Main thread. */
#include "ui/patcherview/view/patcherview_internal.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "graphics/desktop/drawable_range.h"
#include "kernel/object/objects/liveobject_check.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/queries/jpatcher_boxqueries.h"
#include "patcher/document/jpatcher_services.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/canvas/PatcherviewMouseListener.h"
#include "ui/patcherview/setup/PatcherviewEventContextListener.h"
#include "ui/patcherview/overlays/BoxGroupOutlines.h"
#include "ui/patcherview/view/patcherview_newobject.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/patcherview/setup/view_setup.h"
#include "ui/windows/frames/drawercontroller_internal.h"
#include "ui/windows/dialogs/savebyname_delegates.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "ui/windows/frames/PatcherTabbedComponent.h"
#include "zol_attr.h"
#include "zol_debugvalues.h"
#include "zol_dictionary.h"
#include "zol_geometry.h"
#include "zol_linklist.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_post.h"
#include "zol_prefs.h"

namespace {

t_class *view_class = nullptr;
long live_views = 0;  // main thread

void publish_instances()
{
    zoldebug_setvalue_formatted(gensym("patcherview_instances"), "l",
                                static_cast<t_atom_long>(live_views));
}

t_object *object_atom(const t_atom *a)
{
    return atom_gettype(a) == atomtype_obj ? static_cast<t_object *>(atom_getobj(a)) : nullptr;
}

void command_update(PatcherView *x) noexcept
{
    // The window's root view keeps the frame.
    PatcherFrameComponent *frame =
        x->patcherframe ? x->patcherframe : patcherview_root(x)->patcherframe;
    if (frame) frame->rebuildToolbarItems();
}

bool autolock_preference()
{
    t_dictionary *prefs = simpleprefs_dictionary();
    t_atom_long on = 0;
    return prefs && dictionary_getlong(prefs, gensym("autolockunselected"), &on) == ZOL_ERR_NONE &&
           on != 0;
}

void read_patcher_state(PatcherView *x)
{
    t_object *p = x->patcher;
    x->locked = object_attr_getlong(p, gensym("locked")) ? 1 : 0;
    x->presentation = object_attr_getlong(p, gensym("presentation")) ? 1 : 0;
    x->unlockedinteraction = 0;
    x->title = nullptr;
    x->enablehscroll = object_attr_getlong(p, gensym("enablehscroll")) ? 1 : 0;
    x->enablevscroll = object_attr_getlong(p, gensym("enablevscroll")) ? 1 : 0;
    x->listwindow = 1;
    x->grid = object_attr_getlong(p, gensym("gridonopen")) ? 1 : 0;
    x->gridsnap = object_attr_getlong(p, gensym("gridsnaponopen")) ? 1 : 0;
    x->snaptoobjects = object_attr_getlong(p, gensym("objectsnaponopen")) ? 1 : 0;
    x->toolbarvisible = object_attr_getlong(p, gensym("toolbarvisible")) ? 1 : 0;
    x->toolbarid = object_attr_getsym(p, gensym("toolbarid"));
}

// The canvas at the patcher's "defrect"; a help file opens near the screen's corner. A size no
// window can have opens at the default size, said once for a view that gets a window.
juce::Rectangle<int> initial_bounds(t_object *patcher, bool windowed)
{
    double r[4] = {0, 0, 0, 0};
    object_attr_getdouble_array(patcher, gensym("defrect"), 4, r);
    if (object_attr_getlong(patcher, gensym("ishelpfile"))) {
        r[0] = std::min(r[0], 100.0);
        r[1] = std::min(r[1], 100.0);
    }
    const juce::Point<int> fallback(640, 480);
    bool usable = true;
    const juce::Rectangle<int> bounds = drawable_range::window_rect(r, fallback, &usable);
    if (!usable && windowed)
        object_warn(patcher, "window size %g x %g can't be shown: opened at %d x %d", r[2], r[3],
                    fallback.x, fallback.y);
    return bounds;
}

void make_frame(PatcherView *x)
{
    t_atom me;
    atom_setobj(&me, x);
    x->drawercontroller = static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("drawercontroller"), 1, &me));
    x->patcherframe = new PatcherFrameComponent(&x->ob);
    juce::Rectangle<int> content = x->canvas->getBounds();
    juce::Rectangle<int> frame = x->patcherframe->getFrameBoundsForContent(content);
    if (content.getPosition().isOrigin()) frame.setPosition(0, 0);
    x->patcherframe->setBounds(frame);
}

void make_window(PatcherView *x, t_symbol *windowclass, int32_t ac, t_atom *av)
{
    // The first window argument is always the view.
    std::vector<t_atom> args(static_cast<size_t>(ac) + 1);
    atom_setobj(&args[0], x);
    std::copy(av, av + ac, args.begin() + 1);
    if (windowclass == gensym("jwind") && ac > 0) {
        x->window = object_atom(av);  // handed in: left alone at free
        return;
    }
    if (windowclass == gensym("")) return;
    x->window = static_cast<t_object *>(object_new_typed(
        gensym("nobox"), windowclass, static_cast<int32_t>(args.size()), args.data()));
    if (!x->window) return;
    x->windowmade = 1;
    if (jpatcher_get_parentpatcher(x->patcher)) object_method(x->window, gensym("retain"));
    object_obex_storeflags(x->window, gensym("#P"), x->patcher, 1);
    juce::ComponentPeer *peer = nullptr;
    if (zgetfn(x->window, gensym("getcomponentpeer")))
        object_method(x->window, gensym("getcomponentpeer"), &peer);
    if (peer) patcherview_seteventcontextparam(peer, x->window);
}

}  // namespace

std::vector<t_object *> patcherview_boxes(t_object *patcher)
{
    std::vector<t_object *> out;
    t_atom_long count = 0;
    t_atom *boxes = nullptr;
    if (!patcher || jpatcher_allboxes(patcher, &count, &boxes) != ZOL_ERR_NONE) return out;
    out.reserve(size_t(count));
    for (t_atom_long i = 0; i < count; ++i)
        if (auto *b = static_cast<t_object *>(atom_getobj(boxes + i))) out.push_back(b);
    if (boxes) sysmem_freeptr(boxes);
    return out;
}

namespace {

void populate(PatcherView *x)
{
    PatcherComponent *canvas = x->canvas;
    for (t_object *b : patcherview_boxes(x->patcher))
        if (liveobject_check(b)) canvas->addBoxComponent(b);
    // Oldest first, as the canvas adds cords it lacks: a reopened patcher stacks its cords as
    // they were drawn when made (the list holds the newest first).
    std::vector<t_object *> cords;
    for (t_object *l = jpatcher_get_firstline(x->patcher); l; l = jpatchline_get_nextline(l))
        cords.push_back(l);
    for (auto l = cords.rbegin(); l != cords.rend(); ++l) canvas->addCordComponent(*l);
    // The background passes clicks to its boxes when they can be clicked.
    const bool through = x->locked || !object_attr_getlong(x->patcher, gensym("bglocked"));
    canvas->backgroundBoxLayer()->setInterceptsMouseClicks(false, through);
    canvas->freezeCanvasSize(false);
    canvas->resized();
    canvas->updateCanvasSize(true);
}

void *view_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_object *patcher = ac > 0 ? object_atom(av) : nullptr;
    if (!patcher || !jpatcher_is(patcher)) return nullptr;
    t_symbol *windowclass = gensym("jwind");
    t_object *owner = nullptr;
    int32_t windowargs = 0;
    if (ac > 1 && atom_gettype(av + 1) == atomtype_sym) {
        windowclass = atom_getsym(av + 1);
        windowargs = ac - 2;
    } else if (ac > 1) {
        owner = object_atom(av + 1);
    }

    // The toolkit is set up for the first view, so a run that shows none never starts it.
    patcherview_setup();
    auto *x = static_cast<PatcherView *>(object_alloc(view_class));
    if (!x) return nullptr;
    x = static_cast<PatcherView *>(object_register(gensym("nobox"), symbol_unique(), x));
    object_attach_byptr(patcher, x);
    object_attach_byptr(x, x);
    object_obex_storeflags(x, gensym("#P"), patcher, 1);

    x->patcher = patcher;
    x->owner = owner;
    read_patcher_state(x);
    x->operateselected = 1;

    x->canvas = new PatcherComponent(patcher, &x->ob);
    // Sized once its boxes are in: each size update measures every box and cord.
    x->canvas->freezeCanvasSize(true);
    x->canvas->getViewport()->setScrollBarsShown(x->enablevscroll, x->enablehscroll);
    patcherview_initfind(x);
    if (class_findbyname(gensym("nobox"), gensym("sysqelem")))
        x->commandupdater = static_cast<t_object *>(object_new(
            gensym("nobox"), gensym("sysqelem"), x, as_method(command_update), nullptr, nullptr));
    x->autolockunselected = autolock_preference() ? 1 : 0;
    x->canvas->setBounds(initial_bounds(patcher, !owner && windowclass != gensym("")));
    object_attr_getdouble_array(patcher, gensym("defrect"), 4, x->rect);

    const bool framed = (windowclass == gensym("jwind") && windowargs == 0) ||
                        windowclass == gensym("stagewind");
    x->defaultwindow = windowclass == gensym("jwind") && windowargs == 0 ? 1 : 0;
    if (framed) make_frame(x);
    make_window(x, windowclass, windowargs, av + 2);
    // The tabs are made once the window is, so that they know the window holding them.
    patcherview_updatetabbedcomponent(x->patcherframe);

    jpatcher_addview(patcher, &x->ob);
    populate(x);
    x->canvas->applyViewMode(false);
    jpatcherview_attachboxgroups(&x->ob);
    ++live_views;
    publish_instances();
    return x;
}

void view_free(PatcherView *x) noexcept
{
    x->closing = 1;
    patcherview_freepalette(x);
    patcherview_hide(x);
    if (x->drawercontroller) patcherview_releasedrawer(x);
    if (x->drawercontroller) object_free(x->drawercontroller);
    patcherview_freefind(x);
    if (x->commandupdater) object_free(x->commandupdater);
    x->commandupdater = nullptr;  // the canvas, freed below, may still ask for an update
    patcherview_freeboxgroups(&x->ob);
    delete x->canvas;
    x->canvas = nullptr;
    delete x->patcherframe;
    x->patcherframe = nullptr;
    if (x->patcher && jpatcher_is(x->patcher)) jpatcher_removeview(x->patcher, &x->ob);
    if (x->windowmade && x->window) {
        juce::ComponentPeer *peer = nullptr;
        if (zgetfn(x->window, gensym("getcomponentpeer")))
            object_method(x->window, gensym("getcomponentpeer"), &peer);
        if (peer) patcherview_seteventcontextparam(peer, nullptr);
        object_free(x->window);
    }
    x->window = nullptr;
    patcherview_freemouselisteners(x->mouselisteners);
    x->mouselisteners = nullptr;
    --live_views;
    publish_instances();
    if (x->tempwindows) linklist_chuck(reinterpret_cast<t_linklist *>(x->tempwindows));
    x->patcher = nullptr;
}

// A view in a tab has no frame of its own: the window's root view (its "assoc", which stays
// while "getassoc" follows the selected tab) holds it.
void *view_getframecomponent(PatcherView *x, juce::Component **out) noexcept
{
    PatcherFrameComponent *frame = x->patcherframe;
    if (!frame) frame = patcherview_root(x)->patcherframe;
    if (out) *out = frame;
    return frame;
}

void *view_patchercomponent(PatcherView *x) noexcept
{
    return x->canvas;
}

// A new box from atoms (its class, then "@name value ..." pairs) with its corner at where.
void *view_insertobj(PatcherView *x, t_ptr_int ac, t_atom *av, const t_pt *where) noexcept
{
    if (!x->patcher || ac < 1 || ac > 4096 || !av || !where || atom_gettype(av) != atomtype_sym)
        return nullptr;
    t_dictionary *d = dictionary_new();
    if (!d) return nullptr;
    dictionary_appendsym(d, gensym("zolclass"), atom_getsym(av));
    attr_args_dictionary(d, static_cast<int16_t>(ac - 1), av + 1);
    // The box text is kept as one string, whatever its words.
    t_symbol *text = nullptr;
    if (dictionary_getsym(d, gensym("text"), &text) == ZOL_ERR_NONE && text)
        dictionary_appendstring(d, gensym("text"), text->s_name);
    t_object *box = newobject_fromdictionary(x->patcher, d);
    object_free(d);
    if (!box) return nullptr;
    t_atom corner[2];
    atom_setfloat(&corner[0], where->x);
    atom_setfloat(&corner[1], where->y);
    object_attr_setvalueof(box, gensym("position"), 2, corner);
    return box;
}

// The object palette's choice: a box of each named class in the middle of what is in sight.
void *view_insertincenter(PatcherView *x, t_ptr_int ac, t_atom *av) noexcept
{
    return patcherview_insertincenter(&x->ob, long(ac), av);
}

}  // namespace

t_class *patcherview_class(void) noexcept
{
    return view_class;
}

void patcherview_commandupdate(PatcherView *x) noexcept
{
    if (x->commandupdater) object_method(x->commandupdater, gensym("set"));
}

PatcherFrameComponent *patcherview_frame(PatcherView *x) noexcept
{
    return x ? static_cast<PatcherFrameComponent *>(view_getframecomponent(x, nullptr)) : nullptr;
}

const int32_t *patcherview_zoomlevels(int32_t *count) noexcept
{
    static constexpr int32_t levels[] = {25, 50, 75, 100, 125, 150, 200, 300, 400};
    if (count) *count = static_cast<int32_t>(std::size(levels));
    return levels;
}

long patcherview_instances(void) noexcept
{
    return live_views;
}

void patcherview_initclass(void) noexcept
{
    if (view_class) return;
    drawercontroller_initclass();
    savebyname_initclasses();
    t_class *c = class_new("patcherview", as_method(view_new), as_method(view_free),
                           sizeof(PatcherView), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_addcodemethod(c, as_method(view_insertobj), "insertobj");
    class_addcodemethod(c, as_method(view_insertincenter), "insertincenter");
    class_addcodemethod(c, as_method(view_getframecomponent), "getframecomponent");
    class_addcodemethod(c, as_method(view_patchercomponent), "patchercomponent");
    patcherview_addattributes(c);
    patcherview_addgeometrymessages(c);
    patcherview_addoverlaymessages(c);
    patcherview_addmouselistenermessages(c);
    patcherview_adddrawermessages(c);
    patcherview_addownermessages(c);
    patcherview_addwindowmessages(c);
    patcherview_addwindowquerymessages(c);
    patcherview_addscrollingmessages(c);
    patcherview_addparentsmessages(c);
    patcherview_addcomponentmessages(c);
    patcherview_addeffectmessages(c);
    patcherview_addtexteditmessages(c);
    patcherview_addpalettemessages(c);
    patcherview_addfilemessages(c);
    patcherview_addfiledragmessages(c);
    patcherview_addpicturemessages(c);
    patcherview_addmappingmessages(c);
    patcherview_addtoolbarmessages(c);
    patcherview_addcommandmessages(c);
    patcherview_addnotifymessages(c);
    patcherview_addreferencemessages(c);
    patcherview_addfindmessages(c);
    class_register(gensym("nobox"), c);
    view_class = c;
}
