// SPDX-License-Identifier: GPL-3.0-or-later
/* The file-format table: which four-character type a file-name suffix stands for. Start-up
   registers the built-in formats in their fixed order, which decides ties: a suffix registered
   for two types (".pat", ".help") is typed by its first entry, and sniffing picks among them in
   that order. Suffix comparisons fold ASCII letters only, so a name's bytes beyond ASCII never
   change meaning.
   Readers on any thread see an immutable snapshot of the table through one atomic pointer;
   registration (main thread) builds a new snapshot under the writer lock and publishes it, and
   the old ones stay until quit, so a reader never meets freed memory. Entries are shared
   between snapshots: a re-registration only swaps the description and marks ambiguity, both
   atomic. Before start-up and after quit the look-ups by suffix answer from the built-in
   formats, so module names can be stripped at any time; the calls that report a missing table
   (fileformat_gettype, fileformat_firstsuffix, fileformat_istextsuffix) check for it. */
#include "kernel/files/types/fileformat_internal.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kernel/files/types/filekind_internal.h"

// One registered pair of suffix and type. The pointer to an entry is shared by each snapshot that
// lists it, so suffix, type and flags stay as make_entry set them, and only the two atomics change
// once readers can reach it.
struct fileformat_entry {
    t_symbol *suffix;                     /* as registered, with its period */
    t_fourcc type;
    // The first registration of a pair decides these; registering the pair again with other flags
    // leaves them as they are.
    uint32_t flags;                       /* ZOL_FILEFORMAT_ bits and whatever else was given */
    std::atomic<t_symbol *> description;  /* replaced by a later registration of the pair */
    std::atomic<int16_t> ambiguous;       /* 1 once the suffix has another type; never cleared */
};

