// SPDX-License-Identifier: GPL-3.0-or-later
/* Mapping sources: the registry, MIDI packets and keys as events (seen through the values
   they set on mapped dials), and the source names and readable names both ways. */
#include <string>
#include <vector>

#include "params/mapping/map_fixture.h"
#include "kernel/object/classes/method_cast.h"
#include "support/console_capture.h"
#include "support/patcher_new.h"
#include "zol_parametercolors.h"

namespace {
namespace parameter_map_sources_test {

using map_fixture::mapping;
using map_fixture::MapTest;

using SourceTest = MapTest;

// Looks the source up in the current global on each call, so the name and colour helpers follow a
// global that has been freed and made again. parameter_map_initclasses must have run first.
t_object *source(const char *type)
{
    return parameter_map_getsource(parameter_map_global(), gensym(type));
}

// A null symbol becomes the text "(null)", so the name tables below can list a refused name as an
// ordinary expected string.
std::string readable(const char *type, const char *name)
{
    t_symbol *s = parameter_map_getreadablename(source(type), gensym(name));
    return s ? s->s_name : "(null)";
}

std::string sourcename(const char *type, const char *text)
{
    t_symbol *s = parameter_map_setreadablename(source(type), gensym(text));
    return s ? s->s_name : "(null)";
}

// Hands one packet straight to the mapping and returns its answer: 1 when a mapping took the
// event, -1 when the packet makes no event. The port pointer and the port number are separate: the
// number appears in the source name, while the pointer decides whether two controllers may pair.
int32_t midi(int kind, int data1, int data2, int32_t channel = 0, void *port = nullptr,
             int16_t portnumber = 0)
{
    t_midi_packet packet{static_cast<unsigned char>(kind), static_cast<unsigned char>(data1),
                         static_cast<unsigned char>(data2), channel, port, portnumber};
    return parameter_map_midiin(&packet);
}

TEST(MappingRegistry, MidiThenKeyAreRegisteredAndBadRegistrationsRefused)
{
    parameter_map_initclasses();
    t_object *g = parameter_map_global();
    ASSERT_NE(nullptr, g);
    // Registration order is the index order, and an index past either end gives the empty symbol
    // rather than null.
    EXPECT_EQ(2, parameter_map_sourcecount(g));
    EXPECT_EQ(gensym("midi"), parameter_map_sourcetype(g, 0));
    EXPECT_EQ(gensym("key"), parameter_map_sourcetype(g, 1));
    EXPECT_EQ(gensym(""), parameter_map_sourcetype(g, 2));
    EXPECT_EQ(gensym(""), parameter_map_sourcetype(g, -1));
    ConsoleCapture console;
    // The type alone makes this a duplicate: g is not the registered MIDI source, yet "midi" is
    // refused because the name is taken.
    EXPECT_EQ(ZOL_ERR_GENERIC, parameter_map_registersource(g, g, gensym("midi"), 2));
    EXPECT_EQ(1u, console.count("parameter mapping source midi already registered"))
        << console.joined();
    // The colour test registers its own objects with the same last argument, 0, and succeeds, so
    // here it is g as a source that is refused. The next two calls fail on a null source and on an
    // empty type.
    EXPECT_EQ(ZOL_ERR_GENERIC, parameter_map_registersource(g, g, gensym("light"), 0));
    EXPECT_EQ(ZOL_ERR_GENERIC, parameter_map_registersource(g, nullptr, gensym("x"), 0));
    EXPECT_EQ(ZOL_ERR_GENERIC, parameter_map_registersource(g, g, gensym(""), 0));
    EXPECT_EQ(1u, console.count(
                      "could not register parameter mapping source light: invalid arguments"));
    // None of the four refusals may leave an entry behind.
    EXPECT_EQ(2, parameter_map_sourcecount(g));
}

TEST_F(SourceTest, ControllersPairIntoFourteenBitsOnTheSamePort)
{
    // Only the address of this variable matters: it stands for a port record, and its value is not
    // used.
    int port = 0;
    t_object *plain = dial("plain", 0, 1);
    t_object *wide = dial("wide", 0, 1);
    t_object *low = dial("low", 0, 1);
    ASSERT_NE(nullptr, low);
    ASSERT_EQ(0, add(mapping(p, "7.ctrl.0.chan.1.port.midi", "plain", 0, 1)));
    // Controller 7 carries the high seven bits and controller 39, which is 7 + 32, the low seven.
    // The same two messages can therefore drive three different mappings.
    ASSERT_EQ(0, add(mapping(p, "7.ctrl14.0.chan.1.port.midi", "wide", 0, 1)));
    ASSERT_EQ(0, add(mapping(p, "39.ctrl.0.chan.1.port.midi", "low", 0, 1)));
    EXPECT_EQ(1, midi(3, 7, 64, 0, &port, 1));
    EXPECT_DOUBLE_EQ(64.0 / 127, value_of(plain));
    // Completes the pair begun by controller 7: 64 x 128 + 0 = 8192 out of 16383 goes to the
    // 14-bit mapping.
    EXPECT_EQ(1, midi(3, 39, 0, 0, &port, 1));
    EXPECT_DOUBLE_EQ(8192.0 / 16383, value_of(wide));
    EXPECT_DOUBLE_EQ(0, value_of(low));
    EXPECT_EQ(1, midi(3, 39, 127, 0, &port, 1));  // after a pair: a plain controller again
    EXPECT_DOUBLE_EQ(1, value_of(low));
    EXPECT_DOUBLE_EQ(8192.0 / 16383, value_of(wide));
    int other = 0;
    EXPECT_EQ(1, midi(3, 7, 10, 0, &port, 1));
    // The port number is the same, so the source name still matches and "low" moves to 1. The
    // differing pointer prevents the pair, which would have set "wide" to (10 x 128 + 127) /
    // 16383.
    EXPECT_EQ(1, midi(3, 39, 127, 0, &other, 1));  // another port record: no pair
    EXPECT_DOUBLE_EQ(8192.0 / 16383, value_of(wide));
    // Back on the first port, the 10 from controller 7 is no longer held. Otherwise this would
    // pair as 10 x 128 + 64 = 1344 and move "wide".
    EXPECT_EQ(1, midi(3, 39, 64, 0, &port, 1));  // that cleared the remembered controller
    EXPECT_DOUBLE_EQ(64.0 / 127, value_of(low));
    EXPECT_DOUBLE_EQ(8192.0 / 16383, value_of(wide));
}

TEST_F(SourceTest, NotesAndBendBecomeValues)
{
    t_object *note = dial("note", 0, 1);
    t_object *bend = dial("bend", 0, 1);
    ASSERT_NE(nullptr, bend);
    t_parameter_mapping m = mapping(p, "60.note.2.chan.midi", "note", 0, 1);
    m.trigger = 1;  // momentary: the value follows the key
    ASSERT_EQ(0, add(m));
    ASSERT_EQ(0, add(mapping(p, "bend.2.chan.midi", "bend", 0, 1)));
    EXPECT_EQ(1, midi(1, 60, 100, 2));
    EXPECT_DOUBLE_EQ(1, value_of(note));
    // The release velocity of 64 must not count as a value, or a momentary mapping would stay on
    // after the key is let go.
    EXPECT_EQ(1, midi(0, 60, 64, 2));  // note-off with release velocity: value 0
    EXPECT_DOUBLE_EQ(0, value_of(note));
    EXPECT_EQ(1, midi(1, 60, 100, 2));
    EXPECT_EQ(1, midi(1, 60, 0, 2));  // note-on with velocity 0
    EXPECT_DOUBLE_EQ(0, value_of(note));
    // The second data byte holds the high seven bits of the bend: 64 x 128 + 0 = 8192, just above
    // the middle of 0 to 16383.
    EXPECT_EQ(1, midi(6, 0, 64, 2));
    EXPECT_DOUBLE_EQ(8192.0 / 16383, value_of(bend));
    // Kinds that make no mapping event answer -1, which differs from the 0 given for a valid event
    // that no mapping uses.
    for (int kind : {2, 4, 5, 7, 200}) EXPECT_EQ(-1, midi(kind, 1, 1)) << kind;
    EXPECT_EQ(-1, parameter_map_midiin(nullptr));
}

TEST_F(SourceTest, KeysDriveTheirMappings)
{
    t_object *box = dial("key", 0, 10);
    ASSERT_NE(nullptr, box);
    t_parameter_mapping m = mapping(p, "3.modifiers.97.code.key", "key", 0, 10, "key");
    m.flags = 1;
    m.trigger = 1;
    ASSERT_EQ(0, add(m));
    // The arguments are the code, the modifiers and whether the key is down. Code and modifiers
    // together form the source name, so both must match the mapping.
    EXPECT_EQ(1, parameter_map_keyin(97, 3, 1));
    EXPECT_DOUBLE_EQ(10, value_of(box));
    EXPECT_EQ(1, parameter_map_keyin(97, 3, 0));
    EXPECT_DOUBLE_EQ(0, value_of(box));
    EXPECT_EQ(0, parameter_map_keyin(97, 0, 1));  // without the modifiers: another source
    // As the key notifications bring them: key, code, modifiers, character.
    t_object *notifier = gensym("##eventnotifier##")->s_thing;
    ASSERT_NE(nullptr, notifier);
    // The code entry is 0 here, so the 97 in the mapping's name comes from the character entry.
    int32_t values[4] = {0, 0, 3, 97};
    object_notify(notifier, gensym("key"), values);
    EXPECT_DOUBLE_EQ(10, value_of(box));
    object_notify(notifier, gensym("keyup"), values);
    EXPECT_DOUBLE_EQ(0, value_of(box));
}

// A source of a type of its own: names pass through unchanged.
t_symbol *plain_name(t_object *, t_symbol *name)
{
    return name;
}

// The class is made and registered once, on the first call, and later calls only allocate from it.
// Each object belongs to the caller; registering it as a mapping source does not pass on the duty
// to free it.
t_object *plain_source()
{
    static t_class *c = [] {
        t_class *made = class_new("zpmapplainsource", nullptr, nullptr, sizeof(t_object),
                                  nullptr, 0, 0);
        class_addmethod(made, as_method(plain_name), "getreadablename", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(plain_name), "setreadablename", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return static_cast<t_object *>(object_alloc(c));
}

// The components start at -1, outside the range of a colour, so an output left unwritten cannot
// pass for black.
std::vector<double> colour_of(const char *type)
{
    double rgb[3] = {-1, -1, -1};
    parameter_map_sourcecolor(source(type), rgb);
    return {rgb[0], rgb[1], rgb[2]};
}

// Drops the alpha so that the result compares directly with colour_of.
std::vector<double> named_colour(const char *name)
{
    double rgba[4] = {-1, -1, -1, -1};
    object_parameter_color_get(nullptr, gensym(name), rgba);
    return {rgba[0], rgba[1], rgba[2]};
}

// Freeing the global frees its registry (the extra types go with it); set-up makes it again.
void make_global_again()
{
    // The old global must be gone before set-up runs, since set-up is what makes the new one. The
    // asserts return from this helper only; the calling test goes on.
    object_free(parameter_map_global());
    ASSERT_EQ(nullptr, parameter_map_global());
    parameter_map_initclasses();
    ASSERT_NE(nullptr, parameter_map_global());
}

TEST_F(SourceTest, EachTypeHasItsColourAndLearnModeShowsIt)
{
    EXPECT_EQ(named_colour("midi_assignment"), colour_of("midi"));
    EXPECT_EQ(named_colour("key_assignment"), colour_of("key"));
    // Other types take the nine colours in turn, wherever the turn stands now.
    const std::vector<std::vector<double>> rotation = {
        {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, 0, 1},
        {0, 1, 1}, {1, 0.5, 0.5}, {0.5, 1, 0.5}, {0.5, 0.5, 1}};
    std::vector<t_object *> made;
    std::vector<std::vector<double>> seen;
    // Ten types against nine colours, so the last one must wrap round to the colour of the first.
    for (int i = 0; i < 10; ++i) {
        made.push_back(plain_source());
        const std::string type = "colourtype" + std::to_string(i);
        ASSERT_EQ(ZOL_ERR_NONE,
                  parameter_map_registersource(parameter_map_global(), made.back(),
                                               gensym(type.c_str()), 0));
        seen.push_back(colour_of(type.c_str()));
    }
    // The size of the table means "not found". The starting place depends on how many types were
    // registered earlier in the process, so it is read from the first colour seen.
    size_t first = rotation.size();
    for (size_t k = 0; k < rotation.size(); ++k)
        if (rotation[k] == seen[0]) first = k;
    ASSERT_LT(first, rotation.size());
    // With first at 7, type 2 should have colour (7 + 2) % 9 = 0, red, and type 9 colour (7 + 9) %
    // 9 = 7, the same as type 0.
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(rotation[(first + i) % rotation.size()], seen[i]) << i;
    // The views hear the learn type's colour; red when learning stops.
    view->clear();
    ASSERT_EQ(ZOL_ERR_NONE, parameter_map_learn(p, gensym("colourtype3"), 1));
    ASSERT_EQ(ZOL_ERR_NONE, parameter_map_learn(p, gensym("key"), 1));
    ASSERT_EQ(ZOL_ERR_NONE, parameter_map_learn(p, gensym(""), 0));
    const std::vector<double> key = colour_of("key");
    char keytext[128];
    std::snprintf(keytext, sizeof keytext, "%g %g %g 1", key[0], key[1], key[2]);
    char othertext[128];
    std::snprintf(othertext, sizeof othertext, "%g %g %g 1", seen[3][0], seen[3][1], seen[3][2]);
    // Going directly from one learn type to another sends just the new colour, with no red in
    // between.
    EXPECT_EQ((std::vector<std::string>{othertext, keytext, "1 0 0 1"}),
              view->kinds("mappingcolor"));
    make_global_again();
    EXPECT_EQ(2, parameter_map_sourcecount(parameter_map_global()));
    EXPECT_EQ(named_colour("key_assignment"), colour_of("key"));
    // Freed last, once the registry that referred to them has gone.
    for (t_object *o : made) object_free(o);
}

// The key notifications reach the global through whichever event notifier is bound when a
// store is made; one that goes is forgotten, and a global made again hears the notifier too.
TEST_F(SourceTest, KeyNotificationsComeThroughTheNotifierBoundNow)
{
    ASSERT_NE(nullptr, parameter_map_global());  // made at start-up
    t_object *box = dial("key", 0, 10);
    ASSERT_NE(nullptr, box);
    t_parameter_mapping m = mapping(p, "0.modifiers.98.code.key", "key", 0, 10, "key");
    m.flags = 1;
    m.trigger = 1;
    ASSERT_EQ(0, add(m));
    int32_t values[4] = {0, 0, 0, 98};
    // True only if the press takes the dial to 10 and the release brings it back to 0. A notifier
    // that is not heard leaves the dial at 0 and fails, and a successful press leaves it ready for
    // the next.
    auto press = [&](t_object *notifier) {
        object_notify(notifier, gensym("key"), values);
        const double down = value_of(box);
        object_notify(notifier, gensym("keyup"), values);
        return down == 10 && value_of(box) == 0;
    };
    t_symbol *name = gensym("##eventnotifier##");
    t_object *bound = name->s_thing;
    ASSERT_NE(nullptr, bound);
    EXPECT_TRUE(press(bound));
    t_object *fresh = plain_source();  // any registered object tells its clients
    // The object has to be registered before others can attach to it and receive its
    // notifications.
    ASSERT_NE(nullptr, object_register(gensym("nobox"), symbol_unique(), fresh));
    name->s_thing = fresh;
    t_object *other = patcher_new_empty();
    ASSERT_NE(nullptr, other);
    // Rebinding the symbol tells the global nothing by itself; making a store for another patcher
    // is what prompts it to attach to the new notifier.
    ASSERT_NE(nullptr, parameter_map_get(other, 1));  // a store made: the global looks again
    EXPECT_TRUE(press(fresh));
    // The old binding is restored before the object is freed, so the symbol never points at freed
    // memory.
    name->s_thing = bound;
    object_free(fresh);
    object_free(other);
    parameter_map_initclasses();
    EXPECT_TRUE(press(bound));
    // The mapping lives in the patcher's store, so it survives the global being replaced and still
    // moves the dial.
    make_global_again();
    EXPECT_TRUE(press(bound));
}

TEST(MappingNames, MidiSourceNamesAndReadableNames)
{
    parameter_map_initclasses();
    // Source names count channels from 0 and readable names from 1, so 16.chan reads as 17. Port
    // numbers become letters, 1 as a and 3 as c, and a name without a port gets no letter.
    const std::pair<const char *, const char *> readables[] = {
        {"7.ctrl.0.chan.1.port.midi", "CC#7/1/a"},
        {"7.ctrl.16.chan.midi", "CC#7/17"},
        {"7.ctrl14.3.chan.midi", "CC14#7/4"},
        {"60.note.0.chan.2.port.midi", "NOTE#60/1/b"},
        {"bend.0.chan.midi", "BEND/1"},
        {"bend.1.chan.3.port.midi", "BEND/2/c"},
        {"nonsense", "(null)"},
    };
    for (auto &[name, text] : readables) EXPECT_EQ(text, readable("midi", name)) << name;
    // A missing channel means the first one, and "bend" is accepted in lower case. Controller 128
    // and channels 0 and 321 are out of range and give null rather than being clamped.
    const std::pair<const char *, const char *> names[] = {
        {"CC#7/17", "7.ctrl.16.chan.midi"},
        {"CC#7/1/a", "7.ctrl.0.chan.1.port.midi"},
        {"CC#7", "7.ctrl.0.chan.midi"},
        {"CC14#3/2", "3.ctrl14.1.chan.midi"},
        {"NOTE#60/1/z", "60.note.0.chan.26.port.midi"},
        {"BEND/16/b", "bend.15.chan.2.port.midi"},
        {"BEND/3", "bend.2.chan.midi"},
        {"bend", "bend.0.chan.midi"},
        {"CC#128/1", "(null)"},
        {"CC#7/321", "(null)"},
        {"CC#7/0", "(null)"},
        {"BEND/321", "(null)"},
        {"volume", "(null)"},
    };
    for (auto &[text, name] : names) EXPECT_EQ(name, sourcename("midi", text)) << text;
    t_object *m = source("midi");
    // The comparison is not symmetrical: a 14-bit source first matches the plain controller of the
    // same number, but a plain one first does not match the 14-bit one.
    EXPECT_TRUE(parameter_map_sourceequal(m, gensym("7.ctrl14.0.chan.midi"),
                                          gensym("7.ctrl.0.chan.midi")));
    EXPECT_FALSE(parameter_map_sourceequal(m, gensym("7.ctrl14.0.chan.midi"),
                                           gensym("8.ctrl.0.chan.midi")));
    EXPECT_FALSE(parameter_map_sourceequal(m, gensym("7.ctrl.0.chan.midi"),
                                           gensym("7.ctrl14.0.chan.midi")));
}

TEST(MappingNames, KeySourceNamesAndReadableNames)
{
    parameter_map_initclasses();
    // The modifiers are bits that add up: 3 gives Cmd and Shift, 12 gives Ctrl and Alt. Negative
    // codes stand for named keys. A name that can't be read comes back unchanged, where the MIDI
    // source gives null.
    const std::pair<const char *, const char *> readables[] = {
        {"3.modifiers.97.code.key", "Cmd+Shift+a"},
        {"0.modifiers.-9.code.key", "<up>"},
        {"0.modifiers.49.code.key", "1"},
        {"12.modifiers.32.code.key", "Ctrl+Alt+<space>"},
        {"-7.code.key", "<backspace>"},
        {"65.code.key", "A"},
        {"10.char.key", "<enter>"},
        {"233.char.key", "\xc3\xa9"},
        {"-99.code.key", "-99.code.key"},
        {"0.modifiers.-99.code.key", "0.modifiers.-99.code.key"},
        {"whatever", "whatever"},
    };
    for (auto &[name, text] : readables) EXPECT_EQ(text, readable("key", name)) << name;
    // Not an exact inverse of the table above: "a" gives a char source without modifiers, though
    // code sources also read as "a". Named keys with negative codes give code sources. "<f13>"
    // gives 60, the character code of its opening "<".
    const std::pair<const char *, const char *> names[] = {
        {"<f13>", "60.char.key"},       {"<enter>", "10.char.key"},
        {"<up>", "-9.code.key"},        {"<fn16>", "-32.code.key"},
        {"<numpad_prevtrack>", "-54.code.key"}, {"a", "97.char.key"},
        {"\xc3\xa9", "233.char.key"},   {"", "(null)"},
    };
    for (auto &[text, name] : names) EXPECT_EQ(name, sourcename("key", text)) << text;
}

}  // namespace parameter_map_sources_test
}  // namespace
