// A comparison of a type without operator== must not compile, and say why.
#include <yxtest.h>

struct Point
{
    int x, y;
};

void compare(Point a, Point b)
{
    YXCOMPARE(a, b);
}
