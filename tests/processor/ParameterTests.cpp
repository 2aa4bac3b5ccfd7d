/*
 * Tests for the processor's nineteen float parameters: their fixed order and defaults, the texts
 * they show and read back, and how their values reach the linked and separate engines and the
 * editor state. Most tests build a fresh processor, write raw values through setParameter, then
 * read engine targets, LFO rates and editorState, or call getText and getValueForText directly.
 * getText takes the value to show as an argument, yet Rate without Sync, and Dry and Wet, show the
 * stored value instead, so several tests set one value and ask for another. Out-of-range and
 * non-finite values are pushed through every parameter and a few processed blocks to check that
 * engine settings and output stay bounded.
 */
#include "ProcessorTestSupport.h"

#include <limits>
#include <vector>

using namespace ProcessorTests;

namespace
{
// NaN and the infinities are fed in as parameter values and as values to show, standing for
// whatever a host or a state file might send.
const float notANumber = std::numeric_limits<float>::quiet_NaN();
const float infinity = std::numeric_limits<float>::infinity();

// Points on the Rate curve (0.01 Hz at 0, 50 Hz at 1, 0.01 * 5000^v),
// to five significant figures.
struct RateAnchor { float value; float hz; };
// Worked through the formula: 5000^0.25 is about 8.409, giving 0.084090 Hz; the square root of
// 5000 is about 70.711, giving 0.70711 Hz; 5000^1 gives 50 Hz.
const RateAnchor rateAt0 { 0.0f, 0.01f }, rateAt025 { 0.25f, 0.084090f }, rateAt05 { 0.5f, 0.70711f }, rateAt1 { 1.0f, 50.0f };

::testing::AssertionResult runsAt (float hz, const RateAnchor& anchor)
{
    // Compares as a ratio, so one relative tolerance of 1e-5 serves both 0.01 Hz and 50 Hz; a
    // fixed absolute tolerance would be too loose at the bottom or too tight at the top.
    if (std::abs (hz / anchor.hz - 1.0f) <= 1.0e-5f)
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "the LFO runs at " << hz << " Hz, not " << anchor.hz
                                         << " Hz as the Rate value " << anchor.value << " gives";
}

// Points on the Feedback line: -99 % at 0, none at 0.5, +99 % at 1.
struct FeedbackAnchor { float value; float amount; };
// The amount is linear in the value, (value - 0.5) * 1.98: at 0.7 that is 0.2 * 1.98 = 0.396, and
// the ends give -0.99 and +0.99, never a full -1 or +1.
const FeedbackAnchor feedbackAnchors[] = { { 0.0f, -0.99f }, { 0.5f, 0.0f }, { 0.7f, 0.396f }, { 1.0f, 0.99f } };

// Records, in arrival order, every parameter change as an (index, value) pair and every gesture
// begin and end index, so a test can check which parameters the host was told about and in what
// order.
struct RecordingListener : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        changes.push_back ({ index, value });
    }

    // Required by the listener interface; whole-processor changes are not recorded.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override  { gestureBegins.push_back (index); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override    { gestureEnds.push_back (index); }

    std::vector<std::pair<int, float>> changes;
    std::vector<int> gestureBegins, gestureEnds;
};
} // namespace

// The processor's own array and getFloatParameter must hand out the same object, each parameter
// must know its index both ways, getName must return the whole name even with a limit of 3, no
// parameter has a unit label, and both the default and the current value must match the table.
TEST (ProcessorParameters, NamesDefaultsAndIndicesFollowTheFixedOrder)
{
    const char* names[] = { "Rate L", "Depth L", "Phase L", "Stages L", "Feedback L", "Waveform L", "Invert Phase L", "Sync L",
                            "Rate R", "Depth R", "Phase R", "Stages R", "Feedback R", "Waveform R", "Invert Phase R", "Sync R",
                            "Dry", "Wet", "Bypass" };
    // 0.25 on Rate is the anchor near 0.084 Hz, 0.5 on Stages gives 16 stages, 0.5 on Feedback
    // gives none, and 0.72 on Dry and Wet gives 0 dB.
    const float defaults[] = { 0.25f, 0.5f, 0.0f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f,
                               0.25f, 0.5f, 0.0f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f,
                               0.72f, 0.72f, 0.0f };

    QuorlinAudioProcessor processor;
    ASSERT_EQ (processor.getParameters().size(), numParameters);

    for (int i = 0; i < numParameters; ++i)
    {
        auto& p = processor.getFloatParameter (i);
        EXPECT_EQ (processor.getParameters()[i], &p);
        EXPECT_EQ (p.getParameterIndex(), i);
        EXPECT_EQ (p.getIndex(), i);
        EXPECT_EQ (p.getName (3), names[i]) << "the whole name, whatever the limit";
        EXPECT_EQ (p.getLabel(), "");
        EXPECT_EQ (p.getDefaultValue(), defaults[i]);
        EXPECT_EQ (p.getValue(), defaults[i]);
    }
}

