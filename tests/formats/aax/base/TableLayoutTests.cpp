// The host and the library meet through virtual tables, so the entry each
// operation occupies is the contract. These tests read the entry from the
// pointer to member (on this ABI: one plus the entry's byte offset in the
// table) and compare it with the entry the protocol gives.

#include "formats/aax/base/AAX_IDescription.h"
#include "formats/aax/base/AAX_IDisplayDelegate.h"
#include "formats/aax/base/AAX_IInstanceServices.h"
#include "formats/aax/base/AAX_IParameter.h"
#include "formats/aax/base/AAX_ITaperDelegate.h"
#include "formats/aax/platform/AAX_IACFDescription.h"
#include "formats/aax/platform/AAX_IACFEffectGUI.h"
#include "formats/aax/platform/AAX_IACFEffectParameters.h"
#include "formats/aax/platform/AAX_IACFInstance.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// Copies the pointer to member's two words out byte for byte and checks the low bit of the first
// word to tell a virtual operation from a plain function address. It then divides the remaining
// byte offset by the pointer size. For example, on x86-64 a first word of 17 gives (17 - 1) / 8 =
// entry 2, and on i386 a first word of 9 gives (9 - 1) / 4 = entry 2.
template <typename Member>
long entryOf (Member member)
{
    // A pointer to member of any other size fails the build here instead of being misread as two
    // words.
    static_assert (sizeof (Member) == 2 * sizeof (std::uintptr_t));
    std::uintptr_t words[2];
    // memcpy is used because a pointer to member cannot be cast to integers directly.
    std::memcpy (words, &member, sizeof (words));

    // A plain function's address leaves this bit clear, so -1 can never match an expected entry
    // and the failure names the member.
    if ((words[0] & 1) == 0)
        return -1;   // not a virtual operation

    // Only the first word is read; the second word is not consulted.
    return long ((words[0] - 1) / sizeof (void*));
}

// Describes one checked operation: the label printed on failure, the entry read from this build,
// and the entry the protocol requires.
struct Entry
{
    const char* name;
    long actual;
    long expected;
};

// EXPECT rather than ASSERT, so a single run reports every misplaced entry, each tagged with its
// name.
void expectEntries (const std::vector<Entry>& entries)
{
    for (const auto& entry : entries)
        EXPECT_EQ (entry.actual, entry.expected) << entry.name;
}

// Stringises the member expression so a failure names it exactly as written. An overloaded member
// cannot pass through here, because taking its address without a target type is ambiguous.
#define ENTRY(member, expected) Entry { #member, entryOf (&member), expected }
} // namespace

#if defined(__x86_64__) || defined(__i386__)

// Covers interfaces the host implements and the plug-in calls while describing itself. Each one
// continues after IACFUnknown's three entries, so an interface's first own operation sits at entry
// 3, as CreateInstance does.
TEST (AaxTableLayout, HostDescriptionInterfaces)
{
    expectEntries ({
        ENTRY (IACFUnknown::QueryInterface, 0),
        ENTRY (IACFUnknown::AddRef, 1),
        ENTRY (IACFUnknown::Release, 2),
        ENTRY (IACFComponentFactory::CreateInstance, 3),

        ENTRY (AAX_IACFCollection::Op3, 3),
        ENTRY (AAX_IACFCollection::Op6, 6),
        ENTRY (AAX_IACFCollection::AddEffect, 7),
        ENTRY (AAX_IACFCollection::SetManufacturerName, 8),
        ENTRY (AAX_IACFCollection::AddPackageName, 9),
        ENTRY (AAX_IACFCollection::SetPackageVersion, 10),
        ENTRY (AAX_IACFCollection::SetProperties, 11),

        ENTRY (AAX_IACFEffectDescriptor::AddComponent, 3),
        ENTRY (AAX_IACFEffectDescriptor::AddName, 4),
        ENTRY (AAX_IACFEffectDescriptor::AddCategory, 5),
        ENTRY (AAX_IACFEffectDescriptor::Op6, 6),
        ENTRY (AAX_IACFEffectDescriptor::AddProcPtr, 7),
        ENTRY (AAX_IACFEffectDescriptor::SetProperties, 8),
        ENTRY (AAX_IACFEffectDescriptor::Op9, 9),
        ENTRY (AAX_IACFEffectDescriptor::Op10, 10),
        ENTRY (AAX_IACFEffectDescriptor_V2::Op11, 11),

        ENTRY (AAX_IACFComponentDescriptor::Op3, 3),
        ENTRY (AAX_IACFComponentDescriptor::Op4, 4),
        ENTRY (AAX_IACFComponentDescriptor::AddAudioIn, 5),
        ENTRY (AAX_IACFComponentDescriptor::AddAudioOut, 6),
        ENTRY (AAX_IACFComponentDescriptor::AddAudioBufferLength, 7),
        ENTRY (AAX_IACFComponentDescriptor::Op8, 8),
        ENTRY (AAX_IACFComponentDescriptor::Op9, 9),
        ENTRY (AAX_IACFComponentDescriptor::AddSideChainIn, 10),
        ENTRY (AAX_IACFComponentDescriptor::AddDataInPort, 11),
        ENTRY (AAX_IACFComponentDescriptor::AddAuxOutputStem, 12),
        ENTRY (AAX_IACFComponentDescriptor::AddPrivateData, 13),
        ENTRY (AAX_IACFComponentDescriptor::Op14, 14),
        ENTRY (AAX_IACFComponentDescriptor::Op15, 15),
        ENTRY (AAX_IACFComponentDescriptor::AddProcessProc, 16),
        ENTRY (AAX_IACFComponentDescriptor::Op17, 17),
        ENTRY (AAX_IACFComponentDescriptor::Op18, 18),
        ENTRY (AAX_IACFComponentDescriptor_V2::Op19, 19),

        ENTRY (AAX_IACFPropertyMap::GetProperty, 3),
        ENTRY (AAX_IACFPropertyMap::AddProperty, 4),
        ENTRY (AAX_IACFPropertyMap::RemoveProperty, 5),
        ENTRY (AAX_IACFPropertyMap_V2::Op6, 6),
        ENTRY (AAX_IACFPropertyMap_V2::Op7, 7),

        ENTRY (AAX_IACFHostServices::Op3, 3),
        ENTRY (AAX_IACFHostServices::Trace, 4),
    });
}

