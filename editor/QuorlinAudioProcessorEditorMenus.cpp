// QuorlinAudioProcessorEditor: the settings and links menus, the randomizer
// and the randomizer locks.

#include "QuorlinAudioProcessorEditor.h"

#include "platform/WebAddresses.h"

#include <cmath>

using ParameterTable::SideParameter;

namespace
{
enum SettingsItem
{
    manualItem = 2001,
    aboutItem = 2002,
    limiterItem = 2100
};

enum LinkItem
{
    homeItem = 1000,
    twitterItem,
    facebookItem,
    instagramItem,
    youtubeItem
};

// The whole hundredths in r, in single precision: 0 to 99 for r in [0, 1),
// so a value made of them never reaches 1.
float hundredthsIn (float r) noexcept
{
    return std::floor (r * 100.0f);
}
} // namespace

void QuorlinAudioProcessorEditor::rebuildSettingsMenu()
{
    settingsMenu.clear();
    settingsMenu.addItem (limiterItem, "Limiter", true, processor.editorState.limiterOn);
    settingsMenu.addSeparator();
    settingsMenu.addItem (manualItem, "Visit Online Manual");
    settingsMenu.addItem (aboutItem, "About");
}

// The menu may answer after its button or the whole editor has gone (a host
// closes the window with the menu open): then the answer is dropped.
void QuorlinAudioProcessorEditor::showMenuOf (ImageButtonW& button, juce::PopupMenu& menu)
{
    platform.showMenu (menu, [editor = juce::Component::SafePointer<QuorlinAudioProcessorEditor> (this),
                              opener = juce::Component::SafePointer<ImageButtonW> (&button)] (int id)
                       {
                           menuButtonCallback (id, opener.getComponent(), editor.getComponent());
                       });
}

void QuorlinAudioProcessorEditor::menuButtonCallback (int id, ImageButtonW* button, QuorlinAudioProcessorEditor* editor)
{
    if (id == 0 || button == nullptr || editor == nullptr)
        return;

    if (button == &editor->settingsButton)
        editor->settingsMenuItemChosen (id);
    else if (button == &editor->logoButton)
        editor->openLink (id);
}

void QuorlinAudioProcessorEditor::settingsMenuItemChosen (int id)
{
    if (id == 0)
        return;

    switch (id)
    {
        case manualItem:
            platform.openInBrowser (juce::URL (WebAddresses::manual));
            break;

        case aboutItem:
            aboutWindow.setVisible (true);
            break;

        case limiterItem:
            // Not a host parameter: the host state and presets carry it.
            processor.editorState.limiterOn = ! processor.editorState.limiterOn;
            break;

        default:
            break;
    }

    rebuildSettingsMenu();
}

void QuorlinAudioProcessorEditor::openLink (int id)
{
    const char* address = nullptr;

    switch (id)
    {
        case homeItem:      address = WebAddresses::home; break;
        case twitterItem:   address = WebAddresses::twitter; break;
        case facebookItem:  address = WebAddresses::facebook; break;
        case instagramItem: address = WebAddresses::instagram; break;
        case youtubeItem:   address = WebAddresses::youtube; break;
        default:            return;
    }

    // A page that cannot be opened fails quietly.
    platform.openInBrowser (juce::URL (address));
}

// Every unlocked control gets a random value through the control itself, so
// that the parameters, and through them the host, follow.
void QuorlinAudioProcessorEditor::randomizeParameters()
{
    for (auto* knob : knobs)
    {
        if (knob->randomLocked)
            continue;

        const double value = (double) hundredthsIn (random.nextFloat()) / 100.0;
        // Sent at once: a late notice would find the value the refresh tick
        // had put back meanwhile, and send that.
        knob->setValue (knob->snapValue (value, juce::Slider::notDragging), juce::sendNotificationSync);

        if (! knob->showNameWhenIdle)
            knob->valueLabel.setText (knob->getTextFromValue (knob->getValue()), juce::dontSendNotification);
    }

    for (auto* button : buttons)
        if (! button->randomLocked)
            button->setToggleState (random.nextBool(), juce::sendNotification);

    for (int side = 0; side < ParameterTable::numSides; ++side)
        if (! waveformBoxes[(size_t) side].randomLocked)
            sideParameter (side, SideParameter::waveform).setValueNotifyingHost (hundredthsIn (random.nextFloat()) / 100.0f);
}

//==============================================================================
void QuorlinAudioProcessorEditor::setAllLocks (bool locked)
{
    for (auto* knob : knobs)
    {
        knob->randomLocked = locked;
        knob->rebuildMenu();
    }

    for (auto* button : buttons)
        button->setLocked (locked);

    for (auto& box : waveformBoxes)
        box.setLocked (locked);

    copyLocksToProcessor();
}

// The controls' locks by control index: knobs 0..11, buttons 12..15, then
// the left and right waveform box at 16 and 17, so that the host state keeps
// every lock the user can set.
int QuorlinAudioProcessorEditor::numLockableControls() const
{
    return knobs.size() + buttons.size() + (int) waveformBoxes.size();
}

bool QuorlinAudioProcessorEditor::controlLock (int index) const
{
    if (index < knobs.size())
        return knobs[index]->randomLocked;

    index -= knobs.size();

    if (index < buttons.size())
        return buttons[index]->randomLocked;

    return waveformBoxes[(size_t) (index - buttons.size())].randomLocked;
}

void QuorlinAudioProcessorEditor::setControlLock (int index, bool locked)
{
    if (index < knobs.size())
    {
        knobs[index]->randomLocked = locked;
        knobs[index]->rebuildMenu();
        return;
    }

    index -= knobs.size();

    if (index < buttons.size())
        buttons[index]->setLocked (locked);
    else
        waveformBoxes[(size_t) (index - buttons.size())].setLocked (locked);
}

void QuorlinAudioProcessorEditor::copyLocksToProcessor()
{
    auto& storedLocks = processor.editorState.lockFlags;

    for (int i = 0; i < numLockableControls(); ++i)
    {
        storedLocks[(size_t) i] = controlLock (i);
        syncedLocks[(size_t) i] = controlLock (i);
    }
}

void QuorlinAudioProcessorEditor::restoreLocks()
{
    const auto& storedLocks = processor.editorState.lockFlags;
    jassert (numLockableControls() <= EditorState::numLockFlags);

    for (int i = 0; i < numLockableControls(); ++i)
    {
        setControlLock (i, storedLocks[(size_t) i]);
        syncedLocks[(size_t) i] = storedLocks[(size_t) i];
    }
}

// Each side may have changed a lock since the last tick: the user through a
// control's menu, or the host by restoring a state (from any thread). Only a
// change moves across, so neither wipes the other's.
void QuorlinAudioProcessorEditor::syncLocks()
{
    auto& storedLocks = processor.editorState.lockFlags;

    for (int i = 0; i < numLockableControls(); ++i)
    {
        auto& synced = syncedLocks[(size_t) i];
        const bool shown = controlLock (i);
        const bool stored = storedLocks[(size_t) i];

        if (shown != synced)
            storedLocks[(size_t) i] = synced = shown;
        else if (stored != synced)
            setControlLock (i, synced = stored);
    }
}