// A new instance sounds as its parameters read, before any preset, state or
// host change arrives.
TEST (ProcessorParameters, ConstructionAppliesEveryDefaultToTheEngines)
{
    QuorlinAudioProcessor processor;

    // Both engines and both channels must already hold the mapped defaults: a depth target of
    // sqrt(0.5) from Depth 0.5, feedback 0 from Feedback 0.5, 16 stages, waveform code 0, no
    // inversion and the Rate 0.25 anchor.
    for (const auto* engine : { &processor.linkedEngine, &processor.separateEngine })
    {
        for (int channel = 0; channel < 2; ++channel)
        {
            EXPECT_EQ (engine->getDepthRamp (channel).getTarget(), std::sqrt (0.5f));
            EXPECT_FLOAT_EQ (engine->getFeedbackRamp (channel).getTarget(), 0.0f);
            EXPECT_EQ (engine->getStageCount (channel), 16);
            EXPECT_EQ (engine->getWaveformCode (channel), 0);
            EXPECT_FALSE (engine->getInvert (channel));
            EXPECT_TRUE (runsAt (engine->getLfo (channel).getRate(), rateAt025));
        }
    }

    EXPECT_EQ (processor.getFloatParameter (dry).getText (0.72f, 100), "0.0dB") << "dry gain at unity, not 0.01";
    EXPECT_EQ (processor.getFloatParameter (wet).getText (0.72f, 100), "0.0dB");
    EXPECT_EQ (processor.editorState.page, Page::linked);
    EXPECT_EQ (processor.editorState.presetName.get(), "01 - Default");
    EXPECT_FALSE (processor.editorState.limiterOn);
    EXPECT_FALSE (processor.editorState.bypassed);

    for (bool locked : processor.editorState.lockFlags)
        EXPECT_FALSE (locked);
}

TEST (ProcessorParameters, TextsFollowTheDisplayRules)
{
    struct Row { int index; float setTo; float askFor; const char* expected; };

    // Each row stores setTo, then asks getText for askFor. Where the two differ, the row shows
    // which one the text follows: Rate with Sync off and Dry/Wet follow the stored value, every
    // other parameter the asked one. Depth 0.999 showing 99% means the percentage is cut, not
    // rounded; Stages 0 still shows 1; a negative Waveform shows NA; Invert and Sync count 0.5 as
    // on; Bypass shows off at 1, naming the effect's state.
    const Row rows[] = {
        // The Rate text shows the rate the LFO runs at, not the asked value.
        { rateL, 0.0f, 0.0f, "0.01Hz" },
        { rateL, 0.25f, 0.25f, "0.08Hz" },
        { rateL, 1.0f, 1.0f, "50.00Hz" },
        { rateR, 0.25f, 1.0f, "0.08Hz" },
        { depthL, 0.5f, 0.5f, "50%" },
        { depthR, 0.0f, 0.999f, "99%" },
        { phaseL, 0.0f, 0.5f, "180\xc2\xb0" },
        { stagesL, 0.5f, 0.5f, "16" },
        { stagesL, 0.5f, 0.0f, "1" },
        { stagesR, 0.5f, 1.0f, "32" },
        { feedbackL, 0.5f, 0.7f, "+39%" },
        { feedbackL, 0.5f, 0.5f, "0%" },
        { feedbackL, 0.5f, 0.0f, "-100%" },
        { feedbackR, 0.5f, 1.0f, "+100%" },
        { waveformL, 0.0f, 0.19f, "Sine" },
        { waveformL, 0.0f, 0.2f, "Triangle" },
        { waveformL, 0.0f, 0.39f, "Triangle" },   // 0.38999998 as a float
        { waveformL, 0.0f, 0.4f, "Square" },
        { waveformL, 0.0f, 0.6f, "Ramp Up" },
        { waveformL, 0.0f, 0.79f, "Ramp Down" },
        { waveformR, 0.0f, 0.99f, "Random" },
        { waveformR, 0.0f, -0.1f, "NA" },
        { invertL, 0.0f, 0.5f, "on" },
        { invertR, 0.0f, 0.49f, "off" },
        { syncL, 0.0f, 0.5f, "on" },
        { syncR, 0.0f, 0.0f, "off" },
        // Dry and Wet show the gain being applied, not the asked value.
        { dry, 0.72f, 0.0f, "0.0dB" },
        { dry, 0.5f, 0.72f, "-6.3dB" },
        { wet, 1.0f, 1.0f, "+6.0dB" },
        { wet, 0.0f, 1.0f, "-inf dB" },
        { bypass, 0.0f, 1.0f, "off" },
        { bypass, 0.0f, 0.0f, "on" },
    };

    for (const auto& row : rows)
    {
        // A fresh processor per row, so only the row's one parameter differs from its default.
        QuorlinAudioProcessor processor;
        setParameter (processor, row.index, row.setTo);
        EXPECT_EQ (processor.getFloatParameter (row.index).getText (row.askFor, 100), juce::String::fromUTF8 (row.expected))
            << processor.getFloatParameter (row.index).getName (100) << " set to " << row.setTo << ", asked for " << row.askFor;
    }
}

