// The editor as it opens: size, bounds, images, order, colours, and the
// processor's state on screen.

#include "EditorFixture.h"

#include "editor/artwork/EmbeddedImages.h"
#include "editor/look/EditorFonts.h"

namespace
{
using namespace EditorTests;

// Images are equal when their validity and bounds match and every third pixel matches in both
// directions; a 700×340 image checks 234×114 points. Two invalid images compare equal, which
// covers the logo's missing pictures.
bool sameImage (const juce::Image& a, const juce::Image& b)
{
    if (a.isValid() != b.isValid() || a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); y += 3)
        for (int x = 0; x < a.getWidth(); x += 3)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

// Lists the visible per-side controls, left side first, each in the listed order with an L or R
// suffix. The pages test compares against that exact order.
juce::StringArray visibleSideControls (QuorlinAudioProcessorEditor& e)
{
    juce::StringArray shown;

    for (size_t side : { 0u, 1u })
        for (auto [name, component] : { std::pair<const char*, juce::Component*> { "rate", &e.rateKnobs[side] },
                                        { "depth", &e.depthKnobs[side] }, { "phase", &e.phaseKnobs[side] },
                                        { "feedback", &e.feedbackKnobs[side] }, { "stages", &e.stagesKnobs[side] },
                                        { "waveform", &e.waveformBoxes[side] }, { "invert", &e.invertButtons[side] },
                                        { "sync", &e.syncButtons[side] } })
            if (component->isVisible())
                shown.add (juce::String (name) + (side == 0 ? "L" : "R"));

    return shown;
}

using EditorLayout = EditorTest;
} // namespace

TEST_F (EditorLayout, IsAFixedSizeThatLayingOutNeverChanges)
{
    auto& e = openEditor();
    // The editor opens at a fixed 700×340 with the background covering it.
    EXPECT_EQ (juce::Rectangle<int> (0, 0, 700, 340), e.getBounds());
    EXPECT_EQ (e.getLocalBounds(), e.backgroundComponent.getBounds());
    EXPECT_TRUE (sameImage (e.backgroundImage, EmbeddedImages::decode (EmbeddedImages::backgroundImage)));

    const auto before = e.presetBox.getBounds();
    // A second layout pass must not move anything, so resized() depends only on constants, not on
    // earlier bounds.
    e.resized();
    EXPECT_EQ (before, e.presetBox.getBounds());
    // Both pop-up windows cover the whole editor.
    EXPECT_EQ (juce::Rectangle<int> (0, 0, 700, 340), e.aboutWindow.getBounds());
    EXPECT_EQ (juce::Rectangle<int> (0, 0, 700, 340), e.presetNameWindow.getBounds());
}

TEST_F (EditorLayout, EveryControlSitsWhereTheTablesPutIt)
{
    auto& e = openEditor();

    // Bounds are in the parent's coordinates, so the labels are placed relative to their knob; the
    // dry label starts at x = -3. Left and right controls share positions, as only one side shows
    // per page.
    const struct { const char* name; juce::Component& component; juce::Rectangle<int> bounds; } cases[] {
        { "logo", e.logoButton, { 0, 0, 172, 42 } },
        { "previous", e.previousPresetButton, { 239, 14, 19, 23 } },
        { "next", e.nextPresetButton, { 441, 15, 18, 21 } },
        { "save", e.savePresetButton, { 475, 24, 23, 14 } },
        { "delete", e.deletePresetButton, { 514, 24, 23, 14 } },
        { "randomize", e.randomizeButton, { 562, 24, 23, 14 } },
        { "settings", e.settingsButton, { 608, 24, 23, 14 } },
        { "bypass", e.bypassButton, { 661, 12, 23, 25 } },
        { "preset box", e.presetBox, { 263, 13, 174, 25 } },
        { "rate", e.rateKnobs[0], { 121, 210, 75, 108 } },
        { "depth", e.depthKnobs[0], { 254, 210, 75, 108 } },
        { "phase", e.phaseKnobs[0], { 121, 76, 75, 108 } },
        { "stages", e.stagesKnobs[0], { 401, 76, 75, 108 } },
        { "feedback", e.feedbackKnobs[0], { 401, 210, 75, 108 } },
        { "rate R", e.rateKnobs[1], { 121, 210, 75, 108 } },
        { "feedback R", e.feedbackKnobs[1], { 401, 210, 75, 108 } },
        { "dry", e.dryKnob, { 549, 119, 44, 194 } },
        { "wet", e.wetKnob, { 617, 119, 44, 194 } },
        { "invert", e.invertButtons[0], { 27, 91, 52, 43 } },
        { "sync", e.syncButtons[1], { 27, 231, 52, 43 } },
        { "waveform", e.waveformBoxes[1], { 247, 90, 87, 52 } },
        { "page left", e.pageLeftButton, { 521, 56, 50, 37 } },
        { "page right", e.pageRightButton, { 577, 56, 50, 37 } },
        { "page linked", e.pageLinkedButton, { 633, 57, 49, 34 } },
        { "invert caption", e.invertLabel, { 33, 141, 40, 20 } },
        { "sync caption", e.syncLabel, { 33, 281, 40, 20 } },
        { "rate label", e.rateKnobs[0].valueLabel, { 0, 92, 75, 16 } },
        { "dry label", e.dryKnob.valueLabel, { -3, 178, 44, 16 } },
    };

    // Each mismatch names its control, so a failure points to a single table row.
    for (const auto& c : cases)
        EXPECT_EQ (c.bounds, c.component.getBounds()) << c.name;
}

