#include "FakeAaxHost.h"
#include "StubEffectParameters.h"

#include "formats/aax/base/AAX_CBinaryDisplayDelegate.h"
#include "formats/aax/base/AAX_CBinaryTaperDelegate.h"
#include "formats/aax/base/AAX_CLinearTaperDelegate.h"
#include "formats/aax/base/AAX_CNumberDisplayDelegate.h"
#include "formats/aax/base/AAX_CPacketDispatcher.h"
#include "formats/aax/base/AAX_CPacketHandler.h"
#include "formats/aax/base/AAX_CParameter.h"
#include "formats/aax/base/AAX_VController.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace
{
using Bytes = std::vector<unsigned char>;

template <typename Value>
Bytes packetOf (Value value)
{
    Bytes bytes (8, 0);
    std::memcpy (bytes.data(), &value, sizeof (Value));
    return bytes;
}

// A dispatcher posting to the fake host's controller, for an effect with a
// bypass switch and one float parameter.
struct DispatchFixture
{
    DispatchFixture()
    {
        effect->parameters.AddParameter (new AAX_CParameter<bool> ("MasterBypassID", "Master Bypass", false,
                                                                    AAX_CBinaryTaperDelegate<bool>(),
                                                                    AAX_CBinaryDisplayDelegate<bool> ("bypass", "on"), true));
        effect->parameters.AddParameter (new AAX_CParameter<float> ("0", "Rate L", 0.25f,
                                                                     AAX_CLinearTaperDelegate<float, 0> (0.0f, 1.0f),
                                                                     AAX_CNumberDisplayDelegate<float, 3u, 0u>(), true));
        dispatcher.Initialize (&controller, effect);
    }

    ~DispatchFixture()   { delete effect; }

    void registerSingleValue (AAX_CParamID id, AAX_CFieldIndex field)
    {
        dispatcher.RegisterPacket (id, field, AAX_CPacketHandler<AAX_CPacketDispatcher> (&dispatcher,
                                                                                         &AAX_CPacketDispatcher::GenerateSingleValuePacket));
    }

    AAX_IParameter& parameter (AAX_CParamID id)   { return *effect->parameters.GetParameterByID (id); }
    std::vector<FakeController::Packet>& posted()  { return host.controller().packets; }

    FakeAaxHost host;
    AAX_VController controller { host.unknown() };
    StubEffectParameters* effect = new StubEffectParameters;
    AAX_CPacketDispatcher dispatcher;
};

// Calls whichever of its two procedures the handler chooses, and can fail.
struct RecordingDispatcher
{
    AAX_Result one (AAX_CPacket&)                   { calls.push_back ("one"); return result; }
    AAX_Result two (AAX_CParamID id, AAX_CPacket&)  { calls.push_back (std::string ("two ") + id); return result; }

    std::vector<std::string> calls;
    AAX_Result result = 0;
};
} // namespace

TEST (AaxPacketDispatcher, PostsTheBypassStateOnceUntilItChanges)
{
    DispatchFixture f;
    f.registerSingleValue ("MasterBypassID", 3);

    // A new packet is dirty: the first dispatch posts the value the host has not changed yet.
    EXPECT_EQ (f.dispatcher.Dispatch(), AAXResult::success);
    ASSERT_EQ (f.posted().size(), 1u);
    EXPECT_EQ (f.posted()[0].field, 3);
    EXPECT_EQ (f.posted()[0].bytes, packetOf<acfSInt32> (0));

    f.host.controller().answer = 55;
    EXPECT_EQ (f.dispatcher.Dispatch(), AAXResult::success);   // nothing to post
    EXPECT_EQ (f.posted().size(), 1u);

    f.parameter ("MasterBypassID").SetValueWithBool (true);
    EXPECT_EQ (f.dispatcher.SetDirty ("MasterBypassID", true), AAXResult::success);
    EXPECT_EQ (f.dispatcher.Dispatch(), 55);                   // the post's own answer
    ASSERT_EQ (f.posted().size(), 2u);
    EXPECT_EQ (f.posted()[1].bytes, packetOf<acfSInt32> (1));
}

