// SPDX-License-Identifier: GPL-3.0-or-later
/* The global parameter settings object and its named colours. The current colours live in a
   hash table of four-double blocks that the object owns; at quit the symbols bound to the
   object and its table are unbound before either is freed, so a late colour look-up finds no
   object rather than freed memory. Main thread. */
#include "params/param_global_internal.h"

#include <cstdio>
#include <mutex>

#include "kernel/object/classes/method_cast.h"
#include "params/parameter_defaults_internal.h"
#include "zol_atom.h"
#include "zol_dictionary.h"
#include "zol_hashtab.h"
#include "zol_sysmem.h"

namespace {

// Keeps one settings object, made on first need by param_global_get, whose table overrides the
// built-in colours by name. Changes arrive as a dictionary in "colors_changed": store_color writes
// each entry's block, then the defaults store is recoloured once. param_global_initializecolors
// feeds the built-in palette through that same path. Readers try the table first and then the
// built-ins. After param_global_free the next param_global_get builds a new object, while the
// class stays registered.
typedef struct param_global {
    t_object ob;
    t_hashtab *colors;  /* name -> double[4] sysmem block, owned */
    t_object *defaults; /* a "defaults" store made for this object, owned; null without */
} t_param_global;

t_class *global_class = nullptr;
t_param_global *instance = nullptr;

// Returns a pointer into the table's own block, or null when there is no instance, table or entry.
// The caller must not free it, and it dies with the table in free_blocks.
double *color_block(t_param_global *x, t_symbol *name)
{
    t_object *found = nullptr;
    if (!x || !x->colors || !name || hashtab_lookup(x->colors, name, &found) != ZOL_ERR_NONE)
        return nullptr;
    return reinterpret_cast<double *>(found);
}

// Red, green and blue from the first three atoms (0 when missing), alpha from the fourth.
void store_color(t_param_global *x, t_symbol *name, int32_t ac, const t_atom *av)
{
    // Missing atoms keep these values and atoms past the fourth are ignored: 0.5 and 0.25 alone
    // give 0.5, 0.25, 0, 1.
    double rgba[4] = {0.0, 0.0, 0.0, 1.0};
    for (int32_t i = 0; i < 4 && i < ac; ++i) {
        const double v = atom_getfloat(&av[i]);
        // NaN is the one value unequal to itself, so it is stored as 0; that holds for alpha too,
        // which then becomes 0 and not 1.
        rgba[i] = v == v ? v : 0.0;
    }
    double *block = color_block(x, name);
    // A known name has its block overwritten in place, so pointers from color_block stay valid and
    // nothing is allocated.
    if (!block) {
        block = reinterpret_cast<double *>(sysmem_newptr(sizeof(double) * 4));
        if (!block) return;
        // The data flag marks the value as plain memory, not an object. If storing fails the table
        // has not taken the block, so it is freed here.
        if (hashtab_storeflags(x->colors, name, reinterpret_cast<t_object *>(block),
                               ZOL_OBJ_FLAG_DATA) != ZOL_ERR_NONE) {
            sysmem_freeptr(block);
            return;
        }
    }
    for (int i = 0; i < 4; ++i) block[i] = rgba[i];
}

// Merges d into the table: names absent from d keep their colours, and entries that yield no atoms
// are skipped.
void *colors_changed(t_param_global *x, t_dictionary *d) noexcept
{
    int32_t count = 0;
    t_symbol **keys = nullptr;
    if (!x || !d || dictionary_getkeys(d, &count, &keys) != ZOL_ERR_NONE) return nullptr;
    for (int32_t i = 0; i < count; ++i) {
        int32_t ac = 0;
        t_atom *av = nullptr;
        if (dictionary_getatoms(d, keys[i], &ac, &av) != ZOL_ERR_NONE || !av) continue;
        store_color(x, keys[i], ac, av);
    }
    dictionary_freekeys(d, count, keys);
    // Runs after the loop, so the defaults are recoloured from the complete new set.
    parameter_defaults_recolor(x->defaults);
    return nullptr;
}

void *index_to_colorname(t_param_global *, t_ptr_int index) noexcept
{
    return param_builtin_color_name(static_cast<int32_t>(index));
}

// The index travels as a pointer-sized integer; a name that is no built-in colour gives a negative
// one.
void *colorname_to_index(t_param_global *, t_symbol *name) noexcept
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(param_builtin_color_index(name)));
}

