// SPDX-License-Identifier: GPL-3.0-or-later
/* Conforming path names: any spelling of a name (slash, backslash or colon separators, the
   application-relative "./", the home "~", symbolic volumes such as "Q58:" or "Desktop:") turned
   into one requested style and type. Linux has one volume, the root: an absolute Linux name is
   both its native and its slash-style name, and the colon style writes the root as the empty
   volume (":/home:a:x"). Folders are compared exactly, as the file system names them, and a
   folder only holds a name when a separator or the end follows the folder's own name. Every
   buffer is ZOL_PATH_MAX bytes and text beyond 2047 bytes is cut, never written past. */
#include "kernel/files/paths/path_internal.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "kernel/files/hooks/prefs_hooks.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "platform/file_os.h"
#include "zol_database.h"
#include "zol_prefs.h"

namespace {

// How a name begins, which decides how make_absolute resolves it. KIND_ROOT and KIND_ABSOLUTE need
// no folder lookup; the other kinds stand for a folder that has to be found first.
enum Kind {
    KIND_APPREL, KIND_HOME, KIND_ROOT, KIND_SUPPORT, KIND_DESKTOP, KIND_TEMP, KIND_USERZOL,
    KIND_AU, KIND_VST3, KIND_VST, KIND_PACKAGE, KIND_ABSOLUTE
};

// The spellings of one separator style. volume goes to snprintf as its format with one string
// argument, so it must hold exactly one %s. Each prefix includes its own separator, since
// working_name puts the rest right after it.
struct Style {
    char separator;
    const char *volume;    /* format of a volume word */
    const char *relative;  /* application-relative prefix */
    const char *home;
    const char *root;      /* the root volume */
};

// style_of picks entries by position: colon, slash, backslash. The word "Desktop" becomes
// "Desktop:", "Desktop:/" or "Desktop:\".
const Style styles[] = {
    {':', "%s:", ":", "~:", ":/"},
    {'/', "%s:/", "./", "~/", "/"},
    {'\\', "%s:\\", ".\\", "~\\", "\\"},
};

/* The volume words, tested in this order (Q58_VST3 before Q58_VST). */
struct Word { const char *text; Kind kind; };
const Word words[] = {
    {"Q58_AU", KIND_AU}, {"Q58_VST3", KIND_VST3}, {"Q58_VST", KIND_VST}, {"Q58", KIND_SUPPORT},
    {"Desktop", KIND_DESKTOP}, {"Tempfolder", KIND_TEMP}, {"Userzol", KIND_USERZOL},
    {"Package", KIND_PACKAGE},
};

// This table and the two below run in parallel and share the index from plugin_index: 0 for AU, 1
// for VST3, 2 for VST. Reorder them together or not at all.
const char *const plugin_folders[] = {"AudioUnits", "VST3s", "VSTs"};
const char *const plugin_suffixes[] = {".auinfo", ".vst3info", ".vstinfo"};
const char *const plugin_words[] = {"Q58_AU", "Q58_VST3", "Q58_VST"};

bool is_separator(char c)
{
    // The terminating zero does not count as a separator, so loops that skip separators stop at
    // the end of the text.
    return c == '/' || c == ':' || c == '\\';
}

const Style &style_of(int32_t style)
{
    if (style == 2) return styles[0];
    if (style == 4) return styles[2];
    return styles[1];  // 0, native (1) and anything else: slash
}

/* Bounded text of ZOL_PATH_MAX bytes: appends past 2047 bytes are cut. */
struct Text {
    char *out;
    size_t length = 0;
    explicit Text(char *buffer) : out(buffer) { out[0] = '\0'; }
    void add(const char *text, size_t count)
    {
        // length stays at or below ZOL_PATH_MAX - 1, so this unsigned subtraction cannot wrap;
        // once the buffer is full the remaining room is 0 and further appends do nothing.
        if (count > ZOL_PATH_MAX - 1 - length) count = ZOL_PATH_MAX - 1 - length;
        std::memcpy(out + length, text, count);
        length += count;
        out[length] = '\0';
    }
    void add(const char *text) { add(text, std::strlen(text)); }
    void add(char c) { add(&c, 1); }
};

void add_volume(Text &text, const Style &style, const char *word)
{
    char formatted[ZOL_PATH_MAX];
    std::snprintf(formatted, sizeof formatted, style.volume, word);
    text.add(formatted);
}

/* A known word: first letter in either case, the rest exact, and the word ends there. */
bool word_matches(const char *word, size_t length, const char *known)
{
    if (length != std::strlen(known) || length == 0) return false;
    // Setting bit 0x20 folds the case of an ASCII letter, so "desktop" matches "Desktop" while
    // "DESKTOP" fails the exact comparison of the remaining letters. The length test above also
    // keeps length - 1 from wrapping.
    if ((word[0] | 0x20) != (known[0] | 0x20)) return false;
    return std::memcmp(word + 1, known + 1, length - 1) == 0;
}

// The outcome of parse. rest points into the source text, so that buffer must outlive this struct;
// word is a copy, and stays empty unless the name begins with a volume word.
struct Parsed {
    Kind kind;
    const char *separators;  /* what separates components of the rest */
    const char *rest;   /* the source after the skipped characters */
    char word[ZOL_PATH_MAX];
};

// Sorts a name by its first characters. The order of the tests matters: ":/" must be seen before a
// lone ":", so ":/home:a" is the root with the rest "home:a", while ":a" is application-relative
// with the rest "a".
void parse(const char *source, Parsed &parsed)
{
    const char *s = source;
    parsed.word[0] = '\0';
    // A Linux name keeps its ':' and '\' as the file system does: only '/' separates there.
    parsed.separators = s[0] == '/' ? "/" : "/:\\";
    if (s[0] == ':' && (s[1] == '/' || s[1] == '\\')) {
        parsed.kind = KIND_ROOT;  // the root written as the empty volume
        parsed.rest = s + 2;
    } else if (s[0] == ':') {
        parsed.kind = KIND_APPREL;
        parsed.rest = s + 1;
    } else if (s[0] == '.' && (s[1] == '/' || s[1] == '\\')) {
        parsed.kind = KIND_APPREL;
        parsed.rest = s + 2;
    } else if (s[0] == '~' && (s[1] == '\0' || is_separator(s[1]))) {
        parsed.kind = KIND_HOME;
        // A bare "~" has nothing after it to skip; stepping by 2 would move rest past the
        // terminating zero.
        parsed.rest = s + (s[1] ? 2 : 1);
    } else if (s[0] == '/' || s[0] == '\\' || s[0] == '^') {
        parsed.kind = KIND_ROOT;
        // strchr also finds the terminating zero, hence the extra test of s[1]. A doubled
        // separator is skipped whole: "//a" leaves "a", but "/:a" leaves ":a", because ':' is part
        // of a Linux name.
        parsed.rest = s + (std::strchr(parsed.separators, s[1]) && s[1] ? 2 : 1);
    } else {
        size_t length = 0;
        while (s[length] && !is_separator(s[length]) && length < ZOL_PATH_MAX - 1) length++;
        std::memcpy(parsed.word, s, length);
        parsed.word[length] = '\0';
        // A word that is not in the table is taken as the name of a volume, so "C:/a" has the word
        // "C" and the rest "a".
        parsed.kind = KIND_ABSOLUTE;
        for (const Word &known : words) {
            if (word_matches(s, length, known.text)) {
                parsed.kind = known.kind;
                break;
            }
        }
        const char *rest = s + length;
        // At most two separators go, enough for the ":/" or ":\" after a volume word: "Desktop:/a"
        // leaves "a".
        for (int i = 0; i < 2 && is_separator(*rest); i++) rest++;
        parsed.rest = rest;
    }
}

/* prefix + rest, every separator of the rest written as the style's. */
void working_name(const Parsed &parsed, const Style &style, char *out)
{
    Text text(out);
    switch (parsed.kind) {
    case KIND_APPREL: text.add(style.relative); break;
    case KIND_HOME: text.add(style.home); break;
    case KIND_ROOT: text.add(style.root); break;
    case KIND_ABSOLUTE:
        // In the backslash style the length of the word tells the two cases apart: "C" is written
        // "C:\" and "srv" is written "\\srv\".
        if (style.separator == '\\' && std::strlen(parsed.word) > 1) {
            text.add("\\\\");  // a server, not a drive
            text.add(parsed.word);
            text.add('\\');
        } else {
            add_volume(text, style, parsed.word);
        }
        break;
    default: add_volume(text, style, parsed.word); break;
    }
    const char *rest = parsed.rest;
    while (*rest && text.length < ZOL_PATH_MAX - 1) {
        // A run may be empty, so each separator in a row is converted one by one. Each pass
        // consumes at least one byte, which ends the loop.
        size_t run = std::strcspn(rest, parsed.separators);
        text.add(rest, run);
        rest += run;
        if (*rest) {
            text.add(style.separator);
            rest++;
        }
    }
}

/* The full name of folder path in the style, ending with its separator: 0 or -1. */
int16_t folder_base(int16_t path, const Style &style, int32_t style_number, char *out)
{
    const t_pathrecord *folder = path_indexlookup(path);
    // path_indexlookup answers 0 with the default path's record, but here 0 means that no folder
    // was found, so it has to be refused separately.
    if (!path || !folder) return -1;
    // Type 0 only restyles and looks up no folder, so this call back into path_nameconform goes no
    // deeper. "/home/me" in the colon style becomes ":/home:me", and the separator is added below.
    if (path_nameconform(folder->name, out, style_number, 0) != 0) return -1;
    size_t length = std::strlen(out);
    if (length && out[length - 1] != style.separator && length < ZOL_PATH_MAX - 1) {
        out[length] = style.separator;
        out[length + 1] = '\0';
    }
    return 0;
}

// The folder behind a symbolic prefix. Kinds without one give 0, which folder_base turns into a
// failure.
int16_t special_folder(Kind kind)
{
    switch (kind) {
    case KIND_APPREL: return path_getapppath();
    case KIND_SUPPORT: return path_getsupportpath();
    case KIND_DESKTOP: return path_getdesktoppath();
    case KIND_HOME: return path_gethomepath();
    case KIND_TEMP: return path_tempfolder();
    case KIND_USERZOL: return path_getuserdatapath();
    default: return 0;
    }
}

int plugin_index(Kind kind)
{
    return kind == KIND_AU ? 0 : kind == KIND_VST3 ? 1 : 2;
}

// 0 when the preferences give no folder for this plug-in format, which makes folder_base fail.
int16_t plugin_folder(int index)
{
    int16_t folder = 0;
    if (preferences_path(plugin_folders[index], 0, &folder) != 0) return 0;
    return folder;
}

/* The rest of the working name after the prefix the kind put in front of it. */
const char *after_prefix(const char *working, const Parsed &parsed, const Style &style)
{
    char prefix[ZOL_PATH_MAX];
    // Building the name again with an empty rest yields exactly the prefix working_name wrote,
    // whatever the kind and style, so its length need not be tracked elsewhere.
    Parsed bare = parsed;
    bare.rest = "";
    working_name(bare, style, prefix);
    size_t length = std::strlen(prefix);
    return std::strncmp(working, prefix, length) == 0 ? working + length : working;
}

// Replaces the symbolic prefix of the working name by the full name of its folder. A folder that
// cannot be found gives -1; the caller then empties the output.
int16_t make_absolute(const Parsed &parsed, const Style &style, int32_t style_number,
                      const char *working, char *out)
{
    Text text(out);
    const char *rest = after_prefix(working, parsed, style);
    char base[ZOL_PATH_MAX];
    switch (parsed.kind) {
    case KIND_ROOT:
    case KIND_ABSOLUTE:
        text.add(working);
        return 0;
    case KIND_AU:
    case KIND_VST3:
    case KIND_VST: {
        int index = plugin_index(parsed.kind);
        if (folder_base(plugin_folder(index), style, style_number, base) != 0) return -1;
        text.add(base);
        // The bare volume names the plug-in folder itself, so it gets no suffix.
        if (!*rest) return 0;
        char encoded[ZOL_PATH_MAX];
        // A plug-in name is one file name: separators inside it are encoded so that they do not
        // read as folders. "Q58_VST3:/A/B" ends in "A&#47;B.vst3info".
        path_entityencode(rest, encoded);
        text.add(encoded);
        text.add(plugin_suffixes[index]);
        return 0;
    }
    case KIND_PACKAGE: {
        // The first component names the package and is used up by the lookup: "Package:/abc/d.txt"
        // asks for "abc" and appends only "d.txt" to the folder found.
        size_t length = std::strcspn(rest, "/:\\");  // rest is a cut working name: it fits
        char package[ZOL_PATH_MAX];
        std::memcpy(package, rest, length);
        package[length] = '\0';
        int16_t folder = prefs_hooks.packages_getpackagepath(package);
        if (folder_base(folder, style, style_number, base) != 0) return -1;
        text.add(base);
        text.add(rest[length] ? rest + length + 1 : rest + length);
        return 0;
    }
    default:
        if (folder_base(special_folder(parsed.kind), style, style_number, base) != 0) return -1;
        text.add(base);
        text.add(rest);
        return 0;
    }
}

/* The name relative to folder: prefix + what follows the folder's name. */
int16_t relative_to(const char *absolute, int16_t folder, const Style &style,
                    int32_t style_number, const char *prefix, char *out)
{
    char base[ZOL_PATH_MAX];
    if (folder_base(folder, style, style_number, base) != 0) return -1;
    size_t length = std::strlen(base);
    if (length == 0) return -1;
    // base ends with the separator; the folder itself may come without one.
    bool whole = std::strncmp(absolute, base, length - 1) == 0 && absolute[length - 1] == '\0';
    // base is compared with its closing separator, so with the folder "/home/me" the name
    // "/home/me2/x" is not taken as lying inside it. "/home/me" itself is caught by the test for
    // whole and gives the prefix alone.
    if (!whole && std::strncmp(absolute, base, length) != 0) return -1;
    Text text(out);
    text.add(prefix);
    if (!whole) text.add(absolute + length);
    return 0;
}

// Asked only after make_relative has dealt with a name already of the wanted kind. True refuses
// the name outright; false merely lets it be made absolute and compared with the target folder,
// which can still fail.
bool relative_rejects(int32_t type, Kind kind)
{
    switch (type) {
    case 2: return kind != KIND_ROOT && kind != KIND_ABSOLUTE && kind != KIND_APPREL;
    case 4: return kind == KIND_APPREL;
    case 6:
        return kind == KIND_APPREL || kind == KIND_SUPPORT || kind == KIND_USERZOL ||
               kind == KIND_AU || kind == KIND_VST3 || kind == KIND_VST ||
               kind == KIND_PACKAGE;
    case 9: return kind != KIND_ROOT && kind != KIND_ABSOLUTE && kind != KIND_PACKAGE;
    default: return kind != KIND_ROOT && kind != KIND_ABSOLUTE;  // 7 and 8
    }
}

int16_t make_relative(const Parsed &parsed, const Style &style, int32_t style_number,
                      int32_t type, const char *working, char *out)
{
    // path_nameconform sends only types 2, 4, 6, 7, 8 and 9 here, so the last alternative stands
    // for 9.
    Kind kept = type == 2   ? KIND_APPREL
                : type == 4 ? KIND_SUPPORT
                : type == 6 ? KIND_DESKTOP
                : type == 7 ? KIND_HOME
                : type == 8 ? KIND_TEMP
                            : KIND_USERZOL;
    // A name already in the wanted form is kept without looking up its folder, so it succeeds even
    // when that folder cannot be found.
    if (parsed.kind == kept) {
        Text(out).add(working);
        return 0;
    }
    if (relative_rejects(type, parsed.kind)) return -1;
    char absolute[ZOL_PATH_MAX];
    if (make_absolute(parsed, style, style_number, working, absolute) != 0) return -1;
    char prefix[ZOL_PATH_MAX];
    Text text(prefix);
    switch (type) {
    case 2: text.add(style.relative); return relative_to(absolute, path_getapppath(), style,
                                                         style_number, prefix, out);
    case 7: text.add(style.home); return relative_to(absolute, path_gethomepath(), style,
                                                     style_number, prefix, out);
    default: break;
    }
    const char *word = type == 4 ? "Q58" : type == 6 ? "Desktop" : type == 8 ? "Tempfolder"
                                                                              : "Userzol";
    // The remaining types are written with a volume word. If the temporary folder were "/tmp",
    // type 8 would turn "/tmp/a" into "Tempfolder:/a" in the slash style.
    add_volume(text, style, word);
    Kind kind = type == 4 ? KIND_SUPPORT : type == 6 ? KIND_DESKTOP : type == 8 ? KIND_TEMP
                                                                               : KIND_USERZOL;
    return relative_to(absolute, special_folder(kind), style, style_number, prefix, out);
}

/* Removes a trailing plug-in information suffix in place. */
void drop_plugin_suffix(char *name)
{
    // Only the text from the last dot on is compared, and as a whole: "Foo.vst3info" becomes
    // "Foo", while "Foo.1" stays as it is.
    char *dot = std::strrchr(name, '.');
    if (!dot) return;
    for (const char *suffix : plugin_suffixes) {
        if (std::strcmp(dot, suffix) == 0) {
            *dot = '\0';
            return;
        }
    }
}

// The reverse of what make_absolute does for plug-ins: takes the folder off the front, decodes the
// file name, puts the volume word before it and drops the suffix. Names of other symbolic kinds
// are refused.
int16_t make_plugin(const Parsed &parsed, const Style &style, int32_t style_number,
                    const char *working, char *out)
{
    if (parsed.kind == KIND_AU || parsed.kind == KIND_VST3 || parsed.kind == KIND_VST) {
        Text(out).add(working);
        drop_plugin_suffix(out);
        return 0;
    }
    if (parsed.kind != KIND_ABSOLUTE && parsed.kind != KIND_ROOT) return -1;
    int index = std::strstr(working, "/AudioUnits") ? 0 : std::strstr(working, "/VST3s") ? 1 : 2;
    char base[ZOL_PATH_MAX];
    if (folder_base(plugin_folder(index), style, style_number, base) != 0) return -1;
    size_t length = std::strlen(base);
    if (std::strncmp(working, base, length) != 0) return -1;
    char decoded[ZOL_PATH_MAX];
    path_entitydecode(working + length, decoded);
    Text text(out);
    add_volume(text, style, plugin_words[index]);
    text.add(decoded);
    drop_plugin_suffix(out);
    return 0;
}

/* The first type of 11, 4, 7, 2 and 1 that gives a name, in the default style. */
int16_t conform_plugin(const char *source, char *out)
{
    static const char *const markers[] = {"Q58_AU:/", "Q58_VST:/", "Q58_VST3:/", "/AudioUnits",
                                          "/VSTs", "/VST3s"};
    bool plugin = false;
    for (const char *marker : markers) plugin = plugin || std::strstr(source, marker);
    for (int32_t type : {11, 4, 7, 2, 1}) {
        // Without a marker in the source the plug-in form is not tried, since make_plugin falls
        // back to the VST folder when it recognises no folder name.
        if (type == 11 && !plugin) continue;
        // A failed attempt empties out, and the next one reads source again, so the two must be
        // different buffers. None of these types is 10, so the call does not come back here.
        if (path_nameconform(source, out, 0, type) == 0 && out[0]) return 0;
    }
    // When no type fits, the source is handed back unchanged, so this function reports success in
    // every case.
    Text(out).add(source);
    return 0;
}

}  // namespace