TEST_F (EditorLayout, ButtonsShowTheirPicturesAndOnlyTheToggleButtonsStayDown)
{
    auto& e = openEditor();
    using namespace EmbeddedImages;

    // A null picture pointer means the button should have no image; it is compared against an
    // invalid image.
    const struct { const char* name; ImageButtonW& button; const Png* normal; const Png* down; bool toggles; } cases[] {
        { "logo", e.logoButton, nullptr, nullptr, false },
        { "previous", e.previousPresetButton, &previousPresetImage, &previousPresetDownImage, false },
        { "next", e.nextPresetButton, &nextPresetImage, &nextPresetDownImage, false },
        { "save", e.savePresetButton, &headerButtonImage, &headerButtonDownImage, false },
        { "delete", e.deletePresetButton, &headerButtonImage, &headerButtonDownImage, false },
        { "randomize", e.randomizeButton, &headerButtonImage, &headerButtonDownImage, false },
        { "settings", e.settingsButton, &headerButtonImage, &headerButtonDownImage, false },
        { "bypass", e.bypassButton, &bypassImage, &bypassDownImage, true },
        { "invert", e.invertButtons[0], &invertImage, &invertDownImage, true },
        { "sync", e.syncButtons[1], &syncImage, &syncDownImage, true },
        { "page left", e.pageLeftButton, &pageLeftImage, &pageLeftDownImage, true },
        { "page right", e.pageRightButton, &pageRightImage, &pageRightDownImage, true },
        { "page linked", e.pageLinkedButton, &pageLinkedImage, &pageLinkedDownImage, true },
    };

    for (const auto& c : cases)
    {
        const auto normal = c.normal != nullptr ? decode (*c.normal) : juce::Image();
        const auto down = c.down != nullptr ? decode (*c.down) : juce::Image();
        EXPECT_TRUE (sameImage (normal, c.button.getNormalImage())) << c.name;
        // The over image must equal the normal one: hovering changes nothing.
        EXPECT_TRUE (sameImage (normal, c.button.getOverImage())) << c.name;
        EXPECT_TRUE (sameImage (down, c.button.getDownImage())) << c.name;
        // Only the buttons marked as toggles keep their down state after a click.
        EXPECT_EQ (c.toggles, c.button.getClickingTogglesState()) << c.name;
    }

    // Tooltips on five header buttons, lock menus only on the parameter toggles.
    EXPECT_EQ (juce::String ("Save Preset"), e.savePresetButton.getTooltip());
    EXPECT_EQ (juce::String ("Delete Preset"), e.deletePresetButton.getTooltip());
    EXPECT_EQ (juce::String ("Randomize Parameters"), e.randomizeButton.getTooltip());
    EXPECT_EQ (juce::String ("More options/settings"), e.settingsButton.getTooltip());
    EXPECT_EQ (juce::String ("Bypass Plugin"), e.bypassButton.getTooltip());
    EXPECT_EQ (juce::String (""), e.logoButton.getTooltip());

    // Every parameter button offers the randomizer lock menu and acts on mouse down.
    for (auto* button : e.buttons)
        EXPECT_TRUE (button->menuEnabled && button->getTriggeredOnMouseDown());

    // Bypass, settings and the linked page button are checked to have no lock menu.
    for (auto* button : { &e.bypassButton, &e.settingsButton, &e.pageLinkedButton })
        EXPECT_FALSE (button->menuEnabled);
}

