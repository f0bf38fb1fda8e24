// SPDX-License-Identifier: GPL-3.0-or-later
/* The hub's restore cycle: what a parameter falls back to when the source omits it (plain mode,
   a host device restoring twice), stored blobs with their rounding and size limit, the value
   dictionary and its JSON form, the preset end and its query, and the misuses of the cycle. */
#include <gtest/gtest.h>

#include <cstring>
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

}  // namespace param_hub_restore_test
}  // namespace