TEST (AaxPacketDispatcher, ARegistrationAfterADispatchIsPostedAtTheNext)
{
    // An effect initialised again registers its packets again, for
    // parameters made anew: the host must hear their values, though the
    // field's packet was posted and clean.
    DispatchFixture f;
    f.registerSingleValue ("MasterBypassID", 3);
    f.dispatcher.Dispatch();
    ASSERT_EQ (f.posted().size(), 1u);

    f.registerSingleValue ("MasterBypassID", 3);
    f.dispatcher.Dispatch();
    ASSERT_EQ (f.posted().size(), 2u);   // once, though two registrations share the packet
    EXPECT_EQ (f.posted()[1].field, 3);
    f.dispatcher.Dispatch();
    EXPECT_EQ (f.posted().size(), 2u);
}

TEST (AaxPacketDispatcher, FloatValuesArePaddedToEightBytes)
{
    DispatchFixture f;
    f.registerSingleValue ("0", 5);
    f.dispatcher.Dispatch();
    ASSERT_EQ (f.posted().size(), 1u);
    EXPECT_EQ (f.posted()[0].bytes, packetOf (0.25f));
    EXPECT_EQ (f.host.log.callsTo ("controller").back(), "controller.op12(5,pointer,8)");
}

TEST (AaxPacketDispatcher, IdentifiersOnOneFieldShareItsPacket)
{
    DispatchFixture f;
    f.registerSingleValue ("0", 3);
    f.registerSingleValue ("MasterBypassID", 3);
    f.dispatcher.Dispatch();
    EXPECT_EQ (f.posted().size(), 1u);   // the first in key order fills it: "0"
    EXPECT_EQ (f.posted()[0].bytes, packetOf (0.25f));

    f.dispatcher.SetDirty ("MasterBypassID", true);
    f.dispatcher.Dispatch();
    EXPECT_EQ (f.posted().size(), 2u);
}

TEST (AaxPacketDispatcher, NothingToPost)
{
    DispatchFixture f;
    f.registerSingleValue ("MasterBypassID", -1);   // no packet for a negative field
    EXPECT_EQ (f.dispatcher.SetDirty ("MasterBypassID", true), AAXResult::success);
    EXPECT_EQ (f.dispatcher.SetDirty ("never registered", true), AAXResult::success);
    EXPECT_EQ (f.dispatcher.SetDirty (nullptr, true), AAXResult::success);
    EXPECT_EQ (f.dispatcher.Dispatch(), AAXResult::success);
    EXPECT_TRUE (f.posted().empty());

    EXPECT_EQ (f.dispatcher.RegisterPacket (nullptr, 1, AAX_CPacketHandler<AAX_CPacketDispatcher> (
                   &f.dispatcher, &AAX_CPacketDispatcher::GenerateSingleValuePacket)), AAXResult::hostObjectMissing);
}

TEST (AaxPacketDispatcher, FailuresLeaveThePacketCleanAndAreNotRetried)
{
    DispatchFixture f;
    f.registerSingleValue ("unknown", 2);   // the generator finds no parameter
    f.registerSingleValue ("0", 4);
    f.host.controller().answer = -7;

    EXPECT_EQ (f.dispatcher.Dispatch(), -7);   // the handler's error is not reported, the post's is
    EXPECT_EQ (f.posted().size(), 1u);
    EXPECT_EQ (f.dispatcher.Dispatch(), AAXResult::success);
    EXPECT_EQ (f.posted().size(), 1u);

    // Without a controller nothing can be posted: the dispatch says so.
    AAX_CPacketDispatcher unconnected;
    unconnected.Initialize (nullptr, f.effect);
    unconnected.RegisterPacket ("0", 1, AAX_CPacketHandler<AAX_CPacketDispatcher> (
                                    &unconnected, &AAX_CPacketDispatcher::GenerateSingleValuePacket));
    EXPECT_EQ (unconnected.Dispatch(), AAXResult::hostObjectMissing);
    EXPECT_EQ (unconnected.Dispatch(), AAXResult::success);
}

TEST (AaxPacketDispatcher, SingleValuePacketsNeedAParameterThatAnswers)
{
    DispatchFixture f;
    AAX_CPacket packet (1);
    EXPECT_EQ (f.dispatcher.GenerateSingleValuePacket ("unknown", packet), AAXResult::hostObjectMissing);
    EXPECT_EQ (f.dispatcher.GenerateSingleValuePacket (nullptr, packet), AAXResult::hostObjectMissing);
    EXPECT_EQ (packet.size, 0);

    EXPECT_EQ (f.dispatcher.GenerateSingleValuePacket ("MasterBypassID", packet), AAXResult::success);
    EXPECT_EQ (packet.size, 4);

    AAX_CPacketDispatcher withoutEffect;
    EXPECT_EQ (withoutEffect.GenerateSingleValuePacket ("0", packet), AAXResult::hostObjectMissing);
}