TEST (ProcessorParameters, RateTextShowsTheSyncNoteWhileSyncIsOn)
{
    struct Row { float rate; const char* note; };
    // The note is picked by (int) (rate * 13) over fourteen notes from 4 BARS to 1/32T: 0.1 gives
    // 1.3, note 1 (3 BARS); 0.5 gives 6.5, note 6 (1/4); 0.55 gives 7.15, note 7 (1/4T); 1.0 gives
    // 13, the last note.
    const Row rows[] = { { 0.0f, "4 BARS" }, { 0.1f, "3 BARS" }, { 0.5f, "1/4" }, { 0.55f, "1/4T" }, { 1.0f, "1/32T" } };

    for (int side : { 0, 1 })
    {
        QuorlinAudioProcessor processor;
        setParameter (processor, side == 0 ? syncL : syncR, 1.0f);

        // With Sync on, the Rate text follows the asked value, not the stored one as it does when
        // free-running.
        for (const auto& row : rows)
            EXPECT_EQ (processor.getFloatParameter (side == 0 ? rateL : rateR).getText (row.rate, 100), row.note);
    }

    // Exactly 0.5 counts as on for the texts.
    QuorlinAudioProcessor processor;
    setParameter (processor, syncL, 0.5f);
    EXPECT_EQ (processor.getFloatParameter (rateL).getText (0.5f, 100), "1/4");
}

TEST (ProcessorParameters, TextsReadBackAsTheInverseMappings)
{
    struct Row { int index; const char* text; float expected; float tolerance; };

    // Each row gives a text, the value it must read as and the allowed error. Rate texts invert
    // 0.01 * 5000^v, so 0.71 Hz lands within 1e-3 of 0.5, while 0 or negative Hz lands at 0 and
    // 900 Hz at 1. +39% reads as 39 / 200 + 0.5 = 0.695. +6.0 dB reads as 0.99868, just under 1,
    // since 6.0 dB is slightly less than the top gain of 2. Overlong exponents clamp to the ends.
    const Row rows[] = {
        { rateL, "0.01Hz", 0.0f, 1.0e-5f },
        { rateL, "0.71Hz", 0.5f, 1.0e-3f },
        { rateR, "50.00Hz", 1.0f, 1.0e-5f },
        { rateL, "0Hz", 0.0f, 0.0f },          // no logarithm: the slowest rate
        { rateL, "-3Hz", 0.0f, 0.0f },
        { rateL, "900Hz", 1.0f, 0.0f },        // beyond the top: the fastest
        { depthL, "50%", 0.5f, 0.0f },
        { phaseR, "180\xc2\xb0", 0.5f, 0.0f },
        { stagesL, "16", 0.5f, 0.0f },
        { feedbackL, "+39%", 0.695f, 1.0e-6f },
        { feedbackR, "-100%", 0.0f, 0.0f },
        { dry, "0.0dB", 0.72f, 0.0f },
        { dry, "-6.3dB", 0.5f, 0.002f },
        { wet, "+6.0dB", 0.99868f, 1.0e-4f },
        { wet, "-inf dB", 0.0f, 0.0f },
        { wet, "+12dB", 1.0f, 0.0f },          // above the gain curve's top
        { waveformL, "Square", 0.4f, 0.0f },
        { invertR, "on", 1.0f, 0.0f },
        { syncL, "on", 1.0f, 0.0f },
        { bypass, "off", 1.0f, 0.0f },
        { depthL, "nan", 0.5f, 0.0f },              // not a number: the value as it is
        { depthL, "5e99999999999%", 1.0f, 0.0f },    // an exponent too long to count
        { depthL, "5e-99999999999%", 0.0f, 0.0f },
    };

    // One processor serves every row; the nan row expects 0.5, Depth's default, as the value held
    // at that point.
    QuorlinAudioProcessor processor;

    for (const auto& row : rows)
        EXPECT_NEAR (processor.getFloatParameter (row.index).getValueForText (juce::String::fromUTF8 (row.text)),
                     row.expected, row.tolerance)
            << processor.getFloatParameter (row.index).getName (100) << " \"" << row.text << "\"";

    // Every stage count reads back to itself.
    for (int n = 1; n <= 32; ++n)
    {
        // Stage n reads as n / 32, so 10 gives 0.3125, and that value must show n again, proving
        // the two mappings agree at every count from 1 to 32.
        const float v = processor.getFloatParameter (stagesL).getValueForText (juce::String (n));
        EXPECT_EQ (processor.getFloatParameter (stagesL).getText (v, 100), juce::String (n));
    }
}

