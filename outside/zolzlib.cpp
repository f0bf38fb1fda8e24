// SPDX-License-Identifier: GPL-3.0-or-later
/* The zip archive class "zolzlib" over libzip, reached by name in the "nobox" namespace by the
   package installer and the collectives: an archive's entry names, one entry's bytes,
   extracting a whole archive into a folder, and zipping a folder. An archive comes from
   outside: before anything is written every entry name is checked, and an archive holding an
   absolute name, a ".." part, a backslash or a symbolic link is refused whole; an entry that
   claims a size above the cap or gives more bytes than it claims is refused too. Main
   thread. */
#include "outside/zolzlib_internal.h"

#include <sys/stat.h>
#include <zip.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "zol_atomarray.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_string.h"
#include "zol_sysmem.h"

namespace {

constexpr zip_uint64_t entry_cap = zip_uint64_t{1} << 31;  // 2 GB per entry

struct ZolZlib {
    t_object ob;
};

t_class *zolzlib_class = nullptr;
std::once_flag class_made;

struct Archive {
    zip_t *zip = nullptr;
    explicit Archive(const char *name, int flags = ZIP_RDONLY)
    {
        int error = 0;
        if (name) zip = zip_open(name, flags, &error);
    }
    ~Archive()
    {
        if (zip) zip_discard(zip);
    }
    Archive(const Archive &) = delete;
    Archive &operator=(const Archive &) = delete;
};

bool safe_entry_name(const std::string &name)
{
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos) return false;
    size_t start = 0;
    while (start < name.size()) {
        size_t slash = name.find('/', start);
        if (slash == std::string::npos) slash = name.size();
        if (name.compare(start, slash - start, "..") == 0 && slash - start == 2) return false;
        start = slash + 1;
    }
    return true;
}

// A link entry could point a later entry's write outside the target folder.
bool symlink_entry(zip_t *zip, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(zip, index, 0, &system, &attributes) != 0) return true;
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// The entry's bytes, at most its stated size, or false.
bool read_entry(zip_t *zip, zip_uint64_t index, std::string &bytes)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(zip, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
        stat.size > entry_cap)
        return false;
    zip_file_t *file = zip_fopen_index(zip, index, 0);
    if (!file) return false;
    bytes.assign(stat.size, '\0');
    zip_int64_t got = stat.size ? zip_fread(file, bytes.data(), stat.size) : 0;
    char extra = 0;
    bool more = zip_fread(file, &extra, 1) > 0;
    zip_fclose(file);
    return got == static_cast<zip_int64_t>(stat.size) && !more;
}

t_atomarray *getfilelist(ZolZlib *, const char *archive) noexcept
{
    try {
        Archive a(archive);
        if (!a.zip) return nullptr;
        t_atomarray *list = atomarray_new(0, nullptr);
        if (!list) return nullptr;
        zip_int64_t count = zip_get_num_entries(a.zip, 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            const char *name = zip_get_name(a.zip, static_cast<zip_uint64_t>(i), 0);
            if (!name) continue;
            t_atom item;
            atom_setobj(&item, string_new(name));
            atomarray_appendatom(list, &item);
        }
        return list;
    } catch (...) {
        return nullptr;
    }
}

void *getfiledata(ZolZlib *, const char *archive, const char *entry, char **data,
                  t_ptr_size *length) noexcept
{
    if (!data || !length || !entry) return reinterpret_cast<void *>(t_ptr_int{-1});
    *data = nullptr;
    *length = 0;
    try {
        Archive a(archive);
        zip_int64_t index = a.zip ? zip_name_locate(a.zip, entry, 0) : -1;
        std::string bytes;
        if (index < 0 || !read_entry(a.zip, static_cast<zip_uint64_t>(index), bytes))
            return reinterpret_cast<void *>(t_ptr_int{-1});
        char *block = static_cast<char *>(sysmem_newptr(bytes.size() + 1));
        if (!block) return reinterpret_cast<void *>(t_ptr_int{-4});
        std::memcpy(block, bytes.data(), bytes.size());
        block[bytes.size()] = '\0';
        *data = block;
        *length = bytes.size();
        return nullptr;
    } catch (...) {
        return reinterpret_cast<void *>(t_ptr_int{-1});
    }
}

