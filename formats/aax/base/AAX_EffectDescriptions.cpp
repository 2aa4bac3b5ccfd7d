#include "AAX_EffectDescriptions.h"

#include "formats/aax/platform/AAX_ResultCodes.h"

#include <atomic>

namespace
{
// Who we are, as the full description will say it too.
constexpr const char* effectName = "Quorlin 2";
constexpr const char* effectID = "com.Tarnwick.Quorlin2";
constexpr const char* manufacturerName = "Tarnwick";
constexpr acfUInt32 effectCategory = 0x20;
constexpr acfUInt32 packageVersion = 0x20000;

std::atomic<AAX_EffectDescriptionsProc> installedProc { &AAX_DescribeEffectPlaceholder };
} // namespace

AAX_Result GetEffectDescriptions (AAX_ICollection* collection)
{
    return installedProc.load (std::memory_order_relaxed) (collection);
}

AAX_EffectDescriptionsProc AAX_SetEffectDescriptionsProc (AAX_EffectDescriptionsProc proc)
{
    return installedProc.exchange (proc != nullptr ? proc : &AAX_DescribeEffectPlaceholder, std::memory_order_relaxed);
}

AAX_Result AAX_DescribeEffectPlaceholder (AAX_ICollection* collection)
{
    if (collection == nullptr)
        return AAXResult::hostObjectMissing;

    auto* effect = collection->NewDescriptor();

    if (effect == nullptr)
        return AAXResult::hostObjectMissing;

    effect->AddName (effectName);
    effect->AddCategory (effectCategory);

    collection->AddEffect (effectID, effect);
    collection->SetManufacturerName (manufacturerName);
    collection->AddPackageName (effectName);
    collection->SetPackageVersion (packageVersion);
    return AAXResult::success;
}