// A synced Rate read every typed text as 0, so any note typed set 4 BARS.
TEST (ProcessorParameters, ANoteTypedIntoASyncedRateIsTheNoteThatPlaysNotFourBars)
{
    // The fourteen notes in value order; note k is the one where (int) (v * 13) equals k.
    const char* notes[] = { "4 BARS", "3 BARS", "2 BARS", "1 BAR", "1/2", "1/2T", "1/4",
                            "1/4T", "1/8", "1/8T", "1/16", "1/16T", "1/32", "1/32T" };

    for (int side : { 0, 1 })
    {
        QuorlinAudioProcessor processor;
        auto& rate = processor.getFloatParameter (side == 0 ? rateL : rateR);
        setParameter (processor, side == 0 ? syncL : syncR, 1.0f);

        for (int note = 0; note < 14; ++note)
        {
            // As shown, in lower case, and with the spaces moved about.
            const juce::String shown (notes[note]);
            // Each note is typed three ways: as shown, in lower case, and with inner spaces
            // removed and blanks put around it, as in " 4BARS "; all three must land on the same
            // note and show the shown spelling.
            for (const auto& typed : { shown, shown.toLowerCase(), " " + shown.removeCharacters (" ") + " " })
            {
                const float v = rate.getValueForText (typed);
                // Truncating v * 13 recovers the note index, so the value must fall inside the
                // note's own slot, not merely near its edge.
                EXPECT_EQ ((int) (v * 13.0f), note) << side << " \"" << typed << "\"";
                EXPECT_EQ (rate.getText (v, 100), shown) << side << " \"" << typed << "\"";
            }
        }

        // A text that names no note leaves the value as it is.
        setParameter (processor, side == 0 ? rateL : rateR, 0.5f);
        // An empty text, an unknown word, a note not in the list, a free-running rate, a doubled
        // suffix and a partial word must each return the held 0.5 unchanged.
        for (const char* text : { "", "fast", "1/3", "1/64", "0.5Hz", "1/4 T T", "BAR" })
            EXPECT_EQ (rate.getValueForText (text), 0.5f) << side << " \"" << text << "\"";
    }

    // Free-running, the same texts read as rates, as before.
    QuorlinAudioProcessor processor;
    // With Sync off, the same parameter parses Hz again, within 1e-3 of the 0.5 anchor.
    EXPECT_NEAR (processor.getFloatParameter (rateL).getValueForText ("0.71Hz"), 0.5f, 1.0e-3f);
}

// A text without a number kept the value on every parameter, so a
// parameter's own words set nothing: "off" left Sync on, "Sine" left the
// waveform, "on" left Bypass. Every text a parameter shows now reads back to
// a value that shows it, case and blanks forgiven; a number on a switch is
// the value itself.
TEST (ProcessorParameters, AParametersOwnWordsReadBackToAValueThatShowsThem)
{
    // start is stored before reading, so a row whose expected value differs from it shows the
    // result does not come from the held value; shows is the text the returned value must display.
    struct Row { int index; float start; const char* text; float expected; const char* shows; };

    const Row rows[] = {
        { invertL, 0.0f, "on", 1.0f, "on" },
        { invertR, 1.0f, "OFF", 0.0f, "off" },
        { syncL, 1.0f, " off ", 0.0f, "off" },
        { syncR, 0.0f, "\tOn\n", 1.0f, "on" },
        { bypass, 1.0f, "on", 0.0f, "on" },     // Bypass names the effect's state: "on" is not bypassed
        { bypass, 0.0f, "Off", 1.0f, "off" },
        { waveformL, 1.0f, "Sine", 0.0f, "Sine" },
        { waveformR, 0.0f, "triangle", 0.2f, "Triangle" },
        { waveformL, 0.0f, "SQUARE", 0.4f, "Square" },
        { waveformR, 0.0f, " Ramp Up ", 0.6f, "Ramp Up" },
        { waveformL, 0.0f, "ramp down", 0.8f, "Ramp Down" },
        { waveformR, 0.0f, "RampDown", 0.8f, "Ramp Down" },
        { waveformL, -0.25f, "Random", 1.0f, "Random" },
        // Numbers on a switch: the value itself, within 0..1.
        { invertL, 0.0f, "1", 1.0f, "on" },
        { syncR, 1.0f, "0", 0.0f, "off" },
        { syncL, 0.0f, " 1 ", 1.0f, "on" },
        { bypass, 0.0f, "1", 1.0f, "off" },     // 1 is bypassed
        { bypass, 1.0f, "0", 0.0f, "on" },
        { invertR, 0.0f, "0.75", 0.75f, "on" },
        { bypass, 0.0f, "7", 1.0f, "off" },
        { syncL, 1.0f, "-1", 0.0f, "off" },
    };

    for (const auto& row : rows)
    {
        QuorlinAudioProcessor processor;
        auto& parameter = processor.getFloatParameter (row.index);
        parameter.setValue (row.start);

        const float v = parameter.getValueForText (juce::String::fromUTF8 (row.text));
        EXPECT_EQ (v, row.expected) << parameter.getName (100) << " \"" << row.text << "\"";
        EXPECT_EQ (parameter.getText (v, 100), row.shows) << parameter.getName (100) << " \"" << row.text << "\"";
    }

    // Every text the word parameters show, at any value and with Sync on or
    // off, reads back to a value that shows it, from any value held.
    for (const float sync : { 0.0f, 1.0f })
    {
        QuorlinAudioProcessor processor;
        setParameter (processor, syncL, sync);
        setParameter (processor, syncR, sync);

        // Each Rate comes after both Sync parameters, and every parameter is reset after its
        // sweep, Sync to the sweep's sync and the rest to their default, so the Rates see Sync as
        // this pass set it.
        for (const int index : { waveformL, invertL, syncL, waveformR, invertR, syncR, bypass, rateL, rateR })
        {
            auto& parameter = processor.getFloatParameter (index);
            const bool showsNotes = index == rateL || index == rateR;

            if (showsNotes && sync < 0.5f)
                continue;   // free-running, the Rate shows numbers

            // Sweeps 101 values from 0 to 1 in steps of 0.01; each shown text, in three spellings
            // and from three held values, must read back to some value that shows the same text,
            // not necessarily the swept one.
            for (int step = 0; step <= 100; ++step)
            {
                const auto shown = parameter.getText ((float) step / 100.0f, 100);

                for (const float held : { 0.0f, 0.37f, 1.0f })
                {
                    parameter.setValue (held);

                    for (const auto& typed : { shown, shown.toUpperCase(), " " + shown.toLowerCase() + "\t" })
                        EXPECT_EQ (parameter.getText (parameter.getValueForText (typed), 100), shown)
                            << parameter.getName (100) << " \"" << typed << "\" from " << held;
                }
            }

            // The Rates, looked at last, show notes by their Sync.
            parameter.setValue (index == syncL || index == syncR ? sync : parameter.getDefaultValue());
        }
    }

    // Another parameter's words, or near misses, hold no word of this one and
    // leave its value; so does the "NA" a negative Waveform shows, which
    // names no waveform to select.
    QuorlinAudioProcessor processor;
    // Each pair is a parameter and a text it must not accept: another parameter's word, a near
    // miss such as "onn", "of" or "Ramp", the NA a negative Waveform shows, or "on off".
    const std::pair<int, const char*> strangers[] = {
        { depthL, "on" }, { dry, "off" }, { rateL, "Sine" }, { stagesR, "Random" }, { waveformL, "on" },
        { waveformR, "off" }, { invertL, "Sine" }, { syncR, "Triangle" }, { bypass, "Square" }, { bypass, "bypassed" },
        { invertR, "onn" }, { syncL, "of" }, { waveformL, "Ramp" }, { waveformL, "NA" }, { bypass, "on off" },
    };

    // Holds every parameter off any step at 0.3127 + 0.01 * index, from 0.3127 for Rate L up to
    // 0.4927 for Bypass, so a text wrongly read as a step or a default would not equal the held
    // value.
    for (int index = 0; index < numParameters; ++index)
        processor.getFloatParameter (index).setValue (0.3127f + 0.01f * (float) index);

    for (const auto& [index, text] : strangers)
    {
        auto& parameter = processor.getFloatParameter (index);
        EXPECT_EQ (parameter.getValueForText (text), parameter.getValue()) << parameter.getName (100) << " \"" << text << "\"";
    }
}

