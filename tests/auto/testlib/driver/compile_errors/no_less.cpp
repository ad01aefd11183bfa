// An ordering check of a type without operator< must not compile, and say why.
#include <yxtest.h>

struct Point
{
    int x, y;
    bool operator==(const Point &o) const { return x == o.x && y == o.y; }
};

void compare(Point a, Point b)
{
    YXCOMPARE_LT(a, b);
}
