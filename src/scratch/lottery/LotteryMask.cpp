/*
 * Joins a mask's pixels, its progress counters and a weight table fetched on first use. Stamps and
 * totals use the same alpha threshold and the same table, so scraped weight and total weight are
 * measured alike.
 */
#include "scratch/lottery/LotteryMask.h"

#include "scratch/mask/AlphaThreshold.h"
#include "scratch/mask/DiscShape.h"

namespace scratch {

LotteryMask::LotteryMask(int width, int height, std::string name)
    : m_Buffer(std::make_unique<MaskBuffer>(width, height, std::move(name))) {}

void LotteryMask::SetWeightFormula(WeightFormula formula, int textureSize) {
    if (formula == m_Formula && textureSize == m_FormulaTextureSize) return;
    m_Formula = formula;
    m_FormulaTextureSize = textureSize;
    // Only drops the table; Weights() fetches the new one when next asked. Counters gathered under
    // the old formula stay as they are.
    m_Weights.reset();
}

const WeightTable& LotteryMask::Weights() {
    if (!m_Weights || m_Weights->Width() != Width() || m_Weights->Height() != Height())
        m_Weights = WeightTable::Get(m_Formula, Width(), Height(), m_FormulaTextureSize);
    return *m_Weights;
}

StampStats LotteryMask::Stamp(int cx, int cy, const DiscShape& disc, bool weighted) {
    if (weighted) return m_Buffer->EraseDiscTracked(cx, cy, disc, kCoveredAlpha, &Weights(), &m_Progress.scrapedWeight);
    StampStats s = m_Buffer->EraseDiscTracked(cx, cy, disc, kCoveredAlpha, nullptr, nullptr);
    // Only the unweighted path counts pixels here; a weighted stamp grows scrapedWeight alone.
    m_Progress.scrapedPixels += s.count;
    return s;
}

float LotteryMask::CalculateTotalWeight() {
    m_Progress.totalWeight = m_Buffer->CoveredWeight(Weights(), kCoveredAlpha);
    return m_Progress.totalWeight;
}

} // namespace scratch
