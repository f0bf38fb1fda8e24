// SPDX-License-Identifier: GPL-3.0-or-later
/* What the receiver's queries answer: an object bound to a reply symbol that records every
   "int", "float" or other message it gets, a way to send the receiver a message with atoms,
   and a snapshot of every setting the receiver's switches and scheduler messages touch, which
   a test compares and puts back, so each test leaves the process as it found it. */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/prefs/translation/translation_internal.h"
#include "app/shell/appsettings_internal.h"
#include "kernel/object/console/post_internal.h"
#include "app/shell/receiver/receiver_internal.h"
#include "app/shell/receiver/receiver_scheduler_internal.h"
#include "app/shell/system/shortcut_internal.h"
#include "app/shell/startup.h"
#include "hosting/remote/zolremote_internal.h"
#include "kernel/files/dialogs/dialogsettings_internal.h"
#include "kernel/files/search/locatefile_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/queue_internal.h"
#include "kernel/sched/scheduler_internal.h"
#include "kernel/sched/systimer_internal.h"
#include "support/atoms.h"
#include "support/console_capture.h"
#include "zol_attr.h"
#include "zol_atom.h"
#include "zol_clock.h"
#include "zol_sched.h"

namespace receiver_replies {

struct Reply {
    std::string selector;
    double value;  // the first atom as a number; 0 without one
    bool operator==(const Reply &) const = default;
};

struct Recorder {
    t_object ob;
    std::vector<Reply> *replies; /* owned by the test */
};

inline void *recorder_int(Recorder *x, t_atom_long n)
{
    x->replies->push_back({"int", static_cast<double>(n)});
    return nullptr;
}

inline void *recorder_float(Recorder *x, double f)
{
    x->replies->push_back({"float", f});
    return nullptr;
}

inline void *recorder_anything(Recorder *x, t_symbol *s, int32_t ac, t_atom *av)
{
    x->replies->push_back({s->s_name, ac > 0 ? atom_getfloat(av) : 0.0});
    return nullptr;
}

inline t_class *recorder_class()
{
    static t_class *c = nullptr;
    if (c) return c;
    c = class_new("tst_receiver_replies", nullptr, nullptr, sizeof(Recorder), nullptr, 0);
    class_addmethod(c, as_method(recorder_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(recorder_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(recorder_anything), "anything", ZOL_ARG_GIMME, 0);
    class_register(gensym("nobox"), c);
    return c;
}

inline void send(const char *selector, std::vector<t_atom> atoms = {})
{
    typedmess(zol_receiver(), gensym(selector), static_cast<int32_t>(atoms.size()),
              atoms.data());
}

struct Message {
    const char *selector;
    std::vector<t_atom> atoms;
};

// Every setting the two families of messages read or write, as one comparable value.
struct Settings {
    double refresh_interval;
    int32_t refresh_enabled, autoboxedit, selecttext, dump_collectives, dlgtofilepath;
    int16_t width, height;
    int32_t mirror, safemode, debugipc, slowsearch, suppressed;
    t_symbol *buildstate;
    int32_t queue_throttle, poll_throttle, sysqelem_throttle;
    double slop, period;
    t_atom_long eventinterval;
    int32_t overdrive, preference, locks, shortcuts;
    t_symbol *translation;
    bool operator==(const Settings &) const = default;
};

inline Settings settings_now()
{
    Settings s{};
    s.refresh_interval = sysqelem_getinterval();
    s.refresh_enabled = appsettings_getrefreshenabled();
    s.autoboxedit = appsettings_getautoboxedit();
    s.selecttext = appsettings_getselecttextonclick();
    s.dump_collectives = appsettings_getdumpcollectives();
    s.dlgtofilepath = dialog_getdlgtofilepath();
    s.width = appsettings_getdefaultpatcherwidth();
    s.height = appsettings_getdefaultpatcherheight();
    s.mirror = console_getmirror();
    s.safemode = startup_getsafemode();
    s.debugipc = zolremote_debugipc();
    s.slowsearch = locatefile_getslowsearch();
    s.suppressed = dialog_getsuppressed();
    s.buildstate = zol_getbuildstate();
    sched_setqueuethrottle(-1, &s.queue_throttle);
    s.poll_throttle = sched_getpollthrottle();
    sysqelem_setthrottle(0, &s.sysqelem_throttle);
    s.slop = sched_getslop();
    s.period = systimer_getinterval();
    s.eventinterval = object_attr_getlong(zol_receiver(), gensym("eventinterval"));
    s.overdrive = sched_getoverdrive();
    s.preference = overdrive_getpreference();
    s.locks = overdrive_lockcount();
    s.shortcuts = shortcut_count();
    s.translation = translation_selected();
    return s;
}

// Puts back what a test changed; the shortcut list only grows and holds no state to restore.
inline void settings_restore(const Settings &s)
{
    while (overdrive_lockcount() > 0) object_method(zol_receiver(), gensym("unlockoverdrive"));
    sysqelem_setinterval(s.refresh_interval);
    appsettings_setrefreshenabled(s.refresh_enabled);
    appsettings_setautoboxedit(s.autoboxedit);
    appsettings_setselecttextonclick(s.selecttext);
    appsettings_setdumpcollectives(s.dump_collectives);
    dialog_setdlgtofilepath(s.dlgtofilepath);
    appsettings_setdefaultpatcherwidth(s.width);
    appsettings_setdefaultpatcherheight(s.height);
    console_setmirror(s.mirror);
    startup_setsafemode(s.safemode);
    zolremote_setdebugipc(s.debugipc);
    locatefile_setslowsearch(s.slowsearch);
    dialog_setsuppressed(s.suppressed);
    zol_setbuildstate(s.buildstate);
    sched_setqueuethrottle(s.queue_throttle, nullptr);
    sched_setpollthrottle(s.poll_throttle, nullptr);
    sysqelem_setthrottle(s.sysqelem_throttle, nullptr);
    sched_setslop(s.slop);
    systimer_setinterval(s.period);
    object_attr_setlong(zol_receiver(), gensym("eventinterval"), s.eventinterval);
    object_attr_setlong(zol_receiver(), gensym("overdrive"), s.preference);
    sched_setoverdrive(s.overdrive);
    translation_set(gensym(""));
}

// A recorder bound to the reply symbol for the test's length, and the settings put back after.
class ReceiverReplies : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, zol_receiver());
        before = settings_now();
        recorder = static_cast<Recorder *>(object_alloc(recorder_class()));
        ASSERT_NE(nullptr, recorder);
        recorder->replies = &replies;
        reply_to->s_thing = &recorder->ob;
    }
    void TearDown() override
    {
        reply_to->s_thing = nullptr;
        if (recorder) object_free(recorder);
        settings_restore(before);
    }
    // Each message, sent alone, may answer nothing, post nothing and change no setting.
    void expect_ignored(const std::vector<Message> &messages)
    {
        for (const Message &m : messages) {
            SCOPED_TRACE(m.selector);
            ConsoleCapture console;
            replies.clear();
            send(m.selector, m.atoms);
            EXPECT_TRUE(replies.empty());
            EXPECT_TRUE(console.lines().empty()) << console.joined();
            EXPECT_TRUE(settings_now() == before);
        }
    }
    // What the query answers, alone.
    std::vector<Reply> ask(const char *query)
    {
        replies.clear();
        send(query, {sym_atom(reply_to->s_name)});
        std::vector<Reply> answer = replies;
        replies.clear();
        return answer;
    }
    t_symbol *reply_to = gensym("tst_receiver_reply_to");
    Recorder *recorder = nullptr;
    std::vector<Reply> replies;
    Settings before{};
};

}  // namespace receiver_replies
