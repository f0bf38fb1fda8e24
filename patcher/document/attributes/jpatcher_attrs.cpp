// SPDX-License-Identifier: GPL-3.0-or-later
/* Readers and writers of the patcher's attributes that compute a value or do more than store
   it: counts and first items, names and paths, the view-held values (zoom, presentation,
   rectangle), clipped and checked numbers, and the colours. Writers that need a value and get
   none answer -1 and change nothing. Main thread. */
#include "patcher/document/attributes/jpatcher_attrs_internal.h"
#include "patcher/document/jpatcher_record.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "kernel/object/attributes/attr_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/views/jpatcher_tabs.h"
#include "patcher/document/workspace_hooks.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_path.h"
#include "zol_sysmem.h"

namespace {

// Kept in no patcher's record: boguscolor_set on one patcher changes what boguscolor_get answers
// for the others and what jpatcher_boguscolor copies out. The start values equal the "defaultname"
// text of the "boguscolor" row in the class table, so a change to one belongs in both.
double bogus[4] = {0.73, 0.62, 0.52, 0.35};  // shared by every patcher

// Makes room for count atoms in the caller's count and array. The atoms may be written only after
// this answers ZOL_ERR_NONE. The alloc flag is a local and goes no further.
t_zol_err attrs_answer(int32_t *ac, t_atom **av, int32_t count)
{
    char alloc = 0;
    // The readers below hand their ac and av on unchecked, so this test is what keeps a null count
    // or array from being dereferenced.
    if (!ac || !av) return ZOL_ERR_INVALID_PTR;
    return atom_alloc_array(count, ac, av, &alloc);
}

// Writes the atom only when room was made; on failure the error goes back as it came and no atom
// is touched.
t_zol_err answer_long(int32_t *ac, t_atom **av, t_atom_long n)
{
    t_zol_err err = attrs_answer(ac, av, 1);
    if (err == ZOL_ERR_NONE) atom_setlong(*av, n);
    return err;
}

// A null object is a normal answer: "firstobject" of a patcher without boxes gives ZOL_ERR_NONE
// and an atom holding null, so a caller has to test the object and not just the error.
t_zol_err answer_object(int32_t *ac, t_atom **av, void *o)
{
    t_zol_err err = attrs_answer(ac, av, 1);
    if (err == ZOL_ERR_NONE) atom_setobj(*av, o);
    return err;
}

t_zol_err answer_sym(int32_t *ac, t_atom **av, t_symbol *s)
{
    t_zol_err err = attrs_answer(ac, av, 1);
    // A null symbol becomes the empty one, so readers may pass a field that was never set, as
    // fulltitle_get does with a null name.
    if (err == ZOL_ERR_NONE) atom_setsym(*av, s ? s : gensym(""));
    return err;
}

// Sets the count itself after the allocation, so the caller reads back exactly the number of
// values written, 1 for a zoom factor and 4 for a rectangle, whatever the allocation left there.
t_zol_err answer_doubles(int32_t *ac, t_atom **av, const double *v, int32_t count)
{
    t_zol_err err = attrs_answer(ac, av, count);
    if (err != ZOL_ERR_NONE) return err;
    *ac = count;
    for (int32_t i = 0; i < count; ++i) atom_setfloat(*av + i, v[i]);
    return ZOL_ERR_NONE;
}

// Guards writers that read av[0] at once. A positive count with a null array is refused just like
// an empty list.
bool has_value(int32_t ac, t_atom *av)
{
    return ac > 0 && av;
}

// Tells the patcher's listeners what changed, as a message of one symbol. Call it after the field
// is stored, so that a listener reading back gets the new value. The atom lives on this stack
// frame and is valid only during the call.
void notify(t_jpatcher *x, const char *what)
{
    t_atom a;
    atom_setsym(&a, gensym(what));
    jpatcher_patchernotify(&x->ob, 1, &a);
}

// Missing red, green, blue read 0; missing alpha 1.
void to_colour(int32_t ac, t_atom *av, t_jpatcher_color *c)
{
    double v[4] = {0.0, 0.0, 0.0, 1.0};
    // Atoms past the fourth are ignored and nothing is clipped to 0..1. The list "0.2 0.4" gives
    // 0.2, 0.4, 0, 1; an empty list leaves av unread and gives opaque black, which is why the
    // colour writers can do without has_value.
    for (int32_t i = 0; i < ac && i < 4; ++i) v[i] = atom_getfloat(&av[i]);
    *c = {v[0], v[1], v[2], v[3]};
}

// The view that speaks for the patcher when a view-held value is read. Null for a missing or an
// empty list, on which the callers fall back to the stored field.
t_object *first_view(t_jpatcher *x)
{
    return x->viewlist && linklist_getsize(x->viewlist) > 0
               ? static_cast<t_object *>(linklist_getindex(x->viewlist, 0))
               : nullptr;
}

// The size is asked again on each pass, so the loop still ends at the list's end if a step
// shortens it. Null entries are passed over. A step cannot stop the walk; one that has its answer
// must ignore the remaining views itself, as in rect_get.
template <class Step>
void each_view(t_jpatcher *x, Step step)
{
    if (!x->viewlist) return;
    for (t_atom_long i = 0; i < linklist_getsize(x->viewlist); ++i)
        if (auto *v = static_cast<t_object *>(linklist_getindex(x->viewlist, i))) step(v);
}

t_atom_long count_background(t_jpatcher *x)
{
    t_atom_long n = 0;
    // The callback answers false for each box so that the walk goes on to the end of the list; the
    // total needs them all.
    jpatcher_list_each(x->boxlist, [&](t_object *box) {
        if (reinterpret_cast<t_jbox *>(box)->b_background) ++n;
        return false;
    });
    return n;
}

// Read on every move in the drawing order: the index's count, a walk only once memory ran out.
t_atom_long background_boxes(t_jpatcher *x)
{
    const t_atom_long indexed = jpatcher_index_backgroundcount(x);
    // A negative number means the index cannot answer, while 0 is a real count, so the test is for
    // 0 or more and a patcher without background boxes needs no walk.
    return indexed >= 0 ? indexed : count_background(x);
}

// A patcher whose box list does not exist counts as one without boxes.
t_atom_long all_boxes(t_jpatcher *x)
{
    return x->boxlist ? linklist_getsize(x->boxlist) : 0;
}

t_zol_err count_get(t_jpatcher *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return answer_long(ac, av, all_boxes(x));
}

t_zol_err fgcount_get(t_jpatcher *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    // The foreground is not counted but derived: 12 boxes with 3 in the background give 9. This
    // holds as long as the background count covers the same box list.
    return answer_long(ac, av, all_boxes(x) - background_boxes(x));
}

t_zol_err bgcount_get(t_jpatcher *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return answer_long(ac, av, background_boxes(x));
}

t_zol_err numviews_get(t_jpatcher *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return answer_long(ac, av, x->viewlist ? linklist_getsize(x->viewlist) : 0);
}

// Counts the views whose "viewownswindow" reads nonzero, so the answer is at most that of
// "numviews". The symbol is looked up once, ahead of the walk.
t_zol_err numwindowviews_get(t_jpatcher *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    t_atom_long n = 0;
    t_symbol *owns = gensym("viewownswindow");
    each_view(x, [&](t_object *v) {
        if (object_attr_getlong(v, owns)) ++n;
    });
    return answer_long(ac, av, n);
}

// Serves both ends of the box list and the start of the cord list. Testing n first keeps an empty
// list from being asked for index -1; a null list takes the same way out and gives null.
t_object *list_end(t_linklist *list, bool last)
{
    t_atom_long n = list ? linklist_getsize(list) : 0;
    return n > 0 ? static_cast<t_object *>(linklist_getindex(list, last ? n - 1 : 0)) : nullptr;
}

t_zol_err firstobject_get(t_jpatcher *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return answer_object(ac, av, list_end(x->boxlist, false));
}

t_zol_err lastobject_get(t_jpatcher *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return answer_object(ac, av, list_end(x->boxlist, true));
}

t_zol_err firstline_get(t_jpatcher *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return answer_object(ac, av, list_end(x->cordlist, false));
}

t_zol_err firstview_get(t_jpatcher *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return answer_object(ac, av, first_view(x));
}

// Treats a null symbol and one of zero length alike, so the title and path fallbacks need a single
// test.
bool empty(t_symbol *s)
{
    return !s || !*s->s_name;
}

// Tries three sources in turn: the text the associated object gives, the patcher's own title, then
// its name. An empty text counts as no answer and moves on to the next.
t_zol_err fulltitle_get(t_jpatcher *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    t_symbol *titleassoc = gensym("titleassoc");
    // The order matters: the pointer is looked up among live objects before its method table is
    // read, so an associate that has been freed is not asked.
    if (x->assoc && liveobject_check(x->assoc) && zgetfn(x->assoc, titleassoc)) {
        // Starts null so that a method which writes nothing leads on to the patcher's own title.
        t_symbol *text = nullptr;
        object_method(x->assoc, titleassoc, x, &text);
        if (!empty(text)) return answer_sym(ac, av, text);
    }
    return answer_sym(ac, av, empty(x->title) ? x->name : x->title);
}

t_zol_err filename_get(t_jpatcher *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    // A patcher without a file name answers its title here, so a caller cannot take a non-empty
    // "filename" as proof that a file exists.
    return answer_sym(ac, av, empty(x->filename) ? x->title : x->filename);
}

t_zol_err vol_get(t_jpatcher *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return answer_long(ac, av, x->pathid);
}

// A device file, or a patcher running inside the device host.
bool is_device(t_jpatcher *x)
{
    // The message goes out only when the file type does not already settle it. Its pointer-sized
    // result is read as a flag: whatever is not null counts as yes.
    return jpatcher_filetype(&x->ob) == gensym("azod") ||
           object_method(x, gensym("isinzoltilde")) != nullptr;
}

// The device file's folder ("###pluginvol###") with name inside it, formed whether or not the
// file is there now; null when the entry is missing or names no folder.
t_symbol *device_path(t_jpatcher *x, const char *name)
{
    // The look-up writes a t_atom_long, while the path calls take an int16_t, hence the cast
    // below. The value is used only once the look-up has succeeded, since the || stops at its
    // failure. An empty name yields the folder itself, which pathname_get relies on.
    t_atom_long volume = 0;
    char full[ZOL_PATH_MAX];
    if (object_obex_lookuplong(x, gensym("###pluginvol###"), &volume) != ZOL_ERR_NONE ||
        path_topotentialname(static_cast<int16_t>(volume), name, full, 0) != 0)
        return nullptr;
    return gensym(full);
}

// The sign of pathid picks the way. Below zero, folder and file name are joined; above zero, a
// device gets its path from its stored entries. With 0, or when either way fails, the bare file
// name is the answer, and without a file name the empty symbol.
t_symbol *file_path(t_jpatcher *x)
{
    if (x->pathid < 0 && !empty(x->filename)) {
        char full[ZOL_PATH_MAX];
        if (path_topathname(static_cast<int16_t>(x->pathid), x->filename->s_name, full) == 0)
            return gensym(full);
    } else if (x->pathid > 0 && is_device(x)) {
        t_symbol *file = nullptr;
        // The entry may be found and still hold null, so both are tested before the name is used.
        // If no folder comes back either, control drops to the bare file name below.
        if (object_obex_lookupsym(x, gensym("###pluginfilename###"), &file) == ZOL_ERR_NONE &&
            file)
            if (t_symbol *full = device_path(x, file->s_name)) return full;
    }
    return empty(x->filename) ? gensym("") : x->filename;
}

t_zol_err filepath_get(t_jpatcher *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return answer_sym(ac, av, file_path(x));
}

// Climbs only while the patcher sits in a box.
t_zol_err savefilepath_get(t_jpatcher *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    // Finds the nearest path going outwards: for a sub-patcher two levels inside a saved one,
    // neither level having a file name, two climbs reach the saved patcher's path.
    t_jpatcher *p = x;
    t_symbol *path = file_path(p);
    // The guard ends the climb after 10000 levels, so a chain of boxes that led back to itself
    // could not hang the reader. The path is then still empty and is answered so.
    for (int guard = 0; empty(path) && p->box && guard < 10000; ++guard) {
        p = jpatcher_record(jbox_get_patcher(p->box));
        // A box without a patcher ends the climb with the empty path found so far.
        if (!p) break;
        path = file_path(p);
    }
    return answer_sym(ac, av, path);
}

// A device's folder is the one its file came from; a collective's patcher's, the folder the
// collective keeps.
t_zol_err pathname_get(t_jpatcher *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char full[ZOL_PATH_MAX];
    // If the folder of a negative pathid cannot be named, the test below for a positive one fails
    // too, and the answer is the empty symbol.
    if (x->pathid < 0 && path_topathname(static_cast<int16_t>(x->pathid), "", full) == 0)
        return answer_sym(ac, av, gensym(full));
    if (x->pathid > 0) {
        // A device returns from this block whatever it finds, so a missing folder gives the empty
        // symbol and the collective is not consulted.
        if (is_device(x)) {
            t_symbol *folder = device_path(x, "");
            return answer_sym(ac, av, folder ? folder : gensym(""));
        }
        int16_t folder = 0;
        // These tests depend on their order: the second fills folder and the third turns it into
        // text.
        if (x->collective &&
            path_collpathnamefrompath(static_cast<int16_t>(x->pathid), &folder, nullptr) == 0 &&
            path_topathname(folder, "", full) == 0)
            return answer_sym(ac, av, gensym(full));
    }
    return answer_sym(ac, av, gensym(""));
}

t_zol_err zolclass_get(t_jpatcher *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return answer_sym(ac, av, object_classname(x));
}

t_zol_err parentclass_get(t_jpatcher *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    t_object *parent = jpatcher_get_parentpatcher(&x->ob);
    t_zol_err err = attrs_answer(ac, av, 1);
    if (err != ZOL_ERR_NONE) return err;
    // Does not use answer_sym, which would turn null into the empty symbol: a patcher without a
    // parent answers a null symbol here, so a caller must test the pointer before reading its
    // name.
    if (parent) atom_setsym(*av, object_classname(parent));
    else atom_setsym(*av, nullptr);
    return ZOL_ERR_NONE;
}

t_zol_err parentpatcher_get(t_jpatcher *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return answer_object(ac, av, jpatcher_get_parentpatcher(&x->ob));
}

t_zol_err toppatcher_get(t_jpatcher *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return answer_object(ac, av, jpatcher_toppatcher_of(&x->ob));
}

t_zol_err presentation_get(t_jpatcher *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    // While there is a view its flag is the answer, and the stored one is not read. The writer
    // below follows the same split and leaves the stored flag alone while views exist, so the two
    // may differ.
    t_object *view = first_view(x);
    t_atom_long value = view ? object_attr_getlong(view, gensym("presentation"))
                             : static_cast<t_atom_long>(x->presentation);
    return answer_long(ac, av, value);
}

// Without views any nonzero value stores all bits set, which reads back as -1.
t_zol_err presentation_set(t_jpatcher *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (!has_value(ac, av)) return ZOL_ERR_GENERIC;
    // Reduced to true or false first, so a value such as 5 reaches the views as 1.
    bool on = atom_getlong(av) != 0;
    if (x->viewlist && linklist_getsize(x->viewlist) > 0) {
        each_view(x, [&](t_object *v) { object_attr_setlong(v, gensym("presentation"), on); });
        return ZOL_ERR_NONE;
    }
    x->presentation = on ? static_cast<char>(-1) : 0;
    return ZOL_ERR_NONE;
}

t_zol_err zoomfactor_get(t_jpatcher *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    t_object *view = first_view(x);
    double zoom = view ? object_attr_getfloat(view, gensym("zoomfactor")) : x->zoomfactor;
    return answer_doubles(ac, av, &zoom, 1);
}

// Sets all views or, without any, the stored factor, but not both. The number is passed on as
// given, with no clipping here.
t_zol_err zoomfactor_set(t_jpatcher *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (!has_value(ac, av)) return ZOL_ERR_GENERIC;
    double zoom = atom_getfloat(av);
    if (x->viewlist && linklist_getsize(x->viewlist) > 0)
        each_view(x, [&](t_object *v) { object_attr_setfloat(v, gensym("zoomfactor"), zoom); });
    else
        x->zoomfactor = zoom;
    return ZOL_ERR_NONE;
}

// The first view with a holder gives the rectangle; else the stored one.
t_zol_err rect_get(t_jpatcher *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    t_symbol *getholder = gensym("getholder");
    // Doubles as the stop mark: once it is set the remaining steps return at once, so the first
    // match in list order wins.
    t_object *found = nullptr;
    each_view(x, [&](t_object *v) {
        // The method's presence is tested before it is called, and a view whose answer is null has
        // no holder and is passed over.
        if (found || !zgetfn(v, getholder)) return;
        if (object_method(v, getholder, nullptr)) found = v;
    });
    if (found) {
        double r[4] = {};
        // Anything but four values read means the view could not give a full rectangle; the stored
        // one is answered instead of a partly filled array.
        if (object_attr_getdouble_array(found, gensym("rect"), 4, r) == 4)
            return answer_doubles(ac, av, r, 4);
    }
    return answer_doubles(ac, av, x->rect, 4);
}

// Fewer than four numbers change nothing. With a view, its own result is returned and the stored
// rectangle stays as it was; that field is also the one the "defrect" row points at.
t_zol_err rect_set(t_jpatcher *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 4 || !av) return ZOL_ERR_GENERIC;
    double r[4];
    for (int i = 0; i < 4; ++i) r[i] = atom_getfloat(&av[i]);
    if (t_object *view = first_view(x))
        return object_attr_setdouble_array(view, gensym("rect"), 4, r);
    std::copy(r, r + 4, x->rect);
    return ZOL_ERR_NONE;
}

