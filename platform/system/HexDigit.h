#pragma once
// The value of one hexadecimal digit, as the spooler's data files and the printer instruction
// texts write them. Header only, so a module can take it in without the rest of the system code.

namespace tq::sys {

// 0 to 15 for "0"-"9", "A"-"F" and "a"-"f"; -1 for any other character.
constexpr int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace tq::sys
