/*
 * Decides whether a fetched control file may be acted on and turns its text into a checked
 * TUpdateControl. The signature check works on the raw bytes; the parser sorts the same bytes into
 * sections and then into typed fields; IsMeantFor holds the result against the program's settings.
 * Callers have to keep that order, since neither the parser nor the comparison looks at the
 * signature. The functions share no state, and the version and path checks serve the parser as
 * well as outside callers.
 */
#include "update/UpdateControl.h"

#include "update/LateLibraries.h"
#include "update/UpdateLog.h"
#include "update/UpdateSettings.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace od {

bool VerifyControlSignature(const QByteArray& aBytes, const QByteArray& aSignature,
                            const QByteArray& aPublicKey) {
  // Both lengths are checked first because VerifyDetached gets bare pointers for the signature and
  // the key and cannot tell that one is short. The empty key that PublicKeyFromHex returns for bad
  // text ends here too.
  if (aSignature.size() != crypto_sign_BYTES || aPublicKey.size() != crypto_sign_PUBLICKEYBYTES)
    return false;
  QString why;
  const TSodium* sodium = Sodium(&why);
  if (!sodium) {
    qCWarning(lcUpdateLog).noquote() << "the signature cannot be checked:" << why;
    return false;
  }
  return sodium->VerifyDetached(reinterpret_cast<const unsigned char*>(aSignature.constData()),
                                reinterpret_cast<const unsigned char*>(aBytes.constData()),
                                static_cast<unsigned long long>(aBytes.size()),
                                reinterpret_cast<const unsigned char*>(aPublicKey.constData())) ==
         0;
}

bool IsVersion(const QString& aText) {
  // At most nine digits keep each field well inside what toLongLong reads in CompareVersions.
  // "1.2.0" matches; an empty text, "1..2" and "1.2-beta" do not.
  static const QRegularExpression pattern(QStringLiteral("^[0-9]{1,9}(\\.[0-9]{1,9})*$"));
  return pattern.match(aText).hasMatch();
}

int CompareVersions(const QString& aLeft, const QString& aRight) {
  const QStringList left = IsVersion(aLeft) ? aLeft.split(u'.') : QStringList();
  const QStringList right = IsVersion(aRight) ? aRight.split(u'.') : QStringList();
  for (qsizetype i = 0; i < qMax(left.size(), right.size()); ++i) {
    // A field past the end of the shorter list is 0, so "1.2" equals "1.2.0". Fields compare as
    // numbers, not text: "1.10" against "1.9" reaches 10 and 9 in the second round and returns 1.
    const long long a = i < left.size() ? left[i].toLongLong() : 0;
    const long long b = i < right.size() ? right[i].toLongLong() : 0;
    if (a != b) return a < b ? -1 : 1;
  }
  return 0;
}

bool IsSafeRelativePath(const QString& aPath) {
  if (aPath.isEmpty() || aPath.startsWith(u'/') || aPath.contains(u'\\')) return false;
  for (const QChar c : aPath)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
  // The split keeps empty parts, which is how "bin//x" and "bin/" are refused. Only a whole part
  // of ".." counts, so a name like "..x" passes.
  for (const QString& part : aPath.split(u'/'))
    if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) return false;
  return true;
}

namespace {
bool Unescape(const QString& aValue, QString& aOut) {
  aOut.clear();
  for (qsizetype i = 0; i < aValue.size(); ++i) {
    if (aValue[i] != u'\\') {
      aOut += aValue[i];
      continue;
    }
    if (++i == aValue.size()) return false;
    if (aValue[i] == u'n')
      aOut += u'\n';
    else if (aValue[i] == u'\\')
      aOut += u'\\';
    else
      return false;
  }
  return true;
}

bool Fail(QString* aError, const QString& aText) {
  if (aError) *aError = aText;
  return false;
}
} // namespace

bool IsMeantFor(const TUpdateControl& aControl, const TUpdateSettings& aSettings, QString* aError) {
  const struct {
    const char* key;
    QString found;
    QString wanted;
  } fields[] = {{"Product", aControl.Product, aSettings.Product},
                {"Channel", aControl.Channel, aSettings.Channel()},
                {"Architecture", aControl.Architecture, aSettings.Architecture}};
  for (const auto& field : fields)
    if (field.found != field.wanted)
      return Fail(aError, QStringLiteral("%1 \"%2\", not \"%3\"")
                              .arg(QLatin1String(field.key), field.found, field.wanted));
  return true;
}

