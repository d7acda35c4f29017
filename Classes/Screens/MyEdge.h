// One edge of a world's outline on the world map, as its two ends: the upper
// end (the greater y; on equal y the earlier point of the outline) and the
// lower end. Design points.
#pragma once

#include <utility>

class MyEdge {
public:
    using Point = std::pair<float, float>;

    MyEdge() = default;
    MyEdge(const MyEdge& other) = default;
    MyEdge& operator=(const MyEdge& other) = default;
    // The edge from `first` to `second` (outline order), ends sorted by height.
    MyEdge(Point first, Point second);

    Point upper{0.0f, 0.0f};
    Point lower{0.0f, 0.0f};
};