// A text that held no number read as the number 0: "" or "abc" set Depth to
// 0 % and Dry to 0 dB, through the editor's fields and a host's text entry
// alike. Such a text leaves every parameter's value as it is; a number, with
// or without its unit and blanks, reads as before.
TEST (ProcessorParameters, ATextWithoutANumberLeavesTheValue)
{
    QuorlinAudioProcessor processor;

    // Values off every step; a negative Waveform means "unchanged" and is kept too.
    for (int index = 0; index < ParameterTable::numParameters; ++index)
        processor.getFloatParameter (index).setValue (index == waveformR ? -0.25f : 0.3127f + 0.01f * (float) index);

    // Texts with a sign, point, unit, exponent or word but no digits; for every parameter each
    // must return the held value, including the -0.25 held on Waveform R.
    for (const char* text : { "", " ", "abc", "%", "dB", "-", "+", ".", "-.", "e5", "nan", "Hz 5", "Â°" })
    {
        for (int index = 0; index < ParameterTable::numParameters; ++index)
        {
            auto& parameter = processor.getFloatParameter (index);
            EXPECT_EQ (parameter.getValueForText (juce::String::fromUTF8 (text)), parameter.getValue())
                << parameter.getName (100) << " \"" << text << "\"";
        }
    }

    // With Sync on, the Rate still reads note names and keeps its value for
    // anything else, numbers included.
    setParameter (processor, syncL, 1.0f);
    EXPECT_EQ (processor.getFloatParameter (rateL).getValueForText ("abc"), processor.getFloatParameter (rateL).getValue());
    // "1/4" is note 6 of the fourteen, so the value must equal syncNoteValue (6).
    EXPECT_EQ (processor.getFloatParameter (rateL).getValueForText ("1/4"), FloatParameter::syncNoteValue (6));

    struct Row { int index; const char* text; float expected; float tolerance; };

    // Depth reads percent / 100, so 60 gives 0.6 and .5% gives 0.005, and inf clamps to 1.
    // Feedback reads percent / 200 + 0.5, so +25 gives 0.625 and -50% gives 0.25. Stages reads n /
    // 32, so 1e1 is 10 stages, 0.3125. A bare number on Waveform reads as 0.
    const Row numbers[] = {
        { depthL, "60", 0.6f, 0.0f },
        { depthL, "60 %", 0.6f, 0.0f },
        { depthL, " 3 ", 0.03f, 0.0f },
        { depthL, ".5%", 0.005f, 0.0f },
        { depthL, "5.", 0.05f, 0.0f },
        { depthL, "0", 0.0f, 0.0f },
        { depthL, "-0", 0.0f, 0.0f },
        { depthL, "inf", 1.0f, 0.0f },
        { feedbackL, "+25", 0.625f, 0.0f },
        { feedbackL, "  -50%", 0.25f, 0.0f },
        { dry, "-12.5dB", 0.35062f, 1.0e-4f },
        { dry, "-inf dB", 0.0f, 0.0f },
        { rateR, "0.71 Hz", 0.5f, 1.0e-3f },
        { stagesR, "1e1", 0.3125f, 0.0f },
        { waveformL, "3", 0.0f, 0.0f },   // a number sets no waveform, as before
    };

    for (const auto& row : numbers)
        EXPECT_NEAR (processor.getFloatParameter (row.index).getValueForText (juce::String::fromUTF8 (row.text)),
                     row.expected, row.tolerance)
            << processor.getFloatParameter (row.index).getName (100) << " \"" << row.text << "\"";
}

