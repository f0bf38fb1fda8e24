// SPDX-License-Identifier: GPL-3.0-or-later
/* The "clipboard" class. An instance holds nothing but its header: callers make a temporary
   one, ask it one thing and free it. It tells what the clipboard's text is (plain, older
   patcher text, patcher JSON, compressed patcher JSON), converts it to and from message
   buffers and dictionaries, and makes a new document from it. What the text is, and how many
   boxes it holds, is worked out again only after the clipboard changed. Main thread. */
#include "patcher/document/editing/clipboard_internal.h"

#include <cstring>
#include <string>
#include <string_view>

#include "app/prefs/templates/templates_internal.h"
#include "app/shell/application.h"
#include "app/shell/system/clipboard_hooks.h"
#include "kernel/object/classes/class_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/hooks/view_hooks.h"
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "patcher/document/editing/undo_internal.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_compression.h"
#include "zol_json.h"
#include "zol_loader.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

constexpr t_ptr_int type_text = 1;
constexpr t_ptr_int type_oldpatcher = 2;
constexpr t_ptr_int type_patcherjson = 4;
constexpr t_ptr_int type_bitmap = 8;
constexpr t_ptr_int type_attributes = 16;
constexpr const char *begin_marker = "----------begin_zol5_patcher----------";
constexpr const char *non_box_lines[] = {" window setfont", " connect",    " pop",
                                         " fasten",         " objectname", " window linecount"};

t_class *clipboard_class = nullptr;

struct Cache {
    t_atom_long change = -1;
    t_ptr_int value = 0;
};
Cache types_cache, count_cache;

std::string_view trimmed(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && std::strchr(" \t\r\n", text[i])) ++i;
    return text.substr(i);
}

bool is_oldpatcher(std::string_view text)
{
    std::string_view t = trimmed(text);
    return t.rfind("zol v2;", 0) == 0 || t.rfind("#P", 0) == 0 || t.rfind("#N", 0) == 0;
}

bool is_json(std::string_view text)
{
    std::string_view t = trimmed(text);
    return !t.empty() && t[0] == '{';
}

bool has_marker(std::string_view text)
{
    return text.find(begin_marker) != std::string_view::npos;
}

t_ptr_int classify(std::string_view text)
{
    if (is_oldpatcher(text)) return type_text | type_oldpatcher;
    if (is_json(text)) {
        if (text.find("\"boxes\"") != std::string_view::npos) return type_text | type_patcherjson;
        if (text.find("\"attributes\"") != std::string_view::npos)
            return type_text | type_attributes;
        return type_text;
    }
    if (has_marker(text)) return type_text | type_patcherjson;
    return type_text;
}

t_ptr_int datatypes_now()
{
    t_atom_long change = clipboard_changecount();
    if (types_cache.change == change) return types_cache.value;
    std::string text;
    // No bitmap is ever offered by this clipboard.
    t_ptr_int value = clipboard_gettext(text) == 0 ? classify(text) : 0;
    types_cache.change = clipboard_changecount();
    types_cache.value = value;
    return value;
}

// Lines of older patcher text that describe a box, up to two.
t_ptr_int count_old_boxes(std::string_view text)
{
    const std::string_view marker = "window clipboard copycount";
    size_t at = text.find(marker);
    if (at != std::string_view::npos) {
        size_t from = at + 27;
        long n = from < text.size()
                     ? std::strtol(std::string(text.substr(from, 24)).c_str(), nullptr, 10)
                     : 0;
        return n < 3 ? static_cast<t_ptr_int>(n < 0 ? 0 : n) : 2;
    }
    t_ptr_int count = 0;
    for (size_t pos = text.find("#P"); pos != std::string_view::npos && count < 2;
         pos = text.find("#P", pos + 2)) {
        std::string_view rest = text.substr(pos + 2);
        bool box = true;
        for (const char *line : non_box_lines) box = box && rest.rfind(line, 0) != 0;
        if (box) ++count;
    }
    return count;
}