/* The name and the locked state are read-only for others, but the patcher sets them itself
   (from its file name, an untitled name, a new document unlocking itself): a setter of their
   own takes the value as the field would. */
t_zol_err name_set(t_jpatcher *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (!has_value(ac, av)) return ZOL_ERR_GENERIC;
    attr_element_write(ATTR_KIND_SYMBOL, &x->name, av, 0);
    return ZOL_ERR_NONE;
}

t_zol_err locked_set(t_jpatcher *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (!has_value(ac, av)) return ZOL_ERR_GENERIC;
    // The kind has to match the width of the field: locked is a char, and a wider kind would write
    // over the members next to it.
    attr_element_write(ATTR_KIND_CHAR, &x->locked, av, 0);
    return ZOL_ERR_NONE;
}

// Joins all atoms into one text, so a title of several words needs no quoting into one symbol.
// Empty or failing input clears the title and still answers success, and the listeners are told in
// either case.
t_zol_err title_set(t_jpatcher *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    t_atom_long size = 0;
    char *text = nullptr;
    if (atom_gettext_precision(ac, av, &size, &text, 2, -1) != ZOL_ERR_NONE || !text) {
        x->title = gensym("");
    } else {
        // Cuts in place by moving the terminator: 600 bytes become 511, while a text of exactly
        // 511 is left whole.
        if (std::strlen(text) > 511) text[511] = 0;
        // Interned before the buffer is freed on the next line; the field keeps the symbol and not
        // the buffer.
        x->title = gensym(text);
        sysmem_freeptr(text);
    }
    notify(x, "title");
    jpatcher_tab_titlechanged(&x->ob);
    return ZOL_ERR_NONE;
}

