#include "ProductInfo.h"

#include "processor/ProductIdentity.h"

namespace
{
// A level of the path that may be a symbolic link to the real folder.
juce::File followLink (const juce::File& folder)
{
    return folder.isSymbolicLink() ? folder.getLinkedTarget() : folder;
}

bool ensureDirectory (const juce::File& folder)
{
    // An unset home gives an empty path, from which the next levels would
    // be built at the filesystem root.
    if (folder.getFullPathName().isEmpty())
        return false;

    // One look for a level that is there, as every level is after the
    // first instance: instances are made often.
    if (folder.isDirectory())
        return true;

    folder.createDirectory();
    return folder.isDirectory();
}
} // namespace

ProductInfo::ProductInfo()
    : productName (juce::String (ProductIdentity::productName).removeCharacters (" ")),
      makerName (juce::String (ProductIdentity::makerName).removeCharacters (" "))
{
}

juce::String getPresetFileExtension()
{
    return ".atp";
}

juce::String getPresetFolder (const ProductInfo& info)
{
    // Each level is created when missing; a level that cannot be made ends
    // the walk, and the caller sees only the empty result.
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    if (! ensureDirectory (home))
        return {};

    const auto music = followLink (home.getChildFile ("Music"));

    if (! ensureDirectory (music))
        return {};

    const auto apps = followLink (music.getChildFile ("Audio Music Apps"));

    if (! ensureDirectory (apps))
        return {};

    const juce::File maker (apps.getFullPathName() + "/" + info.makerName);

    if (! ensureDirectory (maker))
        return {};

    const auto presets = followLink (juce::File (maker.getFullPathName() + "/Presets"));

    if (! ensureDirectory (presets))
        return {};

    const juce::File product (presets.getFullPathName() + "/" + info.productName);

    if (! ensureDirectory (product))
        return {};

    return product.getFullPathName();
}