t_ptr_int count_json_boxes(const std::string &text)
{
    size_t at = text.find("\"box\" :");
    if (at == std::string::npos) return 0;
    size_t brace = text.find('{', at);
    if (brace == std::string::npos) return 1;
    const char *end = json_findobjectend(text.c_str() + brace);
    if (!end) return 1;
    return std::strstr(end, "\"box\" :") ? 2 : 1;
}

void *clipboard_new() noexcept
{
    return object_alloc(clipboard_class);
}

void *as_result(t_ptr_int value)
{
    return reinterpret_cast<void *>(value);
}

void *clipboard_datatypes(t_object *) noexcept
{
    return as_result(datatypes_now());
}

void *clipboard_hasdatatype(t_object *, t_ptr_int mask) noexcept
{
    return as_result((datatypes_now() & mask) ? 1 : 0);
}

void *clipboard_objectcount(t_object *) noexcept
{
    t_atom_long change = clipboard_changecount();
    if (count_cache.change == change) return as_result(count_cache.value);
    std::string text;
    t_ptr_int value = 0;
    try {
        if (clipboard_gettext(text) == 0) {
            t_ptr_int types = classify(text);
            if (types & type_patcherjson)
                value = count_json_boxes(text);
            else if (types & type_oldpatcher)
                value = count_old_boxes(text);
        }
    } catch (...) {
        value = 0;
    }
    count_cache.change = clipboard_changecount();
    count_cache.value = value;
    return as_result(value);
}

void *clipboard_clear(t_object *) noexcept
{
    return nullptr;
}

void *clipboard_tobinbuf(t_object *, t_binbuf *b, int16_t *flag) noexcept
{
    std::string text;
    if (clipboard_gettext(text) != 0) return as_result(-1);
    try {
        const bool framed = text.find("zol v2;") != std::string::npos;
        if (flag && *flag && !framed) {
            char head[96];
            std::snprintf(head, sizeof head, "zol v2;\r#N vpatcher %d %d %d %d;\r", 100, 100, 700,
                          500);
            text = head + text + "#P pop;\r";
        }
        if (flag) *flag = framed ? 1 : 0;
        if (!b) return as_result(-1);
        int32_t was = readatom_setclassic(1);
        char *cursor = text.data();
        binbuf_text(b, &cursor, static_cast<t_atom_long>(text.size()));
        readatom_setclassic(was);
    } catch (...) {
        return as_result(-1);
    }
    return nullptr;
}

void *clipboard_frombinbuf(t_object *, t_binbuf *b) noexcept
{
    if (!b) return as_result(-1);
    t_handle h = sysmem_newhandle(0);
    if (!h) return as_result(-1);
    t_ptr_size size = 0;
    int32_t err = binbuf_totext(b, h, &size);
    int32_t result = err == 0 ? clipboard_settext(*h, size) : -1;
    sysmem_freehandle(h);
    return as_result(result);
}

void post_conversion_error(t_object *x, const char *reason)
{
    object_error(x, "clipboard JSON conversion");
    object_error(x, "%s", reason);
}

