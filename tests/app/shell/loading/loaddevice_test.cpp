// SPDX-License-Identifier: GPL-3.0-or-later
/* Device files on disk: the chunk search and its refusals of cut, misplaced and lying chunks,
   a device patcher made inside a device load (seen by a box class of the test while the load
   runs), the version question put to the application, the property table offered as the next
   object prototype and put back after, and device data that is a collective. */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/shell/loading/loaddoc_internal.h"
#include "app/shell/loading/loader.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_internal.h"
#include "app/shell/receiver/receiver_standin.h"
#include "support/console_capture.h"
#include "support/temp_folder.h"
#include "zol_eventcontext.h"
#include "zol_loader.h"
#include "zol_path.h"
#include "zol_post.h"

namespace {
namespace loaddevice_test {

const t_fourcc device_type = ZOL_FOURCC('a', 'z', 'o', 'd');

std::string chunk_claiming(const std::string &tag, uint32_t length, const std::string &data)
{
    std::string out = tag.substr(0, 4);
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((length >> shift) & 0xff);
    return out + data;
}

std::string chunk(const std::string &tag, const std::string &data)
{
    return chunk_claiming(tag, static_cast<uint32_t>(data.size()), data);
}

std::string patcher_of(const std::vector<std::string> &boxes, const std::string &extra = "")
{
    std::string out = "{ \"patcher\" : { " + extra + "\"boxes\" : [";
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (i) out += ", ";
        out += "{ \"box\" : { \"zolclass\" : \"newobj\", \"text\" : \"" + boxes[i] + "\" } }";
    }
    return out + "] } }\n";
}

const std::string probe_patcher = patcher_of({"zol_deviceprobe"});

// What the probe box saw of the load when the device's patcher made it.
struct Seen {
    int made = 0;
    t_symbol *name = nullptr;
    bool has_kind = false;
    t_atom_long kind = 0;
    t_object *prototype = nullptr;  // a table in every test
    t_symbol *mark = nullptr;       // the "zolmark" entry the patcher took from the table
    t_atom_long volume = 0;
    t_symbol *file = nullptr;
    bool definer = false;
    t_object *definer_value = nullptr;
};
Seen seen;

t_class *probe_class = nullptr;

void *probe_new(t_symbol *, int32_t, void *) noexcept
{
    ++seen.made;
    if (t_dictionary *load = eventcontext_getdeviceload()) {
        dictionary_getsym(load, gensym("name"), &seen.name);
        seen.has_kind =
            dictionary_getlong(load, gensym("azodtype"), &seen.kind) == ZOL_ERR_NONE;
    }
    // The patcher being built took the bound table's entries into its own storage.
    t_object *patcher = gensym("#P")->s_thing;
    object_obex_lookup(patcher, gensym("##obexprototype##"), &seen.prototype);
    if (seen.prototype) {
        object_obex_lookuplong(patcher, gensym("###pluginvol###"), &seen.volume);
        object_obex_lookupsym(patcher, gensym("###pluginfilename###"), &seen.file);
        object_obex_lookupsym(patcher, gensym("zolmark"), &seen.mark);
        seen.definer = object_obex_lookup(patcher, gensym("##attributedefiner##"),
                                          &seen.definer_value) == ZOL_ERR_NONE;
    }
    return object_alloc(probe_class);
}

// The application's stand-in answer to the version question, and what it was asked.
struct Asked {
    t_atom_long major, minor, revision;
};
std::vector<Asked> asked;
t_ptr_int version_answer = 0;

void *checkversion_standin(t_object *, t_atom_long major, t_atom_long minor,
                           t_atom_long revision) noexcept
{
    asked.push_back({major, minor, revision});
    return reinterpret_cast<void *>(version_answer);
}

std::string text_of(t_handle h)
{
    return h ? std::string(*h, sysmem_handlesize(h)) : std::string("(none)");
}

class DeviceLoader : public testing::Test {
protected:
    void SetUp() override
    {
        if (!probe_class) {
            probe_class = class_new("zol_deviceprobe", as_method(probe_new), nullptr,
                                    sizeof(t_object), nullptr, ZOL_ARG_GIMME, 0);
            class_register(gensym("box"), probe_class);
        }
        seen = Seen{};
        asked.clear();
        version_answer = 0;
        path = path_folderid(folder.path().c_str(), 0);
        ASSERT_NE(0, path);
    }
    void TearDown() override { jpatcher_closedocuments(); }
    void write(const std::string &name, const std::string &bytes) const
    {
        folder.addFile(name, bytes);
    }
    TempFolder folder;
    int16_t path = 0;
};

// Every one of these ends the search cleanly: no data, no patcher, nothing made.
TEST_F(DeviceLoader, BadFilesHoldNoPatcher)
{
    const std::string kind = chunk("ampf", "aaaa");
    struct Case { const char *file; std::string bytes; };
    const Case cases[] = {
        {"empty.azod", ""},
        {"cut_header.azod", "am"},
        {"no_kind.azod", chunk("ptch", probe_patcher)},
        {"patch_first.azod", chunk("ptch", probe_patcher) + kind},
        {"kind_only.azod", kind},
        {"cut_data.azod", kind + chunk_claiming("ptch", 100, "{ \"patcher\"")},
        {"cut_length.azod", kind + std::string("ptch\x10\x00", 6)},
        {"oversize.azod",
         kind + chunk_claiming("ptch", static_cast<uint32_t>(probe_patcher.size() + 1),
                               probe_patcher)},
        {"huge_kind.azod", chunk_claiming("ampf", 0xffffffffu, "aaaa") +
                               chunk("ptch", probe_patcher)},
        {"huge_skipped.azod", chunk_claiming("junk", 0xffffffffu, "") + kind +
                                  chunk("ptch", probe_patcher)},
        {"huge_patch.azod", kind + chunk_claiming("ptch", 0xffffffffu, probe_patcher)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        write(c.file, c.bytes);
        t_handle data = reinterpret_cast<t_handle>(1);
        EXPECT_EQ(ZOL_ERR_GENERIC, loader_loadazod_tohandle(c.file, path, &data));
        EXPECT_EQ(nullptr, data);
        t_atom_long loadbangs = loader_loadbangcount();
        EXPECT_EQ(nullptr, loader_loadpatcherfile(c.file, path, device_type, 0, nullptr, 1));
        EXPECT_EQ(loadbangs, loader_loadbangcount());
        EXPECT_EQ(0, seen.made);
    }
    t_handle data = nullptr;
    EXPECT_EQ(ZOL_ERR_GENERIC, loader_loadazod_tohandle("absent.azod", path, &data));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, loader_loadazod_tohandle(nullptr, path, &data));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, loader_loadazod_tohandle("empty.azod", path, nullptr));
    EXPECT_EQ(nullptr, eventcontext_getdeviceload());
}

