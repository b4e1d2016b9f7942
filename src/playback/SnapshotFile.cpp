#include "playback/SnapshotFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace od {

namespace {

// The viewer's context: these are the viewer's messages to the user.
QString ViewerText(const char* aText) {
  return QCoreApplication::translate("od::TfrmViewer", aText);
}

// A file name's limit on Linux file systems, in bytes.
constexpr int kNameMax = 255;
// Room kept for the counter and the extension: " (9999).png".
constexpr int kSuffixRoom = 11;
constexpr int kMaxCounter = 9999;
const QString kSeparator = QStringLiteral(" - ");

int Utf8Size(const QString& aText) {
  return int(aText.toUtf8().size());
}

// Unicode's bidirectional controls: marks, embeddings, overrides and isolates. In a file name
// they reorder what a file manager shows ("Resumo\u202Egnp.exe" reads "Resumoexe.png").
bool isBidiControl(QChar aChar) {
  const char16_t c = aChar.unicode();
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

// aText without "/", control characters (line and paragraph separators counted as such) and
// bidirectional controls.
QString Cleaned(const QString& aText) {
  QString out;
  out.reserve(aText.size());
  for (const QChar c : aText) {
    const QChar::Category category = c.category();
    if (c == u'/' || category == QChar::Other_Control || category == QChar::Separator_Line ||
        category == QChar::Separator_Paragraph || isBidiControl(c))
      continue;
    out += c;
  }
  return out.trimmed();
}

// aText cut to at most aBytes bytes of UTF-8, never inside a character.
QString CutToBytes(const QString& aText, int aBytes) {
  QString out = aText;
  while (!out.isEmpty() && Utf8Size(out) > aBytes) {
    out.chop(1);
    // A lone high surrogate left by the cut goes with its pair.
    if (!out.isEmpty() && out.back().isHighSurrogate()) out.chop(1);
  }
  return out.trimmed();
}

} // namespace

QString PicturesFolder() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  // The folders file may name only "$HOME/..." or an absolute path. Qt hands on anything else as
  // it stands, and a relative path would be taken from wherever the program was started: such a
  // line counts as none, as the XDG rules have it.
  if (QDir::isAbsolutePath(folder)) return folder;
  return QDir::homePath() + QStringLiteral("/Pictures");
}

QString SnapshotBaseName(const QString& aProject, const QString& aMark, qint64 aMs) {
  const qint64 seconds = qMax<qint64>(0, aMs) / 1000;
  const QString time = QStringLiteral("%1h%2m%3s")
                           .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                           .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                           .arg(seconds % 60, 2, 10, QLatin1Char('0'));
  QString project = Cleaned(aProject);
  QString mark = Cleaned(aMark);
  // What the names may take together: the rest goes to the time, the separators and the
  // counter with the extension.
  int room = kNameMax - kSuffixRoom - Utf8Size(time) - Utf8Size(kSeparator);
  if (!mark.isEmpty()) room -= Utf8Size(kSeparator);
  const int projectSize = Utf8Size(project);
  const int markSize = Utf8Size(mark);
  if (projectSize + markSize > room) {
    // The longer one gives way first, down to an even share.
    const int half = room / 2;
    if (markSize <= half) {
      project = CutToBytes(project, room - markSize);
    } else if (projectSize <= half) {
      mark = CutToBytes(mark, room - projectSize);
    } else {
      mark = CutToBytes(mark, half);
      project = CutToBytes(project, room - Utf8Size(mark));
    }
  }
  QStringList parts;
  if (!project.isEmpty()) parts << project;
  if (!mark.isEmpty()) parts << mark;
  parts << time;
  QString name = parts.join(kSeparator);
  // Not a hidden file, nor one whose name starts with a space.
  while (!name.isEmpty() && (name.front() == u'.' || name.front().isSpace()))
    name.remove(0, 1);
  return name;
}

QString CreateSnapshotFile(const QString& aFolder, const QString& aBase, QString* aError) {
  const QString shown = QDir::toNativeSeparators(aFolder);
  if (aFolder.isEmpty() || !QDir().mkpath(aFolder)) {
    if (aError)
      *aError = ViewerText(QT_TRANSLATE_NOOP("od::TfrmViewer",
                                             "A pasta de imagens não pôde ser criada:\n%1"))
                    .arg(shown);
    return {};
  }
  const QDir folder(aFolder);
  for (int counter = 1; counter <= kMaxCounter; ++counter) {
    const QString name = counter == 1
                             ? aBase + QStringLiteral(".png")
                             : QStringLiteral("%1 (%2).png").arg(aBase, QString::number(counter));
    const QString path = folder.filePath(name);
    // O_EXCL: made here, or not at all; a name taken (even by a dangling link) is passed over.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    if (errno != EEXIST) break;
  }
  if (aError)
    *aError = ViewerText(QT_TRANSLATE_NOOP("od::TfrmViewer",
                                           "Não foi possível criar um arquivo na pasta de "
                                           "imagens:\n%1"))
                  .arg(shown);
  return {};
}

} // namespace od
