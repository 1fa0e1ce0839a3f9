#pragma once
// Camera views; the play field's camera applies row 1 when it starts.
#include "data/tables/DataRow.h"

namespace data {

class CameraViewTable final : public DataRow<CameraViewTable> {
public:
    static constexpr std::string_view kTypeName = "CameraViewTable";

    // Offset of the following camera from its target.
    const engine::Vector3& FollowOffset() const { return m_FollowOffset; }
    // Offset of the point the camera aims at.
    const engine::Vector3& AimOffset() const { return m_AimOffset; }

private:
    friend DataRow<CameraViewTable>;
    static constexpr auto Columns() {
        return std::tuple{Col("FollowOffset", &CameraViewTable::m_FollowOffset),
                          Col("AimOffset", &CameraViewTable::m_AimOffset)};
    }

    engine::Vector3 m_FollowOffset;
    engine::Vector3 m_AimOffset;
};

} // namespace data