// Other chunks are skipped, the first 'ptch' after the kind is taken whole, and only the three
// known kinds reach the load's dictionary.
TEST_F(DeviceLoader, PatchDataFollowsTheKindChunk)
{
    struct Case { const char *file; std::string bytes; std::string data; t_fourcc kind; };
    const Case cases[] = {
        {"skips.azod",
         chunk("junk", "xyz") + chunk("ampf", "mmmm and more") + chunk("more", "12345") +
             chunk("ptch", "first") + chunk("ptch", "second"),
         "first", ZOL_FOURCC('m', 'm', 'm', 'm')},
        {"instrument.azod", chunk("ampf", "iiii") + chunk("ptch", "x"), "x",
         ZOL_FOURCC('i', 'i', 'i', 'i')},
        {"audio.azod", chunk("ampf", "aaaa") + chunk("ptch", "x"), "x",
         ZOL_FOURCC('a', 'a', 'a', 'a')},
        {"unknown_kind.azod", chunk("ampf", "zzzz") + chunk("ptch", "y"), "y", 0},
        {"short_kind.azod", chunk("ampf", "aa") + chunk("ptch", "z"), "z", 0},
        {"empty_patch.azod", chunk("ampf", "iiii") + chunk("ptch", ""), "",
         ZOL_FOURCC('i', 'i', 'i', 'i')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        write(c.file, c.bytes);
        t_dictionary *load = dictionary_new();
        ASSERT_NE(nullptr, eventcontext_begin(ZOL_EVENT_LOADING, ZOL_EVENT_VARIANT_AZOD, 0,
                                              reinterpret_cast<t_object *>(load)));
        t_handle data = nullptr;
        EXPECT_EQ(ZOL_ERR_NONE, loader_loadazod_tohandle(c.file, path, &data));
        eventcontext_end();
        EXPECT_EQ(c.data, text_of(data));
        t_atom_long kind = 0;
        bool stored = dictionary_getlong(load, gensym("azodtype"), &kind) == ZOL_ERR_NONE;
        EXPECT_EQ(c.kind != 0, stored);
        EXPECT_EQ(static_cast<t_atom_long>(c.kind), kind);
        object_free(load);
        if (data) sysmem_freehandle(data);

        // Outside a device load the data is read all the same.
        data = nullptr;
        EXPECT_EQ(ZOL_ERR_NONE, loader_loadazod_tohandle(c.file, path, &data));
        EXPECT_EQ(c.data, text_of(data));
        if (data) sysmem_freehandle(data);
    }
}

TEST_F(DeviceLoader, ADeviceLoadsItsPatcherInsideADeviceLoad)
{
    write("dev.azod", chunk("ampf", "mmmm") + chunk("ptch", probe_patcher));
    t_symbol *binding = gensym("##nextobexprototype##");
    t_hashtab *outer = hashtab_new(0);
    binding->s_thing = reinterpret_cast<t_object *>(outer);
    t_atom_long loadbangs = loader_loadbangcount();

    ConsoleCapture console;
    t_object *device = loader_loadpatcherfile("dev.azod", path, device_type, 0, nullptr, 1);
    ASSERT_TRUE(jpatcher_is(device));
    EXPECT_TRUE(console.lines().empty()) << console.joined();
    EXPECT_EQ(1, jpatcher_boxcount(device));
    EXPECT_EQ(loadbangs + 1, loader_loadbangcount());  // a top-level load

    ASSERT_EQ(1, seen.made);
    EXPECT_EQ(gensym("dev.azod"), seen.name);
    EXPECT_TRUE(seen.has_kind);
    EXPECT_EQ(static_cast<t_atom_long>(ZOL_FOURCC('m', 'm', 'm', 'm')), seen.kind);
    ASSERT_NE(nullptr, seen.prototype);
    EXPECT_NE(reinterpret_cast<t_object *>(outer), seen.prototype);

    // Gone with the load: the context, its dictionary and the table's binding.
    EXPECT_EQ(nullptr, eventcontext_getdeviceload());
    EXPECT_EQ(reinterpret_cast<t_object *>(outer), binding->s_thing);
    binding->s_thing = nullptr;
    object_free(outer);
    object_free(device);
}

// The device's patchers see the table while they are made: the file's folder and name, and an
// attribute definer entry that names no object.
TEST_F(DeviceLoader, ThePropertyTableNamesTheDeviceFile)
{
    write("table.azod", chunk("ampf", "aaaa") + chunk("ptch", probe_patcher));
    t_object *device = fileload("table.azod", path);
    ASSERT_TRUE(jpatcher_is(device));
    ASSERT_EQ(1, seen.made);
    EXPECT_EQ(path, seen.volume);
    EXPECT_EQ(gensym("table.azod"), seen.file);
    EXPECT_TRUE(seen.definer);
    EXPECT_EQ(nullptr, seen.definer_value);
}

TEST_F(DeviceLoader, OpenedByTheUserAsADocument)
{
    write("opened.azod", chunk("ampf", "iiii") + chunk("ptch", probe_patcher));
    EXPECT_EQ(1, loader_openfile("opened.azod", path));
    EXPECT_EQ(1, jpatcher_documentcount());
    EXPECT_EQ(1, seen.made);
    EXPECT_EQ(gensym("opened.azod"), seen.name);
}

// Only a device that names the version it was saved with is asked about, missing parts
// standing for 5.1.8; a nonzero answer refuses it.
TEST_F(DeviceLoader, TheApplicationIsAskedAboutTheSavingVersion)
{
    ReceiverStandIn stand_in("checkpatcherversion", as_method(checkversion_standin),
                             ZOL_ARG_CANT);
    struct Case {
        const char *label;
        std::string version;  // the "appversion" entry, empty for none
        std::vector<t_atom_long> want;  // major, minor, revision asked; empty: not asked
        t_ptr_int answer;
    };
    const Case cases[] = {
        {"all given", "{ \"major\" : 9, \"minor\" : 2, \"revision\" : 4 }", {9, 2, 4}, 0},
        {"no minor", "{ \"major\" : 8, \"revision\" : 3 }", {8, 1, 3}, 0},
        {"none given", "{ }", {5, 1, 8}, 0},
        {"no version", "", {}, 0},
        {"refused", "{ \"major\" : 12 }", {12, 1, 8}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        seen = Seen{};
        asked.clear();
        version_answer = c.answer;
        std::string extra = c.version.empty() ? "" : "\"appversion\" : " + c.version + ", ";
        write("versioned.azod",
              chunk("ampf", "aaaa") + chunk("ptch", patcher_of({"zol_deviceprobe"}, extra)));
        t_object *device =
            loader_loadpatcherfile("versioned.azod", path, device_type, 0, nullptr, 1);
        if (c.want.empty()) {
            EXPECT_TRUE(asked.empty());
        } else {
            ASSERT_EQ(1u, asked.size());
            EXPECT_EQ(c.want, (std::vector<t_atom_long>{asked[0].major, asked[0].minor,
                                                         asked[0].revision}));
        }
        EXPECT_EQ(c.answer == 0, device != nullptr);
        EXPECT_EQ(c.answer == 0 ? 1 : 0, seen.made);  // a refused device makes nothing
        if (device) object_free(device);
    }
}

// The application's own answer lets every device load.
TEST_F(DeviceLoader, TheApplicationLetsNewerDevicesLoad)
{
    const std::string text =
        patcher_of({"zol_deviceprobe"}, "\"appversion\" : { \"major\" : 99 }, ");
    t_object *device = lowload_jpatcher_fromazod_data(gensym("new.azod"), text.c_str(),
                                                      text.size(), nullptr);
    ASSERT_TRUE(jpatcher_is(device));
    EXPECT_EQ(1, seen.made);
    object_free(device);
}

TEST_F(DeviceLoader, ThePrototypeIsBoundForTheLoadAndPutBack)
{
    t_symbol *binding = gensym("##nextobexprototype##");
    t_hashtab *outer = hashtab_new(0);
    t_hashtab *table = hashtab_new(0);
    hashtab_storesym(table, gensym("zolmark"), gensym("here"));
    binding->s_thing = reinterpret_cast<t_object *>(outer);

    t_object *patcher = lowload_jpatcher_frombuffer_withobexprototype(
        probe_patcher.c_str(), probe_patcher.size(), table);
    ASSERT_TRUE(jpatcher_is(patcher));
    EXPECT_EQ(gensym("here"), seen.mark);
    EXPECT_EQ(reinterpret_cast<t_object *>(outer), binding->s_thing);
    object_free(patcher);

    // A text that is no patcher still puts the binding back.
    {
        ConsoleCapture console;
        const std::string bad = "{ \"patcher\" : [";
        EXPECT_EQ(nullptr,
                  lowload_jpatcher_frombuffer_withobexprototype(bad.c_str(), bad.size(), table));
        EXPECT_EQ(reinterpret_cast<t_object *>(outer), binding->s_thing);
    }

    // Device data without a table is offered an empty one of its own.
    seen = Seen{};
    patcher = lowload_jpatcher_fromazod_data(gensym("plain.azod"), probe_patcher.c_str(),
                                             probe_patcher.size(), nullptr);
    ASSERT_TRUE(jpatcher_is(patcher));
    ASSERT_NE(nullptr, seen.prototype);
    EXPECT_NE(reinterpret_cast<t_object *>(outer), seen.prototype);
    EXPECT_EQ(reinterpret_cast<t_object *>(outer), binding->s_thing);
    object_free(patcher);

    binding->s_thing = nullptr;
    object_free(table);
    object_free(outer);
}

TEST_F(DeviceLoader, CollectiveDataIsNotOpened)
{
    ReceiverStandIn stand_in("checkpatcherversion", as_method(checkversion_standin),
                             ZOL_ARG_CANT);
    write("frozen.azod", chunk("ampf", "aaaa") + chunk("ptch", "zx@c" + probe_patcher));
    ConsoleCapture console;
    EXPECT_EQ(nullptr, loader_loadpatcherfile("frozen.azod", path, device_type, 0, nullptr, 1));
    auto lines = console.lines();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("frozen.azod: error opening file", lines[0].text);
    EXPECT_EQ(POST_KIND_ERROR, lines[0].kind);
    EXPECT_EQ(0, seen.made);
    EXPECT_TRUE(asked.empty());
}

// Abstractions used many times in a device are parsed once; a bulk load open around the device
// keeps its parsed documents.
TEST_F(DeviceLoader, AbstractionsAreParsedOnce)
{
    write("zol_devabs.zolpat", patcher_of({}));
    path_addpath(path, 0, 0);
    write("many.azod", chunk("ampf", "aaaa") +
                           chunk("ptch", patcher_of({"zol_devabs", "zol_devabs", "zol_devabs"})));
    t_atom_long parses = loader_parsecount();
    t_object *device = fileload("many.azod", path);
    ASSERT_TRUE(jpatcher_is(device));
    EXPECT_EQ(3, jpatcher_boxcount(device));
    EXPECT_EQ(parses + 2, loader_parsecount());  // the device, then its abstraction once

    jpatcher_bulk_load_begin();
    parses = loader_parsecount();
    t_object *first = jpatcher_load("zol_devabs.zolpat", path, 0, nullptr);
    t_object *again = fileload("many.azod", path);
    t_object *second = jpatcher_load("zol_devabs.zolpat", path, 0, nullptr);
    jpatcher_bulk_load_end();
    EXPECT_EQ(parses + 2, loader_parsecount());  // the abstraction once, the device once
    EXPECT_NE(nullptr, again);
    if (first) object_free(first);
    if (second) object_free(second);
    path_removepath(path);
}

}  // namespace loaddevice_test
}  // namespace