void *clipboard_todictionary(t_object *x, t_dictionary **out) noexcept
{
    if (!out) return as_result(-1);
    *out = nullptr;
    std::string text;
    if (clipboard_gettext(text) != 0) return as_result(-1);
    if (compression_hasbeginmarker(text.c_str(), text.size())) {
        t_handle h = sysmem_newhandle(0);
        if (!h) return as_result(-1);
        t_zol_err err = compression_decompressjson(text.c_str(), text.size(), h);
        if (err != ZOL_ERR_NONE) {
            sysmem_freehandle(h);
            post_conversion_error(x, "compressed text could not be read");
            return as_result(err);
        }
        text.assign(*h, std::strlen(*h));
        sysmem_freehandle(h);
    }
    t_jsonreader *reader = jsonreader_new();
    if (!reader || text.empty()) {
        if (reader) object_free(reader);
        post_conversion_error(x, "no text");
        return as_result(-1);
    }
    t_atom result;
    atom_setobj(&result, nullptr);
    auto err =
        reinterpret_cast<t_ptr_int>(object_method(reader, gensym("parse"), text.c_str(), &result));
    if (err != 0) {
        char reason[256] = "";
        object_method(reader, gensym("errorstring"), "", reason);
        post_conversion_error(x, reason);
        object_free(reader);
        return as_result(err);
    }
    object_free(reader);
    auto *made = static_cast<t_object *>(atom_getobj(&result));
    if (made && object_classname_compare(made, gensym("dictionary"))) {
        *out = reinterpret_cast<t_dictionary *>(made);
        return nullptr;
    }
    if (made) object_free(made);
    return as_result(-1);
}

t_ptr_int put_dictionary(t_dictionary *d, bool compress)
{
    if (!d) return -1;
    t_jsonwriter *writer = jsonwriter_new();
    if (!writer) return -1;
    auto err = reinterpret_cast<t_ptr_int>(object_method(writer, gensym("writedictionary"), d));
    t_handle text = nullptr;
    if (err == 0) object_method(writer, gensym("getoutput"), &text);
    t_ptr_int result = -1;
    if (err != 0) {
        result = err;
    } else if (text && *text) {
        if (compress) {
            t_handle packed = sysmem_newhandle(0);
            if (packed &&
                compression_compressjson(*text, std::strlen(*text), packed) == ZOL_ERR_NONE)
                result = clipboard_settext(*packed, std::strlen(*packed));
            if (packed) sysmem_freehandle(packed);
        } else {
            result = clipboard_settext(*text, std::strlen(*text));
        }
    }
    object_free(writer);
    return result;
}

void *clipboard_fromdictionary(t_object *, t_dictionary *d) noexcept
{
    return as_result(put_dictionary(d, false));
}

void *clipboard_fromdictionary_compress(t_object *, t_dictionary *d, t_ptr_int flag) noexcept
{
    return as_result(put_dictionary(d, flag != 0));
}

void *clipboard_getcopytext(t_object *, t_handle h) noexcept
{
    std::string text;
    if (!h || clipboard_gettext(text) != 0 || !is_oldpatcher(text)) return nullptr;
    const std::string marker = "window clipboard copytext";
    size_t at = text.find(marker);
    if (at == std::string::npos) return nullptr;
    size_t start = at + marker.size() + 1;
    size_t end = text.find("#E", start);
    if (start > text.size() || end == std::string::npos) return nullptr;
    std::string copied = text.substr(start, end - start);
    if (!copied.empty() && copied.front() == '"') copied.erase(0, 1);
    if (!copied.empty() && copied.back() == '"') copied.pop_back();
    if (sysmem_resizehandle(h, copied.size() + 1) != ZOL_ERR_NONE) return nullptr;
    std::memcpy(*h, copied.c_str(), copied.size() + 1);
    return nullptr;
}

void *clipboard_getdatasize(t_object *, t_ptr_int type) noexcept
{
    if (type == type_bitmap) return as_result(-1);
    std::string text;
    clipboard_gettext(text);
    return nullptr;
}

void *clipboard_getdata(t_object *, t_handle h, t_ptr_int type) noexcept
{
    if (!h || type == type_bitmap) return as_result(-1);
    std::string text;
    if (clipboard_gettext(text) != 0) return as_result(-1);
    if (sysmem_resizehandle(h, text.size() + 1) != ZOL_ERR_NONE) return as_result(-1);
    std::memcpy(*h, text.c_str(), text.size() + 1);
    return nullptr;
}

void *clipboard_setdata(t_object *, t_ptr_int size, t_ptr_int type, const char *data) noexcept
{
    if (type == type_bitmap || !data || size < 0) return as_result(-1);
    return as_result(clipboard_settext(data, static_cast<t_ptr_size>(size)));
}

