// SPDX-License-Identifier: GPL-3.0-or-later
/* The JSON writer: the document layout byte for byte (tabs, CR LF, " : ", nested dictionaries
   and arrays), the text of every atom kind and its result, floats, escaping, the output
   handle and its ownership, a dictionary that holds itself, and round trips: read, write and
   read again give the same document, and writing it again gives the same bytes. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "kernel/data/counted_object.h"
#include "kernel/data/dictionary_support.h"
#include "support/atoms.h"
#include "support/console_capture.h"
#include "zol_json.h"
#include "zol_sysmem.h"

namespace {
namespace json_writer_test {

namespace {

t_symbol *sym(const char *name)
{
    return gensym(name);
}

// Owns one jsonwriter and sends it messages by name. The text builds up over the calls, so a test
// that wants one value's text takes a new Writer. Copying is off because both copies would free
// the same object.
class Writer {
public:
    Writer() : x(jsonwriter_new()) {}
    ~Writer() { object_free(x); }
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    void dictionary(t_dictionary *d)
    {
        EXPECT_EQ(nullptr, object_method(x, gensym("writedictionary"), d));
    }
    // Returns the writer's own result as a number, 0 or -1 in the tests below. The text has to be
    // checked apart from it, since a -1 still comes with text.
    t_ptr_int atom(const t_atom &a)
    {
        return reinterpret_cast<t_ptr_int>(object_method(x, gensym("writeatom"), &a));
    }
    // Copies the text out, because the handle stays the writer's and goes with it. The failed
    // expectation does not stop the test, so a null handle is also caught before it is
    // dereferenced.
    std::string text()
    {
        t_handle h = nullptr;
        object_method(x, gensym("getoutput"), &h);
        EXPECT_NE(nullptr, h);
        return h ? std::string(*h) : "";
    }

    t_jsonwriter *x;
};

// A new writer for each call keeps earlier output out of the result. The string is copied out
// before w is destroyed.
std::string written(t_dictionary *d)
{
    Writer w;
    w.dictionary(d);
    return w.text();
}

/* Reads a document, or fails the test. */
DictionaryPtr read(const std::string &text)
{
    // The result's type is not checked before the cast, so the text must have a dictionary at its
    // top. A failed parse is recorded without ending the test and gives a null pointer, which
    // callers have to check before they use it.
    void *reader = jsonreader_new();
    t_atom result{};
    auto err = object_method(reader, gensym("parse"), text.c_str(), &result);
    if (err) {
        // The message is fetched before the reader is freed, as the reader is what holds it.
        char message[256];
        object_method(reader, gensym("errorstring"), nullptr, message);
        ADD_FAILURE() << message;
    }
    object_free(reader);
    return DictionaryPtr(err ? nullptr : reinterpret_cast<t_dictionary *>(result.a_w.w_obj));
}

TEST(JsonWriter, DocumentLayout)
{
    DictionaryPtr d(dictionary_new());
    dictionary_appendlong(d.get(), sym("a"), 1);
    // The inner dictionary is not freed here: once appended it belongs to the outer one and goes
    // with it.
    t_dictionary *b = dictionary_new();
    dictionary_appendlong(b, sym("c"), 2);
    dictionary_appenddictionary(d.get(), sym("b"), reinterpret_cast<t_object *>(b));
    // A nested dictionary writes its own indent, which is why a tab follows the " : " of "b". It
    // also ends its own line after the brace, and the end of the entry's line then shows as an
    // empty one.
    EXPECT_EQ("{\r\n"
              "\t\"a\" : 1,\r\n"
              "\t\"b\" : \t{\r\n"
              "\t\t\"c\" : 2\r\n"
              "\t}\r\n"
              "\r\n"
              "}\r\n",
              written(d.get()));
}