TEST_F (EditorLayout, KnobsAreBoundInControlIndexOrderWithTheirStripsAndNames)
{
    auto& e = openEditor();

    // Rows follow the knob order, so row i must match e.knobs[i] and knob tag i. Stages uses a
    // 32-frame strip and Dry/Wet use taller 168-pixel frames.
    const struct { int parameter; int frames; int frameHeight; const char* name; } cases[] {
        { rateL, 65, 76, "Rate" }, { depthL, 65, 76, "Depth" }, { phaseL, 65, 76, "Phase" },
        { stagesL, 32, 76, "Stages" }, { feedbackL, 65, 76, "Feedback" },
        { rateR, 65, 76, "Rate" }, { depthR, 65, 76, "Depth" }, { phaseR, 65, 76, "Phase" },
        { stagesR, 32, 76, "Stages" }, { feedbackR, 65, 76, "Feedback" },
        { dry, 65, 168, "Dry" }, { wet, 65, 168, "Wet" },
    };

    // Asserting the count first keeps cases[i] in range in the loop below.
    ASSERT_EQ (12, e.knobs.size());

    for (int i = 0; i < e.knobs.size(); ++i)
    {
        const auto& c = cases[i];
        auto* knob = e.knobs[i];
        EXPECT_EQ (i, knob->knobTag);
        EXPECT_EQ (&processor->getFloatParameter (c.parameter), knob->parameter) << i;
        EXPECT_EQ (c.frames, knob->frameCount) << i;
        EXPECT_EQ (c.frameHeight, knob->frameHeight) << i;
        EXPECT_EQ (juce::String (c.name), knob->valueLabel.getText()) << i;
        EXPECT_EQ (juce::Slider::RotaryHorizontalVerticalDrag, knob->getSliderStyle());
        EXPECT_EQ (0.001, knob->getInterval());
        // A double-click resets the knob to the parameter's own default.
        EXPECT_DOUBLE_EQ (processor->getFloatParameter (c.parameter).getDefaultValue(), knob->getDoubleClickReturnValue());
        EXPECT_TRUE (knob->randomizerMenuEnabled);
        EXPECT_EQ (juce::String (EditorFonts::arialFace), knob->valueLabel.getFont().getTypefaceName());
        EXPECT_EQ (14.0f, knob->valueLabel.getFont().getHeight());
        EXPECT_EQ (juce::Colour (0xff9aa1a4), knob->valueLabel.findColour (juce::Label::textColourId));
    }

    // The button order is invert L, sync L, invert R, sync R.
    const int buttonParameters[] { invertL, syncL, invertR, syncR };
    ASSERT_EQ (4, e.buttons.size());

    for (int j = 0; j < e.buttons.size(); ++j)
        EXPECT_EQ (&processor->getFloatParameter (buttonParameters[j]), e.buttons[j]->parameter);

    EXPECT_EQ (juce::String ("Invert"), e.invertLabel.getText());
    EXPECT_EQ (juce::String ("Sync"), e.syncLabel.getText());
}

TEST_F (EditorLayout, ChildrenLieInCreationOrderWithTheWindowsOnTop)
{
    auto& e = openEditor();
    // The expected order of creation. Later children are drawn above earlier ones, so the two
    // windows at the end lie over every control.
    juce::Array<juce::Component*> expected { &e.backgroundComponent, &e.presetBox, &e.logoButton, &e.previousPresetButton,
                                             &e.nextPresetButton, &e.savePresetButton, &e.deletePresetButton,
                                             &e.randomizeButton, &e.settingsButton, &e.bypassButton };

    for (size_t side : { 0u, 1u })
        expected.addArray (juce::Array<juce::Component*> { &e.rateKnobs[side], &e.depthKnobs[side], &e.phaseKnobs[side],
                                                           &e.stagesKnobs[side], &e.feedbackKnobs[side], &e.waveformBoxes[side],
                                                           &e.invertButtons[side], &e.syncButtons[side] });

    expected.addArray (juce::Array<juce::Component*> { &e.pageLeftButton, &e.pageRightButton, &e.pageLinkedButton,
                                                       &e.dryKnob, &e.wetKnob, &e.invertLabel, &e.syncLabel,
                                                       &e.aboutWindow, &e.presetNameWindow });

    juce::Array<juce::Component*> children;

    // Only the expected components are kept, in the editor's own child order, so any other child
    // does not affect the comparison.
    for (auto* child : e.getChildren())
        if (expected.contains (child))
            children.add (child);

    EXPECT_EQ (expected, children);
    EXPECT_FALSE (e.aboutWindow.isVisible());
    EXPECT_FALSE (e.presetNameWindow.isVisible());
}

