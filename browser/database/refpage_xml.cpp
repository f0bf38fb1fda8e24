// SPDX-License-Identifier: GPL-3.0-or-later
/* The documentation files' XML: digests and titles, plain text, XML text back, related
   documents. */
#include "browser/database/refpage_xml_internal.h"

#include <cstring>
#include <string>

#include "browser/database/classinfo_internal.h"
#include "browser/database/zoldb_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/data/text/likepattern.h"
#include "zol_database.h"
#include "zol_path.h"
#include "zol_sched.h"
#include "zol_sysmem.h"
#include "zol_systhread.h"

namespace {

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool is_element(t_xmltree_node *n)
{
    return xmltree_node_getnodetype(n) == gensym("element");
}

bool is_text(t_xmltree_node *n)
{
    return xmltree_node_getnodetype(n) == gensym("text");
}

// The copy includes the closing zero and comes from sysmem_newptr, so whoever receives it frees it
// with sysmem_freeptr. Null when there is no memory.
char *copy_block(const std::string &text)
{
    char *block = sysmem_newptr(t_ptr_size(text.size() + 1));
    if (block) std::memcpy(block, text.c_str(), text.size() + 1);
    return block;
}

// Plain text. start is where the text of the element being extracted began in out.
void extract_children(t_xmltree_node *element, std::string &out, size_t start);

// Folds the white space of one text node while appending to out. Only characters from start on
// count as already written, so blanks at the head of an element are dropped even when earlier text
// stands before it in out.
void extract_text(t_xmltree_node *node, std::string &out, size_t start)
{
    const char *data = xmltree_charnode_getdata(node);
    const t_atom_long length = xmltree_charnode_getlength(node);
    if (!data) return;
    auto last_is_space = [&] { return out.size() > start && is_space(out.back()); };
    auto written = [&] { return out.size() > start; };
    for (t_atom_long i = 0; i < length && data[i]; ++i) {
        const char c = data[i];
        if (c == ' ' || c == '\t') {
            // A run of blanks adds one at most: "a   b" becomes "a b".
            if (written() && !last_is_space()) out += ' ';
        } else if (c == '\n' || c == '\r') {
            while (i + 1 < length && data[i + 1] && is_space(data[i + 1])) ++i;
            // A line break swallows all white space after it and becomes a blank only if text
            // follows in this node. So "one", a break, an indent and "two" give "one two", while
            // "one" and a closing break give just "one".
            const bool more = i + 1 < length && data[i + 1];
            if (more && written() && !last_is_space()) out += ' ';
        } else if (c == ',' && last_is_space()) {
            // The comma takes the place of the blank before it: "a , b" becomes "a, b".
            out.back() = ',';
        } else {
            out += c;
        }
    }
}

void extract_children(t_xmltree_node *element, std::string &out, size_t start)
{
    for (t_xmltree_node *c = xmltree_node_getfirstchild(element); c;
         c = xmltree_node_getnextsibling(c)) {
        if (is_text(c)) {
            extract_text(c, out, start);
            continue;
        }
        if (!is_element(c)) continue;
        t_symbol *name = xmltree_node_getnodename(c);
        if (name == gensym("br")) {
            out += '\n';
        } else if (name == gensym("p")) {
            // A paragraph keeps the start of the element around it and gets no blank before it.
            // The two line breaks added after it count as white space, so the next element adds no
            // blank of its own either.
            extract_children(c, out, start);
            out += "\n\n";
        } else {
            // Sets an inline element apart from the text before it, unless white space is there
            // already. The blank must go in before out.size() is taken as the new start, or it
            // would count as the element's own text.
            if (out.size() > start && !is_space(out.back())) out += ' ';
            extract_children(c, out, out.size());  // an element of its own: no leading blanks
        }
    }
}

// XML text back.
void escape_into(const char *text, size_t length, std::string &out, bool quotes)
{
    // Stops at length or at a zero byte, whichever comes first. Quotes are escaped only for
    // attribute values, where a bare one would end the value; in text they stay as they are.
    for (size_t i = 0; i < length && text[i]; ++i) {
        switch (text[i]) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"':
            if (quotes) out += "&quot;";
            else out += '"';
            break;
        default: out += text[i];
        }
    }
}