// Parses the source, rewrites it in the chosen style, then resolves it as the type asks. Except
// for type 10, the destination is written only after the source has been read in full, so both may
// be the same buffer. On failure the destination is an empty string.
int16_t path_nameconform(const char *source, char *destination, int32_t style,
                         int32_t type) noexcept
{
    if (!destination) return -1;
    if (!source || !*source) {
        destination[0] = '\0';
        return -1;
    }
    if (type == 10) return conform_plugin(source, destination);
    if (type == 3 || type == 5) type = 1;
    if (type < 0 || type > 11) type = 0;
    const Style &chosen = style_of(style);
    // The style reduced to 2, 3 or 4 for the nested calls through folder_base, so that folder
    // names come out with the same separator as the working name.
    int32_t style_number = chosen.separator == ':' ? 2 : chosen.separator == '\\' ? 4 : 3;

    // Declared outside the block because source points into it afterwards; the same holds for
    // network below. A leading ".." counts from the application folder: if that is "/opt/app",
    // type 1 turns "../a" into "./../a" and finally into "/opt/a".
    char dotted[ZOL_PATH_MAX];
    if (source[0] == '.' && source[1] == '.' && is_separator(source[2])) {
        Text text(dotted);
        text.add("./");
        text.add(source);
        source = dotted;
    }
    char network[ZOL_PATH_MAX];
    if (source[0] == '\\' && source[1] == '\\') {
        size_t length = std::strcspn(source + 2, "/:\\");
        if (length > ZOL_PATH_MAX - 1) length = ZOL_PATH_MAX - 1;
        char server[ZOL_PATH_MAX];
        std::memcpy(server, source + 2, length);
        server[length] = '\0';
        const char *rest = source + 2 + length;
        while (is_separator(*rest)) rest++;
        Text text(network);
        // A server is rewritten as a volume word, which parse understands: "\\srv\share" becomes
        // "srv:/share" in the slash style, and the backslash style turns it back into
        // "\\srv\share".
        add_volume(text, chosen, server);
        text.add(rest);
        source = network;
    }
    Parsed parsed;
    parse(source, parsed);
    char working[ZOL_PATH_MAX];
    working_name(parsed, chosen, working);

    int16_t result = 0;
    switch (type) {
    case 0: Text(destination).add(working); break;
    case 1: result = make_absolute(parsed, chosen, style_number, working, destination); break;
    case 11: result = make_plugin(parsed, chosen, style_number, working, destination); break;
    default:
        result = make_relative(parsed, chosen, style_number, type, working, destination);
        break;
    }
    if (result != 0) {
        destination[0] = '\0';
        return -1;
    }
    // Dots are resolved last, because a ".." can climb out of a symbolic folder only once that
    // folder's full name stands in front of it.
    path_dotsnormalize(destination, chosen.separator);
    return 0;
}