// The opening "[ " and the closing " ]" are written even with nothing between them, so an empty
// array has two spaces. A dictionary in an array sits one level below the array's entry, here at
// two tabs, and since it ends with CR LF the next separator starts a line.
TEST(JsonWriter, ArraysStayOnOneLineAndTheirDictionariesGoDeeper)
{
    DictionaryPtr d(dictionary_new());
    t_atom list[3];
    atom_setlong(&list[0], 1);
    atom_setfloat(&list[1], 2.5);
    atom_setobj(&list[2], string_new("x"));
    dictionary_appendatoms(d.get(), sym("list"), 3, list);
    dictionary_appendatoms(d.get(), sym("empty"), 0, nullptr);
    t_dictionary *inner = dictionary_new();
    dictionary_appendsym(inner, sym("k"), sym("v"));
    t_atom boxes[2];
    atom_setobj(&boxes[0], inner);
    atom_setobj(&boxes[1], dictionary_new());
    dictionary_appendatoms(d.get(), sym("boxes"), 2, boxes);
    dictionary_appenddictionary(d.get(), sym("none"),
                                reinterpret_cast<t_object *>(dictionary_new()));
    EXPECT_EQ("{\r\n"
              "\t\"list\" : [ 1, 2.5, \"x\" ],\r\n"
              "\t\"empty\" : [  ],\r\n"
              "\t\"boxes\" : [ \t\t{\r\n"
              "\t\t\t\"k\" : \"v\"\r\n"
              "\t\t}\r\n"
              ", \t\t{\r\n"
              "\r\n"
              "\t\t}\r\n"
              " ],\r\n"
              "\t\"none\" : \t{\r\n"
              "\r\n"
              "\t}\r\n"
              "\r\n"
              "}\r\n",
              written(d.get()));
}

