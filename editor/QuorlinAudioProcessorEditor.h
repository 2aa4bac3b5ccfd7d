#pragma once

#include "controls/HexwynKnob.h"
#include "controls/ImageButtonW.h"
#include "controls/WaveformBox.h"
#include "look/cLookAndFeel.h"
#include "look/mLookAndFeel.h"
#include "platform/EditorPlatform.h"
#include "windows/AboutWindow.h"
#include "windows/SetPresetNameWindow.h"

#include "processor/QuorlinAudioProcessor.h"

#include <array>

// The plug-in's window content: a fixed 700 x 340 editor whose children are
// all there is to see (it paints nothing itself). It writes the parameters
// through the host's gestures, learns of every change on the processor's
// side by polling it every 24 ms, and writes the page, the limiter switch,
// the preset name and the randomizer locks into the processor directly.
//
// Threads: built, used and destroyed on the message thread only; the
// processor outlives it.
class QuorlinAudioProcessorEditor : public juce::AudioProcessorEditor,
                                    public juce::Slider::Listener,
                                    public juce::ChangeListener,
                                    public juce::Button::Listener,
                                    public juce::ActionListener,
                                    public juce::ComboBox::Listener,
                                    public juce::Timer
{
public:
    static constexpr int editorWidth = 700;
    static constexpr int editorHeight = 340;
    static constexpr int refreshIntervalMs = 24;

    // Boxes, menus, the browser and the trash go through the platform, which
    // outlives the editor.
    explicit QuorlinAudioProcessorEditor (QuorlinAudioProcessor& owner,
                                          EditorPlatform& platform = EditorPlatform::desktop());
    ~QuorlinAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // The listeners of every control.
    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragStarted (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void actionListenerCallback (const juce::String& message) override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;

    // The poll: brings every control in line with the processor and keeps
    // the randomizer locks in step with it, both ways.
    void timerCallback() override;

    // The index of the processor parameter that a control, or a part of one,
    // stands for; -1 for anything else. A host that offers its own handling
    // of presses on parameter controls learns of them through this.
    int getControlParameterIndex (juce::Component& component) override;

    // Shows the controls of page 0 (left), 1 (right) or 2 (linked, which
    // shows the left set); other pages are ignored. Acts only when the page
    // differs from the one shown.
    void setPage (int page);

    // Gives the page's Rate knob(s) the synchronised or the free style, by
    // the Sync parameter that drives them.
    void updateRateKnobs (int page);

    void setupKnob (HexwynKnob& knob, int tag, FloatParameter* parameter, const juce::Image& strip, int numFrames,
                    juce::Slider::Listener* sliderListener, juce::ActionListener* actionListener,
                    int x, int y, int extraWidth, int labelX, int labelY);
    void setupButton (ImageButtonW& button, FloatParameter* parameter, const juce::Image& normalImage,
                      const juce::Image& downImage, juce::Button::Listener* buttonListener,
                      juce::ActionListener* actionListener, int x, int y);

    // Presets.
    void refreshPresetList();
    void loadChosenPreset();
    void openPresetNameWindow();
    void savePreset();
    void deletePreset();
    void followPresetName();

    // Settings, links and the randomizer.
    void rebuildSettingsMenu();
    static void menuButtonCallback (int id, ImageButtonW* button, QuorlinAudioProcessorEditor* editor);
    void settingsMenuItemChosen (int id);
    void openLink (int id);
    void randomizeParameters();

    // The children and the state behind them, in the order they are built
    // (and destroyed in reverse). Public for the tests, which look at and
    // operate the controls as a user would.
    AboutWindow aboutWindow;
    SetPresetNameWindow presetNameWindow;
    juce::Image backgroundImage;
    juce::ImageComponent backgroundComponent;
    mLookAndFeel editorLookAndFeel;
    cLookAndFeel presetBoxLookAndFeel;
    juce::PopupMenu linksMenu;
    juce::PopupMenu settingsMenu;
    juce::Image blankImage;
    juce::Image previousPresetDownImage, previousPresetImage, nextPresetDownImage, nextPresetImage;
    juce::Image bypassImage, bypassDownImage, headerButtonDownImage, headerButtonImage;
    ImageButtonW logoButton, previousPresetButton, nextPresetButton, savePresetButton, deletePresetButton,
        randomizeButton, settingsButton, bypassButton;
    juce::ComboBox presetBox;
    juce::Image knobFilmstrip, syncKnobFilmstrip, stagesKnobFilmstrip, mixSliderFilmstrip;
    std::array<HexwynKnob, 2> rateKnobs, depthKnobs, phaseKnobs, feedbackKnobs, stagesKnobs;
    HexwynKnob dryKnob, wetKnob;
    juce::Image invertDownImage, invertImage, syncDownImage, syncImage;
    juce::Image pageLeftDownImage, pageLeftImage, pageRightDownImage, pageRightImage;
    juce::Image pageLinkedDownImage, pageLinkedImage;
    std::array<ImageButtonW, 2> invertButtons, syncButtons;
    juce::Label invertLabel, syncLabel;
    ImageButtonW pageLeftButton, pageRightButton, pageLinkedButton;
    juce::Array<HexwynKnob*> knobs;       // control index 0..11
    juce::Array<ImageButtonW*> buttons;   // control index 12..15
    std::array<WaveformBox, 2> waveformBoxes;
    int currentPage = -1;
    juce::Random random;
    ProductInfo productInfo;

    // Hides the framework's untyped `processor` on purpose: the same object,
    // with the type the editor works with. Only clang warns of the hiding.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wshadow-field"
#endif
    QuorlinAudioProcessor& processor;
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

private:
    void loadImages();
    void setupMenusAndTooltips();
    void setupControls();
    void applyLookAndFeelColours();
    void restoreLocks();
    void setAllLocks (bool locked);
    void copyLocksToProcessor();
    void syncLocks();
    int numLockableControls() const;
    bool controlLock (int controlIndex) const;
    void setControlLock (int controlIndex, bool locked);
    void showMenuOf (ImageButtonW& button, juce::PopupMenu& menu);
    void setParameter (int index, float value);
    FloatParameter& parameterAt (int index) const;
    FloatParameter& sideParameter (int side, ParameterTable::SideParameter parameter) const;
    void setRateKnobStyle (HexwynKnob& knob, bool synced);
    void followSyncInRateKnobs();
    void updateWaveformShape (int side);

    // What a control shows for a parameter value: hosts, states and presets
    // can store NaN or values outside 0..1, which the processor reads as the
    // nearest end of the range (NaN as 0), and so does the screen.
    static float shownValue (float parameterValue) noexcept;
    juce::String presetFolder() const;
    void addPresetItems();
    void stepPreset (int direction);
    void reportProblem (const juce::String& title, const juce::String& message);
    void askUser (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                  std::function<void()> onYes);
    void writePreset (const juce::File& file);
    void trashPreset (const juce::File& file, const juce::String& name);

    EditorPlatform& platform;

    // The randomizer locks as the editor and the processor last agreed on
    // them, by control index (see syncLocks).
    std::array<bool, EditorState::numLockFlags> syncedLocks {};

    // The question on the screen, if any; it goes down with the editor.
    std::unique_ptr<EditorPlatform::QuestionBox> questionBox;

    // The processor's preset name as the box last took it over.
    juce::String knownPresetName;

    // Knobs whose host gesture is open: only a mouse drag opens one.
    juce::Array<HexwynKnob*> knobsInGesture;

    // Shows the header buttons' tooltips.
    juce::TooltipWindow tooltipWindow { this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuorlinAudioProcessorEditor)
};
