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

// How a value's bytes are to be read: as UTF-8 when they are valid UTF-8,
// otherwise in the code page (Windows' ANSI code page on Windows,
// Windows-1252 elsewhere).
TProfileEncoding EncodingOf(std::string_view bytes);

// The encoding of a value the file does not hold yet: the code page on
// Windows, as the profile functions write it, UTF-8 elsewhere.
TProfileEncoding NewValueEncoding();

// The bytes as UTF-8 text. Undefined bytes of Windows-1252 map to the control
// characters of the same number, as Windows maps them, so nothing is lost.
std::string DecodeProfileBytes(std::string_view bytes, TProfileEncoding encoding);

// The UTF-8 text as bytes of the encoding. A text that the code page cannot
// hold whole is kept as UTF-8, which reads back unchanged, never with the
// stand-ins Windows' best fit would put in ("Lodz" for "\u0141\u00F3d\u017A",
// which names another file). An older version reads such a value in the
// code page: the file box shows a garbled name and the update says "File
// not found!", where a stand-in could have programmed a look-alike file.
std::string EncodeProfileText(std::string_view text, TProfileEncoding encoding);

// Cuts `bytes` to at most `length` bytes without splitting a UTF-8 sequence.
std::string_view CutUtf8(std::string_view bytes, std::size_t length);
