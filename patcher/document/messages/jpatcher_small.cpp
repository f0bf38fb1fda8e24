// SPDX-License-Identifier: GPL-3.0-or-later
/* Small calls of the patcher's programming interface: the box font of older documents, the
   version of the document being restored, the process-wide send context, string order for
   sorted output, the box of an object, the boxes as atoms, box-id remapping, the class update
   of every patcher, the cords' colour refresh, the object browser's search and points read
   from dictionaries. None of them posts. Main thread unless a call says otherwise. */
#include "patcher/document/jpatcher_record.h"
#include "patcher/document/messages/jpatcher_small_internal.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/shell/loading/loaddoc_internal.h"
#include "zol_attr.h"
#include "zol_charset.h"
#include "zol_fontinfo.h"
#include "zol_jbox.h"
#include "zol_sysmem.h"

namespace {

// Shared by the whole process and starting at 0, so the first call of jpatcher_inc_zolsendcontext
// returns 1.
std::atomic<int32_t> send_context{0};

}  // namespace

// The return value tells the caller which font to use. With a usable record it is 0, and size and
// name come from the record. Otherwise number comes back unchanged, name is looked up from it and
// *size is not written, so a caller must set size beforehand. Either pointer may be null.
int16_t jpatcher_getboxfont(t_object *patcher, int16_t number, int32_t *size,
                            t_symbol **name) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    const t_jpatcher_oldfont *record = x ? x->oldfontrecord : nullptr;
    // A record whose number is -1 counts as no record.
    if (!record || record->number == -1) {
        if (name) *name = fontinfo_getname(number);
        return number;
    }
    if (size) *size = static_cast<int32_t>(record->size);
    if (name) *name = record->name;
    return 0;
}

t_atom_long jpatcher_dictionary_version(void) noexcept
{
    auto *restoring = reinterpret_cast<t_dictionary *>(gensym("#PD")->s_thing);
    t_object *appversion = nullptr;
    t_atom_long major = 0;
    // s_thing can hold an object of any class, so the class is checked before the dictionary
    // calls. Any step that fails leads to the running application's version below.
    if (restoring && object_classname_compare(restoring, gensym("dictionary")) &&
        dictionary_getdictionary(restoring, gensym("appversion"), &appversion) == ZOL_ERR_NONE &&
        appversion &&
        dictionary_getlong(reinterpret_cast<t_dictionary *>(appversion), gensym("major"),
                           &major) == ZOL_ERR_NONE)
        return major;
    // The major version is the low four bits of the second byte: 0x0812 gives 8.
    return (zolversion() >> 8) & 0xf;
}

int32_t jpatcher_inc_zolsendcontext(void) noexcept
{
    // A lone counter: relaxed is enough.
    return send_context.fetch_add(1, std::memory_order_relaxed) + 1;
}

int32_t string_lessorequal(const char *a, const char *b) noexcept
{
    // Null sorts before every string: a null a gives 1 even when b is null too, and a null b after
    // a real a gives 0.
    if (!a || !b) return a ? 0 : 1;
    size_t length_a = std::strlen(a);
    size_t length_b = std::strlen(b);
    size_t shorter = length_a < length_b ? length_a : length_b;
    for (size_t i = 0; i < shorter; ++i) {
        // The cast fixes the order whatever the platform's plain char is: byte 0xC3 counts as -61
        // and so sorts before 'A' (65).
        auto ca = static_cast<signed char>(a[i]);
        auto cb = static_cast<signed char>(b[i]);
        if (ca != cb) return ca < cb ? 1 : 0;
    }
    // One string is a prefix of the other here: "box" against "box1" gives 1, the reverse 0. Equal
    // strings give 1 both ways, so this is not the strict order that std::sort needs.
    return length_a <= length_b ? 1 : 0;
}

t_object *jpatcher_boxofobject(t_object *object) noexcept
{
    t_object *box = nullptr;
    if (!object || object_obex_lookup(object, gensym("#B"), &box) != ZOL_ERR_NONE) return nullptr;
    return box;
}

int32_t object_boxattr_isclass(t_object *object, t_symbol *classname) noexcept
{
    static t_symbol *const key = gensym("box");
    if (!object || !classname) return 0;
    t_object *owner = object;
    // The box's own attribute wins; the inner object is asked only when the box has none.
    if (!object_attr_get(owner, key) && jbox_is(owner)) owner = jbox_get_object(owner);
    if (!owner || !object_attr_get(owner, key)) return 0;
    auto *held = static_cast<t_object *>(object_attr_getobj(owner, key));
    // Class names are compared as symbols, by pointer, so classname must come from gensym.
    return held && !object_isnogood(held) && object_classname(held) == classname ? 1 : 0;
}

