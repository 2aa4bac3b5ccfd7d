/*
 * Turns one compiled-in PNG byte array into a drawable image.
 */
#include "EmbeddedImages.h"

namespace EmbeddedImages
{
juce::Image decode (const Png& png)
{
    // The framework picks the decoder from the bytes themselves.
    return juce::ImageFileFormat::loadFrom (png.data, (size_t) png.size);
}
} // namespace EmbeddedImages