// Writes a node and everything below it, depth first. Nodes that are neither text nor elements are
// left out. The layout is not kept: "<p>Hi   <b>you</b></p>" comes back as "<p>Hi <b>you</b> </p>
// ".
void write_node(t_xmltree_node *node, std::string &out)
{
    if (is_text(node)) {
        const size_t start = out.size();
        const char *data = xmltree_charnode_getdata(node);
        const t_atom_long length = xmltree_charnode_getlength(node);
        for (t_atom_long i = 0; data && i < length && data[i]; ++i) {
            if (is_space(data[i])) {
                // White space at the head of the node is dropped and a run becomes one blank.
                // Words after an element still stand apart from it, since every element written
                // ends in a blank.
                if (out.size() > start && out.back() != ' ') out += ' ';
            } else {
                escape_into(data + i, 1, out, false);
            }
        }
        if (out.size() == start + 1 && out.back() == ' ') out.pop_back();
        return;
    }
    if (!is_element(node)) return;
    t_symbol *name = xmltree_node_getnodename(node);
    t_linklist *attributes = xmltree_node_getattributes(node);
    const t_atom_long attributecount = attributes ? linklist_getsize(attributes) : 0;
    const bool children = xmltree_node_haschildnodes(node) != 0;
    // A bare description, with no attributes and no children, leaves no trace in the output.
    if (name == gensym("description") && attributecount == 0 && !children) return;
    out += '<';
    out += name->s_name;
    for (t_atom_long i = 0; i < attributecount; ++i) {
        auto *attribute = static_cast<t_xmltree_node *>(linklist_getindex(attributes, i));
        if (!attribute) continue;
        out += ' ';
        out += xmltree_node_getnodename(attribute)->s_name;
        out += "=\"";
        t_atom_long length = 0;
        char *value = nullptr;
        if (xmltree_node_getnodevalasstring(attribute, &length, &value) == ZOL_ERR_NONE && value) {
            // Escaped as text is: a quote, an ampersand or a bracket would break the file.
            escape_into(value, std::min<size_t>(size_t(length), 2048), out, true);
            sysmem_freeptr(value);
        }
        out += '"';
    }
    if (!children) {
        out += " /> ";
        return;
    }
    out += '>';
    for (t_xmltree_node *c = xmltree_node_getfirstchild(node); c;
         c = xmltree_node_getnextsibling(c))
        write_node(c, out);
    out += "</";
    out += name->s_name;
    out += "> ";
}

// Found as the kernel finds files; the folder, or 0 with found false.
bool locate(const char *filename, char *name, int16_t *path)
{
    // name serves as input and output: it is cut to 512 characters, normalized, then handed to the
    // search, and read_document opens the file by the name and folder that come out. An empty name
    // is refused without a search.
    std::snprintf(name, ZOL_PATH_MAX, "%.*s", 512, filename ? filename : "");
    path_normalizename(name);
    t_fourcc type = 0;
    return name[0] && locatefile_extended(name, path, &type, nullptr, 0) == 0;
}

t_xmltree_document *read_document(const char *filename)
{
    char name[ZOL_PATH_MAX];
    int16_t path = 0;
    if (!locate(filename, name, &path)) return nullptr;
    t_xmltree_document *document = nullptr;
    if (xmltree_document_readfromfile(name, path, &document) != ZOL_ERR_NONE) {
        // A failed read may still have set document, so it is freed here; callers see null both
        // for a file not found and for one that could not be read.
        if (document) xmltree_document_free(document);
        return nullptr;
    }
    return document;
}

