// SPDX-License-Identifier: GPL-3.0-or-later
/* The document loader. A patcher file is read by its type: JSON text that names "patcher" in
   its first 256 bytes goes to the JSON reader and the patcher class, other files to the message
   text reader; device files take their own route, and documentation pages are handed to the
   application's documentation window. Around every load it keeps the recursion guard (the
   files being loaded, innermost last, so a patcher that contains itself is refused rather than
   loaded forever), the loading flag that tells a top-level load from a nested one, and the
   loadbang suspension; only a top-level load sends "loadbang", once, at its end. While a
   top-level load or a bulk load runs, parsed documents are kept by file and folder, so a
   patcher used as an object many times is read and parsed once. The documents are outside
   data: a text of 2 GB or more is refused before it is read, and parse errors are reported
   with the reader's own words. Main thread. */
#include "app/shell/loading/loaddoc_internal.h"
#include "kernel/object/hooks/view_hooks.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/shell/application.h"
#include "app/shell/loading/loaddevice_internal.h"
#include "app/shell/receiver/receiver_internal.h"
#include "kernel/data/dictionaries/dictionary_internal.h"
#include "kernel/object/classes/classbuilder_internal.h"
#include "kernel/object/objects/object_heap.h"
#include "patcher/document/jpatcher_internal.h"
#include "patcher/objects/loadbang_queue_internal.h"
#include "platform/heap_os.h"
#include "zol_charset.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_eventcontext.h"
#include "zol_json.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sysfile.h"
#include "zol_sysmem.h"

namespace {

constexpr size_t quick_test_bytes = 256;
constexpr int64_t text_size_limit = int64_t{1} << 31;
constexpr int32_t loaddoc_placeholder_count = 10;

std::vector<t_symbol *> guard;  // files whose load is in progress, innermost last
bool loaddoc_loading = false;           // a top-level load is in progress
bool from_collective = false;   // the file being read comes from a collective
int32_t suspensions = 0;        // loadbang suspension count
int32_t next_instance = 1000;

// Parsed documents by "<file>+<path>", owned here, while a load or bulk load keeps them.
struct DocCache {
    std::unordered_map<t_symbol *, t_dictionary *> documents;
    bool bulk = false;  // opened by jpatcher_bulk_load_begin
    bool parsed = false;  // a document was parsed since it was made
};
std::unique_ptr<DocCache> loaddoc_cache;

t_atom_long parses = 0;
t_atom_long message_runs = 0;  // message files whose messages reached a receiver

// The types a document looked up by name may have, most wanted first.
const t_fourcc name_types[] = {
    ZOL_FILETYPE_JSON,          ZOL_FILETYPE_BINARY_PATCHER, ZOL_FILETYPE_TEXT,
    ZOL_FILETYPE_CODEGEN_PATCHER, ZOL_FILETYPE_PROJECT,      ZOL_FILETYPE_ZIPPED_PROJECT,
    ZOL_FILETYPE_LESSON,        ZOL_FILETYPE_PACKAGE,        ZOL_FOURCC('z', 'x', '@', 'c'),
    ZOL_FOURCC('a', 'z', 'o', 'd'), ZOL_FOURCC('m', 'S', 'n', 'p'),
};
constexpr int16_t name_type_count = sizeof name_types / sizeof name_types[0];

// The types a patcher opened by name may have, most wanted first.
const t_fourcc patcher_types[] = {
    ZOL_FILETYPE_JSON,          ZOL_FILETYPE_BINARY_PATCHER, ZOL_FILETYPE_TEXT,
    ZOL_FILETYPE_CODEGEN_PATCHER, ZOL_FILETYPE_PROJECT,      ZOL_FILETYPE_ZIPPED_PROJECT,
    ZOL_FILETYPE_LESSON,        ZOL_FILETYPE_PACKAGE,
};
constexpr int16_t patcher_type_count = sizeof patcher_types / sizeof patcher_types[0];

// Shown and brought forward, when the document has a window to show.
void show(t_object *document)
{
    if (document && zgetfn(document, gensym("vis")))
        object_method(document, gensym("vis"));
}

void cache_free()
{
    if (!loaddoc_cache) return;
    for (auto &entry : loaddoc_cache->documents) object_free(entry.second);
    loaddoc_cache.reset();
}

bool cache_make(bool bulk)
{
    if (loaddoc_cache) return false;
    try {
        loaddoc_cache = std::make_unique<DocCache>();
    } catch (...) {
        return false;
    }
    loaddoc_cache->bulk = bulk;
    return true;
}

t_symbol *cache_key(const char *name, int16_t path)
{
    std::string key = std::string(name) + "+" + std::to_string(path);
    return gensym(key.c_str());
}

// The document parsed earlier in this load from the file, or null: a file read once per load
// is not opened again to be checked.
t_dictionary *cached_document(const char *name, int16_t path)
{
    if (!loaddoc_cache || !name) return nullptr;
    auto found = loaddoc_cache->documents.find(cache_key(name, path));
    return found != loaddoc_cache->documents.end() ? found->second : nullptr;
}

// A document file's text: in a handle, or for a large file in pages of its own (see
// read_text). Freed by release().
struct DocumentText {
    t_handle handle = nullptr;
    char *pages = nullptr;
    t_ptr_size pages_size = 0;
    const char *bytes = nullptr;
    t_ptr_size length = 0;

