// SPDX-License-Identifier: GPL-3.0-or-later
/* A device's collective against folders on disk: a disk folder on the search list, a projects
   folder to merge into, a collective written from a table of entries and opened, and a device
   stand-in that records what it is told. */
#pragma once

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/prefs/collectives/collectives_internal.h"
#include "app/prefs/collectives/collectives_object_internal.h"
#include "browser/projects/project_internal.h"
#include "kernel/files/search/pathlist_internal.h"
#include "kernel/files/hooks/project_hooks.h"
#include "kernel/object/classes/method_cast.h"
#include "support/console_capture.h"
#include "support/temp_folder.h"
#include "support/test_class.h"
#include "zol_attr.h"
#include "zol_fileformat.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace merge_fixture {

constexpr t_fourcc text_type = ZOL_FILETYPE_TEXT;
constexpr t_fourcc json_type = ZOL_FILETYPE_JSON;
constexpr t_fourcc bundle_type = ZOL_FOURCC('i', 'L', 'a', 'X');
constexpr uint32_t day = 86400;
// The value exceeds the signed 32-bit limit, hence the unsigned suffix. Adding day gives
// 3,800,086,400, which still fits uint32_t, so "when + day" is a later date without wrapping.
constexpr uint32_t when = 3'800'000'000u;  // seconds since 1904, in 2024

// One row of the table collective() writes. An empty bytes is allowed and makes an entry of size
// zero, as the head of a bundle has.
struct Entry {
    std::string name;
    t_fourcc type;
    std::string bytes;
    uint32_t date;
    uint32_t flags;
};

// The bytes of a zip archive holding the file name (with its folder) and contents.
inline std::string zipped(const std::string &name, const std::string &contents)
{
    // The archive exists on disk only while this folder does, so its bytes are read into the
    // result before the function returns.
    TempFolder scratch;
    const std::string archive = scratch.at("made.zip");
    int error = 0;
    zip_t *zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip) return {};
    // The folder is the part before the first slash: "media/clip.wav" adds "media". A name without
    // a slash would be added whole as a folder, so pass one that has a slash.
    zip_dir_add(zip, name.substr(0, name.find('/')).c_str(), 0);
    // The last argument 0 leaves the buffer with the caller. libzip reads it as late as zip_close,
    // so contents must stay alive and unchanged until then.
    zip_source_t *source = zip_source_buffer(zip, contents.data(), contents.size(), 0);
    zip_file_add(zip, name.c_str(), source, 0);
    // Closing is what writes the archive; reading the file before this would not find the entry.
    zip_close(zip);
    return file_contents(archive);
}

// What the device was told, in order: "setcoll" and "classupdate <name>".
inline std::vector<std::string> &device_log()
{
    // One log for the whole program, which outlives each test; SetUp() clears it.
    static std::vector<std::string> log;
    return log;
}

// ob has to come first, because the same pointer is used both as t_object and as Device.
struct Device {
    t_object ob;
    t_symbol *name;
    t_atom_long cansave;
};

inline void *device_setcoll(Device *, t_object *collective)
{
    // Only the presence of a collective is recorded, not which one it was.
    device_log().push_back(collective ? "setcoll object" : "setcoll null");
    return nullptr;
}

inline void *device_classupdate(Device *, t_symbol *name)
{
    device_log().push_back(std::string("classupdate ") + name->s_name);
    return nullptr;
}

inline t_class *device_class()
{
    // Built on the first call and kept, so later tests get the same class instead of making it
    // again.
    static t_class *c = test_class_new("test_merge_device", sizeof(Device), [](t_class *c) {
        class_addmethod(c, as_method(device_setcoll), "setcoll", ZOL_ARG_CANT, 0);
        class_addmethod(c, as_method(device_classupdate), "classupdate",
                        ZOL_ARG_CANT, 0);
        class_addattr(c, attr_offset_new("name", gensym("symbol"), 0, nullptr, nullptr,
                                         offsetof(Device, name)));
        class_addattr(c, attr_offset_new("cansave", gensym("long"), 0, nullptr, nullptr,
                                         offsetof(Device, cansave)));
    });
    return c;
}

