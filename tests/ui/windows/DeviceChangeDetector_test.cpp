// SPDX-License-Identifier: GPL-3.0-or-later
/* Device change detection: made only for a client; a burst of device events gives the client
   one "devicechangedetected" after the last, whether the timer is fired by hand or by the
   toolkit's own timer with events 100 ms apart (waited for on the message loop, with a long
   deadline only against a hang). Events come through the detector's own entry. */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "support/test_class.h"
#include "ui/windows/DeviceChangeDetector.h"
#include "zol_atom.h"

namespace {
namespace DeviceChangeDetector_test {

std::vector<std::string> &heard()
{
    static std::vector<std::string> log;
    return log;
}

void *client_devicechangedetected(t_object *) noexcept
{
    heard().push_back("devicechangedetected");
    return nullptr;
}

t_class *client_class()
{
    static t_class *c = test_class_new("tst_devicechange_client", sizeof(t_object), [](t_class *k) {
        class_addmethod(k, as_method(client_devicechangedetected), "devicechangedetected",
                        ZOL_ARG_CANT, 0);
    });
    return c;
}

class DeviceChange : public testing::Test {
protected:
    void SetUp() override
    {
        toolkit = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        jdevicechangedetector_initclass();
        heard().clear();
        client = static_cast<t_object *>(object_alloc(client_class()));
        t_atom args[2];
        atom_setobj(&args[0], client);
        atom_setsym(&args[1], gensym("ZolDeviceChangeWindow"));
        object = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("jdevicechangedetector"), 2, args));
        ASSERT_NE(nullptr, object);
        detector = jdevicechangedetector_detector(object);
        ASSERT_NE(nullptr, detector);
    }
    void TearDown() override
    {
        if (object) object_free(object);
        if (client) object_free(client);
    }

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;  // last to go
    t_object *client = nullptr;
    t_object *object = nullptr;
    DeviceChangeDetector *detector = nullptr;
};

TEST_F(DeviceChange, MadeOnlyForAClient)
{
    t_atom args[1];
    atom_setlong(&args[0], 1);
    EXPECT_EQ(nullptr, object_new_typed(gensym("nobox"), gensym("jdevicechangedetector"), 0,
                                        args));
    EXPECT_EQ(nullptr, object_new_typed(gensym("nobox"), gensym("jdevicechangedetector"), 1,
                                        args));
    EXPECT_EQ(juce::String("ZolDeviceChangeWindow"), detector->getClassName());
    EXPECT_FALSE(detector->isTimerRunning());
}

TEST_F(DeviceChange, ABurstGivesOneCallAfterTheLast)
{
    for (int round = 0; round < 2; ++round) {  // and again after the first burst
        SCOPED_TRACE(round);
        heard().clear();
        for (int event = 0; event < 3; ++event) {
            detector->deviceEvent();
            EXPECT_TRUE(detector->isTimerRunning());
            EXPECT_EQ(500, detector->getTimerInterval());
            EXPECT_TRUE(heard().empty());  // nothing before the count runs out
        }
        detector->timerCallback();  // as the count running out does
        EXPECT_EQ(std::vector<std::string>{"devicechangedetected"}, heard());
        EXPECT_FALSE(detector->isTimerRunning());  // so no second call comes
    }
}

TEST_F(DeviceChange, AChangeReportedTwiceIsSentTwice)
{
    heard().clear();
    detector->systemDeviceChanged();
    detector->systemDeviceChanged();
    const std::vector<std::string> want = {"devicechangedetected", "devicechangedetected"};
    EXPECT_EQ(want, heard());
}

TEST_F(DeviceChange, ThreeEventsAHundredMillisecondsApartOnTheRealTimer)
{
    auto note = [this] {
        heard().push_back("event");
        detector->deviceEvent();
    };
    note();
    juce::Timer::callAfterDelay(100, [note] {
        note();
        juce::Timer::callAfterDelay(100, note);
    });
    const juce::uint32 giveUp = juce::Time::getMillisecondCounter() + 20000;  // hang guard
    while (heard().size() < 4 && juce::Time::getMillisecondCounter() < giveUp)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    const std::vector<std::string> want = {"event", "event", "event", "devicechangedetected"};
    EXPECT_EQ(want, heard());
    EXPECT_FALSE(detector->isTimerRunning());
}

}  // namespace DeviceChangeDetector_test
}  // namespace
