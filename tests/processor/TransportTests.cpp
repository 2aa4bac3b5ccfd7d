#include "ProcessorTestSupport.h"

#include "processor/LfoTables.h"

#include <algorithm>
#include <array>
#include <vector>

using namespace ProcessorTests;

namespace
{
// How an LFO's phase moved over one block: on from where it was, or back at
// its phase offset (a restart) and on from there.
enum class Course { continued, restarted, unclear };

const char* describe (Course c)
{
    return c == Course::continued ? "continued" : c == Course::restarted ? "restarted" : "unclear";
}

float circularDistance (float a, float b)
{
    const float d = std::fmod (std::abs (a - b), 256.0f);
    return std::min (d, 256.0f - d);
}

Course courseOf (const TarnwickHexwyn::Lfo& lfo, float before, int samplesRun)
{
    const float advance = (float) samplesRun * lfo.getIncrement();
    const float after = lfo.getPhase();
    const bool continued = circularDistance (after, before + advance) < 0.01f;
    const bool restarted = circularDistance (after, (float) lfo.getPhaseOffset() + advance) < 0.01f;

    if (continued != restarted)
        return continued ? Course::continued : Course::restarted;

    return Course::unclear;
}

// At 120 bpm and 48 kHz a beat is 24000 samples; a 512-sample block moves
// the transport on by 512 / 24000 quarter notes.
constexpr double beatsPerBlock = (double) blockSize / 24000.0;

class ProcessorTransport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setParameter (processor, rateL, 0.5f);    // "1/4": 2 Hz at 120 bpm
        setParameter (processor, rateR, 0.5f);
        setParameter (processor, phaseL, 0.5f);   // offset 128
        setParameter (processor, phaseR, 0.25f);  // offset 64
        setParameter (processor, syncL, 1.0f);
        processor.setPlayHead (&head);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    struct Observed
    {
        Course linkedLeft, linkedRight, separateLeft, separateRight;
    };

    Observed block (bool playing, double ppq, double bpm = 120.0)
    {
        head.set (playing, ppq, bpm);

        const auto& linked = processor.linkedEngine;
        const auto& separate = processor.separateEngine;
        const float before[] = { linked.getLfo (0).getPhase(), linked.getLfo (1).getPhase(),
                                 separate.getLfo (0).getPhase(), separate.getLfo (1).getPhase() };

        fillSignal (buffer, blocksRun++);
        processor.processBlock (buffer, midi);

        // Only the engine of the page runs, so only its LFOs move on.
        const int linkedRun = processor.editorState.page == Page::linked ? blockSize : 0;
        const int separateRun = blockSize - linkedRun;

        return { courseOf (linked.getLfo (0), before[0], linkedRun), courseOf (linked.getLfo (1), before[1], linkedRun),
                 courseOf (separate.getLfo (0), before[2], separateRun), courseOf (separate.getLfo (1), before[3], separateRun) };
    }

    // Plays `count` blocks on from `from`; returns the last position played.
    double play (double from, int count)
    {
        double ppq = from;

        for (int i = 0; i < count; ++i)
        {
            ppq = from + i * beatsPerBlock;
            const auto seen = block (true, ppq);

            if (processor.editorState.page == Page::linked)
            {
                EXPECT_EQ (seen.linkedLeft, Course::continued) << "at " << ppq;
            }
        }

        return ppq;
    }

    // A playing block of any length whose LFO courses are not looked at.
    void longBlock (double ppq, int length, double bpm)
    {
        head.set (true, ppq, bpm);
        juce::AudioBuffer<float> longBuffer (2, length);
        fillSignal (longBuffer, blocksRun++);
        processor.processBlock (longBuffer, midi);
    }

    QuorlinAudioProcessor processor;
    ScriptedPlayHead head;
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;
    int blocksRun = 0;
};
} // namespace

