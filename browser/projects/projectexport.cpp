// SPDX-License-Identifier: GPL-3.0-or-later
/* Snapshots, copies and exported devices of a project, and their commands. */
#include "browser/projects/projectexport_internal.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "browser/projects/projectconsolidate_internal.h"
#include "browser/projects/projectcontents_internal.h"
#include "browser/projects/projectcontext_internal.h"
#include "browser/projects/projectdevice_internal.h"
#include "browser/projects/projectfile_internal.h"
#include "browser/projects/projectfolders_internal.h"
#include "browser/projects/projectinterface_internal.h"
#include "browser/projects/projectsearchpaths_internal.h"
#include "kernel/files/paths/specialfolders.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/objects/liveobject_check.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_fileformat.h"
#include "zol_loader.h"
#include "zol_patcher.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_strutil.h"

namespace {

// Bounds what project_devicesnapshot gathers in memory while it looks for the patcher chunk; a
// file whose earlier chunks pass this size is refused.
constexpr size_t export_header_limit = 128;  // the chunks before the patcher's lie within

std::string export_fullname(int16_t folder, const char *name)
{
    // A failed conversion gives an empty string, which callers test for before they use the path.
    // An empty name is passed to get the path of the folder itself, to which an archive name is
    // then joined.
    char full[ZOL_PATH_MAX];
    return path_topotentialname(folder, name, full, 0) == 0 ? std::string(full)
                                                            : std::string();
}

t_object *export_zlib()
{
    return static_cast<t_object *>(object_new(gensym("nobox"), gensym("zolzlib")));
}

int32_t export_count_toplevel(t_project *, t_projectitem *item, t_categoryref *, void *data)
{
    // data is the vector that export_toplevel handed to project_iterate. It receives pointers
    // only; the items still belong to the project.
    auto *found = static_cast<std::vector<t_projectitem *> *>(data);
    if (item->toplevel) found->push_back(item);
    return 0;
}

std::vector<t_projectitem *> export_toplevel(t_project *x)
{
    std::vector<t_projectitem *> found;
    project_iterate(x, export_count_toplevel, &found);
    return found;
}

int32_t export_snapshot_of(t_project *x, int16_t folder, const char *chosen,
                           const char *archive_ext, const t_sysdatetime &now)
{
    // The name comes back from the save dialog and may have lost its extension. "Song" becomes
    // "Song.zolzip", and base is then "Song", the name of both the temporary folder and the clone.
    std::string name = chosen;
    if (name.find(archive_ext) == std::string::npos) name += archive_ext;
    const std::string base = name.substr(0, name.rfind(archive_ext));
    if (project_isdevice(x)) {
        char archive[ZOL_PATH_MAX], inner[ZOL_PATH_MAX];
        // Only inner is used here, as the archive's name was settled in the dialog. Both are built
        // from the same now, so the device file in the archive carries the same time stamp as the
        // suggested archive name.
        project_snapshotnames(x, &now, archive, inner);
        const int32_t made = project_devicesnapshot(x, inner, folder, name.c_str());
        if (made != 0)
            object_error(&x->ob, "%s: could not create device project snapshot",
                         x->name->s_name);
        return made;
    }
    const int16_t temp = path_tempfolder();
    if (!temp || path_exists(temp, base.c_str())) path_deletetree(temp, base.c_str());
    // The gathering is done on a clone in the temporary folder, so that a snapshot does not
    // rearrange the user's own project. project_clone refuses a name that is taken, which is why a
    // leftover folder of that name has to go first.
    t_project *clone = temp ? project_clone(x, base.c_str(), temp) : nullptr;
    if (!clone) {
        object_error(&x->ob, "%s: could not copy the project for its snapshot", x->name->s_name);
        return -1;
    }
    project_gather(clone, 1);
    // From here on only the files on disk count. The object is freed before its folder is zipped
    // and removed, so that no project is left pointing at a deleted folder.
    object_free(clone);
    const std::string folder_full = export_fullname(temp, base.c_str());
    const std::string archive_full = export_fullname(folder, "") + "/" + name;
    t_object *zlib = export_zlib();
    // The zip object answers null for success. A missing object or an empty source path counts as
    // a failure without the call being made.
    const bool zipped = zlib && !folder_full.empty() &&
                        object_method(zlib, gensym("zolzip"), folder_full.c_str(),
                                      archive_full.c_str()) == nullptr;
    if (zlib) object_free(zlib);
    if (!zipped) {
        // The gathered copy is kept for the user: it may be the only whole one.
        object_error(&x->ob, "%s: could not write the snapshot %s; the gathered copy stays in %s",
                     x->name->s_name, name.c_str(), folder_full.c_str());
        return -1;
    }
    path_deletetree(temp, base.c_str());
    return 0;
}

void *cmd_consolidate(t_project *x, t_symbol *, void *, void *, void *) noexcept
{
    project_consolidate(x, 1, 0);
    return nullptr;
}

void *cmd_deconsolidate(t_project *x, t_symbol *, void *, void *, void *) noexcept
{
    // The same call as cmd_consolidate with gather 0; the two commands differ in that argument
    // alone.
    project_consolidate(x, 0, 0);
    return nullptr;
}

void *cmd_snapshot(t_project *x, t_symbol *, void *, void *, void *) noexcept
{
    // With snapshot set, project_consolidate does not look at the gather argument: it asks for a
    // file name and, for a folder project, gathers a clone instead of x.
    project_consolidate(x, 1, 1);
    return nullptr;
}

void export_set_result(void *result)
{
    // result may be null when the sender wants no answer; otherwise it points to one atom.
    if (result) atom_setlong(static_cast<t_atom *>(result), 1);
}

void *cmd_exportazod(t_project *x, t_symbol *, void *, void *, void *result) noexcept
{
    project_exportdevice(x);
    export_set_result(result);
    return nullptr;
}

// The build of a collective or application is the builder's; the project only says so, and
// only for a build that was made (the builder passes 1 in its first word when it succeeded,
// 2 for an application).
void *cmd_savecoll(t_project *x, t_symbol *, void *built, void *, void *result) noexcept
{
    const auto outcome = reinterpret_cast<t_ptr_int>(built);
    if (outcome == 1 || outcome == 2)
        post("Successfully built project %s to %s.", x->name->s_name,
             outcome == 2 ? "application" : "collective");
    export_set_result(result);
    return nullptr;
}

void *cmd_dupeproject(t_project *, t_symbol *, void *, void *, void *result) noexcept
{
    export_set_result(result);
    return nullptr;
}

t_atom_long enable_export(t_project *x, t_symbol *) noexcept
{
    return project_exportenabled(x);
}

t_atom_long enable_dupe(t_project *x, t_symbol *) noexcept
{
    // A device project lives inside its device file and has no folder of its own to duplicate.
    return project_isdevice(x) ? 0 : 1;
}

void *msg_exportazodenable(t_project *x) noexcept
{
    // The same test as enable_export, with its 0 or 1 carried in a pointer because a method
    // answers with one.
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(project_exportenabled(x)));
}

