// SPDX-License-Identifier: GPL-3.0-or-later
/* The help-category tables and the help entries of a box. */
#include "app/shell/receiver/helpcategory.h"

#include <string>
#include <vector>

#include "app/shell/receiver/receiver_handler_table.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_atomarray.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_patcheraccess.h"
#include "zol_string.h"
#include "zol_sysmem.h"

namespace {

// Links boxes to help entries through six tables that map a symbol to a list of symbols. Four lead
// from a class name, first word, patcher tag or general name to categories; two lead from a
// category to entry keys and entry texts. The receiver's messages fill them through
// helpcategory_store, which appends, and helpcategory_menuitems reads them in two steps, box to
// categories and categories to entries. The two entry tables run in parallel: item i of one
// belongs to item i of the other, so they must be appended together.
enum Table { by_classname, by_text, by_tag, by_general, entry_keys, entry_texts, table_count };

t_hashtab *tables[table_count] = {};

t_hashtab *table(Table which, bool make)
{
    // A table is made by the first store into it. Readers pass false for make and take a null
    // table as an empty one.
    if (!tables[which] && make) tables[which] = hashtab_new(9);
    return tables[which];
}

t_atomarray *stored(Table which, t_symbol *key)
{
    t_hashtab *t = table(which, false);
    t_object *value = nullptr;
    // A missing table, a null key and an unknown key all give null, so callers need one test. The
    // list stays in the table and is not freed by them.
    if (!t || !key || hashtab_lookup(t, key, &value) != ZOL_ERR_NONE) return nullptr;
    return reinterpret_cast<t_atomarray *>(value);
}

// The symbols stored under key, in order.
std::vector<t_symbol *> symbols(Table which, t_symbol *key)
{
    std::vector<t_symbol *> out;
    t_atomarray *list = stored(which, key);
    t_atom_long n = 0;
    t_atom *atoms = nullptr;
    if (!list || atomarray_getatoms(list, &n, &atoms) != ZOL_ERR_NONE) return out;
    for (t_atom_long i = 0; i < n; ++i) out.push_back(atom_getsym(atoms + i));
    return out;
}

// A stored entry as a symbol: a string object counts as its text, anything else as empty.
t_symbol *entry_symbol(const t_atom *a)
{
    if (atom_gettype(a) == atomtype_sym) return atom_getsym(a);
    if (atom_gettype(a) == atomtype_obj) {
        auto *o = static_cast<t_object *>(atom_getobj(a));
        if (o && object_classname(o) == gensym("string"))
            return gensym(string_getptr(reinterpret_cast<t_string *>(o)));
    }
    // An unusable atom still yields a symbol, since skipping it would shift the later entries of
    // one list against the other.
    return gensym("");
}

// Appends the "categoryhelp" entries of category: keys to one list, texts to the other.
void helpcategory_collect(t_symbol *category, std::vector<t_symbol *> &keys,
                          std::vector<t_symbol *> &texts)
{
    // receiver_categoryhelp stores one key and one text per call, so each category adds equally
    // many to both lists and the pairing holds across several categories.
    for (Table which : {entry_keys, entry_texts}) {
        t_atomarray *list = stored(which, category);
        t_atom_long n = 0;
        t_atom *atoms = nullptr;
        if (!list || atomarray_getatoms(list, &n, &atoms) != ZOL_ERR_NONE) continue;
        for (t_atom_long i = 0; i < n; ++i)
            (which == entry_keys ? keys : texts).push_back(entry_symbol(atoms + i));
    }
}

// The first word of an object box's text.
t_symbol *first_word(t_object *box)
{
    t_object *field = jbox_get_textfield(box);
    char *text = nullptr;
    t_ptr_size size = 0;
    if (field) object_method(field, gensym("gettextptr"), &text, &size);
    if (!text) return nullptr;
    std::string word;
    // "metro 500" gives "metro"; a text that begins with a space gives the empty symbol, not null.
    for (const char *c = text; *c && *c != ' ' && *c != '\t' && *c != '\r' && *c != '\n'; ++c)
        word += *c;
    return gensym(word.c_str());
}

std::vector<t_symbol *> categories_of(t_object *box)
{
    t_object *o = jbox_get_object(box);
    // A box without a separate object is treated as the object itself.
    if (!o) o = box;
    std::vector<t_symbol *> found = symbols(by_classname, object_classname(o));
    auto add = [&](Table which, t_symbol *key) {
        if (!table(which, false) || !key) return;
        // Duplicates are kept: a category reached by both class name and first word contributes
        // its entries twice.
        for (t_symbol *s : symbols(which, key)) found.push_back(s);
    };
    t_symbol *generalhelpname = gensym("generalhelpname");
    // The table is tested first, so the object is not asked for its name while no general category
    // is stored.
    if (table(by_general, false) && zgetfn(o, generalhelpname))
        add(by_general, static_cast<t_symbol *>(object_method(o, generalhelpname)));
    if (table(by_text, false) && isnewex(box)) add(by_text, first_word(box));
    if (table(by_tag, false) && object_classname(o) == gensym("jpatcher")) {
        int32_t ac = 0;
        t_atom *av = nullptr;
        // Just the first tag counts: with tags "a b", "a" is looked up and "b" is not.
        if (object_attr_getvalueof(o, gensym("tags"), &ac, &av) == ZOL_ERR_NONE && ac > 0 &&
            atom_gettype(av) == atomtype_sym && atom_getsym(av) != gensym(""))
            add(by_tag, atom_getsym(av));
        // The attribute call allocated the atoms, so they are freed even when the tag was not
        // used.
        if (av) sysmem_freeptr(av);
    }
    return found;
}

void store_pair(Table which, t_symbol *key, t_symbol *category)
{
    // Testing before table() keeps a message with a missing argument from creating an empty table.
    if (key && category) helpcategory_store(table(which, true), key, category);
}

void receiver_classnamehelpcategory(t_object *, t_symbol *name, t_symbol *category) noexcept
{
    store_pair(by_classname, name, category);
}

void receiver_texthelpcategory(t_object *, t_symbol *word, t_symbol *category) noexcept
{
    store_pair(by_text, word, category);
}

void receiver_taghelpcategory(t_object *, t_symbol *tag, t_symbol *category) noexcept
{
    store_pair(by_tag, tag, category);
}

void receiver_generalhelpcategory(t_object *, t_symbol *name, t_symbol *category) noexcept
{
    store_pair(by_general, name, category);
}

void receiver_categoryhelp(t_object *, t_symbol *category, t_symbol *key, t_symbol *text) noexcept
{
    // All three are required before either store, because a key without its text would misalign
    // every later pair of the category.
    if (!category || !key || !text) return;
    helpcategory_store(table(entry_keys, true), category, key);
    helpcategory_store(table(entry_texts, true), category, text);
}

const receiver_handler helpcategory_handlers[] = {
    {"classnamehelpcategory", as_method(receiver_classnamehelpcategory)},
    {"texthelpcategory", as_method(receiver_texthelpcategory)},
    {"taghelpcategory", as_method(receiver_taghelpcategory)},
    {"generalhelpcategory", as_method(receiver_generalhelpcategory)},
    {"categoryhelp", as_method(receiver_categoryhelp)},
};

}  // namespace

