// The chain kernels in plain C++, for processors without the vector builds.

#include "ChainKernels.h"
#include "ChainKernelsImpl.h"

namespace
{
// C channels of four stages each, one float per stage.
template <int C>
struct PlainPack
{
    // Lanes are grouped by channel. For example, lane (1, 2) = 4 * 1 + 2 = 6, and PlainPack<2> has
    // width 8.
    static constexpr int channels = C, slots = 4, width = 4 * C;
    static constexpr int lane (int channel, int slot) { return 4 * channel + slot; }

    float v[arrayBound<width>];

    // Reads exactly width floats from p in lane order, and needs no alignment.
    static PlainPack load (const float* p)
    {
        PlainPack r;
        for (int i = 0; i < width; ++i)
            r.v[i] = p[i];
        return r;
    }

    void store (float* p) const
    {
        for (int i = 0; i < width; ++i)
            p[i] = v[i];
    }

    static PlainPack broadcast (float x)
    {
        PlainPack r;
        for (int i = 0; i < width; ++i)
            r.v[i] = x;
        return r;
    }

    template <typename Op>
    static PlainPack apply (const PlainPack& a, const PlainPack& b, Op op)
    {
        PlainPack r;
        for (int i = 0; i < width; ++i)
            r.v[i] = op (a.v[i], b.v[i]);
        return r;
    }

    friend PlainPack operator+ (const PlainPack& a, const PlainPack& b) { return apply (a, b, [] (float x, float y) { return x + y; }); }
    friend PlainPack operator- (const PlainPack& a, const PlainPack& b) { return apply (a, b, [] (float x, float y) { return x - y; }); }
    friend PlainPack operator* (const PlainPack& a, const PlainPack& b) { return apply (a, b, [] (float x, float y) { return x * y; }); }

    // For each channel, slot 0 takes values[c] and every other slot takes the previous slot's
    // value, so the old last slot is dropped. For example, with C = 1, y = {a, b, c, d} and
    // values[0] = x, the result is {x, a, b, c}.
    static PlainPack rotateIn (const PlainPack& y, const float* values)
    {
        PlainPack r;
        for (int c = 0; c < C; ++c)
        {
            r.v[lane (c, 0)] = values[c];
            for (int j = 1; j < slots; ++j)
                r.v[lane (c, j)] = y.v[lane (c, j - 1)];
        }
        return r;
    }

    struct Mask { bool on[arrayBound<width>]; };

    // The lower bound is exclusive and the upper bound is inclusive. A NaN in any operand leaves
    // the lane off.
    static Mask between (const PlainPack& low, const PlainPack& k, const PlainPack& high)
    {
        Mask m;
        for (int i = 0; i < width; ++i)
            m.on[i] = low.v[i] < k.v[i] && k.v[i] <= high.v[i];
        return m;
    }

    // Lanes that are on take a, the others take b.
    static PlainPack select (const Mask& mask, const PlainPack& a, const PlainPack& b)
    {
        PlainPack r;
        for (int i = 0; i < width; ++i)
            r.v[i] = mask.on[i] ? a.v[i] : b.v[i];
        return r;
    }
};

// The set is built from the one-channel and two-channel packs at compile time.
constexpr ChainKernels::Set scalarKernels = makeSet<PlainPack<1>, PlainPack<2>>();
} // namespace

const ChainKernels::Set* const ChainKernels::scalarBuild = &scalarKernels;