    void release()
    {
        if (handle) sysmem_freehandle(handle);
        os_pages_free(pages, pages_size);
        *this = DocumentText{};
    }
};

// From this size on the text is read into pages of its own.
constexpr t_ptr_size text_in_pages = 1024 * 1024;

// A large file's bytes in pages of their own when they are UTF-8 without a byte order mark,
// that is exactly what reading it as text gives; false, with nothing kept, otherwise.
bool read_into_pages(t_sysfile *file, t_ptr_size size, DocumentText &text)
{
    if (size < text_in_pages || size > static_cast<t_ptr_size>(INT32_MAX)) return false;
    // One byte more, left zero: the parser never meets the end of the mapping unmarked.
    auto *pages = static_cast<char *>(os_pages_new(size + 1));
    if (!pages) return false;
    t_ptr_size count = size;
    const bool read = sysfile_read(file, &count, pages) == ZOL_ERR_NONE && count == size;
    const bool plain = read && charset_detect(pages, static_cast<int32_t>(count)) ==
                                   gensym("utf-8") &&
                       std::memcmp(pages, "\xEF\xBB\xBF", 3) != 0;
    if (!plain) {
        os_pages_free(pages, size + 1);
        return false;
    }
    text.pages = pages;
    text.pages_size = size + 1;
    text.bytes = pages;
    text.length = count;
    return true;
}

// The file's bytes into h as UTF-8 text. Text that is no UTF-8 is read again and converted
// from the encoding it looks like, which is said once: characters other than ASCII may not be
// the ones its author wrote. Text that cannot be converted is kept as read.
void read_as_utf8(const char *name, t_sysfile *file, t_handle h)
{
    if (sysfile_readtextfile(file, h, 0, ZOL_TEXT_KEEP_ENCODING) != ZOL_ERR_NONE) return;
    const t_ptr_size length = sysmem_handlesize(h);
    t_symbol *encoding =
        charset_detect(*h, static_cast<int32_t>(std::min<t_ptr_size>(length, INT32_MAX)));
    if (encoding == gensym("binary")) return;
    if (encoding == gensym("utf-8")) {
        if (length >= 3 && std::memcmp(*h, "\xEF\xBB\xBF", 3) == 0) {
            std::memmove(*h, *h + 3, length - 3);
            sysmem_resizehandle(h, length - 3);
        }
        return;
    }
    // Text of ASCII alone (one with a NUL byte inside, say) reads the same in any encoding.
    const auto *bytes = reinterpret_cast<const unsigned char *>(*h);
    if (std::all_of(bytes, bytes + length, [](unsigned char c) { return c < 0x80; })) return;
    if (sysfile_setpos(file, ZOL_SYSFILE_FROMSTART, 0) != 0 ||
        sysfile_readtextfile(file, h, 0, 0) != ZOL_ERR_NONE)
        return;
    object_warn(nullptr, "%s: not UTF-8 text: read as %s", name, encoding->s_name);
}

// The whole file as UTF-8 text (its encoding detected and converted, a byte order mark
// dropped); an empty record after posting why not. Text that cannot be
// converted is kept as read, for the parser to refuse. The text is parsed where it was read: a
// copy would double the text's memory at the load's peak. A large text is parsed and gone
// before the boxes are made; from the heap, its pages stayed resident below them (about 190
// bytes a box), as nothing made later takes a block that large, so it is read into pages that
// go back to the system with it.
DocumentText read_text(const char *name, int16_t path)
{
    DocumentText text;
    t_sysfile *file = nullptr;
    constexpr int16_t read_only = 1;
    int16_t code = path_opensysfile(name, path, &file, read_only);
    if (code != 0 || !file) {
        error("can't load patcher: error %d opening %s", code ? code : -1, name);
        return text;
    }
    t_ptr_size size = 0;
    bool ok = sysfile_geteof(file, &size) == ZOL_ERR_NONE;
    if (ok && static_cast<int64_t>(size) >= text_size_limit) {
        sysfile_close(file);
        error("jpatcher_load_namespace: patcher [%s] is too big!", name);
        return text;
    }
    if (ok && read_into_pages(file, size, text)) {
        sysfile_close(file);
        return text;
    }
    // Read again from the start as text, which turns other encodings into UTF-8.
    if (ok && size >= text_in_pages) ok = sysfile_setpos(file, ZOL_SYSFILE_FROMSTART, 0) == 0;
    t_handle bytes = ok ? sysmem_newhandle(0) : nullptr;
    if (bytes) read_as_utf8(name, file, bytes);
    sysfile_close(file);
    if (!bytes) {
        error("can't load patcher: error %d opening %s", -1, name);
        return text;
    }
    text.handle = bytes;
    text.bytes = *bytes;
    text.length = sysmem_handlesize(bytes);
    return text;
}

void send_loadbang(t_object *document)
{
    if (!document) return;
    eventcontext_begin(ZOL_EVENT_LOADING, ZOL_EVENT_VARIANT_LOADBANG, 0, document);
    patcher_loadbang(document);
    eventcontext_end();
}

// Loadbangs left over from an earlier load are not sent late into this one.
void forget_queued_loadbangs()
{
    if (suspensions == 0 && !loadbang_queue_running()) loadbang_clearqueue();
}

// True when a message of the buffer names a receiver that exists: the first word of the text
// and the first word after each semicolon name them.
bool reaches_a_receiver(t_binbuf *b)
{
    t_atom_long typepos = 0;
    t_atom_long valuepos = 0;
    t_atom a;
    bool names_receiver = true;
    while (binbuf_getatom(b, &typepos, &valuepos, &a) == 0) {
        if (a.a_type == atomtype_semi) {
            names_receiver = true;
        } else if (names_receiver) {
            names_receiver = false;
            if (a.a_type == atomtype_sym && a.a_w.w_sym && a.a_w.w_sym->s_thing) return true;
        }
    }
    return false;
}

// *not_document: the file was read but holds no document. With run_messages such a file is
// run as plain messages instead, as there is no text editor to show it in.
t_object *load_text(const char *name, int16_t path, t_fourcc type, int16_t ac, t_atom *av,
                    bool run_messages, bool *not_document)
{
    t_binbuf *b = binbuf_new();
    if (!b) return nullptr;
    int32_t classic = readatom_setclassic(1);
    int32_t failed = binbuf_read(b, name, path, type == ZOL_FILETYPE_BINARY_PATCHER ? 1 : 0);
    readatom_setclassic(classic);
    t_object *result = nullptr;
    *not_document = !failed && !binbuf_isdocument(b);
    if (*not_document && run_messages) *not_document = false;
    if (!failed && !*not_document) {
        // Receivers are looked for first: the file's own messages may bind or free them.
        const bool reaches = reaches_a_receiver(b);
        classbuilder_clearallocfailed();
        result = static_cast<t_object *>(binbuf_evaldocument(b, ac, av));
        if (!result && reaches) ++message_runs;
    }
    object_free(b);
    return result;
}

// True when the name's last suffix is the given one, in any case.
bool has_suffix(const char *name, const char *suffix)
{
    const char *own = std::strrchr(name, '.');
    return own && strcasecmp(own, suffix) == 0;
}

// Reference pages, tutorials and vignettes ("page.zolref.xml") go to the documentation
// window, not to the text editor.
void offer_to_documentation(const char *name, int16_t path)
{
    if (!has_suffix(name, ".xml")) return;
    char inner[ZOL_SUFFIX_MAX];
    fileformat_innersuffix(name, inner);
    if (!std::strstr(inner, ".zolref.") && !std::strstr(inner, ".zoltut.") &&
        !std::strstr(inner, ".zolvig."))
        return;
    char fullname[ZOL_PATH_MAX];
    if (path_topathname(path, name, fullname) != 0) return;
    t_atom page;
    atom_setsym(&page, gensym(fullname));
    object_method_typed(zol_receiver(), gensym("showdoc"), 1, &page, nullptr);
}

}  // namespace

