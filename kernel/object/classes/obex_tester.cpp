// SPDX-License-Identifier: GPL-3.0-or-later
/* The self-test classes. "obex_tester" has a method of every kind of argument list (code-only,
   whole message, whole message with a result, optional number and symbol, none), each of which
   posts a fixed line, so the kernel's dispatch can be watched from the console. Its subclass
   "obex_tester_subclass" inherits them, adds "fakebang" and overrides "int" with one that calls
   on to the superclass's "int" and to its own "fakebang". Every line also goes to the debugger
   output. Its attributes cover each value type, an accessor pair of its own, defaults, sticky
   attribute values and an attribute of an attribute; it is built from a creation dictionary
   whose entries become attribute values. */
#include "kernel/object/classes/obex_tester.h"

#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdio>

#include "kernel/object/classes/class_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/console/post_internal.h"
#include "platform/thread_os.h"
#include "zol_atom.h"
#include "zol_attr.h"

namespace {

// Set on the self-test class only; no kernel code reads it.
constexpr uint32_t tester_class_flag = 0x2u;
constexpr int32_t task_iterations = 1000000;

t_class *tester_class = nullptr;
t_class *subclass_class = nullptr;

// Methods have many prototypes and are stored as one; the cast goes through the generic
// function type, which says the change of prototype is meant.

void tester_post(const char *format, ...) ZOL_FORMAT(1, 2);

// One console line, and the same text as one line of the debugger output.
void tester_post(const char *format, ...)
{
    char text[POST_TEXT_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    post("%s", text);
    cpost("%s\n", text);
}

void *tester_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    // Only a creation dictionary is taken: its entries are attribute values. Any other
    // argument is ignored.
    auto *x = static_cast<t_obex_tester *>(object_alloc(tester_class));
    if (!x) return nullptr;
    if (struct dictionary *d = object_dictionaryarg(ac, av)) attr_dictionary_process(x, d);
    return x;
}

t_zol_err attrchar_get(t_obex_tester *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (!ac || !av) return ZOL_ERR_INVALID_PTR;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    *ac = 1;  // a caller's array keeps its own count otherwise
    atom_setlong(*av, x->attrchar);
    return ZOL_ERR_NONE;
}

t_zol_err attrchar_set(t_obex_tester *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac > 0 && av) x->attrchar = static_cast<char>(atom_getlong(av));
    return ZOL_ERR_NONE;
}

void tester_cant(t_obex_tester *) noexcept
{
    tester_post("obex tester CANT");
}

void tester_gimme(t_obex_tester *, t_symbol *, int32_t ac, t_atom *) noexcept
{
    tester_post("obex tester gimme: ac %d", ac);
}

t_zol_err tester_gimmeback(t_obex_tester *, t_symbol *, int32_t ac, t_atom *av,
                           t_atom *result) noexcept
{
    t_atom_long square = -1;
    if (ac > 0 && av) {
        t_atom_long first = atom_getlong(av);
        tester_post("obex tester gimmeback av = %d", static_cast<int>(first));
        square = first * first;
    }
    if (result) atom_setlong(result, square);
    return ZOL_ERR_NONE;
}

void tester_bang(t_obex_tester *) noexcept
{
    tester_post("obex tester bang");
}

void tester_int(t_obex_tester *, t_atom_long n) noexcept
{
    tester_post("obex tester int %lld", static_cast<long long>(n));
}

void tester_float(t_obex_tester *, double f) noexcept
{
    tester_post("obex tester float %f", f);
}

void tester_symbol(t_obex_tester *, t_symbol *s) noexcept
{
    tester_post("obex tester symbol %s", s ? s->s_name : "");
}

void tester_anything(t_obex_tester *, t_symbol *s, int32_t, t_atom *) noexcept
{
    tester_post("obex tester anything: %s", s ? s->s_name : "");
}

// A long computation between two lines: the body of a task that may run away from the main
// thread, so the two lines may arrive apart.
void tester_task(t_obex_tester *, t_symbol *, int32_t, t_atom *) noexcept
{
    tester_post("obex tester starting backgroundtask");
    double start = os_monotonic_ms();
    double result = 0.0;
    for (int32_t i = 0; i < task_iterations; ++i) result += std::sqrt(static_cast<double>(i));
    tester_post("obex tester finished backgroundtask result=%f time=%f", result,
                os_monotonic_ms() - start);
}

void tester_complete(t_obex_tester *x, t_symbol *, int32_t, t_atom *) noexcept
{
    tester_post("obex tester backgroundtask COMPLETE");
    object_free(x);
}

t_zol_err tester_notify(t_obex_tester *, t_symbol *s, t_symbol *message, void *sender,
                        void *data) noexcept
{
    tester_post("obex tester NOTIFY: sender=%s, msg=%s, class=%s, obj=%p, data=%x",
                s ? s->s_name : "", message ? message->s_name : "",
                object_classname(sender)->s_name, sender,
                static_cast<unsigned>(reinterpret_cast<uintptr_t>(data)));
    return ZOL_ERR_NONE;
}

void *subclass_new(t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    // The words passed on are read back as pointers: widen the count first.
    auto *x = static_cast<t_obex_tester_subclass *>(class_super_construct(
        subclass_class, s, reinterpret_cast<void *>(static_cast<intptr_t>(ac)), av));
    if (x) x->own = 93;
    return x;
}

void subclass_fakebang(t_obex_tester *) noexcept
{
    tester_post("obex tester bang");
}

void subclass_int(t_obex_tester *x, t_atom_long n) noexcept
{
    tester_post("SUBCLASS int %lld", static_cast<long long>(n));
    tester_post("SUBCLASS calling super int");
    object_super_method(x, gensym("int"), reinterpret_cast<void *>(static_cast<intptr_t>(n)));
    tester_post("SUBCLASS calling fakebang");
    object_this_method(x, gensym("fakebang"));
}

