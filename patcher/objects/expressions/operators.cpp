// SPDX-License-Identifier: GPL-3.0-or-later
/* What every operator shares: registration in one fixed order (every integer class, then
   every float class, so a name always finds its integer class), the help texts, the name it
   reports and its creation error. */
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "kernel/files/hooks/userdb_hooks.h"
#include "kernel/object/classes/class_internal.h"
#include "patcher/objects/expressions/operator_family.h"
#include "zol_inout.h"
#include "zol_post.h"

namespace {

// Builds the operator classes in two passes over a fixed list of names: find looks each name up in
// the tables of both families, and the makers in the row it returns create the classes. A new
// operator needs its name here as well as a table row, since operators_setup reaches only the
// names in this list. The help and name functions read the operator's symbol from the object's
// class, so the same code serves different operators.
const char *const registration_order[] = {"+",  "-", "*",  "/", ">",  ">=", "<",  "<=", "==",
                                          "!=", "&&", "&", "||", "|", "%", ">>", "<<"};

const t_operator_member *find(const char *name)
{
    // A name in neither table ends in nullptr, and operators_setup then passes over it without a
    // message.
    for (auto family : {arithmetic_operators, comparison_operators}) {
        int32_t count = 0;
        const t_operator_member *members = family(&count);
        for (int32_t i = 0; i < count; ++i)
            if (std::strcmp(members[i].name, name) == 0) return &members[i];
    }
    return nullptr;
}

}  // namespace

void operators_setup(void) noexcept
{
    for (const char *name : registration_order)
        if (const t_operator_member *m = find(name)) m->make_int_class();
    // A row whose make_float_class is null gets no second class.
    for (const char *name : registration_order)
        if (const t_operator_member *m = find(name); m && m->make_float_class)
            m->make_float_class();
}

void operator_register(t_class *c, const char *file) noexcept
{
    class_register(gensym("box"), c);
    t_symbol *file_name = gensym(file);
    c->c_filename = file_name;
    if (userdb_hooks.nametab_add) userdb_hooks.nametab_add(c->c_sym, file_name, file_name, gensym(""));
}

void *operator_assist(t_operator *x, void *, t_atom_long io, t_atom_long index,
                      char *text) noexcept
{
    if (!text) return nullptr;
    // Cleared first, so an inlet index other than 0 or 1 leaves an empty text.
    text[0] = '\0';
    if (io == ZOL_ASSIST_INLET && index == 0)
        std::snprintf(text, ZOL_ASSIST_SIZE, "Set Left Operand, Trigger the Calculation");
    else if (io == ZOL_ASSIST_INLET && index == 1)
        std::snprintf(text, ZOL_ASSIST_SIZE, "Set Right Operand");
    else if (io == ZOL_ASSIST_OUTLET)
        std::snprintf(text, ZOL_ASSIST_SIZE, "Result = Left %s Right", object_classname(x)->s_name);
    return nullptr;
}

void *operator_opname(t_operator *x, char *text) noexcept
{
    // The 8 bytes include the terminator: a longer name is cut after 7 characters.
    if (text) std::snprintf(text, 8, "%s", object_classname(x)->s_name);
    return nullptr;
}

void operator_int_only(void) noexcept
{
    object_error(gensym("#B")->s_thing, "int only");
}
