/*
 * Keeps one flag per mask plus a count of raised flags, which must change together because Dirty()
 * trusts the count. MarkPending raises a flag; Pass uploads from a rotating cursor and lowers the
 * flags it served.
 */
#include "scratch/lottery/MaskUploadSchedule.h"

#include <algorithm>

#include "scratch/lottery/LotteryMask.h"

namespace scratch {

void MaskUploadSchedule::Resize(int masks) {
    m_Pending.assign(static_cast<size_t>(std::max(masks, 0)), 0);
    m_PendingCount = 0;
    m_Cursor = 0;
}

void MaskUploadSchedule::MarkPending(int mask) {
    if (mask < 0 || mask >= Size()) return;
    uint8_t& p = m_Pending[static_cast<size_t>(mask)];
    // Counts only the first mark, so a mask marked twice before a pass costs one upload.
    if (!p) ++m_PendingCount;
    p = 1;
}

bool MaskUploadSchedule::IsPending(int mask) const {
    return mask >= 0 && mask < Size() && m_Pending[static_cast<size_t>(mask)];
}

void MaskUploadSchedule::Clear() {
    std::fill(m_Pending.begin(), m_Pending.end(), 0);
    m_PendingCount = 0;
}

int MaskUploadSchedule::Pass(const std::vector<std::unique_ptr<LotteryMask>>& masks) {
    const int n = Size();
    if (n == 0) return 0;
    const int cap = CapFor(n);
    int uploads = 0;
    for (int i = 0; i < n && uploads < cap; ++i) {
        // Wraps past the end: with 25 masks and the cursor at 23, the visits go 23, 24, 0, 1.
        const int index = (m_Cursor + i) % n;
        LotteryMask* mask =
            static_cast<size_t>(index) < masks.size() ? masks[static_cast<size_t>(index)].get() : nullptr;
        // Skipped masks do not use up the cap.
        if (!mask || !m_Pending[static_cast<size_t>(index)]) continue;
        mask->Buffer().Upload();
        m_Pending[static_cast<size_t>(index)] = 0;
        --m_PendingCount;
        ++uploads;
    }
    // The cursor moves on by one mask a pass, however far the pass went.
    m_Cursor = (m_Cursor + 1) % n;
    return uploads;
}

} // namespace scratch
