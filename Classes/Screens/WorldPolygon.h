// The touch area of one world on the world map: the edges of its outline (one
// or more polygons, all edges in one list), a crossing counter and whether
// the world is open to touches.
//
// Contains(point) is the even-odd ray-crossing test with a ray from the
// point towards +x. An edge level with the point at one of its ends is
// tested with the point moved up by 1 (for that edge only), so a touch at a
// vertex's height counts the vertex once; a point on a left or a vertical
// edge counts as crossing it, so of an outline's own edges the right and
// bottom ones are inside and the left and top ones outside. A point within
// an edge's height and box crosses it when it lies on it or left of it.
//
// BuildFrom refuses an outline that could not be an island: fewer than three
// points, more than kMaxPoints, no area, or edges that cross each other. A
// refused outline leaves the world without edges (nothing hits it) and
// answers why.
#pragma once

#include <string>
#include <vector>

#include "MyEdge.h"

class WorldPolygon {
public:
    static constexpr int kMaxPoints = 100;

    // Checks one outline; "" when it can be used, else the reason.
    static std::string CheckOutline(const std::vector<MyEdge::Point>& points);
    // Clears the counter and appends one edge per pair of consecutive points,
    // the last joined to the first. The outline must have passed CheckOutline.
    void AddOutline(const std::vector<MyEdge::Point>& points);
    void Clear();

    // Whether a ray from `point` towards +x crosses `edge`.
    static bool RayIntersectsSegment(MyEdge::Point point, const MyEdge& edge);
    // Counts the crossings into the counter; odd means inside.
    bool Contains(MyEdge::Point point);

    const std::vector<MyEdge>& GetEdges() const { return m_edges; }
    int GetCrossings() const { return m_crossings; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }

private:
    std::vector<MyEdge> m_edges;
    int m_crossings = 0;
    bool m_enabled = false;
};