TEST_F (ProcessorTransport, StartingWhereItStoppedRestartsTheSynchronisedSidesOfBothEngines)
{
    for (int i = 0; i < 4; ++i)
        block (false, 4.0);

    processor.editorState.page = Page::left;

    for (int i = 0; i < 4; ++i)
        block (false, 4.0);

    const auto seen = block (true, 4.0);
    EXPECT_EQ (seen.linkedLeft, Course::restarted) << describe (seen.linkedLeft);
    EXPECT_EQ (seen.linkedRight, Course::restarted) << "the linked engine follows Sync L on both channels";
    EXPECT_EQ (seen.separateLeft, Course::restarted) << describe (seen.separateLeft);
    EXPECT_EQ (seen.separateRight, Course::continued) << "Sync R is off";
}

TEST_F (ProcessorTransport, StartingOneBeatLaterWaitsOneBeatBeforeRestarting)
{
    for (int i = 0; i < 3; ++i)
        block (false, 4.0);

    // 24000 samples of countdown: blocks 0..45 run it down, block 46 restarts.
    double ppq = 5.0;

    for (int i = 0; i < 46; ++i, ppq += beatsPerBlock)
        ASSERT_EQ (block (true, ppq).linkedLeft, Course::continued) << "playing block " << i;

    EXPECT_EQ (block (true, ppq).linkedLeft, Course::restarted);
    EXPECT_EQ (block (true, ppq + beatsPerBlock).linkedLeft, Course::continued);
}

TEST_F (ProcessorTransport, SteadyPlaybackAndAStoppedTransportNeverRestart)
{
    block (false, 4.0);
    ASSERT_EQ (block (true, 4.0).linkedLeft, Course::restarted);

    const double last = play (4.0 + beatsPerBlock, 60);

    // Once stopped, position changes are no jumps.
    EXPECT_EQ (block (false, last + beatsPerBlock).linkedLeft, Course::continued);

    for (double ppq : { 9.0, 2.0, 30.0, 0.0 })
        EXPECT_EQ (block (false, ppq).linkedLeft, Course::continued) << "stopped at " << ppq;
}

TEST_F (ProcessorTransport, JumpsBackOrMoreThanHalfABeatForwardRestart)
{
    struct Row { double jump; bool restarts; };
    const Row rows[] = { { -2.0, true }, { -0.001, true }, { 0.6, true }, { 0.5, false }, { 0.3, false } };

    block (false, 4.0);
    ASSERT_EQ (block (true, 4.0).linkedLeft, Course::restarted);

    double base = 10.0;

    for (const auto& row : rows)
    {
        // Jumping to a new base restarts; then two steady blocks, then the jump.
        block (true, base);
        const double last = play (base + beatsPerBlock, 2);
        const auto seen = block (true, last + row.jump);
        EXPECT_EQ (seen.linkedLeft, row.restarts ? Course::restarted : Course::continued) << "jump " << row.jump;
        EXPECT_EQ (seen.linkedRight, row.restarts ? Course::restarted : Course::continued) << "jump " << row.jump;
        play (last + row.jump + beatsPerBlock, 2);
        base += 10.0;
    }
}

TEST_F (ProcessorTransport, LoopingBackIsNoJump)
{
    head.setLoop (true, 4.0, 8.0);
    block (false, 4.0);
    ASSERT_EQ (block (true, 4.0).linkedLeft, Course::restarted) << "starting at the loop start";

    play (7.9, 3);
    EXPECT_EQ (block (true, 4.0).linkedLeft, Course::continued);
    play (4.0 + beatsPerBlock, 3);

    head.setLoop (false);
    EXPECT_EQ (block (true, 2.0).linkedLeft, Course::restarted) << "the same jump without the loop";
}

TEST_F (ProcessorTransport, OnlySynchronisedSidesRestartOnAJump)
{
    struct Row { float syncL, syncR; };
    const Row rows[] = { { 1.0f, 0.0f }, { 0.0f, 1.0f }, { 1.0f, 1.0f }, { 0.0f, 0.0f }, { 0.5f, 0.5f } };

    processor.editorState.page = Page::left;
    block (false, 40.0);
    double ppq = play (40.0, 3);

    for (const auto& row : rows)
    {
        setParameter (processor, syncL, row.syncL);
        setParameter (processor, syncR, row.syncR);
        ppq = play (ppq + beatsPerBlock, 2);

        ppq -= 1.0;
        const auto seen = block (true, ppq);
        EXPECT_EQ (seen.separateLeft, row.syncL > 0.5f ? Course::restarted : Course::continued) << row.syncL << "/" << row.syncR;
        EXPECT_EQ (seen.separateRight, row.syncR > 0.5f ? Course::restarted : Course::continued) << row.syncL << "/" << row.syncR;
    }
}

