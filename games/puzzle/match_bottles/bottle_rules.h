// The decisions of the bottle-matching game over facing positions: which positions a layout reveals, the swap
// that breaks an accidental match, the computer's revealing swap and its random pick.
#pragma once
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace match_bottles {

enum class CpuDifficulty { Easy = 0, Medium = 1, Hard = 2 };

// Bottles are told apart only by the sprite they show; null is "no sprite".
using SpriteId = const void*;

// Position i: the player-row bottle at i faces the answer-row bottle at i.
struct Facing {
    SpriteId player = nullptr;  // what the player bottle shows
    SpriteId shown = nullptr;   // what the answer bottle shows now
    SpriteId truth = nullptr;   // the answer bottle's hidden sprite; null when none was recorded
};

// The random draws the rules need; the game passes the engine's seeded source.
struct Dice {
    std::function<int(int lo, int hiExclusive)> range;
    std::function<float()> value;  // [0, 1]
};

// Positions whose player bottle shows the hidden sprite of a still-hidden answer bottle. `question` is the
// hidden picture; null means there is none, so nothing counts as hidden.
std::vector<int> RevealedPositions(const std::vector<Facing>& f, SpriteId question);

// Every position of 0..n-1 but `skip`, in random order (from the last entry down, each exchanged with a drawn
// entry at or before it).
std::vector<int> RandomOrder(int n, int skip, const Dice& d);

// The match left by the shuffles and the position to exchange with to break it; none when no match is left or
// no exchange breaks it. Uses the player sprites and the truths.
std::optional<std::pair<int, int>> FindPreMatchBreak(const std::vector<Facing>& f, const Dice& d);

// A swap of two player positions that reveals one hidden position (the computer reads the answer).
std::optional<std::pair<int, int>> TryFindCorrectingSwap(const std::vector<Facing>& f, SpriteId question,
                                                         const Dice& d);

// Whether the computer looks for a revealing swap this move: never on Easy, one move in two on Medium, nine in
// ten on Hard.
bool CpuTriesCorrecting(CpuDifficulty level, const Dice& d);

// Two distinct indices below n, drawn uniformly; none when n < 2.
std::optional<std::pair<int, int>> RandomPair(int n, const Dice& d);

}  // namespace match_bottles
