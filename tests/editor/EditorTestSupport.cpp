/*
 * Shared helpers for the editor tests. A global test environment sets up the window-manager atoms
 * and then the GUI framework before any test runs, and tears them down in the reverse order once
 * all tests are done. The pump helpers drive the message loop so that timers, asynchronous
 * messages and pop-up menus make progress. The menu helpers find the open menu as the modal
 * component and steer it with synthetic key presses. The rest is a parameter double that logs
 * every text request, and helpers that render components to PNG files.
 */
#include "EditorTestSupport.h"

#include <cstdlib>

namespace EditorTests
{
namespace
{
class GuiEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // The atoms come before the GUI initialiser, and TearDown releases them only after the
        // initialiser is gone.
        createWindowManagerAtoms();
        gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }
    void TearDown() override
    {
        // Menus are dismissed first, and the loop then runs for 50 ms so the dismissal can be
        // handled before the GUI shuts down.
        juce::PopupMenu::dismissAllActiveMenus();
        pump (50);
        gui.reset();
        releaseWindowManagerAtoms();
    }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
};

// Registering at static initialisation attaches the environment to every test in the binary. The
// test framework owns the object, and the variable exists only to force the call.
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new GuiEnvironment);
} // namespace

void movePointerTo (juce::Point<int> screenPosition)
{
    movePointerTo (screenPosition.x, screenPosition.y);
}

void pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    // The condition is tested before the clock, so a condition that already holds returns true
    // without pumping. Otherwise the loop runs in 5 ms slices until the deadline passes.
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        pump (5);
    }

    return true;
}

bool hasDisplay()
{
    const char* display = std::getenv ("DISPLAY");
    // An unset or empty DISPLAY both count as no display.
    return display != nullptr && *display != 0;
}

juce::MouseEvent mouseEvent (juce::Component& target, juce::Point<float> position, int clicks, juce::ModifierKeys mods)
{
    const auto now = juce::Time::getCurrentTime();
    // The event uses the target as both its originator and its event component. It uses the same
    // point and time for the event and for the mouse-down, and the final false marks it as not
    // dragged.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &target, &target, now, position, now, clicks, false);
}

// Each destructor puts back the global it saw on entry, so nested scopes restore in reverse order.
ScopedKeyModifiers::ScopedKeyModifiers (juce::ModifierKeys mods)
    : previous (juce::ModifierKeys::currentModifiers)
{
    juce::ModifierKeys::currentModifiers = mods;
}

ScopedKeyModifiers::~ScopedKeyModifiers()
{
    juce::ModifierKeys::currentModifiers = previous;
}

juce::Component* activeMenu()
{
    return juce::Component::getCurrentlyModalComponent();
}

juce::Component* waitForMenu()
{
    // This waits up to one second for a modal component to appear.
    if (! pumpUntil ([] { return activeMenu() != nullptr; }, 1000))
        return nullptr;

    // Without a window manager nothing gives the process the focus, and the
    // framework closes the menus of a process without it after 250 ms.
    if (auto* peer = activeMenu()->getPeer())
        peer->grabFocus();

    return activeMenu();
}

bool chooseMenuItem (int selectableIndex)
{
    if (waitForMenu() == nullptr)
        return false;

    // There are selectableIndex + 1 down presses: index 2 sends three presses, and the first of
    // them reaches the first selectable item.
    for (int i = 0; i <= selectableIndex; ++i)
        activeMenu()->keyPressed (juce::KeyPress (juce::KeyPress::downKey));

    // Return commits the highlighted item. The result is true whenever a menu was open, whether or
    // not anything got picked.
    activeMenu()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    return true;
}

juce::StringArray describeMenu (const juce::PopupMenu& menu)
{
    juce::StringArray items;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        // Example: ticked item 3 with text "Copy" and no image gives "3:Copy+ticked".
        if (item.isSeparator)
            items.add ("---");
        else if (item.isSectionHeader)
            items.add ("[" + item.text + "]");
        else
            items.add (juce::String (item.itemID) + ":" + item.text
                       + (item.image != nullptr ? "+icon" : "")
                       + (item.isTicked ? "+ticked" : "")
                       + (item.isEnabled ? "" : "-disabled"));
    }

    return items;
}

TestParameter::TestParameter (juce::String parameterName, float defaultValueToUse)
    : name (std::move (parameterName)), value (defaultValueToUse), defaultValue (defaultValueToUse)
{
}

juce::String TestParameter::getName (int maximumLength) const
{
    return name.substring (0, maximumLength);
}

juce::String TestParameter::getText (float v, int maximumLength) const
{
    // Example: v = 0.256 records "0.256/<length>" and returns "26%", since roundToInt(25.6) is 26.
    textRequests.add (juce::String (v) + "/" + juce::String (maximumLength));
    return juce::String (juce::roundToInt (v * 100.0f)) + "%";
}

float TestParameter::getValueForText (const juce::String& text) const
{
    // "26%" parses as 26, which gives 0.26, so a round trip keeps only whole percents.
    return text.getFloatValue() / 100.0f;
}

void writeSnapshot (const juce::Image& image, const juce::String& name)
{
    const juce::File folder (QUORLIN_SNAPSHOT_DIR);
    folder.createDirectory();
    const auto file = folder.getChildFile (name + ".png");
    // The old file is deleted because a FileOutputStream opened on an existing file appends to it.
    file.deleteFile();

    juce::FileOutputStream out (file);
    // A failed ASSERT returns from this void function before anything is written.
    ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
    juce::PNGImageFormat().writeImageToStream (image, out);
}

juce::Image snapshotOf (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}
} // namespace EditorTests
