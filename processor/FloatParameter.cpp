#include "FloatParameter.h"

#include "LfoTables.h"
#include "NumberText.h"

#include <array>
#include <cmath>

using ParameterTable::SideParameter;

namespace
{
// A non-finite value would reach the host, the state and the engines as it
// is; it becomes the nearest end of 0..1 (NaN: 0). Finite values are kept
// as given, out of range or not: a negative Waveform value has a meaning.
float finiteValue (float v) noexcept
{
    if (std::isnan (v))
        return 0.0f;

    if (std::isinf (v))
        return v > 0.0f ? 1.0f : 0.0f;

    return v;
}

// Every mapping to engine units reads the value within 0..1, so a value from
// outside can never size, index or destabilise anything.
float unitValue (float v) noexcept
{
    return juce::jlimit (0.0f, 1.0f, finiteValue (v));
}

float rateHz (float v) noexcept
{
    return LfoTables::freeRunningRateHz (v);
}

int stageCount (float v) noexcept
{
    return (int) (v * 31.0f + 1.0f);
}

float feedbackAmount (float v) noexcept
{
    return v * 1.98f + (-0.99f);
}

// Unity at 0.72: a squared curve below, a straight line up to 2 above.
float gainFor (float v) noexcept
{
    if ((double) v <= 0.72)
    {
        const float scaled = v * 1.3888888f;
        return scaled * scaled;
    }

    return (v + (-0.72f)) * 3.571429f + 1.0f;
}

int syncNoteIndex (float v) noexcept
{
    return (int) (v * 13.0f);
}

// A text as the parameter's own words are compared with it: case, and blanks
// around and between words, forgiven ("1/4t", " 1 bar ", "rampup").
juce::String squeezed (const juce::String& text)
{
    return text.trim().removeCharacters (" \t").toUpperCase();
}

// The entry of a table whose text a text names, or -1 for none.
template <typename Table, typename TextOf>
int entryNamedBy (const juce::String& text, const Table& table, TextOf textOf)
{
    const auto wanted = squeezed (text);

    for (int entry = 0; entry < (int) table.size(); ++entry)
        if (wanted == squeezed (textOf (table[(size_t) entry])))
            return entry;

    return -1;
}

// The sync note a text names, as the Rate shows it ("1/4T", "1 BAR"); -1 for none.
int syncNoteNamedBy (const juce::String& text)
{
    return entryNamedBy (text, LfoTables::syncNotes, [] (const auto& note) { return juce::String (note.text); });
}

// The waveform a text names, as Waveform shows it ("Ramp Up"); -1 for none.
int waveformNamedBy (const juce::String& text)
{
    return entryNamedBy (text, LfoTables::waveformList, [] (const auto& choice) { return juce::String (choice.name); });
}

// Whether a text names a switch's state: 1 for "on", 0 for "off", -1 for neither.
int switchStateNamedBy (const juce::String& text)
{
    const std::array<juce::String, 2> states { "off", "on" };
    return entryNamedBy (text, states, [] (const juce::String& state) { return state; });
}

juce::String onOff (bool on)
{
    return on ? "on" : "off";
}
} // namespace

FloatParameter::FloatParameter (const ParameterTarget& targetToUse, int indexInTable,
                                const juce::String& parameterName, float defaultParameterValue)
    : defaultValue (defaultParameterValue),
      value (defaultParameterValue),
      index (indexInTable),
      name (parameterName),
      target (targetToUse)
{
}

FloatParameter::~FloatParameter() = default;

float FloatParameter::getValue() const
{
    return value;
}

float FloatParameter::getDefaultValue() const
{
    return defaultValue;
}

juce::String FloatParameter::getName (int) const
{
    return name;
}

juce::String FloatParameter::getLabel() const
{
    return {};
}

float FloatParameter::getSyncValue (Side side) const
{
    return target.parameters[(size_t) ParameterTable::indexOf (side, SideParameter::sync)]->getValue();
}

// The side's Rate given its own value again, so that the free-running rate
// applies at once; the host hears of it.
void FloatParameter::reapplyRate (Side side)
{
    auto& rate = *target.parameters[(size_t) ParameterTable::indexOf (side, SideParameter::rate)];
    rate.setValueNotifyingHost (rate.getValue());
}

void FloatParameter::setValue (float newValue)
{
    // Passed on as stored here, whatever another thread stores meanwhile.
    const float stored = finiteValue (newValue);
    value = stored;

    if (index < ParameterTable::dry)
        applySideValue (ParameterTable::sideOf (index), ParameterTable::sideParameterOf (index), stored);
    else
        applyGlobalValue (stored);
}