void *unzip(ZolZlib *, const char *archive, const char *destination) noexcept
{
    void *failed = reinterpret_cast<void *>(t_ptr_int{-1});
    if (!destination) return failed;
    try {
        Archive a(archive);
        if (!a.zip) return failed;
        zip_int64_t count = zip_get_num_entries(a.zip, 0);
        std::vector<std::string> names;
        for (zip_int64_t i = 0; i < count; ++i) {
            const char *name = zip_get_name(a.zip, static_cast<zip_uint64_t>(i), 0);
            if (!name || !safe_entry_name(name) || symlink_entry(a.zip, static_cast<zip_uint64_t>(i)))
                return failed;  // nothing written
            names.emplace_back(name);
        }
        std::filesystem::path root(destination);
        for (zip_int64_t i = 0; i < count; ++i) {
            const std::string &name = names[static_cast<size_t>(i)];
            std::filesystem::path target = root / name;
            std::error_code error;
            if (name.back() == '/') {
                std::filesystem::create_directories(target, error);
                if (error) return failed;
                continue;
            }
            std::filesystem::create_directories(target.parent_path(), error);
            std::string bytes;
            if (error || !read_entry(a.zip, static_cast<zip_uint64_t>(i), bytes)) return failed;
            std::ofstream out(target, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            if (!out) return failed;
        }
        return nullptr;
    } catch (...) {
        return failed;
    }
}

/* The first entry whose top name already exists in destination, or empty. */
std::string taken_top_entry(const char *archive, const char *destination)
{
    Archive a(archive);
    if (!a.zip || !destination) return {};
    const zip_int64_t count = zip_get_num_entries(a.zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *entry = zip_get_name(a.zip, static_cast<zip_uint64_t>(i), 0);
        if (!entry || !*entry) continue;
        const std::string text(entry);
        const std::string top = text.substr(0, text.find('/'));
        std::error_code error;
        if (!top.empty() && std::filesystem::symlink_status(
                                std::filesystem::path(destination) / top, error)
                                    .type() != std::filesystem::file_type::not_found)
            return top;
    }
    return {};
}

/* Unpacks a project archive into destination and answers the name of its project file (the
   first entry ending in ".zolproj") in name (2048 bytes) and that file's folder in path. */
void *unzolzip(ZolZlib *x, const char *archive, const char *destination, char *name,
               int16_t *path) noexcept
{
    void *failed = reinterpret_cast<void *>(t_ptr_int{-1});
    if (!name || !path) return failed;
    *name = '\0';
    *path = 0;
    try {
        std::string project;
        {
            Archive a(archive);
            if (!a.zip) return failed;
            zip_int64_t count = zip_get_num_entries(a.zip, 0);
            for (zip_int64_t i = 0; i < count && project.empty(); ++i) {
                const char *entry = zip_get_name(a.zip, static_cast<zip_uint64_t>(i), 0);
                std::string text = entry ? entry : "";
                if (text.size() > 8 && text.ends_with(".zolproj")) project = text;
            }
        }
        // A project archive unpacks into folders of its own: one that is there already (an
        // earlier copy of the project, with the user's changes) is never written into.
        if (const std::string taken = taken_top_entry(archive, destination); !taken.empty()) {
            object_error(&x->ob, "not unpacking %s: %s is already there", archive,
                         taken.c_str());
            return failed;
        }
        if (unzip(x, archive, destination)) return failed;
        if (project.empty()) return nullptr;  // unpacked, no project to open
        std::filesystem::path file = std::filesystem::path(destination) / project;
        std::string base = file.filename().string();
        if (base.size() >= 2048) return failed;
        int16_t folder = 0;
        char ignored[ZOL_PATH_MAX];
        if (path_frompathname(file.c_str(), &folder, ignored) != 0) return failed;
        std::memcpy(name, base.c_str(), base.size() + 1);
        *path = folder;
        return nullptr;
    } catch (...) {
        return failed;
    }
}

// Adds the file at source under name; the source is the archive's once added.
bool zolzlib_addfile(zip_t *zip, const char *source_file, const char *name)
{
    zip_source_t *source = zip_source_file(zip, source_file, 0, -1);
    if (source && zip_file_add(zip, name, source, ZIP_FL_ENC_UTF_8) >= 0) return true;
    if (source) zip_source_free(source);
    return false;
}

// Writes the archive when whole, else drops it; null when it was written.
void *zolzlib_finish(zip_t *zip, bool whole)
{
    void *failed = reinterpret_cast<void *>(t_ptr_int{-1});
    if (whole && zip_close(zip) == 0) return nullptr;
    zip_discard(zip);  // a close that fails (the archive could not be written) keeps it
    return failed;
}

void *zipext(ZolZlib *, const char *folder, const char *archive, const char *extension) noexcept
{
    void *failed = reinterpret_cast<void *>(t_ptr_int{-1});
    if (!folder || !archive) return failed;
    try {
        std::string target = std::string(archive) + (extension ? extension : "");
        int error = 0;
        zip_t *zip = zip_open(target.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        if (!zip) return failed;
        std::filesystem::path root(folder);
        std::string top = root.filename().string();
        std::error_code walk_error;
        bool whole = zip_dir_add(zip, top.c_str(), ZIP_FL_ENC_UTF_8) >= 0;
        for (auto walk = std::filesystem::recursive_directory_iterator(root, walk_error);
             whole && !walk_error && walk != std::filesystem::recursive_directory_iterator();
             walk.increment(walk_error)) {
            std::string name =
                top + "/" + std::filesystem::relative(walk->path(), root).generic_string();
            if (walk->is_directory()) {
                whole = zip_dir_add(zip, name.c_str(), ZIP_FL_ENC_UTF_8) >= 0;
                continue;
            }
            whole = zolzlib_addfile(zip, walk->path().c_str(), name.c_str());
        }
        return zolzlib_finish(zip, whole && !walk_error);
    } catch (...) {
        return failed;
    }
}

// A project archive: the project folder (full name) with its tree under its own name.
void *zlib_zolzip(ZolZlib *x, const char *folder, const char *archive) noexcept
{
    return zipext(x, folder, archive, nullptr);
}

// An archive of one file (full name) under its own name.
void *zlib_zipfile(ZolZlib *, const char *file, const char *archive) noexcept
{
    void *failed = reinterpret_cast<void *>(t_ptr_int{-1});
    if (!file || !archive) return failed;
    try {
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error)) return failed;
        int open_error = 0;
        zip_t *z = zip_open(archive, ZIP_CREATE | ZIP_TRUNCATE, &open_error);
        if (!z) return failed;
        const std::string name = std::filesystem::path(file).filename().string();
        return zolzlib_finish(z, zolzlib_addfile(z, file, name.c_str()));
    } catch (...) {
        return failed;
    }
}

void *zolzlib_new(void) noexcept
{
    return object_alloc(zolzlib_class);
}

void make_class()
{
    t_class *c = class_new("zolzlib", as_method(zolzlib_new), nullptr, sizeof(ZolZlib), nullptr,
                           0);
    if (!c) return;
    class_addmethod(c, as_method(getfilelist), "getfilelist", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(getfiledata), "getfiledata", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(unzip), "unzip", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(zipext), "zipext", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(unzolzip), "unzolzip", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(zlib_zipfile), "zip", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(zlib_zolzip), "zolzip", ZOL_ARG_CANT, 0);
    class_register(gensym("nobox"), c);
    zolzlib_class = c;
}

}  // namespace

void zolzlib_initclass(void) noexcept
{
    std::call_once(class_made, make_class);
}
