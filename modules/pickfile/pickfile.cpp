// SPDX-License-Identifier: GPL-3.0-or-later
/* pickfile: shows the open-file dialog for a list of file types (or the folder dialog when the
   first type is "fold") and sends the chosen full path out of the left outlet, or a bang out of
   the right one when the user cancels. Built the older way, so the class takes the module's
   name. */
#include <cstdio>
#include <cstring>

#include "common/module_common.h"
#include "common/typecodes.h"
#include "zol_inout.h"
#include "zol_oldclass.h"
#include "zol_path.h"
#include "zol_sched.h"

namespace {

constexpr int16_t type_room = 128;
constexpr int32_t atoms_examined = 127;

struct t_pickfile {
    t_object ob;
    t_fourcc types[type_room];
    int32_t count;       // 0: every file
    t_outlet *path_out;  // left
    t_outlet *cancel_out;
};

t_messlist *pickfile_messlist = nullptr;
t_symbol *sym_fold = nullptr;
t_symbol *sym_sound = nullptr;

template <typename F> method as_method(F f)
{
    return reinterpret_cast<method>(f);
}

void set_sound_types(t_pickfile *x)
{
    static const char *const sound[] = {"BINA", "NxTS", "ULAW", "AIFF", "AIFC", "WAVE"};
    x->count = 0;
    for (const char *code : sound) x->types[x->count++] = fileformat_symboltotype(gensym(code));
}

// "set" and construction: the single atom "sound" means the sound types.
void set_types(t_pickfile *x, int32_t ac, const t_atom *av)
{
    if (ac == 1 && atom_gettype(av) == atomtype_sym && atom_getsym(av) == sym_sound) {
        set_sound_types(x);
        return;
    }
    x->count = typecodes_fromatoms(x->types, 0, type_room, ac, av, atoms_examined);
}

void show(t_pickfile *x, t_symbol *, int32_t, t_atom *)
{
    char full[ZOL_PATH_MAX] = "";
    if (x->count != 0 && x->types[0] == fileformat_symboltotype(sym_fold)) {
        int16_t folder = 0;
        if (getfolder(&folder) != 0 || path_topathname(folder, "", full) != 0) {
            outlet_bang(x->cancel_out);
            return;
        }
        size_t length = std::strlen(full);
        if ((length == 0 || full[length - 1] != '/') && length + 1 < sizeof full) {
            full[length] = '/';
            full[length + 1] = '\0';
        }
    } else {
        char name[ZOL_PATH_MAX] = "";
        int16_t folder = 0;
        t_fourcc type = 0;
        if (open_dialog(name, &folder, &type, x->types, static_cast<int16_t>(x->count)) != 0 ||
            path_topathname(folder, name, full) != 0) {
            outlet_bang(x->cancel_out);
            return;
        }
    }
    outlet_anything(x->path_out, gensym(full), 0, nullptr);
}

// At once on the main thread; queued there from any other.
void request(t_pickfile *x)
{
    defer(x, as_method(show), nullptr, 0, nullptr);
}

void *pickfile_new(t_symbol *, int32_t ac, t_atom *av)
{
    auto *x = static_cast<t_pickfile *>(newobject(pickfile_messlist));
    if (!x) return nullptr;
    set_types(x, ac, av);
    x->cancel_out = bangout(x);
    x->path_out = outlet_new(x, nullptr);
    return x;
}

void pickfile_bang(t_pickfile *x)
{
    request(x);
}

void pickfile_set(t_pickfile *x, t_symbol *, int32_t ac, t_atom *av)
{
    set_types(x, ac, av);
}

void pickfile_types(t_pickfile *x, t_symbol *, int32_t ac, t_atom *av)
{
    x->count = typecodes_fromatoms(x->types, 0, type_room, ac, av, atoms_examined);
    request(x);
}

void pickfile_sound(t_pickfile *x)
{
    set_sound_types(x);
    request(x);
}

// Any other message: its selector is the first type, its atoms the rest.
void pickfile_anything(t_pickfile *x, t_symbol *s, int32_t ac, t_atom *av)
{
    x->types[0] = fileformat_symboltotype(s);
    x->count = typecodes_fromatoms(x->types, 1, type_room, ac, av, atoms_examined);
    request(x);
}

void pickfile_assist(t_pickfile *, void *, t_atom_long io, t_atom_long index, char *text)
{
    const char *what = "";
    if (io == ZOL_ASSIST_INLET) {
        what = "bang Shows Dialog, symbol(s) Set File Types";
    } else if (io == ZOL_ASSIST_OUTLET) {
        what = index == 0 ? "Complete Path of Chosen File" : "bang When User Cancels";
    }
    std::snprintf(text, ZOL_ASSIST_SIZE, "%s", what);
}

}  // namespace

void ext_main(void *) noexcept
{
    module_common_init();
    sym_fold = gensym("fold");
    sym_sound = gensym("sound");
    setup(&pickfile_messlist, as_method(pickfile_new), nullptr, sizeof(t_pickfile), nullptr,
          ZOL_ARG_GIMME, 0);
    addbang(as_method(pickfile_bang));
    addmess(as_method(pickfile_set), "set", ZOL_ARG_GIMME, 0);
    addmess(as_method(pickfile_anything), "anything", ZOL_ARG_GIMME, 0);
    addmess(as_method(pickfile_types), "types", ZOL_ARG_GIMME, 0);
    addmess(as_method(pickfile_assist), "assist", ZOL_ARG_CANT, 0);
    addmess(as_method(pickfile_sound), "sound", 0);
}