void *msg_buildtohandle(t_project *) noexcept
{
    return nullptr;
}

// The new name comes as a symbol, as the duplicate-project window sends it.
void *msg_clone(t_project *x, t_symbol *name, t_ptr_int path) noexcept
{
    // A null name is passed on as null and refused by project_clone; a path of 0 makes it use the
    // default projects folder.
    return project_clone(x, name ? name->s_name : nullptr, static_cast<int16_t>(path));
}

void export_clock(t_sysdatetime *now) noexcept
{
    systime_secondstodate(systime_seconds(), now);
}

}  // namespace

// A variable rather than a plain function, so another clock can be put in its place.
// project_consolidate reads it once for each snapshot and hands the same time to all that follows.
t_project_snapshotclock project_snapshotclock = export_clock;

void project_snapshotnames(t_project *x, const t_sysdatetime *when, char *archive,
                           char *inner) noexcept
{
    // Both buffers must hold ZOL_PATH_MAX bytes. They are emptied before the remaining checks, so
    // a caller that reads them after an early return finds empty strings.
    if (!archive || !inner) return;
    *archive = '\0';
    *inner = '\0';
    if (!x || !x->name || !when) return;
    std::string name = x->name->s_name;
    const bool device = project_isdevice(x) != 0;
    // "Echo.azod" becomes "Echo", so that the time stamp goes before the suffix. Without the
    // suffix, find gives npos and substr keeps the whole name.
    if (device) name = name.substr(0, name.find(".azod"));
    const char *inner_ext = device ? ".azod" : "";
    const char *archive_ext = device ? ".zip" : ".zolzip";
    // Month, day and time are padded to two digits, which keeps the names in order of time: 9
    // hours, 5 minutes and 7 seconds print as 090507. A device's archive ends in
    // "_090507.azod.zip", a folder project's in "_090507.zolzip".
    std::snprintf(archive, ZOL_PATH_MAX, "%s_%4d%02d%02d_%02d%02d%02d%s%s", name.c_str(),
                  when->year, when->month, when->day, when->hour, when->minute, when->second,
                  inner_ext, archive_ext);
    // Only a device snapshot wraps a single file, so for a folder project inner stays empty.
    if (device)
        std::snprintf(inner, ZOL_PATH_MAX, "%s_%4d%02d%02d_%02d%02d%02d%s", name.c_str(),
                      when->year, when->month, when->day, when->hour, when->minute,
                      when->second, inner_ext);
}

