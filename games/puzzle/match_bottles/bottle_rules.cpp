// The decisions of the bottle-matching game.
#include "games/puzzle/match_bottles/bottle_rules.h"

#include <utility>

namespace match_bottles {

// Decides moves from a snapshot of facing positions and hands back indices. Nothing here changes
// the layout, so the caller carries out a swap and builds a new snapshot before asking again.
// Sprites are compared by pointer alone. Chance comes in through the Dice argument, and both swap
// searches walk the positions in the order RandomOrder draws, returning the first pair that fits.
std::vector<int> RevealedPositions(const std::vector<Facing>& f, SpriteId question) {
    std::vector<int> out;
    for (size_t i = 0; i < f.size(); ++i) {
        const Facing& x = f[i];
        if (!x.player || !x.shown) continue;
        if (question && x.shown != question) continue;  // already revealed
        if (!x.truth) continue;
        if (x.player == x.truth) out.push_back(int(i));
    }
    return out;
}

std::vector<int> RandomOrder(int n, int skip, const Dice& d) {
    std::vector<int> order;
    for (int j = 0; j < n; ++j)
        if (j != skip) order.push_back(j);
    // The upper bound of range is exclusive, so k + 1 lets an entry stay where it is. With n = 4
    // and skip = 1 the list is 0, 2, 3 and two draws are made, from 0..2 and then from 0..1.
    for (int k = int(order.size()) - 1; k >= 1; --k) std::swap(order[size_t(k)], order[size_t(d.range(0, k + 1))]);
    return order;
}

std::optional<std::pair<int, int>> FindPreMatchBreak(const std::vector<Facing>& f, const Dice& d) {
    int n = int(f.size());
    int i = -1;
    for (int k = 0; k < n; ++k)
        if (f[size_t(k)].truth && f[size_t(k)].player == f[size_t(k)].truth) {
            i = k;
            break;
        }
    if (i < 0) return std::nullopt;
    SpriteId s = f[size_t(i)].player, t = f[size_t(i)].truth;
    for (int j : RandomOrder(n, i, d)) {
        // After the exchange neither position may match: j's sprite must not be t, s must not be j's truth.
        if (f[size_t(j)].player != t && f[size_t(j)].truth != s) return std::make_pair(i, j);
    }
    return std::nullopt;
}

std::optional<std::pair<int, int>> TryFindCorrectingSwap(const std::vector<Facing>& f, SpriteId question,
                                                         const Dice& d) {
    int n = int(f.size());
    for (int i : RandomOrder(n, -1, d)) {
        const Facing& x = f[size_t(i)];
        if (!x.shown || (question && x.shown != question) || !x.truth) continue;
        if (!x.player || x.player == x.truth) continue;
        // Position i lacks its true sprite, so the bottle showing it must come from another
        // position.
        for (int j = 0; j < n; ++j)
            if (j != i && f[size_t(j)].player == x.truth) return std::make_pair(i, j);
    }
    return std::nullopt;
}

bool CpuTriesCorrecting(CpuDifficulty level, const Dice& d) {
    if (level == CpuDifficulty::Easy) return false;
    float roll = d.value();
    return roll < (level == CpuDifficulty::Hard ? 0.9f : 0.5f);
}

std::optional<std::pair<int, int>> RandomPair(int n, const Dice& d) {
    // With n = 1 the redraw below could not find a second index and would loop forever.
    if (n < 2) return std::nullopt;
    int a = d.range(0, n);
    int b = d.range(0, n);
    while (b == a) b = d.range(0, n);
    return std::make_pair(a, b);
}

}  // namespace match_bottles
