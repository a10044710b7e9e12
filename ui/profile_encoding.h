#pragma once

#include <string>
#include <string_view>

// The bytes of a settings value and the text they stand for. Windows programs
// write the file with the ANSI profile functions, so a path such as
// C:\Eigene Dateien\Müller arrives in the system's 8-bit code page, not in
// UTF-8. Inside the tool every text is UTF-8.

enum class TProfileEncoding {
    Utf8,
    CodePage,  // the ANSI code page on Windows, Windows-1252 elsewhere
};

// How a value's bytes are to be read: on Windows always in the ANSI code page,
// as the profile functions read them; elsewhere as UTF-8 when they are valid
// UTF-8, otherwise as Windows-1252.
TProfileEncoding EncodingOf(std::string_view bytes);

// The encoding of a value the file does not hold yet.
TProfileEncoding NewValueEncoding();

// The bytes as UTF-8 text. Undefined bytes of Windows-1252 map to the control
// characters of the same number, as Windows maps them, so nothing is lost.
std::string DecodeProfileBytes(std::string_view bytes, TProfileEncoding encoding);

// The UTF-8 text as bytes of the encoding. Outside Windows a text that
// Windows-1252 cannot hold is kept as UTF-8, which reads back unchanged; on
// Windows the code page stands in what it can, as the profile functions do.
std::string EncodeProfileText(std::string_view text, TProfileEncoding encoding);

// Cuts `bytes` to at most `length` bytes without splitting a UTF-8 sequence.
std::string_view CutUtf8(std::string_view bytes, std::size_t length);
