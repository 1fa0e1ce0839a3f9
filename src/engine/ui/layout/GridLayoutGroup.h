#pragma once
// Lays children out in a grid of equal cells. The cell count per row (or column) comes from
// the constraint: a fixed column count, a fixed row count, or as many as fit (Flexible).
// Cells fill from the start corner along the start axis; the block of cells is placed by the
// child alignment.
//
// Prefab fields (besides LayoutGroup's): "cellSize" [w, h], "spacing" [x, y], "startCorner"
// (0 upper left, 1 upper right, 2 lower left, 3 lower right), "startAxis" (0 horizontal,
// 1 vertical), "constraint" (0 flexible, 1 fixed columns, 2 fixed rows), "constraintCount".
#include "engine/ui/layout/LayoutGroup.h"

namespace engine {

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    GridLayoutGroup() = default;
    GridLayoutGroup(const GridLayoutGroup&) = default;

    Vector2 GetCellSize() const { return m_CellSize; }
    void SetCellSize(Vector2 v);
    Vector2 GetSpacing() const { return m_Spacing; }
    void SetSpacing(Vector2 v);
    Corner GetStartCorner() const { return m_StartCorner; }
    void SetStartCorner(Corner c);
    Axis GetStartAxis() const { return m_StartAxis; }
    void SetStartAxis(Axis a);
    Constraint GetConstraint() const { return m_Constraint; }
    void SetConstraint(Constraint c);
    // At least 1.
    int GetConstraintCount() const { return m_ConstraintCount; }
    void SetConstraintCount(int n);

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
    void SetLayoutVertical() override { SetCellsAlongAxis(1); }
    void Deserialize(const nlohmann::json& data, PrefabContext& context) override;

private:
    void SetCellsAlongAxis(int axis);
    int FitCount(int axis) const;
    Vector2 m_CellSize{100, 100};
    Vector2 m_Spacing;
    Corner m_StartCorner = Corner::UpperLeft;
    Axis m_StartAxis = Axis::Horizontal;
    Constraint m_Constraint = Constraint::Flexible;
    int m_ConstraintCount = 2;
};

} // namespace engine
