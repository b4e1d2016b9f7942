/*
 * Turns whole text files into strings or line lists and back, and replaces files on disk in one
 * step. Reading goes from an opened descriptor through type and size checks to raw bytes, then to
 * a decoder picked by the byte-order mark, then to the line splitter. Writing goes the other way:
 * encoded bytes reach a temporary file, which is renamed over the target only after everything
 * before it succeeded. The functions share no changing state; failures come back as return values,
 * with errno kept for the writers' callers.
 */
#include "TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace od {

namespace {

// Windows-1252's characters for the bytes 0x80 to 0x9F; 0 marks the five unused bytes,
// which are read as the C1 control of the same number, as Windows does.
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The inverse of the kHigh table, or -1 when the code page has no place for c. U+20AC is found in
// slot 0 and gives 0x80; U+0081 matches the unused slot 1 and gives 0x81; U+0080 gives -1, because
// slot 0 is taken.
int Cp1252Byte(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] ? kHigh[i] == c : c == 0x80 + i) return 0x80 + i;
  return -1;
}

} // namespace

// Cannot fail: each byte gives exactly one character, and Cp1252Byte maps each of them back to the
// same byte.
QString DecodeCp1252(QByteArrayView aBytes) {
  QString text(aBytes.size(), Qt::Uninitialized);
  QChar* out = text.data();
  for (const char b : aBytes) {
    const auto u = static_cast<unsigned char>(b);
    *out++ = QChar(u >= 0x80 && u < 0xA0 && kHigh[u - 0x80] ? kHigh[u - 0x80] : char16_t(u));
  }
  return text;
}

// One UTF-16 unit gives one byte, so the size is set up front. After a failure aOut still has the
// full length, and its content is not to be used.
bool EncodeCp1252(QStringView aText, QByteArray& aOut) {
  aOut.resize(aText.size());
  char* out = aOut.data();
  for (const QChar c : aText) {
    const int b = Cp1252Byte(c.unicode());
    if (b < 0) return false;
    *out++ = char(b);
  }
  return true;
}