TEST (ProcessorParameters, ValuesMapToTheEnginesOfTheirSide)
{
    QuorlinAudioProcessor processor;
    auto& linked = processor.linkedEngine;
    auto& separate = processor.separateEngine;

    // The depth target is the square root of the value, so 0.25 gives 0.5; Depth L drives both
    // linked channels and the separate engine's left channel only.
    setParameter (processor, depthL, 0.25f);
    EXPECT_EQ (linked.getDepthRamp (0).getTarget(), 0.5f);
    EXPECT_EQ (linked.getDepthRamp (1).getTarget(), 0.5f);
    EXPECT_EQ (separate.getDepthRamp (0).getTarget(), 0.5f);
    EXPECT_EQ (separate.getDepthRamp (1).getTarget(), std::sqrt (0.5f)) << "the right side keeps its own";

    for (const auto& anchor : feedbackAnchors)
    {
        // Feedback R reaches only the separate engine's right channel; the linked engine's right
        // channel stays at the default 0 for every anchor.
        setParameter (processor, feedbackR, anchor.value);
        EXPECT_FLOAT_EQ (separate.getFeedbackRamp (1).getTarget(), anchor.amount) << anchor.value;
        EXPECT_EQ (linked.getFeedbackRamp (1).getTarget(), 0.0f) << "the linked engine follows the left set only";
    }

    // Phase L is passed on as 0.5 to both linked channels and the separate left one; with it, the
    // linked engine's right LFO carries an offset of 128.
    setParameter (processor, phaseL, 0.5f);
    EXPECT_EQ (linked.getPhaseSetting (0), 0.5f);
    EXPECT_EQ (linked.getPhaseSetting (1), 0.5f);
    EXPECT_EQ (separate.getPhaseSetting (0), 0.5f);
    EXPECT_EQ (separate.getPhaseSetting (1), 0.0f);
    EXPECT_EQ (linked.getLfo (1).getPhaseOffset(), 128);

    // Rate R moves only the separate right LFO to 50 Hz; the linked right LFO stays at the 0.25
    // anchor from Rate L.
    setParameter (processor, rateR, 1.0f);
    EXPECT_TRUE (runsAt (separate.getLfo (1).getRate(), rateAt1));
    EXPECT_TRUE (runsAt (linked.getLfo (1).getRate(), rateAt025));

    // Invert Phase L inverts only the left channel of the linked engine; 0.5 is not enough.
    setParameter (processor, invertL, 0.5f);
    EXPECT_FALSE (linked.getInvert (0));
    // 0.51 is the value just above 0.5 that must switch inversion on, and only for the left
    // channel of each engine.
    setParameter (processor, invertL, 0.51f);
    EXPECT_TRUE (linked.getInvert (0));
    EXPECT_FALSE (linked.getInvert (1));
    EXPECT_TRUE (separate.getInvert (0));
    EXPECT_FALSE (separate.getInvert (1));
    // Invert R reaches only the separate engine's right channel, never the linked one.
    setParameter (processor, invertR, 1.0f);
    EXPECT_TRUE (separate.getInvert (1));
    EXPECT_FALSE (linked.getInvert (1));

    // Bypass takes the other side of the boundary: 0.5 itself is bypassed, 0.49 is not.
    setParameter (processor, bypass, 0.49f);
    EXPECT_FALSE (processor.editorState.bypassed);
    setParameter (processor, bypass, 0.5f);
    EXPECT_TRUE (processor.editorState.bypassed);
}

