#pragma once

#include <juce_core/juce_core.h>

// The product and maker names from which the preset folder is built, both
// without blanks.
struct ProductInfo
{
    ProductInfo();

    // Room for three further texts, left empty by this product.
    juce::String reserved1, reserved2, reserved3;

    juce::String productName;
    juce::String makerName;
};

// ".atp"
juce::String getPresetFileExtension();

// Music/Audio Music Apps/<maker>/Presets/<product> under the home folder,
// creating every missing level and following symbolic links on the way.
// Empty when the folder is not a directory afterwards. Message thread.
juce::String getPresetFolder (const ProductInfo& info);
