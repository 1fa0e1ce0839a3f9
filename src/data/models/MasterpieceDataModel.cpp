/*
 * Stores each painting's uncovered pieces as bits and draws a locked one evenly over several
 * paintings. TryUnlockRandomPiece treats the locked pieces of all definitions as one row, draws a
 * position in it, walks the paintings to find whose piece that is, then sets the bit and saves.
 * The masks are kept as signed ints and turned unsigned by Mask for the bit work.
 */
#include "data/models/MasterpieceDataModel.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "data/models/GameRandom.h"

namespace data {

namespace {

// std::popcount accepts only unsigned types, and a mask with bit 31 set is negative as an int.
uint32_t Mask(int32_t bits) {
    return static_cast<uint32_t>(bits);
}

// Uncovered pieces among 0 .. count - 1 of a mask: whole rounds of 32 and the part round,
// counted without walking every index (the count comes from the gallery's settings).
int64_t UnlockedAmong(uint32_t mask, int64_t count) {
    // Mask 0b101 with a count of 4 keeps both bits and gives 2; with a count of 40 it gives 2 for
    // the full round and 2 for the remaining 8 indices, so 4.
    if (count <= 0) return 0;
    const int64_t rounds = count / 32;
    const int rest = static_cast<int>(count % 32);
    const uint32_t restMask = rest == 0 ? 0u : (mask & ((1u << rest) - 1u));
    return rounds * std::popcount(mask) + std::popcount(restMask);
}

// The index of the n-th (from 0) locked piece of a painting whose mask has locked bits.
int32_t NthLocked(uint32_t mask, int64_t n) {
    // A mask with all 32 bits set would divide by zero here. The caller never passes one, since
    // such a painting has no locked piece and is skipped. For mask 0b101 and n = 1, bits 0 and 2
    // are passed over, bit 1 uses up n, and the result is 3.
    const int lockedPerRound = 32 - std::popcount(mask);
    const int64_t round = n / lockedPerRound;
    int64_t inRound = n % lockedPerRound;
    for (int bit = 0; bit < 32; ++bit) {
        if (mask & (1u << bit)) continue;
        if (inRound-- == 0) return static_cast<int32_t>(round * 32 + bit);
    }
    return -1; // unreachable: n is below the locked count
}

} // namespace

MasterpieceDataModel::MasterpieceDataModel() : DataModelStorageBase("MasterpieceDataModel") {}

void MasterpieceDataModel::OnInitialDataModel() {
    m_UnlockedPieceBitsByPaintingId.clear();
}

int32_t MasterpieceDataModel::GetUnlockedBits(int32_t paintingId) const {
    const auto it = m_UnlockedPieceBitsByPaintingId.find(paintingId);
    return it == m_UnlockedPieceBitsByPaintingId.end() ? 0 : it->second;
}

void MasterpieceDataModel::SetUnlockedBits(int32_t paintingId, int32_t bits, bool saveNow) {
    m_UnlockedPieceBitsByPaintingId[paintingId] = bits;
    if (saveNow) Save();
}

bool MasterpieceDataModel::IsPieceUnlocked(int32_t paintingId, int32_t pieceIndex) const {
    if (pieceIndex < 0) return false;
    return (Mask(GetUnlockedBits(paintingId)) >> (pieceIndex % 32)) & 1u;
}

int32_t MasterpieceDataModel::GetUnlockedCount(int32_t paintingId, int32_t requiredPieceCount) const {
    return static_cast<int32_t>(UnlockedAmong(Mask(GetUnlockedBits(paintingId)), requiredPieceCount));
}

bool MasterpieceDataModel::IsCompleted(int32_t paintingId, int32_t requiredPieceCount) const {
    return GetUnlockedCount(paintingId, requiredPieceCount) >= requiredPieceCount;
}

bool MasterpieceDataModel::TryUnlockRandomPiece(std::span<const MasterpieceDefinition> definitions, int32_t& paintingId,
                                                int32_t& pieceIndex) {
    paintingId = 0;
    pieceIndex = -1;
    if (definitions.empty()) return false;

    const auto lockedOf = [this](const MasterpieceDefinition& d) -> int64_t {
        // Without this a negative count would be subtracted from the total and skew the draw.
        if (d.RequiredPieceCount <= 0) return 0;
        return d.RequiredPieceCount - UnlockedAmong(Mask(GetUnlockedBits(d.PaintingId)), d.RequiredPieceCount);
    };
    int64_t locked = 0;
    for (const MasterpieceDefinition& d : definitions) locked += lockedOf(d);
    if (locked <= 0) return false;

    // The draw takes a 32-bit range; only settings far beyond any gallery would reach it.
    const int32_t range = static_cast<int32_t>(std::min<int64_t>(locked, std::numeric_limits<int32_t>::max()));
    // With 3 and 2 locked pieces r is 0 to 4; r = 3 passes the first painting, becomes 0 and takes
    // the second one's first locked piece.
    int64_t r = GameRandom::Range(0, range);
    for (const MasterpieceDefinition& d : definitions) {
        const int64_t here = lockedOf(d);
        if (r >= here) {
            r -= here;
            continue;
        }
        const uint32_t mask = Mask(GetUnlockedBits(d.PaintingId));
        const int32_t index = NthLocked(mask, r);
        SetUnlockedBits(d.PaintingId, static_cast<int32_t>(mask | (1u << (index % 32))), true);
        paintingId = d.PaintingId;
        pieceIndex = index;
        return true;
    }
    return false;
}

} // namespace data