TEST (ProcessorParameters, RateAndFeedbackReachTheEnginesAtTheirAnchors)
{
    QuorlinAudioProcessor processor;

    // Both Rates get the same anchor so all four LFOs must run at its frequency, within the
    // relative 1e-5 of runsAt.
    for (const auto& anchor : { rateAt0, rateAt025, rateAt05, rateAt1 })
    {
        setParameter (processor, rateL, anchor.value);
        setParameter (processor, rateR, anchor.value);
        EXPECT_TRUE (runsAt (processor.linkedEngine.getLfo (0).getRate(), anchor));
        EXPECT_TRUE (runsAt (processor.linkedEngine.getLfo (1).getRate(), anchor));
        EXPECT_TRUE (runsAt (processor.separateEngine.getLfo (0).getRate(), anchor));
        EXPECT_TRUE (runsAt (processor.separateEngine.getLfo (1).getRate(), anchor));
    }

    // Feedback L drives both linked channels and the separate engine's left channel.
    for (const auto& anchor : feedbackAnchors)
    {
        setParameter (processor, feedbackL, anchor.value);
        EXPECT_FLOAT_EQ (processor.linkedEngine.getFeedbackRamp (0).getTarget(), anchor.amount) << anchor.value;
        EXPECT_FLOAT_EQ (processor.linkedEngine.getFeedbackRamp (1).getTarget(), anchor.amount) << anchor.value;
        EXPECT_FLOAT_EQ (processor.separateEngine.getFeedbackRamp (0).getTarget(), anchor.amount) << anchor.value;
    }
}

TEST (ProcessorParameters, StageCountsCoverOneToThirtyTwo)
{
    struct Row { float value; int stages; };
    // The stage count follows value * 32 held within 1 to 32: 0.97 gives 31.04 and so 31, 0.03125
    // gives exactly 1, and NaN, negatives and -infinity give 1, while 1.7, 1e30 and infinity give
    // 32.
    const Row rows[] = { { 0.0f, 1 }, { 0.5f, 16 }, { 1.0f, 32 }, { 0.03125f, 1 }, { 0.97f, 31 },
                         { -2.0f, 1 }, { 1.7f, 32 }, { 1.0e30f, 32 }, { notANumber, 1 }, { infinity, 32 }, { -infinity, 1 } };

    QuorlinAudioProcessor processor;

    for (const auto& row : rows)
    {
        setParameter (processor, stagesL, row.value);
        setParameter (processor, stagesR, row.value);
        EXPECT_EQ (processor.linkedEngine.getStageCount (0), row.stages) << row.value;
        EXPECT_EQ (processor.linkedEngine.getStageCount (1), row.stages) << row.value;
        EXPECT_EQ (processor.separateEngine.getStageCount (1), row.stages) << row.value;
    }
}

TEST (ProcessorParameters, WaveformValuesSelectFromTheListAndNegativeValuesChangeNothing)
{
    struct Row { float value; int entry; int code; };
    // entry is the position in the waveform list and code the engine's own number for it; they
    // differ from Square onward (entry 2 is code 3, 3 is 2, 4 is 7, 5 is 4). Slot edges lie just
    // above 0.19, at 0.4, at 0.6, between 0.6 and 0.79, and between 0.98 and 0.99, and values
    // above 1 stay at Random.
    const Row rows[] = {
        { 0.0f, 0, 0 }, { 0.19f, 0, 0 }, { 0.1901f, 1, 1 }, { 0.39f, 1, 1 }, { 0.4f, 2, 3 },
        { 0.59f, 2, 3 }, { 0.6f, 3, 2 }, { 0.79f, 4, 7 }, { 0.98f, 4, 7 }, { 0.99f, 5, 4 },
        { 1.0f, 5, 4 }, { 7.0f, 5, 4 },
        { -0.1f, 5, 4 },    // negative: the previous row's choice stays
        { 0.2f, 1, 1 }, { -3.0f, 1, 1 },
    };

    QuorlinAudioProcessor processor;

    for (const auto& row : rows)
    {
        setParameter (processor, waveformR, row.value);
        EXPECT_EQ (processor.editorState.waveformListEntry[1], row.entry) << row.value;
        EXPECT_EQ (processor.editorState.waveformCode[1], row.code) << row.value;
        EXPECT_EQ (processor.separateEngine.getWaveformCode (1), row.code) << row.value;
        EXPECT_EQ (processor.editorState.waveformCode[0], 0) << "the left side keeps its own";
    }

    // Waveform L drives both linked channels and the separate engine's left channel.
    setParameter (processor, waveformL, 0.6f);
    EXPECT_EQ (processor.linkedEngine.getWaveformCode (0), 2);
    EXPECT_EQ (processor.linkedEngine.getWaveformCode (1), 2);
    EXPECT_EQ (processor.separateEngine.getWaveformCode (0), 2);
}

// Host automation, state and preset files may carry anything.
TEST (ProcessorParameters, NonFiniteValuesAreStoredAsTheNearestEndAndFiniteOnesAsGiven)
{
    struct Row { float given; float stored; };
    // NaN and -infinity store 0 and +infinity stores 1, while finite values, even -3 or 1e30, are
    // stored unchanged; the next test checks that the engine settings stay in range.
    const Row rows[] = { { notANumber, 0.0f }, { infinity, 1.0f }, { -infinity, 0.0f }, { -3.0f, -3.0f }, { 1.0e30f, 1.0e30f }, { 0.3f, 0.3f } };

    QuorlinAudioProcessor processor;

    for (const auto& row : rows)
    {
        for (int i = 0; i < numParameters; ++i)
        {
            // Written to every parameter, Bypass included, and read straight back.
            setParameter (processor, i, row.given);
            EXPECT_EQ (getParameter (processor, i), row.stored) << "parameter " << i << " given " << row.given;
        }
    }
}

