#pragma once
// How the bytes of a text file from outside become text. Files come from
// spreadsheets and other catalogue programs in whatever they were saved as:
// UTF-8 with or without a byte order mark, UTF-16 with a mark, or the Windows
// code page 1252 of older programs.
//
// - A mark decides: EF BB BF is UTF-8, FF FE UTF-16 little-endian, FE FF
//   UTF-16 big-endian.
// - Without one, each line that is valid UTF-8 is read as UTF-8 and any other
//   as Windows-1252: files put together from several sources mix the two, and
//   text in Windows-1252 is almost never valid UTF-8 by chance (it would need
//   a letter such as Ã followed by a symbol). The file is named after its
//   start: Windows-1252 when bytes there are not valid UTF-8.
// - Windows-1252 defines every byte but five (81, 8D, 8F, 90, 9D); those stand
//   for the control characters of the same number, as web browsers read them,
//   so no byte becomes a replacement character.
// - NUL characters are dropped: no field of the catalogue holds one.
// - Half a UTF-16 surrogate pair becomes U+FFFD.
// - UTF-16 without a mark is known by its NUL bytes: the high bytes of the
//   commas, digits and line ends, all on one side of each pair.
// - Bytes that are no text are refused before anything is read from them: NUL
//   bytes in a file that is not UTF-16 (pictures, archives and programs are
//   full of them; no text file in an 8-bit encoding holds one), or text in
//   which more than one character in ten is a control character (random
//   bytes give about one in seven; a text file has none but the odd stray
//   one, such as the end-of-file mark of old DOS files).
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace cx {

enum class TextEncoding { Utf8, Utf16LittleEndian, Utf16BigEndian, Windows1252 };

struct DetectedEncoding {
    TextEncoding encoding = TextEncoding::Utf8;
    int markBytes = 0; // the byte order mark to skip at the start of the file
    bool isText = true; // false: the bytes are no text in any encoding read here
};

// How much of the start of a file detectEncoding() looks at.
constexpr qsizetype kEncodingSampleBytes = 1 << 20;

// The encoding of a file that starts with these bytes (at most
// kEncodingSampleBytes of them are looked at); wholeFile when they are all of it.
DetectedEncoding detectEncoding(QByteArrayView start, bool wholeFile);

// Whether bytes are well-formed UTF-8 (no overlong forms, no surrogates, no
// values beyond U+10FFFF). A sequence cut off at the end counts as invalid
// unless allowCutEnd is set.
bool isValidUtf8(QByteArrayView bytes, bool allowCutEnd = false);
// The number of bytes at the end of `bytes` that start a UTF-8 sequence that
// is not complete (0 to 3), so that a cut can be moved back before it.
qsizetype incompleteUtf8Tail(QByteArrayView bytes);

QString decodeWindows1252(QByteArrayView bytes);
// One line of a file in the given encoding (without a mark, Utf8 and
// Windows1252 alike: UTF-8 when the line is valid UTF-8, else Windows-1252).
// NULs are dropped.
QString decodeLine(QByteArrayView bytes, TextEncoding encoding);

// A name for messages and the window ("UTF-8", "UTF-16", "Windows-1252").
QString encodingName(TextEncoding encoding);

} // namespace cx
