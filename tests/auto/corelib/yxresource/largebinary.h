// The content of the large embedded file: 5 MiB in which every byte value
// occurs, NULs and quotes included, in no repeating short pattern.
#ifndef LARGEBINARY_H
#define LARGEBINARY_H

#include <cstdint>
#include <string>

inline std::string largeBinaryContent()
{
    std::string bytes(5 * 1024 * 1024 + 3, '\0');
    uint32_t x = 2463534242u;
    for (char &c : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x >> 24);
    }
    return bytes;
}

#endif // LARGEBINARY_H
