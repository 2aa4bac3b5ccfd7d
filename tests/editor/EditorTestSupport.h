#pragma once

#include "WindowManagerAtoms.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

// Shared fixtures of the editor tests: the framework's GUI state for the
// whole binary, message pumping, synthetic mouse events, a parameter double,
// recorders for action and change messages, snapshots in the build folder.
namespace EditorTests
{
// Moves the real pointer, as a person would. The framework's own move waits
// in its output buffer until something else flushes it; this one goes
// through the tests' own connection and reaches the server at once.
void movePointerTo (juce::Point<int> screenPosition);

// Runs the message loop for a while (timers, asynchronous messages, menus).
void pump (int milliseconds);

// Pumps until the condition holds or the time is up; returns the condition.
bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 2000);

// Tests that need a real window system (pop-up menus, pointer position,
// modifier keys read from the server) skip without one; CI runs them under Xvfb.
bool hasDisplay();
#define QUORLIN_REQUIRE_DISPLAY() \
    if (! EditorTests::hasDisplay()) GTEST_SKIP() << "needs an X display (run under xvfb-run)"

// A mouse event on a component at a local position; by default with the
// modifiers held, as the framework gives its events.
juce::MouseEvent mouseEvent (juce::Component& target, juce::Point<float> position, int clicks = 1,
                             juce::ModifierKeys mods = juce::ModifierKeys::currentModifiers);

// Holds modifiers (ctrl, alt) as the framework keeps them while it handles an
// event: the events made meanwhile carry them.
class ScopedKeyModifiers
{
public:
    explicit ScopedKeyModifiers (juce::ModifierKeys mods);
    ~ScopedKeyModifiers();

private:
    juce::ModifierKeys previous;
};

// The currently open pop-up menu, if any.
juce::Component* activeMenu();

// Waits for a menu to open and gives it the focus, as a user's click would.
juce::Component* waitForMenu();

// Picks the n-th selectable item of the open menu with the keyboard, as a
// user would; returns false when no menu is open.
bool chooseMenuItem (int selectableIndex);

// Items of a menu as "id:text" (with "+icon", "+ticked", "-disabled"),
// "---" for separators and "[text]" for section headers.
juce::StringArray describeMenu (const juce::PopupMenu& menu);

class MessageRecorder : public juce::ActionListener
{
public:
    void actionListenerCallback (const juce::String& message) override  { messages.add (message); }
    juce::StringArray messages;
};

class ChangeCounter : public juce::ChangeListener
{
public:
    void changeListenerCallback (juce::ChangeBroadcaster*) override  { ++count; }
    int count = 0;
};

// A parameter standing in for the processor's: value text "<value>%" and
// back, so the tests see exactly what crossed the knob.
class TestParameter : public juce::AudioProcessorParameter
{
public:
    TestParameter (juce::String parameterName, float defaultValue);

    float getValue() const override                  { return value; }
    void setValue (float newValue) override          { value = newValue; }
    float getDefaultValue() const override           { return defaultValue; }
    juce::String getName (int maximumLength) const override;
    juce::String getLabel() const override           { return {}; }
    juce::String getText (float v, int maximumLength) const override;
    float getValueForText (const juce::String& text) const override;

    juce::String name;
    float value, defaultValue;
    mutable juce::StringArray textRequests;   // "value/length" of every getText call
};

// Writes a PNG into the build folder's snapshots directory.
void writeSnapshot (const juce::Image& image, const juce::String& name);

// Paints a component (and its children) into an image.
juce::Image snapshotOf (juce::Component& component);
} // namespace EditorTests
