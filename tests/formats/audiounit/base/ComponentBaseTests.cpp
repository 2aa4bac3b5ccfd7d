// The component base: the last stage of the Component Manager dispatch, the
// instance kind and the component description from the host's functions.

#include "TestUnit.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Logs Cleanup and its own destruction into a vector outside the unit, since closing deletes the
// unit and its members can no longer be read.
class ClosingUnit : public TestUnit
{
public:
    ClosingUnit (AudioComponentInstance instance, std::vector<std::string>* outsideLog)
        : TestUnit (instance), outside (outsideLog) {}

    ~ClosingUnit() override         { outside->push_back ("destroyed"); }
    void Cleanup() override         { outside->push_back ("Cleanup"); }

    std::vector<std::string>* outside;
};

// Flags and mask are zero; only the three codes matter to these tests.
AudioComponentDescription description (OSType type, OSType subtype, OSType manufacturer)
{
    return { type, subtype, manufacturer, 0, 0 };
}

// Compares bytes with a value-initialized description, so every field must be zero.
bool isZero (const AudioComponentDescription& d)
{
    const AudioComponentDescription zero {};
    return std::memcmp (&d, &zero, sizeof (d)) == 0;
}
} // namespace

TEST (AuComponentBase, CanDoAnswersForTheFourComponentSelectorsOnly)
{
    OpenedUnit<> unit;

    struct Row { std::intptr_t asked; OSStatus answer; };
    // Selectors -1 to -4 answer 1; -5 and non-negative ones answer 0. Worked: 0x1FFFF keeps
    // 0xFFFF, read as -1; 0x10000 keeps 0; 0x7FFFFFFC keeps 0xFFFC, read as -4.
    const Row rows[] = { { -1, 1 }, { -2, 1 }, { -3, 1 }, { -4, 1 }, { -5, 0 }, { 0, 0 }, { 1, 0 }, { 14, 0 }, { 100, 0 },
                         // only the low 16 bits of the slot name the selector
                         { 0x1FFFF, 1 }, { 0x10000, 0 }, { 0x7FFFFFFC, 1 } };

    for (const auto& row : rows)
    {
        // The asked selector travels as the block's one parameter.
        ParameterBlock block (kComponentCanDoSelect, { row.asked });
        EXPECT_EQ (ComponentBase::ComponentEntryDispatch (&block.get(), unit.unit.get()), row.answer) << row.asked;
    }
}

TEST (AuComponentBase, VersionUnknownSelectorsAndMissingInstance)
{
    OpenedUnit<> unit;

    ParameterBlock version (kComponentVersionSelect, {});
    EXPECT_EQ (ComponentBase::ComponentEntryDispatch (&version.get(), unit.unit.get()), 1);

    ParameterBlock unknown (100, {});
    EXPECT_EQ (ComponentBase::ComponentEntryDispatch (&unknown.get(), unit.unit.get()), badComponentSelector);
    // The status value itself is pinned, not just its name.
    EXPECT_EQ ((UInt32) badComponentSelector, 0x80008002u);

    // The version selector that succeeded above fails once either pointer is null.
    EXPECT_EQ (ComponentBase::ComponentEntryDispatch (&version.get(), nullptr), kAudio_ParamError);
    EXPECT_EQ (ComponentBase::ComponentEntryDispatch (nullptr, unit.unit.get()), kAudio_ParamError);
}

TEST (AuComponentBase, CloseCleansUpThenDeletesTheInstance)
{
    std::vector<std::string> log;
    const auto handle = TestHost::makeInstance();
    // Created with plain new and never deleted here: the close selector deletes it, and afterwards
    // only the handle is forgotten.
    auto* unit = new ClosingUnit (handle, &log);
    unit->PostConstructor();
    ASSERT_EQ (unit->DoInitialize(), noErr);

    ParameterBlock close (kComponentCloseSelect, {});
    EXPECT_EQ (ComponentBase::ComponentEntryDispatch (&close.get(), unit), noErr);
    // Cleanup runs before the destructor.
    EXPECT_EQ (log, (std::vector<std::string> { "Cleanup", "destroyed" }));
    TestHost::forgetInstance (handle);
}

TEST (AuComponentBase, InstanceKindComesFromTheOpenPathAndIsRestored)
{
    const auto handle = TestHost::makeInstance();

    {
        // Units constructed while a scope lives take its kind.
        const ComponentBase::NewInstanceScope outer (ComponentBase::kAudioComponentInstance);
        TestUnit first (handle);
        EXPECT_EQ (first.GetInstanceKind(), ComponentBase::kAudioComponentInstance);

        {
            // The mutex is recursive: an open inside an open does not deadlock.
            const ComponentBase::NewInstanceScope inner (ComponentBase::kComponentMgrInstance);
            TestUnit second (handle);
            EXPECT_EQ (second.GetInstanceKind(), ComponentBase::kComponentMgrInstance);
        }

        // Once the inner scope ends, the outer kind is back.
        TestUnit third (handle);
        EXPECT_EQ (third.GetInstanceKind(), ComponentBase::kAudioComponentInstance);
    }

    TestUnit outside (handle);
    // Outside any scope the kind is kComponentMgrInstance, and the instance handle is the one
    // given to the constructor.
    EXPECT_EQ (outside.GetInstanceKind(), ComponentBase::kComponentMgrInstance);
    EXPECT_EQ (outside.GetComponentInstance(), handle);
    TestHost::forgetInstance (handle);
}

TEST (AuComponentBase, DescriptionFromTheFunctionsOfEachPath)
{
    OpenedUnit<> factory (ComponentBase::kAudioComponentInstance);
    OpenedUnit<> manager (ComponentBase::kComponentMgrInstance);
    auto& factoryHost = TestHost::instance (factory.handle);
    auto& managerHost = TestHost::instance (manager.handle);
    factoryHost.description = description (fourCC ("aufx"), fourCC ("Qrl2"), fourCC ("TwKx"));
    // The two paths get different types, so each result shows which host function it came from.
    managerHost.description = description (fourCC ("aumf"), fourCC ("Qrl2"), fourCC ("TwKx"));

    const auto fromFactory = factory->GetComponentDescription();
    EXPECT_EQ (fromFactory.componentType, fourCC ("aufx"));
    EXPECT_EQ (fromFactory.componentSubType, fourCC ("Qrl2"));
    EXPECT_EQ (fromFactory.componentManufacturer, fourCC ("TwKx"));
    EXPECT_EQ (manager->GetComponentDescription().componentType, fourCC ("aumf"));

    // A failed status or a missing component on the factory path, or a failed component-info call
    // on the manager path, each give an all-zero description.
    factoryHost.descriptionStatus = -1;
    EXPECT_TRUE (isZero (factory->GetComponentDescription()));

    factoryHost.descriptionStatus = noErr;
    factoryHost.hasComponent = false;
    EXPECT_TRUE (isZero (factory->GetComponentDescription()));

    managerHost.componentInfoStatus = -2;
    EXPECT_TRUE (isZero (manager->GetComponentDescription()));
}

TEST (AuComponentBase, InstanceStorageGoesThroughTheHostsFunctions)
{
    const auto handle = TestHost::makeInstance();
    int object = 0;

    ComponentBase::SetComponentInstanceStorage (handle, &object);
    // Setting and getting both go through the host: the pointer lands in TestHost's record for the
    // handle.
    EXPECT_EQ (TestHost::instance (handle).storage, &object);
    EXPECT_EQ (ComponentBase::GetComponentInstanceStorage (handle), &object);
    TestHost::forgetInstance (handle);
}
