// SPDX-License-Identifier: GPL-3.0-or-later
/* The interface modules' harness (interface_box_fixture.h): what is not short enough to read
   inline there. */
#include "tests/modules/interface_box_fixture.h"

#include <cmath>
#include <cstdio>

#include "support/sure_tick.h"
#include "zol_binbuf.h"
#include "zol_sysmem.h"

namespace interface_box_fixture {

// A client attached to a box's object that records the names of its notifications.
struct NoticeClient {
    // Must stay the first member, so that a pointer to the client is also a pointer to its object
    // header.
    t_object ob;
    lines *heard; /* the fixture's; deleted with the client */
    lines *outputs; /* the box's Listener log, when the notices named outputs_of go there too */
    t_symbol *outputs_of;
};

namespace {

void *notice_client_notify(NoticeClient *x, t_symbol *, t_symbol *message,
                           void *, void *) noexcept
{
    if (x->heard && message) x->heard->push_back(message->s_name);
    // The log is the one the box's outlets write to, which keeps notices and outputs in their
    // order. Names compare by pointer because symbols are unique.
    if (x->outputs && message == x->outputs_of)
        x->outputs->push_back(std::string("notify ") + message->s_name);
    return nullptr;
}

void notice_client_free(NoticeClient *x) noexcept
{
    delete x->heard;
    // With heard null, a second call does no harm and a late notification records no name.
    x->heard = nullptr;
}

t_class *notice_client_class()
{
    // Static, so the class is made once per process and shared by all the tests.
    static t_class *c = test_class_new("zol_interface_notice_client",
                                       sizeof(NoticeClient), [](t_class *m) {
        class_addmethod(m, as_method(notice_client_notify), "notify", ZOL_ARG_CANT, 0);
    });
    return c;
}

}  // namespace

juce::Colour colour_of(const t_jrgba &c)
{
    return juce::Colour::fromFloatRGBA(float(c.red), float(c.green), float(c.blue),
                                       float(c.alpha));
}

juce::Colour attribute_colour(t_object *box, const char *name)
{
    t_jrgba c{};
    // Fills the four doubles from red to alpha as one array. Components that are not written stay
    // 0.
    object_attr_getdouble_array(jbox_get_object(box), gensym(name), 4, &c.red);
    return colour_of(c);
}

juce::Point<double> polar(double cx, double cy, double radius, double angle)
{
    // y grows downwards, hence clockwise: around (20, 20) with radius 10, an angle of pi/2 gives
    // (20, 30), below the centre.
    return {cx + radius * std::cos(angle), cy + radius * std::sin(angle)};
}

bool save_png(const juce::Image &image, const std::string &path)
{
    juce::File file(path);
    // FileOutputStream appends to an existing file, so an old image has to go first.
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream(image, out);
}

void InterfaceBoxTest::SetUp()
{
    SignalViewTest::SetUp();
    // A skip in the base SetUp returns only from that function, so it is tested again here.
    if (IsSkipped()) return;
    time.start();
    now = time.origin();
    zero = now;
}

void InterfaceBoxTest::TearDown()
{
    SignalViewTest::TearDown();  // the boxes go before the listeners on their outlets
    listeners.clear();
    for (auto &[box, client] : noticeClients) {
        notice_client_free(client);
        object_free(client);
    }
    noticeClients.clear();
    // After a skipped SetUp the time was never started.
    if (!IsSkipped()) time.finish();
}

t_object *InterfaceBoxTest::openPatcher(const std::string &json)
{
    t_object *made = from_text(json);
    if (!made) return nullptr;
    t_object *shown = viewOf({obj_atom(made)});
    if (!shown) return nullptr;
    // The fixture's members change only once both patcher and view exist; after a failure the
    // earlier view stays in use.
    p = made;
    view = shown;
    x = reinterpret_cast<PatcherView *>(shown);
    object_attr_setlong(view, gensym("locked"), 1);
    return made;
}

void InterfaceBoxTest::tell(t_object *box, const std::string &text)
{
    // "size 5;set 1" sends characters 0 to 5, then 7 to 11, and ends with at = 13. Empty pieces,
    // as in ";;" or an empty text, send nothing.
    for (size_t at = 0; at <= text.size();) {
        size_t end = text.find(';', at);
        if (end == std::string::npos) end = text.size();
        if (end > at)
            message_fixture::send_text(jbox_get_object(box), text.substr(at, end - at).c_str());
        at = end + 1;
    }
}

t_object *InterfaceBoxTest::uiBox(const char *zolclass, double width, double height,
                                  const std::string &messages)
{
    t_object *b = signalBox(zolclass, width, height);
    if (!b) return nullptr;
    // Listening starts before the messages, so what they cause is heard too.
    heard(b);
    tell(b, messages);
    return b;
}

double InterfaceBoxTest::valueOf(t_object *box)
{
    t_atom *av = nullptr;
    int32_t ac = 0;
    object_method(jbox_get_object(box), gensym("getvalueof"), &ac, &av);
    const double v = ac >= 1 ? atom_getfloat(av) : -1;
    // The atoms "getvalueof" hands over are freed here, after the value is read.
    sysmem_freeptr(av);
    return v;
}

std::string InterfaceBoxTest::assist(t_object *box, t_atom_long io, t_atom_long n)
{
    char text[512] = {};
    object_method(jbox_get_object(box), gensym("assist"), nullptr, io, n, text);
    return text;
}

void InterfaceBoxTest::hearNotices(t_object *box, const char *name)
{
    // Called to attach the client; names already collected by an earlier one are dropped.
    notices(box);
    if (NoticeClient *client = noticeClients[box]) {
        client->outputs = &heard(box).log;
        client->outputs_of = gensym(name);
    }
}

Listener &InterfaceBoxTest::heard(t_object *box)
{
    // The map holds pointers, so a Listener keeps its address as boxes are added; hearNotices()
    // relies on that.
    std::unique_ptr<Listener> &held = listeners[box];
    if (!held) {
        held = std::make_unique<Listener>();
        held->listen(jbox_get_object(box));
    }
    return *held;
}

lines InterfaceBoxTest::notices(t_object *box)
{
    // A reference into the map, so the assignment below stores the new client.
    NoticeClient *&client = noticeClients[box];
    if (!client) {
        client = static_cast<NoticeClient *>(object_alloc(notice_client_class()));
        if (!client) return {};
        client->heard = new lines;
        client->outputs = nullptr;
        client->outputs_of = nullptr;
        object_attach_byptr_register(client, jbox_get_object(box), gensym("box"));
        return {};
    }
    lines out;
    out.swap(*client->heard);
    return out;
}

void InterfaceBoxTest::runTo(double t)
{
    // Set before the tick, so that whatever runs in it and reads the fake clock gets t.
    clock_fixture::fake_now = t;
    sure_tick(t);
    now = t;
}

lines InterfaceBoxTest::ticks(t_object *box, double ms)
{
    Listener &from = heard(box);
    lines out;
    auto stamp = [&] {
        for (const std::string &line : from.take()) {
            char text[32];
            std::snprintf(text, sizeof text, "%g ", elapsed());
            out.push_back(text + line);
        }
    };
    // Outputs already waiting get the present time, before any step.
    stamp();
    // ms is a point after the zero, not a duration: at 600, ticks(b, 1000) makes 400 steps. The
    // 1e-9 absorbs rounding in the sums.
    while (elapsed() + 1 <= ms + 1e-9) {
        runTo(now + 1);
        stamp();
    }
    return out;
}

std::vector<std::vector<t_atom>> InterfaceBoxTest::presetStore(t_object *box)
{
    t_binbuf *stored = binbuf_new();
    // The box's "preset" method finds the binbuf through this symbol. It is unbound straight
    // after, since the binbuf is freed below.
    gensym("_preset")->s_thing = reinterpret_cast<t_object *>(stored);
    object_method(jbox_get_object(box), gensym("preset"));
    gensym("_preset")->s_thing = nullptr;
    std::vector<std::vector<t_atom>> slot(1);
    t_atom_long type = 0, value = 0;
    t_atom a;
    while (binbuf_getatom(stored, &type, &value, &a) == 0) {
        if (atom_gettype(&a) == atomtype_semi) slot.emplace_back();
        else slot.back().push_back(a);
    }
    // Each semicolon opens a new message, so "a b ; c d ;" leaves an empty third one to remove; an
    // empty binbuf gives an empty slot.
    if (slot.back().empty()) slot.pop_back();
    object_free(stored);
    return slot;
}

// Each message: the object, its class name, the selector, the values.
void InterfaceBoxTest::presetRecall(const std::vector<std::vector<t_atom>> &slot)
{
    // Copied because typedmess takes atoms that are not const.
    for (std::vector<t_atom> message : slot) {
        if (message.size() < 3) continue;
        // The object is stored as a pointer, so it must still exist. A message of four atoms, such
        // as object, class, "int", 5, passes one argument, from index 3.
        typedmess(static_cast<t_object *>(atom_getobj(&message[0])), atom_getsym(&message[2]),
                  int32_t(message.size() - 3), message.data() + 3);
    }
}

}  // namespace interface_box_fixture