namespace {

using Entries = std::vector<const t_fileformat_entry *>;

// The entries whose suffixes are equal after ASCII folding. index_entry creates a slot and at once
// puts an entry in it, so a published slot is never empty and front() needs no check.
struct SuffixSlot {
    std::string folded;  // lower case
    Entries entries;     // registration order
};

struct TypeSlot {
    t_fourcc type;
    Entries entries;  // registration order
};

// One published state of the table; never changed once published.
struct Table {
    // Copying a Table copies these pointers and not the entries, so a draft starts with the same
    // entries as the snapshot it came from.
    Entries list;                    // every entry in registration order
    std::vector<SuffixSlot> suffixes;  // sorted by folded suffix
    std::vector<TypeSlot> types;     // sorted by type
};

struct Format {
    const char *suffix;
    t_fourcc type;
    uint32_t flags;
    const char *description;  // null: none
    const char *kind;
};

// Order matters within a suffix and within a type. ".pat" stands first with
// ZOL_FILETYPE_BINARY_PATCHER, so a look-up without sniffing gives that type, not text; ".txt" is
// the first text entry, so fileformat_firstsuffix answers ".txt" for ZOL_FILETYPE_TEXT.
constexpr Format builtin_formats[] = {
    {".txt", ZOL_FILETYPE_TEXT, 0, "Text file", "textfile"},
    {".zxt", ZOL_FOURCC('i', 'L', 'a', 'F'), 0, "Windows 32-bit external object", "object"},
    {".zxt64", ZOL_FILETYPE_MODULE, 0, "External object", "object"},
    {".exe", ZOL_FOURCC('A', 'P', 'P', 'L'), 0, "Application", "application"},
    {".zxb", ZOL_FOURCC('i', 'L', 'a', 'X'), 0, "MacOS external object", "object"},
    {".pat", ZOL_FILETYPE_BINARY_PATCHER, 0, nullptr, "patcher"},
    {".zxp", ZOL_FILETYPE_BINARY_PATCHER, 0, nullptr, "patcher"},
    {".pat", ZOL_FILETYPE_TEXT, 0, nullptr, "patcher"},
    {".zxc", ZOL_FOURCC('z', 'x', '@', 'c'), 0, "Collective", "collective"},
    {".help", ZOL_FILETYPE_BINARY_PATCHER, ZOL_FILEFORMAT_KEEPSUFFIX, nullptr, "helpfile"},
    {".help", ZOL_FILETYPE_TEXT, ZOL_FILEFORMAT_KEEPSUFFIX, nullptr, "helpfile"},
    {".zolpat", ZOL_FILETYPE_JSON, 0, "Zol 5 patcher", "patcher"},
    {".zolhelp", ZOL_FILETYPE_JSON, ZOL_FILEFORMAT_KEEPSUFFIX, "Zol 5 help file", "helpfile"},
    {".strings", ZOL_FILETYPE_TEXT, 0, nullptr, "stringsfile"},
    {".azod", ZOL_FOURCC('a', 'z', 'o', 'd'), 0, "Zol for Stage device", "zolforstage"},
    {".zolsnap", ZOL_FOURCC('z', 'x', '@', 's'), 0, "Zol Snapshot", "zolsnapshot"},
};

// Bounds the scan of one type's entries in fileformat_istextsuffix and fileformat_typesuffix: a
// suffix registered as the 65th or later of its type is not matched there, though the look-ups by
// suffix still find it.
constexpr size_t max_suffixes_per_type = 64;

// Written out instead of using tolower, whose result depends on the locale; bytes outside A to Z,
// UTF-8 sequences included, pass unchanged.
char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The size test comes first because the loop indexes both views with the length of a.
bool equal_ignoring_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Copies text, folded to lower case when asked, into out (ZOL_SUFFIX_MAX bytes), cut to 63.
void copy_suffix(const char *text, char *out, bool fold)
{
    size_t n = 0;
    // Each byte is read before its place is written, so text and out may be the same buffer;
    // fileformat_typesuffix folds its suffix in place this way.
    for (; text[n] && n < ZOL_SUFFIX_MAX - 1; ++n) out[n] = fold ? lower(text[n]) : text[n];
    out[n] = '\0';
}

// Makes the stored key of a suffix slot; it must fold exactly as entries_of_suffix folds the text
// it looks for, or the binary search would miss.
std::string folded(std::string_view text)
{
    std::string out(text);
    for (char &c : out) c = lower(c);
    return out;
}

// The compound suffix of a typed-XML name (".ref.xml" of page.ref.xml), or null.
const char *typed_xml_suffix(const char *name)
{
    const char *last = std::strrchr(name, '.');
    if (!last || !equal_ignoring_case(last, ".xml")) return nullptr;
    // Walks back from the last period to the one before it and returns a pointer into name.
    // "page.ref.xml" gives ".ref.xml"; "page.xml" has no earlier period and gives null. Testing p
    // > name before the decrement keeps the walk inside the string.
    for (const char *p = last; p > name;) {
        if (*--p == '.') return p;
    }
    return nullptr;
}

// Folds the wanted suffix into a stack buffer, so a look-up allocates nothing, then searches the
// sorted slots. The result is null when the suffix is not registered and otherwise lives as long
// as the table does, unless a draft is still being changed.
const Entries *entries_of_suffix(const Table &table, std::string_view suffix)
{
    char key[ZOL_SUFFIX_MAX];
    size_t n = std::min(suffix.size(), size_t{ZOL_SUFFIX_MAX - 1});
    for (size_t i = 0; i < n; ++i) key[i] = lower(suffix[i]);
    std::string_view wanted(key, n);
    auto it = std::lower_bound(table.suffixes.begin(), table.suffixes.end(), wanted,
        [](const SuffixSlot &slot, std::string_view k) { return slot.folded < k; });
    // lower_bound gives the first slot not less than the key, which may be a different suffix or
    // the end, hence both tests.
    return it != table.suffixes.end() && it->folded == wanted ? &it->entries : nullptr;
}

// Where the rule that the first registration wins is applied: the front entry gives the suffix its
// type and its flags.
const t_fileformat_entry *first_of_suffix(const Table &table, std::string_view suffix)
{
    const Entries *entries = entries_of_suffix(table, suffix);
    return entries ? entries->front() : nullptr;
}

const Entries *entries_of_type(const Table &table, t_fourcc type)
{
    auto it = std::lower_bound(table.types.begin(), table.types.end(), type,
        [](const TypeSlot &slot, t_fourcc t) { return slot.type < t; });
    return it != table.types.end() && it->type == type ? &it->entries : nullptr;
}

// Adds a new entry to the draft's list and both indexes.
void index_entry(Table &draft, const t_fileformat_entry *entry)
{
    draft.list.push_back(entry);
    std::string key = folded(entry->suffix->s_name);
    auto s = std::lower_bound(draft.suffixes.begin(), draft.suffixes.end(), key,
        [](const SuffixSlot &slot, const std::string &k) { return slot.folded < k; });
    // Inserting at the position found keeps the slots sorted. The iterator is taken anew from
    // insert, since the vector may have moved its elements.
    if (s == draft.suffixes.end() || s->folded != key) s = draft.suffixes.insert(s, {key, {}});
    s->entries.push_back(entry);
    auto t = std::lower_bound(draft.types.begin(), draft.types.end(), entry->type,
        [](const TypeSlot &slot, t_fourcc type) { return slot.type < type; });
    if (t == draft.types.end() || t->type != entry->type)
        t = draft.types.insert(t, {entry->type, {}});
    t->entries.push_back(entry);
}

// Builds an entry that no reader can see yet, so relaxed stores are enough; publishing the table
// with release order makes them visible. A missing description is stored as the empty symbol,
// never as null.
std::unique_ptr<t_fileformat_entry> make_entry(t_symbol *suffix, t_fourcc type, uint32_t flags,
                                               t_symbol *description)
{
    auto entry = std::make_unique<t_fileformat_entry>();
    entry->suffix = suffix;
    entry->type = type;
    entry->flags = flags;
    entry->description.store(description ? description : gensym(""), std::memory_order_relaxed);
    entry->ambiguous.store(0, std::memory_order_relaxed);
    return entry;
}

// Registers one pair into the draft (the steps of fileformat_add before binding the kind).
void register_pair(Table &draft, std::vector<std::unique_ptr<t_fileformat_entry>> &owner,
                   t_symbol *suffix, t_fourcc type, uint32_t flags, t_symbol *description)
{
    // A pair counts as the same when the suffix matches after folding and the type is identical,
    // so ".TXT" with the text type updates the ".txt" entry and adds no second one.
    const Entries *same = entries_of_suffix(draft, suffix->s_name);
    const t_fileformat_entry *existing = nullptr;
    for (size_t i = 0; same && i < same->size() && !existing; ++i) {
        if ((*same)[i]->type == type) existing = (*same)[i];
    }
    if (existing) {
        // Shared with published snapshots: only the atomic fields change.
        const_cast<t_fileformat_entry *>(existing)->description.store(
            description ? description : gensym(""), std::memory_order_release);
    } else {
        // The owner takes the entry before the draft refers to it, so if indexing runs out of
        // memory the entry still has an owner and only the unpublished draft is dropped.
        owner.push_back(make_entry(suffix, type, flags, description));
        index_entry(draft, owner.back().get());
    }
    // Looked up again because index_entry may have added the slot or moved the others, which
    // leaves the earlier pointer stale.
    same = entries_of_suffix(draft, suffix->s_name);
    if (same && same->size() > 1) {
        // Marks the earlier entries as well as the new one: when the second ".pat" arrives, the
        // first becomes ambiguous too, and that is the one fileformat_gettype looks at.
        for (const t_fileformat_entry *entry : *same)
            const_cast<t_fileformat_entry *>(entry)->ambiguous.store(1, std::memory_order_release);
    }
}

// Owns what the snapshots point to. Both lists only grow until fileformat_free empties them, so a
// table or entry pointer obtained by a reader stays good through later registrations.
struct Store {
    std::mutex writer;  // registration, init and free; never held while binding kinds
    std::vector<std::unique_ptr<t_fileformat_entry>> entries;  // the entries of the table
    std::vector<std::unique_ptr<Table>> tables;                 // the current one last
};

// A function-local static is built on first use, with initialization guarded by the language, so
// the store works however early a registration comes.
Store &store()
{
    static Store s;
    return s;
}

std::atomic<const Table *> current{nullptr};  // release on publishing, acquire by readers

// The built-in formats alone, for look-ups while the table does not exist.
const Table &builtin_table()
{
    // Keeps entries of its own, apart from those in Store, so fileformat_free does not touch them.
    // An entry obtained from here is therefore a different object from the registered entry of the
    // same pair, and later registrations do not change it.
    struct Builtin {
        std::vector<std::unique_ptr<t_fileformat_entry>> entries;
        Table table;
        Builtin()
        {
            for (const Format &f : builtin_formats) {
                register_pair(table, entries, gensym(f.suffix), f.type, f.flags,
                              f.description ? gensym(f.description) : nullptr);
            }
        }
    };
    static const Builtin builtin;
    return builtin.table;
}

// For look-ups that must answer at any time. Callers take the reference once and use it
// throughout, so that one call works on one snapshot.
const Table &readable_table()
{
    const Table *table = current.load(std::memory_order_acquire);
    return table ? *table : builtin_table();
}

// The caller holds the writer lock. The table is stored before the pointer changes: if push_back
// throws, readers keep the previous snapshot and the draft is freed.
void publish(Store &s, std::unique_ptr<Table> draft)
{
    s.tables.push_back(std::move(draft));
    current.store(s.tables.back().get(), std::memory_order_release);
}

// Builds the table of the built-in formats under the writer lock; false when it exists.
bool build_table(Store &s)
{
    // Needs the writer lock held, so that of two first callers only one builds. The result tells
    // the caller that it must also bind the built-in kinds, which has to wait until the lock is
    // released.
    if (current.load(std::memory_order_acquire)) return false;
    auto draft = std::make_unique<Table>();
    for (const Format &f : builtin_formats) {
        register_pair(*draft, s.entries, gensym(f.suffix), f.type, f.flags,
                      f.description ? gensym(f.description) : nullptr);
    }
    publish(s, std::move(draft));
    return true;
}

// Runs after the table is published and without the writer lock. The type is passed as its symbol,
// the form fileformat_add also uses for its binding.
void bind_builtin_kinds()
{
    for (const Format &f : builtin_formats)
        filekind_bind(gensym(f.kind), gensym(f.suffix), fileformat_typecode_symbol(f.type));
}

}  // namespace

