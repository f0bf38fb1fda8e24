// SPDX-License-Identifier: GPL-3.0-or-later
/* Box paths: a symbol split at runs of colons names a box by scripting names through the
   patchers that boxes hold ("synth::osc"), an instance of a "poly~" box ("voices.3::env"), the
   parent patcher ("parent::out"), a patcher registered under a global name ("::main::osc") or,
   last, an attribute of the box before it ("synth::gain"). The same walk by box ids serves
   references that must survive renaming. Paths are bounded (255 components of at most 511
   characters, base names of at most 255): anything longer names nothing, so no copy runs past
   a bound. Nothing is kept between calls and nothing is posted. Main thread. */
#include "patcher/document/queries/jpatcher_boxpath_internal.h"
#include "patcher/document/jpatcher_record.h"

#include <cstring>
#include <string_view>

#include "zol_sysmem.h"

#include "zol_attr.h"
#include "zol_jbox.h"

namespace {

constexpr size_t max_components = 255;
constexpr size_t max_component = 511;
constexpr size_t max_base = 255;

// The components of a path as interned names; the array lives on the caller's stack.
struct Components {
    t_symbol *names[max_components + 1];
    size_t count = 0;
};

t_symbol *poly_classname()
{
    static t_symbol *const name = gensym("poly~");
    return name;
}

// False when the path breaks a bound; a leading colon puts "global" first.
bool split(t_symbol *path, Components &out)
{
    static t_symbol *const global = gensym("global");
    const char *text = path->s_name;
    out.count = 0;
    if (*text == ':') out.names[out.count++] = global;
    char part[max_component + 1];
    while (*text) {
        while (*text == ':') ++text;
        const char *end = text;
        while (*end && *end != ':') ++end;
        size_t length = static_cast<size_t>(end - text);
        if (length == 0) break;
        if (length > max_component || out.count >= max_components) return false;
        std::memcpy(part, text, length);
        part[length] = 0;
        out.names[out.count++] = gensym(part);
        text = end;
    }
    return true;
}

// The instance number of a trailing ".n" (n a positive integer) and the length of the text
// before it; 0 when there is none. Later dots are tried first.
t_atom_long instance_suffix(std::string_view text, size_t *base_length)
{
    for (size_t dot = text.rfind('.'); dot != std::string_view::npos && dot > 0;
         dot = text.rfind('.', dot - 1)) {
        std::string_view digits = text.substr(dot + 1);
        if (digits.empty() || digits.size() > 18) continue;
        t_atom_long n = 0;
        bool numeric = true;
        for (char c : digits) {
            if (c < '0' || c > '9') {
                numeric = false;
                break;
            }
            n = n * 10 + (c - '0');
        }
        if (!numeric || n <= 0) continue;
        *base_length = dot;
        return n;
    }
    return 0;
}

t_object *instance_of(t_object *object, t_atom_long n)
{
    auto index = static_cast<int32_t>(n - 1);
    return index == n - 1 ? object_subpatcher(object, &index, nullptr) : nullptr;
}

typedef t_object *(*t_lookup)(t_object *patcher, t_symbol *key);

t_object *by_name(t_object *patcher, t_symbol *name)
{
    return jpatcher_namedbox(patcher, name);
}

t_object *by_id(t_object *patcher, t_symbol *id)
{
    return jpatcher_getboxfromid(patcher, id);
}

// The box a component names and, for a "poly~" box with a suffix, the instance it names.
// A suffix naming an instance that does not exist names nothing; on other boxes the suffix is
// ignored.
t_object *find_part(t_object *patcher, t_symbol *part, t_lookup lookup, t_object **instance)
{
    *instance = nullptr;
    if (t_object *box = lookup(patcher, part)) return box;
    size_t base_length = 0;
    t_atom_long n = instance_suffix(part->s_name, &base_length);
    if (n == 0 || base_length > max_base) return nullptr;
    char base[max_base + 1];
    std::memcpy(base, part->s_name, base_length);
    base[base_length] = 0;
    t_object *box = lookup(patcher, gensym(base));
    if (!box) return nullptr;
    t_object *object = jbox_get_object(box);
    if (object && object_classname(object) == poly_classname()) {
        *instance = instance_of(object, n);
        if (!*instance) return nullptr;
    }
    return box;
}

t_object *global_patcher(t_symbol *name)
{
    auto *table = reinterpret_cast<t_hashtab *>(
        object_findregistered(gensym("nobox"), gensym("__pattr_marker_tab")));
    t_object *found = nullptr;
    if (!table || hashtab_lookup(table, name, &found) != ZOL_ERR_NONE) return nullptr;
    return jpatcher_is(found) ? found : nullptr;
}

// The patcher above p: its box's patcher, else what its owner (the "poly~" of an instance)
// answers to "parentpatcher".
t_object *parent_of(t_object *p)
{
    return jpatcher_get_parentpatcher(p);
}

bool has_attribute(t_object *box, t_symbol *name)
{
    t_object *object = jbox_get_object(box);
    return object_attr_get(object ? object : box, name) != nullptr;
}

t_object *walk(t_object *patcher, const Components &path, t_symbol **attribute,
               t_object **holder)
{
    static t_symbol *const parent = gensym("parent");
    static t_symbol *const global = gensym("global");
    static t_symbol *const boxspace = gensym("box");
    *holder = nullptr;
    if (!patcher || path.count == 0) return nullptr;
    t_object *p = patcher;
    size_t i = 0;
    const size_t last = path.count - 1;
    for (; i < last; ++i) {
        t_symbol *part = path.names[i];
        t_object *next = nullptr;
        if (part == parent) {
            next = parent_of(p);
        } else if (part == global && i == 0) {
            next = global_patcher(path.names[1]);
            if (last == 1) {
                *holder = next;
                return nullptr;
            }
            ++i;
        } else {
            t_object *instance = nullptr;
            t_object *box = find_part(p, part, by_name, &instance);
            if (!box) return nullptr;
            next = instance ? instance : jpatcher_boxsubpatcher(box);
            t_jpatcher *held = instance ? nullptr : jpatcher_record(next);
            if (!instance && (!held || held->classnamespace != boxspace) && i + 1 == last &&
                has_attribute(box, path.names[last])) {
                if (attribute) *attribute = path.names[last];
                *holder = p;
                return box;
            }
        }
        if (!next) return nullptr;
        p = next;
    }
    t_object *instance = nullptr;
    if (t_object *box = find_part(p, path.names[last], by_name, &instance)) {
        *holder = instance ? instance : p;
        return box;
    }
    if (path.names[last] == parent) *holder = parent_of(p);
    return nullptr;
}

t_object *resolve(t_object *patcher, t_symbol *path, t_symbol **attribute, t_object **holder)
{
    *holder = nullptr;
    if (!jpatcher_is(patcher) || !path) return nullptr;
    if (t_object *box = jpatcher_namedbox(patcher, path)) {
        *holder = patcher;
        return box;
    }
    Components parts;
    if (!split(path, parts)) return nullptr;
    return walk(patcher, parts, attribute, holder);
}

// The components of a null-terminated array, false past the bound.
bool gather(t_symbol **components, Components &out)
{
    out.count = 0;
    for (; components && components[out.count]; ++out.count)
        if (out.count >= max_components) return false;
    if (out.count) std::memcpy(out.names, components, out.count * sizeof(t_symbol *));
    return true;
}

// The id walk: every component but the last leads into the patcher its box holds (a "poly~"
// box's instance for a suffix); the last names a box by its id, or by the id before a suffix,
// whatever instances the box has.
t_object *walk_ids(t_object *patcher, const Components &path)
{
    t_object *p = patcher;
    const size_t last = path.count - 1;
    for (size_t i = 0; i < last; ++i) {
        t_object *instance = nullptr;
        t_object *box = find_part(p, path.names[i], by_id, &instance);
        if (!box) return nullptr;
        p = instance ? instance : jpatcher_boxsubpatcher(box);
        if (!p) return nullptr;
    }
    t_symbol *part = path.names[last];
    if (t_object *box = by_id(p, part)) return box;
    size_t base_length = 0;
    if (instance_suffix(part->s_name, &base_length) == 0 || base_length > max_base)
        return nullptr;
    char base[max_base + 1];
    std::memcpy(base, part->s_name, base_length);
    base[base_length] = 0;
    return by_id(p, gensym(base));
}

}  // namespace

