// yxsize.h - YxSize, a width and a height in integers, as item models hand
// out size hints and spans.
#ifndef YXSIZE_H
#define YXSIZE_H

#include "yxglobal.h"

class YxSize
{
public:
    // An invalid size: both parts -1.
    constexpr YxSize() noexcept = default;
    constexpr YxSize(int width, int height) noexcept : w(width), h(height) {}

    constexpr int width() const noexcept { return w; }
    constexpr int height() const noexcept { return h; }
    constexpr void setWidth(int width) noexcept { w = width; }
    constexpr void setHeight(int height) noexcept { h = height; }

    // Both parts are 0 or more.
    constexpr bool isValid() const noexcept { return w >= 0 && h >= 0; }
    // Either part is 0 or less.
    constexpr bool isEmpty() const noexcept { return w <= 0 || h <= 0; }
    // Both parts are 0.
    constexpr bool isNull() const noexcept { return w == 0 && h == 0; }
    constexpr YxSize transposed() const noexcept { return YxSize(h, w); }

    friend constexpr bool operator==(YxSize a, YxSize b) noexcept { return a.w == b.w && a.h == b.h; }
    friend constexpr bool operator!=(YxSize a, YxSize b) noexcept { return !(a == b); }

private:
    int w = -1;
    int h = -1;
};

#endif // YXSIZE_H
