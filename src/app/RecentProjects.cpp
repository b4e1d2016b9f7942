#include "app/RecentProjects.h"

#include "app/FileAssociation.h"
#include "common/Settings.h"
#include "common/TextFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QUrl>
#include <QXmlStreamReader>
#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <sys/stat.h>

namespace od {

Q_LOGGING_CATEGORY(lcRecent, "od.recent", QtInfoMsg)

namespace {

const QString kBookmarkNs =
    QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks");
const QString kMimeNs = QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");
const QString kOwner = QStringLiteral("http://freedesktop.org");
// The prefixes GLib gives the two namespaces; used where the list has none of its own for them.
const QString kBookmarkPrefix = QStringLiteral("bookmark");
const QString kMimePrefix = QStringLiteral("mime");

// A list as GLib starts one.
const char kEmptyList[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<xbel version=\"1.0\"\n"
    "      xmlns:bookmark=\""
    "http://www.freedesktop.org/standards/desktop-bookmarks\"\n"
    "      xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\"\n"
    ">\n"
    "</xbel>\n";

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

bool Fail(QString* aError, const QString& aWhy) {
  if (aError) *aError = aWhy;
  return false;
}

// ---- The list's bytes and its text

// The list's text, and how its bytes encode it. Only encodings in which every character has
// bytes of its own are kept: a text changed in one place then encodes to the same bytes
// everywhere else.
struct TListText {
  QString text;
  QStringConverter::Encoding encoding = QStringConverter::Utf8;
  bool bom = false;
};

bool Keepable(QStringConverter::Encoding aEncoding) {
  switch (aEncoding) {
  case QStringConverter::Utf8:
  case QStringConverter::Utf16:
  case QStringConverter::Utf16LE:
  case QStringConverter::Utf16BE:
  case QStringConverter::Utf32:
  case QStringConverter::Utf32LE:
  case QStringConverter::Utf32BE:
  case QStringConverter::Latin1:
    return true;
  default:
    return false;
  }
}

// UTF-16 is UTF-16, whichever way round a byte-order mark puts it.
QStringConverter::Encoding Family(QStringConverter::Encoding aEncoding) {
  switch (aEncoding) {
  case QStringConverter::Utf16LE:
  case QStringConverter::Utf16BE:
    return QStringConverter::Utf16;
  case QStringConverter::Utf32LE:
  case QStringConverter::Utf32BE:
    return QStringConverter::Utf32;
  default:
    return aEncoding;
  }
}

// The encoding that the XML declaration at the start of aText names; empty when none.
QString DeclaredEncoding(const QString& aText) {
  static const QRegularExpression declaration(
      QStringLiteral(R"(^<\?xml\s[^>]*?\bencoding\s*=\s*(["'])([^"'>]*)\1)"));
  const QRegularExpressionMatch match = declaration.match(QStringView(aText).left(512));
  return match.hasMatch() ? match.captured(2) : QString();
}

// Decodes the list's bytes as XML says (a byte-order mark, else the declaration, else UTF-8),
// and makes sure that they come back the same from the text.
bool DecodeList(const QByteArray& aBytes, TListText& aList, QString* aError) {
  const std::optional<QStringConverter::Encoding> bom = QStringConverter::encodingForData(aBytes);
  aList.bom = bom.has_value();
  aList.encoding = bom.value_or(QStringConverter::Utf8);
  aList.text = QStringDecoder(aList.encoding)(aBytes);
  if (const QString declared = DeclaredEncoding(aList.text); !declared.isEmpty()) {
    const std::optional<QStringConverter::Encoding> named =
        QStringConverter::encodingForName(declared.toLatin1().constData());
    if (!named || !Keepable(*named))
      return Fail(aError,
                  QStringLiteral("in an encoding (%1) this program does not write back: left alone")
                      .arg(declared));
    if (aList.bom && Family(*named) != Family(aList.encoding))
      return Fail(aError, QStringLiteral("declares %1 behind another encoding's byte-order mark: "
                                         "left alone")
                              .arg(declared));
    // Without a mark, only an encoding that writes the declaration's ASCII as ASCII can be read
    // this far.
    if (!aList.bom && *named != aList.encoding) {
      if (*named != QStringConverter::Latin1)
        return Fail(
            aError,
            QStringLiteral("declares %1 without a byte-order mark: left alone").arg(declared));
      aList.encoding = *named;
      aList.text = QStringDecoder(aList.encoding)(aBytes);
    }
  }
  QStringEncoder encoder(aList.encoding, aList.bom ? QStringConverter::Flag::WriteBom
                                                   : QStringConverter::Flag::Default);
  if (QByteArray(encoder(aList.text)) != aBytes)
    return Fail(aError,
                QStringLiteral("not valid in its own encoding (%1), so not kept as it is: "
                               "left alone")
                    .arg(QString::fromLatin1(QStringConverter::nameForEncoding(aList.encoding))));
  return true;
}

bool EncodeList(const TListText& aList, const QString& aText, QByteArray& aBytes, QString* aError) {
  QStringEncoder encoder(aList.encoding, aList.bom ? QStringConverter::Flag::WriteBom
                                                   : QStringConverter::Flag::Default);
  aBytes = encoder(aText);
  QStringDecoder decoder(aList.encoding);
  if (encoder.hasError() || decoder(aBytes) != aText)
    return Fail(aError, QStringLiteral("our entry cannot be written in the list's encoding: left "
                                       "alone"));
  return true;
}

// ---- Where things stand in the text

// An element of the list, as offsets into its text.
struct TElementAt {
  qsizetype open = -1;    // its "<"
  qsizetype openEnd = -1; // just after its start tag's ">"
  qsizetype close = -1;   // its end tag's "<"; the "/>" when written "<name .../>"
  bool empty = false;     // written "<name .../>"
  QString qname;          // as written, prefix included
  QXmlStreamAttributes attributes;
  // The prefixes that stand for the two namespaces inside it; empty: none does.
  QString bookmarkPrefix, mimePrefix;
  bool found() const { return open >= 0; }
};

// A bookmark and what of ours it holds: the first info, its first metadata of the freedesktop
// owner, that one's first MIME type and first list of applications, and this program's first
// entry in that.
struct TBookmarkAt {
  QString path; // the local file it names; empty for anything else
  TElementAt bookmark, info, metadata, mime, applications, application;
};

// The prefix standing for namespace aUri in aScopes (each element's declarations, the innermost
// last); empty when none does.
QString PrefixFor(const QList<QXmlStreamNamespaceDeclarations>& aScopes, const QString& aUri) {
  QStringList shadowed;
  for (auto scope = aScopes.crbegin(); scope != aScopes.crend(); ++scope)
    for (const QXmlStreamNamespaceDeclaration& d : *scope) {
      const QString prefix = d.prefix().toString();
      if (shadowed.contains(prefix)) continue;
      shadowed << prefix;
      if (!prefix.isEmpty() && d.namespaceUri() == aUri) return prefix;
    }
  return {};
}

bool IsBlank(QChar aChar) {
  return aChar == u' ' || aChar == u'\t' || aChar == u'\r' || aChar == u'\n';
}

// The start tag the reader has just read. False when the text there is not that tag: the
// splice must not go on from offsets it cannot trust.
bool PlaceStart(const QString& aText, const QXmlStreamReader& aReader,
                const QList<QXmlStreamNamespaceDeclarations>& aScopes, TElementAt& aElement) {
  const qsizetype end = aReader.characterOffset();
  aElement.qname = aReader.qualifiedName().toString();
  aElement.attributes = aReader.attributes();
  aElement.bookmarkPrefix = PrefixFor(aScopes, kBookmarkNs);
  aElement.mimePrefix = PrefixFor(aScopes, kMimeNs);
  // No "<" can stand inside a start tag (nor in its attribute values): its last one opens it.
  aElement.open = end > 0 && end <= aText.size() ? aText.lastIndexOf(u'<', end - 1) : -1;
  aElement.openEnd = end;
  const qsizetype nameEnd = aElement.open + 1 + aElement.qname.size();
  return aElement.open >= 0 && nameEnd < end && aText.at(end - 1) == u'>' &&
         QStringView(aText).sliced(aElement.open + 1).startsWith(aElement.qname) &&
         (IsBlank(aText.at(nameEnd)) || aText.at(nameEnd) == u'/' || aText.at(nameEnd) == u'>');
}

// The end tag the reader has just read, of aElement.
bool PlaceEnd(const QString& aText, const QXmlStreamReader& aReader, TElementAt& aElement) {
  const qsizetype end = aReader.characterOffset();
  if (end == aElement.openEnd) {
    aElement.empty = true;
    aElement.close = end - 2;
    return aText.at(aElement.close) == u'/';
  }
  aElement.close = end > 0 && end <= aText.size() ? aText.lastIndexOf(u'<', end - 1) : -1;
  return aElement.close >= 0 && aText.at(end - 1) == u'>' &&
         QStringView(aText)
             .sliced(aElement.close)
             .startsWith(QStringLiteral("</") + aElement.qname);
}

bool IsXbel(const QXmlStreamReader& aReader, QLatin1String aName) {
  return aReader.prefix().isEmpty() && aReader.name() == aName;
}
bool IsIn(const QXmlStreamReader& aReader, const QString& aNamespace, QLatin1String aName) {
  return aReader.namespaceUri() == aNamespace && aReader.name() == aName;
}

// Reads the whole list with a streaming reader (its depth bounded, nothing built from it) and
// hands each bookmark to aBookmark once its end is read. False, with the reason, when the text
// is no such list.
bool ScanList(const QString& aText, TElementAt& aRoot,
              const std::function<void(const TBookmarkAt&)>& aBookmark, QString* aError) {
  QXmlStreamReader reader(aText);
  QList<QXmlStreamNamespaceDeclarations> scopes;
  // What of interest is open at each depth (1 is the root's): the elements of a bookmark that
  // this program reads go no deeper than 6.
  std::array<TElementAt*, 7> open{};
  TBookmarkAt bookmark;
  int depth = 0;
  const QString misplaced =
      QStringLiteral("a tag stands elsewhere than the reader says: left alone");
  while (!reader.atEnd()) {
    reader.readNext();
    if (reader.isStartElement()) {
      if (++depth > kRecentDepthLimit)
        return Fail(
            aError,
            QStringLiteral("nested deeper than %1 elements: left alone").arg(kRecentDepthLimit));
      scopes.append(reader.namespaceDeclarations());
      TElementAt* element = nullptr;
      TElementAt* parent = depth > 1 && depth - 1 < int(open.size()) ? open[depth - 1] : nullptr;
      if (depth == 1) {
        if (!IsXbel(reader, QLatin1String("xbel")))
          return Fail(aError, QStringLiteral("not a list of recently used files: left alone"));
        element = &aRoot;
      } else if (depth == 2 && IsXbel(reader, QLatin1String("bookmark"))) {
        bookmark = {};
        const QUrl url(reader.attributes().value(QStringLiteral("href")).toString());
        if (url.isLocalFile()) bookmark.path = url.toLocalFile();
        element = &bookmark.bookmark;
      } else if (parent == &bookmark.bookmark && !bookmark.info.found() &&
                 IsXbel(reader, QLatin1String("info"))) {
        element = &bookmark.info;
      } else if (parent == &bookmark.info && !bookmark.metadata.found() &&
                 IsXbel(reader, QLatin1String("metadata")) &&
                 reader.attributes().value(QStringLiteral("owner")) == kOwner) {
        element = &bookmark.metadata;
      } else if (parent == &bookmark.metadata && !bookmark.mime.found() &&
                 IsIn(reader, kMimeNs, QLatin1String("mime-type"))) {
        element = &bookmark.mime;
      } else if (parent == &bookmark.metadata && !bookmark.applications.found() &&
                 IsIn(reader, kBookmarkNs, QLatin1String("applications"))) {
        element = &bookmark.applications;
      } else if (parent == &bookmark.applications && !bookmark.application.found() &&
                 IsIn(reader, kBookmarkNs, QLatin1String("application")) &&
                 reader.attributes().value(QStringLiteral("name")) == ApplicationName()) {
        element = &bookmark.application;
      }
      if (element && !PlaceStart(aText, reader, scopes, *element)) return Fail(aError, misplaced);
      if (depth < int(open.size())) open[depth] = element;
    } else if (reader.isEndElement()) {
      if (depth < int(open.size()) && open[depth]) {
        if (!PlaceEnd(aText, reader, *open[depth])) return Fail(aError, misplaced);
        if (depth == 2) aBookmark(bookmark);
        open[depth] = nullptr;
      }
      scopes.removeLast();
      --depth;
    }
  }
  if (reader.hasError())
    return Fail(aError,
                QStringLiteral("not a list of recently used files (line %1: %2): left alone")
                    .arg(reader.lineNumber())
                    .arg(reader.errorString()));
  return true;
}

// ---- The splice

// Text aText gets in place of [from, to).
struct TEdit {
  qsizetype from, to;
  QString text;
};

// An element this program adds: XBEL's own (no namespace) or one of the freedesktop
// namespaces'.
struct TNewElement {
  QString ns;
  QString name;
  QList<std::pair<QString, QString>> attributes;
  QList<TNewElement> children;
};

QString Escaped(const QString& aValue) {
  QString out = aValue.toHtmlEscaped(); // & < > "
  return out.replace(u'\'', QStringLiteral("&apos;"));
}

bool Uses(const TNewElement& aElement, const QString& aNamespace) {
  return aElement.ns == aNamespace ||
         std::any_of(aElement.children.cbegin(), aElement.children.cend(),
                     [&](const TNewElement& c) { return Uses(c, aNamespace); });
}

// aElement as XML, with the prefixes in scope where it goes (empty: none for that namespace).
// With a line end, each child stands on a line of its own, two spaces further in than its
// parent, as GLib writes; without, all stand on one line, where the list is written so.
void Write(QString& aOut, const TNewElement& aElement, QString aBookmarkPrefix, QString aMimePrefix,
           const QString& aLineEnd, const QString& aIndent, bool aTop) {
  QString declarations;
  // Where the list has no prefix for a namespace, the element added declares GLib's; a bookmark
  // leaves that to its children, as GLib refuses any attribute of a bookmark it does not know.
  const bool bookmark = aElement.ns.isEmpty() && aElement.name == QLatin1String("bookmark");
  if (aTop && !bookmark) {
    if (aBookmarkPrefix.isEmpty() && Uses(aElement, kBookmarkNs)) {
      aBookmarkPrefix = kBookmarkPrefix;
      declarations += QStringLiteral(" xmlns:%1=\"%2\"").arg(kBookmarkPrefix, kBookmarkNs);
    }
    if (aMimePrefix.isEmpty() && Uses(aElement, kMimeNs)) {
      aMimePrefix = kMimePrefix;
      declarations += QStringLiteral(" xmlns:%1=\"%2\"").arg(kMimePrefix, kMimeNs);
    }
  }
  const QString prefix = aElement.ns == kBookmarkNs ? aBookmarkPrefix
                         : aElement.ns == kMimeNs   ? aMimePrefix
                                                    : QString();
  const QString qname = prefix.isEmpty() ? aElement.name : prefix + u':' + aElement.name;
  aOut += u'<' + qname;
  for (const auto& [name, value] : aElement.attributes)
    aOut += u' ' + name + QStringLiteral("=\"") + Escaped(value) + u'"';
  aOut += declarations;
  if (aElement.children.isEmpty()) {
    aOut += QStringLiteral("/>");
    return;
  }
  aOut += u'>';
  const QString inner = aIndent + QStringLiteral("  ");
  for (const TNewElement& child : aElement.children) {
    if (!aLineEnd.isEmpty()) aOut += aLineEnd + inner;
    Write(aOut, child, aBookmarkPrefix, aMimePrefix, aLineEnd, inner, aTop && bookmark);
  }
  if (!aLineEnd.isEmpty()) aOut += aLineEnd + aIndent;
  aOut += QStringLiteral("</") + qname + u'>';
}

// The blanks before aAt on its line, when nothing else stands before it there.
std::optional<QString> LineIndent(const QString& aText, qsizetype aAt) {
  qsizetype i = aAt;
  while (i > 0 && (aText.at(i - 1) == u' ' || aText.at(i - 1) == u'\t'))
    --i;
  if (i > 0 && aText.at(i - 1) != u'\n') return std::nullopt;
  return aText.mid(i, aAt - i);
}

// Adds aChildren at the end of aParent's content; a parent written "<name/>" gets an end tag.
void InsertInto(QList<TEdit>& aEdits, const QString& aText, const TElementAt& aParent,
                const QList<TNewElement>& aChildren, const QString& aLineEnd) {
  const std::optional<QString> indent =
      LineIndent(aText, aParent.empty ? aParent.open : aParent.close);
  const QString lineEnd = indent ? aLineEnd : QString();
  const QString inner = indent ? *indent + QStringLiteral("  ") : QString();
  QString children;
  for (const TNewElement& child : aChildren) {
    if (indent) children += aParent.empty ? aLineEnd + inner : QStringLiteral("  ");
    Write(children, child, aParent.bookmarkPrefix, aParent.mimePrefix, lineEnd, inner, true);
    if (indent && !aParent.empty) children += aLineEnd + *indent;
  }
  if (!aParent.empty) {
    aEdits.append({aParent.close, aParent.close, children});
    return;
  }
  if (indent) children += aLineEnd + *indent;
  aEdits.append({aParent.close, aParent.openEnd,
                 u'>' + children + QStringLiteral("</") + aParent.qname + u'>'});
}

// Sets attributes in aElement's start tag: a value replaced where the attribute is written
// (its quotes, its place and the blanks around it kept), the attribute added after the last
// one where it is not. False when the tag is not what the reader said it is.
bool SetAttributes(QList<TEdit>& aEdits, const QString& aText, const TElementAt& aElement,
                   const QList<std::pair<QString, QString>>& aValues) {
  struct TValueAt {
    QString name;
    qsizetype from, to; // between the quotes
  };
  QList<TValueAt> written;
  const qsizetype end = aElement.openEnd - (aElement.empty ? 2 : 1);
  qsizetype i = aElement.open + 1 + aElement.qname.size();
  qsizetype afterLast = i;
  for (;;) {
    while (i < end && IsBlank(aText.at(i)))
      ++i;
    if (i == end) break;
    const qsizetype nameFrom = i;
    while (i < end && !IsBlank(aText.at(i)) && aText.at(i) != u'=')
      ++i;
    const QString name = aText.mid(nameFrom, i - nameFrom);
    while (i < end && IsBlank(aText.at(i)))
      ++i;
    if (i == end || aText.at(i) != u'=') return false;
    ++i;
    while (i < end && IsBlank(aText.at(i)))
      ++i;
    if (i == end || (aText.at(i) != u'"' && aText.at(i) != u'\'')) return false;
    const QChar quote = aText.at(i++);
    const qsizetype to = aText.indexOf(quote, i);
    if (to < 0 || to >= end) return false;
    written.append({name, i, to});
    i = afterLast = to + 1;
  }
  QString added;
  for (const auto& [name, value] : aValues) {
    const auto at = std::find_if(written.cbegin(), written.cend(),
                                 [&](const TValueAt& w) { return w.name == name; });
    if (at != written.cend())
      aEdits.append({at->from, at->to, Escaped(value)});
    else
      added += u' ' + name + QStringLiteral("=\"") + Escaped(value) + u'"';
  }
  if (!added.isEmpty()) aEdits.append({afterLast, afterLast, added});
  return true;
}

// aText with our project's bookmark added or refreshed, and nothing else changed.
bool MergeInto(const QString& aText, const QString& aProject, const QString& aNow, QString& aMerged,
               QString* aError) {
  TElementAt root;
  TBookmarkAt ours;
  if (!ScanList(
          aText, root,
          [&](const TBookmarkAt& b) {
            // Programs escape a file's URI each in its own way: the path compares.
            if (!ours.bookmark.found() && !b.path.isEmpty() && b.path == aProject) ours = b;
          },
          aError))
    return false;

  const QString lineEnd =
      aText.contains(QStringLiteral("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
  const TNewElement application{kBookmarkNs,
                                QStringLiteral("application"),
                                {{QStringLiteral("name"), ApplicationName()},
                                 {QStringLiteral("exec"), ApplicationExec()},
                                 {QStringLiteral("modified"), aNow},
                                 {QStringLiteral("count"), QStringLiteral("1")}},
                                {}};
  const TNewElement mime{kMimeNs,
                         QStringLiteral("mime-type"),
                         {{QStringLiteral("type"), QString::fromLatin1(ProjectMimeType)}},
                         {}};
  const TNewElement applications{kBookmarkNs, QStringLiteral("applications"), {}, {application}};
  const TNewElement metadata{
      {}, QStringLiteral("metadata"), {{QStringLiteral("owner"), kOwner}}, {mime, applications}};
  const TNewElement info{{}, QStringLiteral("info"), {}, {metadata}};

  QList<TEdit> edits;
  bool placed = true;
  if (!ours.bookmark.found()) {
    const TNewElement bookmark{
        {},
        QStringLiteral("bookmark"),
        {{QStringLiteral("href"), QString::fromUtf8(QUrl::fromLocalFile(aProject).toEncoded())},
         {QStringLiteral("added"), aNow},
         {QStringLiteral("modified"), aNow},
         {QStringLiteral("visited"), aNow}},
        {info}};
    InsertInto(edits, aText, root, {bookmark}, lineEnd);
  } else {
    placed = SetAttributes(edits, aText, ours.bookmark,
                           {{QStringLiteral("modified"), aNow}, {QStringLiteral("visited"), aNow}});
    if (!ours.info.found()) {
      InsertInto(edits, aText, ours.bookmark, {info}, lineEnd);
    } else if (!ours.metadata.found()) {
      InsertInto(edits, aText, ours.info, {metadata}, lineEnd);
    } else {
      QList<TNewElement> missing;
      if (!ours.mime.found())
        missing << mime;
      else if (!ours.mime.attributes.hasAttribute(QStringLiteral("type")))
        placed = placed && SetAttributes(edits, aText, ours.mime, mime.attributes);
      if (!ours.applications.found()) {
        missing << applications;
      } else if (!ours.application.found()) {
        InsertInto(edits, aText, ours.applications, {application}, lineEnd);
      } else {
        QList<std::pair<QString, QString>> values;
        const QXmlStreamAttributes& was = ours.application.attributes;
        if (was.value(QStringLiteral("exec")) != ApplicationExec())
          values.append({QStringLiteral("exec"), ApplicationExec()});
        const qint64 count = was.value(QStringLiteral("count")).toLongLong();
        values.append({QStringLiteral("modified"), aNow});
        values.append(
            {QStringLiteral("count"),
             QString::number(std::clamp<qint64>(count + 1, 1, std::numeric_limits<int>::max()))});
        placed = placed && SetAttributes(edits, aText, ours.application, values);
      }
      if (!missing.isEmpty()) InsertInto(edits, aText, ours.metadata, missing, lineEnd);
    }
  }
  if (!placed)
    return Fail(aError, QStringLiteral("a tag stands elsewhere than the reader says: left alone"));

  // From the end back, so that each edit's offsets still hold; of two at one place, the wider
  // goes first and the insertion lands before it.
  std::sort(edits.begin(), edits.end(), [](const TEdit& a, const TEdit& b) {
    return a.from != b.from ? a.from > b.from : a.to > b.to;
  });
  aMerged = aText;
  for (const TEdit& edit : edits)
    aMerged.replace(edit.from, edit.to - edit.from, edit.text);
  return true;
}

// ---- The file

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

bool MergeRecentProject(const QString& aProject, QString& aError) {
  TListFile file;
  if (!LocateList(RecentlyUsedFile(), file, &aError)) return false;
  QByteArray bytes = kEmptyList;
  if (file.exists && !ReadListBytes(file.path, bytes, &aError)) return false;
  TListText list;
  QString merged;
  if (!DecodeList(bytes, list, &aError) ||
      !MergeInto(list.text, aProject, Stamp(QDateTime::currentDateTimeUtc()), merged, &aError) ||
      !EncodeList(list, merged, bytes, &aError))
    return false;
  if (!file.exists && !QDir().mkpath(QFileInfo(file.path).absolutePath())) {
    aError = QStringLiteral("its folder cannot be made: nothing written");
    return false;
  }
  if (!WriteFileAtomic(file.path, bytes)) {
    aError = QStringLiteral("cannot be written (%1): %2")
                 .arg(QString::fromLocal8Bit(strerror(errno)),
                      file.exists ? QStringLiteral("the list is as it was")
                                  : QStringLiteral("nothing written"));
    return false;
  }
  return true;
}

} // namespace

QString RecentlyUsedFile() {
  return TSettings::Path(TStoredFile::sfRecent);
}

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
  // No list yet reads as an empty one.
  QByteArray bytes;
  TListText list;
  if (!ReadListBytes(RecentlyUsedFile(), bytes, nullptr) || !DecodeList(bytes, list, nullptr))
    return {};
  struct TSeen {
    QString FPath;
    QDateTime FWhen;
  };
  QList<TSeen> seen;
  TElementAt root;
  const bool read = ScanList(
      list.text, root,
      [&](const TBookmarkAt& b) {
        if (!b.application.found() || b.path.isEmpty() || !QFileInfo(b.path).isFile()) return;
        seen.append(
            {b.path, QDateTime::fromString(
                         b.application.attributes.value(QStringLiteral("modified")).toString(),
                         Qt::ISODateWithMs)});
      },
      nullptr);
  if (!read) return {};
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
