#pragma once
// The control file of an update: an INI of UTF-8 text, signed as a whole.
//
//   [Update]
//   Product=ovrimo-dezire                  (what the update is made for: the product,
//   Channel=ovrimoreader32                  the control file's name without its extension,
//   Architecture=amd64                      and Debian's name of the architecture)
//   Version=1.2.0
//   WhatsNew=First line\nSecond line        ("\n" a line end, "\\" a backslash)
//   License=...
//   [File1]
//   Path=bin/ovrimo-dezire                 (relative to the install prefix)
//   Size=123456
//   SHA256=<64 hexadecimal digits>
//   Mode=755                               (octal; optional, default 644)
//   [File2] ...
//
// Beside it on the server lies its detached Ed25519 signature (64 bytes), named after it with
// ".sig" added. Each file lies under the update folder at its Path.

#include <QByteArray>
#include <QList>
#include <QString>

namespace od {

struct TUpdateSettings;

struct TUpdateFile {
  QString Path;
  qint64 Size = 0;
  QByteArray Sha256; // 32 bytes
  int Mode = 0644;
};

struct TUpdateControl {
  QString Product;
  QString Channel;
  QString Architecture;
  QString Version;
  QString WhatsNew;
  QString License;
  QList<TUpdateFile> Files;
};

// The largest control file and the largest update file the program fetches.
inline constexpr qint64 MaxControlFileSize = 1024 * 1024;
inline constexpr qint64 MaxUpdateFileSize = qint64(1024) * 1024 * 1024;

// True when aSignature is aPublicKey's Ed25519 signature of aBytes.
bool VerifyControlSignature(const QByteArray& aBytes, const QByteArray& aSignature,
                            const QByteArray& aPublicKey);

// Reads a control file. False, with aError naming the fault, when a line is not understood, a
// version is not a dotted list of numbers, or a file's entry is missing, repeated or unsafe.
bool ParseUpdateControl(const QByteArray& aBytes, TUpdateControl& aControl, QString* aError);

// True when aControl was made for the program aSettings describe: the same product, channel and
// architecture. Otherwise aError names the first that differs; a control file that names none
// of them is refused too. The signature alone does not say it: one key signs every channel.
bool IsMeantFor(const TUpdateControl& aControl, const TUpdateSettings& aSettings, QString* aError);

// Compares two versions field by field as numbers; a missing field counts as 0. Returns <0, 0
// or >0. Texts that are no version compare as 0.0.0.
int CompareVersions(const QString& aLeft, const QString& aRight);
bool IsVersion(const QString& aText);

// A path that stays inside the prefix: relative, no "." or ".." part, no empty part, no
// backslash or control character.
bool IsSafeRelativePath(const QString& aPath);

} // namespace od
