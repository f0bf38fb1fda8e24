// SPDX-License-Identifier: GPL-3.0-or-later
/* The "photogrid" box: results as a grid of square thumbnails. It owns no data: it asks its
   controller (found once, from "controllername") for the count and each result dictionary, one
   result per queue pass, and passes the grid's clicks, drags and menus on as results messages.
   It hears the controller's "free", so a controller that goes stops the loading and is never
   asked again. Main thread. */
#include "browser/results/grid/photogrid_box.h"

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

#include "browser/results/grid/PhotoGrid2Component.h"
#include "browser/results/results.h"
#include "browser/results/results_protocol.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/drag/jdrag.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_classflags.h"
#include "zol_dictionary.h"
#include "zol_jgraphics.h"
#include "zol_path.h"
#include "zol_sysmem.h"

namespace {
namespace photogrid_local {

// Stays null until photogrid_initclass has registered the class, so it also tells photogrid_check
// whether a box of this class can exist at all.
t_class *grid_class = nullptr;

t_symbol *sym(const char *name)
{
    return gensym(name);
}

// Null in three cases callers must expect: no box, a box whose weak pointer was not made, and a
// view that has closed and deleted its grid, which clears the weak pointer by itself.
PhotoGrid2Component *component_of(t_photogrid_box *x)
{
    return x && x->component ? x->component->getComponent() : nullptr;
}

// Carries one integer and one pointer at most; calls with more arguments go to object_method
// directly. Without a controller nothing is called, so out arguments keep the values the caller
// gave them and the result is null.
void *send(t_photogrid_box *x, const char *selector, t_ptr_int a = 0, void *b = nullptr)
{
    if (!x->controller) return nullptr;
    return object_method(x->controller, sym(selector), a, b);
}

void loader_task(t_photogrid_box *x) noexcept
{
    photogrid_loadnext(&x->box.b_ob);
}

void *grid_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_dictionary *d = ac >= 1 ? object_dictionaryarg(ac, av) : nullptr;
    if (!d) return nullptr;
    auto *x = static_cast<t_photogrid_box *>(object_alloc(grid_class));
    if (!x) return nullptr;
    if (jbox_new(&x->box, 0x43, ac, av) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    // Defaults go in before attr_dictionary_process, so values saved with the box overwrite them.
    // The dictionary must in turn be read before the controller is looked up, as it supplies
    // controllername.
    x->box.b_firstin = &x->box.b_ob;
    x->controllername = gensym("");
    x->kind = gensym("");
    x->itemsize = 80;
    x->centeringmode = 1;
    x->multiselect = 1;
    try {
        // object_alloc runs no C++ constructors, so the weak pointer lives on the heap instead of
        // in the record. A failed allocation is caught here because nothing may be thrown out of a
        // noexcept function.
        x->component = new juce::Component::SafePointer<PhotoGrid2Component>();
    } catch (...) {
        object_free(x);
        return nullptr;
    }
    attr_dictionary_process(x, d);
    x->controller = results_controllerof(x->controllername);
    // Attaching is what brings the controller's "free" to grid_notify. Without it the box would
    // keep a dangling pointer.
    if (x->controller) object_attach_byptr_register(x, x->controller, gensym("nobox"));
    jbox_ready(&x->box);
    x->loader = qelem_new(x, as_method(loader_task));
    return x;
}

void grid_free(t_photogrid_box *x) noexcept
{
    // The queue element goes first, so no loader pass can run on a box that is partly torn down.
    if (x->loader) qelem_free(x->loader);
    x->loader = nullptr;
    if (x->view) object_detach_byptr(x, x->view);
    // Null here if the controller was freed earlier, as grid_notify clears it then; a dead object
    // is not detached.
    if (x->controller) object_detach_byptr(x, x->controller);
    jbox_free(&x->box);
    delete x->component;  // the view deletes the grid itself
    x->component = nullptr;
}

void *grid_notify(t_photogrid_box *x, t_symbol *s, t_symbol *msg, void *sender,
                  void *data) noexcept
{
    // The sender is compared because the view is attached too, and its "free" must not end the
    // loading. Cancelling the pending pass and zeroing both counters leaves no result still to be
    // asked for.
    if (msg == gensym("free") && sender && sender == x->controller) {
        if (x->loader) qelem_unset(x->loader);
        x->controller = nullptr;
        x->toload = x->next = 0;
    }
    if (msg == gensym("attr_modified") && sender == x) jbox_redraw(&x->box);
    // The base box hears each message as well, also those handled above, and its integer answer is
    // returned in pointer form.
    return reinterpret_cast<void *>(t_ptr_int(jbox_notify(&x->box, s, msg, sender, data)));
}

// Builds the grid for a new view and hands its ownership over. The raw pointer is taken before the
// move, since made is empty afterwards, and is stored only if the hand-over succeeds. With two
// views open, the weak pointer follows the later one, and that is the grid refreshes fill.
void *grid_newpatcherview(t_photogrid_box *x, t_object *view) noexcept
{
    if (!view || !x->component) return nullptr;
    try {
        auto made = std::make_unique<PhotoGrid2Component>(&x->box.b_ob, view);
        made->getContent().setMultipleSelection(x->multiselect != 0);
        PhotoGrid2Component *grid = made.get();
        if (results_handtoview(view, &x->box.b_ob, std::move(made))) *x->component = grid;
    } catch (...) {
    }
    return nullptr;
}

// Nothing to release when a view goes: the view deletes its grid, and the weak pointer turns null
// on its own.
void *grid_nothing(t_photogrid_box *, t_object *) noexcept
{
    return nullptr;
}

void *grid_vis(t_photogrid_box *x, t_object *view) noexcept
{
    // A repeat for the same view returns early, so it is attached once and one detach is enough.
    // For another view the old one is detached first: the box tracks a single view.
    if (!view || view == x->view) return nullptr;
    if (x->view) object_detach_byptr(x, x->view);
    x->view = view;
    object_attach_byptr_register(x, view, gensym("nobox"));
    return nullptr;
}

void *grid_invis(t_photogrid_box *x, t_object *) noexcept
{
    if (x->view) object_detach_byptr(x, x->view);
    x->view = nullptr;
    return nullptr;
}

// Starts a load and returns before any tile is made. The old tiles are emptied and the scroll
// position reset first, then the loader is armed, and photogrid_loadnext re-arms itself from
// there. A second refresh during a load simply starts again from index 0.
void *grid_refresh(t_photogrid_box *x) noexcept
{
    PhotoGrid2Component *c = component_of(x);
    if (!x->controller || !c) return nullptr;
    c->getContent().empty();
    c->setViewPosition(0, 0);
    c->layout();
    int32_t count = 0;
    send(x, "results_count", t_ptr_int(&count));
    // A negative count is taken as 0. The loader is queued even then, and its one pass finds next
    // 0 and toload 0 and sends "results_refreshed", so an empty refresh also reports its end.
    x->toload = count > 0 ? count : 0;
    x->next = 0;
    if (x->loader) qelem_set(x->loader);
    // Index -1 names no result: the controller is told that nothing is selected now that the old
    // tiles are gone.
    send(x, "results_itemselected", t_ptr_int(-1));
    return nullptr;
}

// A file found by name as a box finds one: the collective being loaded, the project, the
// search path. Its path, 0 when not found; the name is normalised into name.
int16_t locate(char *name)
{
    int16_t path = 0;
    t_fourcc type = 0;
    // Any nonzero return counts as not found, whatever the call may have left in path.
    if (locatefile_extended(name, &path, &type, nullptr, 0) != 0) return 0;
    return path;
}

void add_tile_for(t_photogrid_box *x, const char *name, int16_t path)
{
    if (PhotoGrid2Component *c = component_of(x)) {
        c->getContent().addTile(juce::String::fromUTF8(name), path);
    }
}

// Adds one tile by file name, outside the controller's results. An empty name or a file that is
// not found adds nothing and reports nothing.
void *grid_additem(t_photogrid_box *x, t_symbol *name) noexcept
{
    if (!name || !name->s_name[0]) return nullptr;
    char found[ZOL_PATH_MAX];
    // Works on a copy because the calls below rewrite the name in place, while a symbol's text is
    // shared by everyone holding that symbol.
    std::snprintf(found, sizeof found, "%s", name->s_name);
    path_normalizename(found);
    const int16_t path = locate(found);
    if (!path) return nullptr;
    add_tile_for(x, found, path);
    return nullptr;
}

// Answers 1 only for a box without a controller; a bound grid shows its controller's results and
// takes no drops.
void *grid_acceptsdrag(t_photogrid_box *x) noexcept
{
    return reinterpret_cast<void *>(t_ptr_int(x->controller ? 0 : 1));
}

void *grid_dragdrop(t_photogrid_box *x, t_object *drag) noexcept
{
    if (!drag || !jdrag_isvalid(drag)) return nullptr;
    t_object *item = jdrag_getobject(drag, 0);
    t_symbol *name = nullptr;
    // Only the first dragged object is used, and it is asked for its name only if it has a
    // "getname" method; otherwise name stays null and the drop does nothing.
    if (item && zgetfn(item, sym("getname"))) object_method(item, sym("getname"), &name);
    if (name) grid_additem(x, name);
    return nullptr;
}

void *grid_mouse(t_photogrid_box *x, t_ptr_int index, t_ptr_int clicks, t_ptr_int flag) noexcept
{
    // Events with a zero flag are not passed on. With it set, one click sends
    // "results_itemselected", and two or more send "results_itemdblclick" instead.
    if (!x->controller || !flag) return nullptr;
    send(x, clicks > 1 ? "results_itemdblclick" : "results_itemselected", index);
    return nullptr;
}

void *grid_mousetrack(t_photogrid_box *x, t_ptr_int index) noexcept
{
    send(x, "results_displayinfo", index);
    return nullptr;
}

void *grid_getdrag(t_photogrid_box *x, t_ptr_int index, t_object **out) noexcept
{
    send(x, "results_getdrag", index, out);
    return nullptr;
}

void *grid_gettext(t_photogrid_box *x, t_ptr_int index, char **title, char **subtitle) noexcept
{
    if (!x->controller) return nullptr;
    char mustFree = 0;
    char *text = nullptr, *info = nullptr;
    object_method(x->controller, sym("results_getitem"), index, t_ptr_int(0), &text, nullptr,
                  &info, &mustFree);
    // An allocated title is copied into the grid's own buffer and freed, so it does not leak;
    // the subtitle stays the controller's.
    static char titleCopy[512];
    // One buffer serves all photogrid boxes: the next allocated title overwrites it, so a caller
    // must be done with the text before asking again. Titles are cut at 511 bytes. With mustFree 0
    // the controller's own pointer is passed on unchanged.
    if (mustFree && text) {
        std::snprintf(titleCopy, sizeof titleCopy, "%s", text);
        sysmem_freeptr(text);
        text = titleCopy;
    }
    if (title) *title = text;
    if (subtitle) *subtitle = info;
    return nullptr;
}

void *grid_getcontextmenu(t_photogrid_box *x, t_ptr_int index, int32_t *count,
                          t_symbol ***items) noexcept
{
    if (!x->controller) return nullptr;
    object_method(x->controller, sym("results_getcontextmenu"), index, count, items);
    return nullptr;
}

void *grid_contextmenu(t_photogrid_box *x, t_ptr_int index, t_ptr_int choice) noexcept
{
    if (!x->controller) return nullptr;
    object_method(x->controller, sym("results_contextmenu"), index, choice);
    return nullptr;
}

void *grid_refreshpreview(t_photogrid_box *x) noexcept
{
    PhotoGrid2Component *c = component_of(x);
    if (!c) return nullptr;
    PhotoGrid2ContentComponent &content = c->getContent();
    const int previewed = content.getPreviewed();
    // The range test covers both no preview, a negative index, and an index beyond the tiles now
    // present.
    if (previewed >= 0 && previewed < content.getNumTiles()) content.getTile(previewed)->repaint();
    return nullptr;
}

// Pairs with grid_dragend: the controller's click screen is off from the start of a drag and must
// be turned on again at its end.
void *grid_dragstart(t_photogrid_box *x) noexcept
{
    send(x, "enableclickscreen", 0);
    return nullptr;
}

void *grid_dragend(t_photogrid_box *x) noexcept
{
    send(x, "enableclickscreen", 1);
    return nullptr;
}

// The selection lives in the grid component, not in the record, so a box with no open view reports
// an empty one.
t_zol_err selected_get(t_photogrid_box *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    PhotoGrid2Component *c = component_of(x);
    return results_selection_get(c ? c->getContent().getSelection() : juce::SparseSet<int>(), ac,
                                 av);
}

t_zol_err selected_set(t_photogrid_box *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    PhotoGrid2Component *c = component_of(x);
    // With no grid there is nowhere to keep a selection: the value is dropped, yet no error is
    // returned.
    if (!c) return ZOL_ERR_NONE;
    c->getContent().setSelection(results_selection_of(ac, av, c->getContent().getNumTiles()));
    return ZOL_ERR_NONE;
}

void add_messages(t_class *c)
{
    class_addcodemethod(c, as_method(grid_notify), "notify");
    class_addcodemethod(c, as_method(grid_newpatcherview), "newpatcherview");
    class_addcodemethod(c, as_method(grid_nothing), "freepatcherview");
    class_addcodemethod(c, as_method(grid_vis), "patcherview_vis");
    class_addcodemethod(c, as_method(grid_invis), "patcherview_invis");
    // This and "additem" are registered with argument types, as messages a user can send; the code
    // methods around them are called from code with raw C arguments.
    class_addmethod(c, as_method(grid_refresh), "refresh", ZOL_ARG_NOTHING, 0);
    class_addmethod(c, as_method(grid_additem), "additem", ZOL_ARG_SYM, 0);
    class_addcodemethod(c, as_method(grid_acceptsdrag), "acceptsdrag");
    class_addcodemethod(c, as_method(grid_dragdrop), "dragdrop");
    class_addcodemethod(c, as_method(grid_mouse), "mouse");
    class_addcodemethod(c, as_method(grid_mousetrack), "mousetrack");
    class_addcodemethod(c, as_method(grid_getdrag), "getdrag");
    class_addcodemethod(c, as_method(grid_gettext), "gettext");
    class_addcodemethod(c, as_method(grid_getcontextmenu), "getcontextmenu");
    class_addcodemethod(c, as_method(grid_contextmenu), "contextmenu");
    class_addcodemethod(c, as_method(grid_refreshpreview), "refreshpreview");
    class_addcodemethod(c, as_method(grid_dragstart), "dragstart");
    class_addcodemethod(c, as_method(grid_dragend), "dragend");
}

void add_colour(t_class *c, const char *name, size_t offset)
{
    // The attribute covers four consecutive doubles from offset, the components of one t_jrgba, so
    // offset must point at a field of that type.
    class_addattr(c, attr_offset_array_new(name, gensym("float64"), 4, 0, nullptr,
                                           as_method(jgraphics_attr_setrgba), 0, long(offset)));
    class_attr_addattr_parse(c, name, "paint", gensym("long"), 0, "1");  // setting redraws
    class_attr_addattr_parse(c, name, "style", gensym("symbol"), 0, "rgba");
}

void add_attributes(t_class *c)
{
    using X = t_photogrid_box;
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0. 0. 200. 200.");
    // No setter is given, so a later change only stores the symbol; the controller found in
    // grid_new stays bound.
    class_addattr(c, attr_offset_new("controllername", gensym("symbol"), 0, nullptr, nullptr,
                                     offsetof(X, controllername)));
    add_colour(c, "bgcolor", offsetof(X, bgcolor));
    add_colour(c, "imagebgcolor", offsetof(X, imagebgcolor));
    class_addattr(c, attr_offset_new("kind", gensym("symbol"), 0, nullptr, nullptr,
                                     offsetof(X, kind)));
    class_addattr(c, attr_offset_new("itemsize", gensym("long"), 0, nullptr, nullptr,
                                     offsetof(X, itemsize)));
    const struct {
        const char *name;
        size_t offset;
    } chars[] = {{"centeringmode", offsetof(X, centeringmode)},
                 {"scalingmode", offsetof(X, scalingmode)},
                 {"playpreview", offsetof(X, playpreview)},
                 {"readpending", offsetof(X, readpending)},
                 {"multiselect", offsetof(X, multiselect)}};
    // Registered as "char", so each field in the table must be a single byte in the record.
    for (const auto &a : chars)
        class_addattr(c, attr_offset_new(a.name, gensym("char"), 0, nullptr, nullptr, a.offset));
    class_addattr(c, attr_offset_new("imagesupplier", gensym("object"), 0, nullptr, nullptr,
                                     offsetof(X, imagesupplier)));
    // Has no field behind it: reads and writes go through the two accessors to the open grid.
    class_addattr(c, attribute_new("selected", gensym("long"), 0, as_method(selected_get),
                                   as_method(selected_set)));
}

}  // namespace photogrid_local
}  // namespace