TEST (AaxPacketHandler, CallsTheTwoArgumentFormFirst)
{
    RecordingDispatcher target;
    AAX_CPacket packet (0);

    using Handler = AAX_CPacketHandler<RecordingDispatcher>;
    const Handler both (&target, &RecordingDispatcher::one, &RecordingDispatcher::two);
    const Handler oneOnly (&target, &RecordingDispatcher::one);
    const Handler neither (&target, Handler::OneArgumentProc (nullptr));
    const Handler noDispatcher (nullptr, &RecordingDispatcher::two);

    target.result = 9;
    EXPECT_EQ (both.CallHandler ("id", packet), 9);
    EXPECT_EQ (oneOnly.CallHandler ("id", packet), 9);
    EXPECT_EQ (neither.CallHandler ("id", packet), AAXResult::hostObjectMissing);
    EXPECT_EQ (noDispatcher.CallHandler ("id", packet), AAXResult::hostObjectMissing);
    EXPECT_EQ (target.calls, (std::vector<std::string> { "two id", "one" }));

    // A clone calls the same dispatcher.
    std::unique_ptr<AAX_IPacketHandler> clone (both.Clone());
    clone->CallHandler ("other", packet);
    EXPECT_EQ (target.calls.back(), "two other");
    EXPECT_EQ (packet.data, Bytes (8, 0));
}

namespace
{
// Marks itself dirty again from inside the dispatch, as a handler calling back would.
struct ReentrantDispatcher : AAX_CPacketDispatcher
{
    AAX_Result fill (AAX_CParamID id, AAX_CPacket& packet)
    {
        SetDirty (id, true);   // the same lock, already held by this thread
        ++calls;

        if (duringHandler)
            duringHandler();

        packet.Set<acfSInt32> (calls);
        return AAXResult::success;
    }

    int calls = 0;
    std::function<void()> duringHandler;
};
} // namespace

TEST (AaxPacketDispatcher, HandlersMayCallBackInWithoutReleasingTheLock)
{
    FakeAaxHost host;
    AAX_VController controller (host.unknown());
    ReentrantDispatcher dispatcher;
    dispatcher.Initialize (&controller, nullptr);
    dispatcher.RegisterPacket ("id", 1, AAX_CPacketHandler<ReentrantDispatcher> (&dispatcher, &ReentrantDispatcher::fill));

    // Another thread wanting the lock waits until the whole dispatch is over.
    std::atomic<bool> otherDone { false };
    std::thread other;
    dispatcher.duringHandler = [&]
    {
        other = std::thread ([&]
        {
            dispatcher.SetDirty ("id", false);
            otherDone = true;
        });

        std::this_thread::sleep_for (std::chrono::milliseconds (50));
        EXPECT_FALSE (otherDone.load());
    };

    EXPECT_EQ (dispatcher.Dispatch(), AAXResult::success);
    other.join();
    EXPECT_TRUE (otherDone.load());
    EXPECT_EQ (dispatcher.calls, 1);

    // The flag the handler set was cleared by the dispatch, and the other thread's SetDirty left it clean.
    dispatcher.duringHandler = nullptr;
    EXPECT_EQ (dispatcher.Dispatch(), AAXResult::success);
    EXPECT_EQ (dispatcher.calls, 1);
    EXPECT_EQ (host.controller().packets.size(), 1u);
}

TEST (AaxLock, IsReentrantForItsHolderOnly)
{
    AAX_CLock lock;
    ASSERT_TRUE (lock.Lock());
    EXPECT_FALSE (lock.Lock());   // already ours: no second acquisition

    bool otherTook = false;
    std::thread ([&]
    {
        lock.Unlock();            // not the holder: nothing happens
    }).join();

    std::thread waiting ([&]
    {
        otherTook = lock.Lock();
        lock.Unlock();
    });

    std::this_thread::sleep_for (std::chrono::milliseconds (20));
    lock.Unlock();
    waiting.join();
    EXPECT_TRUE (otherTook);
}
