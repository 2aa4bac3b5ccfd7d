// Draws every image of the user interface and writes it as a PNG file into
// the given folder. The output depends only on this code and the font files,
// so running it again reproduces the committed images byte for byte. After a
// change to the drawing, regenerate them with
//     build/tools/artwork/quorlin_artwork editor/artwork/png
// (a test fails while the committed images and this tool's output differ).

#include "ArtworkCatalogue.h"

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: quorlin_artwork <output-folder>\n";
        return 2;
    }

    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);

    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    int status = 0;

    try
    {
        const auto fonts = ArtStyle::Fonts::load();

        for (const auto& entry : makeArtworkCatalogue())
        {
            const auto png = encodePng (renderArtwork (entry, fonts));
            const auto file = folder.getChildFile (juce::String (entry.name) + ".png");

            if (! file.replaceWithData (png.getData(), png.getSize()))
            {
                std::cerr << "cannot write " << file.getFullPathName() << "\n";
                status = 1;
            }
        }
    }
    catch (const std::exception& e)
    {
        std::cerr << e.what() << "\n";
        status = 1;
    }

    juce::DeletedAtShutdown::deleteAll();
    return status;
}
