/*
 * Numbers for asking a question and reading the answer: a caller joins one button set, one icon
 * and one default button with |, and gets back one of the ID values.
 */
#pragma once
// Message-box flags and results with the Windows values: callers and plug-ins
// pass these numbers through the procedure tables.

namespace MB {
inline constexpr int OK = 0x00000000;
inline constexpr int OKCANCEL = 0x00000001;
inline constexpr int ABORTRETRYIGNORE = 0x00000002;
inline constexpr int YESNOCANCEL = 0x00000003;
inline constexpr int YESNO = 0x00000004;
inline constexpr int RETRYCANCEL = 0x00000005;
inline constexpr int ICONHAND = 0x00000010;
inline constexpr int ICONERROR = ICONHAND;
inline constexpr int ICONQUESTION = 0x00000020;
inline constexpr int ICONEXCLAMATION = 0x00000030;
inline constexpr int ICONWARNING = ICONEXCLAMATION;
inline constexpr int ICONASTERISK = 0x00000040;
inline constexpr int ICONINFORMATION = ICONASTERISK;
inline constexpr int DEFBUTTON1 = 0x00000000;
inline constexpr int DEFBUTTON2 = 0x00000100;
inline constexpr int DEFBUTTON3 = 0x00000200;
// The button sets are numbers, not single bits: YESNOCANCEL (3) holds the bit of OKCANCEL (1), so
// mask first and compare for equality. YESNO | ICONQUESTION | DEFBUTTON2 is 0x124, and TYPEMASK
// takes 4 out of it.
inline constexpr int TYPEMASK = 0x0000000F;
inline constexpr int ICONMASK = 0x000000F0;
inline constexpr int DEFMASK = 0x00000F00;
} // namespace MB

namespace ID {
inline constexpr int OK = 1;
inline constexpr int CANCEL = 2;
inline constexpr int ABORT = 3;
inline constexpr int RETRY = 4;
inline constexpr int IGNORE = 5;
inline constexpr int YES = 6;
inline constexpr int NO = 7;
} // namespace ID
