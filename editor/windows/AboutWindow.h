#pragma once

#include "OverlayPanel.h"

#include "editor/controls/ImageButtonW.h"

// The product's about box: lies over the whole editor, dims it and shows a
// dark panel with the logo, the name, the version, the credits, the support
// text and the ownership notice. A click anywhere on it hides it again.
// Message thread only.
class AboutWindow : public juce::Component,
                    public juce::Button::Listener
{
public:
    AboutWindow();
    ~AboutWindow() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;

    // "Version: 2.0.0 (Linux 64 Bits)": the system and word size this build
    // runs on.
    static juce::String makeVersionText();

    juce::Image logoImage;
    juce::ImageComponent logoComponent;
    juce::Label productLabel;
    juce::Label versionLabel;
    juce::Label noticeLabel;
    juce::Label creditsLabel;
    juce::Label supportLabel;
    juce::Image closeImage;
    ImageButtonW closeButton;
    juce::String versionText;
    OverlayPanel panelBounds { 266, 320 };

private:
    void layoutControls();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutWindow)
};