// The caller borrows this pointer; the settings object owns the store and frees it in
// param_global_free.
void *getdefaults(t_param_global *x) noexcept
{
    return x->defaults;
}

void *getstyleoverride(t_param_global *) noexcept
{
    return parameter_default_styleoverride();
}

// Creating a "param_global" by class name yields the shared instance, not a second object.
void *global_construct() noexcept
{
    return param_global_get();
}

// Has nothing to release: param_global_free frees the table and the defaults before it calls
// object_free.
void global_release(t_param_global *) noexcept {}

// The table holds the blocks as plain data, so they are freed one by one first; hashtab_chuck then
// drops the table without touching its values.
void free_blocks(t_hashtab *colors)
{
    t_atom_long count = 0;
    t_symbol **keys = nullptr;
    if (hashtab_getkeys(colors, &count, &keys) == ZOL_ERR_NONE && keys) {
        for (t_atom_long i = 0; i < count; ++i) {
            t_object *block = nullptr;
            if (hashtab_lookup(colors, keys[i], &block) == ZOL_ERR_NONE && block)
                sysmem_freeptr(block);
        }
        sysmem_freeptr(keys);
    }
    hashtab_chuck(colors);
}

bool initclass()
{
    if (global_class) return true;
    t_class *c = class_new("param_global", as_method(global_construct), as_method(global_release),
                           sizeof(t_param_global), nullptr, 0);
    if (!c) return false;
    class_addcodemethod(c, as_method(colors_changed), "colors_changed");
    class_addcodemethod(c, as_method(index_to_colorname), "index_to_colorname");
    class_addcodemethod(c, as_method(colorname_to_index), "colorname_to_index");
    class_addcodemethod(c, as_method(getdefaults), "getdefaults");
    class_addcodemethod(c, as_method(getstyleoverride), "getstyleoverride");
    class_register(gensym("nobox"), c);
    global_class = c;
    return true;
}

}  // namespace

t_object *param_global_get(void) noexcept
{
    if (instance) return &instance->ob;
    if (!initclass()) return nullptr;
    auto *x = static_cast<t_param_global *>(object_alloc(global_class));
    if (!x) return nullptr;
    x->colors = hashtab_new(0);
    // At this point nothing is bound to a symbol and instance is still null, so freeing x is the
    // whole clean-up and a later call can try again.
    if (!x->colors) {
        object_free(x);
        return nullptr;
    }
    hashtab_flags(x->colors, ZOL_OBJ_FLAG_DATA);
    param_builtin_color_text(0);
    gensym("stage_current_colors")->s_thing = reinterpret_cast<t_object *>(x->colors);
    // The class is looked up first, so the object also works where "defaults" is not registered;
    // defaults is then null.
    if (class_findbyname(gensym("nobox"), gensym("defaults")))
        x->defaults = static_cast<t_object *>(object_new(gensym("nobox"), gensym("defaults")));
    gensym("param_global_instance")->s_thing = &x->ob;
    instance = x;
    return &x->ob;
}

void param_global_free(void) noexcept
{
    t_param_global *x = instance;
    if (!x) return;
    gensym("param_global_instance")->s_thing = nullptr;
    gensym("stage_current_colors")->s_thing = nullptr;
    // Cleared before the blocks go, so color_block finds no instance instead of a table being
    // taken apart. A second call returns at the top.
    instance = nullptr;
    if (x->colors) free_blocks(x->colors);
    x->colors = nullptr;
    if (x->defaults) object_free(x->defaults);
    x->defaults = nullptr;
    object_free(x);
}