TEST (ProcessorParameters, OutOfRangeValuesKeepEveryEngineSettingInItsRange)
{
    const float values[] = { notANumber, infinity, -infinity, -3.0f, 1.0e30f, -1.0e30f, 1.5f };

    for (float value : values)
    {
        QuorlinAudioProcessor processor;
        // Prepared first so that processBlock can run on the extreme settings below.
        processor.prepareToPlay (sampleRate, blockSize);

        for (int i = 0; i < numParameters; ++i)
        {
            // Bypass is left at its default so the blocks below go through the effect rather than
            // around it.
            if (i != bypass)
                setParameter (processor, i, value);

            // Every text can be asked for any value without harm.
            for (float asked : values)
                (void) processor.getFloatParameter (i).getText (asked, 100);
        }

        // Every engine setting must stay in range: 1 to 32 stages, depth 0 to 1, feedback within
        // -0.99 to 0.99, LFO rate from 0.0099 to 50 Hz, and a finite LFO phase.
        for (const auto* engine : { &processor.linkedEngine, &processor.separateEngine })
        {
            for (int c = 0; c < 2; ++c)
            {
                EXPECT_GE (engine->getStageCount (c), 1);
                EXPECT_LE (engine->getStageCount (c), 32);
                EXPECT_GE (engine->getDepthRamp (c).getTarget(), 0.0f);
                EXPECT_LE (engine->getDepthRamp (c).getTarget(), 1.0f);
                EXPECT_GE (engine->getFeedbackRamp (c).getTarget(), -0.99f);
                EXPECT_LE (engine->getFeedbackRamp (c).getTarget(), 0.99f);
                EXPECT_GE (engine->getLfo (c).getRate(), 0.0099f);
                EXPECT_LE (engine->getLfo (c).getRate(), 50.0f);
                EXPECT_TRUE (std::isfinite (engine->getLfo (c).getPhaseValue()));
            }
        }

        for (int side = 0; side < 2; ++side)
        {
            EXPECT_GE (processor.editorState.waveformListEntry[(size_t) side], 0);
            EXPECT_LE (processor.editorState.waveformListEntry[(size_t) side], 5);
        }

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        // Eight blocks of 512 samples each; ASSERT_TRUE stops the test at the first sample that is
        // not finite.
        for (int block = 0; block < 8; ++block)
        {
            fillSignal (buffer, block);
            processor.processBlock (buffer, midi);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (c, i))) << "value " << value << " block " << block;
        }

        // The gains stay within the curve: at most 2 each, so the mix stays bounded.
        EXPECT_LE (buffer.getMagnitude (0, blockSize), 4.0f) << value;
    }
}

// Switching tempo sync off restores the free-running rate at once, even
// though the Rate value itself has not changed, and tells the host.
TEST (ProcessorParameters, SyncOffReappliesTheRateAndInformsTheHost)
{
    QuorlinAudioProcessor processor;
    ScriptedPlayHead head;
    head.set (false, 0.0, 120.0);
    processor.setPlayHead (&head);
    processor.prepareToPlay (sampleRate, blockSize);

    setParameter (processor, rateL, 0.5f);
    // Rate 0.5 under Sync is note 6, 1/4; at 120 BPM a quarter note lasts half a second, so the
    // block below must set the LFO to 2 Hz.
    setParameter (processor, syncL, 1.0f);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    ASSERT_EQ (processor.linkedEngine.getLfoRate (Side::left), 2.0f);

    RecordingListener listener;
    processor.addListener (&listener);
    // setValueNotifyingHost is used so listeners hear the change; the listener is removed straight
    // after, so only this call's notifications are recorded.
    processor.getFloatParameter (syncL).setValueNotifyingHost (0.0f);
    processor.removeListener (&listener);

    EXPECT_TRUE (runsAt (processor.linkedEngine.getLfo (0).getRate(), rateAt05));
    EXPECT_TRUE (runsAt (processor.linkedEngine.getLfo (1).getRate(), rateAt05));
    EXPECT_TRUE (runsAt (processor.separateEngine.getLfo (0).getRate(), rateAt05));
    EXPECT_EQ (processor.getFloatParameter (rateL).getText (0.5f, 100), "0.71Hz");

    // Exactly two notifications, Rate L first with its unchanged value 0.5, then Sync L itself.
    ASSERT_EQ (listener.changes.size(), 2u);
    EXPECT_EQ (listener.changes[0].first, rateL) << "the re-applied Rate reaches the host";
    EXPECT_EQ (listener.changes[0].second, 0.5f);
    EXPECT_EQ (listener.changes[1].first, syncL);
}