// The project of this thread and its lookups, which go along the search list.
inline t_object *&current_project()
{
    // A plain static shared by the whole program, handed out by reference so that makeProject()
    // can set it and TearDown() can clear it.
    static t_object *project = nullptr;
    return project;
}

inline t_object *project_of_context()
{
    return current_project();
}

// Stands in for the project's own lookup: the project and the last two arguments are ignored, and
// each nonzero search result becomes 1.
inline int16_t project_search(t_object *, char *name, int16_t *path, uint32_t *type,
                              const uint32_t *types, int16_t count, int32_t, int32_t)
{
    return locatefile_search(name, path, type, types, count, 0) == 0 ? 0 : 1;
}

class MergeTest : public testing::Test {
protected:
    void SetUp() override
    {
        xpcoll_init();
        project_initclass();
        // Ties the extension to the same four characters as bundle_type, so names ending in .lax
        // and bundle entries agree on their type.
        fileformat_add(gensym(".lax"), gensym("iLaX"), 0, nullptr, nullptr);
        device_log().clear();
        ASSERT_EQ(0, path_frompathname(store.path().c_str(), &store_path, nullptr));
        ASSERT_EQ(0, path_frompathname(projects.path().c_str(), &projects_path, nullptr));
        // Saved even for tests that make no project, since TearDown() writes both back in either
        // case.
        saved_context = project_hooks.project_fromcontext;
        saved_locate = project_hooks.project_locatefile;
    }
    void TearDown() override
    {
        // The hooks go back and the current project is cleared before the project is freed, so no
        // lookup can reach a freed object.
        project_hooks.project_fromcontext = saved_context;
        project_hooks.project_locatefile = saved_locate;
        current_project() = nullptr;
        if (project) object_free(project);
        if (device) object_free(device);
        xpcoll_closeall();
        xpcoll_setmergeclock(nullptr);
        // disk_path is meaningful only after publish() succeeded; listed guards against removing a
        // folder that was never added.
        if (listed) path_removefromlist(pathlist_searchlist(), disk_path);
    }
    // A file of the disk folder with its date; call publish() once they are all there.
    void onDisk(const std::string &name, const std::string &bytes, uint64_t date)
    {
        // A name may hold subfolders, which must exist before the file is added.
        std::filesystem::create_directories(std::filesystem::path(disk.at(name)).parent_path());
        disk.addFile(name, bytes);
        // Set last, because writing the file gives it the current time.
        path_setfilemoddate(disk.at(name).c_str(), 0, date);
    }
    void setDate(const std::string &fullname, uint64_t date)
    {
        path_setfilemoddate(fullname.c_str(), 0, date);
    }
    // The disk folder joins the search list (which lists its files now).
    void publish()
    {
        // A failure leaves only this method, with listed still false, and the calling test runs
        // on.
        ASSERT_EQ(0, path_frompathname(disk.path().c_str(), &disk_path, nullptr));
        path_build(pathlist_searchlist(), disk_path, 0);
        listed = true;
    }
    // Writes the entries to a file and opens that file, so a test works with what was really
    // stored. The file name is fixed: a second collective in one test overwrites the first, which
    // must be closed before.
    t_xpcoll *collective(const std::vector<Entry> &entries)
    {
        t_xpcoll *writer = xpcoll_create("device.zxc", store_path);
        if (!writer) return nullptr;
        for (const Entry &e : entries) {
            t_handle h = sysmem_newhandle(static_cast<t_ptr_size>(e.bytes.size()));
            if (!e.bytes.empty()) std::memcpy(*h, e.bytes.data(), e.bytes.size());
            EXPECT_EQ(ZOL_ERR_NONE,
                      xpcoll_addhandle(writer, h, e.name.c_str(), e.type, 0, 0, e.flags, e.date));
            // The handle stays the caller's after the add and is freed on each pass, even when the
            // add was reported as failed.
            sysmem_freehandle(h);
        }
        EXPECT_EQ(ZOL_ERR_NONE, xpcoll_finish(writer));
        t_xpcoll *x = xpcoll_open("device.zxc", store_path, ZOL_FOURCC('z', 'x', '@', 'c'), 0,
                                  0, nullptr);
        xpcoll_reference(x);  // held by the test until closeall
        return x;
    }
    t_object *as_object(t_xpcoll *x) { return reinterpret_cast<t_object *>(x); }
    // A project of folder name in the projects folder, current on this thread.
    t_object *makeProject(const char *name)
    {
        projects.addFolder(name);
        int16_t folder = 0;
        path_frompathname(projects.at(name).c_str(), &folder, nullptr);
        // The folder's number travels as a pointer-sized argument, widened first so that its value
        // survives, and the null ends the argument list.
        project = static_cast<t_object *>(object_new(gensym("nobox"), gensym("project"),
                                                     gensym(name),
                                                     reinterpret_cast<void *>(
                                                         static_cast<t_ptr_int>(folder)),
                                                     nullptr));
        current_project() = project;
        project_hooks.project_fromcontext = project_of_context;
        project_hooks.project_locatefile = project_search;
        return project;
    }
    // Call it once per test at most, since TearDown() frees just the object stored last. cansave
    // is not set here.
    t_object *makeDevice(const char *name)
    {
        device = static_cast<t_object *>(object_alloc(device_class()));
        reinterpret_cast<Device *>(device)->name = gensym(name);
        return device;
    }
    // The codes the tests rely on: 1 does nothing, 2 writes the device's entry, 3 keeps the disk
    // file and backs the entry up.
    int32_t action(t_xpcoll *x, const char *name)
    {
        return xpcentry_getmergeaction(as_object(x), gensym(name));
    }
    // Writes below the folder of that name in the projects folder. The device is null unless
    // makeDevice() ran. Flag 0x1 includes the main entry; 0x2 writes into the target even when the
    // disk copy lies outside it.
    void merge(t_xpcoll *x, const char *folder, t_atom_long flags)
    {
        object_method(x, gensym("merge"), device, reinterpret_cast<void *>(
                          static_cast<t_ptr_int>(projects_path)), gensym(folder),
                      reinterpret_cast<void *>(static_cast<t_ptr_int>(flags)));
    }
    t_atom_long initmerge(t_xpcoll *x, t_atom_long flags)
    {
        return reinterpret_cast<t_ptr_int>(
            object_method(x, gensym("initmerge"), reinterpret_cast<void *>(
                                                      static_cast<t_ptr_int>(flags))));
    }
    // Lines of the kind whose text is text, a trailing line break aside.
    static size_t posted(const ConsoleCapture &capture, int32_t kind, const std::string &text)
    {
        size_t n = 0;
        for (const CapturedLine &line : capture.lines()) {
            std::string got = line.text;
            while (!got.empty() && got.back() == '\n') got.pop_back();
            // The whole line has to match, so a message with anything added to it is not counted.
            if (line.kind == kind && got == text) ++n;
        }
        return n;
    }
    static uint64_t dateOf(const std::string &fullname)
    {
        // Starting at 0 means a date that was not filled in cannot pass for one of the test dates.
        uint64_t date = 0;
        path_getfilemoddate(fullname.c_str(), 0, &date);
        return date;
    }

    // Members are destroyed after TearDown(), so the folders are still there while the collectives
    // are closed.
    TempFolder disk;
    TempFolder store;
    TempFolder projects;
    int16_t disk_path = 0;
    int16_t store_path = 0;
    int16_t projects_path = 0;
    bool listed = false;
    t_object *project = nullptr;
    t_object *device = nullptr;
    decltype(project_hooks.project_fromcontext) saved_context = nullptr;
    decltype(project_hooks.project_locatefile) saved_locate = nullptr;
};

}  // namespace merge_fixture
