// asciikey_fixture ascii|key <number>: maps the number with asciiToKey or
// keyToAscii and prints the result in hexadecimal.
#include <yxtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    const long long value = std::strtoll(argv[2], nullptr, 0);
    if (std::strcmp(argv[1], "ascii") == 0)
        std::printf("0x%x\n", unsigned(YxTest::asciiToKey(char(value))));
    else
        std::printf("0x%x\n", unsigned(static_cast<unsigned char>(YxTest::keyToAscii(static_cast<Yx::Key>(value)))));
    return 0;
}