void FloatParameter::applySideValue (Side side, SideParameter parameter, float newValue)
{
    const auto forEachEngine = [this, side] (auto&& apply) { target.routing.forEachEngineOf (side, apply); };

    const float v = unitValue (newValue);

    switch (parameter)
    {
        case SideParameter::rate:
        {
            target.syncRateValue[(size_t) side] = v;

            if (LfoTables::appliesFreeRunningRate (getSyncValue (side)))
            {
                const float hz = rateHz (v);
                forEachEngine ([hz] (PhaserEngine& engine, Side engineSide) { engine.setRate (engineSide, hz); });
            }

            target.realignRequested = true;
            target.realignPending = true;
            break;
        }

        case SideParameter::depth:
        {
            const float d = std::sqrt (v);
            forEachEngine ([d] (PhaserEngine& engine, Side engineSide) { engine.setDepth (engineSide, d); });
            break;
        }

        case SideParameter::phase:
            forEachEngine ([v] (PhaserEngine& engine, Side engineSide) { engine.setPhase (engineSide, v); });
            break;

        case SideParameter::stages:
        {
            const int n = stageCount (v);
            forEachEngine ([n] (PhaserEngine& engine, Side engineSide) { engine.setStages (n, engineSide); });
            break;
        }

        case SideParameter::feedback:
        {
            const float amount = feedbackAmount (v);
            forEachEngine ([amount] (PhaserEngine& engine, Side engineSide) { engine.setFeedback (engineSide, amount); });
            break;
        }

        case SideParameter::waveform:
        {
            // A negative value selects nothing and leaves the waveform as it was.
            const int entry = LfoTables::waveformEntryFor (newValue);

            if (entry >= 0)
            {
                const int code = LfoTables::waveformList[(size_t) entry].lfoCode;
                target.editorState.waveformListEntry[(size_t) side] = entry;
                target.editorState.waveformCode[(size_t) side] = code;
                forEachEngine ([code] (PhaserEngine& engine, Side engineSide) { engine.setWaveform (code, engineSide); });
            }
            break;
        }

        case SideParameter::invertPhase:
        {
            // Only the left channel of the linked engine ever inverts.
            const bool on = newValue > 0.5f;
            forEachEngine ([on] (PhaserEngine& engine, Side engineSide)
                           { engine.setInvert (on, engineSide == Side::both ? Side::left : engineSide); });
            break;
        }

        case SideParameter::sync:
            // Switched off: the free-running rate takes over at once. Switched
            // on, the block processing applies the synchronised rate.
            if (LfoTables::appliesFreeRunningRate (newValue))
                reapplyRate (side);
            break;
    }
}

void FloatParameter::applyGlobalValue (float newValue)
{
    switch (index)
    {
        case ParameterTable::dry:    target.dryGain.setTarget (gainFor (unitValue (newValue))); break;
        case ParameterTable::wet:    target.wetGain.setTarget (gainFor (unitValue (newValue))); break;
        case ParameterTable::bypass: target.editorState.bypassed = newValue >= 0.5f; break;
        default: break;
    }
}

juce::String FloatParameter::getText (float newValue, int) const
{
    const float v = finiteValue (newValue);

    if (index < ParameterTable::dry)
        return getSideText (ParameterTable::sideOf (index), ParameterTable::sideParameterOf (index), v);

    return getGlobalText (v);
}

juce::String FloatParameter::getSideText (Side side, SideParameter parameter, float v) const
{
    const float unit = unitValue (v);

    switch (parameter)
    {
        case SideParameter::rate:
        {
            if (LfoTables::showsSyncNotes (getSyncValue (side)))
                return LfoTables::syncTextFor (syncNoteIndex (unit));

            // The rate the LFO runs at now, which may not be the one v gives.
            const float hz = target.routing.lfoRateOf (side);
            return juce::String (hz, hz < 100.0f ? 2 : 1) + "Hz";
        }

        case SideParameter::depth:
            return juce::String ((int) (unit * 100.0f)) + "%";

        case SideParameter::phase:
            return juce::String ((int) (unit * 360.0f)) + juce::String::fromUTF8 ("\xc2\xb0");

        case SideParameter::stages:
            return juce::String (stageCount (unit));

        case SideParameter::feedback:
        {
            const float percent = (float) (int) ((unit + (-0.5f)) * 200.0f);
            return (percent > 0.0f ? "+" : "") + juce::String (percent) + "%";
        }

        case SideParameter::waveform:
        {
            const int entry = LfoTables::waveformEntryFor (v);
            return entry >= 0 ? juce::String (LfoTables::waveformList[(size_t) entry].name) : juce::String ("NA");
        }

        case SideParameter::invertPhase:
        case SideParameter::sync:
            return onOff (v >= 0.5f);
    }

    return "NA";
}

