#pragma once
// The program's INI settings files (the windows' places, the viewer's sound and speed, the main
// window's rating and language), in QSettings' own INI format, byte for byte as QSettings writes
// them. QSettings never touches the file itself: it reads and writes a private copy, and the
// file is read and replaced by the program's own checked reader and writer. Left to itself,
// QSettings waits forever on a pipe in the file's place, writes through a link into whatever
// it leads to, replaces a device node with a file, and on a full disk replaces the file with an
// empty one and reports success.
//
// A settings file is read only when it is a regular file of its own (not a link) of at most
// MaxFileSize bytes; anything else reads as no settings and is never written over. Each refusal
// is a warning on "od.settings".

#include "common/TextFile.h"

#include <QLoggingCategory>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace od {

Q_DECLARE_LOGGING_CATEGORY(lcSettings)

class TSettingsFile {
public:
  // The largest settings file read: 1 MiB (the program's own hold a few hundred bytes).
  static constexpr qint64 MaxFileSize = 1024 * 1024;

  // Reads aPath. A missing file reads as empty (and Save makes it).
  explicit TSettingsFile(const QString& aPath);
  ~TSettingsFile();
  TSettingsFile(const TSettingsFile&) = delete;
  TSettingsFile& operator=(const TSettingsFile&) = delete;

  // What the file held, to read and to change.
  QSettings& Settings() { return *FSettings; }
  // How the file was read: fcOk or fcMissing when it can be written.
  TFileCheck iRead() const { return FRead; }

  // Replaces the file with what Settings() holds, whole, through a temporary file beside it.
  // False (and a warning) when it cannot be written, the old file then whole, or when the file
  // was not read (something else in its place, too large, unreadable): then it is left alone.
  bool Save();

private:
  QString FPath;
  TFileCheck FRead = TFileCheck::fcMissing;
  QTemporaryDir FDir;
  int FChecks = 0;
  std::unique_ptr<QSettings> FSettings;
};

} // namespace od
