#pragma once
// Which masks of a card wait for an upload, and the batched passes that send them.
//
// A pass visits the masks from the cursor on, (cursor + i) mod n, and uploads each pending one
// until it has sent `cap` of them (4 on cards of more than 24 masks, else all); the cursor then
// moves on by one mask, however many were visited. So 25 pending masks of a red card go out in
// 7 passes: 0–3, 4–7, 8–11, 12–15, 16–19, 20–23, 24, the cursor ending at 7.
//
// Each mask has its own pending flag (no bit aliasing however many masks a card has).
#include <cstdint>
#include <memory>
#include <vector>

namespace scratch {

class LotteryMask;

class MaskUploadSchedule {
public:
    static constexpr int kCapAboveMasks = 24;
    static constexpr int kCapPerPass = 4;

    void Resize(int masks);
    int Size() const { return static_cast<int>(m_Pending.size()); }
    void MarkPending(int mask);
    bool IsPending(int mask) const;
    // Some mask waits.
    bool Dirty() const { return m_PendingCount > 0; }
    int PendingCount() const { return m_PendingCount; }
    int Cursor() const { return m_Cursor; }
    void Clear();

    // The uploads one pass may make on a card of n masks.
    static int CapFor(int masks) { return masks > kCapAboveMasks ? kCapPerPass : masks; }
    // One pass over the masks (index i of the schedule is masks[i]); returns how many it
    // uploaded. A missing entry is skipped and keeps its flag.
    int Pass(const std::vector<std::unique_ptr<LotteryMask>>& masks);

private:
    std::vector<uint8_t> m_Pending;
    int m_PendingCount = 0;
    int m_Cursor = 0;
};

} // namespace scratch