// The first element of that name among the document's, or below element.
t_xmltree_node *first_named(t_xmltree_node *within, const char *tag, bool document)
{
    // The search returns a list of its own, which is freed once the first node is taken. The node
    // belongs to the document and is good only until that is freed.
    t_linklist *list = document ? xmltree_document_getelementsbytagname(within, gensym(tag))
                                : xmltree_element_getelementsbytagname(within, gensym(tag));
    if (!list) return nullptr;
    auto *first = static_cast<t_xmltree_node *>(linklist_getindex(list, 0));
    object_free(list);
    return first;
}

// Looks at direct children only, unlike first_named, so an element of the same name nested deeper
// is not picked up by mistake.
t_xmltree_node *first_child_named(t_xmltree_node *element, const char *tag)
{
    for (t_xmltree_node *c = xmltree_node_getfirstchild(element); c;
         c = xmltree_node_getnextsibling(c))
        if (is_element(c) && xmltree_node_getnodename(c) == gensym(tag)) return c;
    return nullptr;
}

// An attribute as text: its atoms joined by blanks (the empty text when it has none).
std::string attribute_text(t_xmltree_node *element, const char *attribute)
{
    t_atom_long ac = 0;
    t_atom *av = nullptr;
    std::string text;
    if (xmltree_element_getattribute(element, gensym(attribute), &ac, &av) != ZOL_ERR_NONE)
        return text;
    // The value arrives split into atoms, so a title of three words is put together again from
    // three pieces. The joined text is cut to 2047 bytes.
    for (t_atom_long i = 0; i < ac; ++i) {
        char *one = nullptr;
        t_atom_long size = 0;
        if (atom_gettext_precision(1, av + i, &size, &one, 0, 6) == ZOL_ERR_NONE && one) {
            if (!text.empty()) text += ' ';
            text += one;
            sysmem_freeptr(one);
        }
    }
    if (av) sysmem_freeptr(av);
    return text.size() > 2047 ? text.substr(0, 2047) : text;
}

// The digest is left empty here; the display name is added only when the page gives one, so a
// reader can tell it is absent.
t_dictionary *document_entry(const std::string &display)
{
    t_dictionary *entry = dictionary_new();
    if (!entry) return nullptr;
    dictionary_appendstring(entry, gensym("digest"), "");
    if (!display.empty()) dictionary_appendstring(entry, gensym("displayname"), display.c_str());
    return entry;
}

// Vignettes of "topics" folders that refer to the class, from the file database.
t_dictionary *topics_of(t_symbol *classname)
{
    t_object *db = zoldb_database();
    char *escaped = db_escape_like(classname->s_name);
    if (!db || !escaped) {
        if (escaped) sysmem_freeptr(escaped);
        return nullptr;
    }
    // For a class named metro the pattern is "%metro:r%". The name is escaped first and the query
    // names the same escape character, so a wildcard character in a class name stands for itself.
    // The pattern is bound as a value, not pasted into the SQL.
    const std::string pattern = std::string("%") + escaped + ":r%";
    sysmem_freeptr(escaped);
    t_atom bound;
    atom_setsym(&bound, gensym(pattern.c_str()));
    t_object *result = nullptr;
    db_query_bound(db, &result,
                   "SELECT _name, _desc FROM _things WHERE _kind = 'vignette' AND _path LIKE "
                   "'%/topics' AND _refs LIKE ? ESCAPE '\\'",
                   1, &bound);
    // Stays null when the query gives no records, which add_or_free accepts.
    t_dictionary *topics = nullptr;
    if (result && db_result_numrecords(result) > 0) {
        topics = dictionary_new();
        for (int32_t i = 0, n = db_result_numrecords(result); topics && i < n; ++i) {
            const char *name = db_result_string(result, i, 0);
            const char *desc = db_result_string(result, i, 1);
            t_dictionary *entry = dictionary_new();
            if (!entry) continue;
            dictionary_appendstring(entry, gensym("digest"), desc ? desc : "");
            dictionary_appenddictionary(topics, gensym(name ? name : ""),
                                        reinterpret_cast<t_object *>(entry));
        }
    }
    if (result) object_free(result);
    return topics;
}