int32_t project_consolidate(t_project *x, int32_t gather, int32_t snapshot) noexcept
{
    if (!project_has_path(x)) return 0;  // an invalid name is posted there
    if (!snapshot) return project_gather(x, gather);
    try {
        t_sysdatetime now = {};
        project_snapshotclock(&now);
        char suggested[ZOL_PATH_MAX], inner[ZOL_PATH_MAX];
        project_snapshotnames(x, &now, suggested, inner);
        const bool device = project_isdevice(x) != 0;
        dialog_setkey(ZOL_FOURCC('p', 'Z', 'I', 'P'));
        t_fourcc types[] = {device ? ZOL_FOURCC('z', 'i', 'p', ' ') : ZOL_FILETYPE_ZIPPED_PROJECT};
        t_fourcc type = 0;
        int16_t folder = 0;
        // The dialog starts from the suggested name and leaves the chosen one in the same buffer.
        // A nonzero answer returns 0, so that a cancelled dialog does not count as a failure.
        if (saveasdialog_extended(suggested, &folder, &type, types, 1) != 0) return 0;
        return export_snapshot_of(x, folder, suggested, device ? ".zip" : ".zolzip", now);
    } catch (...) {
        return -1;
    }
}

int32_t project_devicesnapshot(t_project *x, const char *inner, int16_t path,
                               const char *name) noexcept
{
    // inner is joined to the temporary folder, written there and later deleted there, so it must
    // be a plain file name and not a path leading elsewhere.
    if (!x || !project_isdevice(x) || !inner || !name || !project_isplainname(inner)) return -1;
    try {
        const std::string device = export_fullname(x->devicevol, x->name->s_name);
        std::ifstream in(device, std::ios::binary);
        if (device.empty() || !in) return -1;
        std::string header;
        uint32_t length = 0;
        // Each chunk is a four-byte tag, a four-byte length and that many bytes of data. Chunks
        // before "ptch" are copied whole into header; for "ptch" only the tag is added, since its
        // length is written separately with the patcher data.
        for (;;) {
            char chunk[8];
            if (!in.read(chunk, 8)) return -1;
            // The length is stored low byte first: the bytes 10 02 00 00 in hex give 0x210, or
            // 528. The casts to unsigned char keep a byte above 127 from being sign-extended over
            // the higher ones.
            length = static_cast<uint32_t>(static_cast<unsigned char>(chunk[4])) |
                     static_cast<uint32_t>(static_cast<unsigned char>(chunk[5])) << 8 |
                     static_cast<uint32_t>(static_cast<unsigned char>(chunk[6])) << 16 |
                     static_cast<uint32_t>(static_cast<unsigned char>(chunk[7])) << 24;
            header.append(chunk, 4);
            if (std::memcmp(chunk, "ptch", 4) == 0) break;
            header.append(chunk + 4, 4);
            // header already includes this chunk's tag and length. A first chunk with 120 bytes of
            // data just fits, as 8 + 120 is 128; one with 121 is refused before its buffer is
            // allocated.
            if (header.size() + length > export_header_limit) return -1;
            std::string data(length, '\0');
            if (length && !in.read(data.data(), length)) return -1;
            header += data;
        }
        // The patcher data: the device file's own, as last saved. A length past the file's end
        // is refused before anything is allocated for it.
        const std::streamoff here = in.tellg();
        in.seekg(0, std::ios::end);
        const std::streamoff end = in.tellg();
        // tellg gives -1 on failure, so both positions are tested before their difference is cast
        // to unsigned, where a negative value would look like a huge file.
        if (here < 0 || end < here || static_cast<uint64_t>(end - here) < length) return -1;
        // The seek to the end was only for measuring; the data starts where the chunk's length
        // field ended.
        in.seekg(here);
        std::string patcher(length, '\0');
        if (length && !in.read(patcher.data(), length)) return -1;
        const int16_t temp = path_tempfolder();
        const std::string inner_full = export_fullname(temp, inner);
        if (inner_full.empty()) return -1;
        {
            // The block closes the stream before the zip object opens the file. The file holds the
            // leading chunks, the length and the patcher data; whatever follows the patcher data
            // in the device file is not copied.
            std::ofstream out(inner_full, std::ios::binary | std::ios::trunc);
            const char size[4] = {static_cast<char>(length & 0xff),
                                  static_cast<char>((length >> 8) & 0xff),
                                  static_cast<char>((length >> 16) & 0xff),
                                  static_cast<char>((length >> 24) & 0xff)};
            out.write(header.data(), static_cast<std::streamsize>(header.size()));
            out.write(size, 4);
            out.write(patcher.data(), static_cast<std::streamsize>(patcher.size()));
            // Flushing here brings out a write error, such as a full disk, while it can still be
            // answered; the stream's destructor would report nothing.
            if (!out.flush()) {
                path_deletefile(inner, temp);
                return -1;
            }
        }
        const std::string archive = export_fullname(path, "") + "/" + name;
        t_object *zlib = export_zlib();
        const bool zipped = zlib && object_method(zlib, gensym("zip"), inner_full.c_str(),
                                                  archive.c_str()) == nullptr;
        if (zlib) object_free(zlib);
        // The temporary file goes whether or not the zip worked. Unlike a gathered clone, it need
        // not be kept, as the device file it was taken from is still in place.
        path_deletefile(inner, temp);
        return zipped ? 0 : -1;
    } catch (...) {
        return -1;
    }
}

