/*
 * Checks the identifier type and the reference counting of library objects. A UID parsed from text
 * must expose its fields, print back as the same text and differ from any copy with one bit
 * changed. Objects built on CACFUnknown start with no references, delete themselves on the Release
 * that reaches zero and move the global live-object count up and down by one. QueryInterface
 * returns a counted pointer for an interface the object implements and clears the out pointer
 * otherwise. A threaded test checks that balanced AddRef/Release pairs from several threads never
 * delete the object early.
 */
#include "LibraryObject.h"
#include "StubEffectParameters.h"

#include "formats/aax/platform/AAX_ResultCodes.h"
#include "formats/aax/platform/ACFIdentifiers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
// An identifier that neither test object implements, so QueryInterface must refuse it.
constexpr acfIID someOtherInterface = acfUIDFromText ("{12345678-9ABC-DEF0-1122-334455667788}");
} // namespace

TEST (AaxIdentifiers, TextFormAndFieldComparison)
{
    constexpr auto id = acfUIDFromText ("{964E333D-334C-533F-C2C7-3834C3C23E3E}");
    EXPECT_EQ (id.data1, 0x964E333Du);
    EXPECT_EQ (id.data2, 0x334C);
    EXPECT_EQ (id.data3, 0x533F);
    const acfUInt8 bytes[8] = { 0xC2, 0xC7, 0x38, 0x34, 0xC3, 0xC2, 0x3E, 0x3E };
    EXPECT_EQ (std::memcmp (id.data4, bytes, 8), 0);
    EXPECT_EQ (acfUIDToText (id), "{964E333D-334C-533F-C2C7-3834C3C23E3E}");
    EXPECT_EQ (id, ACFIdentifiers::effectParameters);

    // A difference in any one field, including each byte of the two four-byte groups, tells them apart.
    for (int field = 0; field < 11; ++field)
    {
        auto changed = id;

        // Fields 0 to 2 flip a bit in the three integers; fields 3 to 10 flip a bit in data4[0] to
        // data4[7], so field 10 touches data4[7].
        if (field == 0)
            changed.data1 ^= 1;
        else if (field == 1)
            changed.data2 ^= 1;
        else if (field == 2)
            changed.data3 ^= 1;
        else
            changed.data4[field - 3] ^= 1;

        EXPECT_NE (changed, id) << "field " << field;
    }
}

TEST (AaxReferenceCounting, CountsAndDeletesItselfAtZero)
{
    bool destroyed = false;
    // Comparing against the count read here, not against zero, keeps the check true however many
    // other objects are alive.
    const auto liveBefore = CACFUnknown::GetActiveObjectCount();
    auto* object = new LibraryObject;
    object->onDestroyed = &destroyed;
    EXPECT_EQ (CACFUnknown::GetActiveObjectCount(), liveBefore + 1);

    // A new object holds no references, so the first AddRef returns 1.
    EXPECT_EQ (object->AddRef(), 1u);
    EXPECT_EQ (object->AddRef(), 2u);
    EXPECT_EQ (object->Release(), 1u);
    EXPECT_FALSE (destroyed);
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
    // One reference comes from the first AddRef and one from the successful query, so this AddRef
    // returns 3; the Release below brings it back to 2.
    EXPECT_EQ (unknown->AddRef(), 3u);
    unknown->Release();

    // The out pointer starts non-null so the test can see that a refused query writes nullptr into
    // it.
    void* other = &found;
    EXPECT_EQ (object->QueryInterface (someOtherInterface, &other), AAXResult::noInterface);
    EXPECT_EQ (other, nullptr);
    EXPECT_EQ (object->QueryInterface (ACFIdentifiers::unknown, nullptr), AAXResult::noInterface);

    // Drops the reference the query added, which leaves only the first AddRef's reference.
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

    // Both identifiers give the same V2 pointer, and each success adds a reference, so the count
    // goes from 0 to 2 with no explicit AddRef.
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
    // This reference keeps the count at 1 or more throughout, so no Release inside a thread can
    // reach zero and delete the object while others still use it.
    object->AddRef();

    std::vector<std::thread> threads;

    for (int t = 0; t < 4; ++t)
        threads.emplace_back ([object]
        {
            // Four threads each run 10000 pairs; a count that lost updates could end off by some
            // amount or reach zero early.
            for (int i = 0; i < 10000; ++i)
            {
                object->AddRef();
                object->Release();
            }
        });

    for (auto& thread : threads)
        thread.join();

    EXPECT_FALSE (destroyed);
    // After the joins only the reference taken before the threads remains, so this Release must
    // reach zero.
    EXPECT_EQ (object->Release(), 0u);
    EXPECT_TRUE (destroyed);
}