// Takes over part in every case: an empty one is freed, any other goes into the dictionary. Empty
// sections therefore never appear, and an entry count of zero in the outer dictionary means that
// nothing was found.
void add_or_free(t_dictionary *into, const char *key, t_dictionary *part)
{
    if (!part) return;
    if (dictionary_getentrycount(part) == 0) {
        object_free(part);
        return;
    }
    dictionary_appenddictionary(into, gensym(key), reinterpret_cast<t_object *>(part));
}

// Has the argument shape of a deferred message, so refpage_read_seealsos can call it directly or
// queue it. The object argument is ignored, and the provider is fetched when this runs.
void deliver(t_object *, t_symbol *classname, int16_t ac, t_atom *av) noexcept
{
    classinfo_provider_store_seealsos(classinfo_provider_get(), classname, ac, av);
}

}  // namespace

// The caller owns the document and frees it with xmltree_document_free, unless it goes to
// refpage_read_seealsos with a request that is not synchronous, which frees it.
t_xmltree_document *refpage_read_page(const char *filename) noexcept
{
    return read_document(filename);
}

t_xmltree_node *refpage_child_named(t_xmltree_node *element, const char *tag) noexcept
{
    return element ? first_child_named(element, tag) : nullptr;
}

t_xmltree_node *refpage_first_named(t_xmltree_document *document, const char *tag) noexcept
{
    return document ? first_named(document, tag, true) : nullptr;
}

char *refpage_element_text(t_xmltree_element *element, int32_t *size) noexcept
{
    if (size) *size = 0;
    if (!element) return nullptr;
    try {
        std::string out;
        extract_children(element, out, 0);
        // A page still holding the placeholder anywhere in the element counts as having no text at
        // all, the same as an empty element.
        if (out.empty() || out.find("TEXT_HERE") != std::string::npos) return nullptr;
        char *block = copy_block(out);
        // The size includes the closing zero: "abc" gives 4. It stays 0 whenever null is returned.
        if (block && size) *size = int32_t(out.size() + 1);
        return block;
    } catch (...) {
        return nullptr;
    }
}

// A null node gives an empty text, not null; null means that memory ran out. The caller frees the
// block.
char *refpage_xml_text(t_xmltree_node *node) noexcept
{
    try {
        std::string out;
        if (node) write_node(node, out);
        return copy_block(out);
    } catch (...) {
        return nullptr;
    }
}

// Returns the position of the closing zero it wrote, so the next call can go on from there. No
// size is checked: output must have room for the whole text and its zero. On failure nothing is
// written and output comes back unchanged.
char *refpage_xml_write(t_xmltree_node *node, char *output) noexcept
{
    if (!output) return output;
    char *text = refpage_xml_text(node);
    if (!text) return output;
    const size_t length = std::strlen(text);
    std::memcpy(output, text, length + 1);
    sysmem_freeptr(text);
    return output + length;
}

char *refpage_read_digest(const char *filename, t_symbol *kind) noexcept
{
    t_xmltree_document *document = read_document(filename);
    if (!document) return nullptr;
    t_symbol *reffile = gensym("reffile");
    // Two kinds have a second name: "refpage" is read as "reffile" and "topic" as "vignette". Any
    // kind that is neither of these is looked up as a chapter.
    if (kind == gensym("refpage")) kind = reffile;
    if (kind == gensym("topic")) kind = gensym("vignette");
    const char *root_tag = kind == reffile              ? "q58object"
                           : kind == gensym("vignette") ? "vignette"
                                                        : "chapter";
    char *result = nullptr;
    if (t_xmltree_node *root = first_named(document, root_tag, true)) {
        if (kind == reffile) {
            if (t_xmltree_node *digest = first_child_named(root, "digest"))
                result = refpage_element_text(digest, nullptr);
        } else {
            // Vignettes and chapters have their title in the root's name attribute, so that is
            // returned in place of a digest.
            const std::string title = attribute_text(root, "name");
            if (!title.empty()) result = copy_block(title);
        }
    }
    // The result is a copy of its own, so the document can go before it is returned.
    xmltree_document_free(document);
    return result;
}