// The system clipboard's image (another program's); none in a run without windows.
void *clipboard_getimage(t_object *, t_handle h) noexcept
{
    if (application_isheadless()) return as_result(-1);
    return as_result(clipboard_hooks.sysclipboard_getimage(h));
}

// A new patcher (from the default template when there is one) holding the clipboard's boxes.
t_object *patcher_from_clipboard()
{
    t_object *patcher = templates_locate(gensym("box"));
    if (!patcher)
        patcher = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    if (!patcher) return nullptr;
    auto *controller = static_cast<t_object *>(object_attr_getobj(patcher, gensym("controller")));
    if (controller) {
        jpatchercontroller_begintransaction(controller, "New From Clipboard");
        t_atom flags, result;
        atom_setlong(&flags, 83);
        object_method_typed(controller, gensym("paste"), 1, &flags, &result);
        jpatchercontroller_endtransaction(controller);
    }
    if (jpatcher_is(patcher)) {
        object_attr_setsym(patcher, gensym("name"), jpatcher_nextuntitledname());
        // "locked" is read-only for users: the document unlocks itself.
        jpatcher_record(patcher)->locked = 0;
        if (zgetfn(patcher, gensym("vis"))) object_method(patcher, gensym("vis"));
        jpatcher_loadbang_all(patcher);
        loadbang_clearqueue();
        object_attr_setlong(patcher, gensym("dirty"), 1);
    }
    // Like any new untitled document, it belongs to the window that shows it.
    return patcher;
}

// Plain text goes to a new untitled text editor.
void editor_from_clipboard()
{
    t_object *editor = view_hooks.jed_new(nullptr, 0);
    if (editor) object_attr_setsym(editor, gensym("title"), jpatcher_nextuntitledname());
    object_method(editor, gensym("paste"));  // warns when there is no editor
}

void *clipboard_newfrom(t_object *) noexcept
{
    loadbang_clearqueue();  // left alone while the queue runs
    t_ptr_int types = datatypes_now();
    if (types & (type_oldpatcher | type_patcherjson)) return patcher_from_clipboard();
    if (types & type_text) editor_from_clipboard();
    return nullptr;
}

}  // namespace

void clipboard_initclass(void) noexcept
{
    if (clipboard_class) return;
    t_class *c =
        class_new("clipboard", as_method(clipboard_new), nullptr, sizeof(t_object), nullptr, 0);
    if (!c) return;
    class_addmethod(c, as_method(clipboard_newfrom), "newfrom", ZOL_ARG_NOTHING);
    class_addcodemethod(c, as_method(clipboard_tobinbuf), "tobinbuf");
    class_addcodemethod(c, as_method(clipboard_frombinbuf), "frombinbuf");
    class_addcodemethod(c, as_method(clipboard_todictionary), "todictionary");
    class_addcodemethod(c, as_method(clipboard_fromdictionary), "fromdictionary");
    class_addcodemethod(c, as_method(clipboard_fromdictionary_compress), "fromdictionary_compress");
    class_addcodemethod(c, as_method(clipboard_getcopytext), "getcopytext");
    class_addmethod(c, as_method(clipboard_objectcount), "objectcount", ZOL_ARG_NOTHING);
    class_addcodemethod(c, as_method(clipboard_clear), "clear");
    class_addcodemethod(c, as_method(clipboard_hasdatatype), "hasdatatype");
    class_addcodemethod(c, as_method(clipboard_datatypes), "datatypes");
    class_addcodemethod(c, as_method(clipboard_getdatasize), "getdatasize");
    class_addcodemethod(c, as_method(clipboard_getdata), "getdata");
    class_addcodemethod(c, as_method(clipboard_setdata), "setdata");
    class_addcodemethod(c, as_method(clipboard_getimage), "getimage");
    c->c_flags |= 0x20;
    class_register(gensym("nobox"), c);
    clipboard_class = c;
}