int32_t loader_beginload(int16_t path) noexcept
{
    bool nested = loaddoc_loading;
    if (!nested) forget_queued_loadbangs();
    loaddoc_loading = true;
    from_collective = path > 0;
    return nested ? 1 : 0;
}

// While loadbangs are held the document waits in the queue until the last resume.
void loader_endload(t_object *result, int32_t nested) noexcept
{
    from_collective = false;
    if (nested) return;
    loaddoc_loading = false;
    if (suspensions > 0) {
        if (result && zgetfn(result, gensym("setnextloadbang")))
            loadbang_queueobject(result);
        return;
    }
    send_loadbang(result);
    forget_queued_loadbangs();
}

// No patcher windows exist yet: the documents kept open as top patchers stand in for them.
t_object *wind_findbyfilename(const char *name, int16_t path) noexcept
{
    if (!name || !*name) return nullptr;
    return jpatcher_finddocument(name, path);
}

// Read through the path layer, not the folder's file, so a document kept in a collective is
// recognised as JSON too.
int32_t loader_quickjsontest(const char *name, int16_t path) noexcept
{
    t_sysfile *file = nullptr;
    if (!name || path_opensysfile(name, path, &file, 1) != 0 || !file) return 0;
    char head[quick_test_bytes + 1];
    t_ptr_size got = quick_test_bytes;
    t_zol_err code = sysfile_read(file, &got, head);
    sysfile_close(file);
    if (code != ZOL_ERR_NONE) return 0;
    const char needle[] = "\"patcher\"";
    const size_t length = sizeof needle - 1;
    for (size_t i = 0; i + length <= static_cast<size_t>(got); ++i) {
        if (std::memcmp(head + i, needle, length) == 0) return 1;
    }
    return 0;
}