// Four numbers; a set device size replaces the width or height.
t_zol_err openrect_set(t_jpatcher *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 4 || !av) return ZOL_ERR_GENERIC;
    for (int i = 0; i < 4; ++i) x->openrect[i] = atom_getfloat(&av[i]);
    // The override follows the copy so that it wins: with a device width of 400 and no height, "50
    // 60 300 200" is stored as 50 60 400 200. A size of 0.0 means none is set.
    if (x->devicewidth != 0.0) x->openrect[2] = x->devicewidth;
    if (x->deviceheight != 0.0) x->openrect[3] = x->deviceheight;
    notify(x, "redraw");
    return ZOL_ERR_NONE;
}

// Leaves openrect alone; the new width enters it the next time openrect_set runs.
t_zol_err devicewidth_set(t_jpatcher *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (!has_value(ac, av)) return ZOL_ERR_GENERIC;
    x->devicewidth = atom_getfloat(av);
    notify(x, "redraw");
    return ZOL_ERR_NONE;
}

// Steps of 1 or less are refused one by one; unchanged steps send nothing.
t_zol_err gridsize_set(t_jpatcher *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (!has_value(ac, av)) return ZOL_ERR_GENERIC;
    double w = atom_getfloat(av);
    // A single number sets both steps, so "10" means 10 by 10.
    double h = ac > 1 ? atom_getfloat(av + 1) : w;
    if (w == x->gridsize[0] && h == x->gridsize[1]) return ZOL_ERR_NONE;
    // With 15 by 15 stored, "0 20" keeps the width and gives 15 by 20.
    if (w > 1.0) x->gridsize[0] = w;
    if (h > 1.0) x->gridsize[1] = h;
    notify(x, "snaptogrid");
    return ZOL_ERR_NONE;
}