// Derived V2 interfaces continue their base's numbering: the controller's listed entries run up to
// 19 and its V2 ones start at 20, and the transport's go from 12 to 13. Only the listed entries
// are checked, so gaps such as the controller's 8, 9 and 11 are not.
TEST (AaxTableLayout, HostInstanceInterfaces)
{
    expectEntries ({
        ENTRY (AAX_IACFController::Op3, 3),
        ENTRY (AAX_IACFController::GetSampleRate, 4),
        ENTRY (AAX_IACFController::GetInputStemFormat, 5),
        ENTRY (AAX_IACFController::GetOutputStemFormat, 6),
        ENTRY (AAX_IACFController::Op7, 7),
        ENTRY (AAX_IACFController::SetSignalLatency, 10),
        ENTRY (AAX_IACFController::PostPacket, 12),
        ENTRY (AAX_IACFController::Op19, 19),
        ENTRY (AAX_IACFController_V2::Op20, 20),
        ENTRY (AAX_IACFController_V2::Op23, 23),

        ENTRY (AAX_IACFAutomationDelegate::RegisterParameter, 3),
        ENTRY (AAX_IACFAutomationDelegate::UnregisterParameter, 4),
        ENTRY (AAX_IACFAutomationDelegate::PostSetValueRequest, 5),
        ENTRY (AAX_IACFAutomationDelegate::PostCurrentValue, 6),
        ENTRY (AAX_IACFAutomationDelegate::PostTouchRequest, 7),
        ENTRY (AAX_IACFAutomationDelegate::PostReleaseRequest, 8),
        ENTRY (AAX_IACFAutomationDelegate::Op9, 9),

        ENTRY (AAX_IACFTransport::GetCurrentTempo, 3),
        ENTRY (AAX_IACFTransport::GetCurrentMeter, 4),
        ENTRY (AAX_IACFTransport::IsTransportPlaying, 5),
        ENTRY (AAX_IACFTransport::GetCurrentTickPosition, 6),
        ENTRY (AAX_IACFTransport::GetCurrentLoopPosition, 7),
        ENTRY (AAX_IACFTransport::GetCurrentSampleLocation, 8),
        ENTRY (AAX_IACFTransport::Op12, 12),
        ENTRY (AAX_IACFTransport_V2::GetSelectionStartPosition, 13),
        ENTRY (AAX_IACFTransport_V2::GetTimeCodeInfo, 14),
        ENTRY (AAX_IACFTransport_V2::Op16, 16),

        ENTRY (AAX_IACFViewContainer::GetType, 3),
        ENTRY (AAX_IACFViewContainer::GetPtr, 4),
        ENTRY (AAX_IACFViewContainer::GetModifiers, 5),
        ENTRY (AAX_IACFViewContainer::SetViewSize, 6),
        ENTRY (AAX_IACFViewContainer::HandleParameterMouseDown, 7),
        ENTRY (AAX_IACFViewContainer::HandleParameterMouseDrag, 8),
        ENTRY (AAX_IACFViewContainer::HandleParameterMouseUp, 9),
    });
}