// A second call finds the table, leaves it and the kinds alone, and only runs
// fileformat_initsniffers again.
void fileformat_init(void) noexcept
{
    bool built = false;
    try {
        Store &s = store();
        // The lock ends with the try block, before the kinds are bound.
        std::scoped_lock lock(s.writer);
        built = build_table(s);
    } catch (...) {
        return;  // memory short: look-ups keep answering from the built-in formats
    }
    if (built) bind_builtin_kinds();
    fileformat_initsniffers();
}

void fileformat_free(void) noexcept
{
    Store &s = store();
    std::scoped_lock lock(s.writer);
    // The pointer is cleared before the tables are destroyed, so look-ups that start afterwards
    // turn to the built-in formats. Entry pointers taken from the table end their life here.
    current.store(nullptr, std::memory_order_release);
    s.tables.clear();
    s.entries.clear();
}

int32_t fileformat_isindexed(void) noexcept
{
    return current.load(std::memory_order_acquire) ? 1 : 0;
}

// Takes up to four bytes and pads with spaces: "abc" becomes 'a', 'b', 'c', ' ', and anything past
// the fourth byte is ignored. A null symbol gives four spaces.
t_fourcc fileformat_symboltotype(t_symbol *s) noexcept
{
    const char *text = s ? s->s_name : "";
    char code[4] = {' ', ' ', ' ', ' '};
    for (size_t i = 0; i < 4 && text[i]; ++i) code[i] = text[i];
    return ZOL_FOURCC(code[0], code[1], code[2], code[3]);
}