TEST(JsonWriter, AtomTexts)
{
    int frees = 0;
    counted::Counted *other = counted::make(&frees);
    // A result of -1 goes with the atom kinds the writer has no plain JSON value for, yet each of
    // them still leaves valid text in the output.
    struct Case {
        const char *what;
        t_atom atom;
        const char *text;
        t_ptr_int result;
    };
    t_atom null_symbol;
    atom_setsym(&null_symbol, nullptr);
    const Case cases[] = {
        {"nothing", tag_atom(atomtype_nothing), "null", 0},
        {"integer", long_atom(-5), "-5", 0},
        {"symbol", sym_atom("metro 100"), "\"metro 100\"", 0},
        {"dollar symbol", sym_atom("$"), "\"\\u0024\"", 0},
        {"comma symbol", sym_atom(","), "\"\\u002c\"", 0},
        {"semicolon symbol", sym_atom(";"), "\"\\u003b\"", 0},
        {"null symbol", null_symbol, "\"\"", 0},
        {"semicolon", tag_atom(atomtype_semi), "\";\"", -1},
        {"comma", tag_atom(atomtype_comma), "\",\"", -1},
        {"dollar", tag_atom(atomtype_dollar, 3), "\"$3\"", -1},
        {"dollar symbol atom", dollsym_atom("1-x\""), "\"$1-x\\\"\"", -1},
        {"other object", obj_atom(other), "\"container_test_counted\"", -1},
        {"unknown tag", tag_atom(77), "null", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The capture is made anew for each case, so the count below holds this atom's messages
        // alone.
        ConsoleCapture console;
        Writer w;
        EXPECT_EQ(c.result, w.atom(c.atom));
        EXPECT_EQ(c.text, w.text());
        if (c.atom.a_type == 77) {
            EXPECT_EQ(1u, console.count("jsonwriter_writeatom: unsupported atom type: 77"));
        }
    }
    // Writing the atom did not take the object over, so it is freed here, after the last case that
    // uses it.
    object_free(other);
}

// A value is written with fifteen decimals, then trailing zeros go until one digit is left after
// the point. 0.1 + 0.2 is 0.30000000000000004 as a double, becomes 0.300000000000000 and ends as
// 0.3. The point always stays, which keeps 2.0 distinct from the integer 2.
TEST(JsonWriter, Floats)
{
    struct Case {
        double value;
        const char *text;
    };
    const Case cases[] = {
        {0.1, "0.1"},
        {2.0, "2.0"},
        {-0.5, "-0.5"},
        {0.0, "0.0"},
        {1.0 / 3.0, "0.333333333333333"},
        {0.1 + 0.2, "0.3"},
        {1e20, "100000000000000000000.0"},
        {123456.789, "123456.789000000004307"},  // 15 decimals, not 15 digits
        {1e-20, "0.0"},  // below the 15 decimals of the document form
        // Whole numbers, as the fixed form trims them, the sign of zero kept.
        {-0.0, "-0.0"},
        {-7.0, "-7.0"},
        {-1e-20, "-0.0"},
        {999999999999999.0, "999999999999999.0"},
        {1e15, "1000000000000000.0"},
        {-4503599627370497.0, "-4503599627370497.0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Writer w;
        t_atom a;
        atom_setfloat(&a, c.value);
        EXPECT_EQ(0, w.atom(a));
        EXPECT_EQ(c.text, w.text());
    }
}

// The replacement counts as success, with result 0 and one console message for each value. Its
// text is "0.", without the digit that an ordinary zero has after the point.
TEST(JsonWriter, NonFiniteFloatsBecomeZero)
{
    for (double value : {std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(value);
        ConsoleCapture console;
        Writer w;
        t_atom a;
        atom_setfloat(&a, value);
        EXPECT_EQ(0, w.atom(a));
        EXPECT_EQ("0.", w.text());
        EXPECT_EQ(1u, console.count("detected out-of-range float value (inf or nan) when "
                                    "writing JSON file, replacing with 0"));
    }
}

TEST(JsonWriter, StringEscapes)
{
    struct Case {
        const char *text;
        const char *json;
    };
    const Case cases[] = {
        {"plain", "\"plain\""},
        {"q\"b\\", "\"q\\\"b\\\\\""},
        {"\b\t\n\r", "\"\\b\\t\\n\\r\""},
        {"a/b", "\"a/b\""},
        {"caf\xC3\xA9", "\"caf\xC3\xA9\""},
        {"\f\x01\x1f", "\"\\u000c\\u0001\\u001f\""},  // would be dropped by the reader if raw
        {"", "\"\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Writer w;
        t_atom a;
        atom_setobj(&a, string_new(c.text));
        EXPECT_EQ(0, w.atom(a));
        EXPECT_EQ(c.json, w.text());
        // The atom only points at the string object, which writing leaves with the test.
        object_free(a.a_w.w_obj);
    }
}

TEST(JsonWriter, OutputHandleBelongsToTheWriterUntilDetached)
{
    DictionaryPtr d(dictionary_new());
    dictionary_appendlong(d.get(), sym("n"), 1);
    void *writer = jsonwriter_new();
    t_handle h = nullptr;
    // The handle exists before anything is written and holds an empty string. Its size counts the
    // closing zero byte, hence 1 here and text.size() + 1 further down.
    object_method(writer, gensym("getoutput"), &h);
    EXPECT_STREQ("", *h);
    EXPECT_EQ(1u, sysmem_handlesize(h));
    object_method(writer, gensym("writedictionary"), d.get());
    // The handle is asked for again after the write instead of relying on the one fetched earlier.
    object_method(writer, gensym("getoutput"), &h);
    const std::string text = *h;
    EXPECT_EQ(text.size() + 1, sysmem_handlesize(h));
    // The detach has to come before the writer is freed, otherwise the handle would go with it and
    // the read below would touch freed memory. From here on the test must free the handle itself.
    object_method(writer, gensym("detachoutput"), reinterpret_cast<void *>(1));
    object_free(writer);
    EXPECT_EQ(text, std::string(*h));  // still readable: the caller owns it now
    sysmem_freehandle(h);
}

// Nothing is put between two writes: the integer 1 written twice reads "11", and the array follows
// directly.
TEST(JsonWriter, WritesAreAppended)
{
    Writer w;
    t_atom a;
    atom_setlong(&a, 1);
    w.atom(a);
    w.atom(a);
    t_atomarray *array = atomarray_new(1, &a);
    object_method(w.x, gensym("writeatomarray"), array);
    object_free(array);
    EXPECT_EQ("11[ 1 ]", w.text());
}

/* Not an atom array, but answers "getsize" and "getindex" as one does. */
struct Sequence {
    // The object header is the first member, so a pointer to a Sequence is also a pointer to its
    // object.
    t_object ob;
    t_atom_long values[3];
};

// The count travels in the returned pointer's value, not through an address. It must match the
// length of values, since that is what bounds the indices asked for.
void *sequence_getsize(Sequence *)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(3));
}

// Takes the index unchecked, so 0 to 2 is the caller's duty. The element goes out through the atom
// and the return value carries nothing.
void *sequence_getindex(Sequence *x, t_ptr_int index, t_atom *out)
{
    atom_setlong(out, x->values[index]);
    return nullptr;
}

t_class *sequence_class()
{
    // The static is set up on the first call only, so the class is made once however often it is
    // asked for.
    static t_class *made = [] {
        t_class *c = class_new("json_test_sequence", nullptr, nullptr, sizeof(Sequence),
                               nullptr, 0);
        class_addmethod(c, counted::as_method(sequence_getsize), "getsize", ZOL_ARG_CANT, 0);
        class_addmethod(c, counted::as_method(sequence_getindex), "getindex", ZOL_ARG_CANT, 0);
        return c;
    }();
    return made;
}

TEST(JsonWriter, AnyObjectAnsweringSizeAndIndexIsWrittenAsAnArray)
{
    auto *x = static_cast<Sequence *>(object_alloc(sequence_class()));
    ASSERT_NE(nullptr, x);
    // The class has no constructor and object_alloc was called directly, so the values are set
    // here before the writer asks for them.
    x->values[0] = 4;
    x->values[1] = -1;
    x->values[2] = 7;
    Writer w;
    EXPECT_EQ(nullptr, object_method(w.x, gensym("writeatomarray"), x));
    EXPECT_EQ("[ 4, -1, 7 ]", w.text());
    object_free(x);
}

TEST(JsonWriter, IndentStopsAt511Tabs)
{
    // 520 nested dictionaries: the deepest lines would need more than 511 tabs.
    DictionaryPtr top(dictionary_new());
    // Each turn appends a dictionary to the innermost one and steps into it, so freeing top frees
    // the whole chain. An entry has as many tabs as dictionaries around it: "n" lies in 521 and
    // would get 521 tabs without the limit.
    t_dictionary *inner = top.get();
    for (int i = 0; i < 520; ++i) {
        t_dictionary *next = dictionary_new();
        dictionary_appenddictionary(inner, sym("a"), reinterpret_cast<t_object *>(next));
        inner = next;
    }
    dictionary_appendlong(inner, sym("n"), 1);
    const std::string text = written(top.get());
    size_t longest = 0;
    size_t run = 0;
    for (char c : text) {
        // Any other byte ends the run, so tabs on separate lines are never added together.
        run = c == '\t' ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    EXPECT_EQ(511u, longest);
}

TEST(JsonWriter, ADictionaryHoldingItselfEnds)
{
    DictionaryPtr d(dictionary_new());
    // The reference flag keeps the dictionary from owning itself, since otherwise freeing it would
    // reach itself again through this entry.
    dictionary_appendobject_flags(d.get(), sym("self"), reinterpret_cast<t_object *>(d.get()),
                                  ZOL_DICTIONARY_FLAG_REF);
    const std::string text = written(d.get());
    // The inner occurrence is written as null, and getting here at all shows that the writer did
    // not follow the loop.
    EXPECT_NE(std::string::npos, text.find("\"self\" : null"));
}

TEST(JsonWriter, RoundTripKeepsTheDocument)
{
    // The source is compact and uses escapes the writer does not choose, so its bytes cannot be
    // compared with the output. The test compares the contents after the first reading and the
    // bytes from the first writing on.
    const std::string source =
        "{\"patcher\":{\"fileversion\":1,\"rect\":[34.0,79.0,640.5,480.0],"
        "\"boxes\":[{\"box\":{\"id\":\"obj-1\",\"maxclass\":\"newobj\",\"numinlets\":2,"
        "\"outlettype\":[\"bang\",\"\"],\"text\":\"metro 100\",\"presentation\":true,"
        "\"none\":null,\"neg\":-0.25,\"big\":12345678901234,\"caf\\u00e9\":\"\\u00e9\\n\\\"q\\\"\","
        "\"seps\":[\";\",\",\",\"$1\",\"$2-a\"],\"dollar\":\"\\u0024\",\"ctl\":\"a\\fb\"}}],"
        "\"lines\":[],\"empty\":{}}}";
    DictionaryPtr first = read(source);
    ASSERT_NE(nullptr, first);
    const std::string once = written(first.get());
    DictionaryPtr second = read(once);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(describe_dictionary(first.get()), describe_dictionary(second.get()));
    EXPECT_EQ(once, written(second.get()));
    // "rect" lies in two dictionaries, hence two tabs. The whole numbers keep their ".0", so they
    // are read again as floats.
    EXPECT_NE(std::string::npos, once.find("\t\t\"rect\" : [ 34.0, 79.0, 640.5, 480.0 ],\r\n"));
}

/* A patcher document as saved: boxes with ids, rectangles, texts and saved attributes, and
   the cords between them. Strings are string objects, as the reader makes them. */
DictionaryPtr patcher_document(int boxes)
{
    // Makes a new string object on each call, which then belongs to the dictionary its atom is
    // appended to.
    auto str = [](const std::string &text) { return obj_atom(string_new(text.c_str())); };
    auto holding = [](const char *key, t_dictionary *inner) {
        t_dictionary *holder = dictionary_new();
        dictionary_appenddictionary(holder, gensym(key), reinterpret_cast<t_object *>(inner));
        return holder;
    };
    t_dictionary *patcher = dictionary_new();
    dictionary_appendlong(patcher, sym("fileversion"), 1);
    // The buffer serves the boxes first and the cords after them, which relies on the append
    // having copied the atoms. The cords are one fewer, so they fit. boxes must be at least 1,
    // because boxes - 1 is passed as a count.
    std::vector<t_atom> list(boxes);
    for (int i = 0; i < boxes; ++i) {
        t_dictionary *b = dictionary_new();
        dictionary_appendstring(b, sym("id"), ("obj-" + std::to_string(i)).c_str());
        dictionary_appendstring(b, sym("maxclass"), i % 3 ? "newobj" : "message");
        dictionary_appendlong(b, sym("numinlets"), i % 4 + 1);
        t_atom types[2] = {str("bang"), str(i % 2 ? "signal" : "")};
        dictionary_appendatoms(b, sym("outlettype"), 2, types);
        t_atom rect[4];
        // Forty boxes make a row: i = 41 lies at 30 + 1 * 45.5 = 75.5 across and 12 + 1 * 31.25 =
        // 43.25 down. These steps are exact in binary, so the decimal text gives the same doubles
        // back.
        atom_setfloat(&rect[0], 30.0 + i % 40 * 45.5);
        atom_setfloat(&rect[1], 12.0 + i / 40 * 31.25);
        atom_setfloat(&rect[2], 84.0);
        // An integer among floats, so the list also shows that each element keeps its own type.
        atom_setlong(&rect[3], 22);
        dictionary_appendatoms(b, sym("patching_rect"), 4, rect);
        // Every seventh text, starting with box 0, carries quotes, a semicolon, a tab, a two-byte
        // UTF-8 character and a dollar sign. The others are plain, as "metro 21" for i = 3.
        const std::string text =
            i % 7 ? "metro " + std::to_string(i * 7 % 500)
                  : "print \"box " + std::to_string(i) + "\"; caf\xc3\xa9\t$1";
        dictionary_appendstring(b, sym("text"), text.c_str());
        dictionary_appendfloat(b, sym("fontsize"), 10.0 + i % 5 * 0.5);
        t_dictionary *attributes = dictionary_new();
        dictionary_appendstring(attributes, sym("parameter_longname"),
                                ("gain[" + std::to_string(i) + "]").c_str());
        dictionary_appendlong(attributes, sym("parameter_initial_enable"), i % 2);
        dictionary_appenddictionary(b, sym("saved_attribute_attributes"),
                                    reinterpret_cast<t_object *>(attributes));
        atom_setobj(&list[i], holding("box", b));
    }
    dictionary_appendatoms(patcher, sym("boxes"), boxes, list.data());
    for (int i = 0; i + 1 < boxes; ++i) {
        t_dictionary *line = dictionary_new();
        t_atom end[2] = {str("obj-" + std::to_string(i)), {}};
        atom_setlong(&end[1], i % 2);
        dictionary_appendatoms(line, sym("source"), 2, end);
        // The first string now belongs to "source", so "destination" gets a new one. Sharing it
        // would have two lists free the same object.
        end[0] = str("obj-" + std::to_string(i + 1));
        atom_setlong(&end[1], 0);
        dictionary_appendatoms(line, sym("destination"), 2, end);
        atom_setobj(&list[i], holding("patchline", line));
    }
    dictionary_appendatoms(patcher, sym("lines"), boxes - 1, list.data());
    return DictionaryPtr(holding("patcher", patcher));
}

TEST(JsonWriter, LargePatcherSurvivesTheRoundTrip)
{
    const int boxes = 5000;
    DictionaryPtr original = patcher_document(boxes);
    const std::string once = written(original.get());
    DictionaryPtr parsed = read(once);
    ASSERT_NE(nullptr, parsed);
    EXPECT_EQ(describe_dictionary(original.get()), describe_dictionary(parsed.get()));

    t_dictionary *patcher = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getdictionary(parsed.get(), sym("patcher"),
                                                     reinterpret_cast<t_object **>(&patcher)));
    // The entry counts follow patcher_document: eight keys in each box, and a source and a
    // destination in each cord. They have to change together with it.
    const struct {
        const char *key;
        const char *inner;
        int32_t count;
        int32_t entries;
    } lists[] = {{"boxes", "box", boxes, 8}, {"lines", "patchline", boxes - 1, 2}};
    for (const auto &l : lists) {
        SCOPED_TRACE(l.key);
        int32_t count = 0;
        t_atom *atoms = nullptr;
        ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatoms(patcher, sym(l.key), &count, &atoms));
        // A wrong count stops the test here, before the loop goes through the atoms.
        ASSERT_EQ(l.count, count);
        for (int32_t i = 0; i < count; ++i) {
            ASSERT_EQ(atomtype_obj, atoms[i].a_type);
            t_object *inner = nullptr;
            ASSERT_EQ(ZOL_ERR_NONE,
                      dictionary_getdictionary(reinterpret_cast<t_dictionary *>(atoms[i].a_w.w_obj),
                                               sym(l.inner), &inner));
            EXPECT_EQ(l.entries, dictionary_getentrycount(reinterpret_cast<t_dictionary *>(inner)));
        }
    }

    // Written once more after the getters have been through the document: reaching its nodes must
    // not change a byte.
    EXPECT_EQ(once, written(parsed.get()));
}

// A writer made by its class name answers the same messages as one from jsonwriter_new. The handle
// is not detached, so it goes with the writer and is not freed here.
TEST(JsonWriter, MadeByNameInNobox)
{
    void *x = object_new(gensym("nobox"), gensym("jsonwriter"));
    ASSERT_NE(nullptr, x);
    t_atom a;
    atom_setlong(&a, 3);
    object_method(x, gensym("writeatom"), &a);
    t_handle h = nullptr;
    object_method(x, gensym("getoutput"), &h);
    EXPECT_STREQ("3", *h);
    object_free(x);
}

}  // namespace

}  // namespace json_writer_test
}  // namespace
