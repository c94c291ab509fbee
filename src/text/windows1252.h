#pragma once

namespace velmorin::text {

// The character that byte 0x80 + i stands for in Windows-1252, for i from 0 to 31 (the five
// bytes without a letter of their own stand for the C1 control of the same number). HTML
// reads numeric references to this range the same way.
char32_t Windows1252High(unsigned char b);

}  // namespace velmorin::text