t_symbol *fileformat_typecode_symbol(t_fourcc type) noexcept
{
    char text[5] = {static_cast<char>(type >> 24), static_cast<char>(type >> 16),
                    static_cast<char>(type >> 8), static_cast<char>(type), '\0'};
    // Drops the padding that fileformat_symboltotype adds, so 'a', 'b', 'c', ' ' becomes "abc"
    // again. The first character is kept even when it is a space.
    for (int i = 3; i > 0 && text[i] == ' '; --i) text[i] = '\0';
    return gensym(text);
}

// Copies the current table, changes the copy and publishes it, so readers see the table either
// before or after the registration. A null suffix or type is ignored.
void fileformat_add(t_symbol *suffix, t_symbol *type, uint32_t flags, t_symbol *description,
                    t_symbol *kind) noexcept
{
    if (!suffix || !type) return;
    t_fourcc code = fileformat_symboltotype(type);
    bool built = false;
    try {
        Store &s = store();
        std::scoped_lock lock(s.writer);
        // The built-in formats go in first even when a registration comes before start-up, so they
        // keep precedence. Adding ".txt" with another type leaves the text type as its first
        // answer and marks both entries ambiguous.
        built = build_table(s);
        // Relaxed order is enough here because the writer lock already orders this load after the
        // last publication.
        auto draft = std::make_unique<Table>(*current.load(std::memory_order_relaxed));
        register_pair(*draft, s.entries, suffix, code, flags, description);
        publish(s, std::move(draft));
    } catch (...) {
        return;  // memory short: the table stays as it was
    }
    // When this call built the table, a later fileformat_init will find it present and skip the
    // binding, so that work is done here.
    if (built) {
        bind_builtin_kinds();
        fileformat_initsniffers();
    }
    // Binds the type as packed, so a type name longer than four bytes is bound under its first
    // four.
    if (kind && kind->s_name[0]) filekind_bind(kind, suffix, fileformat_typecode_symbol(code));
}

