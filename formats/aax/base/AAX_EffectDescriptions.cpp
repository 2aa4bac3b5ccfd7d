/*
 * Keeps the description hook in one atomic function pointer that starts at the placeholder;
 * GetEffectDescriptions calls whatever is installed, and installing null puts the placeholder
 * back, so the pointer called is never null.
 */
#include "AAX_EffectDescriptions.h"

#include "formats/aax/platform/AAX_ResultCodes.h"
#include "processor/ProductIdentity.h"

#include <algorithm>
#include <atomic>

namespace
{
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

    // A null descriptor from the host also answers hostObjectMissing, before anything is added to
    // the collection.
    if (effect == nullptr)
        return AAXResult::hostObjectMissing;

    effect->AddName (ProductIdentity::productName);
    effect->AddCategory (AAXEffectIdentity::category);

    collection->AddEffect (AAXEffectIdentity::effectID().c_str(), effect);
    collection->SetManufacturerName (ProductIdentity::makerName);
    collection->AddPackageName (ProductIdentity::productName);
    collection->SetPackageVersion ((acfUInt32) ProductIdentity::aaxPackageVersion);
    return AAXResult::success;
}

std::string AAXEffectIdentity::effectID()
{
    std::string product = ProductIdentity::productName;
    // Spaces are removed from the product name only, so maker "M" and product "A B" give
    // "com.M.AB".
    product.erase (std::remove (product.begin(), product.end(), ' '), product.end());
    return std::string ("com.") + ProductIdentity::makerName + "." + product;
}