t_project *project_clone(t_project *x, const char *name, int16_t path) noexcept
{
    if (!x || !project_has_path(x) || !name || !*name) return nullptr;
    if (!project_isplainname(name)) {
        object_error(&x->ob, "cannot copy the project to \"%s\": not a name for a folder",
                     name ? name : "");
        return nullptr;
    }
    const int16_t destination = path ? path : project_getdefaultpath(nullptr);
    if (!destination) return nullptr;
    // undo deletes the whole folder of this name, so nothing may exist under it before the copy
    // starts.
    if (path_exists(destination, name)) {
        object_error(&x->ob, "cannot copy the project to \"%s\": that name is taken", name);
        return nullptr;
    }
    try {
        const std::string old_file = std::string(x->name->s_name) + ".zolproj";
        const std::string new_file = std::string(name) + ".zolproj";
        int16_t copied = 0;
        // Posts the reason, removes the partial copy and gives null, so that a failing step can
        // return its result directly.
        auto undo = [&](const char *why) {
            object_error(&x->ob, "could not copy the project to \"%s\": %s", name, why);
            path_deletetree(destination, name);
            return nullptr;
        };
        // copied receives the new folder, which the later steps work in; an answer of success
        // without a folder still counts as a failure.
        if (path_copyfoldercontents(static_cast<int16_t>(x->path), destination, name,
                                    &copied) != 0 ||
            !copied)
            return undo("the files did not copy");
        // Copying "Song" as "Song2" turns Song.zolproj into Song2.zolproj. When the two names are
        // equal the step must be skipped, or path_exists would find the copied project file itself
        // and undo the copy.
        if (old_file != new_file &&
            (path_exists(copied, new_file.c_str()) ||
             path_movefile(copied, old_file.c_str(), copied, new_file.c_str()) != 0))
            return undo("its project file could not be renamed");
        t_dictionary *d = nullptr;
        if (dictionary_read(new_file.c_str(), copied, &d) != ZOL_ERR_NONE || !d)
            return undo("its project file did not read");
        // The dictionary still holds the source's name, which has to match the new folder and
        // project file.
        dictionary_appendsym(d, gensym("name"), gensym(name));
        t_dictionary *slots = nullptr;
        // Entry "0" of the search path is not carried over to the copy; the other entries stay. A
        // project without a search path is no error. slots belongs to d and is not freed on its
        // own.
        if (dictionary_getdictionary(d, gensym("searchpath"), reinterpret_cast<t_object **>(
                                                                  &slots)) == ZOL_ERR_NONE &&
            slots)
            dictionary_deleteentry(slots, gensym("0"));
        const t_zol_err written = dictionary_write(d, new_file.c_str(), copied);
        // Freed before the result is tested, so that a failed write releases it too.
        object_free(d);
        if (written != ZOL_ERR_NONE) return undo("its project file could not be written");
        // The new project is opened on the copied folder, and the caller owns it:
        // export_snapshot_of frees it once the files are gathered.
        return static_cast<t_project *>(
            object_new(gensym("nobox"), gensym("project"), gensym(name),
                       reinterpret_cast<void *>(static_cast<t_ptr_int>(copied)),
                       reinterpret_cast<void *>(t_ptr_int{3})));
    } catch (...) {
        return nullptr;
    }
}