// The result keeps its period and its case: "a.b.Txt" gives ".Txt", a name without a period gives
// an empty string, and one ending in a period gives ".".
void fileformat_suffix(const char *name, char *out) noexcept
{
    if (!out) return;
    out[0] = '\0';
    const char *period = name ? std::strrchr(name, '.') : nullptr;
    if (period) copy_suffix(period, out, false);
}

void fileformat_divide(const char *name, char *suffix, char *base) noexcept
{
    if (suffix) suffix[0] = '\0';
    if (!base) return;
    std::snprintf(base, ZOL_FILEFORMAT_NAME_MAX, "%s", name ? name : "");
    // Searches back for the last period but stops before index 0, so ".profile" stays whole with
    // an empty suffix, while "song.pat" splits into "song" and ".pat".
    for (size_t i = std::strlen(base); i > 1; --i) {
        if (base[i - 1] != '.') continue;
        // The suffix is copied before the next step overwrites its period with the terminator.
        if (suffix) copy_suffix(base + i - 1, suffix, false);
        base[i - 1] = '\0';
        return;
    }
}

// Gives the text from the second period from the end: for "page.ref.xml", of length 12, that
// period is at index 4 and the 8 bytes ".ref.xml" are copied. Fewer than two periods leave out
// empty. Unlike typed_xml_suffix it accepts any last part.
void fileformat_innersuffix(const char *name, char *out) noexcept
{
    if (!out) return;
    out[0] = '\0';
    if (!name) return;
    size_t length = strnlen(name, ZOL_FILEFORMAT_NAME_MAX - 1);
    int periods = 0;
    for (size_t i = length; i > 0; --i) {
        if (name[i - 1] == '.' && ++periods == 2) {
            size_t n = std::min(length - (i - 1), size_t{ZOL_SUFFIX_MAX - 1});
            std::memcpy(out, name + i - 1, n);
            out[n] = '\0';
            return;
        }
    }
}

t_fourcc fileformat_suffixtotype(t_symbol *suffix) noexcept
{
    if (!suffix) return 0;
    const t_fileformat_entry *entry = first_of_suffix(readable_table(), suffix->s_name);
    return entry ? entry->type : 0;
}

// The return value says whether the name has a period, not whether its suffix is known: an unknown
// suffix returns 1 with type 0. Without a period out_type is not written.
int32_t fileformat_lookupsuffix(const char *name, t_fourcc *out_type) noexcept
{
    const char *period = name ? std::strrchr(name, '.') : nullptr;
    if (!period) return 0;
    const t_fileformat_entry *entry = first_of_suffix(readable_table(), period);
    if (out_type) *out_type = entry ? entry->type : 0;
    return 1;
}

// Uses the flags of the suffix's first entry only; 0 can mean no suffix, an unknown one or an
// entry without flags.
uint32_t fileformat_suffixflags(const char *name) noexcept
{
    const char *period = name ? std::strrchr(name, '.') : nullptr;
    if (!period) return 0;
    const t_fileformat_entry *entry = first_of_suffix(readable_table(), period);
    return entry ? entry->flags : 0;
}

// The suffix is given with its period, in any case.
const t_fileformat_entry *fileformat_firstentry(const char *suffix) noexcept
{
    return suffix ? first_of_suffix(readable_table(), suffix) : nullptr;
}

void fileformat_firstsuffix(t_fourcc type, t_symbol **out) noexcept
{
    if (!out) return;
    *out = gensym("");
    // Reads the pointer directly instead of through readable_table, so without a table out keeps
    // the empty symbol.
    const Table *table = current.load(std::memory_order_acquire);
    const Entries *entries = table ? entries_of_type(*table, type) : nullptr;
    if (entries) *out = entries->front()->suffix;
}

