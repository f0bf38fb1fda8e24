// SPDX-License-Identifier: GPL-3.0-or-later
/* The accessors that differ from their families: fixed answers, a name interned per call,
   record reads, obsolete calls that say so, calls of a view's own methods, and the runtime's
   own checks and look-ups beside them. Only the obsolete hint-tracking calls and
   object_understands post anything. Main thread. */
#include "patcher/document/attributes/jpatcher_accessors.h"

#include <cinttypes>
#include <cstdio>

#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_record.h"
#include "patcher/document/attributes/jpatcher_syms_internal.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_patcheraccess.h"
#include "zol_post.h"

namespace {

// One value of the attribute; false when the call fails or gives back nothing.
bool read_one(t_object *x, t_symbol *name, t_atom *a)
{
    // The caller's atom is offered as the buffer. If the call hands back another block instead,
    // its first value is copied and the block freed, also when the call failed.
    if (!x || !name) return false;
    t_atom *av = a;
    int32_t ac = 1;
    t_zol_err err = object_attr_getvalueof(x, name, &ac, &av);
    if (av != a) {
        if (err == ZOL_ERR_NONE && ac > 0 && av) *a = av[0];
        sysmem_freeptr(av);
    }
    return err == ZOL_ERR_NONE && ac > 0;
}

// Only the low eight bits count, read as signed: 255 becomes -1 and 256 becomes 0.
int8_t low_byte(const t_atom *a)
{
    return static_cast<int8_t>(static_cast<uint8_t>(atom_getlong(a) & 0xff));
}

// A failed read gives 0, which callers cannot tell from a stored 0.
int8_t flag_of(t_object *x, t_symbol *name)
{
    t_atom a;
    return read_one(x, name, &a) ? low_byte(&a) : 0;
}

// The atom's type is checked before its pointer is used, so a number or symbol gives null;
// symbol_of makes no such check.
t_object *object_of(t_object *x, t_symbol *name)
{
    t_atom a;
    if (!read_one(x, name, &a) || atom_gettype(&a) != atomtype_obj) return nullptr;
    return static_cast<t_object *>(atom_getobj(&a));
}

t_symbol *symbol_of(t_object *x, t_symbol *name)
{
    t_atom a;
    return read_one(x, name, &a) ? atom_getsym(&a) : nullptr;
}

t_object *live_or_null(t_object *x)
{
    return x && liveobject_check(x) ? x : nullptr;
}

}  // namespace

/* Exported members */

t_atom_long jpatcher_get_currentfileversion(void) noexcept
{
    return 1;
}

// The version passes through low_byte, so a stored 300 would come back as 44. A failed read gives
// 0.
t_atom_long jpatcher_get_fileversion(t_object *patcher) noexcept
{
    t_atom a;
    return read_one(patcher, gensym("fileversion"), &a) ? low_byte(&a) : 0;
}

// Compares the class name exactly; null gives 0.
int32_t jpatcher_is_patcher(t_object *x) noexcept
{
    static t_symbol *const jpatcher = gensym("jpatcher");
    return x && object_classname(x) == jpatcher ? 1 : 0;
}

// Switching tracking off succeeds silently, since it is never on; any other flag posts the error
// and fails.
t_zol_err jbox_set_hinttrack(t_object *, int8_t flag) noexcept
{
    if (!flag) return ZOL_ERR_NONE;
    error("jbox_set_hintrack: no longer supported");
    return ZOL_ERR_GENERIC;
}

int8_t jbox_get_hinttrack(t_object *) noexcept
{
    error("jbox_get_hintrack: no longer supported");
    return 0;
}

