#include "bag_front.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace engine {

namespace {

// The bag past its first n entries: an entry holds its first definition until a swap writes
// it. The written entries are kept in one flat table (open addressing, linear probing), which
// is let go in one piece: at most one entry is written per step of the front.
class BagTail {
public:
    BagTail(const std::vector<long long> &ends, int most_writes) : ends_(ends) {
        std::size_t capacity = 16;
        while (capacity < 2 * static_cast<std::size_t>(most_writes)) capacity *= 2;
        slots_.assign(capacity, Slot{});
        mask_ = capacity - 1;
    }

    int &at(long long position) {
        std::size_t i = static_cast<std::size_t>(static_cast<std::uint64_t>(position) * 0x9E3779B97F4A7C15ull >> 20) & mask_;
        while (slots_[i].position != position) {
            if (slots_[i].position < 0) return slots_[i] = {position, definition_at(position)}, slots_[i].definition;
            i = (i + 1) & mask_;
        }
        return slots_[i].definition;
    }

    // Definition i fills the bag from ends[i - 1] up to ends[i].
    int definition_at(long long position) const {
        return static_cast<int>(std::upper_bound(ends_.begin(), ends_.end(), position) - ends_.begin());
    }

private:
    struct Slot {
        long long position = -1;
        int definition = 0;
    };
    const std::vector<long long> &ends_;
    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
};

}  // namespace

std::vector<int> shuffled_bag_front(const std::vector<int> &copies, int n, std::mt19937 &engine, Pace &pace) {
    std::vector<long long> ends;
    long long m = 0;
    for (const int c : copies) ends.push_back(m += c);
    BagTail tail(ends, n);
    std::vector<int> front(n);
    for (int k = 0; k < n; ++k) front[k] = tail.definition_at(k);
    const int last = static_cast<int>(m - 1);
    for (int k = 0; k < last; ++k) {
        pace.tick();
        const int r = std::uniform_int_distribution<int>(0, last - k)(engine);
        if (k >= n || r == 0) continue;  // past the front only the draw counts
        const long long other = static_cast<long long>(k) + r;
        std::swap(front[k], other < n ? front[other] : tail.at(other));
    }
    return front;
}

}  // namespace engine
