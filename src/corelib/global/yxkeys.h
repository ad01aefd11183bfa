// yxkeys.h - Yx::Key, the key codes of keyboard input.
//
// Keys that type a printable Latin-1 character have that character's code
// (letters the upper-case one); keys that type nothing, or a control
// character, live from 0x01000000 up.
// A key that follows its predecessor's code takes it implicitly, so the
// compiler reads only the start of each run. A row holds an aligned block
// of eight or four codes, its comment gives them: every test file reads
// this header, and a line per key was a quarter of its size.
#ifndef YXKEYS_H
#define YXKEYS_H

namespace Yx {

enum Key : int {
    Key_Space = 0x20, Key_Exclam, Key_QuoteDbl, Key_NumberSign, // 0x20-23
    Key_Dollar, Key_Percent, Key_Ampersand, Key_Apostrophe, // 0x24-27
    Key_ParenLeft, Key_ParenRight, Key_Asterisk, Key_Plus, // 0x28-2b
    Key_Comma, Key_Minus, Key_Period, Key_Slash, // 0x2c-2f
    Key_0, Key_1, Key_2, Key_3, Key_4, Key_5, Key_6, Key_7, // 0x30-37
    Key_8, Key_9, Key_Colon, Key_Semicolon, // 0x38-3b
    Key_Less, Key_Equal, Key_Greater, Key_Question, // 0x3c-3f
    Key_At, Key_A, Key_B, Key_C, Key_D, Key_E, Key_F, Key_G, // 0x40-47
    Key_H, Key_I, Key_J, Key_K, Key_L, Key_M, Key_N, Key_O, // 0x48-4f
    Key_P, Key_Q, Key_R, Key_S, Key_T, Key_U, Key_V, Key_W, // 0x50-57
    Key_X, Key_Y, Key_Z, Key_BracketLeft, // 0x58-5b
    Key_Backslash, Key_BracketRight, Key_AsciiCircum, Key_Underscore, // 0x5c-5f
    Key_QuoteLeft, // 0x60
    Key_BraceLeft = 0x7b, Key_Bar, Key_BraceRight, Key_AsciiTilde, // 0x7b-7e
    Key_nobreakspace = 0xa0, Key_exclamdown, Key_cent, Key_sterling, // 0xa0-a3
    Key_currency, Key_yen, Key_brokenbar, Key_section, // 0xa4-a7
    Key_diaeresis, Key_copyright, Key_ordfeminine, Key_guillemotleft, // 0xa8-ab
    Key_notsign, Key_hyphen, Key_registered, Key_macron, // 0xac-af
    Key_degree, Key_plusminus, Key_twosuperior, Key_threesuperior, // 0xb0-b3
    Key_acute, Key_mu, Key_paragraph, Key_periodcentered, // 0xb4-b7
    Key_cedilla, Key_onesuperior, Key_masculine, Key_guillemotright, // 0xb8-bb
    Key_onequarter, Key_onehalf, Key_threequarters, Key_questiondown, // 0xbc-bf
    Key_Agrave, Key_Aacute, Key_Acircumflex, Key_Atilde, // 0xc0-c3
    Key_Adiaeresis, Key_Aring, Key_AE, Key_Ccedilla, // 0xc4-c7
    Key_Egrave, Key_Eacute, Key_Ecircumflex, Key_Ediaeresis, // 0xc8-cb
    Key_Igrave, Key_Iacute, Key_Icircumflex, Key_Idiaeresis, // 0xcc-cf
    Key_ETH, Key_Ntilde, Key_Ograve, Key_Oacute, // 0xd0-d3
    Key_Ocircumflex, Key_Otilde, Key_Odiaeresis, Key_multiply, // 0xd4-d7
    Key_Ooblique, Key_Ugrave, Key_Uacute, Key_Ucircumflex, // 0xd8-db
    Key_Udiaeresis, Key_Yacute, Key_THORN, Key_ssharp, // 0xdc-df
    Key_division = 0xf7, // 0xf7
    Key_ydiaeresis = 0xff, // 0xff

    Key_Escape = 0x01000000, Key_Tab, Key_Backtab, Key_Backspace, // 0x01000000-03
    Key_Return, Key_Enter, Key_Insert, Key_Delete, // 0x01000004-07
    Key_Pause, Key_Print, Key_SysReq, Key_Clear, // 0x01000008-0b

    Key_Home = 0x01000010, Key_End, Key_Left, Key_Up, // 0x01000010-13
    Key_Right, Key_Down, Key_PageUp, Key_PageDown, // 0x01000014-17

    Key_Shift = 0x01000020, Key_Control, Key_Meta, Key_Alt, // 0x01000020-23
    Key_CapsLock, Key_NumLock, Key_ScrollLock, // 0x01000024-26

    Key_F1 = 0x01000030, Key_F2, Key_F3, Key_F4, Key_F5, Key_F6, Key_F7, Key_F8, // 0x01000030-37
    Key_F9, Key_F10, Key_F11, Key_F12, Key_F13, Key_F14, Key_F15, Key_F16, // 0x01000038-3f
    Key_F17, Key_F18, Key_F19, Key_F20, Key_F21, Key_F22, Key_F23, Key_F24, // 0x01000040-47
    Key_F25, Key_F26, Key_F27, Key_F28, Key_F29, Key_F30, Key_F31, Key_F32, // 0x01000048-4f
    Key_F33, Key_F34, Key_F35, Key_Super_L, // 0x01000050-53
    Key_Super_R, Key_Menu, Key_Hyper_L, Key_Hyper_R, // 0x01000054-57
    Key_Help, Key_Direction_L, // 0x01000058-59

    Key_Direction_R = 0x01000060, Key_Back, Key_Forward, Key_Stop, Key_Refresh, // 0x01000060-64

    Key_VolumeDown = 0x01000070, Key_VolumeMute, Key_VolumeUp, Key_BassBoost, // 0x01000070-73
    Key_BassUp, Key_BassDown, Key_TrebleUp, Key_TrebleDown, // 0x01000074-77

    Key_MediaPlay = 0x01000080, Key_MediaStop, Key_MediaPrevious, Key_MediaNext, // 0x01000080-83
    Key_MediaRecord, // 0x01000084

    Key_HomePage = 0x01000090, Key_Favorites, Key_Search, Key_Standby, Key_OpenUrl, // 0x01000090-94

    Key_LaunchMail = 0x010000a0, Key_LaunchMedia, Key_Launch0, Key_Launch1, // 0x010000a0-a3
    Key_Launch2, Key_Launch3, Key_Launch4, Key_Launch5, // 0x010000a4-a7
    Key_Launch6, Key_Launch7, Key_Launch8, Key_Launch9, // 0x010000a8-ab
    Key_LaunchA, Key_LaunchB, Key_LaunchC, Key_LaunchD, // 0x010000ac-af
    Key_LaunchE, Key_LaunchF, // 0x010000b0-b1

    Key_Context1 = 0x01010000, Key_Context2, Key_Context3, // 0x01010000-02

    Key_unknown = 0x01ffffff // 0x01ffffff
};

} // namespace Yx

#endif // YXKEYS_H