int32_t project_exportenabled(t_project *x) noexcept
{
    if (!x) return 0;
    const std::vector<t_projectitem *> top = export_toplevel(x);
    if (top.size() != 1) return 0;
    int16_t folder = 0;
    // The one top-level item must also resolve to a real folder. An item located at
    // ZOL_PROJECT_DEVICE_PATH lives in a device patcher and has no file to load.
    return projectitem_locate(x, top[0], nullptr, &folder, nullptr) == 0 &&
                   folder != ZOL_PROJECT_DEVICE_PATH
               ? 1
               : 0;
}

t_object *project_loadtoplevelpatcher(t_project *x, t_projectitem *item) noexcept
{
    char name[ZOL_PATH_MAX];
    int16_t folder = 0;
    if (!x || !item || projectitem_locate(x, item, name, &folder, nullptr) != 0) return nullptr;
    // This item is the device patcher itself, which exists in memory inside its device, so there
    // is no file to load.
    if (folder == ZOL_PROJECT_DEVICE_PATH && item->devicepatcher) return nullptr;
    t_extfileinfo info = {};
    // The type recorded for the file comes first; path_getpatchertype is asked only when that is
    // missing or 0.
    t_fourcc type = path_fileinfo(name, folder, &info) == 0 ? info.type : 0;
    if (!type) path_getpatchertype(name, folder, &type);
    const t_fourcc patchers[] = {
        ZOL_FILETYPE_JSON,           ZOL_FILETYPE_BINARY_PATCHER, ZOL_FILETYPE_TEXT,
        ZOL_FILETYPE_CODEGEN_PATCHER, ZOL_FILETYPE_PROJECT,       ZOL_FILETYPE_ZIPPED_PROJECT,
        ZOL_FILETYPE_LESSON,         ZOL_FILETYPE_PACKAGE};
    bool loadable = false;
    // Another type, or none, is refused here, so that a top-level item such as a sound file is
    // never passed to the loader.
    for (t_fourcc each : patchers) loadable = loadable || type == each;
    if (!loadable) return nullptr;
    t_atom args[10];
    crosshatch(args);
    int16_t flag = 0;
    return fileload_extended(name, folder, type, 10, args, &flag);
}

