// SPDX-License-Identifier: GPL-3.0-or-later
/* Dictionaries as files: JSON through the kernel's reader and writer, YAML through the "yaml"
   class. Saving writes the whole text into a new temporary file beside the target, flushes it
   and renames it over the target, so a failed save leaves the old file whole. The "yaml" object
   is made on first use and kept for the run; until it can be made every use tries again. */
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "kernel/data/dictionaries/dictionary_internal.h"
#include "kernel/files/io/file_holds.h"
#include "kernel/files/io/path_sysfile_internal.h"
#include "zol_json.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

// The reader takes the length of its text as a signed word; no document comes near this.
constexpr t_ptr_size max_file_size = 0x7fffffff;

struct ObjectFree {
    void operator()(void *x) const { object_free(x); }
};

t_zol_err result_of(void *answer)
{
    return static_cast<t_zol_err>(reinterpret_cast<t_ptr_int>(answer));
}

using yamlread_method = t_zol_err (*)(t_object *, const char *, int16_t, t_dictionary **);
using yamlwrite_method = t_zol_err (*)(t_object *, t_dictionary *, const char *, int16_t);

struct Yaml {
    t_object *object;  /* kept for the run once made */
    yamlread_method read;
    yamlwrite_method write;
};

/* A method looked up without complaint; null when there is none. */
method found(t_object *x, const char *selector)
{
    method m = zgetfn(x, gensym(selector));
    return m == reinterpret_cast<method>(nullfn) ? nullptr : m;
}

/* The yaml object and its two methods; null object while it cannot be made. */
Yaml yaml()
{
    static std::mutex lock;
    static Yaml made{};
    std::scoped_lock hold(lock);
    if (!made.object) {
        auto *x = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("yaml"), 0, nullptr));
        if (x) {
            made.read = reinterpret_cast<yamlread_method>(found(x, "dictionary_yamlread"));
            made.write = reinterpret_cast<yamlwrite_method>(found(x, "dictionary_yamlwrite"));
            made.object = x;
        }
    }
    return made;
}

// What went wrong with a read, in words, into the caller's buffer.
class Reason {
public:
    Reason(char *text, size_t size) : text_(text), size_(size)
    {
        if (text_ && size_) text_[0] = '\0';
    }
    t_zol_err set(t_zol_err code, const char *words)
    {
        if (text_ && size_) std::snprintf(text_, size_, "%s", words);
        return code == ZOL_ERR_NONE ? t_zol_err{ZOL_ERR_GENERIC} : code;
    }
    // A positive code is the system's error: its own text; otherwise the words given.
    t_zol_err system(t_zol_err code, const char *otherwise)
    {
        return set(code, code > 0 ? std::strerror(code) : otherwise);
    }

private:
    char *text_;
    size_t size_;
};

// The save itself; synced, the text is on the disk before it takes the name.
t_zol_err save_text(const char *name, int16_t path, const char *text, size_t length, bool synced)
{
    if (!name || !*name || !text) return ZOL_ERR_GENERIC;
    if (std::strlen(name) >= ZOL_PATH_MAX) return ZOL_ERR_GENERIC;
    int32_t step = 0;
    if (int16_t failed = path_savefile(name, path, text, length, synced ? 1 : 0, &step)) {
        if (step == PATH_SAVE_CREATE)
            object_error(nullptr, "error %d writing %s", static_cast<int>(failed), name);
        else if (step == PATH_SAVE_RENAME)
            error("%s: error %d renaming file", name, static_cast<int>(failed));
        return failed;
    }
    return ZOL_ERR_NONE;
}

t_zol_err write_json(t_dictionary *d, const char *name, int16_t path, bool synced)
{
    if (!d || !name) return ZOL_ERR_GENERIC;
    std::unique_ptr<t_jsonwriter, ObjectFree> writer(jsonwriter_new());
    if (!writer) return ZOL_ERR_GENERIC;
    t_zol_err result = result_of(object_method(writer.get(), gensym("writedictionary"), d));
    t_handle text = nullptr;
    if (result == ZOL_ERR_NONE) {
        result = result_of(object_method(writer.get(), gensym("getoutput"), &text));
    }
    if (result != ZOL_ERR_NONE || !text) return ZOL_ERR_GENERIC;
    t_ptr_size size = sysmem_handlesize(text);
    // The handle ends in a NUL that is not part of the file.
    return save_text(name, path, *text, size ? std::strlen(*text) : 0, synced);
}

}  // namespace