t_object *loader_loadpatcherfile(const char *name, int16_t path, t_fourcc type, int16_t ac,
                                 t_atom *av, int16_t editor) noexcept
{
    if (!name || !*name) return nullptr;
    bool json = false;
    const bool parsed = cached_document(name, path) != nullptr;
    switch (type) {
    case ZOL_FILETYPE_JSON:
    case ZOL_FOURCC('m', 'S', 'n', 'p'):
        json = parsed || loader_quickjsontest(name, path) != 0;
        break;
    case ZOL_FILETYPE_TEXT: {
        t_fourcc by_suffix = 0;
        if (fileformat_lookupsuffix(name, &by_suffix) && by_suffix == ZOL_FILETYPE_JSON) {
            json = loader_quickjsontest(name, path) != 0;
        } else {
            offer_to_documentation(name, path);
        }
        break;
    }
    case ZOL_FOURCC('a', 'z', 'o', 'd'):
        return loader_loaddevice(name, path);
    case ZOL_FILETYPE_CODEGEN_PATCHER:
    case ZOL_FILETYPE_BINARY_PATCHER:
        break;
    default:
        return nullptr;
    }

    // A file that cannot be a document at all is refused with a word, not dropped.
    const char *problem = json && parsed ? nullptr : loader_documentproblem(name, path, type);
    if (problem) {
        error("%s: not a patcher: %s", name, problem);
        return nullptr;
    }

    t_symbol *file = gensym(name);
    for (t_symbol *loading_now : guard) {
        if (loading_now != file) continue;
        error("patcher attempting to load itself: %s", name);
        error("perhaps you have mistakenly named a patcher file the same name as an object it "
              "contains. this is not permitted.");
        return nullptr;
    }
    const size_t depth = guard.size();  // a reset while this load runs takes its entry too
    try {
        guard.push_back(file);
    } catch (...) {
        return nullptr;
    }
    bool nested = loader_beginload(path) != 0;
    bool own_cache = !nested && json && cache_make(false);

    t_object *result = nullptr;
    if (json) {
        result = jpatcher_load_namespace(name, path, ac, av, gensym("box"));
    } else {
        bool not_document = false;
        const bool no_editor = editor && type == ZOL_FILETYPE_TEXT && application_isheadless();
        result = load_text(name, path, type, ac, av, no_editor, &not_document);
        // Plain text is notes or code for the text editor; a file of a document type is not.
        if (not_document && type != ZOL_FILETYPE_TEXT)
            error("%s: not a patcher: no patcher or message document in it", name);
        else if (not_document && editor)
            view_hooks.jed_openfile(name, path);
    }
    if (classbuilder_allocfailed()) {
        if (result) object_free(result);
        result = nullptr;
        if (classbuilder_allocfailed() == 1) error("%s: can't load, out of memory", name);
    } else if (result && zgetfn(result, gensym("filename"))) {
        // The binary reader takes only binary atom files, whose load kind is 2.
        object_method(result, gensym("filename"), name, reinterpret_cast<void *>(path),
                      reinterpret_cast<void *>(static_cast<t_ptr_int>(
                          type == ZOL_FILETYPE_BINARY_PATCHER ? 2 : 0)));
    }
    if (own_cache) cache_free();
    if (guard.size() > depth) guard.resize(depth);
    loader_endload(result, nested ? 1 : 0);
    return result;
}

