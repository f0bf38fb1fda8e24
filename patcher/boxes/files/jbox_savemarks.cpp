// SPDX-License-Identifier: GPL-3.0-or-later
/* What a box's entry reads of an attribute's own attributes: the marks that decide whether and
   where it is written, and what decides whether its value is at its default. A mark is looked
   for before it is read: most attributes lack most marks, and reading an absent one costs a
   failed read. Every box of a class reads the same class attributes, so the reads of a kernel
   attribute are remembered until the kernel's attribute edition changes (an attribute's own
   attributes added, removed or set, or an attribute made or freed); other attributes are read
   each time. Main thread. */
#include <new>
#include <unordered_map>

#include "kernel/object/attributes/attr_internal.h"
#include "patcher/boxes/files/jbox_save_internal.h"
#include "zol_attr.h"
#include "zol_sysmem.h"

namespace {

struct SavemarksNames {
    t_symbol *frozen = gensym("frozen");
    t_symbol *autofrozen = gensym("autofrozen");
    t_symbol *save = gensym("save");
    t_symbol *instanceattr = gensym("instanceattr");
    t_symbol *attr_attr_save = gensym("attr_attr_save");
    t_symbol *styleable = gensym("styleable");
    t_symbol *stylealias = gensym("stylealias");
    t_symbol *defaultname = gensym("defaultname");
    t_symbol *default_ = gensym("default");
};

const SavemarksNames &savemarks_names()
{
    static const SavemarksNames made;
    return made;
}

bool marked(t_object *attribute, t_symbol *mark)
{
    return object_attr_get(attribute, mark) && object_attr_getlong(attribute, mark) != 0;
}

jbox_save_marks read_marks(t_object *attribute)
{
    const SavemarksNames &k = savemarks_names();
    jbox_save_marks m;
    m.frozen = marked(attribute, k.frozen);
    m.autofrozen = marked(attribute, k.autofrozen);
    m.save = marked(attribute, k.save);
    m.instance = marked(attribute, k.instanceattr);
    m.attr_attr_save = marked(attribute, k.attr_attr_save);
    m.styleable = marked(attribute, k.styleable);
    return m;
}

void read_defaults(t_object *attribute, jbox_default_facts &f)
{
    const SavemarksNames &k = savemarks_names();
    f.stylealias = object_attr_getsym(attribute, k.stylealias);
    f.defaultname = object_attr_get(attribute, k.defaultname) != nullptr;
    f.value.clear();
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (object_attr_getvalueof(attribute, k.default_, &ac, &av) == ZOL_ERR_NONE && ac > 0)
        f.value.assign(av, av + ac);
    sysmem_freeptr(av);
}

// The remembered reads, valid for one attribute edition.
struct Remembered {
    uint64_t edition = 0;
    std::unordered_map<t_object *, jbox_save_marks> marks;
    std::unordered_map<t_object *, jbox_default_facts> defaults;
};

// The remembered reads, emptied first when attributes changed since they were taken; null
// for an attribute that is not the kernel's, whose answers may change without an edition.
Remembered *remembered_for(t_object *attribute)
{
    static Remembered held;
    if (!attr_record_of(attribute)) return nullptr;
    const uint64_t now = attr_edition();
    if (held.edition != now) {
        held.marks.clear();
        held.defaults.clear();
        held.edition = now;
    }
    return &held;
}

}  // namespace

jbox_save_marks jbox_attribute_marks(t_object *attribute) noexcept
{
    if (!attribute) return {};
    Remembered *r = remembered_for(attribute);
    if (!r) return read_marks(attribute);
    if (auto found = r->marks.find(attribute); found != r->marks.end()) return found->second;
    const jbox_save_marks m = read_marks(attribute);
    try {
        r->marks.emplace(attribute, m);
    } catch (const std::bad_alloc &) {
        // Unremembered: read again next time.
    }
    return m;
}

const jbox_default_facts &jbox_attribute_defaults(t_object *attribute,
                                                  jbox_default_facts &scratch) noexcept
{
    Remembered *r = remembered_for(attribute);
    try {
        if (r) {
            auto [at, made] = r->defaults.try_emplace(attribute);
            if (made) read_defaults(attribute, at->second);
            return at->second;
        }
        read_defaults(attribute, scratch);
    } catch (const std::bad_alloc &) {
        // Unremembered and without its default value: never taken as at its default.
        if (r) r->defaults.erase(attribute);
        scratch.stylealias = object_attr_getsym(attribute, savemarks_names().stylealias);
        scratch.defaultname = object_attr_get(attribute, savemarks_names().defaultname) != nullptr;
        scratch.value.clear();
    }
    return scratch;
}