int32_t fileformat_istextsuffix(const char *name) noexcept
{
    const Table *table = current.load(std::memory_order_acquire);
    if (!table) return 0;
    const char *period = name ? std::strrchr(name, '.') : nullptr;
    // A name without a suffix counts as text, so "readme" and "notes." both give 1.
    if (!period || !period[1]) return 1;
    std::string_view suffix(period, strnlen(period, ZOL_SUFFIX_MAX - 1));
    // Searches all entries of the text type, not the first type of the suffix, so "x.pat" counts
    // as text although fileformat_suffixtotype gives the binary patcher type for ".pat".
    const Entries *entries = entries_of_type(*table, ZOL_FILETYPE_TEXT);
    for (size_t i = 0; entries && i < entries->size() && i < max_suffixes_per_type; ++i) {
        if (equal_ignoring_case((*entries)[i]->suffix->s_name, suffix)) return 1;
    }
    return 0;
}

// Gives the name's suffix in lower case when it is registered for one of the types, else an empty
// string. Any entry of a type can match, not just the one that comes first for its suffix.
void fileformat_typesuffix(const char *name, char *out, const t_fourcc *types,
                           int16_t count) noexcept
{
    if (!out) return;
    out[0] = '\0';
    char suffix[ZOL_SUFFIX_MAX];
    fileformat_suffix(name, suffix);
    if (!suffix[0]) return;
    const char *compound = typed_xml_suffix(name);
    // A typed-XML name is matched by its whole compound suffix, so "page.ref.xml" is looked up as
    // ".ref.xml". Folding keeps the length, which the stripping code relies on.
    copy_suffix(compound ? compound : suffix, suffix, true);
    const Table &table = readable_table();
    for (int16_t i = 0; types && i < count; ++i) {
        const Entries *entries = entries_of_type(table, types[i]);
        for (size_t j = 0; entries && j < entries->size() && j < max_suffixes_per_type; ++j) {
            if (equal_ignoring_case((*entries)[j]->suffix->s_name, suffix)) {
                copy_suffix(suffix, out, false);
                return;
            }
        }
    }
    // A compound name that matched nothing still gives ".xml", even with no types given, so
    // stripping "page.ref.xml" then leaves "page.ref".
    if (compound) copy_suffix(".xml", out, false);
}

// Shortens name in place. A suffix that fileformat_typesuffix does not return stays on the name,
// which is how suffixes of other types survive.
void fileformat_stripsuffix_fortypes(char *name, const t_fourcc *types, int16_t count,
                                     int32_t force) noexcept
{
    if (!name) return;
    char suffix[ZOL_SUFFIX_MAX];
    fileformat_typesuffix(name, suffix, types, count);
    if (!suffix[0]) return;
    const t_fileformat_entry *entry = first_of_suffix(readable_table(), suffix);
    // Formats with ZOL_FILEFORMAT_KEEPSUFFIX, such as ".help", keep their suffix unless force is
    // set. A suffix without an entry, such as an unregistered ".xml", has no flag to protect it
    // and is cut.
    if (entry && (entry->flags & ZOL_FILEFORMAT_KEEPSUFFIX) && !force) return;
    size_t length = std::strlen(name);
    size_t cut = std::strlen(suffix);
    // Cuts by length, so case does not matter: "Foo.ZXT64" has 9 bytes, the suffix ".zxt64" has 6,
    // and "Foo" remains.
    if (cut <= length) name[length - cut] = '\0';
}

void fileformat_stripsuffix(char *name, const t_fourcc *types, int16_t count) noexcept
{
    fileformat_stripsuffix_fortypes(name, types, count, 0);
}

