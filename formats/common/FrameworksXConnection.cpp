// Alone in its file: the framework's X declarations bring Xlib's macros.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "FrameworksXConnection.h"

#include <juce_gui_basics/juce_gui_basics.h>

void roundTripOnTheFrameworksConnection()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;

    if (display == nullptr)
        return;

    const juce::XWindowSystemUtilities::ScopedXLock lock;
    juce::X11Symbols::getInstance()->xSync (display, False);
}
