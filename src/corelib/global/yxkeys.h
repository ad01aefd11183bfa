// yxkeys.h - Yx::Key, the key codes of keyboard input.
//
// Keys that type a printable Latin-1 character have that character's code
// (letters the upper-case one); keys that type nothing, or a control
// character, live from 0x01000000 up.
// A key that follows its predecessor's code takes it implicitly (the
// comment shows it), so the compiler reads only the start of each run.
#ifndef YXKEYS_H
#define YXKEYS_H

namespace Yx {

enum Key : int {
    Key_Space = 0x20,
    Key_Exclam, // 0x21
    Key_QuoteDbl, // 0x22
    Key_NumberSign, // 0x23
    Key_Dollar, // 0x24
    Key_Percent, // 0x25
    Key_Ampersand, // 0x26
    Key_Apostrophe, // 0x27
    Key_ParenLeft, // 0x28
    Key_ParenRight, // 0x29
    Key_Asterisk, // 0x2a
    Key_Plus, // 0x2b
    Key_Comma, // 0x2c
    Key_Minus, // 0x2d
    Key_Period, // 0x2e
    Key_Slash, // 0x2f
    Key_0, // 0x30
    Key_1, // 0x31
    Key_2, // 0x32
    Key_3, // 0x33
    Key_4, // 0x34
    Key_5, // 0x35
    Key_6, // 0x36
    Key_7, // 0x37
    Key_8, // 0x38
    Key_9, // 0x39
    Key_Colon, // 0x3a
    Key_Semicolon, // 0x3b
    Key_Less, // 0x3c
    Key_Equal, // 0x3d
    Key_Greater, // 0x3e
    Key_Question, // 0x3f
    Key_At, // 0x40
    Key_A, // 0x41
    Key_B, // 0x42
    Key_C, // 0x43
    Key_D, // 0x44
    Key_E, // 0x45
    Key_F, // 0x46
    Key_G, // 0x47
    Key_H, // 0x48
    Key_I, // 0x49
    Key_J, // 0x4a
    Key_K, // 0x4b
    Key_L, // 0x4c
    Key_M, // 0x4d
    Key_N, // 0x4e
    Key_O, // 0x4f
    Key_P, // 0x50
    Key_Q, // 0x51
    Key_R, // 0x52
    Key_S, // 0x53
    Key_T, // 0x54
    Key_U, // 0x55
    Key_V, // 0x56
    Key_W, // 0x57
    Key_X, // 0x58
    Key_Y, // 0x59
    Key_Z, // 0x5a
    Key_BracketLeft, // 0x5b
    Key_Backslash, // 0x5c
    Key_BracketRight, // 0x5d
    Key_AsciiCircum, // 0x5e
    Key_Underscore, // 0x5f
    Key_QuoteLeft, // 0x60
    Key_BraceLeft = 0x7b,
    Key_Bar, // 0x7c
    Key_BraceRight, // 0x7d
    Key_AsciiTilde, // 0x7e
    Key_nobreakspace = 0xa0,
    Key_exclamdown, // 0xa1
    Key_cent, // 0xa2
    Key_sterling, // 0xa3
    Key_currency, // 0xa4
    Key_yen, // 0xa5
    Key_brokenbar, // 0xa6
    Key_section, // 0xa7
    Key_diaeresis, // 0xa8
    Key_copyright, // 0xa9
    Key_ordfeminine, // 0xaa
    Key_guillemotleft, // 0xab
    Key_notsign, // 0xac
    Key_hyphen, // 0xad
    Key_registered, // 0xae
    Key_macron, // 0xaf
    Key_degree, // 0xb0
    Key_plusminus, // 0xb1
    Key_twosuperior, // 0xb2
    Key_threesuperior, // 0xb3
    Key_acute, // 0xb4
    Key_mu, // 0xb5
    Key_paragraph, // 0xb6
    Key_periodcentered, // 0xb7
    Key_cedilla, // 0xb8
    Key_onesuperior, // 0xb9
    Key_masculine, // 0xba
    Key_guillemotright, // 0xbb
    Key_onequarter, // 0xbc
    Key_onehalf, // 0xbd
    Key_threequarters, // 0xbe
    Key_questiondown, // 0xbf
    Key_Agrave, // 0xc0
    Key_Aacute, // 0xc1
    Key_Acircumflex, // 0xc2
    Key_Atilde, // 0xc3
    Key_Adiaeresis, // 0xc4
    Key_Aring, // 0xc5
    Key_AE, // 0xc6
    Key_Ccedilla, // 0xc7
    Key_Egrave, // 0xc8
    Key_Eacute, // 0xc9
    Key_Ecircumflex, // 0xca
    Key_Ediaeresis, // 0xcb
    Key_Igrave, // 0xcc
    Key_Iacute, // 0xcd
    Key_Icircumflex, // 0xce
    Key_Idiaeresis, // 0xcf
    Key_ETH, // 0xd0
    Key_Ntilde, // 0xd1
    Key_Ograve, // 0xd2
    Key_Oacute, // 0xd3
    Key_Ocircumflex, // 0xd4
    Key_Otilde, // 0xd5
    Key_Odiaeresis, // 0xd6
    Key_multiply, // 0xd7
    Key_Ooblique, // 0xd8
    Key_Ugrave, // 0xd9
    Key_Uacute, // 0xda
    Key_Ucircumflex, // 0xdb
    Key_Udiaeresis, // 0xdc
    Key_Yacute, // 0xdd
    Key_THORN, // 0xde
    Key_ssharp, // 0xdf
    Key_division = 0xf7,
    Key_ydiaeresis = 0xff,

