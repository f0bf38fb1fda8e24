// SPDX-License-Identifier: GPL-3.0-or-later
/* The registry of attribute defaults that follow named theme colours: a dictionary from
   "<class>_<attribute>" to the colour's name, made at the first registration and freed at
   quit. The theme layer reads it to give such attributes their colour. A default registered
   with flag 1 keeps its colour in the style override instead, the style "param_global_style"
   (parent "global") made at the first such registration, so the attribute takes it through the
   style chain. Main thread. */
#include "params/parameter_defaults_internal.h"
#include "params/param_global_internal.h"

#include <string>
#include <vector>

#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_parametercolors.h"
#include "zol_post.h"
#include "zol_style.h"

namespace {

t_dictionary *registry = nullptr;
t_object *override_style = nullptr;  /* owned; made by the first registration with flag 1 */

// What a colour change re-applies, in the order registered; a key registered again replaces.
struct Registered {
    t_symbol *key, *classname, *attribute, *colorname;
    int32_t flags;
};
std::vector<Registered> *registered = nullptr;  // owned; freed at quit

void registry_free(void *) noexcept
{
    if (registry) object_free(registry);
    registry = nullptr;
    if (override_style) object_free(override_style);
    override_style = nullptr;
    delete registered;
    registered = nullptr;
}

void remember(const Registered &r)
{
    if (!registered) registered = new std::vector<Registered>();
    for (Registered &old : *registered)
        if (old.key == r.key) {
            old = r;
            return;
        }
    registered->push_back(r);
}

void colour_atoms(const double *rgba, t_atom *atoms)
{
    for (int i = 0; i < 4; ++i) atom_setfloat(&atoms[i], rgba[i]);
}

bool quit_task_installed()
{
    static bool installed = false;
    if (installed) return true;
    installed = quittask_install(reinterpret_cast<method>(registry_free), nullptr) != nullptr;
    return installed;
}

// The colour defined in the style override under the attribute's name, for every class.
t_zol_err keep_in_override(t_symbol *attribute, t_symbol *colorname)
{
    if (!override_style) {
        override_style = style_new(gensym("param_global_style"));
        if (!override_style) return ZOL_ERR_OUT_OF_MEMORY;
        object_attr_setsym(override_style, gensym("parentstyle"), gensym("global"));
        quit_task_installed();
    }
    double rgba[4] = {0.0, 0.0, 0.0, 1.0};
    object_parameter_color_get(nullptr, colorname, rgba);
    t_atom atoms[4];
    for (int i = 0; i < 4; ++i) atom_setfloat(&atoms[i], rgba[i]);
    const t_zol_err err = style_setvalue(override_style, attribute, gensym("default"), 4, atoms);
    if (err == ZOL_ERR_NONE) object_attr_markinherited(override_style, attribute, 1);
    return err;
}

}  // namespace

t_zol_err class_parameter_register_default(t_class *c, t_symbol *attribute, t_symbol *colorname,
                                           int32_t flags) noexcept
{
    if (!c || !attribute || !colorname) return ZOL_ERR_INVALID_PTR;
    t_symbol *classname = class_nameget(c);
    if (!classname) return ZOL_ERR_INVALID_PTR;
    try {
        std::string key = std::string(classname->s_name) + "_" + attribute->s_name;
        if (!registry) {
            registry = dictionary_new();
            if (!registry) return ZOL_ERR_OUT_OF_MEMORY;
            quit_task_installed();
        }
        t_symbol *keysym = gensym(key.c_str());
        const t_zol_err err = dictionary_appendsym(registry, keysym, colorname);
        if (err != ZOL_ERR_NONE) return err;
        remember({keysym, classname, attribute, colorname, flags});
        if (!(flags & 1)) return err;
        return keep_in_override(attribute, colorname);
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
}

t_symbol *parameter_default_colorname(t_symbol *key) noexcept
{
    t_symbol *name = nullptr;
    if (!registry || !key || dictionary_getsym(registry, key, &name) != ZOL_ERR_NONE)
        return nullptr;
    return name;
}

t_object *parameter_default_styleoverride(void) noexcept
{
    return override_style;
}

void parameter_defaults_recolor(t_object *store) noexcept
{
    if (!registered) return;
    for (const Registered &r : *registered) {
        if (param_builtin_color_index(r.colorname) < 0) continue;
        double rgba[4] = {0.0, 0.0, 0.0, 1.0};
        if (!param_global_hascolor(r.colorname)) {
            error("missing colorname in ColorsChanged(): %s", r.colorname->s_name);
            continue;
        }
        object_parameter_color_get(nullptr, r.colorname, rgba);
        t_atom atoms[4];
        colour_atoms(rgba, atoms);
        if (r.flags & 1) {
            if (override_style &&
                style_setvalue(override_style, r.attribute, gensym("default"), 4, atoms) ==
                    ZOL_ERR_NONE)
                object_attr_markinherited(override_style, r.attribute, 1);
        } else if (store) {
            object_method(store, gensym("initnameddefault"), r.classname, r.attribute);
            object_attr_setvalueof(store, r.key, 4, atoms);
        }
    }
}