// Resolves "." and ".." in place by collecting the components to keep and writing them back. A
// name without such components returns early and untouched, so its doubled or trailing separators
// stay.
void path_dotsnormalize(char *name, char separator) noexcept
{
    if (!name || !*name || !separator) return;
    const char up[5] = {separator, '.', '.', separator, '\0'};
    const char here[4] = {separator, '.', separator, '\0'};
    const char *last = std::strrchr(name, separator);
    last = last ? last + 1 : name;
    if (!std::strstr(name, up) && !std::strstr(name, here) && std::strcmp(last, ".") != 0 &&
        std::strcmp(last, "..") != 0)
        return;

    // The root stays: ".." there is dropped rather than climbing past it.
    size_t root = 0;
    if (separator == ':' && name[0] == ':' && name[1] == '/') root = 2;
    else if (name[0] == separator) root = name[1] == separator ? 2 : 1;

    // Components are at least one byte long and have a separator between them, so 2047 bytes hold
    // at most 1024 of them and the arrays suffice.
    enum { COMPONENT_MAX = 512, COMPONENTS_MAX = ZOL_PATH_MAX / 2 };
    // The kept pointers refer to this copy, since name itself is overwritten while they are still
    // being read.
    char copy[ZOL_PATH_MAX];
    std::strncpy(copy, name, sizeof copy - 1);
    copy[sizeof copy - 1] = '\0';
    const char *kept[COMPONENTS_MAX];
    size_t lengths[COMPONENTS_MAX];
    size_t count = 0;
    bool stopped = false;
    const char *at = copy + root;
    while (*at && !stopped) {
        const char *end = std::strchr(at, separator);
        size_t length = end ? static_cast<size_t>(end - at) : std::strlen(at);
        if (length > COMPONENT_MAX) length = COMPONENT_MAX;
        // Without a root, the first component is the prefix, such as ".", "~" or "Desktop:", and
        // must not be treated as a dot to remove.
        bool first = root == 0 && count == 0;
        if (length == 0) {
            // empty components vanish
        } else if (!first && length == 1 && at[0] == '.') {
            // "." is dropped
        } else if (!first && length == 2 && at[0] == '.' && at[1] == '.') {
            // With a root every kept component may be removed; without one the first stays.
            // "Desktop:/a/../b" gives "Desktop:/b", whereas a ".." directly after the prefix ends
            // the walk, so "Desktop:/../a" gives "Desktop:/".
            if (count > (root ? 0u : 1u)) count--;
            else if (!root) stopped = true;
        } else if (count < COMPONENTS_MAX) {
            kept[count] = at;
            lengths[count] = length;
            count++;
        }
        if (!end) break;
        at = end + 1;
    }
    Text text(name);
    text.add(copy, root);
    for (size_t i = 0; i < count; i++) {
        if (i) text.add(separator);
        text.add(kept[i], lengths[i]);
    }
    // A prefix left alone needs its separator back, or "Desktop:/." would end as "Desktop:"
    // instead of "Desktop:/".
    if (count == 1 && !root) text.add(separator);
}

// out is emptied before path is read, so they must not be the same buffer. A null or empty path
// leaves out empty.
void path_nameconform_plugin(const char *path, char *out) noexcept
{
    if (!out) return;
    out[0] = '\0';
    if (path && *path) conform_plugin(path, out);
}