// Covers tables the host reads from objects the library makes. The ACF effect and editor
// interfaces start after IACFUnknown's three entries. The plain C++ interfaces here begin at 2,
// because their virtual destructor takes two entries, as noted for AAX_IString.
TEST (AaxTableLayout, InterfacesTheLibraryImplements)
{
    // AAX_IString::operator= is overloaded, so each form is selected with a static_cast to its
    // exact signature and its Entry is written out by hand instead of through ENTRY.
    expectEntries ({
        // The entries the editor's walk over the parameters uses, and the rest in order.
        ENTRY (AAX_IACFEffectParameters::Initialize, 3),
        ENTRY (AAX_IACFEffectParameters::GetNumberOfParameters, 6),
        ENTRY (AAX_IACFEffectParameters::GetParameter, 16),
        ENTRY (AAX_IACFEffectParameters::GetParameterIDFromIndex, 18),
        ENTRY (AAX_IACFEffectParameters::GetParameterValueFromString, 20),
        ENTRY (AAX_IACFEffectParameters::UpdateParameterNormalizedValue, 29),
        ENTRY (AAX_IACFEffectParameters::GenerateCoefficients, 31),
        ENTRY (AAX_IACFEffectParameters::GetChunkSize, 35),
        ENTRY (AAX_IACFEffectParameters::GetNumberOfChanges, 39),
        ENTRY (AAX_IACFEffectParameters_V2::Op40, 40),
        ENTRY (AAX_IACFEffectParameters_V2::Op47, 47),

        ENTRY (AAX_IACFEffectGUI::Initialize, 3),
        ENTRY (AAX_IACFEffectGUI::SetViewContainer, 6),
        ENTRY (AAX_IACFEffectGUI::GetViewSize, 7),
        ENTRY (AAX_IACFEffectGUI::ParameterUpdated, 10),
        ENTRY (AAX_IACFEffectGUI::SetControlHighlightInfo, 12),

        // Destructors take entries 0 and 1.
        ENTRY (AAX_IString::Length, 2),
        ENTRY (AAX_IString::MaxLength, 3),
        ENTRY (AAX_IString::Get, 4),
        ENTRY (AAX_IString::Set, 5),
        Entry { "AAX_IString::operator= (const AAX_IString&)",
                entryOf (static_cast<AAX_IString& (AAX_IString::*) (const AAX_IString&)> (&AAX_IString::operator=)), 6 },
        Entry { "AAX_IString::operator= (const char*)",
                entryOf (static_cast<AAX_IString& (AAX_IString::*) (const char*)> (&AAX_IString::operator=)), 7 },

        ENTRY (AAX_IParameter::Identifier, 2),
        ENTRY (AAX_IParameter::Release, 11),
        ENTRY (AAX_IParameter::SetNormalizedValue, 12),
        ENTRY (AAX_IParameter::GetValueString, 21),
        ENTRY (AAX_IParameter::GetValueAsBool, 27),
        ENTRY (AAX_IParameter::SetValueWithString, 36),
        ENTRY (AAX_IParameter::SetType, 37),
        ENTRY (AAX_IParameter::UpdateNormalizedValue, 43),

        ENTRY (AAX_ITaperDelegate<float>::Clone, 2),
        ENTRY (AAX_ITaperDelegate<float>::RealToNormalized, 7),
        ENTRY (AAX_IDisplayDelegate<float>::Clone, 2),
        ENTRY (AAX_IDisplayDelegate<float>::StringToValue, 5),
    });
}

// These numbers differ from the host's for the same names: AAX_IComponentDescriptor::Op19 is 12
// here against 19 on the host side, and Op17 comes after it at 20. They therefore pin the wrapper
// headers' own order, and any reordering there fails here.
TEST (AaxTableLayout, WrapperTablesFollowTheHostsOrder)
{
    expectEntries ({
        ENTRY (AAX_ICollection::NewDescriptor, 2),
        ENTRY (AAX_ICollection::SetProperties, 8),
        ENTRY (AAX_IEffectDescriptor::NewComponentDescriptor, 2),
        ENTRY (AAX_IEffectDescriptor::AddProcPtr, 7),
        ENTRY (AAX_IEffectDescriptor::Op11, 12),
        ENTRY (AAX_IComponentDescriptor::Op3, 2),
        ENTRY (AAX_IComponentDescriptor::Op19, 12),
        ENTRY (AAX_IComponentDescriptor::DuplicatePropertyMap, 18),
        ENTRY (AAX_IComponentDescriptor::Op17, 20),
        ENTRY (AAX_IPropertyMap::GetProperty, 2),
        ENTRY (AAX_IPropertyMap::Op7, 6),
        ENTRY (AAX_IHostServices::Trace, 3),

        ENTRY (AAX_IController::Op3, 2),
        ENTRY (AAX_IController::PostPacket, 11),
        ENTRY (AAX_IController::Op20, 12),
        ENTRY (AAX_IController::Op18, 16),
        ENTRY (AAX_IController::Op23, 22),
        ENTRY (AAX_IAutomationDelegate::RegisterParameter, 2),
        ENTRY (AAX_IAutomationDelegate::Op9, 8),
        ENTRY (AAX_ITransport::GetSelectionStartPosition, 12),
        ENTRY (AAX_ITransport::Op16, 15),
        ENTRY (AAX_IViewContainer::GetType, 2),
        ENTRY (AAX_IViewContainer::HandleParameterMouseUp, 8),
    });
}

#endif