juce::String FloatParameter::getGlobalText (float v) const
{
    switch (index)
    {
        case ParameterTable::dry:
        case ParameterTable::wet:
        {
            // The gain being applied, whatever v asks for.
            const float gain = (index == ParameterTable::dry ? target.dryGain : target.wetGain).getTarget();
            const float db = gain > 0.0f ? juce::jmax (-100.0f, 20.0f * std::log10 (gain)) : -100.0f;
            auto text = juce::String (db, 1);

            if (text.getFloatValue() > 0.0f)
                return "+" + text + "dB";

            if (text.contains ("-100"))
                text = "-inf ";

            if (text.equalsIgnoreCase ("-6.1"))
                text = "-6.0";

            return text + "dB";
        }

        case ParameterTable::bypass:
            // Names the effect's state, so it reads the other way round.
            return onOff (v < 0.5f);

        default:
            return "NA";
    }
}

int FloatParameter::stageCountFor (float value) noexcept
{
    return stageCount (unitValue (value));
}

int FloatParameter::syncNoteFor (float value) noexcept
{
    return syncNoteIndex (unitValue (value));
}

float FloatParameter::syncNoteValue (int note) noexcept
{
    return (float) (juce::jlimit (0, (int) LfoTables::syncNotes.size() - 1, note) * (1.0 / 13.0));
}

float FloatParameter::getValueForText (const juce::String& text) const
{
    // The parameter's own words read back to a value that shows them.
    if (const auto named = getValueNamedBy (text))
        return *named;

    // A synced Rate reads nothing but its notes: a number there names none.
    if (index < ParameterTable::dry && ParameterTable::sideParameterOf (index) == SideParameter::rate
        && LfoTables::showsSyncNotes (getSyncValue (ParameterTable::sideOf (index))))
        return getValue();

    // Nor does a text without a number (an emptied field, a stray word):
    // read as 0 it would set Depth to 0 % and Dry to 0 dB.
    if (! holdsLeadingNumber (text))
        return getValue();

    const float number = readLeadingFloat (text);
    float v = 0.0f;

    if (index < ParameterTable::dry)
    {
        v = getSideValueForText (ParameterTable::sideOf (index), ParameterTable::sideParameterOf (index), number);
    }
    else if (index == ParameterTable::dry || index == ParameterTable::wet)
    {
        // The inverse of the gain curve; "-inf dB" reads as minus infinity.
        const float gain = number > -100.0f ? std::pow (10.0f, number * 0.05f) : 0.0f;
        v = gain <= 1.0f ? std::sqrt (gain) * 0.72f : (gain + (-1.0f)) * 0.28f + 0.72f;
    }
    else if (index == ParameterTable::bypass)
    {
        // A number is the value itself: 1 bypasses, though it shows "off".
        v = number;
    }

    // Texts beyond the ends (above +6.0dB, a rate of 0 or below, ...) give
    // the nearest end.
    return unitValue (v);
}

// The value that a text naming one of the parameter's own texts stands for:
// a note on a synced Rate, a waveform name, "on" or "off" on a switch; none
// for any other text.
std::optional<float> FloatParameter::getValueNamedBy (const juce::String& text) const
{
    if (index == ParameterTable::bypass)
    {
        // Bypass shows the effect's state: "on" is not bypassed.
        const int state = switchStateNamedBy (text);
        return state >= 0 ? std::optional<float> (state == 1 ? 0.0f : 1.0f) : std::nullopt;
    }

    if (index >= ParameterTable::dry)
        return std::nullopt;

    const auto side = ParameterTable::sideOf (index);

    switch (ParameterTable::sideParameterOf (index))
    {
        case SideParameter::rate:
        {
            if (! LfoTables::showsSyncNotes (getSyncValue (side)))
                return std::nullopt;

            const int note = syncNoteNamedBy (text);
            return note >= 0 ? std::optional<float> (syncNoteValue (note)) : std::nullopt;
        }

        case SideParameter::waveform:
        {
            // The value the editor's waveform box sets for it.
            const int entry = waveformNamedBy (text);
            return entry >= 0 ? std::optional<float> (LfoTables::waveformList[(size_t) entry].chooserValue) : std::nullopt;
        }

        case SideParameter::invertPhase:
        case SideParameter::sync:
        {
            const int state = switchStateNamedBy (text);
            return state >= 0 ? std::optional<float> ((float) state) : std::nullopt;
        }

        case SideParameter::depth:
        case SideParameter::phase:
        case SideParameter::stages:
        case SideParameter::feedback:
            break;
    }

    return std::nullopt;
}

float FloatParameter::getSideValueForText (Side, SideParameter parameter, float number) const
{
    switch (parameter)
    {
        case SideParameter::rate:
            // The inverse of the rate curve.
            return (float) ((std::log ((double) number) + 4.605170249938965) / 8.517192840576172);

        case SideParameter::depth:    return number / 100.0f;
        case SideParameter::phase:    return number / 360.0f;
        case SideParameter::stages:   return number * 0.03125f;
        case SideParameter::feedback: return (number + 100.0f) * 0.005f;

        // A switch reads a number as the value itself ("1" on, "0" off).
        case SideParameter::invertPhase:
        case SideParameter::sync:
            return number;

        // A number names no waveform: it reads as 0, as it always has.
        case SideParameter::waveform:
            break;
    }

    return 0.0f;
}