TEST_F (ProcessorTransport, SyncedRatesFollowTheNoteTableAndTheTempo)
{
    struct Row { float rate; double bpm; float hz; };
    const Row rows[] = {
        { 0.5f, 120.0, 2.0f },                   // "1/4"
        { 0.0f, 120.0, 0.125f },                 // "4 BARS"
        { 0.1f, 120.0, 0.5f * 0.33333331f },     // "3 BARS"
        { 1.0f, 120.0, 24.0f },                  // "1/32T"
        { 0.5f, 90.0, 1.5f },
    };

    setParameter (processor, syncR, 1.0f);

    for (const auto& row : rows)
    {
        setParameter (processor, rateL, row.rate);
        setParameter (processor, rateR, row.rate);
        block (true, 4.0, row.bpm);

        EXPECT_EQ (processor.linkedEngine.getLfoRate (Side::left), row.hz) << row.rate << " at " << row.bpm;
        EXPECT_EQ (processor.linkedEngine.getLfo (1).getRate(), row.hz);
        EXPECT_EQ (processor.separateEngine.getLfoRate (Side::left), row.hz);
        EXPECT_EQ (processor.separateEngine.getLfoRate (Side::right), row.hz);
    }

    EXPECT_EQ (processor.getFloatParameter (rateL).getText (0.5f, 100), "1/4");
}

TEST_F (ProcessorTransport, SyncAtExactlyHalfKeepsTheLastRate)
{
    block (true, 4.0, 120.0);
    ASSERT_EQ (processor.linkedEngine.getLfoRate (Side::left), 2.0f);

    setParameter (processor, syncL, 0.5f);
    block (true, 4.0 + beatsPerBlock, 90.0);
    EXPECT_EQ (processor.linkedEngine.getLfoRate (Side::left), 2.0f) << "neither the free nor the synchronised rate";
}

