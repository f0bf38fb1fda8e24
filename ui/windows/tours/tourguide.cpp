// SPDX-License-Identifier: GPL-3.0-or-later
/* The guide's class and the tour file: what the file says, with its defaults, read once when
   the guide is made. A file that is not found makes an empty tour, which "bang" leaves alone;
   values of the wrong kind keep their defaults and are said once. Main thread. */
#include "ui/windows/tours/tourguide_internal.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "app/prefs/packages/packages_trust.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace {

t_class *guide_class = nullptr;

constexpr double default_overlay[4] = {0.0, 0.0, 0.0, 0.4};
constexpr double default_background[4] = {0.33, 0.33, 0.31, 1.0};
constexpr t_atom_long largest_side = 16384;  // a window side the toolkit can still make

// The value of key read as an integer: a number (a float truncated, if finite and in range)
// or fallback for anything else and for a missing key.
t_atom_long integer_of(t_dictionary *d, const char *key, t_atom_long fallback)
{
    t_atom a;
    if (dictionary_getatom(d, gensym(key), &a) != ZOL_ERR_NONE) return fallback;
    if (atom_gettype(&a) == atomtype_long) return atom_getlong(&a);
    if (atom_gettype(&a) != atomtype_float) return fallback;
    const double v = atom_getfloat(&a);
    return std::isfinite(v) && std::fabs(v) < 9e15 ? static_cast<t_atom_long>(v) : fallback;
}

// A symbol or a string as a symbol; null for anything else and for a missing key.
t_symbol *name_of(t_dictionary *d, const char *key)
{
    t_atom a;
    if (dictionary_getatom(d, gensym(key), &a) != ZOL_ERR_NONE) return nullptr;
    if (atom_gettype(&a) == atomtype_sym) return atom_getsym(&a);
    const char *text = nullptr;
    if (dictionary_entryisstring(d, gensym(key)) &&
        dictionary_getstring(d, gensym(key), &text) == ZOL_ERR_NONE && text)
        return gensym(text);
    return nullptr;
}

// A colour from three or four numbers in 0..1; anything else keeps the colour as it is.
void colour_of(t_dictionary *d, const char *key, double *rgba, t_symbol *tour)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (dictionary_getatoms(d, gensym(key), &ac, &av) != ZOL_ERR_NONE) return;
    double read[4] = {0.0, 0.0, 0.0, 1.0};
    bool good = ac == 3 || ac == 4;
    for (int32_t i = 0; good && i < ac; ++i) {
        const long type = atom_gettype(av + i);
        read[i] = atom_getfloat(av + i);
        good = (type == atomtype_long || type == atomtype_float) && std::isfinite(read[i]) &&
               read[i] >= 0.0 && read[i] <= 1.0;
    }
    if (!good) {
        object_warn(nullptr, "tour %s: \"%s\" is no colour, the default is used", tour->s_name,
                    key);
        return;
    }
    std::memcpy(rgba, read, sizeof read);
}

void size_of(t_tourguide *x, t_dictionary *d)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (dictionary_getatoms(d, gensym("size"), &ac, &av) != ZOL_ERR_NONE || ac != 2) return;
    t_atom_long side[2];
    for (int i = 0; i < 2; ++i) {
        const long type = atom_gettype(av + i);
        const double v = atom_getfloat(av + i);
        if ((type != atomtype_long && type != atomtype_float) || !std::isfinite(v) || v < 1 ||
            v > static_cast<double>(largest_side)) {
            object_warn(nullptr, "tour %s: \"size\" needs two sides of 1 to %ld pixels",
                        x->name->s_name, static_cast<long>(largest_side));
            return;
        }
        side[i] = static_cast<t_atom_long>(v);
    }
    x->width = side[0];
    x->height = side[1];
}

void stop_of(t_tourstop *stop, t_object *element)
{
    stop->locked = 1;
    stop->transparent = 1;
    stop->subpatcher = gensym("");
    if (!element || object_classname(element) != gensym("dictionary")) return;
    auto *d = reinterpret_cast<t_dictionary *>(element);
    if (dictionary_hasentry(d, gensym("id"))) {
        t_symbol *id = name_of(d, "id");
        stop->id = id ? id : gensym("");
    }
    if (dictionary_hasentry(d, gensym("patcher"))) {
        t_symbol *file = name_of(d, "patcher");
        stop->patcher = file ? file : gensym("");
    }
    if (t_symbol *sub = name_of(d, "subpatcher")) stop->subpatcher = sub;
    stop->locked = integer_of(d, "locked", 1);
    stop->lockedit = integer_of(d, "lockedit", 0);
    stop->transparent = integer_of(d, "opaque", 0) == 0 ? 1 : 0;
}

