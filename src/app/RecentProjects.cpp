#include "app/RecentProjects.h"

#include "app/FileAssociation.h"
#include "common/TextFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace od {

Q_LOGGING_CATEGORY(lcRecent, "od.recent", QtInfoMsg)

namespace {

const QString kBookmarkNs =
    QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks");
const QString kMimeNs = QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");
const QString kOwner = QStringLiteral("http://freedesktop.org");

// The name this program goes by among a bookmark's applications, and how it is started.
QString ApplicationName() {
  return QStringLiteral("ovrimo-dezire");
}
QString ApplicationExec() {
  return QStringLiteral("'ovrimo-dezire %u'");
}

// Times as GLib writes them: UTC, microseconds, "Z".
QString Stamp(const QDateTime& aTime) {
  return aTime.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'000Z'"));
}

// The first child element of aParent named aName (as written, prefix included), made when
// missing.
QDomElement Ensure(QDomDocument& aDoc, QDomElement aParent, const QString& aName) {
  QDomElement child = aParent.firstChildElement(aName);
  if (child.isNull()) child = aParent.appendChild(aDoc.createElement(aName)).toElement();
  return child;
}

bool Fail(QString* aError, const QString& aWhy) {
  if (aError) *aError = aWhy;
  return false;
}

// Where the list's bytes live: its own path or, when that is a link, the file the link leads
// to, so that a list kept elsewhere and linked in (dotfiles, say) stays where the user put it.
struct TListFile {
  QString path;
  bool exists = false;
};

bool LocateList(const QString& aPath, TListFile& aFile, QString* aError) {
  const QByteArray name = QFile::encodeName(aPath);
  struct stat st {};
  if (lstat(name.constData(), &st) != 0) {
    if (errno != ENOENT)
      return Fail(aError, QStringLiteral("cannot be looked at (%1): left alone")
                              .arg(QString::fromLocal8Bit(strerror(errno))));
    aFile = {aPath, false};
    return true;
  }
  if (!S_ISLNK(st.st_mode)) {
    aFile = {aPath, true};
    return true;
  }
  const std::unique_ptr<char, decltype(&free)> target(realpath(name.constData(), nullptr), &free);
  if (!target)
    return Fail(aError, QStringLiteral("a link that leads nowhere (%1): left alone")
                            .arg(QString::fromLocal8Bit(strerror(errno))));
  aFile = {QFile::decodeName(target.get()), true};
  return true;
}

// The list's bytes, never more than the limit. A pipe or a device is not even opened (an opening
// can wait for a writer, or stir the device); should one take the file's place in between, the
// reading refuses it without waiting.
bool ReadListBytes(const QString& aPath, QByteArray& aBytes, QString* aError) {
  TFileCheck check = CheckRegularFile(aPath, kRecentFileLimit);
  if (check == TFileCheck::fcOk) check = ReadRegularFile(aPath, aBytes, kRecentFileLimit);
  switch (check) {
  case TFileCheck::fcOk:
    return true;
  case TFileCheck::fcNotRegular:
    return Fail(aError, QStringLiteral("not a regular file (a folder, a pipe or a device): left "
                                       "alone"));
  case TFileCheck::fcTooLarge:
    return Fail(aError, QStringLiteral("larger than %1 bytes: left alone").arg(kRecentFileLimit));
  case TFileCheck::fcMissing:
  case TFileCheck::fcUnreadable:
    break;
  }
  return Fail(aError, QStringLiteral("cannot be read: left alone"));
}

// The list as it stands: an empty one when there is no file (aFile.exists false); false when
// there is one that cannot be read as a list.
bool ReadList(const TListFile& aFile, QDomDocument& aDoc, QString* aError) {
  if (!aFile.exists) {
    aDoc.setContent(
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<xbel version=\"1.0\" xmlns:bookmark=\"%1\" xmlns:mime=\"%2\"/>")
            .arg(kBookmarkNs, kMimeNs));
    return true;
  }
  QByteArray bytes;
  if (!ReadListBytes(aFile.path, bytes, aError)) return false;
  // Without namespace processing the prefixes are kept as written: what is written back is
  // what was read.
  QString message;
  int line = 0;
  if (!aDoc.setContent(bytes, &message, &line)) {
    if (aError)
      *aError = QStringLiteral("not a list of recently used files (line %1: %2): left alone")
                    .arg(line)
                    .arg(message);
    return false;
  }
  if (aDoc.documentElement().tagName() != QLatin1String("xbel")) {
    if (aError) *aError = QStringLiteral("not a list of recently used files: left alone");
    return false;
  }
  return true;
}

// The bookmark of local file aPath; programs escape a file's URI each in its own way, so it is
// the path that compares.
QDomElement BookmarkOf(const QDomElement& aRoot, const QString& aPath) {
  for (QDomElement b = aRoot.firstChildElement(QStringLiteral("bookmark")); !b.isNull();
       b = b.nextSiblingElement(QStringLiteral("bookmark")))
    if (const QUrl url(b.attribute(QStringLiteral("href")));
        url.isLocalFile() && url.toLocalFile() == aPath)
      return b;
  return {};
}

// The metadata block of aBookmark that the freedesktop owner writes; null when there is none.
QDomElement OwnerMetadata(const QDomElement& aBookmark) {
  for (QDomElement m = aBookmark.firstChildElement(QStringLiteral("info"))
                           .firstChildElement(QStringLiteral("metadata"));
       !m.isNull(); m = m.nextSiblingElement(QStringLiteral("metadata")))
    if (m.attribute(QStringLiteral("owner")) == kOwner) return m;
  return {};
}