t_zol_err boxanimatetime_set(t_jpatcher *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (!has_value(ac, av)) return ZOL_ERR_GENERIC;
    // Clipped at full width before it is narrowed. The other way round, 4294967297 would wrap to
    // 1; here it becomes 10000, and negative values become 0.
    x->boxanimatetime = static_cast<int32_t>(std::clamp<t_atom_long>(atom_getlong(av), 0, 10000));
    return ZOL_ERR_NONE;
}

// Stores 1 for any nonzero value, so 256 counts as on, where a plain cast to char would give 0. A
// null what stores without telling the listeners.
t_zol_err store_flag(t_jpatcher *x, char *field, int32_t ac, t_atom *av, const char *what)
{
    if (!has_value(ac, av)) return ZOL_ERR_GENERIC;
    *field = atom_getlong(av) ? 1 : 0;
    if (what) notify(x, what);
    return ZOL_ERR_NONE;
}

t_zol_err enablehscroll_set(t_jpatcher *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    return store_flag(x, &x->enablehscroll, ac, av, "enablehscroll");
}

t_zol_err enablevscroll_set(t_jpatcher *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    return store_flag(x, &x->enablevscroll, ac, av, "enablevscroll");
}

t_zol_err toolbarvisible_set(t_jpatcher *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    return store_flag(x, &x->toolbarvisible, ac, av, nullptr);
}