void stops_of(t_tourguide *x, t_dictionary *d)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (!dictionary_hasentry(d, gensym("stops")) ||
        dictionary_getatoms(d, gensym("stops"), &ac, &av) != ZOL_ERR_NONE || ac < 1)
        return;
    x->stops = reinterpret_cast<t_tourstop *>(sysmem_newptrclear(sizeof(t_tourstop) * ac));
    if (!x->stops) return;
    x->stopcount = ac;
    for (int32_t i = 0; i < ac; ++i) {
        t_tourstop *stop = x->stops + i;
        stop_of(stop, atom_gettype(av + i) == atomtype_obj
                          ? static_cast<t_object *>(atom_getobj(av + i))
                          : nullptr);
        // A later stop of the same id takes the name; the array keeps both.
        if (stop->id && x->stoptable)
            hashtab_storeflags(x->stoptable, stop->id, reinterpret_cast<t_object *>(stop),
                               ZOL_OBJ_FLAG_DATA);
    }
}

void *tourguide_new(t_symbol *s, int32_t, t_atom *) noexcept
{
    // Typed into a box, a guide gets no tour name (its class name comes as the selector):
    // only "showtour", which calls this directly with the tour's name, gives one.
    return tourguide_make(s == gensym("tourguide") ? nullptr : s);
}

void tourguide_free(t_tourguide *x) noexcept
{
    x->closing = 1;
    tourguide_clearstop(x);
    if (x->windowpatcher) object_detach_byptr(x, x->windowpatcher);
    if (x->windowview) object_detach_byptr(x, x->windowview);
    x->windowpatcher = nullptr;
    x->windowview = nullptr;
    tourguide_freeholes(x);
    if (x->stoptable) object_free(x->stoptable);
    if (x->stops) sysmem_freeptr(x->stops);
    x->stoptable = nullptr;
    x->stops = nullptr;
    x->stopcount = 0;
}

}  // namespace

t_tourguide *tourguide_make(t_symbol *name) noexcept
{
    tourguide_initclass();
    auto *x = static_cast<t_tourguide *>(object_alloc(guide_class));
    if (!x) return nullptr;
    x->name = name && *name->s_name ? name : nullptr;
    x->width = 800;
    x->height = 600;
    x->title = gensym_tr("Welcome");
    x->stoptable = hashtab_new(0);
    if (x->stoptable) hashtab_flags(x->stoptable, ZOL_OBJ_FLAG_DATA);
    std::memcpy(x->overlaycolor, default_overlay, sizeof default_overlay);
    std::memcpy(x->bgcolor, default_background, sizeof default_background);
    tourguide_clearholes(x);
    tourguide_readfile(x);
    return x;
}

void tourguide_readfile(t_tourguide *x) noexcept
{
    if (!x || !x->name) return;
    char file[ZOL_PATH_MAX];
    std::strncpy(file, x->name->s_name, sizeof file - 1);
    file[sizeof file - 1] = '\0';
    int16_t path = 0;
    t_fourcc type = 0;
    if (locatefile_extended(file, &path, &type, nullptr, 0) != 0) return;
    t_dictionary *d = nullptr;
    if (dictionary_read(file, path, &d) != ZOL_ERR_NONE || !d) return;
    x->trusted = packages_isinstalledfile(path, file) ? 1 : 0;
    if (t_symbol *title = name_of(d, "title")) x->title = title;
    x->locked = integer_of(d, "locked", 1);
    colour_of(d, "overlaycolor", x->overlaycolor, x->name);
    colour_of(d, "bgcolor", x->bgcolor, x->name);
    size_of(x, d);
    stops_of(x, d);
    object_free(d);
}

t_tourstop *tourguide_findstop(t_tourguide *x, t_symbol *id) noexcept
{
    t_object *found = nullptr;
    if (!x || !id || !x->stoptable ||
        hashtab_lookup(x->stoptable, id, &found) != ZOL_ERR_NONE)
        return nullptr;
    return reinterpret_cast<t_tourstop *>(found);
}

void tourguide_initclass(void) noexcept
{
    if (guide_class) return;
    t_class *c = class_new("tourguide", as_method(tourguide_new), as_method(tourguide_free),
                           sizeof(t_tourguide), nullptr, ZOL_ARG_GIMME, 0);
    tourguide_addholderattributes(c);
    tourguide_addmessages(c);
    class_register(gensym("box"), c);
    guide_class = c;
}
