/*
 * Reference counting shared by library objects: a count starts at zero, AddRef and Release return
 * the new count, and the object deletes itself when Release reaches zero. A class-wide count
 * tracks live objects. QueryInterface hands out counted references to the interfaces an object
 * answers, and writes null for others.
 */
#include "LibraryObject.h"
#include "StubEffectParameters.h"

#include "formats/aax/platform/AAX_ResultCodes.h"
#include "formats/aax/platform/ACFIdentifiers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
// An identifier the tested objects do not answer, used to see a refusal.
constexpr acfIID someOtherInterface = acfUIDFromText ("{12345678-9ABC-DEF0-1122-334455667788}");
} // namespace

TEST (AaxReferenceCounting, CountsAndDeletesItselfAtZero)
{
    bool destroyed = false;
    const auto liveBefore = CACFUnknown::GetActiveObjectCount();
    auto* object = new LibraryObject;
    object->onDestroyed = &destroyed;
    // Construction alone raises the live count, but the reference count is still zero, so the
    // first AddRef returns 1.
    EXPECT_EQ (CACFUnknown::GetActiveObjectCount(), liveBefore + 1);

    EXPECT_EQ (object->AddRef(), 1u);
    EXPECT_EQ (object->AddRef(), 2u);
    EXPECT_EQ (object->Release(), 1u);
    EXPECT_FALSE (destroyed);
    // The drop to zero deletes the object inside Release, so the object must not be touched
    // afterwards.
    EXPECT_EQ (object->Release(), 0u);
    EXPECT_TRUE (destroyed);
    EXPECT_EQ (CACFUnknown::GetActiveObjectCount(), liveBefore);
}

TEST (AaxReferenceCounting, QueryInterfaceAnswersTheUnknownOnly)
{
    bool destroyed = false;
    auto* object = new LibraryObject;
    object->onDestroyed = &destroyed;
    object->AddRef();

    void* found = nullptr;
    ASSERT_EQ (object->QueryInterface (ACFIdentifiers::unknown, &found), AAXResult::success);
    ASSERT_NE (found, nullptr);

    // The answer is counted: releasing it and the first reference ends the object.
    auto* unknown = static_cast<IACFUnknown*> (found);
    // One reference from the AddRef above, one from the query, and this one make 3.
    EXPECT_EQ (unknown->AddRef(), 3u);
    unknown->Release();

    void* other = &found;
    EXPECT_EQ (object->QueryInterface (someOtherInterface, &other), AAXResult::noInterface);
    // A refused query writes null over whatever the output held.
    EXPECT_EQ (other, nullptr);
    // A null output is refused as well.
    EXPECT_EQ (object->QueryInterface (ACFIdentifiers::unknown, nullptr), AAXResult::noInterface);

    unknown->Release();
    EXPECT_FALSE (destroyed);
    object->Release();
    EXPECT_TRUE (destroyed);
}

TEST (AaxReferenceCounting, EffectParametersAnswerBothVersions)
{
    bool destroyed = false;
    auto* effect = new StubEffectParameters;
    effect->onDestroyed = &destroyed;

    // Both identifiers lead to the same V2 interface pointer, and each success adds a reference.
    for (const auto& id : { ACFIdentifiers::effectParameters, ACFIdentifiers::effectParametersV2 })
    {
        void* found = nullptr;
        ASSERT_EQ (effect->QueryInterface (id, &found), AAXResult::success);
        EXPECT_EQ (found, static_cast<AAX_IACFEffectParameters_V2*> (effect));
    }

    void* gui = nullptr;
    EXPECT_EQ (effect->QueryInterface (ACFIdentifiers::effectGUI, &gui), AAXResult::noInterface);
    EXPECT_EQ (gui, nullptr);

    // Two counted answers: the second Release deletes it.
    EXPECT_EQ (effect->Release(), 1u);
    EXPECT_FALSE (destroyed);
    EXPECT_EQ (effect->Release(), 0u);
    EXPECT_TRUE (destroyed);
}

TEST (AaxReferenceCounting, ConcurrentAddRefAndReleaseDeleteOnce)
{
    bool destroyed = false;
    auto* object = new LibraryObject;
    object->onDestroyed = &destroyed;
    object->AddRef();

    std::vector<std::thread> threads;

    for (int t = 0; t < 4; ++t)
        threads.emplace_back ([object]
        {
            for (int i = 0; i < 10000; ++i)
            {
                object->AddRef();
                object->Release();
            }
        });

    for (auto& thread : threads)
        thread.join();

    EXPECT_FALSE (destroyed);
    // 4 threads × 10000 balanced pairs leave the count at its starting 1, so this Release alone
    // deletes the object.
    EXPECT_EQ (object->Release(), 0u);
    EXPECT_TRUE (destroyed);
}