t_zol_err bglocked_set(t_jpatcher *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    return store_flag(x, &x->bglocked, ac, av, "bglocked");
}

t_zol_err workspacedisabled_set(t_jpatcher *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    // Runs on each write, even one without a value, because it comes before store_flag makes its
    // check. Its answer is not used.
    workspace_hooks.zolworkspace_get();
    return store_flag(x, &x->workspacedisabled, ac, av, nullptr);
}

t_zol_err openinpresentation_set(t_jpatcher *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (!has_value(ac, av)) return ZOL_ERR_GENERIC;
    // Keeps the number itself and not just 0 or 1: a 2 reads back as 2, unlike the flags that pass
    // through store_flag.
    x->openinpresentation = static_cast<char>(atom_getlong(av));
    notify(x, "redraw");
    return ZOL_ERR_NONE;
}

// Object boxes re-measure their text margins and take their rectangle again.
t_zol_err tallnewobj_set(t_jpatcher *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (!has_value(ac, av)) return ZOL_ERR_GENERIC;
    // Stored before the walk, so that boxes which read the flag while they measure find the new
    // value.
    x->tallnewobj = atom_getlong(av) ? 1 : 0;
    t_symbol *newobj = gensym("newobj");
    t_symbol *margins = gensym("updatetextmargins");
    t_symbol *patching_rect = gensym("patching_rect");
    jpatcher_list_each(x->boxlist, [&](t_object *box) {
        // The box's own class: its "zolclass" names the object it holds.
        if (object_classname(box) != newobj) return false;
        if (zgetfn(box, margins)) object_method(box, margins, x);
        // Writing back the rectangle just read looks idle, but it sends the box through its own
        // rectangle writer again, now with the new margins. That is why the margins come first and
        // the redraw last.
        double r[4] = {};
        if (object_attr_getdouble_array(box, patching_rect, 4, r) == 4)
            object_attr_setdouble_array(box, patching_rect, 4, r);
        jbox_redraw(reinterpret_cast<t_jbox *>(box));
        return false;
    });
    return ZOL_ERR_NONE;
}