// The same, made when missing.
QDomElement Metadata(QDomDocument& aDoc, QDomElement aBookmark) {
  if (QDomElement m = OwnerMetadata(aBookmark); !m.isNull()) return m;
  QDomElement info = Ensure(aDoc, aBookmark, QStringLiteral("info"));
  QDomElement m = info.appendChild(aDoc.createElement(QStringLiteral("metadata"))).toElement();
  m.setAttribute(QStringLiteral("owner"), kOwner);
  return m;
}

QDomElement OurApplication(const QDomElement& aApplications) {
  for (QDomElement a = aApplications.firstChildElement(QStringLiteral("bookmark:application"));
       !a.isNull(); a = a.nextSiblingElement(QStringLiteral("bookmark:application")))
    if (a.attribute(QStringLiteral("name")) == ApplicationName()) return a;
  return {};
}

} // namespace

QString RecentlyUsedFile() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         QStringLiteral("/recently-used.xbel");
}

namespace {

bool MergeRecentProject(const QString& aProject, QString& aError) {
  TListFile file;
  QDomDocument doc;
  if (!LocateList(RecentlyUsedFile(), file, &aError) || !ReadList(file, doc, &aError)) return false;
  QDomElement root = doc.documentElement();
  // The prefixes this code writes must be declared on the root; a list read from elsewhere may
  // declare them there already.
  if (!root.hasAttribute(QStringLiteral("xmlns:bookmark")))
    root.setAttribute(QStringLiteral("xmlns:bookmark"), kBookmarkNs);
  if (!root.hasAttribute(QStringLiteral("xmlns:mime")))
    root.setAttribute(QStringLiteral("xmlns:mime"), kMimeNs);

  const QString now = Stamp(QDateTime::currentDateTimeUtc());
  QDomElement bookmark = BookmarkOf(root, aProject);
  if (bookmark.isNull()) {
    bookmark = root.appendChild(doc.createElement(QStringLiteral("bookmark"))).toElement();
    bookmark.setAttribute(QStringLiteral("href"),
                          QString::fromUtf8(QUrl::fromLocalFile(aProject).toEncoded()));
    bookmark.setAttribute(QStringLiteral("added"), now);
  }
  bookmark.setAttribute(QStringLiteral("modified"), now);
  bookmark.setAttribute(QStringLiteral("visited"), now);

  QDomElement metadata = Metadata(doc, bookmark);
  QDomElement mime = Ensure(doc, metadata, QStringLiteral("mime:mime-type"));
  if (!mime.hasAttribute(QStringLiteral("type")))
    mime.setAttribute(QStringLiteral("type"), QString::fromLatin1(ProjectMimeType));
  QDomElement applications = Ensure(doc, metadata, QStringLiteral("bookmark:applications"));
  QDomElement app = OurApplication(applications);
  if (app.isNull()) {
    app = applications.appendChild(doc.createElement(QStringLiteral("bookmark:application")))
              .toElement();
    app.setAttribute(QStringLiteral("name"), ApplicationName());
  }
  app.setAttribute(QStringLiteral("exec"), ApplicationExec());
  app.setAttribute(QStringLiteral("modified"), now);
  app.setAttribute(QStringLiteral("count"), app.attribute(QStringLiteral("count")).toInt() + 1);

  if (!file.exists && !QDir().mkpath(QFileInfo(file.path).absolutePath())) {
    aError = QStringLiteral("its folder cannot be made: nothing written");
    return false;
  }
  // Every step of the writing is checked: a full disk leaves the old list whole.
  if (!WriteFileAtomic(file.path, doc.toByteArray(2))) {
    aError = QStringLiteral("cannot be written (%1): %2")
                 .arg(QString::fromLocal8Bit(strerror(errno)),
                      file.exists ? QStringLiteral("the list is as it was")
                                  : QStringLiteral("nothing written"));
    return false;
  }
  return true;
}

} // namespace

bool AddRecentProject(const QString& aProject, QString* aError) {
  QString error;
  const bool added = MergeRecentProject(aProject, error);
  if (!added)
    qCWarning(lcRecent).noquote()
        << QStringLiteral("%1 not added to %2: %3").arg(aProject, RecentlyUsedFile(), error);
  if (aError) *aError = error;
  return added;
}

QStringList RecentProjects(int aMax) {
  QDomDocument doc;
  // No list yet reads as an empty one.
  if (!ReadList({RecentlyUsedFile(), QFileInfo::exists(RecentlyUsedFile())}, doc, nullptr))
    return {};
  struct TSeen {
    QString FPath;
    QDateTime FWhen;
  };
  QList<TSeen> seen;
  const QDomElement root = doc.documentElement();
  for (QDomElement b = root.firstChildElement(QStringLiteral("bookmark")); !b.isNull();
       b = b.nextSiblingElement(QStringLiteral("bookmark"))) {
    const QDomElement apps =
        OwnerMetadata(b).firstChildElement(QStringLiteral("bookmark:applications"));
    const QDomElement app = OurApplication(apps);
    if (app.isNull()) continue;
    const QUrl url(b.attribute(QStringLiteral("href")));
    if (!url.isLocalFile() || !QFileInfo(url.toLocalFile()).isFile()) continue;
    seen.append({url.toLocalFile(), QDateTime::fromString(app.attribute(QStringLiteral("modified")),
                                                          Qt::ISODateWithMs)});
  }
  std::stable_sort(seen.begin(), seen.end(),
                   [](const TSeen& a, const TSeen& b) { return a.FWhen > b.FWhen; });
  QStringList out;
  for (const TSeen& s : seen) {
    if (out.size() >= aMax) break;
    out << s.FPath;
  }
  return out;
}

} // namespace od