// A new instance: its number, then the given arguments, the missing ones 0.
static t_object *load_instance(const char *name, int16_t path, t_fourcc type, int16_t ac,
                               t_atom *av, int16_t editor)
{
    t_atom arguments[loaddoc_placeholder_count];
    atom_setlong(&arguments[0], next_instance++);
    for (int32_t i = 1; i < loaddoc_placeholder_count; ++i) {
        if (av && i - 1 < ac) {
            arguments[i] = av[i - 1];
        } else {
            atom_setlong(&arguments[i], 0);
        }
    }
    return loader_loadpatcherfile(name, path, type, loaddoc_placeholder_count, arguments, editor);
}

t_object *loader_loadwithargs(const char *name, int16_t path, t_fourcc type, int16_t ac,
                              t_atom *av) noexcept
{
    if (classbuilder_allocfailed()) return nullptr;
    return load_instance(name, path, type, ac, av, 0);
}

t_object *loader_openbypath(const char *name, int16_t path, t_fourcc type, int16_t reuse) noexcept
{
    if (!name || !*name) return nullptr;
    if (reuse) {
        if (t_object *open = wind_findbyfilename(name, path)) return open;
    }
    path_setdefault(path, 0);
    if (type == 0 && !fileformat_lookupsuffix(name, &type)) return nullptr;
    loader_loadrecursion_reset();
    t_atom placeholders[loaddoc_placeholder_count];
    crosshatch(placeholders);
    t_object *document =
        loader_loadpatcherfile(name, path, type, loaddoc_placeholder_count, placeholders, 1);
    if (document && jpatcher_is(document)) jpatcher_keepdocument(document);
    return document;
}

int32_t loader_hasparsedcache(void) noexcept
{
    return loaddoc_cache ? 1 : 0;
}

int32_t loader_nextinstance(void) noexcept
{
    return next_instance;
}

int32_t loader_takeinstance(void) noexcept
{
    return next_instance++;
}

t_atom_long loader_parsecount(void) noexcept
{
    return parses;
}

t_atom_long loader_messageruns(void) noexcept
{
    return message_runs;
}

t_atom_long loader_loadbangcount(void) noexcept
{
    return loadbang_sentcount();
}

t_object *fileload(const char *name, int16_t path) noexcept
{
    return loader_openbypath(name, path, 0, 0);
}

t_object *fileload_extended(const char *name, int16_t path, uint32_t type, int16_t ac,
                             t_atom *av, int16_t *out_flag) noexcept
{
    if (out_flag) *out_flag = 0;
    if (!name || !*name) return nullptr;
    path_setdefault(path, 0);
    t_fourcc found = type;
    if (found == 0 && !fileformat_lookupsuffix(name, &found)) return nullptr;
    loader_loadrecursion_reset();
    t_object *document = loader_loadpatcherfile(name, path, found, ac, av, 1);
    if (document && jpatcher_is(document)) jpatcher_keepdocument(document);
    return document;
}