t_zol_err toolbarid_set(t_jpatcher *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    // Only a symbol will do: a number is refused with -1 and the old id stays.
    if (!has_value(ac, av) || atom_gettype(av) != atomtype_sym) return ZOL_ERR_GENERIC;
    t_symbol *id = atom_getsym(av);
    // Symbols are interned, so comparing pointers compares the names. Setting the same id again
    // leaves the status bar alone and sends nothing.
    if (id == x->toolbarid) return ZOL_ERR_NONE;
    x->toolbarid = id;
    // No toolbar definitions are known yet: every id counts as one without flag 1.
    if (x->statusbarvisible == 2) x->statusbarvisible = 0;
    notify(x, "toolbarid");
    return ZOL_ERR_NONE;
}

// Shared by the three text attributes. Unlike most writers here it refuses nothing: a missing
// value or one that is not a symbol clears the field and answers success.
t_zol_err text_set(t_symbol **field, t_jpatcher *x, const char *key, int32_t ac, t_atom *av)
{
    t_symbol *s = has_value(ac, av) && atom_gettype(av) == atomtype_sym ? atom_getsym(av)
                                                                        : gensym("");
    *field = s;
    // The snippet dictionary, when there is one, gets the same text so that it agrees with the
    // field. "digest" passes a null key and is kept in the field alone.
    if (key && x->snippetinfo)
        dictionary_appendsym(reinterpret_cast<t_dictionary *>(x->snippetinfo), gensym(key), s);
    return ZOL_ERR_NONE;
}

t_zol_err description_set(t_jpatcher *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    return text_set(&x->description, x, "description", ac, av);
}

t_zol_err tags_set(t_jpatcher *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    return text_set(&x->tags, x, "tags", ac, av);
}

t_zol_err digest_set(t_jpatcher *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    return text_set(&x->digest, x, nullptr, ac, av);
}

