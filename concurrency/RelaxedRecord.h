#pragma once

// A small plain record that one thread writes while another reads it, kept as
// 64-bit words with relaxed atomic loads and stores. A reader sees each word
// either old or new; the first word (a time stamp's sample time, say) is
// always whole.

#include <atomic>
#include <cstdint>
#include <cstring>
#include <type_traits>

template <typename Record>
class RelaxedRecord
{
public:
    static_assert (std::is_trivially_copyable_v<Record> && sizeof (Record) % sizeof (std::uint64_t) == 0);

    explicit RelaxedRecord (const Record& record = {}) noexcept   { store (record); }

    void store (const Record& record) noexcept
    {
        std::uint64_t words[numWords];
        std::memcpy (words, &record, sizeof (Record));

        for (std::size_t i = 0; i < numWords; ++i)
            mWords[i].store (words[i], std::memory_order_relaxed);
    }

    Record load() const noexcept
    {
        std::uint64_t words[numWords];

        for (std::size_t i = 0; i < numWords; ++i)
            words[i] = mWords[i].load (std::memory_order_relaxed);

        Record record;
        std::memcpy (&record, words, sizeof (Record));
        return record;
    }

    // The first eight bytes as a T (a double sample time, a pointer).
    template <typename T>
    T loadFirst() const noexcept
    {
        static_assert (sizeof (T) <= sizeof (std::uint64_t) && std::is_trivially_copyable_v<T>);
        const std::uint64_t word = mWords[0].load (std::memory_order_relaxed);
        T value;
        std::memcpy (&value, &word, sizeof (T));
        return value;
    }

private:
    static constexpr std::size_t numWords = sizeof (Record) / sizeof (std::uint64_t);
    std::atomic<std::uint64_t> mWords[numWords];
};
