#pragma once
// Reading and writing whole text files: byte-order marks, Windows-1252, line ends, and
// replacing a file atomically.

#include <QByteArray>
#include <QString>
#include <QStringList>

// How a text file's bytes encode its characters. Files without a byte-order mark are
// Windows-1252, the single-byte code page of the files this program reads and writes.
enum class TTextEncoding { Cp1252, Utf8Bom, Utf16LE, Utf16BE };

QString DecodeCp1252(QByteArrayView aBytes);
// Encodes into Windows-1252. Returns false (and leaves aOut partly filled) when a character
// has no place in the code page.
bool EncodeCp1252(QStringView aText, QByteArray& aOut);

// Decodes a whole file's bytes, choosing the encoding by its byte-order mark.
QString DecodeText(const QByteArray& aBytes, TTextEncoding* aEncoding = nullptr);
// Encodes a text with the byte-order mark that aEncoding calls for. Characters that
// Windows-1252 cannot hold become "?".
QByteArray EncodeText(const QString& aText, TTextEncoding aEncoding);

// Splits at CR LF, LF or CR. A line end at the very end starts no further line.
QStringList SplitLines(const QString& aText);

// Reads a whole file into lines. False when the file cannot be opened or read.
bool ReadTextLines(const QString& aPath, QStringList& aLines, TTextEncoding* aEncoding = nullptr);

// Writes the bytes to a temporary file beside aPath, then renames it over aPath: a crash or a
// full disk leaves the old file whole. False when anything fails; nothing is left behind.
bool WriteFileAtomic(const QString& aPath, const QByteArray& aData);