t_zol_err locked_bgcolor_set(t_jpatcher *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    to_colour(ac, av, &x->locked_bgcolor);
    notify(x, "locked_bgcolor");
    // Objects attached to the patcher are told as well, with the address of the field itself, so
    // the colour has to be stored before this call.
    object_notify(x, gensym("locked_bgcolor"), &x->locked_bgcolor);
    return ZOL_ERR_NONE;
}

t_zol_err editing_bgcolor_set(t_jpatcher *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    to_colour(ac, av, &x->editing_bgcolor);
    // Announced as "bgcolor" and not under the attribute's own name; a listener that waits for
    // "editing_bgcolor" would not hear this message.
    notify(x, "bgcolor");
    return ZOL_ERR_NONE;
}

// The name an attribute object answers; its "name" is no attribute of its own.
t_symbol *attrs_name_of(t_object *attribute)
{
    // A null attribute gives a null name, which matches none of the names compared below, so the
    // field pickers then take their last case.
    return attribute ? static_cast<t_symbol *>(object_method(attribute, gensym("getname")))
                     : nullptr;
}

// One writer serves both inlet colours and learns from the attribute which one is meant. Any name
// but "locked_iocolor" ends at the unlocked colour, so a further row using this writer needs its
// own case here.
t_jpatcher_color *io_field(t_jpatcher *x, t_object *attribute)
{
    t_symbol *name = attrs_name_of(attribute);
    return name == gensym("locked_iocolor") ? &x->locked_iocolor : &x->unlocked_iocolor;
}

t_zol_err iocolor_set(t_jpatcher *x, t_object *attribute, int32_t ac, t_atom *av) noexcept
{
    to_colour(ac, av, io_field(x, attribute));
    notify(x, "redraw");
    return ZOL_ERR_NONE;
}

t_jpatcher_color *cord_field(t_jpatcher *x, t_object *attribute)
{
    t_symbol *name = attrs_name_of(attribute);
    if (name == gensym("default_sigplcolor")) return &x->default_sigplcolor;
    if (name == gensym("default_matrixplcolor")) return &x->default_matrixplcolor;
    if (name == gensym("default_multichannelplcolor")) return &x->default_multichannelplcolor;
    // Both "default_plcolor" and "patchlinecolor" end here, which agrees with their rows: the two
    // share one field.
    return &x->default_plcolor;
}

// Every cord re-reads its colour.
t_zol_err plcolor_set(t_jpatcher *x, t_object *attribute, int32_t ac, t_atom *av) noexcept
{
    // Stored first, since the call below makes the cords read it.
    to_colour(ac, av, cord_field(x, attribute));
    jpatcher_cordslookchanged(&x->ob);
    return ZOL_ERR_NONE;
}

t_zol_err boguscolor_get(t_jpatcher *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return answer_doubles(ac, av, bogus, 4);
}

t_zol_err boguscolor_set(t_jpatcher *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    // Fewer than three numbers leave the colour as it was, yet the redraw is still sent and
    // success answered. Three numbers set alpha to 1, not to the 0.35 it started with.
    if (ac >= 3 && av) {
        for (int i = 0; i < 3; ++i) bogus[i] = atom_getfloat(&av[i]);
        bogus[3] = ac > 3 ? atom_getfloat(&av[3]) : 1.0;
    }
    notify(x, "redraw");
    return ZOL_ERR_NONE;
}

// The mode of the sub-patcher tab; the tab itself comes with the tab record.
t_zol_err showontab_get(t_jpatcher *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return answer_long(ac, av, x->showontab);
}

t_zol_err showontab_set(t_jpatcher *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    // No value means none.
    const t_atom_long mode = ac > 0 && av ? atom_getlong(av) : 0;
    // Goes through the tab code and does not write the field here. The range fits the three
    // choices of the row: 7 becomes 2 and -1 becomes 0.
    jpatcher_tab_showontab(&x->ob, static_cast<int32_t>(std::clamp<t_atom_long>(mode, 0, 2)));
    return ZOL_ERR_NONE;
}

t_zol_err showrootpatcherontab_set(t_jpatcher *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (!has_value(ac, av)) return ZOL_ERR_GENERIC;
    jpatcher_tab_showroot(&x->ob, atom_getlong(av) ? 1 : 0);
    return ZOL_ERR_NONE;
}

// A null reader or writer means this file has nothing special for that direction; it is not an
// error.
struct Accessor {
    std::string_view name;
    method get;
    method set;
};