bool ParseUpdateControl(const QByteArray& aBytes, TUpdateControl& aControl, QString* aError) {
  QMap<QString, QMap<QString, QString>> sections;
  // The map sorts its keys as text, which would put "File10" before "File2". This list keeps the
  // order of the control file, and so the order in which the files are later listed and
  // downloaded.
  QStringList order;
  QString section;
  const QString text = QString::fromUtf8(aBytes);
  int number = 0;
  for (QString line : text.split(u'\n')) {
    ++number;
    if (line.endsWith(u'\r')) line.chop(1);
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#')) continue;
    if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
      section = trimmed.mid(1, trimmed.size() - 2).trimmed();
      if (sections.contains(section))
        return Fail(aError, QStringLiteral("section %1 repeated").arg(section));
      // The lookup alone creates the empty entry, so a second header of the same name is caught
      // even when the first section had no keys.
      sections[section];
      order << section;
      continue;
    }
    // The first "=" divides the line and later ones belong to the value: "Path=a=b" gives the
    // value "a=b". The value is not trimmed here, which keeps the spaces of the longer texts.
    const qsizetype eq = line.indexOf(u'=');
    if (eq <= 0 || section.isEmpty())
      return Fail(aError, QStringLiteral("line %1 not understood").arg(number));
    const QString key = line.left(eq).trimmed();
    QString value;
    if (!Unescape(line.mid(eq + 1), value))
      return Fail(aError, QStringLiteral("line %1: bad escape").arg(number));
    if (sections[section].contains(key))
      return Fail(aError, QStringLiteral("line %1: key %2 repeated").arg(number).arg(key));
    sections[section][key] = value;
  }

  TUpdateControl control;
  // A missing [Update] section reads as an empty map, so the version check below refuses it.
  const auto update = sections.value(QStringLiteral("Update"));
  control.Version = update.value(QStringLiteral("Version")).trimmed();
  if (!IsVersion(control.Version)) return Fail(aError, QStringLiteral("no valid version"));
  control.Product = update.value(QStringLiteral("Product")).trimmed();
  control.Channel = update.value(QStringLiteral("Channel")).trimmed();
  control.Architecture = update.value(QStringLiteral("Architecture")).trimmed();
  control.WhatsNew = update.value(QStringLiteral("WhatsNew"));
  control.License = update.value(QStringLiteral("License"));

  static const QRegularExpression fileSection(QStringLiteral("^File([0-9]+)$"));
  static const QRegularExpression hex64(QStringLiteral("^[0-9a-fA-F]{64}$"));
  static const QRegularExpression octal(QStringLiteral("^[0-7]{3,4}$"));
  // Serves two checks: a path given twice, and, once all entries are in, a path that is also a
  // folder of another. For "bin/x" the last loop looks up "bin", the text before its slash.
  QSet<QString> paths;
  for (const QString& name : order) {
    if (!fileSection.match(name).hasMatch()) continue;
    const auto entry = sections.value(name);
    TUpdateFile file;
    file.Path = entry.value(QStringLiteral("Path"));
    if (!IsSafeRelativePath(file.Path))
      return Fail(aError, QStringLiteral("%1: unsafe path").arg(name));
    if (paths.contains(file.Path))
      return Fail(aError, QStringLiteral("%1: path repeated").arg(name));
    paths.insert(file.Path);
    bool ok = false;
    // A missing Size is an empty text, which fails the conversion and is refused; 0 is a valid
    // size. The value later caps the download of this file.
    file.Size = entry.value(QStringLiteral("Size")).toLongLong(&ok);
    if (!ok || file.Size < 0 || file.Size > MaxUpdateFileSize)
      return Fail(aError, QStringLiteral("%1: bad size").arg(name));
    const QString sha = entry.value(QStringLiteral("SHA256")).trimmed();
    // The pattern comes before the conversion because fromHex skips characters that are not
    // hexadecimal instead of failing. The 64 digits become 32 bytes.
    if (!hex64.match(sha).hasMatch())
      return Fail(aError, QStringLiteral("%1: bad SHA-256").arg(name));
    file.Sha256 = QByteArray::fromHex(sha.toLatin1());
    // The digits are read in base 8: "755" becomes 0755, and "4755" is cut to 0755 by the mask
    // below.
    const QString mode = entry.value(QStringLiteral("Mode"), QStringLiteral("644")).trimmed();
    if (!octal.match(mode).hasMatch())
      return Fail(aError, QStringLiteral("%1: bad mode").arg(name));
    // Only the permission bits: no set-user-ID, set-group-ID or sticky bit.
    file.Mode = mode.toInt(nullptr, 8) & 0777;
    control.Files << file;
  }
  // One path may not be a folder of another ("bin" and "bin/x").
  for (const QString& path : paths)
    for (qsizetype i = path.indexOf(u'/'); i > 0; i = path.indexOf(u'/', i + 1))
      if (paths.contains(path.left(i)))
        return Fail(aError, QStringLiteral("%1 is a file and a folder").arg(path.left(i)));
  aControl = control;
  return true;
}

} // namespace od
