// SPDX-License-Identifier: GPL-3.0-or-later
/* The symbolmaker module: one class, "symbolmaker", that turns any message into one symbol. The
   message's parts are written as text and joined with the separator (one space unless the
   "separator" attribute says otherwise); the symbol goes out as a selector without atoms. */
#include <cinttypes>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>

#include "common/module_attr.h"
#include "common/module_common.h"
#include "common/module_method.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_inout.h"
#include "zol_object.h"
#include "zol_strutil.h"
#include "zol_translation.h"

namespace {

constexpr size_t JOINED_SIZE = 32768; /* bytes of the joined text, NUL included */
constexpr size_t SYMBOL_TEXT_SIZE = 4096;

typedef struct _symbolmaker {
    t_object ob;
    t_outlet *outlet;
    t_symbol *separator;
} t_symbolmaker;

t_class *symbolmaker_class = nullptr;

// Integers are read as 32-bit signed values, floats with four decimals.
void write_long(char *text, size_t size, t_atom_long n)
{
    std::snprintf(text, size, "%" PRId32, static_cast<int32_t>(n));
}

void write_float(char *text, size_t size, double f)
{
    std::snprintf(text, size, "%.4f", f);
}

void send_text(t_symbolmaker *x, const char *text)
{
    outlet_anything(x->outlet, gensym(text), 0, nullptr);
}

// Appends up to the room left, keeping the text terminated.
void append(char *joined, size_t &used, const char *piece)
{
    size_t length = std::strlen(piece);
    if (used + length >= JOINED_SIZE) length = JOINED_SIZE - 1 - used;
    std::memcpy(joined + used, piece, length);
    used += length;
    joined[used] = '\0';
}

// Writes each atom and puts the separator before every written item but the one at position
// 0, so a skipped first atom still leaves a separator before the second item.
void join(t_symbolmaker *x, int32_t ac, const t_atom *av, char *joined)
{
    size_t used = 0;
    joined[0] = '\0';
    const char *separator = x->separator ? x->separator->s_name : "";
    for (int32_t i = 0; i < ac; ++i) {
        char item[SYMBOL_TEXT_SIZE];
        switch (atom_gettype(&av[i])) {
        case atomtype_long: write_long(item, sizeof item, atom_getlong(&av[i])); break;
        case atomtype_float: write_float(item, sizeof item, atom_getfloat(&av[i])); break;
        case atomtype_sym: strncpy_zero(item, atom_getsym(&av[i])->s_name, sizeof item); break;
        default: continue;
        }
        if (i > 0) append(joined, used, separator);
        append(joined, used, item);
    }
}

void *symbolmaker_bang(t_symbolmaker *x) noexcept
{
    send_text(x, "bang");
    return nullptr;
}

void *symbolmaker_int(t_symbolmaker *x, t_atom_long n) noexcept
{
    char text[32];
    write_long(text, sizeof text, n);
    send_text(x, text);
    return nullptr;
}

void *symbolmaker_float(t_symbolmaker *x, double f) noexcept
{
    char text[512];
    write_float(text, sizeof text, f);
    send_text(x, text);
    return nullptr;
}

void *symbolmaker_list(t_symbolmaker *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    char *text = new (std::nothrow) char[JOINED_SIZE];
    if (!text) return nullptr;
    join(x, ac, av, text);
    send_text(x, text);
    delete[] text;
    return nullptr;
}

void *symbolmaker_anything(t_symbolmaker *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    if (ac == 0) {
        send_text(x, s->s_name);
        return nullptr;
    }
    t_atom *all = new (std::nothrow) t_atom[static_cast<size_t>(ac) + 1];
    if (!all) return nullptr;
    atom_setsym(&all[0], s);
    for (int32_t i = 0; i < ac; ++i) all[i + 1] = av[i];
    symbolmaker_list(x, s, ac + 1, all);
    delete[] all;
    return nullptr;
}

void *symbolmaker_assist(t_symbolmaker *, void *, t_atom_long io, t_atom_long, char *text) noexcept
{
    strncpy_zero(text, io == ZOL_ASSIST_INLET ? "Input to be Symbolized" : "The Input, as a Symbol",
                 ZOL_ASSIST_SIZE);
    return nullptr;
}

// A number gives the empty symbol, as no value does.
t_zol_err separator_set(t_symbolmaker *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    x->separator = ac > 0 && av ? atom_getsym(av) : gensym("");
    return ZOL_ERR_NONE;
}

void *symbolmaker_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<t_symbolmaker *>(object_alloc(symbolmaker_class));
    if (!x) return nullptr;
    x->separator = gensym(" ");
    x->outlet = outlet_new(x, nullptr);
    attr_args_process(x, static_cast<int16_t>(ac), av);
    if (ac == 1 && atom_gettype(av) == atomtype_sym && atom_getsym(av) == gensym("@separator"))
        x->separator = gensym("");
    return x;
}

}  // namespace

void ext_main(void *) noexcept
{
    if (symbolmaker_class) return;
    module_common_init();
    t_class *c = class_new("symbolmaker", module_method(symbolmaker_new), nullptr,
                           sizeof(t_symbolmaker), nullptr, ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(symbolmaker_bang), "bang", 0);
    class_addmethod(c, module_method(symbolmaker_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, module_method(symbolmaker_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, module_method(symbolmaker_list), "list", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(symbolmaker_anything), "anything", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(symbolmaker_assist), "assist", ZOL_ARG_CANT, 0);
    class_addattr(c, attr_offset_new("separator", gensym("symbol"), 0, nullptr,
                                     module_method(separator_set),
                                     static_cast<int32_t>(offsetof(t_symbolmaker, separator))));
    module_attr_setsymbol(c, "separator", "label", gensym_tr("Separator"));
    class_attr_addattr_parse(c, "separator", "basic", gensym("long"), 0, "1");
    module_attr_setsymbol(c, "separator", "category", gensym_tr("Value"));
    class_register(gensym("box"), c);
    symbolmaker_class = c;
}