// Looks at the table only and creates nothing: a built-in name with no stored block gives 0.
int32_t param_global_hascolor(t_symbol *name) noexcept
{
    return color_block(instance, name) ? 1 : 0;
}

int32_t object_parameter_color_get(t_object *, t_symbol *name, double *rgba) noexcept
{
    if (!rgba) return -1;
    if (const double *block = color_block(instance, name)) {
        for (int i = 0; i < 4; ++i) rgba[i] = block[i];
        return 0;
    }
    // Set before the name is known to exist: an unknown name returns -1 with red, green and blue
    // untouched but alpha 1, so 0.2, 0.3, 0.4, 0.5 becomes 0.2, 0.3, 0.4, 1.
    rgba[3] = 1.0;
    param_global_get();
    const int32_t index = param_builtin_color_index(name);
    if (index < 0) return -1;
    param_builtin_color_rgba(index, rgba);
    return 0;
}

t_zol_err param_global_color_get(t_object *object, t_symbol *name, t_jrgba *color) noexcept
{
    if (!color) return ZOL_ERR_INVALID_PTR;
    // Works on a copy, so a failed lookup leaves color wholly unchanged, alpha included.
    double rgba[4] = {color->red, color->green, color->blue, color->alpha};
    if (object_parameter_color_get(object, name, rgba) != 0) return ZOL_ERR_GENERIC;
    color->red = rgba[0];
    color->green = rgba[1];
    color->blue = rgba[2];
    color->alpha = rgba[3];
    return ZOL_ERR_NONE;
}

void param_global_initializecolors(void) noexcept
{
    t_object *x = param_global_get();
    t_dictionary *d = dictionary_new();
    // Either allocation may have failed alone, so a dictionary made without a settings object is
    // freed here.
    if (!x || !d) {
        if (d) object_free(d);
        return;
    }
    for (int32_t i = 0; i < param_builtin_color_count(); ++i) {
        double rgba[4] = {0, 0, 0, 0};
        param_builtin_color_rgba(i, rgba);
        t_atom atoms[4];
        for (int k = 0; k < 4; ++k) atom_setfloat(&atoms[k], rgba[k]);
        dictionary_appendatoms(d, param_builtin_color_name(i), 4, atoms);
    }
    object_method(x, gensym("colors_changed"), d);
    // store_color has copied the numbers into the table's blocks, so the dictionary is no longer
    // needed.
    object_free(d);
}

t_zol_err class_parameter_register_default_color(t_class *c, t_symbol *attrname,
                                                 t_symbol *colorname) noexcept
{
    return class_parameter_register_default(c, attrname, colorname, 0);
}

int32_t live_default_color_count(void) noexcept
{
    return param_builtin_color_count();
}

double *live_default_color_rgba(double *rgba, int32_t index) noexcept
{
    if (!rgba) return rgba;
    // Zeroed first, so an index without a built-in name gives four zeros, alpha included.
    for (int i = 0; i < 4; ++i) rgba[i] = 0.0;
    if (t_symbol *name = param_builtin_color_name(index))
        object_parameter_color_get(nullptr, name, rgba);
    return rgba;
}

t_symbol *live_default_color_symbol(int32_t index) noexcept
{
    t_symbol *name = param_builtin_color_name(index);
    return name ? name : gensym("");
}

const char *live_default_color_rgbastring(t_atom_long index) noexcept
{
    // Made once, from the colours as they are then, as a host reads them.
    static char texts[53][64];
    static std::once_flag made;
    std::call_once(made, [] {
        // This 53, the size of texts and the bound in the return must change together.
        for (int32_t i = 0; i < 53; ++i) {
            double rgba[4];
            live_default_color_rgba(rgba, i);
            // Each row holds four numbers with six decimals, such as "1.000000 0.500000 0.000000
            // 1.000000", 35 characters; snprintf would cut anything longer than 63.
            std::snprintf(texts[i], sizeof texts[i], "%0.6f %0.6f %0.6f %0.6f", rgba[0], rgba[1],
                          rgba[2], rgba[3]);
        }
    });
    return index >= 0 && index < 53 ? texts[index] : "";
}