    Key_Escape = 0x01000000,
    Key_Tab, // 0x01000001
    Key_Backtab, // 0x01000002
    Key_Backspace, // 0x01000003
    Key_Return, // 0x01000004
    Key_Enter, // 0x01000005
    Key_Insert, // 0x01000006
    Key_Delete, // 0x01000007
    Key_Pause, // 0x01000008
    Key_Print, // 0x01000009
    Key_SysReq, // 0x0100000a
    Key_Clear, // 0x0100000b

    Key_Home = 0x01000010,
    Key_End, // 0x01000011
    Key_Left, // 0x01000012
    Key_Up, // 0x01000013
    Key_Right, // 0x01000014
    Key_Down, // 0x01000015
    Key_PageUp, // 0x01000016
    Key_PageDown, // 0x01000017

    Key_Shift = 0x01000020,
    Key_Control, // 0x01000021
    Key_Meta, // 0x01000022
    Key_Alt, // 0x01000023
    Key_CapsLock, // 0x01000024
    Key_NumLock, // 0x01000025
    Key_ScrollLock, // 0x01000026

    Key_F1 = 0x01000030,
    Key_F2, // 0x01000031
    Key_F3, // 0x01000032
    Key_F4, // 0x01000033
    Key_F5, // 0x01000034
    Key_F6, // 0x01000035
    Key_F7, // 0x01000036
    Key_F8, // 0x01000037
    Key_F9, // 0x01000038
    Key_F10, // 0x01000039
    Key_F11, // 0x0100003a
    Key_F12, // 0x0100003b
    Key_F13, // 0x0100003c
    Key_F14, // 0x0100003d
    Key_F15, // 0x0100003e
    Key_F16, // 0x0100003f
    Key_F17, // 0x01000040
    Key_F18, // 0x01000041
    Key_F19, // 0x01000042
    Key_F20, // 0x01000043
    Key_F21, // 0x01000044
    Key_F22, // 0x01000045
    Key_F23, // 0x01000046
    Key_F24, // 0x01000047
    Key_F25, // 0x01000048
    Key_F26, // 0x01000049
    Key_F27, // 0x0100004a
    Key_F28, // 0x0100004b
    Key_F29, // 0x0100004c
    Key_F30, // 0x0100004d
    Key_F31, // 0x0100004e
    Key_F32, // 0x0100004f
    Key_F33, // 0x01000050
    Key_F34, // 0x01000051
    Key_F35, // 0x01000052
    Key_Super_L, // 0x01000053
    Key_Super_R, // 0x01000054
    Key_Menu, // 0x01000055
    Key_Hyper_L, // 0x01000056
    Key_Hyper_R, // 0x01000057
    Key_Help, // 0x01000058
    Key_Direction_L, // 0x01000059

    Key_Direction_R = 0x01000060,
    Key_Back, // 0x01000061
    Key_Forward, // 0x01000062
    Key_Stop, // 0x01000063
    Key_Refresh, // 0x01000064

    Key_VolumeDown = 0x01000070,
    Key_VolumeMute, // 0x01000071
    Key_VolumeUp, // 0x01000072
    Key_BassBoost, // 0x01000073
    Key_BassUp, // 0x01000074
    Key_BassDown, // 0x01000075
    Key_TrebleUp, // 0x01000076
    Key_TrebleDown, // 0x01000077

    Key_MediaPlay = 0x01000080,
    Key_MediaStop, // 0x01000081
    Key_MediaPrevious, // 0x01000082
    Key_MediaNext, // 0x01000083
    Key_MediaRecord, // 0x01000084

    Key_HomePage = 0x01000090,
    Key_Favorites, // 0x01000091
    Key_Search, // 0x01000092
    Key_Standby, // 0x01000093
    Key_OpenUrl, // 0x01000094

    Key_LaunchMail = 0x010000a0,
    Key_LaunchMedia, // 0x010000a1
    Key_Launch0, // 0x010000a2
    Key_Launch1, // 0x010000a3
    Key_Launch2, // 0x010000a4
    Key_Launch3, // 0x010000a5
    Key_Launch4, // 0x010000a6
    Key_Launch5, // 0x010000a7
    Key_Launch6, // 0x010000a8
    Key_Launch7, // 0x010000a9
    Key_Launch8, // 0x010000aa
    Key_Launch9, // 0x010000ab
    Key_LaunchA, // 0x010000ac
    Key_LaunchB, // 0x010000ad
    Key_LaunchC, // 0x010000ae
    Key_LaunchD, // 0x010000af
    Key_LaunchE, // 0x010000b0
    Key_LaunchF, // 0x010000b1

    Key_Context1 = 0x01010000,
    Key_Context2, // 0x01010001
    Key_Context3, // 0x01010002

    Key_unknown = 0x01ffffff
};

} // namespace Yx

#endif // YXKEYS_H