// A mark on a class's method object: 1 under the mark's name.
void mark_method(t_class *c, const char *selector, const char *mark)
{
    t_object *method_object = class_getmethod_object(c, gensym(selector));
    if (!method_object) return;
    t_atom one;
    atom_setlong(&one, 1);
    t_object *attribute = attribute_new_atoms(mark, gensym("long"), 0, 1, &one);
    if (attribute && object_addattr(method_object, attribute) != ZOL_ERR_NONE)
        object_free(attribute);
}

void add_attribute(t_class *c, t_object *attribute)
{
    if (attribute && class_addattr(c, attribute) != ZOL_ERR_NONE) object_free(attribute);
}

// A value every attribute added from now on starts with, until the sticky values are cleared.
void stick(t_class *c, const char *name, t_symbol *value)
{
    t_atom a;
    atom_setsym(&a, value);
    t_object *attribute = attribute_new_atoms(name, gensym("symbol"), 0, 1, &a);
    if (attribute && class_sticky(c, gensym("sticky_attr"), gensym(name), attribute) !=
                         ZOL_ERR_NONE)
        object_free(attribute);
}

void add_tester_attributes(t_class *c)
{
    stick(c, "category", gensym("group1"));
    stick(c, "anotherthing", gensym("so damn sticky"));
    add_attribute(c, attr_offset_new("attrchar", gensym("char"), 0, as_method(attrchar_get),
                                     as_method(attrchar_set), offsetof(t_obex_tester, attrchar)));
    class_attr_addattr_parse(c, "attrchar", "default", gensym("char"), 0, "5");
    class_attr_addattr_parse(c, "attrchar", "save", gensym("long"), 0, "1");
    add_attribute(c, attr_offset_new("attrint", gensym("long"), 0, nullptr, nullptr,
                                     offsetof(t_obex_tester, attrint)));
    class_attr_addattr_parse(c, "attrint", "save", gensym("long"), 0, "1");

    stick(c, "category", gensym("group2"));
    add_attribute(c, attr_offset_new("attrfloat", gensym("float32"), 0, nullptr, nullptr,
                                     offsetof(t_obex_tester, attrfloat)));
    class_attr_addattr_parse(c, "attrfloat", "default", gensym("float32"), 0, "27.");
    add_attribute(c, attr_offset_new("attrsym", gensym("symbol"), 0, nullptr, nullptr,
                                     offsetof(t_obex_tester, attrsym)));

    class_sticky_clear(c, gensym("sticky_attr"), gensym("all"));
    add_attribute(c, attr_offset_array_new("attrintarray", gensym("long"), OBEX_TESTER_ARRAY_MAX,
                                           0, nullptr, nullptr,
                                           offsetof(t_obex_tester, attrintarray_count),
                                           offsetof(t_obex_tester, attrintarray)));
    add_attribute(c, attr_offset_array_new("attratomarray", gensym("atom"),
                                           OBEX_TESTER_ARRAY_MAX, 0, nullptr, nullptr,
                                           offsetof(t_obex_tester, attratomarray_count),
                                           offsetof(t_obex_tester, attratomarray)));
    class_attr_addattr_parse(c, "attratomarray", "default", gensym("atom"), 0,
                             "wacky 2 39. stuff");
    class_attr_addattr_parse(c, "attratomarray", "squigglestuff", gensym("long"), 0, "1");
}

void make_tester_class()
{
    t_class *c = class_new("obex_tester", as_method(tester_new), nullptr, sizeof(t_obex_tester),
                           nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    c->c_flags |= ZOL_CLASS_FLAG_NEWDICTIONARY | tester_class_flag;
    class_obexoffset_set(c, offsetof(t_obex_tester, obex));
    class_addmethod(c, as_method(tester_cant), "cant", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(tester_gimme), "gimme", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(tester_gimmeback), "gimmeback", ZOL_ARG_GIMMEBACK, 0);
    class_addmethod(c, as_method(tester_bang), "bang", 0);
    class_addmethod(c, as_method(tester_int), "int", ZOL_ARG_DEFLONG, 0);
    class_addmethod(c, as_method(tester_float), "float", ZOL_ARG_DEFFLOAT, 0);
    class_addmethod(c, as_method(tester_symbol), "symbol", ZOL_ARG_DEFSYM, 0);
    class_addmethod(c, as_method(tester_anything), "anything", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(tester_anything), "myhiddenmess", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(tester_task), "task", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(tester_complete), "complete", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(tester_notify), "notify", ZOL_ARG_CANT, 0);
    mark_method(c, "cant", "documentable");
    mark_method(c, "myhiddenmess", "undocumented");
    mark_method(c, "myhiddenmess", "obsolete");
    add_tester_attributes(c);
    class_register(gensym("nobox"), c);
    tester_class = c;
}

void make_subclass()
{
    t_class *c = class_new("obex_tester_subclass", as_method(subclass_new), nullptr,
                           sizeof(t_obex_tester_subclass), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_subclass(tester_class, c);  // first: the subclass's own "int" then replaces the copy
    class_addmethod(c, as_method(subclass_fakebang), "fakebang", 0);
    class_addmethod(c, as_method(subclass_int), "int", ZOL_ARG_DEFLONG, 0);
    add_attribute(c, attr_offset_new("anotherattrint", gensym("long"), 0, nullptr, nullptr,
                                     offsetof(t_obex_tester_subclass, anotherattrint)));
    class_register(gensym("nobox"), c);
    subclass_class = c;
}

}  // namespace

void obex_tester_initclass(void) noexcept
{
    if (tester_class) return;
    make_tester_class();
    if (tester_class) make_subclass();
}
