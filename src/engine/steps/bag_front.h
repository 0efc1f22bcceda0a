// The dealing's bag when it is many times longer than the records it deals to: a small
// probability total over many definitions asks for up to one copy of every definition per
// record. Only the bag's first n entries are dealt, and a forward shuffle has settled entry
// k once it has passed it; so the first n entries are shuffled in memory of their own and
// the rest of the bag is a table of the entries the swaps wrote there. The shuffle engine
// makes every draw the whole bag's shuffle makes, so that it runs on exactly as it would.
#pragma once

#include <random>
#include <vector>

#include "engine/core/pace.h"

namespace engine {

// The first n entries of the bag holding copies[i] entries i, in order, after the forward
// shuffle of the whole bag (shuffle.h) with engine's draws. The bag holds more than n and
// at most 2147483647 entries. Pace ticks once per draw.
std::vector<int> shuffled_bag_front(const std::vector<int> &copies, int n, std::mt19937 &engine, Pace &pace);

}  // namespace engine