t_object *fileload_type(const char *name, int16_t path, uint32_t type) noexcept
{
    return loader_openbypath(name, path, type, 0);
}

t_object *loader_openbyname(const char *name, int16_t reuse) noexcept
{
    if (!name || !*name) return nullptr;
    char found[ZOL_PATH_MAX];
    std::snprintf(found, sizeof found, "%s", name);
    int16_t path = 0;
    t_fourcc type = 0;
    if (locatefile_extended(found, &path, &type, patcher_types, patcher_type_count) != 0)
        return nullptr;
    t_object *document = loader_openbypath(found, path, type, reuse);
    show(document);
    return document;
}

t_object *loader_openbytype(const char *name, int16_t path, t_fourcc, t_fourcc type) noexcept
{
    if (!name || !*name) return nullptr;
    switch (type) {
    case ZOL_FILETYPE_LESSON:
    case ZOL_FILETYPE_PROJECT:
    case ZOL_FOURCC('z', 'o', 'l', 'c'):
    case ZOL_FOURCC('z', 'x', '@', 'c'):
        return nullptr;  // lessons, projects and collectives are opened by their own layers
    default:
        break;
    }
    t_object *document = loader_openbypath(name, path, type, 0);
    show(document);
    return document;
}

t_object *loader_openfromdialog(void) noexcept
{
    char name[ZOL_PATH_MAX] = "";
    int16_t path = 0;
    t_fourcc type = 0;
    if (open_dialog(name, &path, &type, const_cast<t_fourcc *>(name_types), name_type_count) != 0)
        return nullptr;  // cancelled
    return loader_openbytype(name, path, type, type);
}

t_object *stringload(const char *name) noexcept
{
    return loader_openbyname(name, 0);
}

t_object *nameload(const char *name, int16_t ac, t_atom *av, int16_t show_it) noexcept
{
    return nameload_unique(name, ac, av, show_it != 0 ? 1 : 0, 0);
}

t_object *nameload_unique(const char *name, int16_t ac, t_atom *av, int16_t show_it,
                          int16_t reuse) noexcept
{
    if (!name || !*name) return nullptr;
    char found[ZOL_PATH_MAX];
    std::snprintf(found, sizeof found, "%s", name);
    int16_t path = 0;
    t_fourcc type = 0;
    if (locatefile_search(found, &path, &type, name_types, name_type_count, 0) != 0)
        return nullptr;
    return nameload_unique_internal(found, path, type, ac, av, show_it, reuse);
}

t_object *nameload_unique_internal(const char *name, int16_t path, uint32_t type, int16_t ac,
                                   t_atom *av, int16_t show_it, int16_t reuse) noexcept
{
    if (!name) return nullptr;
    if (reuse) {
        if (t_object *open = wind_findbyfilename(name, path)) {
            if (show_it && zgetfn(open, gensym("front")))
                object_method(open, gensym("front"));
            return open;
        }
    }
    switch (type) {
    case ZOL_FILETYPE_JSON:
    case ZOL_FILETYPE_TEXT:
    case ZOL_FOURCC('m', 'S', 'n', 'p'):
    case ZOL_FILETYPE_BINARY_PATCHER: {
        loader_loadrecursion_reset();
        t_object *document = loader_loadwithargs(name, path, type, ac, av);
        if (document && show_it) {
            if (has_suffix(name, ".zolhelp"))
                object_attr_setlong(document, gensym("ishelpfile"), 1);
            show(document);
        }
        return document;
    }
    default:
        return nullptr;  // collectives are opened by their own layer
    }
}

t_object *lowload_jpatcher_frombuffer(const char *text, t_ptr_size length) noexcept
{
    int32_t nested = loader_beginload(0);
    from_collective = true;
    t_object *result = jpatcher_load_frombuffer_namespace(nullptr, 0, text, length, 0, nullptr,
                                                          gensym("box"));
    loader_endload(result, nested);
    return result;
}

t_object *intload(const char *name, int16_t path, t_symbol *, int16_t ac, t_atom *av,
                  int16_t editor) noexcept
{
    if (!name) return nullptr;
    // Only the patcher types: a device or a module of that name is not an instance.
    t_extfileinfo info;
    if (path_extendedfileinfo(name, path, &info, patcher_types, patcher_type_count, 0) != 0)
        return nullptr;
    const t_fourcc *end = patcher_types + patcher_type_count;
    if (std::find(patcher_types, end, info.type) == end) return nullptr;
    return load_instance(name, path, info.type, ac, av, editor);
}

