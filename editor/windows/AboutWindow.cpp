/*
 * Builds the about box. The constructor decodes the embedded logo and close images, and
 * layoutControls places the logo, the close button and five labels at offsets from panelBounds'
 * origin. resized recentres the panel and lays everything out again. paint draws only the veil and
 * the panel, and the child components draw themselves. Closing only hides the window: the close
 * button and a click anywhere both call setVisible(false).
 */
#include "AboutWindow.h"

#include "editor/artwork/EmbeddedImages.h"
#include "editor/look/EditorFonts.h"
#include "editor/platform/WebAddresses.h"
#include "processor/ProductIdentity.h"

namespace
{
// Shared by every label of the box.
const juce::Colour textColour { 0xffb5bac0 };

// The maker credits its own work; no person is named.
const char* const creditsText = "\n- Credits -\nProgramming: Tarnwick\nDesign: Tarnwick\n\n\n\n\n\n";
const char* const noticeText = "Copyright (c) 2016-2025 Tarnwick. All rights reserved.";

juce::String supportText()
{
    return juce::String ("Visit ") + WebAddresses::makerHost + " to review\nthe licence agreement and to get support.";
}

// Chosen at compile time from the platform the build targets.
juce::String platformName()
{
   #if JUCE_LINUX
    return "Linux";
   #elif JUCE_MAC
    return "Mac";
   #elif JUCE_WINDOWS
    return "Windows";
   #else
    return "Unknown";
   #endif
}

// The label ignores mouse clicks, so a click on its text falls through to the window's mouseDown
// and hides the box.
void setUpLabel (juce::Component& owner, juce::Label& label, const juce::String& text, juce::Rectangle<int> bounds,
                 const juce::Font& font)
{
    owner.addAndMakeVisible (label);
    label.setBounds (bounds);
    label.setJustificationType (juce::Justification::centred);
    label.setInterceptsMouseClicks (false, false);
    label.setColour (juce::Label::textColourId, textColour);
    label.setFont (font);
    label.setText (text, juce::dontSendNotification);
}
} // namespace

// The version text is built once, since it cannot change while the program runs.
AboutWindow::AboutWindow()
    : versionText (makeVersionText())
{
    logoImage = EmbeddedImages::decode (EmbeddedImages::logoImage);
    closeImage = EmbeddedImages::decode (EmbeddedImages::closeImage);
    // Runs before the first resized, so it uses panelBounds' initial origin of (1, 1).
    layoutControls();
    repaint();
    setAlwaysOnTop (true);
}

AboutWindow::~AboutWindow()
{
    closeButton.removeListener (this);
}

juce::String AboutWindow::makeVersionText()
{
    // Pointer size decides the word size, e.g. a 64-bit Linux build reads "Version:
    // <versionString> (Linux 64 Bits)".
    const auto bits = sizeof (void*) == 8 ? " 64 Bits" : " 32 Bits";
    return juce::String ("Version: ") + ProductIdentity::versionString + " (" + platformName() + bits + ")";
}

void AboutWindow::layoutControls()
{
    const int x = panelBounds.x, y = panelBounds.y, w = panelBounds.width;

    addAndMakeVisible (logoComponent);
    // The cast truncates toward zero: with x = 1, 1 - 9.5 = -8.5 gives -8.
    logoComponent.setBounds ((int) ((double) x - 9.5), y + 13, 286, 68);
    logoComponent.setImage (logoImage);
    logoComponent.setInterceptsMouseClicks (false, false);

    addAndMakeVisible (closeButton);
    // The 18 by 18 button straddles the panel's top-right corner.
    closeButton.setBounds (x + w - 9, y - 8, 18, 18);
    closeButton.setImages (true, true, true,
                           closeImage, 1.0f, juce::Colours::transparentBlack,
                           closeImage, 0.8f, juce::Colours::transparentBlack,
                           closeImage, 1.0f, juce::Colours::transparentBlack, 0.0f);
    // Removing first means repeated layouts leave the window registered only once.
    closeButton.removeListener (this);
    closeButton.addListener (this);
    closeButton.setClickingTogglesState (true);
    closeButton.setTriggeredOnMouseDown (true);

    setUpLabel (*this, productLabel, ProductIdentity::productName, { x, y + 88, w, 21 }, EditorFonts::arial (13.0f, juce::Font::bold));
    setUpLabel (*this, versionLabel, versionText, { x, y + 108, w, 21 }, EditorFonts::arial (12.0f));
    setUpLabel (*this, creditsLabel, creditsText, { x, y + 148, w, 60 }, EditorFonts::arial (15.0f, juce::Font::bold));
    setUpLabel (*this, supportLabel, supportText(), { x, y + 223, w, 60 }, EditorFonts::arial (14.0f));
    setUpLabel (*this, noticeLabel, noticeText, { x, y + 288, w, 21 }, EditorFonts::arial (12.0f));
}

void AboutWindow::resized()
{
    // The panel origin must be updated before the controls are placed from it.
    panelBounds.centreIn (*this);
    layoutControls();
}

void AboutWindow::paint (juce::Graphics& g)
{
    panelBounds.paint (g);
}

void AboutWindow::buttonClicked (juce::Button* button)
{
    if (button == &closeButton)
        setVisible (false);
}

// The logo and the labels pass their clicks through, so this handles clicks on any of them.
void AboutWindow::mouseDown (const juce::MouseEvent&)
{
    setVisible (false);
}
