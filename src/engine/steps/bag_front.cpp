#include "bag_front.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace engine {

namespace {

// The bag past its first n entries: an entry holds its first definition until a swap writes
// it. The written entries are kept in one flat table (open addressing, linear probing, 8 bytes
// a slot, at most half of them used: one entry is written per step of the front at most),
// which is let go in one piece.
class BagTail {
public:
    BagTail(const std::vector<int> &ends, int most_writes) : ends_(ends) {
        while ((std::size_t{1} << bits_) < 2 * static_cast<std::size_t>(most_writes)) ++bits_;
        slots_.assign(std::size_t{1} << bits_, Slot{});
    }

    // The entry at position, as the swaps so far left it.
    int &at(int position) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i =
            static_cast<std::size_t>(static_cast<std::uint64_t>(position) * 0x9E3779B97F4A7C15ull >> (64 - bits_));
        while (slots_[i].position != position && slots_[i].position >= 0) i = (i + 1) & mask;
        if (slots_[i].position < 0) slots_[i] = {position, definition_at(position)};
        return slots_[i].definition;
    }

    // Definition i fills the bag from ends[i - 1] up to ends[i].
    int definition_at(int position) const {
        return static_cast<int>(std::upper_bound(ends_.begin(), ends_.end(), position) - ends_.begin());
    }

private:
    struct Slot {
        int position = -1;  // -1: free
        int definition = 0;
    };
    const std::vector<int> &ends_;
    int bits_ = 4;
    std::vector<Slot> slots_;
};

}  // namespace

std::vector<int> shuffled_bag_front(const std::vector<int> &copies, int n, std::mt19937 &engine, Pace &pace) {
    std::vector<int> ends;  // positions fit in an int: the bag holds at most 2147483647 entries
    int m = 0;
    for (const int c : copies) ends.push_back(m += c);
    BagTail tail(ends, n);
    std::vector<int> front(n);
    for (int k = 0; k < n; ++k) front[k] = tail.definition_at(k);
    for (int k = 0; k < m - 1; ++k) {
        pace.tick();
        const int r = std::uniform_int_distribution<int>(0, m - 1 - k)(engine);
        if (k >= n || r == 0) continue;  // past the front only the draw counts
        const int other = k + r;
        std::swap(front[k], other < n ? front[other] : tail.at(other));
    }
    return front;
}

}  // namespace engine