TEST_F (EditorLayout, ColoursOfTheLookAndOfThePresetBox)
{
    auto& e = openEditor();

    // The first five entries are popup-menu colours, which the preset box's look must share.
    const std::pair<int, juce::uint32> lookColours[] {
        { juce::PopupMenu::backgroundColourId, 0xff1b1c1d }, { juce::PopupMenu::textColourId, 0xffa4aab6 },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xff6a6b6b }, { juce::PopupMenu::highlightedTextColourId, 0xffbec2ca },
        { juce::PopupMenu::headerTextColourId, 0xffd9dde4 }, { juce::BubbleComponent::backgroundColourId, 0xffffffff },
        { juce::BubbleComponent::outlineColourId, 0xff000000 }, { juce::TooltipWindow::textColourId, 0xff000000 },
        { juce::Label::backgroundWhenEditingColourId, 0xffffffff }, { juce::Label::outlineWhenEditingColourId, 0xffa4aab6 },
    };

    for (size_t i = 0; i < std::size (lookColours); ++i)
    {
        const auto [id, argb] = lookColours[i];
        EXPECT_EQ (juce::Colour (argb), e.editorLookAndFeel.findColour (id)) << juce::String::toHexString (id);

        // i < 5 restricts the check on the preset box's look to the popup-menu colours.
        if (i < 5)
        {
            EXPECT_EQ (juce::Colour (argb), e.presetBoxLookAndFeel.findColour (id)) << juce::String::toHexString (id);
        }
    }

    const std::pair<int, juce::uint32> boxColours[] {
        { juce::ComboBox::backgroundColourId, 0xff1b1c1d }, { juce::ComboBox::textColourId, 0xffa4aab6 },
        { juce::ComboBox::outlineColourId, 0x00000000 }, { juce::ComboBox::buttonColourId, 0x00000000 },
        { juce::ComboBox::arrowColourId, 0x00000000 },
    };

    for (const auto& [id, argb] : boxColours)
        EXPECT_EQ (juce::Colour (argb), e.presetBox.findColour (id));

    EXPECT_EQ (&e.presetBoxLookAndFeel, &e.presetBox.getLookAndFeel());
    EXPECT_EQ (&e.editorLookAndFeel, &e.getLookAndFeel());
    // Opening an editor makes its look the application-wide default.
    EXPECT_EQ (&e.editorLookAndFeel, &juce::LookAndFeel::getDefaultLookAndFeel());
    EXPECT_EQ (juce::String ("No preset loaded..."), e.presetBox.getTextWhenNothingSelected());
}

TEST_F (EditorLayout, OpensOnTheProcessorsPageBypassAndPresetName)
{
    // The linked page shows the left-side controls. lit gives which page button is on: 0 left, 1
    // right, 2 linked.
    const struct { Page page; juce::StringArray shown; int lit; } pages[] {
        { Page::left, { "rateL", "depthL", "phaseL", "feedbackL", "stagesL", "waveformL", "invertL", "syncL" }, 0 },
        { Page::right, { "rateR", "depthR", "phaseR", "feedbackR", "stagesR", "waveformR", "invertR", "syncR" }, 1 },
        { Page::linked, { "rateL", "depthL", "phaseL", "feedbackL", "stagesL", "waveformL", "invertL", "syncL" }, 2 },
    };

    for (const auto& c : pages)
    {
        processor->editorState.page = c.page;
        auto& e = openEditor();
        EXPECT_EQ (c.shown, visibleSideControls (e)) << (int) c.page;
        EXPECT_EQ ((int) c.page, e.currentPage);
        EXPECT_EQ (c.lit == 0, e.pageLeftButton.getToggleState());
        EXPECT_EQ (c.lit == 1, e.pageRightButton.getToggleState());
        EXPECT_EQ (c.lit == 2, e.pageLinkedButton.getToggleState());
        closeEditor();
    }

    // Bypass at 0.5 or more: unlit. A name that is no item is shown as text, and loads nothing.
    writePreset ("Other");
    // A bypass value of 0.5 already leaves the button unlit.
    automate (bypass, 0.5f);
    processor->editorState.presetName.set ("Not In The List");
    host.events.clear();
    auto& e = openEditor();
    EXPECT_FALSE (e.bypassButton.getToggleState());
    EXPECT_EQ (juce::String ("Not In The List"), e.presetBox.getText());
    // The single item is the "Other" preset written above; the stored name, which is not in the
    // list, is shown as plain text.
    EXPECT_EQ (1, e.presetBox.getNumItems());
    // Pumping gives any posted load a chance to run; the name must stay and the host must hear
    // nothing.
    pump (50);
    EXPECT_EQ (juce::String ("Not In The List"), processor->editorState.presetName.get());
    EXPECT_TRUE (host.events.isEmpty()) << host.events.joinIntoString (", ");
}

