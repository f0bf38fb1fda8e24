// SPDX-License-Identifier: GPL-3.0-or-later
/* The "spell" box: sends the characters of what it receives as integers, one per byte, with
   a fill character between parts and after them up to a minimum length. Built with the older
   class-building interface, so the class takes its module's name. The integers sent for one
   message are counted in 64 bits, so any minimum length the box can hold ends the filling. */
#include <cstdio>

#include "common/module_common.h"
#include "common/module_method.h"
#include "zol_app.h"
#include "zol_atom.h"
#include "zol_inout.h"
#include "zol_oldclass.h"

namespace {

struct t_spell {
    t_object ob;
    t_outlet *out;
    int32_t minimum; /* integers per message, fill included */
    int32_t fill;    /* the fill character */
};

t_messlist *spell_messlist = nullptr;

// One message's output and its count.
struct Speller {
    t_spell *x;
    int64_t sent;

    void character(t_atom_long c) noexcept
    {
        ++sent;
        outlet_int(x->out, c);
    }
    void text(const char *s) noexcept
    {
        for (; *s; ++s) character(static_cast<unsigned char>(*s));
    }
    void number(t_atom_long n) noexcept
    {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d", static_cast<int>(static_cast<int32_t>(n)));
        text(digits);
    }
    void separator() noexcept { character(x->fill); }
    void finish() noexcept
    {
        while (sent < x->minimum) character(x->fill);
    }
};

void *spell_int(t_spell *x, t_atom_long n) noexcept
{
    Speller out{x, 0};
    out.number(n);
    out.finish();
    return nullptr;
}

void *spell_symbol(t_spell *x, t_symbol *s) noexcept
{
    Speller out{x, 0};
    out.text(s->s_name);
    out.finish();
    return nullptr;
}

// Each atom's characters with the fill between consecutive atoms; symbols only when asked.
void spell_atoms(Speller &out, int32_t ac, const t_atom *av, bool symbols) noexcept
{
    for (int32_t i = 0; i < ac; ++i) {
        if (i > 0) out.separator();
        if (atom_gettype(&av[i]) == atomtype_long)
            out.number(atom_getlong(&av[i]));
        else if (symbols && atom_gettype(&av[i]) == atomtype_sym)
            out.text(atom_getsym(&av[i])->s_name);
    }
}

void *spell_list(t_spell *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    Speller out{x, 0};
    spell_atoms(out, ac, av, false);
    out.finish();
    return nullptr;
}

void *spell_anything(t_spell *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    Speller out{x, 0};
    out.text(s->s_name);
    if (ac > 0) out.separator();
    spell_atoms(out, ac, av, true);
    out.finish();
    return nullptr;
}

void *spell_assist(t_spell *, void *, t_atom_long io, t_atom_long, char *text) noexcept
{
    if (io == ZOL_ASSIST_INLET) std::snprintf(text, ZOL_ASSIST_SIZE, "Symbol to be Spelled");
    else if (io == ZOL_ASSIST_OUTLET)
        std::snprintf(text, ZOL_ASSIST_SIZE, "Symbol's Characters, As Integers");
    return nullptr;
}

void *spell_new(t_atom_long minimum, t_atom_long fill) noexcept
{
    auto *x = static_cast<t_spell *>(
        object_alloc(reinterpret_cast<t_class *>(spell_messlist[0].m_sym)));
    if (!x) return nullptr;
    x->out = intout(x);
    x->minimum = static_cast<int32_t>(minimum);
    x->fill = fill == 0 ? ' ' : fill < 0 ? 0 : static_cast<int32_t>(fill);
    return x;
}

}  // namespace

void ext_main(void *) noexcept
{
    module_common_init();
    setup(&spell_messlist, module_method(spell_new), nullptr, sizeof(t_spell), nullptr,
          ZOL_ARG_DEFLONG, ZOL_ARG_DEFLONG, 0);
    addint(module_method(spell_int));
    addmess(module_method(spell_list), "list", ZOL_ARG_GIMME, 0);
    addmess(module_method(spell_symbol), "symbol", ZOL_ARG_SYM, 0);
    addmess(module_method(spell_anything), "anything", ZOL_ARG_GIMME, 0);
    addmess(module_method(spell_assist), "assist", ZOL_ARG_CANT, 0);
    finder_addclass("Data", "spell");
}