// Gathers related documents from the page's own list and, for a request that is not synchronous,
// from the file database. A synchronous request leaves page and request with the caller; otherwise
// both are freed here. A null page is allowed and leaves just the database's topics.
void refpage_read_seealsos(t_xmltree_document *page, t_classinfo_seealso_request *request) noexcept
{
    if (!request) return;
    t_dictionary *seealsos = dictionary_new();
    if (seealsos && !request->synchronous && request->classname)
        add_or_free(seealsos, "topic", topics_of(request->classname));
    t_xmltree_node *root = page ? first_named(page, "q58object", true) : nullptr;
    t_xmltree_node *list = root ? first_child_named(root, "seealsolist") : nullptr;
    if (seealsos && list) {
        t_dictionary *pages = dictionary_new(), *tutorials = dictionary_new(),
                     *vignettes = dictionary_new();
        for (t_xmltree_node *c = xmltree_node_getfirstchild(list); c;
             c = xmltree_node_getnextsibling(c)) {
            if (!is_element(c) || xmltree_node_getnodename(c) != gensym("seealso")) continue;
            std::string type = attribute_text(c, "type");
            // An entry without a type counts as a reference page; one with an unknown type is
            // skipped below.
            if (type.empty()) type = "refpage";
            t_dictionary *into = type == "tutorial" ? tutorials
                                 : type == "vignette" ? vignettes
                                 : type == "refpage"  ? pages
                                                      : nullptr;
            const std::string name = attribute_text(c, "name").substr(0, 511);
            if (!into || name.empty()) continue;
            const char *suffix = into == tutorials   ? ".zoltut.xml"
                                 : into == vignettes ? ".zolvig.xml"
                                                     : ".zolref.xml";
            char found[ZOL_PATH_MAX];
            int16_t path = 0;
            // Only documents that can be found are listed. The name foo of type refpage is
            // searched as "foo.zolref.xml", but the entry's key remains "foo".
            if (!locate((name + suffix).c_str(), found, &path)) continue;
            if (t_dictionary *entry = document_entry(attribute_text(c, "display").substr(0, 511)))
                dictionary_appenddictionary(into, gensym(name.c_str()),
                                            reinterpret_cast<t_object *>(entry));
        }
        // Each of the three dictionaries is handed over or freed here, so none may be used after
        // this.
        add_or_free(seealsos, "object", pages);
        add_or_free(seealsos, "tutorial", tutorials);
        add_or_free(seealsos, "vignette", vignettes);
    }
    if (seealsos && dictionary_getentrycount(seealsos) == 0) {
        object_free(seealsos);
        seealsos = nullptr;
    }
    // The target takes over the dictionary; without a target it is freed. Returning here keeps the
    // cleanup at the end away from the caller's page and request.
    if (request->synchronous) {
        if (seealsos && request->target)
            dictionary_appenddictionary(request->target, gensym("seealsos"),
                                        reinterpret_cast<t_object *>(seealsos));
        else if (seealsos)
            object_free(seealsos);
        return;
    }
    if (seealsos) {
        t_atom a;
        atom_setobj(&a, seealsos);
        // The provider's store runs on the main thread: at once when already there, otherwise
        // through the low-priority queue. The class name is passed as an argument of its own,
        // because request is freed below, possibly before the queued call runs.
        if (systhread_ismainthread())
            deliver(nullptr, request->classname, 1, &a);
        else
            defer_low(classinfo_provider_get(), as_method(deliver), request->classname, 1, &a);
    }
    if (page) xmltree_document_free(page);
    sysmem_freeptr(request);
}