// UTF-8 is recognised by its mark alone: without it, the bytes C3 A9 are read as two Windows-1252
// characters, not as one accented letter.
QString DecodeText(const QByteArray& aBytes, TTextEncoding* aEncoding) {
  TTextEncoding enc = TTextEncoding::Cp1252;
  QString text;
  if (aBytes.startsWith("\xEF\xBB\xBF")) {
    enc = TTextEncoding::Utf8Bom;
    text = QString::fromUtf8(aBytes.constData() + 3, aBytes.size() - 3);
  } else if (aBytes.startsWith("\xFF\xFE") || aBytes.startsWith("\xFE\xFF")) {
    const bool le = aBytes.startsWith("\xFF\xFE");
    enc = le ? TTextEncoding::Utf16LE : TTextEncoding::Utf16BE;
    QStringDecoder decoder(le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    text = ReplaceLoneSurrogates(decoder(QByteArrayView(aBytes).sliced(2)));
  } else {
    text = DecodeCp1252(aBytes);
  }
  if (aEncoding) *aEncoding = enc;
  return text;
}

QByteArray EncodeText(const QString& aText, TTextEncoding aEncoding) {
  switch (aEncoding) {
  case TTextEncoding::Utf8Bom:
    return QByteArray("\xEF\xBB\xBF") + aText.toUtf8();
  case TTextEncoding::Utf16LE:
  case TTextEncoding::Utf16BE: {
    const bool le = aEncoding == TTextEncoding::Utf16LE;
    QStringEncoder encoder(le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    // The encoder writes no byte-order mark unless asked to, so the mark is put in front by hand.
    return QByteArray(le ? "\xFF\xFE" : "\xFE\xFF") + QByteArray(encoder(aText));
  }
  case TTextEncoding::Cp1252:
    break;
  }
  QByteArray out;
  out.reserve(aText.size());
  for (const QChar c : aText) {
    const int b = Cp1252Byte(c.unicode());
    // Works per UTF-16 unit, so a character stored as a surrogate pair becomes two question marks.
    out.append(b < 0 ? '?' : char(b));
  }
  return out;
}

QStringList SplitLines(const QString& aText, const std::atomic_bool* aStop) {
  constexpr qsizetype kStopCheckLines = 4096;
  QStringList lines;
  const qsizetype n = aText.size();
  qsizetype start = 0;
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = aText[i];
    if (c != u'\r' && c != u'\n') continue;
    // Zero lines also pass the modulo test, so a stop set early returns an empty list at the first
    // line end. Relaxed order is enough, since no other data is read on the strength of the flag.
    if (aStop && lines.size() % kStopCheckLines == 0 && aStop->load(std::memory_order_relaxed))
      return lines;
    lines.append(aText.mid(start, i - start));
    // Steps over the LF of a CR LF pair, which would otherwise count as an empty line of its own.
    if (c == u'\r' && i + 1 < n && aText[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  // The last line has no line end. An empty text gives no lines at all.
  if (start < n) lines.append(aText.mid(start));
  return lines;
}

QString ReplaceLoneSurrogates(QString aText) {
  const qsizetype n = aText.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = aText.at(i);
    if (!c.isSurrogate()) continue;
    if (c.isHighSurrogate() && i + 1 < n && aText.at(i + 1).isLowSurrogate()) {
      // A complete pair is skipped as a whole, or its low half would be taken for a lone one in
      // the next round.
      ++i;
      continue;
    }
    aText[i] = QChar::ReplacementCharacter;
  }
  return aText;
}

// Reads from the descriptor's current position and leaves closing it to the caller.
TFileCheck ReadRegularFile(int aFd, QByteArray& aBytes, qint64 aMaxSize) {
  aBytes.clear();
  struct stat st {};
  if (fstat(aFd, &st) != 0) return TFileCheck::fcUnreadable;
  if (!S_ISREG(st.st_mode)) return TFileCheck::fcNotRegular;
  if (aMaxSize >= 0 && st.st_size > aMaxSize) return TFileCheck::fcTooLarge;
  // The reported size is only a hint: pseudo files report 0 and never end.
  QByteArray bytes;
  bytes.reserve(qsizetype(st.st_size) + 1);
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(aFd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return TFileCheck::fcUnreadable;
    }
    if (got == 0) break;
    // Tested before appending, for a file that grows or reports too small a size: with a limit of
    // 10, 8 bytes held and 3 more read, the file is refused.
    if (aMaxSize >= 0 && bytes.size() + got > aMaxSize) return TFileCheck::fcTooLarge;
    bytes.append(buffer, got);
  }
  aBytes = std::move(bytes);
  return TFileCheck::fcOk;
}

TFileCheck ReadRegularFile(const QString& aPath, QByteArray& aBytes, qint64 aMaxSize) {
  aBytes.clear();
  // Non-blocking: opening a pipe for reading would otherwise wait for a writer forever.
  const int fd = open(QFile::encodeName(aPath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return errno == ENOENT || errno == ENOTDIR ? TFileCheck::fcMissing : TFileCheck::fcUnreadable;
  // The checks run on the open descriptor, so they concern the very file that is read, even if the
  // path is replaced meanwhile.
  const TFileCheck result = ReadRegularFile(fd, aBytes, aMaxSize);
  close(fd);
  return result;
}

// O_NOFOLLOW covers the last part of the path only; links among the folders above it are still
// followed.
TFileCheck ReadOwnFile(const QString& aPath, QByteArray& aBytes, qint64 aMaxSize) {
  aBytes.clear();
  const int fd =
      open(QFile::encodeName(aPath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    if (errno == ELOOP) return TFileCheck::fcNotRegular; // the link itself
    return errno == ENOENT || errno == ENOTDIR ? TFileCheck::fcMissing : TFileCheck::fcUnreadable;
  }
  const TFileCheck result = ReadRegularFile(fd, aBytes, aMaxSize);
  close(fd);
  return result;
}

// Looks at the path without opening it, so fcOk does not promise that the file may be read.
TFileCheck CheckRegularFile(const QString& aPath, qint64 aMaxSize) {
  struct stat st {};
  if (stat(QFile::encodeName(aPath).constData(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR ? TFileCheck::fcMissing : TFileCheck::fcUnreadable;
  if (!S_ISREG(st.st_mode)) return TFileCheck::fcNotRegular;
  if (aMaxSize >= 0 && st.st_size > aMaxSize) return TFileCheck::fcTooLarge;
  return TFileCheck::fcOk;
}

// A stop is no failure: the result is true with few or no lines, so the caller must look at its
// own flag. When the file cannot be read, aLines keeps its old content.
bool ReadTextLines(const QString& aPath, QStringList& aLines, TTextEncoding* aEncoding,
                   qint64 aMaxSize, const std::atomic_bool* aStop) {
  const auto stopped = [aStop] { return aStop && aStop->load(std::memory_order_relaxed); };
  QByteArray bytes;
  if (ReadRegularFile(aPath, bytes, aMaxSize) != TFileCheck::fcOk) return false;
  aLines.clear();
  if (stopped()) return true;
  const QString text = DecodeText(bytes, aEncoding);
  // Frees the raw bytes before the split, which needs memory for the lines.
  bytes = QByteArray();
  if (stopped()) return true;
  aLines = SplitLines(text, aStop);
  return true;
}

bool WriteAll(int aFd, const QByteArray& aData) {
  const char* p = aData.constData();
  qsizetype left = aData.size();
  while (left > 0) {
    // A write may take only part of the data, so the loop goes on from where it ended.
    const ssize_t done = write(aFd, p, size_t(left));
    if (done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += done;
    left -= done;
  }
  return true;
}

bool WriteFileAtomic(const QString& aPath, const QByteArray& aData) {
  const QFileInfo info(aPath);
  const QByteArray target = QFile::encodeName(info.absoluteFilePath());
  const QString folder = info.absolutePath();
  // A rename over a device node or a pipe would replace the node itself (as root, /dev/null).
  struct stat old {};
  const bool existed = lstat(target.constData(), &old) == 0;
  if (existed && !S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode)) {
    errno = S_ISDIR(old.st_mode) ? EISDIR : EEXIST;
    return false;
  }
  // A short name, so that a target name near the length limit still gets its temporary file.
  int fd = -1;
  QByteArray temp;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    // In the target's own folder, because a rename cannot cross file systems.
    temp = QFile::encodeName(folder +
                             QStringLiteral("/.od-%1.tmp")
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0')));
    // O_EXCL makes a name that is already taken fail instead of opening that file; only this
    // failure is worth another random name.
    fd = open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  bool ok = true;
  // The replacement keeps the permissions of the file it replaces.
  if (existed && S_ISREG(old.st_mode)) ok = fchmod(fd, old.st_mode & 07777) == 0;
  // Every step is checked: a full disk shows in a write, in the sync or in the close.
  ok = ok && WriteAll(fd, aData);
  // The data must be on the disk before the rename, or a crash could leave the new name on
  // incomplete content.
  ok = ok && fdatasync(fd) == 0;
  // Saved at once, since the close and the unlink below may change errno. The first failure is the
  // one reported.
  int why = ok ? 0 : errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    why = errno;
  }
  if (ok && rename(temp.constData(), target.constData()) != 0) {
    ok = false;
    why = errno;
  }
  if (!ok) {
    unlink(temp.constData());
    errno = why;
    return false;
  }
  // The rename itself reaches the disk with the folder; a failure here loses nothing.
  const int dir = open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

TOwnWrite WriteOwnFile(const QString& aPath, const QByteArray& aData) {
  struct stat st {};
  if (lstat(QFile::encodeName(aPath).constData(), &st) == 0 && !S_ISREG(st.st_mode))
    return TOwnWrite::owNotOwn;
  // A link made between the look and the rename is replaced, never written through.
  return WriteFileAtomic(aPath, aData) ? TOwnWrite::owWritten : TOwnWrite::owFailed;
}

// Uses lstat, so that a link is named as such and not as what it leads to. Any failed look, not
// just a missing file, reads as "nothing".
QString FileKindText(const QString& aPath) {
  struct stat st {};
  if (lstat(QFile::encodeName(aPath).constData(), &st) != 0) return QStringLiteral("nothing");
  if (S_ISLNK(st.st_mode)) return QStringLiteral("a link");
  if (S_ISDIR(st.st_mode)) return QStringLiteral("a folder");
  if (S_ISFIFO(st.st_mode)) return QStringLiteral("a pipe");
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return QStringLiteral("a device");
  if (S_ISSOCK(st.st_mode)) return QStringLiteral("a socket");
  return QStringLiteral("a file");
}

} // namespace od