void helpcategory_store(t_hashtab *table, t_symbol *key, t_symbol *item) noexcept
{
    if (!table || !key || !item) return;
    t_atom a;
    atom_setsym(&a, item);
    t_object *value = nullptr;
    // The first item makes a one-atom list; later ones, repeats included, go to its end.
    if (hashtab_lookup(table, key, &value) == ZOL_ERR_NONE && value) {
        atomarray_appendatom(reinterpret_cast<t_atomarray *>(value), &a);
        return;
    }
    if (t_atomarray *list = atomarray_new(1, &a))
        hashtab_store(table, key, reinterpret_cast<t_object *>(list));
}

void helpcategory_menuitems(t_object *box, int32_t *count, void *, t_symbol ***entries) noexcept
{
    // Both results are cleared first, so each early return reports no entries.
    if (count) *count = 0;
    if (entries) *entries = nullptr;
    if (!box) return;
    try {
        std::vector<t_symbol *> keys, texts;
        for (t_symbol *category : categories_of(box)) helpcategory_collect(category, keys, texts);
        const auto n = static_cast<int32_t>(keys.size());
        // Set before the array is made, so a caller that passes no entries pointer still gets the
        // count.
        if (count) *count = n;
        if (!entries || n == 0) return;
        auto *block = reinterpret_cast<t_symbol **>(sysmem_newptr(sizeof(t_symbol *) * size_t(n)));
        if (!block) return;
        // The count follows the keys: with 3 keys and 2 texts the third item is the empty symbol.
        for (int32_t i = 0; i < n; ++i)
            block[i] = i < int32_t(texts.size()) ? texts[size_t(i)] : gensym("");
        *entries = block;
    } catch (...) {
        // Out of memory: no entries.
    }
}

method receiver_helpcategory_handler(const char *name) noexcept
{
    return receiver_handler_find(helpcategory_handlers, name);
}
