// SPDX-License-Identifier: GPL-3.0-or-later
/* The registry of attribute defaults that follow named theme colours: a dictionary from
   "<class>_<attribute>" to the colour's name, made at the first registration and freed at
   quit. The theme layer reads it to give such attributes their colour. Main thread. */
#include "params/parameter_defaults_internal.h"

#include <string>

#include "zol_dictionary.h"

namespace {

t_dictionary *registry = nullptr;

void registry_free(void *) noexcept
{
    if (registry) object_free(registry);
    registry = nullptr;
}

}  // namespace

t_zol_err class_parameter_register_default(t_class *c, t_symbol *attribute, t_symbol *colorname,
                                           int32_t) noexcept
{
    if (!c || !attribute || !colorname) return ZOL_ERR_INVALID_PTR;
    t_symbol *classname = class_nameget(c);
    if (!classname) return ZOL_ERR_INVALID_PTR;
    try {
        std::string key = std::string(classname->s_name) + "_" + attribute->s_name;
        if (!registry) {
            registry = dictionary_new();
            if (!registry) return ZOL_ERR_OUT_OF_MEMORY;
            quittask_install(reinterpret_cast<method>(registry_free), nullptr);
        }
        return dictionary_appendsym(registry, gensym(key.c_str()), colorname);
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
