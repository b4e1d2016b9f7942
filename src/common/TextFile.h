#pragma once
// Reading and writing whole text files: byte-order marks, Windows-1252, line ends, and
// replacing a file atomically.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>

namespace od {

// How a text file's bytes encode its characters. Files without a byte-order mark are
// Windows-1252, the single-byte code page of the files this program reads and writes.
enum class TTextEncoding { Cp1252, Utf8Bom, Utf16LE, Utf16BE };

QString DecodeCp1252(QByteArrayView aBytes);
// Encodes into Windows-1252. Returns false (and leaves aOut partly filled) when a character
// has no place in the code page.
bool EncodeCp1252(QStringView aText, QByteArray& aOut);

// Decodes a whole file's bytes, choosing the encoding by its byte-order mark. A UTF-16
// surrogate without its pair becomes U+FFFD, so that the text encodes the same way every time.
QString DecodeText(const QByteArray& aBytes, TTextEncoding* aEncoding = nullptr);
// Encodes a text with the byte-order mark that aEncoding calls for. Characters that
// Windows-1252 cannot hold become "?".
QByteArray EncodeText(const QString& aText, TTextEncoding aEncoding);

// Splits at CR LF, LF or CR. A line end at the very end starts no further line. With aStop,
// another thread may cut the work short: once *aStop is set (looked at every 4096 lines), the
// lines split so far are returned.
QStringList SplitLines(const QString& aText, const std::atomic_bool* aStop = nullptr);

// Every UTF-16 surrogate that is not part of a pair replaced by U+FFFD.
QString ReplaceLoneSurrogates(QString aText);

// The largest project file that the program and its tools read: 64 MB. A file over it, or one
// whose content has no end (a pipe, a device, a pseudo file of size 0), is refused whole.
inline constexpr qint64 MaxProjectFileSize = qint64(64) * 1024 * 1024;
// The limit as the user reads it in messages.
inline constexpr int MaxProjectFileMB = 64;

// Why a file cannot be read whole.
enum class TFileCheck {
  fcOk,
  fcMissing,    // no such file (or a link that leads nowhere)
  fcNotRegular, // a folder, a pipe, a device, a socket
  fcTooLarge,   // more than the limit, as reported or as read
  fcUnreadable, // no permission, or a read error
};

// Reads the whole regular file aPath (links followed) into aBytes, never more than aMaxSize
// bytes (a negative aMaxSize: no limit). Never blocks: a pipe is refused without waiting for a
// writer. aBytes is left empty unless the result is fcOk.
TFileCheck ReadRegularFile(const QString& aPath, QByteArray& aBytes,
                           qint64 aMaxSize = MaxProjectFileSize);
// The same, from a file descriptor that is already open for reading.
TFileCheck ReadRegularFile(int aFd, QByteArray& aBytes, qint64 aMaxSize = MaxProjectFileSize);
// ReadRegularFile for one of the program's own files (its state and settings): a link in its
// place is not followed but refused as fcNotRegular, as a folder, a pipe or a device is.
TFileCheck ReadOwnFile(const QString& aPath, QByteArray& aBytes, qint64 aMaxSize);
// The checks of ReadRegularFile without reading the content (the size as reported).
TFileCheck CheckRegularFile(const QString& aPath, qint64 aMaxSize = MaxProjectFileSize);

// Reads a whole regular file of at most aMaxSize bytes into lines. False when the file cannot
// be opened or read, is no regular file, or is larger. With aStop, the lines stop short once
// *aStop is set (looked at once the bytes are read, once they are decoded, and as SplitLines
// does): for a caller that throws them away then.
bool ReadTextLines(const QString& aPath, QStringList& aLines, TTextEncoding* aEncoding = nullptr,
                   qint64 aMaxSize = MaxProjectFileSize, const std::atomic_bool* aStop = nullptr);

// Writes the bytes to a new temporary file beside aPath, forces them to the disk, then renames
// it over aPath: a crash or a full disk leaves the old file whole. The new file keeps the old
// one's permissions; a link at aPath is replaced, never written through. A folder, a pipe, a
// device or a socket at aPath is never replaced. False when anything fails (every write, the
// sync and the close are checked), with errno telling why; nothing is left behind.
bool WriteFileAtomic(const QString& aPath, const QByteArray& aData);

// What became of a write of one of the program's own files.
enum class TOwnWrite {
  owWritten,
  owNotOwn, // something else stands in its place: left alone
  owFailed, // it could not be written (errno tells why): the old file is whole
};

// Replaces one of the program's own files, its state and its settings, as WriteFileAtomic does,
// but only where aPath is a regular file or nothing: a link, a folder, a pipe, a device or a
// socket in its place is someone else's and is left as it is (owNotOwn).
TOwnWrite WriteOwnFile(const QString& aPath, const QByteArray& aData);

// What stands at aPath itself (a link is not followed), for log lines: "a link", "a folder",
// "a pipe", "a device", "a socket", "a file" or "nothing".
QString FileKindText(const QString& aPath);

// Writes all of aData to the open descriptor aFd, going on after interruptions. False on any
// failed write (a full disk, say).
bool WriteAll(int aFd, const QByteArray& aData);

} // namespace od