// Returns 1 when out holds an answer, which may be type 0 for an unknown suffix when sniff is off.
// The types list is passed on only to fileformat_sniff; it does not restrict a type found by
// suffix.
int32_t fileformat_gettype(const char *name, int16_t path, t_fourcc *out, const t_fourcc *types,
                           int16_t count, int32_t sniff) noexcept
{
    const Table *table = current.load(std::memory_order_acquire);
    if (!table || !name || !out) return 0;
    const char *period = std::strrchr(name, '.');
    // Without a suffix only the content can tell the type, so with sniff off the call returns 0
    // and leaves out unwritten.
    if (!period) return sniff ? fileformat_sniff(name, path, out, types, count) : 0;
    const char *compound = typed_xml_suffix(name);
    const char *suffix = compound ? compound : period;
    const t_fileformat_entry *entry =
        first_of_suffix(*table, std::string_view(suffix, strnlen(suffix, ZOL_SUFFIX_MAX - 1)));
    if (!entry) {
        if (sniff) return fileformat_sniff(name, path, out, types, count);
        *out = 0;
        return 1;
    }
    // Only a suffix with several types needs a look at the content. For ".pat"
    // fileformat_sniffsuffixtypes is asked first, and when it returns 0 the first registered type
    // stands.
    if (sniff && entry->ambiguous.load(std::memory_order_acquire)) {
        if (!fileformat_sniffsuffixtypes(name, path, entry, out)) *out = entry->type;
        return 1;
    }
    *out = entry->type;
    return 1;
}

// The entry serves only to name the suffix, so either ".pat" entry gives the same list: the binary
// patcher type, then text. The list is cut at max, and the return value counts what was written.
int32_t fileformat_suffixtypes(const t_fileformat_entry *entry, t_fourcc *out,
                               int32_t max) noexcept
{
    if (!entry || !out) return 0;
    const Entries *entries = entries_of_suffix(readable_table(), entry->suffix->s_name);
    int32_t n = 0;
    for (size_t i = 0; entries && i < entries->size() && n < max; ++i)
        out[n++] = (*entries)[i]->type;
    return n;
}

t_symbol *fileformat_entry_description(const t_fileformat_entry *entry) noexcept
{
    // The acquire load pairs with the release store in register_pair, since a description can be
    // replaced while other threads read it.
    return entry ? entry->description.load(std::memory_order_acquire) : nullptr;
}

int32_t fileformat_entry_isambiguous(const t_fileformat_entry *entry) noexcept
{
    return entry ? entry->ambiguous.load(std::memory_order_acquire) : 0;
}

// The pointers written are the symbols' own names, not copies.
int32_t fileformat_searchsuffixes(t_fourcc type, const char **out, int32_t max) noexcept
{
    const Entries *entries = entries_of_type(readable_table(), type);
    int32_t n = 0;
    for (size_t i = 0; entries && i < entries->size() && n < max; ++i) {
        const t_fileformat_entry *entry = (*entries)[i];
        // Suffixes that stay part of a name are left out and take no place in max: of the built-in
        // JSON formats, ".zolpat" is listed and ".zolhelp" is not.
        if (!(entry->flags & ZOL_FILEFORMAT_KEEPSUFFIX)) out[n++] = entry->suffix->s_name;
    }
    return n;
}

int32_t fileformat_count(void) noexcept
{
    const Table *table = current.load(std::memory_order_acquire);
    return table ? static_cast<int32_t>(table->list.size()) : 0;
}

// Entries are only appended, so an index keeps its meaning across registrations, and a loop
// bounded by an earlier fileformat_count stays valid until fileformat_free. Any index out of range
// gives null.
const t_fileformat_entry *fileformat_getentry(int32_t index) noexcept
{
    const Table *table = current.load(std::memory_order_acquire);
    if (!table || index < 0 || static_cast<size_t>(index) >= table->list.size()) return nullptr;
    return table->list[static_cast<size_t>(index)];
}

t_symbol *fileformat_entry_suffix(const t_fileformat_entry *entry) noexcept
{
    return entry ? entry->suffix : nullptr;
}

t_fourcc fileformat_entry_type(const t_fileformat_entry *entry) noexcept
{
    return entry ? entry->type : 0;
}

uint32_t fileformat_entry_flags(const t_fileformat_entry *entry) noexcept
{
    return entry ? entry->flags : 0;
}

// Strips the suffix only when it belongs to the module type, apart from the ".xml" fallback of
// fileformat_typesuffix: "Foo.zxt64" gives "Foo" and "Foo.txt" stays whole. Names are cut to 511
// bytes, and null gives the empty symbol.
t_symbol *fileformat_modulename(const char *name) noexcept
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%s", name ? name : "");
    const t_fourcc module_type = ZOL_FILETYPE_MODULE;
    fileformat_stripsuffix_fortypes(buffer, &module_type, 1, 0);
    return gensym(buffer);
}
