// SPDX-License-Identifier: GPL-3.0-or-later
/* A class's description for reference pages, made once per cache lifetime: the digest of its
   page, its documented methods in page order, the attributes and arguments the page describes,
   and the related documents. Main thread. */
#include <string>

#include "browser/database/classinfo_internal.h"
#include "browser/database/classinfo_methods_internal.h"
#include "browser/database/refpage_xml_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_refpage.h"
#include "zol_sysmem.h"
#include "zol_vyx.h"

namespace {

// Builds the dictionary that describes a class from its reference page and its method and
// attribute tables, and keeps it in the provider's cache. describe does the work for both public
// calls: on a cache hit it hands out the kept description, otherwise it reads the page, has
// add_methods, add_attributes and add_described fill one sub-dictionary each, stores the result
// and then reads the related documents. Methods and attributes come from the class and are looked
// up in the page, while arguments come from the page alone. What the public calls return is
// retained, so the caller has a reference of its own to release.
void append_text(t_dictionary *d, const char *key, char *text)
{
    dictionary_appendstring(d, gensym(key), text ? text : "");
    if (text) sysmem_freeptr(text);
}

// An item dictionary from the page's element describing it (none: empty texts).
t_dictionary *item_of(t_xmltree_node *element)
{
    t_dictionary *item = dictionary_new();
    if (!item) return nullptr;
    t_xmltree_node *digest = refpage_child_named(element, "digest");
    t_xmltree_node *description = refpage_child_named(element, "description");
    append_text(item, "digest", digest ? refpage_element_text(digest, nullptr) : nullptr);
    append_text(item, "description",
                description ? refpage_element_text(description, nullptr) : nullptr);
    append_text(item, "description_xml", description ? refpage_xml_text(description) : nullptr);
    return item;
}

// The element of the list (tag below the page's root) whose "name" is name, or null.
t_xmltree_node *described(t_xmltree_node *list, const char *tag, t_symbol *name)
{
    // A page without the list gives a null list and the loop does not run; the caller then gets
    // null and makes an item with empty texts.
    for (t_xmltree_node *c = list ? xmltree_node_getfirstchild(list) : nullptr; c;
         c = xmltree_node_getnextsibling(c))
        if (xmltree_node_getnodename(c) == gensym(tag) && refpage_element_named(c, name))
            return c;
    return nullptr;
}

void add_methods(t_dictionary *d, t_class *c, t_object *object, t_xmltree_node *root)
{
    t_dictionary *methods = dictionary_new();
    if (!methods) return;
    t_linklist *gathered = nullptr;
    // Zeroed first, so flags, codeonly, group, clearbang and state stay 0: methods called from
    // code only are left out, and for a video-engine object its state methods too.
    t_classinfo_method_filter filter = {};
    filter.c = c;
    filter.object = object;
    filter.result = &gathered;
    filter.strict = 1;
    filter.vyx = object && vyx_obex_vyxob_get(object) ? 1 : 0;
    if (auto *table = static_cast<t_hashtab *>(class_extra_lookup(c, gensym("methods"))))
        hashtab_funall(table, as_method(classinfo_gather_method), &filter);
    t_xmltree_node *list = refpage_child_named(root, "methodlist");
    if (gathered) {
        // Sorted before the items are appended, as the dictionary is filled in this sequence:
        // bang, int, float, list and anything lead, the others follow by name.
        linklist_sort(gathered, classinfo_compare_methods);
        for (t_atom_long i = 0, n = linklist_getsize(gathered); i < n; ++i) {
            auto *m = static_cast<t_messlist *>(linklist_getindex(gathered, i));
            // A method the page does not describe still gets an item, with empty texts.
            if (t_dictionary *item = item_of(described(list, "method", m->m_sym)))
                dictionary_appenddictionary(methods, m->m_sym, reinterpret_cast<t_object *>(item));
        }
        object_free(gathered);
    }
    dictionary_appenddictionary(d, gensym("methods"), reinterpret_cast<t_object *>(methods));
}

// The items a page lists under listtag, sorted by name.
void add_described(t_dictionary *d, const char *key, t_xmltree_node *root, const char *listtag,
                   const char *tag)
{
    t_dictionary *items = dictionary_new();
    if (!items) return;
    t_linklist *found = linklist_new();
    t_xmltree_node *list = refpage_child_named(root, listtag);
    if (found) {
        // The elements belong to the page's document, so the list only refers to them and freeing
        // it below must leave them alive.
        linklist_flags(found, ZOL_OBJ_FLAG_REF);
        for (t_xmltree_node *c = list ? xmltree_node_getfirstchild(list) : nullptr; c;
             c = xmltree_node_getnextsibling(c))
            if (xmltree_node_getnodename(c) == gensym(tag)) linklist_append(found, c);
        linklist_sort(found, classinfo_compare_elements);
        for (t_atom_long i = 0, n = linklist_getsize(found); i < n; ++i) {
            auto *element = static_cast<t_xmltree_node *>(linklist_getindex(found, i));
            t_symbol *name = refpage_element_name(element);
            // The name becomes the key, so an element without one has no place in the dictionary.
            if (!name || name == gensym("")) continue;
            if (t_dictionary *item = item_of(element))
                dictionary_appenddictionary(items, name, reinterpret_cast<t_object *>(item));
        }
        object_free(found);
    }
    dictionary_appenddictionary(d, gensym(key), reinterpret_cast<t_object *>(items));
}

// The class's attributes in name order, each with what its page says of it (or empty texts).
void add_attributes(t_dictionary *d, t_class *c, t_xmltree_node *root)
{
    t_dictionary *items = dictionary_new();
    if (!items) return;
    t_xmltree_node *list = refpage_child_named(root, "attributelist");
    if (t_linklist *names = classinfo_class_attrnames(c)) {
        for (t_atom_long i = 0, n = linklist_getsize(names); i < n; ++i) {
            auto *name = static_cast<t_symbol *>(linklist_getindex(names, i));
            if (t_dictionary *item = item_of(described(list, "attribute", name)))
                dictionary_appenddictionary(items, name, reinterpret_cast<t_object *>(item));
        }
        object_free(names);
    }
    dictionary_appenddictionary(d, gensym("attributes"), reinterpret_cast<t_object *>(items));
}

t_class *class_named(t_symbol *name)
{
    // The box namespace is tried first, so a name registered in both gives the box class.
    for (const char *space : {"box", "nobox"})
        if (t_class *c = class_findbyname(gensym(space), name)) return c;
    return nullptr;
}

t_object *describe(t_class *c, t_object *object, t_symbol *classname)
{
    t_hashtab *cache = classinfo_provider_getcache();
    if (!c || !cache) return nullptr;
    t_object *cached = nullptr;
    // The class name alone is the key: a hit returns without reading the page or looking at
    // object.
    if (hashtab_lookup(cache, classname, &cached) == ZOL_ERR_NONE && cached) {
        // The cache keeps its reference and the caller gets another, so a later clear does not
        // take the description away from the caller.
        object_retain(cached);
        return cached;
    }
    // The object's own page name wins; an empty one falls back to the page its class is documented
    // under, so toggle would give toggle.zolref.xml.
    char own[512] = "";
    if (object) classinfo_object_refpagename(object, own);
    const std::string page = std::string(own[0] ? own : refpage_classname(classname)->s_name) +
                             ".zolref.xml";
    t_dictionary *d = dictionary_new();
    if (!d) return nullptr;
    t_xmltree_document *document = refpage_read_page(page.c_str());
    t_xmltree_node *root = refpage_first_named(document, "q58object");
    t_xmltree_node *digest = refpage_child_named(root, "digest");
    append_text(d, "digest", digest ? refpage_element_text(digest, nullptr) : nullptr);
    add_methods(d, c, object, root);
    add_attributes(d, c, root);
    add_described(d, "objargs", root, "objarglist", "objarg");
    // Stored before the related documents are read, because classinfo_provider_store_seealsos
    // looks the description up by class name and frees what was read when it finds none.
    hashtab_store(cache, classname, reinterpret_cast<t_object *>(d));
    // Read on this thread, so they reach the cached description at once.
    auto *request = reinterpret_cast<t_classinfo_seealso_request *>(
        sysmem_newptrclear(sizeof(t_classinfo_seealso_request)));
    if (request) {
        request->classname = classname;
        refpage_read_seealsos(document, request);  // frees the page and the request
    } else if (document) {
        xmltree_document_free(document);
    }
    object_retain(reinterpret_cast<t_object *>(d));
    return reinterpret_cast<t_object *>(d);
}

}  // namespace

t_object *object_refpage_get_class_info_fromclassname(t_symbol *classname) noexcept
{
    if (!classname) return nullptr;
    return describe(class_named(classname), nullptr, classname);
}

t_object *object_refpage_get_class_info(t_object *x) noexcept
{
    if (!x || object_isnogood(x)) return nullptr;
    return describe(object_class(x), x, object_classname(x));
}