t_photogrid_box *photogrid_check(t_object *x) noexcept
{
    using namespace photogrid_local;
    // The cast holds because the object header lies at the start of the record, and the class test
    // rejects other objects. Before registration the answer is null for everything.
    return x && grid_class && object_class(x) == grid_class
               ? reinterpret_cast<t_photogrid_box *>(x)
               : nullptr;
}

PhotoGrid2Component *photogrid_component(t_object *box) noexcept
{
    return photogrid_local::component_of(photogrid_check(box));
}

// Handles one result per call and queues the next, which keeps the interface responsive during
// long loads. With toload 3, three passes take results 0, 1 and 2, and a fourth sends
// "results_refreshed".
void photogrid_loadnext(t_object *box) noexcept
{
    using namespace photogrid_local;
    t_photogrid_box *x = photogrid_check(box);
    if (!x) return;
    if (x->next >= x->toload) {
        x->next = x->toload;
        object_notify(x, sym("results_refreshed"), nullptr);
        return;
    }
    auto *result = static_cast<t_dictionary *>(send(x, "getnthresult", t_ptr_int(x->next)));
    t_object *metadata = nullptr;
    t_symbol *folder = nullptr, *file = nullptr;
    // The order matters: metadata is read only once it was found. A result lacking its folder or
    // file name gives no tile.
    if (result && dictionary_getdictionary(result, sym("metadata"), &metadata) == ZOL_ERR_NONE &&
        dictionary_getsym(reinterpret_cast<t_dictionary *>(metadata), sym("path"), &folder) ==
            ZOL_ERR_NONE &&
        dictionary_getsym(result, sym("filename"), &file) == ZOL_ERR_NONE && folder && file) {
        char full[ZOL_PATH_MAX], parent[ZOL_PATH_MAX], name[ZOL_PATH_MAX];
        std::snprintf(full, sizeof full, "%s/%s", folder->s_name, file->s_name);
        int16_t path = 0;
        if (path_splitnames(full, parent, name) == 0 && name[0] &&
            path_frompathname(parent, &path, nullptr) == 0 && path) {
            // The view may have closed since the refresh began. The passes then run on to the end
            // without making tiles.
            PhotoGrid2Component *c = component_of(x);
            if (c) {
                // Keyed by the full path: two files of one name in two folders are two tiles.
                Photo2ComponentCache &cache = Photo2ComponentCache::instance();
                Photo2Component *tile = cache.lookup(full);
                if (tile) {
                    c->getContent().addExistingTile(tile);
                } else {
                    auto made = std::make_unique<Photo2Component>(
                        &c->getContent(), c->getContent().getNumTiles(),
                        juce::String::fromUTF8(name), path);
                    // Taken before the move, which hands the new tile to the cache; the grid is
                    // given a plain pointer, as it is for a tile the cache already had.
                    tile = made.get();
                    cache.store(full, std::move(made));
                    c->getContent().addExistingTile(tile);
                }
            }
        }
    }
    // Advances whether or not a tile was made, so one unusable result cannot stall the load.
    ++x->next;
    if (x->loader) qelem_set(x->loader);
}

void photogrid_initclass(void) noexcept
{
    using namespace photogrid_local;
    if (grid_class) return;
    t_class *c = class_new("photogrid", as_method(grid_new), as_method(grid_free),
                           sizeof(t_photogrid_box), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    // Makes creation pass a dictionary in the arguments, which grid_new requires: it returns null
    // without one.
    class_addflags(c, ZOL_CLASS_FLAG_NEWDICTIONARY);
    jbox_initclass(c, 0);
    add_messages(c);
    add_attributes(c);
    // grid_class is set only after registration succeeds, so a failed attempt leaves it null and a
    // later call can try again.
    if (class_register(gensym("box"), c) != ZOL_ERR_NONE) return;
    grid_class = c;
}
