#pragma once
// The gallery's uncovered puzzle pieces: one 32-bit mask per painting, bit i set when piece i
// is uncovered (piece indices are taken modulo 32, so a painting has at most 32 pieces). A
// painting without an entry has nothing uncovered. The gallery spends the player's puzzle
// pieces on TryUnlockRandomPiece, which picks one locked piece of the paintings it is given,
// every locked piece equally likely (GameRandom). Stored under "MasterpieceDataModel"; no
// events. Main thread only.
#include <cstdint>
#include <map>
#include <span>

#include "data/models/DataModelStorageBase.h"
#include "data/models/MasterpieceDefinition.h"

namespace data {

class MasterpieceDataModel final : public DataModelStorageBase {
public:
    MasterpieceDataModel();

    // The painting's mask; 0 when it has none.
    int32_t GetUnlockedBits(int32_t paintingId) const;
    // Stores the mask (new or replacing); saves when saveNow.
    void SetUnlockedBits(int32_t paintingId, int32_t bits, bool saveNow);
    // False for a negative index; otherwise bit (pieceIndex modulo 32).
    bool IsPieceUnlocked(int32_t paintingId, int32_t pieceIndex) const;
    // The uncovered pieces among 0 .. requiredPieceCount - 1; 0 for a count of 0 or less.
    int32_t GetUnlockedCount(int32_t paintingId, int32_t requiredPieceCount) const;
    // GetUnlockedCount >= requiredPieceCount (so true for a count of 0 or less).
    bool IsCompleted(int32_t paintingId, int32_t requiredPieceCount) const;

    // Uncovers one random locked piece of the listed paintings (definitions with a piece count
    // of 0 or less take no part), saves, and gives its painting and index. False, with the
    // outputs 0 and -1 and nothing changed or saved, when the list is empty or every piece of it
    // is uncovered.
    bool TryUnlockRandomPiece(std::span<const MasterpieceDefinition> definitions, int32_t& paintingId,
                              int32_t& pieceIndex);

protected:
    void OnInitialDataModel() override;

private:
    static constexpr auto SaveFields() {
        return std::tuple{
            save::Member("m_UnlockedPieceBitsByPaintingId", &MasterpieceDataModel::m_UnlockedPieceBitsByPaintingId)};
    }
    void WriteSave(save::Writer& w) const override { save::WriteObject(w, *this, SaveFields()); }
    void ReadSave(const save::Json& j) override { save::ReadObject(j, *this, SaveFields()); }

    std::map<int32_t, int32_t> m_UnlockedPieceBitsByPaintingId;
};

} // namespace data