// The names must be spelled as in the rows of the class table, since the match is by text. An
// entry with only a writer leaves reading to an earlier declaration's reader or to the kernel's
// default.
const Accessor accessors[] = {
    {"count", as_method(count_get), nullptr},
    {"fgcount", as_method(fgcount_get), nullptr},
    {"bgcount", as_method(bgcount_get), nullptr},
    {"numviews", as_method(numviews_get), nullptr},
    {"numwindowviews", as_method(numwindowviews_get), nullptr},
    {"firstobject", as_method(firstobject_get), nullptr},
    {"lastobject", as_method(lastobject_get), nullptr},
    {"firstline", as_method(firstline_get), nullptr},
    {"firstview", as_method(firstview_get), nullptr},
    {"fulltitle", as_method(fulltitle_get), nullptr},
    {"filename", as_method(filename_get), nullptr},
    {"filepath", as_method(filepath_get), nullptr},
    {"vol", as_method(vol_get), nullptr},
    {"savefilepath", as_method(savefilepath_get), nullptr},
    {"pathname", as_method(pathname_get), nullptr},
    {"zolclass", as_method(zolclass_get), nullptr},
    {"parentclass", as_method(parentclass_get), nullptr},
    {"parentpatcher", as_method(parentpatcher_get), nullptr},
    {"toppatcher", as_method(toppatcher_get), nullptr},
    {"presentation", as_method(presentation_get), as_method(presentation_set)},
    {"zoomfactor", as_method(zoomfactor_get), as_method(zoomfactor_set)},
    {"rect", as_method(rect_get), as_method(rect_set)},
    {"boguscolor", as_method(boguscolor_get), as_method(boguscolor_set)},
    {"showontab", as_method(showontab_get), as_method(showontab_set)},
    {"showrootpatcherontab", nullptr, as_method(showrootpatcherontab_set)},
    {"title", nullptr, as_method(title_set)},
    {"name", nullptr, as_method(name_set)},
    {"locked", nullptr, as_method(locked_set)},
    {"openrect", nullptr, as_method(openrect_set)},
    {"devicewidth", nullptr, as_method(devicewidth_set)},
    {"gridsize", nullptr, as_method(gridsize_set)},
    {"boxanimatetime", nullptr, as_method(boxanimatetime_set)},
    {"enablehscroll", nullptr, as_method(enablehscroll_set)},
    {"enablevscroll", nullptr, as_method(enablevscroll_set)},
    {"toolbarvisible", nullptr, as_method(toolbarvisible_set)},
    {"bglocked", nullptr, as_method(bglocked_set)},
    {"workspacedisabled", nullptr, as_method(workspacedisabled_set)},
    {"openinpresentation", nullptr, as_method(openinpresentation_set)},
    {"tallnewobj", nullptr, as_method(tallnewobj_set)},
    {"toolbarid", nullptr, as_method(toolbarid_set)},
    {"description", nullptr, as_method(description_set)},
    {"tags", nullptr, as_method(tags_set)},
    {"digest", nullptr, as_method(digest_set)},
    {"locked_bgcolor", nullptr, as_method(locked_bgcolor_set)},
    {"editing_bgcolor", nullptr, as_method(editing_bgcolor_set)},
    {"locked_iocolor", nullptr, as_method(iocolor_set)},
    {"unlocked_iocolor", nullptr, as_method(iocolor_set)},
    {"patchlinecolor", nullptr, as_method(plcolor_set)},  // the style key: every cord hears
    {"default_plcolor", nullptr, as_method(plcolor_set)},
    {"default_sigplcolor", nullptr, as_method(plcolor_set)},
    {"default_matrixplcolor", nullptr, as_method(plcolor_set)},
    {"default_multichannelplcolor", nullptr, as_method(plcolor_set)},
};

// A plain scan comparing text; if a name stood here twice, the first entry would win. The accessor
// functions below pass a null name through to here and get null back.
const Accessor *find(const char *name)
{
    if (!name) return nullptr;
    for (const Accessor &a : accessors)
        if (a.name == name) return &a;
    return nullptr;
}

}  // namespace

// Null stands both for an unknown name and for a known one without a reader. The class table
// treats the two alike and goes on to look at the earlier declaration.
method jpatcher_attr_getter(const char *name) noexcept
{
    const Accessor *a = find(name);
    return a ? a->get : nullptr;
}

method jpatcher_attr_setter(const char *name) noexcept
{
    const Accessor *a = find(name);
    return a ? a->set : nullptr;
}

// Copies four doubles out, so the caller's array must hold that many and does not follow later
// changes of the colour. A null array is left alone.
void jpatcher_boguscolor(double rgba[4]) noexcept
{
    if (rgba) std::copy(bogus, bogus + 4, rgba);
}