int32_t project_exportdevice(t_project *x) noexcept
{
    if (!x) return -1;
    const std::vector<t_projectitem *> top = export_toplevel(x);
    if (top.size() != 1) {
        object_error(nullptr, "Project needs to have exactly one top-level patcher.");
        return -1;
    }
    // The default goes into the local only. The exported device gets it further down, while x
    // keeps its unset type and the warning appears again next time.
    t_atom_long type = x->azodtype;
    if (!type) {
        object_warn(nullptr, "No Zol for Stage device type specified in the Project Inspector, "
                             "exporting as Audio Effect");
        type = ZOL_PROJECT_DEVICE_AUDIO;
    }
    t_object *patcher = project_loadtoplevelpatcher(x, top[0]);
    if (!patcher) return 0;
    try {
        saveas_promptset("Export as Zol for Stage Device...");
        dialog_setkey(ZOL_FOURCC('a', 'z', 'o', 'd'));
        char name[ZOL_PATH_MAX];
        std::snprintf(name, sizeof name, "%.2047s", x->name->s_name);
        strncat_zero(name, ".azod", ZOL_PATH_MAX);
        t_fourcc types[] = {ZOL_FOURCC('a', 'z', 'o', 'd')};
        t_fourcc chosen_type = 0;
        int16_t folder = 0;
        // The patcher was loaded just for this export, so a cancelled dialog has to free it.
        if (saveasdialog_extended(name, &folder, &chosen_type, types, 1) != 0) {
            object_free(patcher);
            return 0;
        }
        // Contents and search path travel as dictionaries: written from x here, read into the
        // device project below, so the two projects share no items.
        t_dictionary *contents = project_writecontents(x, 1);
        t_dictionary *searchpath = project_writesearchpaths(x);
        // The device project is embedded in the loaded patcher, which is how saving the patcher
        // takes the project along.
        auto *device = reinterpret_cast<t_project *>(
            project_newfromdevicepatcher(gensym(name), patcher));
        if (device) {
            // The device project was made with ZOL_PROJECT_DEVICE_PATH; x's folder is put in its
            // place before the search path and contents are read.
            device->path = x->path;
            device->azodtype = type;
            device->browsertext = x->browsertext;
            device->readonly = x->readonly;
            device->devpathtype = x->devpathtype;
            device->devpath = x->devpath;
            object_obex_chuck(patcher, gensym("##azod##"));
            // The search path is read, given its folder slot and rebuilt before the contents are
            // read, so that it is complete by the time the items come in.
            if (searchpath) project_readsearchpaths(device, searchpath);
            project_addfolderslot(device);
            project_rebuildsearchpath(device);
            if (contents) project_readcontents(device, contents);
        }
        if (contents) object_free(contents);
        if (searchpath) object_free(searchpath);
        // Set before the save, so that the value is in place while jpatcher_saveto runs.
        object_obex_storelong(patcher, gensym("frozen"), 1);
        jpatcher_saveto(patcher, nullptr, name, folder);
        // The patcher may be gone after the save, and the check keeps it from being freed twice.
        if (liveobject_check(patcher)) object_free(patcher);
        return 0;
    } catch (...) {
        if (liveobject_check(patcher)) object_free(patcher);
        return 0;
    }
}

void project_declareexportmethods(void) noexcept
{
    // ZOL_ARG_CANT marks methods that are called from C with untyped arguments and cannot be sent
    // as ordinary messages.
    project_declaremethod("exportazod_internal", as_method(cmd_exportazod), ZOL_ARG_CANT);
    project_declaremethod("exportazodenable_internal", as_method(msg_exportazodenable),
                          ZOL_ARG_CANT);
    project_declaremethod("buildtohandle", as_method(msg_buildtohandle), ZOL_ARG_CANT);
    project_declaremethod("clone", as_method(msg_clone), ZOL_ARG_CANT);
    // Each command is declared with the function that tells whether it is enabled; the three that
    // work on the project's files share the test for a folder.
    project_declarecommand("consolidate", as_method(cmd_consolidate),
                           as_method(project_enabledwithfolder));
    project_declarecommand("snapshot", as_method(cmd_snapshot),
                           as_method(project_enabledwithfolder));
    project_declarecommand("deconsolidate", as_method(cmd_deconsolidate),
                           as_method(project_enabledwithfolder));
    project_declarecommand("savecoll", as_method(cmd_savecoll),
                           as_method(project_alwaysenabled));
    project_declarecommand("dupeproject", as_method(cmd_dupeproject), as_method(enable_dupe));
    // cmd_exportazod serves both this command and the method "exportazod_internal"; only the
    // command is tied to enable_export.
    project_declarecommand("exportazod", as_method(cmd_exportazod), as_method(enable_export));
}