void *patcherview_screen_to_canvas(t_object *view, int32_t x, int32_t y, t_pt *canvas) noexcept
{
    t_symbol *name = gensym("screentocanvas");
    method m = view ? object_method_direct_getmethod(view, name) : nullptr;
    if (!m) return nullptr;
    // The method may belong to another object than the view, so its receiver is looked up under
    // the same name and passed as the first argument.
    void *receiver = object_method_direct_getobject(view, name);
    // The view fills two doubles, the point's x and y.
    using t_call = void *(*)(void *, t_ptr_int, t_ptr_int, double *, double *);
    // A null canvas is passed on as two null pointers, and the integers are widened to pointer
    // size to match the signature.
    return as_function<t_call>(m)(receiver, x, y, canvas ? &canvas->x : nullptr,
                                  canvas ? &canvas->y : nullptr);
}

void *patcherview_canvas_to_screen(t_object *view, double x, double y, int32_t *screen_x,
                                   int32_t *screen_y) noexcept
{
    t_symbol *name = gensym("canvastoscreen");
    method m = view ? object_method_direct_getmethod(view, name) : nullptr;
    if (!m) return nullptr;
    void *receiver = object_method_direct_getobject(view, name);
    using t_call = void *(*)(void *, double, double, int32_t *, int32_t *);
    // The doubles travel by value, so the call must go through the exact function type. The output
    // pointers are passed on unchanged, null included.
    return as_function<t_call>(m)(receiver, x, y, screen_x, screen_y);
}

/* The runtime's own */

int8_t jpatcher_get_locked(t_object *patcher) noexcept
{
    return flag_of(patcher, JSYM(locked));
}

int8_t jbox_get_presentation(t_object *box) noexcept
{
    return flag_of(box, JSYM(presentation));
}

int8_t object_get_imprint(t_object *x) noexcept
{
    static t_symbol *const imprint = gensym("imprint");
    // The imprint name is interned here and is never null, so the table's patcher symbol is tested
    // instead: until the table is filled this fails like the other accessors.
    // jpatchline_get_wiretap does the same.
    return JSYM(patcher) ? flag_of(x, imprint) : 0;
}

t_zol_err patcherview_set_presentation(t_object *view, int8_t flag) noexcept
{
    if (!view || !JSYM(presentation)) return ZOL_ERR_GENERIC;
    t_atom a;
    // The flag is stored as given, not reduced to 0 or 1.
    atom_setlong(&a, flag);
    return object_attr_setvalueof(view, JSYM(presentation), 1, &a);
}

t_object *jpatchline_get_wiretap(t_object *line) noexcept
{
    static t_symbol *const wiretap = gensym("wiretap");
    return JSYM(patcher) ? object_of(line, wiretap) : nullptr;
}

t_object *jpatcher_get_collective(t_object *patcher) noexcept
{
    return object_of(patcher, JSYM(collective));
}

t_symbol *jbox_get_hintstring(t_object *box) noexcept
{
    return symbol_of(box, JSYM(hint));
}

t_symbol *object_get_fontname(t_object *x) noexcept
{
    return symbol_of(x, JSYM(fontname));
}

float object_get_fontsize(t_object *x) noexcept
{
    t_atom a;
    return read_one(x, JSYM(fontsize), &a) ? static_cast<float>(atom_getfloat(&a)) : 0.0f;
}

// Anything without a namespace of its own counts as a box class: a null object, a failed read and
// an empty name all give 1. Only a non-empty name other than box gives 0.
int32_t object_is_boxclass(t_object *x) noexcept
{
    t_symbol *space = symbol_of(x, JSYM(classnamespace));
    if (!space || !*space->s_name || space == JSYM(box)) return 1;
    return 0;
}

// The four values go out as one list in the order given. The setter's result is dropped, so a
// caller does not learn of a failure.
void object_attr_set_4doubles(t_object *x, t_symbol *name, double a, double b, double c,
                              double d) noexcept
{
    if (!x || !name) return;
    t_atom atoms[4];
    const double values[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i) atom_setfloat(&atoms[i], values[i]);
    object_attr_setvalueof(x, name, 4, atoms);
}