t_object *jpatcher_load(const char *name, int16_t path, int16_t ac, t_atom *av) noexcept
{
    return jpatcher_load_namespace(name, path, ac, av, gensym("box"));
}

namespace {

// Below this much text a document is not worth chunks of memory of its own.
constexpr t_ptr_size transient_text = 1024 * 1024;
// The C heap a large load adds is about three times its text (lists, tables, texts kept);
// made ready in huge pages for at most this much.
constexpr size_t bulk_heap_most = 24 * 1024 * 1024;

// The document parsed from text, or null after posting why not. The text is not needed after.
// A large single-use document is made in transient memory: the restore frees it box by box,
// and the chunks it empties hold the boxes made meanwhile.
t_dictionary *parse_document(const char *name, const char *text, t_ptr_size length,
                             bool single_use)
{
    single_use = single_use && length >= transient_text;
    t_jsonreader *reader = jsonreader_new();
    if (!reader) return nullptr;
    ++parses;
    t_atom result;
    atom_setlong(&result, 0);
    if (single_use) objectheap_transient_begin();
    void *status = object_method(reader, gensym("parse_len"), text,
                                 static_cast<t_atom_long>(length), &result);
    if (single_use) objectheap_transient_end();
    auto *top = static_cast<t_object *>(atom_getobj(&result));
    if (status != nullptr) {
        char message[256] = "";
        object_method(reader, gensym("errorstring"), "", message);
        object_free(reader);
        if (top) object_free(top);
        error("error parsing patcher file %s", name ? name : "");
        error("%s", message);
        return nullptr;
    }
    const auto nuls = reinterpret_cast<t_ptr_int>(object_method(reader, gensym("nulcount")));
    object_free(reader);
    if (!top) return nullptr;
    if (nuls > 0)
        object_warn(nullptr,
                    "%s: %lld %s cut short at a NUL character (\\u0000): the rest of %s is lost",
                    name ? name : "patcher", static_cast<long long>(nuls),
                    nuls == 1 ? "text" : "texts", nuls == 1 ? "it" : "each");
    if (!object_classname_compare(top, gensym("dictionary"))) {
        object_free(top);
        error("patcher file %s missing patcher!", name ? name : "");
        return nullptr;
    }
    auto *document = reinterpret_cast<t_dictionary *>(top);
    // The load keeps the document to itself until it frees it: its reads need no locks.
    dictionary_keepprivate(document);
    return document;
}

// Loads a parsed document; the cache keeps it for later loads of the same file, else it is
// freed. A single-use document is never kept: its restore took it apart.
t_object *load_document(const char *name, int16_t path, t_dictionary *document, int16_t ac,
                        t_atom *av, t_symbol *name_space, bool single_use)
{
    t_object *patcher =
        jpatcher_load_fromdictionary_namespace(name, path, document, ac, av, name_space);
    bool kept = false;
    if (loaddoc_cache && name && !single_use) {
        try {
            kept = loaddoc_cache->documents.emplace(cache_key(name, path), document).second;
        } catch (...) {
            kept = false;
        }
    }
    if (!kept) object_free(document);
    return patcher;
}

t_object *empty_patcher()
{
    return static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
}

}  // namespace