t_zol_err dictionary_savetext(const char *name, int16_t path, const char *text,
                              size_t length) noexcept
{
    return save_text(name, path, text, length, true);
}

t_zol_err dictionary_read(const char *name, int16_t path, t_dictionary **d) noexcept
{
    char why[256];
    return dictionary_read_explained(name, path, d, why, sizeof why);
}

t_zol_err dictionary_read_explained(const char *name, int16_t path, t_dictionary **d, char *why,
                                    size_t size) noexcept
{
    Reason reason(why, size);
    if (!d) return ZOL_ERR_GENERIC;
    *d = nullptr;
    if (!name) return reason.set(ZOL_ERR_GENERIC, "no file name");
    t_sysfile *opened = nullptr;
    if (int16_t failed = path_opensysfile(name, path, &opened, 1))
        return reason.system(failed, "cannot be opened");
    FileHold file(opened);
    t_ptr_size length = 0;
    sysfile_geteof(file.get(), &length);
    if (length > max_file_size) return reason.set(ZOL_ERR_GENERIC, "larger than 2 GB");
    t_handle read = nullptr;
    if (t_zol_err failed = sysfile_readtohandle(file.get(), &read))
        return reason.system(failed, "cannot be read");
    HandleHold text(read);
    file.reset();
    if (sysmem_nullterminatehandle(text.get()) != ZOL_ERR_NONE)
        return reason.set(ZOL_ERR_OUT_OF_MEMORY, "out of memory");
    std::unique_ptr<t_jsonreader, ObjectFree> reader(jsonreader_new());
    if (!reader) return reason.set(ZOL_ERR_OUT_OF_MEMORY, "out of memory");
    t_atom parsed{};
    t_zol_err result = result_of(object_method(reader.get(), gensym("parse"), *text, &parsed));
    if (result != ZOL_ERR_NONE) {
        char description[256];
        description[0] = '\0';
        object_method(reader.get(), gensym("errorstring"), nullptr, description);
        cpost("dictionary_read error in %s:\n", name);
        cpost("%s", description);
        cpost("\n");
        return reason.set(result, *description ? description : "not JSON");
    }
    if (parsed.a_type == atomtype_obj && parsed.a_w.w_obj) {
        if (dictionary_atomisclass(&parsed, dictionary_symbols().dictionary)) {
            *d = reinterpret_cast<t_dictionary *>(parsed.a_w.w_obj);
            return ZOL_ERR_NONE;
        }
        object_free(parsed.a_w.w_obj);
    }
    // A top level that is no object gives no dictionary: that is a failure, not a success.
    return reason.set(ZOL_ERR_GENERIC, "the text holds no dictionary at its top level");
}

t_zol_err dictionary_write(t_dictionary *d, const char *name, int16_t path) noexcept
{
    return write_json(d, name, path, true);
}

t_zol_err dictionary_write_unsynced(t_dictionary *d, const char *name, int16_t path) noexcept
{
    return write_json(d, name, path, false);
}

t_zol_err dictionary_read_yaml(const char *name, int16_t path, t_dictionary **d) noexcept
{
    char why[256];
    return dictionary_read_yaml_explained(name, path, d, why, sizeof why);
}

t_zol_err dictionary_read_yaml_explained(const char *name, int16_t path, t_dictionary **d,
                                         char *why, size_t size) noexcept
{
    Reason reason(why, size);
    if (!d) return ZOL_ERR_GENERIC;
    *d = nullptr;
    Yaml y = yaml();
    if (!y.object || !y.read) return reason.set(ZOL_ERR_GENERIC, "no YAML reader");
    // The reader answers the system's error for a file it cannot open or read, else -1 or -4.
    t_zol_err result = y.read(y.object, name, path, d);
    if (result > 0) return reason.system(result, "cannot be read");
    if (result == ZOL_ERR_OUT_OF_MEMORY) return reason.set(result, "out of memory");
    if (result != ZOL_ERR_NONE || !*d) return reason.set(result, "not a YAML dictionary");
    return ZOL_ERR_NONE;
}

t_zol_err dictionary_write_yaml(t_dictionary *d, const char *name, int16_t path) noexcept
{
    Yaml y = yaml();
    if (!y.object || !y.write) return ZOL_ERR_GENERIC;
    return y.write(y.object, d, name, path);
}