t_symbol **jpatcher_splitboxpath(t_symbol *path) noexcept
{
    Components parts;
    if (!path || !split(path, parts)) return nullptr;
    auto **out =
        reinterpret_cast<t_symbol **>(sysmem_newptr((parts.count + 1) * sizeof(t_symbol *)));
    if (!out) return nullptr;
    if (parts.count) std::memcpy(out, parts.names, parts.count * sizeof(t_symbol *));
    out[parts.count] = nullptr;
    return out;
}

t_object *jpatcher_findboxbypathpart(t_object *patcher, t_symbol *part,
                                     t_object **instance) noexcept
{
    t_object *found = nullptr;
    t_object *box = jpatcher_is(patcher) && part ? find_part(patcher, part, by_name, &found)
                                                 : nullptr;
    if (instance) *instance = found;
    return box;
}

t_object *jpatcher_findboxbyidpart(t_object *patcher, t_symbol *part,
                                   t_object **instance) noexcept
{
    t_object *found = nullptr;
    t_object *box = jpatcher_is(patcher) && part ? find_part(patcher, part, by_id, &found)
                                                 : nullptr;
    if (instance) *instance = found;
    return box;
}

t_object *jpatcher_walkboxpath(t_object *patcher, t_symbol **components, t_symbol **attribute,
                               t_object **holder) noexcept
{
    t_object *found = nullptr;
    Components parts;
    t_object *box = jpatcher_is(patcher) && gather(components, parts)
                        ? walk(patcher, parts, attribute, &found)
                        : nullptr;
    if (holder) *holder = found;
    return box;
}