// The array is allocated here and not kept, so the caller has to release it. An empty patcher is a
// success with count 0 and a null array; a failed allocation leaves the same values but returns an
// error.
t_zol_err jpatcher_getboxarray(t_object *patcher, t_atom_long *ac, t_atom **av) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !ac || !av) return ZOL_ERR_GENERIC;
    *ac = 0;
    *av = nullptr;
    t_atom_long count = x->boxlist ? linklist_getsize(x->boxlist) : 0;
    if (count <= 0) return ZOL_ERR_NONE;
    auto *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) *
                                                      static_cast<size_t>(count)));
    if (!atoms) return ZOL_ERR_GENERIC;
    t_atom_long n = 0;
    jpatcher_list_each(x->boxlist, [&](t_object *box) {
        // The check keeps writes inside the allocation, and *ac reports the atoms really written.
        if (n < count) atom_setobj(&atoms[n++], box);
        return false;
    });
    *ac = n;
    *av = atoms;
    return ZOL_ERR_NONE;
}

void jpatcher_setboxidremap(t_object *patcher, t_symbol *oldid, t_symbol *newid) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !x->idremap || !oldid || !newid) return;
    auto *remap = reinterpret_cast<t_dictionary *>(x->idremap);
    // Removing the old entry first lets the latest mapping win: A to B, then A to C, leaves C.
    dictionary_deleteentry(remap, oldid);
    dictionary_appendsym(remap, oldid, newid);
}

t_symbol *jpatcher_remapboxid(t_object *patcher, t_symbol *id) noexcept
{
    return jpatcher_remapid(patcher, id);
}

void jpatcher_classupdate_all(t_symbol *filename) noexcept
{
    loader_loadrecursion_reset();  // patchers reloading from the file are no recursion
    patcher_eachdo(
        [](t_object *patcher, void *arg) -> int32_t {
            static t_symbol *const classupdate = gensym("classupdate");
            // Patchers without the method are passed over, and returning 0 lets the visit go on to
            // the next one.
            if (zgetfn(patcher, classupdate))
                object_method(patcher, classupdate, static_cast<t_symbol *>(arg));
            return 0;
        },
        filename ? filename : gensym(""));
}

void jpatcher_cordscolorchanged(t_object *patcher) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x) return;
    static t_symbol *const linechanged = gensym("linechanged");
    jpatcher_list_each(x->cordlist, [&](t_object *cord) {
        if (zgetfn(cord, linechanged)) object_method(cord, linechanged);
        return false;
    });
}

void classname_openquery(const char *text) noexcept
{
    static t_symbol *const nobox = gensym("nobox");
    static t_symbol *const unibrowser = gensym("unibrowser");
    if (!text || !class_findbyname(nobox, unibrowser)) return;
    try {
        // Percent-encoding turns one byte into at most three, plus the terminator: 3 characters
        // need up to 10 bytes.
        std::vector<char> encoded(std::strlen(text) * 3 + 1);
        if (charset_urlencode(text, encoded.data()) != ZOL_ERR_NONE) return;
        // The prefix takes 8 characters and the terminator is already counted in encoded, so 16
        // more bytes are enough to avoid truncation.
        std::vector<char> query(encoded.size() + 16);
        std::snprintf(query.data(), query.size(), "#search/%s", encoded.data());
        t_atom search;
        atom_setsym(&search, gensym(query.data()));
        object_new_typed(nobox, unibrowser, 1, &search);  // the browser's window owns it
    } catch (...) {
        // out of memory: no search opens
    }
}

t_zol_err dictionary_gettpt(t_dictionary *d, t_symbol *key, t_pt *pt) noexcept
{
    if (!pt) return ZOL_ERR_GENERIC;
    int32_t ac = 0;
    t_atom *av = nullptr;
    t_zol_err err = dictionary_getatoms(d, key, &ac, &av);
    if (err != ZOL_ERR_NONE) return err;
    // At least two atoms are required and further ones are ignored. On every failure *pt keeps its
    // old value, so a caller can preset a default.
    if (ac < 2 || !av) return ZOL_ERR_GENERIC;
    pt->x = atom_getfloat(&av[0]);
    pt->y = atom_getfloat(&av[1]);
    return ZOL_ERR_NONE;
}
