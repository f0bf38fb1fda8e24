// SPDX-License-Identifier: GPL-3.0-or-later
/* "opened": hears of the documents the application is asked to open but does not open itself.
   Each object whose type filter matches records the file, may load a handler patcher named in
   its arguments, and reports the file later on the main thread: type, file name and path name,
   right to left. What it reports is the record of the oldest object, so an object made after a
   document came at start-up (kept by the default object made then) still learns of it. The
   class, the process-wide list (newest first) and the notification belong to the main
   thread. */
#include "patcher/objects/opened_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "kernel/object/classes/classbuilder_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_fileformat.h"
#include "zol_inout.h"
#include "zol_loader.h"
#include "zol_oldclass.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sched.h"

namespace {

constexpr t_fourcc any_type = ZOL_FOURCC('-', '-', '-', '-');

typedef struct opened {
    t_object ob;
    t_fourcc filter;          /* any_type matches every type */
    t_symbol *handler;        /* patcher loaded for a matching file, or the empty symbol */
    t_symbol *pathname, *filename, *type;
    t_qelem *qelem;           /* runs the report on the main thread */
    t_outlet *path_out, *name_out, *type_out;
    struct opened *next;      /* process-wide list, newest first */
} t_opened;

t_messlist *opened_holder = nullptr;  // the class, kept for the process
t_opened *all = nullptr;

t_opened *oldest()
{
    t_opened *x = all;
    while (x && x->next) x = x->next;
    return x;
}

void *opened_bang(t_opened *x) noexcept
{
    t_opened *source = oldest();
    if (!source) source = x;
    t_symbol *path = source->pathname, *name = source->filename, *type = source->type;
    t_atom a;
    atom_setsym(&a, type);
    outlet_anything(x->type_out, gensym("symbol"), 1, &a);
    atom_setsym(&a, name);
    outlet_anything(x->name_out, gensym("symbol"), 1, &a);
    atom_setsym(&a, path);
    outlet_anything(x->path_out, gensym("symbol"), 1, &a);
    return nullptr;
}

void *opened_assist(t_opened *, void *, t_atom_long io, t_atom_long index, char *text) noexcept
{
    if (!text) return nullptr;
    const char *said = " bang Reports Opened Filename and Type";
    if (io != ZOL_ASSIST_INLET) {
        said = index == 0 ? " Pathname" : index == 1 ? " Filename" : " Four-character Type Code";
    }
    std::snprintf(text, ZOL_ASSIST_SIZE, "%s", said);
    return nullptr;
}

void *opened_free(t_opened *x) noexcept
{
    for (t_opened **at = &all; *at; at = &(*at)->next) {
        if (*at != x) continue;
        *at = x->next;
        break;
    }
    if (x->qelem) qelem_free(x->qelem);
    x->qelem = nullptr;
    return nullptr;
}

t_messlist *opened_class()
{
    if (opened_holder) return opened_holder;
    t_symbol *name = gensym("opened");
    if (classbuilder_push(nullptr, name, 0, nullptr) != ZOL_ERR_NONE) return nullptr;
    classbuilder_setup(name, as_method(opened_free), sizeof(t_opened), 0);
    classbuilder_addmess(as_method(opened_bang), gensym("bang"), 0);
    classbuilder_addmess(as_method(opened_assist), gensym("assist"), ZOL_ARG_CANT, 0);
    classbuilder_finish(&opened_holder);
    return opened_holder;
}

t_fourcc fourcc_of(t_symbol *s)
{
    if (!s || !s->s_name[0]) return any_type;
    unsigned char code[4] = {0, 0, 0, 0};
    std::memcpy(code, s->s_name, std::min<size_t>(4, std::strlen(s->s_name)));
    return ZOL_FOURCC(code[0], code[1], code[2], code[3]);
}

t_symbol *symbol_of(t_fourcc type)
{
    char text[5] = {static_cast<char>(type >> 24), static_cast<char>(type >> 16),
                    static_cast<char>(type >> 8), static_cast<char>(type), 0};
    return gensym(text);
}

// The handler patcher: from the collective being loaded, the current project, else the
// search path. Patchers are stored as JSON here besides the older kinds.
void load_handler(t_opened *x)
{
    static const t_fourcc types[] = {ZOL_FILETYPE_BINARY_PATCHER, ZOL_FILETYPE_TEXT,
                                     ZOL_FILETYPE_JSON};
    char name[ZOL_PATH_MAX];
    std::snprintf(name, sizeof name, "%s", x->handler->s_name);
    int16_t path = 0;
    t_fourcc type = 0;
    if (locatefile_extended(name, &path, &type, types, 3) != 0) {
        object_error(&x->ob, "can't open %s", x->handler->s_name);
        return;
    }
    t_object *patcher = fileload(name, path);
    if (patcher && zgetfn(patcher, gensym("front")))
        object_method(patcher, gensym("front"));
}

void record(t_opened *x, const char *filename, int16_t path, t_fourcc type)
{
    char full[ZOL_PATH_MAX];
    if (path_topotentialname(path, filename, full, 0) != 0)
        std::snprintf(full, sizeof full, "%s", filename);
    x->filename = gensym(filename);
    x->pathname = gensym(full);
    x->type = symbol_of(type);
    if (x->handler && x->handler->s_name[0]) load_handler(x);
    qelem_set(x->qelem);
}

t_opened *make(t_symbol *type, t_symbol *handler)
{
    t_messlist *c = opened_class();
    auto *x = c ? static_cast<t_opened *>(newobject(c)) : nullptr;
    if (!x) return nullptr;
    x->type_out = outlet_new(x, nullptr);
    x->name_out = outlet_new(x, nullptr);
    x->path_out = outlet_new(x, nullptr);
    x->qelem = qelem_new(x, as_method(opened_bang));
    x->filter = fourcc_of(type);
    x->pathname = x->filename = x->type = gensym("");
    x->handler = handler ? handler : gensym("");
    x->next = all;
    all = x;
    return x;
}

}  // namespace

void *opened_make(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_symbol *type = ac > 0 && atom_gettype(av) == atomtype_sym ? atom_getsym(av) : nullptr;
    t_symbol *handler = ac > 1 && atom_gettype(av + 1) == atomtype_sym ? atom_getsym(av + 1)
                                                                        : nullptr;
    return make(type, handler);
}

int32_t opened_notify(const char *filename, int16_t path, t_fourcc type) noexcept
{
    if (!filename) return 0;
    if (!all && !make(nullptr, nullptr)) return 0;  // the default object, kept for good
    int32_t matched = 0;
    for (t_opened *x = all; x; x = x->next) {
        if (x->filter != type && x->filter != any_type) continue;
        record(x, filename, path, type);
        matched = 1;
    }
    return matched;
}