TEST_F (ProcessorTransport, WithoutPlayHeadOrTempoSynchronisedLfosKeepTheirRate)
{
    block (true, 4.0, 120.0);
    ASSERT_EQ (processor.linkedEngine.getLfoRate (Side::left), 2.0f);

    setParameter (processor, rateL, 1.0f);   // "1/32T" once a tempo is known

    processor.setPlayHead (nullptr);
    block (true, 5.0);
    EXPECT_EQ (processor.linkedEngine.getLfoRate (Side::left), 2.0f);

    processor.setPlayHead (&head);
    head.available = false;
    block (true, 5.0);
    EXPECT_EQ (processor.linkedEngine.getLfoRate (Side::left), 2.0f);

    head.available = true;
    head.info = {};
    head.info.setIsPlaying (true);
    head.info.setPpqPosition (5.0);
    fillSignal (buffer, 0);
    processor.processBlock (buffer, midi);
    EXPECT_EQ (processor.linkedEngine.getLfoRate (Side::left), 2.0f) << "a position without a tempo";

    for (double bpm : { 0.0, -120.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        block (true, 5.0, bpm);
        EXPECT_EQ (processor.linkedEngine.getLfoRate (Side::left), 2.0f) << bpm;
    }

    block (true, 5.0, 120.0);
    EXPECT_EQ (processor.linkedEngine.getLfoRate (Side::left), 24.0f);
}

// Positions no host should send still leave the block processed.
TEST_F (ProcessorTransport, AbsurdPositionsAreHarmless)
{
    const double positions[] = { 1.0e300, -1.0e300, std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::infinity(), 3.0e9, -3.0e9 };

    for (double ppq : positions)
    {
        for (bool playing : { false, true })
        {
            block (playing, ppq, 1.0e-300);
            head.setLoop (true, ppq, ppq);
            block (playing, ppq);
            head.setLoop (false);

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    ASSERT_TRUE (std::isfinite (buffer.getSample (c, i))) << ppq;
        }
    }
}

// The race of Sync switched off while a block is applying the synchronised
// rate: the block read Sync on, the free-running rate was then applied from
// the other thread, and the block's synchronised rate landed after it. The
// LFO kept the synchronised speed for good. Here the late synchronised rate
// is applied by hand, at a tempo the engines have not seen (so their caches
// let it through), where the block would have applied it.
TEST_F (ProcessorTransport, SyncSwitchedOffDuringABlockEndsOnTheFreeRunningRate)
{
    setParameter (processor, syncR, 1.0f);
    block (true, 4.0, 120.0);
    ASSERT_EQ (processor.linkedEngine.getLfoRate (Side::left), 2.0f);

    const float freeHz = LfoTables::freeRunningRateHz (0.5f);

    for (const auto side : { Side::left, Side::right })
    {
        setParameter (processor, side == Side::left ? syncL : syncR, 0.0f);

        if (side == Side::left)
        {
            processor.linkedEngine.setSyncedRate (Side::both, 90.0f, 4.0f);
            processor.separateEngine.setSyncedRate (Side::left, 90.0f, 4.0f);
        }
        else
        {
            processor.separateEngine.setSyncedRate (Side::right, 90.0f, 4.0f);
        }

        block (true, 4.0 + beatsPerBlock, 90.0);
    }

    EXPECT_EQ (processor.linkedEngine.getLfo (0).getRate(), freeHz);
    EXPECT_EQ (processor.linkedEngine.getLfo (1).getRate(), freeHz);
    EXPECT_EQ (processor.separateEngine.getLfo (0).getRate(), freeHz);
    EXPECT_EQ (processor.separateEngine.getLfo (1).getRate(), freeHz);

    // And switched on again, the synchronised rate is back.
    setParameter (processor, syncL, 1.0f);
    setParameter (processor, syncR, 1.0f);
    block (true, 4.0 + 2 * beatsPerBlock, 90.0);
    EXPECT_EQ (processor.linkedEngine.getLfoRate (Side::left), 1.5f);
    EXPECT_EQ (processor.separateEngine.getLfoRate (Side::right), 1.5f);
}

// The engines remembered the synchronised rate they had passed on last, and
// took a Sync switched off and on again at an unchanged tempo for one they
// had passed on already: the LFO ran on at the free-running rate until the
// next re-alignment, which after a long play is as long again away.
TEST_F (ProcessorTransport, SyncSwitchedOnAgainDuringPlaybackTakesTheSynchronisedRateAtOnce)
{
    double ppq = 0.0;
    block (false, ppq, 120.0);

    for (int i = 0; i < 200; ++i)
        block (true, ppq += beatsPerBlock, 120.0);

    ppq += beatsPerBlock;
    ASSERT_EQ (processor.linkedEngine.getLfoRate (Side::left), 2.0f);

    setParameter (processor, syncL, 0.0f);
    block (true, ppq, 120.0);
    ASSERT_EQ (processor.linkedEngine.getLfoRate (Side::left), LfoTables::freeRunningRateHz (0.5f));

    setParameter (processor, syncL, 1.0f);
    block (true, ppq + beatsPerBlock, 120.0);
    EXPECT_EQ (processor.linkedEngine.getLfo (0).getRate(), 2.0f);
    EXPECT_EQ (processor.linkedEngine.getLfo (1).getRate(), 2.0f);
    EXPECT_EQ (processor.separateEngine.getLfo (0).getRate(), 2.0f);
}

//==============================================================================
// Blocks longer than half a beat (offline renders, the glues' longest
// pieces): a block's own length was taken for a jump forwards, so the
// synchronised phases restarted at every block.

namespace
{
// How the transport of a render moves: on by each block's length from 0, or
// held at one beat while playing, as some hosts do.
enum class Motion { advancing, heldAtOneBeat };

// Both sides synchronised at `bpm`, the transport playing as `motion` says:
// the output in blocks of `length`, channel by channel.
std::array<std::vector<float>, 2> renderSynchronised (int length, int totalSamples, double bpm, Page page,
                                                      Motion motion = Motion::advancing)
{
    constexpr double rate = 44100.0;

    QuorlinAudioProcessor processor;
    ScriptedPlayHead head;
    setParameter (processor, rateL, 0.5f);    // "1/4"
    setParameter (processor, rateR, 0.7f);    // "1/8T"
    setParameter (processor, depthL, 1.0f);
    setParameter (processor, depthR, 0.8f);
    setParameter (processor, feedbackL, 0.8f);
    setParameter (processor, syncL, 1.0f);
    setParameter (processor, syncR, 1.0f);
    processor.editorState.page = page;
    processor.setPlayHead (&head);
    processor.prepareToPlay (rate, length);

    juce::AudioBuffer<float> buffer (2, length);
    juce::MidiBuffer midi;
    std::array<std::vector<float>, 2> output;
    const double samplesPerBeat = 60.0 / bpm * rate;

    for (int start = 0, n = 0; start < totalSamples; start += length, ++n)
    {
        head.set (true, motion == Motion::advancing ? start / samplesPerBeat : 1.0, bpm);
        fillSignal (buffer, n);
        processor.processBlock (buffer, midi);

        for (int c = 0; c < 2; ++c)
            output[(size_t) c].insert (output[(size_t) c].end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + length);
    }

    return output;
}
} // namespace

// Past the first two blocks (silent, then faded in, whatever their length)
// a synchronised render is the same to the bit in any block size.
TEST (ProcessorLongBlocks, ASynchronisedRenderNoLongerDependsOnTheBlockSize)
{
    struct Row { int length; double bpm; };
    const Row rows[] = { { 16384, 137.0 }, { 8192, 240.0 }, { 65536, 137.0 }, { 11026, 120.0 }, { 9000, 137.0 } };
    constexpr int totalSamples = 4 * 65536;
    constexpr int shortLength = 512;

    for (const auto page : { Page::linked, Page::left })
    {
        for (const auto& row : rows)
        {
            const auto reference = renderSynchronised (shortLength, totalSamples, row.bpm, page);
            const auto rendered = renderSynchronised (row.length, totalSamples, row.bpm, page);
            int differing = 0;
            float largest = 0.0f;

            for (size_t c = 0; c < 2; ++c)
            {
                for (size_t i = 2 * (size_t) row.length; i < (size_t) totalSamples; ++i)
                {
                    if (! sameBits (rendered[c][i], reference[c][i]))
                        ++differing;

                    largest = std::max (largest, std::abs (rendered[c][i] - reference[c][i]));
                }
            }

            EXPECT_EQ (differing, 0) << "blocks of " << row.length << " at " << row.bpm << " bpm, page " << (int) page
                                     << ": largest difference " << largest;
        }
    }
}

// A playing transport whose position does not move was taken for a jump
// back by one block's length, so in blocks over half a beat the synchronised
// phases restarted at every block. Held still, a render is now the same to
// the bit in any block size, past the first two blocks.
TEST (ProcessorLongBlocks, APositionHeldStillRestartsNothingInAnyBlockSize)
{
    struct Row { int length; double bpm; };
    const Row rows[] = { { 8192, 240.0 }, { 16384, 137.0 }, { 65536, 120.0 }, { 2048, 1500.0 }, { 64, 240.0 } };
    constexpr int totalSamples = 4 * 65536;
    constexpr int shortLength = 512;

    for (const auto page : { Page::linked, Page::left })
    {
        for (const auto& row : rows)
        {
            const auto reference = renderSynchronised (shortLength, totalSamples, row.bpm, page, Motion::heldAtOneBeat);
            const auto rendered = renderSynchronised (row.length, totalSamples, row.bpm, page, Motion::heldAtOneBeat);
            int differing = 0;
            float largest = 0.0f;

            for (size_t c = 0; c < 2; ++c)
            {
                for (size_t i = 2 * (size_t) std::max (row.length, shortLength); i < (size_t) totalSamples; ++i)
                {
                    if (! sameBits (rendered[c][i], reference[c][i]))
                        ++differing;

                    largest = std::max (largest, std::abs (rendered[c][i] - reference[c][i]));
                }
            }

            EXPECT_EQ (differing, 0) << "held in blocks of " << row.length << " at " << row.bpm << " bpm, page " << (int) page
                                     << ": largest difference " << largest;
        }
    }
}

// A jump is a move backwards, or to more than half a beat away from both
// where the previous block began and where its length carries the transport:
// that restarts the synchronised phases after blocks of any length, and a
// loop does not; a position held still is no jump.
TEST_F (ProcessorTransport, AfterBlocksOfAnyLengthOnlyRealJumpsRestart)
{
    struct Blocks { int length; double bpm; };
    const Blocks sizes[] = { { 64, 120.0 }, { 512, 120.0 }, { 8192, 240.0 }, { 16384, 137.0 } };

    for (const auto& size : sizes)
    {
        const double beats = size.length / (60.0 / size.bpm * sampleRate);

        // Offsets from where the last block's length carries the transport,
        // or from where the last block began.
        enum From { played, last };
        struct Row { const char* what; From from; double offset; bool looping; bool restarts; };
        const Row rows[] = {
            { "on as played", played, 0.0, false, false },
            { "0.4 beats ahead", played, 0.4, false, false },
            { "held where the last block began", last, 0.0, false, false },
            { "0.7 beats ahead", played, 0.7, false, true },
            { "3 beats ahead", played, 3.0, false, true },
            { "a hair back before the last block", last, -0.001, false, true },
            { "back before the last block", last, -0.3, false, true },
            { "back before the last block, looping", last, -0.3, true, false },
            { "3 beats ahead, looping", played, 3.0, true, false },
            // Only after a block over 0.4 beats is this still ahead of it.
            { "0.4 beats short", played, -0.4, false, beats < 0.4 },
        };

        block (false, 4.0, size.bpm);
        ASSERT_EQ (block (true, 4.0, size.bpm).linkedLeft, Course::restarted);

        double base = 10.0;

        for (const auto& row : rows)
        {
            // A jump to the new base, two blocks as played, then the block looked at.
            const double lastPosition = base + beats;
            longBlock (base, size.length, size.bpm);
            longBlock (lastPosition, size.length, size.bpm);
            head.setLoop (row.looping, 0.0, 1000.0);
            const auto seen = block (true, (row.from == last ? lastPosition : lastPosition + beats) + row.offset, size.bpm);
            head.setLoop (false);

            const auto expected = row.restarts ? Course::restarted : Course::continued;
            EXPECT_EQ (seen.linkedLeft, expected) << row.what << " after blocks of " << size.length << ": " << describe (seen.linkedLeft);
            EXPECT_EQ (seen.linkedRight, expected) << row.what << " after blocks of " << size.length << ": " << describe (seen.linkedRight);
            base += 20.0;
        }
    }
}

// A position held for several blocks, then moving on from there as played,
// or jumping from there: only the jump restarts.
TEST_F (ProcessorTransport, AHeldPositionMovingOnIsNoJumpButJumpingFromItIs)
{
    constexpr int length = 8192;
    constexpr double bpm = 240.0;
    const double beats = length / (60.0 / bpm * sampleRate);
    const double shortBeats = blockSize / (60.0 / bpm * sampleRate);

    block (false, 4.0, bpm);
    ASSERT_EQ (block (true, 4.0, bpm).linkedLeft, Course::restarted);

    for (int i = 0; i < 4; ++i)
        longBlock (8.0, length, bpm);

    EXPECT_EQ (block (true, 8.0, bpm).linkedLeft, Course::continued) << "still held";
    EXPECT_EQ (block (true, 8.0 + shortBeats, bpm).linkedLeft, Course::continued) << "moving on";
    longBlock (8.0 + 2 * shortBeats, length, bpm);
    longBlock (8.0 + 2 * shortBeats, length, bpm);
    EXPECT_EQ (block (true, 8.0 + 2 * shortBeats + beats, bpm).linkedLeft, Course::continued) << "moving on after a long block";

    for (int i = 0; i < 3; ++i)
        longBlock (12.0, length, bpm);

    EXPECT_EQ (block (true, 12.0 - 0.1, bpm).linkedLeft, Course::restarted) << "back from the held position";

    for (int i = 0; i < 3; ++i)
        longBlock (16.0, length, bpm);

    EXPECT_EQ (block (true, 16.0 + beats + 0.7, bpm).linkedLeft, Course::restarted) << "ahead of the held position";
}
