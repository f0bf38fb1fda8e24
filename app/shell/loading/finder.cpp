// SPDX-License-Identifier: GPL-3.0-or-later
/* The class category list. Categories and the class names within each are kept in ascending
   order of their names compared without regard to letter case; a new item goes after the
   items that compare equal to it, so equal names keep their order of arrival, and a name
   given twice is listed twice. Categories are told apart by symbol, so "Lists" and "lists"
   are two categories side by side. The list lives until it is cleared. Main thread. */
#include "app/shell/loading/finder_internal.h"

#include <strings.h>

#include <algorithm>
#include <vector>

#include "zol_app.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

struct Category {
    t_symbol *name;
    std::vector<t_symbol *> classes;
};

std::vector<Category> categories;

bool before(t_symbol *a, t_symbol *b)
{
    return strcasecmp(a->s_name, b->s_name) < 0;
}

t_zol_err copy_out(const std::vector<t_symbol *> &names, int32_t *count, t_symbol ***out)
{
    *count = 0;
    *out = nullptr;
    if (names.empty()) return ZOL_ERR_NONE;
    auto *array = reinterpret_cast<t_symbol **>(sysmem_newptr(
        static_cast<t_ptr_size>(names.size() * sizeof(t_symbol *))));
    if (!array) return ZOL_ERR_OUT_OF_MEMORY;
    std::copy(names.begin(), names.end(), array);
    *count = static_cast<int32_t>(names.size());
    *out = array;
    return ZOL_ERR_NONE;
}

}  // namespace

void finder_addtocategory(t_symbol *category, t_symbol *classname) noexcept
{
    if (!category || !classname) return;
    try {
        auto found = std::find_if(categories.begin(), categories.end(),
                                  [&](const Category &c) { return c.name == category; });
        if (found == categories.end()) {
            auto at = std::upper_bound(
                categories.begin(), categories.end(), category,
                [](t_symbol *name, const Category &c) { return before(name, c.name); });
            found = categories.insert(at, Category{category, {}});
        }
        std::vector<t_symbol *> &classes = found->classes;
        classes.insert(std::upper_bound(classes.begin(), classes.end(), classname, before),
                       classname);
    } catch (...) {
        // Out of memory: the class is left out of the list, which only shows it.
    }
}

void finder_post(void) noexcept
{
    for (const Category &category : categories) {
        post("cat: %s", category.name->s_name);
        for (t_symbol *name : category.classes) post(" %s", name->s_name);
    }
}

t_zol_err finder_getcategories(int32_t *count, t_symbol ***out) noexcept
{
    if (!count || !out) return ZOL_ERR_INVALID_PTR;
    try {
        std::vector<t_symbol *> names;
        for (const Category &category : categories) names.push_back(category.name);
        return copy_out(names, count, out);
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
}

t_zol_err finder_getclasses(t_symbol *category, int32_t *count, t_symbol ***out) noexcept
{
    if (!count || !out) return ZOL_ERR_INVALID_PTR;
    *count = 0;
    *out = nullptr;
    for (const Category &c : categories) {
        if (c.name == category) return copy_out(c.classes, count, out);
    }
    return ZOL_ERR_NONE;
}

void finder_clear(void) noexcept
{
    categories.clear();
}

// Modules still call it from their entry point; the list only takes "oblist".
void finder_addclass(const char *, const char *) noexcept
{
}
