#include "WorldPolygon.h"

#include <algorithm>
#include <cmath>

namespace {

using Point = MyEdge::Point;

double cross(Point o, Point a, Point b) {
    return static_cast<double>(a.first - o.first) * (b.second - o.second) -
           static_cast<double>(a.second - o.second) * (b.first - o.first);
}

bool onSegment(Point p, Point a, Point b) {
    return std::min(a.first, b.first) <= p.first && p.first <= std::max(a.first, b.first) &&
           std::min(a.second, b.second) <= p.second && p.second <= std::max(a.second, b.second);
}

// Whether segments ab and cd share any point (touching counts).
bool segmentsMeet(Point a, Point b, Point c, Point d) {
    const double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    return (d1 == 0 && onSegment(a, c, d)) || (d2 == 0 && onSegment(b, c, d)) || (d3 == 0 && onSegment(c, a, b)) ||
           (d4 == 0 && onSegment(d, a, b));
}

}  // namespace

std::string WorldPolygon::CheckOutline(const std::vector<Point>& points) {
    const size_t n = points.size();
    if (n < 3) return "fewer than 3 points";
    if (n > static_cast<size_t>(kMaxPoints)) return "more than " + std::to_string(kMaxPoints) + " points";
    for (const Point& p : points) {
        if (!std::isfinite(p.first) || !std::isfinite(p.second)) return "a point is not a number";
    }
    double twiceArea = 0;
    for (size_t i = 0; i < n; ++i) {
        const Point& a = points[i];
        const Point& b = points[(i + 1) % n];
        if (a == b) return "two consecutive points are the same";
        twiceArea += static_cast<double>(a.first) * b.second - static_cast<double>(b.first) * a.second;
    }
    if (std::fabs(twiceArea) < 1.0) return "no area";
    // Edges that are not neighbours must not meet; neighbours meet only at their shared point.
    for (size_t i = 0; i < n; ++i) {
        const Point& a = points[i];
        const Point& b = points[(i + 1) % n];
        for (size_t j = i + 1; j < n; ++j) {
            const Point& c = points[j];
            const Point& d = points[(j + 1) % n];
            const bool neighbours = j == i + 1 || (i == 0 && j == n - 1);
            if (neighbours) {
                // Folding back onto the previous edge.
                const Point& shared = j == i + 1 ? b : a;
                const Point& other1 = j == i + 1 ? a : b;
                const Point& other2 = j == i + 1 ? d : c;
                if (cross(shared, other1, other2) == 0 &&
                    (onSegment(other1, shared, other2) || onSegment(other2, shared, other1))) {
                    return "an edge folds back on itself";
                }
                continue;
            }
            if (segmentsMeet(a, b, c, d)) return "edges cross";
        }
    }
    return "";
}

void WorldPolygon::AddOutline(const std::vector<Point>& points) {
    m_crossings = 0;
    for (size_t i = 0; i < points.size(); ++i) m_edges.emplace_back(points[i], points[(i + 1) % points.size()]);
}

void WorldPolygon::Clear() {
    m_edges.clear();
    m_crossings = 0;
}

bool WorldPolygon::RayIntersectsSegment(Point point, const MyEdge& edge) {
    const Point& a = edge.upper;
    const Point& b = edge.lower;
    if (point.second == a.second || point.second == b.second) point.second += 1.0f;
    if (point.second > a.second || point.second < b.second) return false;
    if (point.first > std::max(a.first, b.first)) return false;
    if (point.first < std::min(a.first, b.first)) return true;
    // Within the edge's box: a crossing when the point lies on the edge or to
    // its left, seen from the lower end looking up. (Comparing slopes gets
    // this wrong straight above the lower end of an edge leaning left: that
    // point is right of the edge.)
    return cross(b, a, point) >= 0;
}

bool WorldPolygon::Contains(Point point) {
    m_crossings = 0;
    for (const MyEdge& edge : m_edges) {
        if (RayIntersectsSegment(point, edge)) ++m_crossings;
    }
    return m_crossings % 2 == 1;
}
