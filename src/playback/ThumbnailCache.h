#pragma once
// The lesson's small pictures kept between runs, in the user's cache folder
// (CacheFolder() + "thumbnails/", made readable by the user alone). One file a picture, named
// by the SHA-256 of its key: the media's canonical path, size and modification time, which
// picture (exact or keyframe), its time and the box it fits in. A changed media file has
// another key, and its old pictures age out.
//
// The folder holds at most its limit (kDefaultLimit, 64 MiB: some 9,000 pictures of 320x180 of the
// benchmark's lesson); past it, the pictures used longest ago go first. A file's modification time
// is when it was last stored or found.
//
// Nothing read is trusted: an entry is a file of its own kind (a magic, the whole key, the
// picture's size and time, a JPEG, and a SHA-256 over all of it), and anything odd about it
// (cut short, damaged, another key, a picture of another size, not a regular file, a link)
// is a miss; the picture is then decoded again and its entry rebuilt. Entries are read without
// following links and written through WriteFileAtomic, which replaces a link in their place
// rather than writing through it; a folder, a pipe or a device there is left alone.
//
// Used by one thread at a time (the thumbnailer's worker); several programs may share the folder.

#include "playback/ThumbnailDecoder.h"

#include <QImage>
#include <QList>
#include <QLoggingCategory>
#include <QSize>
#include <QString>
#include <optional>

namespace od {

// "od.thumbnails": the thumbnailer's events, one line each (`event name=value ...`), debug
// level, off by default; a cache entry that cannot be trusted or written is a warning.
Q_DECLARE_LOGGING_CATEGORY(lcThumbnails)

// A media file as the file system describes it now.
struct TMediaIdentity {
  QString FPath; // canonical: links and "." / ".." resolved
  qint64 FSize = -1;
  qint64 FModifiedNs = -1; // modification time, nanoseconds since the epoch

  bool isValid() const { return !FPath.isEmpty(); }
  bool operator==(const TMediaIdentity&) const = default;
};

// The identity of the media at aPath; invalid, with *aWhy in English for the log, when it is
// missing, empty or no regular file (a folder, a pipe, a device is never opened).
TMediaIdentity IdentifyMedia(const QString& aPath, QString* aWhy = nullptr);

struct TThumbnailKey {
  TMediaIdentity FMedia;
  TPictureMode FMode = TPictureMode::pmExact;
  // The time asked for; for a keyframe, the keyframe's own time when the media's index gives it
  // (so that every time near one keyframe shares its entry).
  qint64 FTimeMs = 0;
  QSize FBox;

  // The key as an entry stores it, byte for byte.
  QByteArray Bytes() const;
};

struct TCachedPicture {
  QImage FImage; // Format_RGB32
  qint64 FTimeMs = -1;
};

class TThumbnailCache {
public:
  static constexpr qint64 kDefaultLimit = qint64(64) * 1024 * 1024;
  // The largest entry read or stored: a 4096x4096 picture's JPEG fits with room to spare.
  static constexpr qint64 kMaxEntrySize = qint64(16) * 1024 * 1024;
  // JPEG's quality, 0-100: at 85 a 320x180 picture of the benchmark's lesson takes about 7 KiB.
  static constexpr int kQuality = 85;

  // The cache in aFolder (by default CacheFolder() + "thumbnails/"), holding at most aLimit
  // bytes of entries.
  explicit TThumbnailCache(const QString& aFolder = QString(), qint64 aLimit = kDefaultLimit);

  QString Folder() const { return FFolder; }
  qint64 Limit() const { return FLimit; }
  // The file of aKey's entry.
  QString EntryPath(const TThumbnailKey& aKey) const;

  // The picture stored for aKey, which now counts as the latest used; nothing on a miss. An
  // entry that cannot be trusted is removed (a link is removed, never what it leads to).
  std::optional<TCachedPicture> Find(const TThumbnailKey& aKey);
  // Stores aImage, shown from aTimeMs, for aKey, then removes the entries used longest ago
  // while the folder holds more than the limit. Returns the picture as Find gives it back (the
  // JPEG's), so that a picture looks the same whether it was decoded or found; aImage itself
  // when it could not be stored.
  QImage Store(const TThumbnailKey& aKey, const QImage& aImage, qint64 aTimeMs);

  // The bytes the folder's entries take now, counted afresh.
  qint64 SizeOnDisk() const;

private:
  struct TEntryFile {
    QString FPath;
    qint64 FSize = 0;
    qint64 FUsedNs = 0;
  };
  QList<TEntryFile> Entries() const;
  void Touch(const QString& aPath);
  void Evict();
  bool MakeFolder();

  QString FFolder;
  qint64 FLimit;
  // What this object believes the folder holds; -1 until it was counted. Counted afresh before
  // anything is removed, since other programs may share the folder.
  qint64 FSize = -1;
  // The last use time given to an entry: uses keep their order even within one tick of the
  // file system's clock.
  qint64 FLastUseNs = 0;
};

} // namespace od