t_object *atom_getobj_ofclass(const t_atom *a, t_symbol *classname) noexcept
{
    if (!a || atom_gettype(a) != atomtype_obj) return nullptr;
    auto *x = static_cast<t_object *>(atom_getobj(a));
    // The live check comes first because reading o_magic through a stale pointer would touch freed
    // memory.
    if (!live_or_null(x) || x->o_magic != ZOL_OBJECT_MAGIC) return nullptr;
    return object_classname(x) == classname ? x : nullptr;
}

method object_getmethod_real(t_object *x, t_symbol *selector) noexcept
{
    method m = object_getmethod(x, selector);
    // A look-up that ends in method_false is turned into null, so callers can simply test the
    // pointer.
    return m == reinterpret_cast<method>(method_false) ? nullptr : m;
}

int32_t object_understands(t_object *x, t_symbol *selector) noexcept
{
    if (!live_or_null(x) || !selector) {
        object_warn(nullptr, "method %s called on invalid object", "understands");
        return 0;
    }
    static t_symbol *const understands = gensym("understands");
    t_atom argument;
    atom_setsym(&argument, selector);
    t_atom answer;
    // Preset to 0, so an object that leaves the answer unwritten counts as not understanding the
    // selector.
    atom_setlong(&answer, 0);
    object_method_typed(x, understands, 1, &argument, &answer);
    switch (atom_gettype(&answer)) {
    case atomtype_long:
        return atom_getlong(&answer) != 0;
    case atomtype_float:
        // The fraction is cut before the test: 0.5 counts as no, 1.2 as yes.
        return static_cast<t_atom_long>(atom_getfloat(&answer)) != 0;
    case atomtype_sym: {
        const char *text = atom_getsym(&answer)->s_name;
        long long value = 0;
        // Leading digits are enough: "12abc" reads as 12 and means yes, while "abc" posts an error
        // and means no.
        if (std::sscanf(text, "%lld", &value) != 1) {
            object_error(x, "%s: bad number", text);
            return 0;
        }
        return value != 0;
    }
    default:
        return 0;
    }
}

// Tries three sources in turn: the box attribute, the entry registered on the patcher, and the box
// noted in its record for loading. The last counts only while loadparent is set.
t_object *patcher_get_owningbox(t_object *patcher) noexcept
{
    if (t_object *box = object_of(patcher, JSYM(box))) return box;
    if (!patcher || !JSYM(boxentry)) return nullptr;
    t_object *registered = nullptr;
    if (object_obex_lookup(patcher, JSYM(boxentry), &registered) == ZOL_ERR_NONE && registered)
        return registered;
    const t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !x->loadparent) return nullptr;
    // This pointer comes straight from the record and may outlive its box, so it is checked for
    // life before it is returned.
    return live_or_null(x->loadparentbox);
}

// A box with its own method decides alone, even when it answers null; the held object is the
// fallback only where that method is absent.
t_object *jbox_get_dragtarget(t_object *box, int8_t flag) noexcept
{
    static t_symbol *const dragtarget = gensym("dragtarget");
    if (box && zgetfn(box, dragtarget))
        return static_cast<t_object *>(
            object_method(box, dragtarget, reinterpret_cast<void *>(static_cast<t_ptr_int>(flag))));
    return jbox_get_object(box);
}

t_atom_long clipboard_getdatatypes(void) noexcept
{
    static t_symbol *const nobox = gensym("nobox");
    static t_symbol *const clipboard = gensym("clipboard");
    static t_symbol *const datatypes = gensym("datatypes");
    t_object *temporary = static_cast<t_object *>(object_new(nobox, clipboard));
    if (!temporary) return 0;
    // The answer is an integer carried in the pointer return. It is taken before the temporary
    // clipboard object, made anew for each call, is freed.
    auto answer = reinterpret_cast<t_ptr_int>(object_method(temporary, datatypes));
    object_free(temporary);
    return answer;
}
