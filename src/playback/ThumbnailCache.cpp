/*
 * Keeps small pictures of media on disk, one file for each key, named by the SHA-256 of the key's
 * text. An entry is a magic, a QDataStream body and a hash of all before it; a lookup checks each
 * of these before it trusts the picture, and removes an entry that fails. A file's modification
 * time records its last use, and eviction goes by it, oldest first. Storing and looking up share a
 * running total of the entries' bytes, negative until the first store counts the folder.
 */
#include "playback/ThumbnailCache.h"

#include "common/AppPath.h"
#include "common/TextFile.h"
#include "playback/PlaybackLog.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace od {

// Debug messages, such as those about evictions, stay off unless the logging rules turn them on.
Q_LOGGING_CATEGORY(lcThumbnails, "od.thumbnails", QtInfoMsg)

namespace {

// The first bytes of every entry; the digit is the format's version.
constexpr char kMagic[] = "ODTHUMB1";
// Leaves out the terminating null of kMagic, which is not written to the entry.
constexpr int kMagicSize = 8;
constexpr int kHashSize = 32; // SHA-256
const char* const kSuffix = ".thumb";

// The wall clock rather than a monotonic one, because the value becomes a file's modification time
// and must compare with those of earlier runs.
qint64 NowNs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Whether aName is an entry's: 64 hexadecimal digits and the suffix.
bool isEntryName(const char* aName) {
  const size_t length = std::strlen(aName);
  // The length is tested first, so that aName + 64 lies within the string.
  if (length != 64 + std::strlen(kSuffix) || std::strcmp(aName + 64, kSuffix) != 0) return false;
  return std::all_of(aName, aName + 64,
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

QByteArray Hash(QByteArrayView aBytes) {
  return QCryptographicHash::hash(aBytes, QCryptographicHash::Sha256);
}

} // namespace

// The canonical path gives a media file one identity whichever link leads to it; size and
// modification time change the identity when the file is rewritten. On failure the identity is a
// default one, and aWhy, unless null, gets the reason.
TMediaIdentity IdentifyMedia(const QString& aPath, QString* aWhy) {
  const auto fail = [&](const char* aText) {
    if (aWhy) *aWhy = QString::fromLatin1(aText);
    return TMediaIdentity{};
  };
  const QString canonical = QFileInfo(aPath).canonicalFilePath();
  if (canonical.isEmpty()) return fail("no such file");
  struct stat st {};
  if (stat(QFile::encodeName(canonical).constData(), &st) != 0) return fail("no such file");
  if (!S_ISREG(st.st_mode)) return fail("not a regular file");
  if (st.st_size == 0) return fail("an empty file");
  TMediaIdentity identity;
  identity.FPath = canonical;
  identity.FSize = qint64(st.st_size);
  identity.FModifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return identity;
}

// For example "size 1000", "modified 5", "exact 2500", "box 160x90" and the path, a line each.
// This text is hashed for the file name and also stored in the entry. The path is substituted
// last, so a "%1" within it is not taken for a placeholder.
QByteArray TThumbnailKey::Bytes() const {
  // One field a line; the path comes last, so that a line end in it cannot stand for another
  // field.
  return QStringLiteral("size %1\nmodified %2\n%3 %4\nbox %5x%6\npath %7")
      .arg(FMedia.FSize)
      .arg(FMedia.FModifiedNs)
      .arg(FMode == TPictureMode::pmKeyframe ? QStringLiteral("keyframe") : QStringLiteral("exact"))
      .arg(FTimeMs)
      .arg(FBox.width())
      .arg(FBox.height())
      .arg(FMedia.FPath)
      .toUtf8();
}

TThumbnailCache::TThumbnailCache(const QString& aFolder, qint64 aLimit)
    : FFolder(aFolder.isEmpty() ? CacheFolder() + QStringLiteral("thumbnails/") : aFolder),
      FLimit(aLimit) {
  // Entry paths are made by plain concatenation, and Store chops this one character off again for
  // its message.
  if (!FFolder.endsWith(u'/')) FFolder += u'/';
}

QString TThumbnailCache::EntryPath(const TThumbnailKey& aKey) const {
  return FFolder + QString::fromLatin1(Hash(aKey.Bytes()).toHex()) + QLatin1String(kSuffix);
}

// Each check that fails leaves its reason in odd; a reason at the end means the entry is logged,
// removed and reported as a miss, so the caller makes the picture anew.
std::optional<TCachedPicture> TThumbnailCache::Find(const TThumbnailKey& aKey) {
  const QString path = EntryPath(aKey);
  QByteArray bytes;
  const TFileCheck check = ReadOwnFile(path, bytes, kMaxEntrySize);
  // An absent entry is an ordinary miss: nothing to log or remove.
  if (check == TFileCheck::fcMissing) return std::nullopt;
  QString odd;
  TCachedPicture picture;
  if (check == TFileCheck::fcNotRegular) {
    odd = QStringLiteral("it is %1").arg(FileKindText(path));
  } else if (check != TFileCheck::fcOk) {
    odd = check == TFileCheck::fcTooLarge ? QStringLiteral("too large")
                                          : QStringLiteral("cannot be read");
  } else if (bytes.size() < kMagicSize + kHashSize ||
             QByteArrayView(bytes).first(kMagicSize) != QByteArrayView(kMagic, kMagicSize)) {
    // Under 40 bytes (8 of magic, 32 of hash) nothing can be an entry; testing that first keeps
    // the slices here and below within the bytes.
    odd = QStringLiteral("not an entry");
  } else if (Hash(QByteArrayView(bytes).chopped(kHashSize)) != bytes.right(kHashSize)) {
    odd = QStringLiteral("damaged");
  } else {
    // The body alone: of a 1000-byte entry, the 960 bytes from offset 8.
    QDataStream in(bytes.mid(kMagicSize, bytes.size() - kMagicSize - kHashSize));
    QByteArray key, format, encoded;
    qint64 timeMs = -1;
    qint32 width = 0, height = 0;
    in >> key >> timeMs >> width >> height >> format >> encoded;
    if (in.status() != QDataStream::Ok || !in.atEnd()) {
      odd = QStringLiteral("damaged");
    } else if (key != aKey.Bytes()) {
      // The stored key is compared whole, so an entry copied under another's name is not shown for
      // it.
      odd = QStringLiteral("another picture's");
    } else if (width <= 0 || height <= 0 || width > aKey.FBox.width() ||
               height > aKey.FBox.height() || timeMs < 0 || (format != "jpeg" && format != "png")) {
      odd = QStringLiteral("holding a picture of another size");
    } else {
      // The picture is decoded whole and checked against what the entry says it is.
      QBuffer buffer(&encoded);
      QImageReader reader(&buffer, format);
      reader.setAutoTransform(false);
      QImage image;
      // The size the picture declares is compared before decoding, so one that disagrees with the
      // entry is refused without being decoded.
      if (reader.size() != QSize(width, height) || !reader.read(&image) ||
          image.size() != QSize(width, height)) {
        odd = QStringLiteral("holding a damaged picture");
      } else {
        picture.FImage = image.convertToFormat(QImage::Format_RGB32);
        picture.FTimeMs = timeMs;
      }
    }
  }
  if (!odd.isEmpty()) {
    qCWarning(lcThumbnails).noquote() << QStringLiteral("cache entry ignored file=%1 why=%2")
                                             .arg(LogQuoted(path), LogQuoted(odd));
    // Removed, to be rebuilt: unlink takes a link away, never what it leads to; a folder,
    // which unlink cannot take, stays, and so does anything that is no entry of ours.
    struct stat st {};
    if (lstat(QFile::encodeName(path).constData(), &st) == 0 &&
        (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) {
      // The total is adjusted only once it has been counted, and only for a regular file, since
      // Entries leaves links out of it.
      if (unlink(QFile::encodeName(path).constData()) == 0 && FSize >= 0 && S_ISREG(st.st_mode))
        FSize = std::max<qint64>(0, FSize - qint64(st.st_size));
    }
    return std::nullopt;
  }
  Touch(path);
  return picture;
}

void TThumbnailCache::Touch(const QString& aPath) {
  // Strictly increasing, even when the clock steps back or two uses fall on one reading: after
  // 1000, a clock at 990 gives 1001. The order of use thus survives for Evict.
  FLastUseNs = std::max(NowNs(), FLastUseNs + 1);
  // The access time is left as it is; only the modification time is set.
  const timespec times[2] = {{0, UTIME_OMIT},
                             {time_t(FLastUseNs / 1000000000), long(FLastUseNs % 1000000000)}};
  // AT_SYMLINK_NOFOLLOW: a link made meanwhile is touched itself, not what it leads to.
  utimensat(AT_FDCWD, QFile::encodeName(aPath).constData(), times, AT_SYMLINK_NOFOLLOW);
}

bool TThumbnailCache::MakeFolder() {
  const QByteArray folder = QFile::encodeName(FFolder);
  // A link to a folder is followed: the user may keep the cache on another disk.
  struct stat st {};
  if (stat(folder.constData(), &st) == 0) return S_ISDIR(st.st_mode);
  // Makes only the folders above; the last one is left to mkdir, so that it has its narrow
  // permissions from the start.
  QDir().mkpath(QFileInfo(FFolder + QStringLiteral("..")).absoluteFilePath());
  // Pictures of the user's media are the user's alone, as the desktop's thumbnails are.
  return mkdir(folder.constData(), 0700) == 0 || errno == EEXIST;
}

// Returns the picture as decoded from its encoded form, so that the first showing looks the same
// as later ones from the cache, even if the entry could not be written. When it cannot be encoded,
// is too large or does not decode, aImage itself comes back and nothing is stored.
QImage TThumbnailCache::Store(const TThumbnailKey& aKey, const QImage& aImage, qint64 aTimeMs) {
  if (aImage.isNull()) return aImage;
  QByteArray format = "jpeg";
  QByteArray encoded;
  {
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(kQuality);
    if (!writer.write(aImage)) {
      // Without Qt's JPEG plug-in: PNG, which Qt always has.
      encoded.clear();
      // The failed attempt may have moved the position; PNG must start at the first byte.
      buffer.seek(0);
      format = "png";
      QImageWriter png(&buffer, format);
      if (!png.write(aImage)) return aImage;
    }
  }
  QByteArray bytes(kMagic, kMagicSize);
  {
    // Append keeps the magic, which the fields would otherwise overwrite from the first byte.
    // Their order and types must match what Find reads.
    QDataStream out(&bytes, QIODevice::WriteOnly | QIODevice::Append);
    out << aKey.Bytes() << qint64(std::max<qint64>(aTimeMs, 0)) << qint32(aImage.width())
        << qint32(aImage.height()) << format << encoded;
  }
  // Covers the magic and the body, the same bytes Find hashes after chopping the last 32.
  bytes += Hash(bytes);
  // Find would refuse an entry above kMaxEntrySize, and one above FLimit could not stay even alone
  // in the folder.
  if (bytes.size() > kMaxEntrySize || bytes.size() > FLimit) return aImage;
  QImage stored;
  if (!stored.loadFromData(encoded, format)) return aImage;
  stored = stored.convertToFormat(QImage::Format_RGB32);

  const QString path = EntryPath(aKey);
  if (!MakeFolder()) {
    qCWarning(lcThumbnails).noquote()
        << QStringLiteral("cache folder unusable folder=%1 why=%2")
               .arg(LogQuoted(FFolder),
                    LogQuoted(QStringLiteral("it is ") + FileKindText(FFolder.chopped(1))));
    return stored;
  }
  // Counted before the write, or the new entry would be added twice.
  if (FSize < 0) FSize = SizeOnDisk();
  struct stat old {};
  const bool replaced =
      lstat(QFile::encodeName(path).constData(), &old) == 0 && S_ISREG(old.st_mode);
  if (!WriteFileAtomic(path, bytes)) {
    qCWarning(lcThumbnails).noquote()
        << QStringLiteral("cache entry unwritten file=%1 why=%2")
               .arg(LogQuoted(path), LogQuoted(QString::fromLocal8Bit(std::strerror(errno))));
    return stored;
  }
  // Marks the new entry as the latest used, so that Evict, which may follow at once, reaches it
  // last.
  Touch(path);
  // A replaced entry gives its bytes back: a total of 10000, with 3000 written over 2000, becomes
  // 11000.
  FSize += bytes.size() - (replaced ? qint64(old.st_size) : 0);
  if (FSize > FLimit) Evict();
  return stored;
}

// Files with other names, and links, are passed over, so they neither count towards the limit nor
// get evicted. A folder that cannot be opened gives an empty list.
QList<TThumbnailCache::TEntryFile> TThumbnailCache::Entries() const {
  QList<TEntryFile> entries;
  DIR* dir = opendir(QFile::encodeName(FFolder).constData());
  if (!dir) return entries;
  while (const dirent* entry = readdir(dir)) {
    if (!isEntryName(entry->d_name)) continue;
    struct stat st {};
    if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
      continue;
    entries.append({FFolder + QFile::decodeName(entry->d_name), qint64(st.st_size),
                    qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec});
  }
  closedir(dir);
  return entries;
}

qint64 TThumbnailCache::SizeOnDisk() const {
  qint64 size = 0;
  for (const TEntryFile& entry : Entries())
    size += entry.FSize;
  return size;
}

// Recounts from the disk first, as other processes may have changed the folder. With a limit of
// 100 and entries of 50, 40 and 30, oldest first, the total of 120 drops to 70 with the first
// removal and the rest stay.
void TThumbnailCache::Evict() {
  QList<TEntryFile> entries = Entries();
  FSize = 0;
  for (const TEntryFile& entry : std::as_const(entries))
    FSize += entry.FSize;
  std::sort(entries.begin(), entries.end(),
            [](const TEntryFile& a, const TEntryFile& b) { return a.FUsedNs < b.FUsedNs; });
  for (const TEntryFile& entry : std::as_const(entries)) {
    if (FSize <= FLimit) break;
    // An entry already gone has freed its bytes too; one that cannot be removed keeps counting,
    // and the next oldest is tried.
    if (unlink(QFile::encodeName(entry.FPath).constData()) == 0 || errno == ENOENT) {
      FSize -= entry.FSize;
      qCDebug(lcThumbnails).noquote() << QStringLiteral("cache entry evicted file=%1 size=%2")
                                             .arg(LogQuoted(entry.FPath))
                                             .arg(entry.FSize);
    }
  }
}

} // namespace od