t_object *jpatcher_namedbox(t_object *patcher, t_symbol *name) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    t_object *box = nullptr;
    if (!x || !name || !x->varnames || hashtab_lookup(x->varnames, name, &box) != ZOL_ERR_NONE)
        return nullptr;
    return box;
}

t_object *jpatcher_boxsubpatcher(t_object *box) noexcept
{
    t_object *object = jbox_get_object(box);
    if (!object) return nullptr;
    if (jpatcher_is(object)) return object;
    int32_t index = 0;
    t_object *sub = object_subpatcher(object, &index, nullptr);
    return jpatcher_is(sub) ? sub : nullptr;
}

t_object *jpatcher_resolvebox(t_object *patcher, t_symbol *path, t_symbol **attribute) noexcept
{
    t_object *holder = nullptr;
    return resolve(patcher, path, attribute, &holder);
}

t_object *jpatcher_resolvebox_ex(t_object *patcher, t_symbol *path, t_symbol **attribute,
                                 t_object **holder) noexcept
{
    t_object *found = nullptr;
    t_object *box = resolve(patcher, path, attribute, &found);
    if (holder) *holder = found;
    return box;
}

t_object *jpatcher_resolveobj(t_object *patcher, t_symbol *path, t_symbol **attribute) noexcept
{
    t_object *box = jpatcher_resolvebox(patcher, path, attribute);
    if (!box) return nullptr;
    t_object *object = jbox_get_object(box);
    return object ? object : box;
}

t_object *jpatcher_resolvepatcher(t_object *patcher, t_symbol *path) noexcept
{
    if (!jpatcher_is(patcher) || !path) return nullptr;
    t_object *instance = nullptr;
    if (t_object *box = find_part(patcher, path, by_name, &instance))
        return instance ? instance : jpatcher_boxsubpatcher(box);
    Components parts;
    if (!split(path, parts)) return nullptr;
    t_object *holder = nullptr;
    t_symbol *attribute = nullptr;
    t_object *box = walk(patcher, parts, &attribute, &holder);
    if (!box) return holder;
    if (attribute) return nullptr;  // the path ends in an attribute, not a patcher
    if (holder && holder != jbox_get_patcher(box)) return holder;  // an instance
    return jpatcher_boxsubpatcher(box);
}

t_object *jpatcher_walkboxidpath(t_object *patcher, t_symbol **components) noexcept
{
    Components parts;
    if (!jpatcher_is(patcher) || !gather(components, parts) || parts.count == 0) return nullptr;
    return walk_ids(patcher, parts);
}

t_object *jpatcher_resolvebox_boxpath(t_object *patcher, t_symbol *path) noexcept
{
    if (!jpatcher_is(patcher) || !path) return nullptr;
    if (t_object *box = jpatcher_getboxfromid(patcher, path)) return box;
    Components parts;
    if (!split(path, parts) || parts.count == 0) return nullptr;
    return walk_ids(patcher, parts);
}

t_object *jpatcher_resolveobj_boxpath(t_object *patcher, t_symbol *path) noexcept
{
    t_object *box = jpatcher_resolvebox_boxpath(patcher, path);
    if (!box) return nullptr;
    t_object *object = jbox_get_object(box);
    return object ? object : box;
}
