// SPDX-License-Identifier: GPL-3.0-or-later
/* The hub's restore cycle: what a parameter falls back to when the source omits it (plain mode,
   a host device restoring twice), stored blobs with their rounding and size limit, the value
   dictionary and its JSON form, the preset end and its query, and the misuses of the cycle. */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "params/hub_fixture.h"
#include "params/host_doubles.h"
#include "params/param_hub_record.h"
#include "support/console_capture.h"
#include "zol_atomarray.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_eventcontext.h"
#include "zol_hashtab.h"
#include "zol_sysmem.h"

namespace {
namespace param_hub_restore_test {

using hub_fixture::as_int;
using hub_fixture::Holder;
using hub_fixture::Param;
using hub_fixture::word;
using owned_object::Owned;

fake_owner::Owner *owner_of(t_param_object *p)
{
    return reinterpret_cast<fake_owner::Owner *>(p->owner);
}

double value_of(t_param_object *p)
{
    return owner_of(p)->value;
}

// A record whose owner shows its value as "valueof", as a box in parameter mode does.
t_param_object *add_valued(Holder &h, const Param &made)
{
    t_param_object *p = h.add(made);
    if (p) fake_owner::give_valueof(owner_of(p));
    return p;
}

void set_initial(t_param_object *p, double v)
{
    t_atom a;
    atom_setfloat(&a, v);
    if (p->parameter_initial) object_free(p->parameter_initial);
    p->parameter_initial = atomarray_new(1, &a);
    p->parameter_initial_enable = 1;
}

t_ptr_int send(t_object *hub, const char *message, void *a = nullptr)
{
    return as_int(object_method(hub, gensym(message), a));
}

// An empty value dictionary: a cycle in which the source says nothing.
void restore_nothing(t_object *hub)
{
    t_dictionary *d = dictionary_new();
    EXPECT_EQ(0, send(hub, "restoreparamsfromdictionary", d));
    object_free(d);
}

// In the plain mode an omitted parameter keeps its value unless it has an initial value;
// "quicksetup" applies the initial values in hub order.
TEST(ParamHubRestore, PlainModeFallsBackOnlyToInitialValues)
{
    Holder h;
    t_param_object *kept = add_valued(h, {"kept", 2});
    t_param_object *later = add_valued(h, {"later", 3});
    t_param_object *first = add_valued(h, {"first", 1});
    ASSERT_NE(nullptr, first);
    set_initial(later, 20);
    set_initial(first, 10);
    h.gatherSwap();
    owner_of(kept)->value = 5;
    owner_of(later)->value = 7;
    owner_of(first)->value = 8;
    fake_owner::pushed().clear();
    send(h.hub(), "quicksetup");
    EXPECT_EQ((std::vector<double>{10, 20}), fake_owner::pushed());  // hub order
    EXPECT_EQ(5.0, value_of(kept));
    owner_of(later)->value = 1;
    restore_nothing(h.hub());
    EXPECT_EQ(5.0, value_of(kept));
    EXPECT_EQ(20.0, value_of(later));
}

struct Device {
    Owned<host_doubles::Interface> plug{
        static_cast<host_doubles::Interface *>(object_alloc(host_doubles::interface_class()))};
    Owned<host_doubles::Host> device;
    t_object *holder;
    Device(t_object *h, t_class *kind) : device(static_cast<host_doubles::Host *>(object_alloc(kind))),
                                         holder(h)
    {
        plug->plugcontext = 1;
        object_obex_storeflags(holder, gensym("##pluginterface##"), &plug->ob, ZOL_OBJ_FLAG_REF);
        object_obex_storeflags(holder, gensym("##plugdevice##"), &device->ob, ZOL_OBJ_FLAG_REF);
    }
    ~Device()
    {
        object_obex_storeflags(holder, gensym("##pluginterface##"), nullptr, ZOL_OBJ_FLAG_REF);
        object_obex_storeflags(holder, gensym("##plugdevice##"), nullptr, ZOL_OBJ_FLAG_REF);
    }
};

// A File parameter's value: the path symbol it was last given, kept in the owner's annotation
// text, which nothing else here reads.
t_symbol *&path_of(t_param_object *p)
{
    return owner_of(p)->annotation;
}

t_zol_err file_get(fake_owner::Owner *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    atom_setsym(*av, x->annotation);
    *ac = 1;
    return ZOL_ERR_NONE;
}

t_zol_err file_set(fake_owner::Owner *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac >= 1 && av && atom_gettype(av) == atomtype_sym) x->annotation = atom_getsym(av);
    return ZOL_ERR_NONE;
}

// A host device that restores twice: the second cycle records no defaults, so what its state
// omits keeps its value, except a File parameter, which goes back to its own path.
TEST(ParamHubRestore, AHostDevicesSecondRestoreRecordsNoDefaults)
{
    Holder h;
    Device host(h.holderObject(), host_doubles::stage_class());
    t_param_object *a = add_valued(h, {"a", 0});
    t_param_object *b = add_valued(h, {"b", 1});
    t_param_object *f = add_valued(h, {"f", 2, PARAM_TYPE_FILE});
    ASSERT_NE(nullptr, f);
    object_deleteattr(f->owner, gensym("valueof"));
    object_addattr(f->owner, attr_offset_new("valueof", gensym("atom"), 0, as_method(file_get),
                                             as_method(file_set), 0));
    h.gatherSwap();
    const auto restore = [&](std::vector<std::pair<t_atom_long, double>> values) {
        object_method(h.hub(), gensym("beginrestore"));
        for (auto [index, v] : values)
            EXPECT_EQ(0, param_hub_setautomationvalue(h.hub(), index, v, 0, 0, nullptr));
        object_method(h.hub(), gensym("endrestore"));
    };
    restore({{0, 50}, {1, 60}});
    EXPECT_EQ(50.0, value_of(a));
    EXPECT_EQ(60.0, value_of(b));
    f->parameter_fileref_path = gensym("/sounds/kick.wav");
    path_of(f) = gensym("/sounds/other.wav");
    restore({{1, 70}});
    EXPECT_EQ(50.0, value_of(a));
    EXPECT_EQ(70.0, value_of(b));
    EXPECT_EQ(gensym("/sounds/kick.wav"), path_of(f));
    // A cycle that recorded nothing applies nothing, not even the File's own path.
    path_of(f) = gensym("/sounds/other.wav");
    restore({});
    EXPECT_EQ(gensym("/sounds/other.wav"), path_of(f));
}

// The blob of a stored Int parameter comes back rounded half away from zero; bytes handed out
// inside a restore are those "setblob" gave, each block the caller's own.
TEST(ParamHubRestore, StoredBlobsRoundAndRoundTrip)
{
    Holder h;
    t_param_object *s = add_valued(h, {"s", 0, PARAM_TYPE_INT, 1});
    ASSERT_NE(nullptr, s);
    h.gatherSwap();
    struct Case {
        const char *text;
        double want;
    };
    for (const Case &c : {Case{"{ \"s\" : [ 2.5 ] }", 3}, Case{"{ \"s\" : [ -2.5 ] }", -3},
                          Case{"{ \"s\" : [ 4.4 ] }", 4}}) {
        SCOPED_TRACE(c.text);
        owner_of(s)->value = 0;
        object_method(h.hub(), gensym("beginrestore"));
        object_method(h.hub(), gensym("setblob"), c.text, word(std::strlen(c.text)));
        char *one = nullptr, *two = nullptr;
        t_ptr_size n1 = 0, n2 = 0;
        EXPECT_EQ(0, as_int(object_method(h.hub(), gensym("getblob"), &one, &n1)));
        EXPECT_EQ(0, as_int(object_method(h.hub(), gensym("getblob"), &two, &n2)));
        ASSERT_NE(nullptr, one);
        ASSERT_NE(nullptr, two);
        EXPECT_EQ(std::string(c.text), std::string(one, n1));  // the first is still whole
        EXPECT_EQ(std::string(one, n1), std::string(two, n2));
        sysmem_freeptr(one);
        sysmem_freeptr(two);
        EXPECT_EQ(0.0, value_of(s));  // applied at the end only
        object_method(h.hub(), gensym("endrestore"));
        EXPECT_EQ(c.want, value_of(s));
    }
    // Outside a restore: bytes of the stored values, and bytes given are set at once.
    char *bytes = nullptr;
    t_ptr_size length = 0;
    ASSERT_EQ(0, as_int(object_method(h.hub(), gensym("getblob"), &bytes, &length)));
    ASSERT_NE(nullptr, bytes);
    owner_of(s)->value = 9;
    object_method(h.hub(), gensym("setblob"), bytes, word(static_cast<t_ptr_int>(length)));
    EXPECT_EQ(4.0, value_of(s));
    sysmem_freeptr(bytes);
    EXPECT_EQ(-1, as_int(object_method(h.hub(), gensym("getblob"), nullptr, &length)));
}

// Bytes that are no state, or more than a host may hand over, change nothing.
TEST(ParamHubRestore, BadBlobsApplyNothing)
{
    Holder h;
    t_param_object *s = add_valued(h, {"s", 0, PARAM_TYPE_INT, 1});
    ASSERT_NE(nullptr, s);
    h.gatherSwap();
    owner_of(s)->value = 6;
    ConsoleCapture capture;
    const std::string garbage = "\x01\x02{ not json";
    for (const char *text : {garbage.c_str(), "[ 1, 2 ]", "{ \"s\" : \"many\" }", "{ \"t\" : [ 1 ] }"}) {
        SCOPED_TRACE(text);
        object_method(h.hub(), gensym("setblob"), text, word(std::strlen(text)));
        EXPECT_EQ(6.0, value_of(s));
    }
    const char small[] = "{ \"s\" : [ 1 ] }";
    object_method(h.hub(), gensym("setblob"), small, word(t_ptr_int{1} << 40));  // never read
    EXPECT_EQ(6.0, value_of(s));
    EXPECT_EQ(1u, capture.count("parameter state of 1099511627776 bytes refused: more than "
                                "67108864"));
    char *none = nullptr;
    t_ptr_size length = 0;
    Holder empty;
    empty.gatherSwap();
    EXPECT_EQ(-1, as_int(object_method(empty.hub(), gensym("getblob"), &none, &length)));
    EXPECT_EQ(nullptr, none);
}

// The values by long name and back, as a dictionary, as JSON text and as a patcher's value
// dictionary; what is not one object, or not a number, is refused or skipped.
TEST(ParamHubRestore, ValueDictionariesRoundTrip)
{
    Holder h;
    t_param_object *a = add_valued(h, {"a", 0});
    t_param_object *b = add_valued(h, {"b", 1});
    ASSERT_NE(nullptr, b);
    h.gatherSwap();
    param_hub_setautomationvalue(h.hub(), 0, 30, 0, 0, nullptr);
    param_hub_setautomationvalue(h.hub(), 1, 60, 0, 0, nullptr);
    ASSERT_EQ(30.0, value_of(a));
    t_handle text = nullptr;
    ASSERT_EQ(0, send(h.hub(), "saveparamstojson", &text));
    ASSERT_NE(nullptr, text);
    t_handle taken = text;
    EXPECT_EQ(-1, send(h.hub(), "saveparamstojson", &taken));  // only into a null handle
    EXPECT_EQ(text, taken);
    t_dictionary *values = dictionary_new();
    ASSERT_EQ(0, send(h.hub(), "getvaluedictionary", values));
    param_hub_setautomationvalue(h.hub(), 0, 1, 0, 0, nullptr);
    param_hub_setautomationvalue(h.hub(), 1, 2, 0, 0, nullptr);
    ASSERT_EQ(0, send(h.hub(), "restoreparamsfromjson", *text));
    EXPECT_EQ(30.0, value_of(a));
    EXPECT_EQ(60.0, value_of(b));
    sysmem_freehandle(text);
    param_hub_setautomationvalue(h.hub(), 0, 1, 0, 0, nullptr);
    ASSERT_EQ(0, send(h.hub(), "setvaluedictionary", values));
    EXPECT_EQ(30.0, value_of(a));
    object_free(values);
    t_dictionary *without = dictionary_new();
    EXPECT_EQ(-1, send(h.hub(), "setvaluedictionary", without));
    object_free(without);
    for (const char *bad : {"[ 30, 60 ]", "{ \"a\" : ", "", "12"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(-1, send(h.hub(), "restoreparamsfromjson", const_cast<char *>(bad)));
        EXPECT_EQ(30.0, value_of(a));
    }
    EXPECT_EQ(-1, send(h.hub(), "restoreparamsfromjson", nullptr));
    {
        ConsoleCapture capture;
        std::string huge(64u << 20, ' ');
        huge += "{ \"a\" : 3 }";
        EXPECT_EQ(-1, send(h.hub(), "restoreparamsfromjson", huge.data()));
        EXPECT_EQ(30.0, value_of(a));
        EXPECT_EQ(1u, capture.count("parameter text refused: more than 67108864 bytes"));
    }
    // A wrongly typed entry is skipped, the others taken.
    ASSERT_EQ(0, send(h.hub(), "restoreparamsfromjson",
                      const_cast<char *>("{ \"a\" : \"loud\", \"b\" : 12 }")));
    EXPECT_EQ(30.0, value_of(a));
    EXPECT_EQ(12.0, value_of(b));
}

// The three misuses of the cycle are told on the debugger output; the dropped cycle applies
// nothing and leaves no cycle behind.
TEST(ParamHubRestore, MisusesAreToldAndChangeNothing)
{
    Holder h;
    t_param_object *a = add_valued(h, {"a", 0});
    ASSERT_NE(nullptr, a);
    h.gatherSwap();
    ConsoleCapture capture;
    object_method(h.hub(), gensym("endrestore"));
    EXPECT_EQ(1u, capture.debugCount(
                      "param hub restore -- end restore called without begin: THIS IS BAD\n"));
    object_method(h.hub(), gensym("beginrestore"));
    param_hub_setautomationvalue(h.hub(), 0, 40, 0, 0, nullptr);
    object_method(h.hub(), gensym("beginrestore"));
    EXPECT_EQ(1u, capture.debugCount("param hub restore -- recursive restore: THIS IS BAD\n"));
    object_method(h.hub(), gensym("endrestore"));
    EXPECT_EQ(0.0, value_of(a));  // the first cycle's value went with it
    object_method(h.hub(), gensym("beginrestore"));
    param_hub_setautomationvalue(h.hub(), 0, 40, 0, 0, nullptr);
    object_method(h.hub(), gensym("endrestorepreset_invalid"));
    EXPECT_EQ(0.0, value_of(a));
    EXPECT_EQ(0, param_hub_inrestore(h.hub()));
    object_method(h.hub(), gensym("endrestore"));
    EXPECT_EQ(2u, capture.debugCount(
                      "param hub restore -- end restore called without begin: THIS IS BAD\n"));
}

// The end of a host preset is known to what its values reach, and only there.
TEST(ParamHubRestore, APresetsEndIsKnownWhileItApplies)
{
    Holder h;
    Device host(h.holderObject(), host_doubles::stage_class());
    t_param_object *a = add_valued(h, {"a", 0});
    ASSERT_NE(nullptr, a);
    h.gatherSwap();
    static t_object *hub = nullptr;
    static std::vector<t_ptr_int> *asked = nullptr;
    std::vector<t_ptr_int> answers;
    hub = h.hub();
    asked = &answers;
    fake_owner::on_push() = [](fake_owner::Owner *) {
        asked->push_back(as_int(object_method(hub, gensym("is_in_endrestorepreset"))));
    };
    object_method(h.hub(), gensym("beginrestore"));
    param_hub_setautomationvalue(h.hub(), 0, 90, 0, 0, nullptr);
    object_method(h.hub(), gensym("endrestorepreset"));
    object_method(h.hub(), gensym("beginrestore"));
    param_hub_setautomationvalue(h.hub(), 0, 91, 0, 0, nullptr);
    object_method(h.hub(), gensym("endrestore"));
    fake_owner::on_push() = nullptr;
    EXPECT_EQ((std::vector<t_ptr_int>{1, 0}), answers);
    EXPECT_EQ(0, send(h.hub(), "is_in_endrestorepreset"));
    EXPECT_EQ(91.0, value_of(a));
}

// "backtodefault" gives every parameter with an initial value that value; "blobtest" hands the
// stored values out and back inside one cycle, changing nothing.
TEST(ParamHubRestore, BackToDefaultAndTheBlobTest)
{
    Holder h;
    t_param_object *a = add_valued(h, {"a", 0});
    t_param_object *s = add_valued(h, {"s", 1, PARAM_TYPE_INT, 1});
    ASSERT_NE(nullptr, s);
    set_initial(a, 12);
    h.gatherSwap();
    owner_of(a)->value = 99;
    owner_of(s)->value = 4;
    send(h.hub(), "backtodefault");
    EXPECT_EQ(12.0, value_of(a));
    EXPECT_EQ(4.0, value_of(s));  // no initial value
    send(h.hub(), "blobtest");
    EXPECT_EQ(4.0, value_of(s));
    EXPECT_EQ(0, param_hub_inrestore(h.hub()));
}

// What the source omits, by mode: a hidden File parameter without initial value records no
// default; at the end it goes back to its own path inside this system's device, and keeps its
// value elsewhere.
TEST(ParamHubRestore, OmittedParametersFallBackByMode)
{
    struct Case {
        const char *label;
        t_class *device;
        const char *want;
    };
    const Case cases[] = {{"plain", nullptr, "/y"},
                          {"tilde", host_doubles::tilde_class(), "/x"},
                          {"host", host_doubles::stage_class(), "/x"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Holder h;
        std::unique_ptr<Device> device;
        if (c.device) device = std::make_unique<Device>(h.holderObject(), c.device);
        t_param_object *a = add_valued(h, {"a", 0});
        t_param_object *f = add_valued(h, {"f", 1, PARAM_TYPE_FILE, 2});
        ASSERT_NE(nullptr, f);
        object_deleteattr(f->owner, gensym("valueof"));
        object_addattr(f->owner, attr_offset_new("valueof", gensym("atom"), 0,
                                                 as_method(file_get), as_method(file_set), 0));
        h.gatherSwap();
        f->parameter_fileref_path = gensym("/x");
        path_of(f) = gensym("/y");
        object_method(h.hub(), gensym("beginrestore"));
        EXPECT_EQ(0, param_hub_setautomationvalue(h.hub(), 0, 40, 0, 0, nullptr));
        object_method(h.hub(), gensym("endrestore"));
        EXPECT_EQ(40.0, value_of(a));
        EXPECT_EQ(gensym(c.want), path_of(f));
        h.clear();
    }
}

// The restore table's entry for a long name while a cycle runs, or null.
t_atomarray *table_entry(t_object *hub, const char *name)
{
    t_hashtab *table = reinterpret_cast<t_param_hub *>(hub)->restore_table;
    t_object *found = nullptr;
    if (!table || hashtab_lookup(table, gensym(name), &found) != ZOL_ERR_NONE) return nullptr;
    return reinterpret_cast<t_atomarray *>(found);
}

double first_float(t_atomarray *a)
{
    t_atom_long n = 0;
    t_atom *av = nullptr;
    if (a) atomarray_getatoms(a, &n, &av);
    return n > 0 && av ? atom_getfloat(av) : -1;
}

// A host device's first cycle records defaults for stored numbers, hidden parameters with an
// initial value, shown Blobs and shown Files outside the host; a tilde device's for every
// shown parameter, an automated number at its linear position; the plain mode's for initial
// values only.
TEST(ParamHubRestore, TheFirstCycleRecordsDefaultsByMode)
{
    struct Record {
        const char *name;
        int32_t type;
        char invisible;
        bool initial;
    };
    const Record records[] = {{"stored", PARAM_TYPE_FLOAT, 1, false},
                              {"automated", PARAM_TYPE_FLOAT, 0, false},
                              {"hidden_initial", PARAM_TYPE_FLOAT, 2, true},
                              {"hidden", PARAM_TYPE_FLOAT, 2, false},
                              {"blob", PARAM_TYPE_BLOB, 0, false},
                              {"hidden_blob", PARAM_TYPE_BLOB, 2, false},
                              {"file", PARAM_TYPE_FILE, 0, false}};
    struct Case {
        const char *label;
        t_class *device;
        std::vector<std::string> recorded;
    };
    const Case cases[] = {
        {"host", host_doubles::stage_class(), {"stored", "hidden_initial", "blob", "file"}},
        {"tilde", host_doubles::tilde_class(),
         {"stored", "automated", "hidden_initial", "blob", "file"}},
        {"plain", nullptr, {"hidden_initial"}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Holder h;
        std::unique_ptr<Device> device;
        if (c.device) device = std::make_unique<Device>(h.holderObject(), c.device);
        for (const Record &r : records) {
            t_param_object *p = add_valued(h, {r.name, 0, r.type, r.invisible});
            ASSERT_NE(nullptr, p);
            owner_of(p)->value = 63.5;
            p->parameter_exponent = 2;  // the position differs from the value
            if (r.initial) set_initial(p, 9);
        }
        h.gatherSwap();
        object_method(h.hub(), gensym("beginrestore"));
        std::vector<std::string> recorded;
        for (const Record &r : records)
            if (table_entry(h.hub(), r.name)) recorded.emplace_back(r.name);
        EXPECT_EQ(c.recorded, recorded);
        EXPECT_EQ(9.0, first_float(table_entry(h.hub(), "hidden_initial")));
        if (table_entry(h.hub(), "stored")) {
            EXPECT_EQ(63.5, first_float(table_entry(h.hub(), "stored")));  // the value itself
        }
        if (t_atomarray *automated = table_entry(h.hub(), "automated")) {
            const double position = param_object_valuetolinear(h.records[1].get(), 63.5);
            EXPECT_NE(63.5, position);
            EXPECT_DOUBLE_EQ(position, first_float(automated));
        }
        object_method(h.hub(), gensym("endrestore"));
        // A host device records no defaults once it has restored.
        object_method(h.hub(), gensym("beginrestore"));
        if (c.device == host_doubles::stage_class()) {
            EXPECT_EQ(0, hashtab_getsize(reinterpret_cast<t_param_hub *>(h.hub())->restore_table));
        }
        object_method(h.hub(), gensym("endrestore"));
        h.clear();
    }
}

// Where an applied value is set from: its parameter event context, kind, variant and record.
struct Applied {
    int32_t kind = -1;
    int32_t variant = -1;
    void *data = nullptr;
    int count = 0;
};

Applied &applied()
{
    static Applied a;
    return a;
}

void note_applied()
{
    Applied &a = applied();
    ++a.count;
    t_eventcontext *e = eventcontext_get();
    a.kind = e ? e->kind : -1;
    a.variant = e ? e->variant : -1;
    a.data = e ? e->data : nullptr;
}

t_zol_err noted_file_set(fake_owner::Owner *x, t_object *o, int32_t ac, t_atom *av) noexcept
{
    note_applied();
    return file_set(x, o, ac, av);
}

void make_file(t_param_object *f)
{
    object_deleteattr(f->owner, gensym("valueof"));
    object_addattr(f->owner, attr_offset_new("valueof", gensym("atom"), 0, as_method(file_get),
                                             as_method(noted_file_set), 0));
}

// A found entry is applied by kind: a hidden number as its value inside a restore context of
// its own record, a hidden File or a File inside the host as its path in a file context, a File
// being decoded not at all, a stored number as it is, without a context.
TEST(ParamHubRestore, FoundEntriesAreAppliedInTheirContexts)
{
    constexpr int32_t notify = 1 << 28;
    struct Case {
        const char *label;
        int32_t type;
        char invisible;
        bool in_host, decoding;
        int count;
        int32_t variant;  // -1: outside any context
    };
    const Case cases[] = {{"hidden number", PARAM_TYPE_FLOAT, 2, false, false, 1, 0x900 | notify},
                          {"stored number", PARAM_TYPE_FLOAT, 1, false, false, 1, -1},
                          {"hidden File", PARAM_TYPE_FILE, 2, false, false, 1, 0x906 | notify},
                          {"File in the host", PARAM_TYPE_FILE, 0, true, false, 1, 0x906 | notify},
                          {"File being decoded", PARAM_TYPE_FILE, 2, false, true, 0, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Holder h;
        Owned<host_doubles::Host> stage{
            static_cast<host_doubles::Host *>(object_alloc(host_doubles::stage_class()))};
        t_param_object *p = add_valued(h, {"p", 0, c.type, c.invisible});
        ASSERT_NE(nullptr, p);
        const bool file = c.type == PARAM_TYPE_FILE;
        if (file) make_file(p);
        if (c.in_host) p->device = &stage->ob;
        if (c.decoding) object_obex_storeflags(p, gensym("fileref_indecode"), &stage->ob, ZOL_OBJ_FLAG_REF);
        h.gatherSwap();
        t_atom a;
        if (file) atom_setsym(&a, gensym("/restored.wav"));
        else atom_setfloat(&a, 33);
        applied() = Applied{};
        fake_owner::on_push() = [](fake_owner::Owner *) { note_applied(); };
        object_method(h.hub(), gensym("beginrestore"));
        t_hashtab *table = reinterpret_cast<t_param_hub *>(h.hub())->restore_table;
        ASSERT_NE(nullptr, table);
        hashtab_store(table, gensym("p"), reinterpret_cast<t_object *>(atomarray_new(1, &a)));
        object_method(h.hub(), gensym("endrestore"));
        fake_owner::on_push() = nullptr;
        EXPECT_EQ(c.count, applied().count);
        if (c.count && c.variant >= 0) {
            EXPECT_EQ(9, applied().kind);
            EXPECT_EQ(c.variant, applied().variant);
            EXPECT_EQ(static_cast<void *>(p), applied().data);
        } else if (c.count) {
            EXPECT_NE(9, applied().kind);
        }
        if (file) {
            EXPECT_EQ(gensym(c.count ? "/restored.wav" : ""), path_of(p) ? path_of(p) : gensym(""));
        } else {
            EXPECT_EQ(33.0, value_of(p));
        }
        object_obex_storeflags(p, gensym("fileref_indecode"), nullptr, ZOL_OBJ_FLAG_REF);
        p->device = nullptr;
        h.clear();
    }
}

// File references come into a running cycle for File parameters only, as symbols; without a
// cycle there is nowhere to put them.
TEST(ParamHubRestore, FileReferencesNeedACycle)
{
    Holder h;
    t_param_object *f = add_valued(h, {"f", 0, PARAM_TYPE_FILE, 2});
    t_param_object *n = add_valued(h, {"n", 1});
    ASSERT_NE(nullptr, n);
    make_file(f);
    h.gatherSwap();
    t_dictionary *refs = dictionary_new();
    dictionary_appendsym(refs, gensym("f"), gensym("/a.wav"));
    dictionary_appendsym(refs, gensym("n"), gensym("/b.wav"));
    EXPECT_EQ(-1, param_hub_restorefilerefs(h.hub(), refs));
    EXPECT_EQ(-1, param_hub_restorefilerefs(h.hub(), nullptr));
    EXPECT_EQ(-1, param_hub_restorefilerefs(nullptr, refs));
    object_method(h.hub(), gensym("beginrestore"));
    EXPECT_EQ(0, param_hub_restorefilerefs(h.hub(), refs));
    t_atomarray *entry = table_entry(h.hub(), "f");
    ASSERT_NE(nullptr, entry);
    t_atom_long count = 0;
    t_atom *av = nullptr;
    atomarray_getatoms(entry, &count, &av);
    ASSERT_EQ(1, count);
    EXPECT_EQ(gensym("/a.wav"), atom_getsym(av));
    EXPECT_EQ(nullptr, table_entry(h.hub(), "n"));
    object_method(h.hub(), gensym("endrestore"));
    EXPECT_EQ(gensym("/a.wav"), path_of(f));
    object_free(refs);
}

// The stored values and file references travel in the value dictionary and its JSON text
// under "blob" and "fileref", and come back from both.
TEST(ParamHubRestore, BlobsAndFileReferencesTravelInTheValueDictionary)
{
    Holder h;
    t_param_object *a = add_valued(h, {"a", 0});
    t_param_object *s = add_valued(h, {"s", 1, PARAM_TYPE_FLOAT, 1});
    t_param_object *f = add_valued(h, {"f", 2, PARAM_TYPE_FILE, 2});
    ASSERT_NE(nullptr, f);
    make_file(f);
    h.gatherSwap();
    param_hub_setautomationvalue(h.hub(), 0, 30, 0, 0, nullptr);
    owner_of(s)->value = 7.25;
    f->parameter_fileref_path = gensym("/sounds/kick.wav");
    t_dictionary *d = dictionary_new();
    ASSERT_EQ(0, send(h.hub(), "saveparamstodictionary", d));
    int32_t n = 0;
    t_atom *av = nullptr;
    t_object *blob = nullptr, *fileref = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getdictionary(d, gensym("blob"), &blob));
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getdictionary(d, gensym("fileref"), &fileref));
    ASSERT_EQ(ZOL_ERR_NONE,
              dictionary_getatoms(reinterpret_cast<t_dictionary *>(blob), gensym("s"), &n, &av));
    ASSERT_EQ(1, n);
    EXPECT_EQ(7.25, atom_getfloat(av));
    EXPECT_FALSE(dictionary_hasentry(reinterpret_cast<t_dictionary *>(blob), gensym("a")));
    t_symbol *ref = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE,
              dictionary_getsym(reinterpret_cast<t_dictionary *>(fileref), gensym("f"), &ref));
    EXPECT_EQ(gensym("/sounds/kick.wav"), ref);
    t_handle text = nullptr;
    ASSERT_EQ(0, send(h.hub(), "saveparamstojson", &text));
    ASSERT_NE(nullptr, text);
    struct Source {
        const char *label;
        std::function<void()> restore;
    };
    const Source sources[] = {
        {"dictionary", [&] { EXPECT_EQ(0, send(h.hub(), "restoreparamsfromdictionary", d)); }},
        {"JSON", [&] { EXPECT_EQ(0, send(h.hub(), "restoreparamsfromjson", *text)); }}};
    for (const Source &src : sources) {
        SCOPED_TRACE(src.label);
        owner_of(s)->value = 1;
        path_of(f) = gensym("/elsewhere.wav");
        param_hub_setautomationvalue(h.hub(), 0, 2, 0, 0, nullptr);
        src.restore();
        EXPECT_EQ(30.0, value_of(a));
        EXPECT_EQ(7.25, value_of(s));
        EXPECT_EQ(gensym("/sounds/kick.wav"), path_of(f));
    }
    sysmem_freehandle(text);
    object_free(d);
}

// A stored value holding a dictionary goes out whole through "getblob" and
// "saveparamstodictionary", as often as asked, each copy its holder's own.
TEST(ParamHubRestore, StoredDictionaryValuesGoOutWhole)
{
    Holder h;
    t_param_object *b = h.add({"b", 0, PARAM_TYPE_BLOB});
    ASSERT_NE(nullptr, b);
    h.gatherSwap();
    t_dictionary *value = dictionary_new();
    dictionary_appendlong(value, gensym("k"), 5);
    t_atom a;
    atom_setobj(&a, value);
    param_object_cacheblob(b, 1, &a);
    object_free(value);  // the record keeps its own copy
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        char *bytes = nullptr;
        t_ptr_size length = 0;
        ASSERT_EQ(0, as_int(object_method(h.hub(), gensym("getblob"), &bytes, &length)));
        ASSERT_NE(nullptr, bytes);
        const std::string text(bytes, length);
        sysmem_freeptr(bytes);
        EXPECT_NE(std::string::npos, text.find("\"k\""));
        t_dictionary *d = dictionary_new();
        EXPECT_EQ(0, send(h.hub(), "saveparamstodictionary", d));
        t_object *blob = nullptr;
        dictionary_getdictionary(d, gensym("blob"), &blob);
        if (!blob) object_free(d);
        ASSERT_NE(nullptr, blob);
        int32_t n = 0;
        t_atom *av = nullptr;
        t_atom_long k = 0;
        const bool found =
            dictionary_getatoms(reinterpret_cast<t_dictionary *>(blob), gensym("b"), &n, &av) ==
                ZOL_ERR_NONE &&
            n == 1 && atom_gettype(av) == atomtype_obj &&
            dictionary_getlong(static_cast<t_dictionary *>(atom_getobj(av)), gensym("k"), &k) ==
                ZOL_ERR_NONE;
        object_free(d);
        ASSERT_TRUE(found);
        EXPECT_EQ(5, k);
    }
}

// Saving the names marks the automated parameters clean, and gathers first only without a
// device.
TEST(ParamHubRestore, SavingTheNamesCleansAndGathersOnlyWithoutADevice)
{
    for (const bool with_device : {false, true}) {
        SCOPED_TRACE(with_device);
        Holder h;
        std::unique_ptr<Device> device;
        if (with_device) device = std::make_unique<Device>(h.holderObject(), host_doubles::stage_class());
        t_param_object *a = add_valued(h, {"a", 0});
        ASSERT_NE(nullptr, a);
        h.gatherSwap();
        ASSERT_GE(a->parameter_index, 0);
        a->parameter_dirty = 1;
        ASSERT_NE(nullptr, add_valued(h, {"b", 1}));  // not gathered yet
        t_dictionary *d = dictionary_new();
        object_method(h.hub(), gensym("appendtodictionary"), d);
        EXPECT_EQ(0, a->parameter_dirty);
        EXPECT_TRUE(dictionary_hasentry(d, gensym("parameters")));
        t_atom_long count = -1;
        object_method(h.hub(), gensym("getparamcount"), &count);
        EXPECT_EQ(with_device ? 1 : 2, count);
        object_free(d);
        h.clear();
    }
}

// A value dictionary given to a hub that has not gathered, or whose automation holds a
// placeholder, is applied after a gather; otherwise to the parameters gathered before.
TEST(ParamHubRestore, AValueDictionaryGathersFirstWhenTheCollectionIsNotCurrent)
{
    struct Case {
        const char *label;
        bool gathered, placeholder;
        double want;
    };
    const Case cases[] = {{"never gathered", false, false, 40},
                          {"a placeholder", true, true, 40},
                          {"gathered", true, false, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        Holder h;
        t_param_object *gone = add_valued(h, {"gone", 0});
        ASSERT_NE(nullptr, gone);
        if (c.gathered) h.gatherSwap();
        t_param_object *b = add_valued(h, {"b", 1});
        ASSERT_NE(nullptr, b);
        if (c.placeholder) {
            h.owners.front().reset();  // leaves a placeholder in the automation
            ASSERT_EQ(1, param_hub_hasbogus(h.hub()));
        }
        t_dictionary *values = dictionary_new();
        dictionary_appendfloat(values, gensym("b"), 40);
        t_dictionary *d = dictionary_new();
        dictionary_appenddictionary(d, gensym("parameter_values"), reinterpret_cast<t_object *>(values));
        EXPECT_EQ(0, send(h.hub(), "setvaluedictionary", d));
        EXPECT_EQ(c.want, value_of(b));
        object_free(d);
        if (c.placeholder && object_isnogood(gone)) h.forget(gone);  // the gather freed it
        h.clear();
    }
}

// A cached entry that is one atom comes back as an array of it, once; the cache goes with a
// restore of nothing.
TEST(ParamHubRestore, TheCacheAnswersOtherAtomsAndGoesWithNull)
{
    Holder h;
    t_dictionary *saved = dictionary_new();
    dictionary_appendlong(saved, gensym("obj-1"), 12);
    dictionary_appendsym(saved, gensym("obj-2"), gensym("kept"));
    object_method(h.hub(), gensym("restorefromdictionary"), saved);
    object_free(saved);
    const auto ask = [&h](const char *path) {
        return static_cast<t_atomarray *>(
            object_method(h.hub(), gensym("getcachedvalsforboxpath"), gensym(path), nullptr));
    };
    t_atomarray *one = ask("obj-1");
    ASSERT_NE(nullptr, one);
    t_atom_long n = 0;
    t_atom *av = nullptr;
    atomarray_getatoms(one, &n, &av);
    ASSERT_EQ(1, n);
    EXPECT_EQ(12, atom_getlong(av));
    object_free(one);
    EXPECT_EQ(nullptr, ask("obj-1"));
    object_method(h.hub(), gensym("restorefromdictionary"), nullptr);
    EXPECT_EQ(nullptr, reinterpret_cast<t_param_hub *>(h.hub())->cache);
    EXPECT_EQ(nullptr, ask("obj-2"));
}

}  // namespace param_hub_restore_test
}  // namespace
