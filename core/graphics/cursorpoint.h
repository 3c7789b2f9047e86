#pragma once
// A position of the drawn mouse cursor in display pixels; (-1, -1) when
// unknown.
struct TCursorPoint {
    int x = -1;
    int y = -1;
    bool operator==(const TCursorPoint&) const = default;
};