t_object *jpatcher_load_namespace(const char *name, int16_t path, int16_t ac, t_atom *av,
                                  t_symbol *name_space) noexcept
{
    if (t_dictionary *parsed = cached_document(name, path))
        return jpatcher_load_fromdictionary_namespace(name, path, parsed, ac, av, name_space);
    if (!name || !loader_quickjsontest(name, path)) return nullptr;
    bool own_cache = cache_make(false);
    // The first document of a load that is no bulk load is the one opened: nothing loads it
    // again from the cache (a patcher may not hold itself), unlike the files it holds.
    const bool single_use = loaddoc_cache && !loaddoc_cache->bulk && !loaddoc_cache->parsed;
    if (loaddoc_cache) loaddoc_cache->parsed = true;
    t_object *result = nullptr;
    if (DocumentText text = read_text(name, path); text.handle || text.pages) {
        const t_ptr_size length = text.length;
        // A large document grows both heaps: their new memory comes in huge pages.
        const bool bulk = length >= transient_text;
        if (bulk) {
            objectheap_bulk_begin();
            os_heap_growhuge(std::min<size_t>(size_t{3} * length, bulk_heap_most));
        }
        // Parsed, the text goes before the boxes are made: their memory can take its place.
        t_dictionary *document =
            length && *text.bytes ? parse_document(name, text.bytes, length, single_use)
                                  : nullptr;
        const bool empty = !length || !*text.bytes;
        text.release();
        if (empty) {
            result = empty_patcher();
        } else if (document) {
            result = load_document(name, path, document, ac, av, name_space, single_use);
        }
        if (bulk) objectheap_bulk_end();
    }
    if (own_cache) cache_free();
    return result;
}

t_object *jpatcher_load_frombuffer(const char *name, int16_t path, const char *text,
                                   t_ptr_size length, int16_t ac, t_atom *av) noexcept
{
    return jpatcher_load_frombuffer_namespace(name, path, text, length, ac, av, gensym("box"));
}

t_object *jpatcher_load_frombuffer_namespace(const char *name, int16_t path, const char *text,
                                             t_ptr_size length, int16_t ac, t_atom *av,
                                             t_symbol *name_space) noexcept
{
    if (!text || length == 0) return empty_patcher();
    // Without a cache to keep it, the document goes once loaded.
    const bool single_use = !loaddoc_cache;
    t_dictionary *document = parse_document(name, text, length, single_use);
    return document ? load_document(name, path, document, ac, av, name_space, single_use)
                    : nullptr;
}

t_object *jpatcher_load_fromdictionary(const char *name, int16_t path, t_dictionary *document,
                                       int16_t ac, t_atom *av) noexcept
{
    return jpatcher_load_fromdictionary_namespace(name, path, document, ac, av, gensym("box"));
}

t_object *jpatcher_load_fromdictionary_namespace(const char *name, int16_t path,
                                                 t_dictionary *document, int16_t ac, t_atom *av,
                                                 t_symbol *name_space) noexcept
{
    t_object *found = nullptr;
    if (!document ||
        dictionary_getdictionary(document, gensym("patcher"), &found) != ZOL_ERR_NONE ||
        !found) {
        error("patcher file %s missing patcher!", name ? name : "");
        return nullptr;
    }
    auto *patcher = reinterpret_cast<t_dictionary *>(found);
    t_symbol *arguments = gensym("arguments");
    dictionary_deleteentry(patcher, arguments);
    if (ac > 0 && av) dictionary_appendatoms(patcher, arguments, ac, av);
    if (name && *name && path != 0) {
        dictionary_deleteentry(patcher, gensym("filename"));
        dictionary_appendsym(patcher, gensym("filename"), gensym(name));
        dictionary_deleteentry(patcher, gensym("vol"));
        dictionary_appendlong(patcher, gensym("vol"), path);
    }
    t_symbol *space = name_space && *name_space->s_name ? name_space : gensym("box");
    dictionary_deleteentry(patcher, gensym("classnamespace"));
    dictionary_appendsym(patcher, gensym("classnamespace"), space);
    t_atom argument;
    atom_setobj(&argument, patcher);
    return static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &argument));
}

void jpatcher_bulk_load_begin(void) noexcept
{
    cache_make(true);
}

void jpatcher_bulk_load_end(void) noexcept
{
    if (loaddoc_cache && loaddoc_cache->bulk) cache_free();
}

int32_t loadbang_suspend(void) noexcept
{
    forget_queued_loadbangs();
    return ++suspensions;
}

void loadbang_resume(void) noexcept
{
    if (suspensions == 0) return;
    if (--suspensions == 0 && !loaddoc_loading) loadbang_dequeue();
}

void crosshatch(t_atom *av) noexcept
{
    if (!av) return;
    for (int32_t i = 0; i < loaddoc_placeholder_count; ++i) {
        char name[4];
        std::snprintf(name, sizeof name, "#%d", static_cast<int>(i));
        atom_setsym(&av[i], gensym(name));
    }
}

void loader_loadrecursion_reset(void) noexcept
{
    guard.clear();
}
