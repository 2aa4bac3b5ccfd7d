#include "ProductInfo.h"

#include "processor/ProductIdentity.h"

#include <sys/stat.h>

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

bool isSymbolicLinkAt (const juce::String& path)
{
    struct stat info;
    return ::lstat (path.toRawUTF8(), &info) == 0 && S_ISLNK (info.st_mode);
}

// The folder as every instance after the first finds it: the last level a
// directory and none of the levels that are followed a link. The walk below
// then creates nothing and follows nothing, and gives this same path; here
// it costs four looks instead of nine, and no path parsing per level.
// Empty when the walk is needed.
juce::String findPresetFolderAsMadeBefore (const juce::File& home, const ProductInfo& info)
{
    // Names the walk's path parsing would change go the long way.
    auto isPlainName = [] (const juce::String& name)
    {
        return name.isNotEmpty() && ! name.containsChar ('/') && name != "." && name != "..";
    };

    const auto homePath = home.getFullPathName();

    if (homePath.isEmpty() || homePath.endsWithChar ('/') || ! isPlainName (info.makerName)
        || ! isPlainName (info.productName))
        return {};

    const auto music = homePath + "/Music";
    const auto apps = music + "/Audio Music Apps";
    const auto presets = apps + "/" + info.makerName + "/Presets";
    const auto product = presets + "/" + info.productName;

    struct stat folder;

    if (isSymbolicLinkAt (music) || isSymbolicLinkAt (apps) || isSymbolicLinkAt (presets)
        || ::stat (product.toRawUTF8(), &folder) != 0 || ! S_ISDIR (folder.st_mode))
        return {};

    return product;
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

    if (auto made = findPresetFolderAsMadeBefore (home, info); made.isNotEmpty())
        return made;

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
