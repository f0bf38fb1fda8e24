// SPDX-License-Identifier: GPL-3.0-or-later
/* The marks of an attribute that decide whether and where a box's entry writes it. A mark is
   looked for before it is read: most attributes lack most marks, and reading an absent one
   costs a failed read. Over a patcher's write every box of a class reads the same class
   attributes, so the marks are read once per attribute and remembered until the write ends;
   writing changes no mark. Main thread. */
#include <new>
#include <unordered_map>

#include "patcher/boxes/jbox_save_internal.h"
#include "zol_attr.h"

namespace {

struct Names {
    t_symbol *frozen = gensym("frozen");
    t_symbol *autofrozen = gensym("autofrozen");
    t_symbol *save = gensym("save");
    t_symbol *instanceattr = gensym("instanceattr");
    t_symbol *attr_attr_save = gensym("attr_attr_save");
};

const Names &names()
{
    static const Names made;
    return made;
}

bool marked(t_object *attribute, t_symbol *mark)
{
    return object_attr_get(attribute, mark) && object_attr_getlong(attribute, mark) != 0;
}

jbox_save_marks read_marks(t_object *attribute)
{
    const Names &k = names();
    jbox_save_marks m;
    m.frozen = marked(attribute, k.frozen);
    m.autofrozen = marked(attribute, k.autofrozen);
    m.save = marked(attribute, k.save);
    m.instance = marked(attribute, k.instanceattr);
    m.attr_attr_save = marked(attribute, k.attr_attr_save);
    return m;
}

// The remembered marks and how many writes are open.
struct Remembered {
    int depth = 0;
    std::unordered_map<t_object *, jbox_save_marks> marks;
};

Remembered &remembered()
{
    static Remembered held;
    return held;
}

}  // namespace

JboxMarksRemembered::JboxMarksRemembered() noexcept
{
    ++remembered().depth;
}

JboxMarksRemembered::~JboxMarksRemembered()
{
    Remembered &r = remembered();
    // Attributes may go once the write is over, and their addresses be taken again.
    if (--r.depth == 0) r.marks.clear();
}

jbox_save_marks jbox_attribute_marks(t_object *attribute) noexcept
{
    if (!attribute) return {};
    Remembered &r = remembered();
    if (r.depth == 0) return read_marks(attribute);
    if (auto found = r.marks.find(attribute); found != r.marks.end()) return found->second;
    const jbox_save_marks m = read_marks(attribute);
    try {
        r.marks.emplace(attribute, m);
    } catch (const std::bad_alloc &) {
        // Unremembered: read again next time.
    }
    return m;
}