TEST_F (EditorLayout, ShowsEveryParameterAsItStandsWhenOpened)
{
    setValue (depthL, 0.8f);
    setValue (invertR, 1.0f);
    // With item values 0.0, 0.2, …, 1.0, the value 0.4 selects index 2.
    setValue (waveformL, 0.4f);   // the third entry, square
    setValue (phaseL, 0.25f);
    auto& e = openEditor();

    EXPECT_NEAR (0.8, e.depthKnobs[0].getValue(), 1e-6);
    EXPECT_TRUE (e.invertButtons[1].getToggleState());
    EXPECT_FALSE (e.invertButtons[0].getToggleState());
    EXPECT_EQ (2, e.waveformBoxes[0].currentIndex);
    EXPECT_EQ (processor->editorState.waveformCode[0].load(), e.waveformBoxes[0].waveformCode);
    EXPECT_EQ (0.25f, e.waveformBoxes[0].phase);
    // The right phase was left untouched, so it shows 0.
    EXPECT_EQ (0.0f, e.waveformBoxes[1].phase);
    EXPECT_TRUE (e.waveformBoxes[0].menuEnabled);
    EXPECT_EQ ((juce::StringArray { "Sine", "Triangle", "Square", "Ramp Up", "Ramp Down", "Random" }), e.waveformBoxes[0].itemTexts);
    EXPECT_EQ ((juce::Array<float> { 0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f }), e.waveformBoxes[1].itemValues);
}

// The host state keeps the locks; an editor opened later shows them and the
// poll keeps them instead of clearing them.
TEST_F (EditorLayout, RandomizerLocksSurviveClosingAndReopening)
{
    auto& first = openEditor();
    // depthKnobs[0] is knob 1, so it sets lock flag 1. syncButtons[1] is button 3, which sets flag
    // 12 + 3 = 15, as checked below.
    first.depthKnobs[0].handleMenuResult (1);      // "Lock Random"
    first.syncButtons[1].handleMenuResult (4);     // "Lock Random"
    // A poll passes the locks to the processor before the editor closes.
    tick();
    closeEditor();

    juce::MemoryBlock state;
    processor->getStateInformation (state);
    QuorlinAudioProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());

    // The locks must show both on the same processor and on a copy restored from its saved state.
    for (auto* target : { processor.get(), &restored })
    {
        QuorlinAudioProcessorEditor e (*target, platform);
        // One poll must keep the restored locks rather than overwrite them with the controls'
        // initial ones.
        e.timerCallback();

        for (int i = 0; i < e.knobs.size(); ++i)
        {
            EXPECT_EQ (i == 1, e.knobs[i]->randomLocked) << i;
            EXPECT_EQ (juce::String (i == 1 ? "2:Unlock Random+icon" : "1:Lock Random+icon"), describeMenu (e.knobs[i]->menu)[1]);
        }

        for (int j = 0; j < e.buttons.size(); ++j)
            EXPECT_EQ (j == 3, e.buttons[j]->randomLocked) << j;

        for (int k = 0; k < QuorlinAudioProcessor::numLockFlags; ++k)
            EXPECT_EQ (k == 1 || k == 15, (bool) target->editorState.lockFlags[(size_t) k]) << k;
    }
}

// Each editor makes its look the default; closing one hands the default to
// an editor still open, never to one that has gone.
TEST_F (EditorLayout, ClosingOneEditorLeavesTheOtherItsOwnLook)
{
    QuorlinAudioProcessor second;

    for (const bool closeFirstOpenedFirst : { true, false })
    {
        // b is built last, so its look is the default.
        auto a = std::make_unique<QuorlinAudioProcessorEditor> (*processor, platform);
        auto b = std::make_unique<QuorlinAudioProcessorEditor> (second, platform);
        EXPECT_EQ (&b->editorLookAndFeel, &juce::LookAndFeel::getDefaultLookAndFeel());

        auto& survivor = closeFirstOpenedFirst ? b : a;
        (closeFirstOpenedFirst ? a : b).reset();
        EXPECT_EQ (&survivor->editorLookAndFeel, &juce::LookAndFeel::getDefaultLookAndFeel());

        survivor.reset();
        // Once both editors are gone, the default look is no longer an mLookAndFeel.
        EXPECT_EQ (nullptr, dynamic_cast<mLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()));
    }
}
