#include "NewProject.h"

#include "ChapterFormats.h"
#include "MediaLength.h"
#include "Mmrk.h"
#include "ToolBase.h"
#include "common/TextFile.h"
#include "common/TextUtils.h"
#include "marks/MarkProject.h"
#include "marks/ProjectFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <climits>
#include <limits>

namespace od {

namespace {

// The longest time a project holds: its points are 32-bit milliseconds.
constexpr qint64 MaxPointMs = std::numeric_limits<int>::max();

// hh:mm:ss, as the authoring tool shows a time.
QString Clock(qint64 aMs) {
  const qint64 s = aMs / 1000;
  return QStringLiteral("%1:%2:%3")
      .arg(s / 3600, 2, 10, QChar(u'0'))
      .arg(s / 60 % 60, 2, 10, QChar(u'0'))
      .arg(s % 60, 2, 10, QChar(u'0'));
}

// What a new project is made of.
struct TNewProject {
  QString FMediaName; // the media's name without its extension
  QString FMediaExt;
  QString FGroup;
  QList<TChapter> FMarks; // in time order, every end known
};

// Writes aNew as the authoring tool writes a project, through the script store, to aPath (a
// file that must not exist yet). False when the store refuses a value (nothing is written then).
bool WriteProject(const TNewProject& aNew, const QString& aPath) {
  TMarkProject project(aPath);
  project.SetiSave(false); // written once, below, and never again on the way out
  project.SetiMediaFileName(aNew.FMediaName);
  project.SetiMediaFileExt(aNew.FMediaExt);
  // The player looks for the media beside the project, wherever the author kept it.
  project.SetiMediaFilePath(QString());
  QStringList names;
  for (const TChapter& c : aNew.FMarks) {
    project.InsertMark(c.FName);
    TMark& mark = *project.iMark();
    mark.SetiPointIni(int(c.FIni));
    mark.SetiPointFim(int(c.FFim));
    mark.SetiTimeIni(Clock(c.FIni));
    mark.SetiTimeFim(Clock(c.FFim));
    mark.SetiDuration(Clock(c.FFim - c.FIni));
    names << c.FName;
  }
  project.InsertMarkGroup(aNew.FGroup);
  project.iMarkGroup()->PutMarks(names);
  project.SetMarkGroupDefault(aNew.FGroup);
  return project.MFWrite();
}

// Whether the project file at aPath reads back as aNew: every mark by name and span, the
// default group and its play list.
bool ReadsBack(const TNewProject& aNew, const QString& aPath) {
  TMarkProject project(aPath);
  project.SetiSave(false);
  project.MFread();
  if (project.iCountMarks() != aNew.FMarks.size()) return false;
  QStringList names;
  for (int i = 0; i < aNew.FMarks.size(); ++i) {
    const TChapter& c = aNew.FMarks[i];
    project.GetMark(i);
    const TMark& mark = *project.iMark();
    if (mark.iNome() != c.FName || mark.iPointIni() != c.FIni || mark.iPointFim() != c.FFim)
      return false;
    names << c.FName;
  }
  if (project.iMediaFileName() != aNew.FMediaName || project.iMediaFileExt() != aNew.FMediaExt)
    return false;
  return project.GetMarkGroupDefault() == aNew.FGroup && project.iMarkGroup() &&
         project.iMarkGroup()->iMarks() == names;
}

// Names taken twice (ASCII letters folded, as the file's headers fold them) get " (2)", " (3)"
// and so on, the first number that no name holds; the renames are reported. Each name
// remembers the number it tried last, so that a name taken many times costs no more than
// one taken once.
void MakeNamesUnique(QList<TChapter>& aMarks, TToolIo& aIo) {
  QSet<QString> used;
  for (const TChapter& c : aMarks)
    used.insert(AsciiUpper(c.FName));
  QHash<QString, int> seen; // name key -> line of the first mark that holds it
  QHash<QString, int> next; // name key -> the number to try first for it
  for (TChapter& c : aMarks) {
    const QString key = AsciiUpper(c.FName);
    if (!seen.contains(key)) {
      seen.insert(key, c.FLine);
      continue;
    }
    int& n = next[key];
    n = std::max(n, 2);
    QString name;
    for (;; ++n) {
      name = QStringLiteral("%1 (%2)").arg(c.FName, QString::number(n));
      if (!used.contains(AsciiUpper(name))) break;
    }
    aIo.Err(QStringLiteral("line %1: the name %2 is taken (line %3): the mark is named %4")
                .arg(QString::number(c.FLine), Quoted(c.FName), QString::number(seen.value(key)),
                     Quoted(name)));
    used.insert(AsciiUpper(name));
    c.FName = name;
  }
}

// What a project file past the size limit would be, in the user's words.
QString TooLarge(qint64 aBytes, bool aAtLeast) {
  return QStringLiteral("the project would be %1%2 bytes, past the limit of %3 MB (%4 bytes) on a "
                        "project file: the player would not open it")
      .arg(aAtLeast ? QStringLiteral("at least ") : QString(), QString::number(aBytes),
           QString::number(MaxProjectFileSize / (1024 * 1024)),
           QString::number(MaxProjectFileSize));
}

class TNew {
public:
  explicit TNew(TToolIo& aIo) : FIo(aIo) {}

  int Run(const QStringList& aArgs) {
    TCommandLine line;
    QString error;
    const QString from = QStringLiteral("--from"), name = QStringLiteral("--name"),
                  output = QStringLiteral("-o"), force = QStringLiteral("--force");
    if (!line.Parse(aArgs, {from, name, output}, {force}, error)) return FIo.Usage(error);
    if (line.FPositional.size() != 1) return FIo.Usage(QStringLiteral("give one MEDIA"));
    if (!line.FValues.contains(from))
      return FIo.Usage(QStringLiteral("give the chapters: --from FILE"));
    const QString media = line.FPositional[0];
    const QString source = line.FValues.value(from);
    FSource = source;
    const QFileInfo mediaInfo(media);
    if (!mediaInfo.isFile())
      return FIo.Unreadable(media, mediaInfo.exists() ? QStringLiteral("not a regular file")
                                                      : QStringLiteral("no such file"));
    const QString mediaPath = QDir::cleanPath(mediaInfo.absoluteFilePath());

    // Where the project goes, and its mark set: the default group is named for it.
    QString target, group = line.FValues.value(name);
    if (line.FValues.contains(output)) {
      target = QDir::cleanPath(QFileInfo(line.FValues.value(output)).absoluteFilePath());
      if (group.isEmpty()) {
        const QString fileName = QFileInfo(target).fileName();
        if (fileName.contains(u'@')) group = fileName.section(u'@', 1, 1).section(u'.', 0, 0);
      }
    }
    if (group.isEmpty()) group = QString::fromLatin1(DefaultMarkSet);
    // The mark set names the project file and its default group: it holds nothing that
    // either cannot hold.
    static const QString notInSet = QStringLiteral("/@.=|<");
    bool setOk = group.trimmed() == group;
    for (const QChar c : group)
      setOk = setOk && !notInSet.contains(c) && c.isPrint();
    if (!setOk)
      return FIo.Usage(QStringLiteral("the mark set %1 cannot name a project and its group (no "
                                      "\"/\", \"@\", \".\", \"=\", \"|\", \"<\" or "
                                      "blanks around it)")
                           .arg(Quoted(group)));
    if (target.isEmpty())
      target = mediaInfo.absolutePath() + u'/' + mediaInfo.completeBaseName() + u'@' + group +
               QStringLiteral(".mmrk");
    // The player opens the project only under a name it accepts, and plays it only with the
    // media where that name puts it.
    if (!ProjectNameOk(target))
      return Refused(QStringLiteral("the player would not open %1: \"%2\"")
                         .arg(Quoted(target), ProjectNameMessage()));
    const QString wanted = QDir::cleanPath(MediaFullNameFor(target, mediaInfo.suffix()));
    if (wanted != mediaPath)
      return Refused(QStringLiteral("the project %1 would look for its media at %2, not at %3 "
                                    "(a media name holding \".\" or \"@\" before its extension, "
                                    "or blanks around it, has no project name that finds it)")
                         .arg(Quoted(target), Quoted(wanted), Quoted(mediaPath)));
    // A file name holds at most NAME_MAX (255) bytes: a longer one cannot be written at all.
    const qsizetype nameBytes = QFile::encodeName(QFileInfo(target).fileName()).size();
    if (nameBytes > NAME_MAX)
      return Refused(QStringLiteral("the project's file name would be %1 bytes long, and a file "
                                    "name holds at most %2: give a shorter --name or -o PROJECT")
                         .arg(QString::number(nameBytes), QString::number(NAME_MAX)));
    const bool overwrite = line.FFlags.contains(force);
    const QFileInfo targetInfo(target);
    if (targetInfo.exists() && (!overwrite || !targetInfo.isFile()))
      return Refused(
          targetInfo.isFile()
              ? QStringLiteral("%1 exists: give --force to replace it").arg(Quoted(target))
              : QStringLiteral("%1 exists and is no file").arg(Quoted(target)));

    TNewProject project;
    project.FMediaName = mediaInfo.completeBaseName();
    project.FMediaExt = mediaInfo.suffix();
    project.FGroup = group;
    const int read = ReadMarks(source, mediaPath, project.FMarks);
    if (read != meOk) return read;
    // A project past the size limit is refused before the store makes it (for a million
    // chapters that took minutes and gigabytes), and before the names taken twice are numbered,
    // which only makes it larger.
    QStringList names;
    names.reserve(project.FMarks.size());
    for (const TChapter& c : project.FMarks)
      names << c.FName;
    const qint64 least = LeastProjectBytes(names);
    if (least > MaxProjectFileSize) return Refused(TooLarge(least, true));
    MakeNamesUnique(project.FMarks, FIo);

    // Written in a private folder under its own name (the name gives the project section), read
    // back, and only then put in place.
    QTemporaryDir dir;
    if (!dir.isValid()) return Refused(QStringLiteral("no temporary folder: ") + dir.errorString());
    const QString draft = dir.filePath(targetInfo.fileName());
    if (!WriteProject(project, draft)) return NameRefused(project);
    const qint64 size = QFileInfo(draft).size();
    if (size > MaxProjectFileSize) return Refused(TooLarge(size, false));
    if (!ReadsBack(project, draft)) return NameRefused(project);
    QByteArray bytes;
    if (ReadRegularFile(draft, bytes) != TFileCheck::fcOk)
      return Refused(QStringLiteral("the script store wrote no project"));
    if (!overwrite && QFileInfo::exists(target))
      return Refused(QStringLiteral("%1 exists: give --force to replace it").arg(Quoted(target)));
    if (!WriteFileAtomic(target, bytes))
      return Refused(QStringLiteral("cannot write %1").arg(Quoted(target)));
    FIo.Out(QStringLiteral("wrote %1: %2 mark(s) from %3 (%4), default group %5")
                .arg(Quoted(target))
                .arg(project.FMarks.size())
                .arg(Quoted(source), ChapterFormatName(FFormat), Quoted(group)));
    return meOk;
  }

private:
  int Refused(const QString& aWhy) {
    FIo.Err(QStringLiteral("nothing written: ") + aWhy);
    return meNotWritten;
  }

  int Unread(const QString& aSource, int aLine, const QString& aWhy) {
    return FIo.Unreadable(aSource, QStringLiteral("line %1: %2").arg(aLine).arg(aWhy));
  }

  // The marks of aSource in time order, every end known; the media's length is read only when
  // the last chapter has no end.
  int ReadMarks(const QString& aSource, const QString& aMedia, QList<TChapter>& aMarks) {
    QByteArray bytes;
    const QString why = CheckText(ReadRegularFile(aSource, bytes), aSource);
    if (!why.isEmpty()) return FIo.Unreadable(aSource, why);
    QString text;
    TReadError error;
    if (!DecodeChapterFile(bytes, text, error)) return Unread(aSource, error.FLine, error.FWhy);
    FFormat = DetectChapterFormat(text);
    if (!ReadChapters(text, FFormat, aMarks, error))
      return Unread(aSource, error.FLine, error.FWhy);
    if (aMarks.isEmpty())
      return FIo.Unreadable(
          aSource,
          QStringLiteral("no chapters in it (read as %1)").arg(ChapterFormatName(FFormat)));

    for (int i = 0; i < aMarks.size(); ++i) {
      TChapter& c = aMarks[i];
      // A name is one line of the project file: a line break in it becomes a space, as the
      // script store writes it. The blanks around it are kept (where the format carries them).
      c.FName.replace(u'\r', u' ').replace(u'\n', u' ');
      if (c.FName.trimmed().isEmpty())
        return Unread(aSource, c.FLine, QStringLiteral("a chapter without a name"));
      if (c.FIni > MaxPointMs || c.FFim > MaxPointMs)
        return Unread(aSource, c.FLine,
                      QStringLiteral("past %1, the latest time a project holds")
                          .arg(ClockText(MaxPointMs, true)));
      if (c.FFim >= 0 && c.FFim < c.FIni)
        return Unread(aSource, c.FLine,
                      QStringLiteral("the chapter ends (%1) before it starts (%2)")
                          .arg(VttTime(c.FFim), VttTime(c.FIni)));
      if (i == 0) continue;
      const TChapter& before = aMarks[i - 1];
      if (c.FIni < before.FIni)
        return Unread(aSource, c.FLine,
                      QStringLiteral("out of order: it starts (%1) before the chapter of line "
                                     "%2 (%3)")
                          .arg(VttTime(c.FIni))
                          .arg(before.FLine)
                          .arg(VttTime(before.FIni)));
      if (before.FFim > c.FIni)
        return Unread(aSource, c.FLine,
                      QStringLiteral("it starts (%1) inside the chapter of line %2 (%3 - %4): "
                                     "chapters may not overlap")
                          .arg(VttTime(c.FIni))
                          .arg(before.FLine)
                          .arg(VttTime(before.FIni), VttTime(before.FFim)));
    }
    for (int i = 0; i + 1 < aMarks.size(); ++i)
      if (aMarks[i].FFim < 0) aMarks[i].FFim = aMarks[i + 1].FIni;
    TChapter& last = aMarks.last();
    if (last.FFim < 0) {
      QString why;
      const qint64 length = MediaLengthMs(aMedia, why);
      if (length < 0)
        return FIo.Unreadable(aMedia, QStringLiteral("%1, and the last chapter (line %2) ends "
                                                     "at the end of the media")
                                          .arg(why)
                                          .arg(last.FLine));
      if (length < last.FIni)
        return Unread(aSource, last.FLine,
                      QStringLiteral("the chapter starts (%1) after the end of the media (%2)")
                          .arg(VttTime(last.FIni), VttTime(length)));
      last.FFim = std::min(length, MaxPointMs);
    }
    return meOk;
  }

  // The store refused to write, or the file read back otherwise: the first name that cannot be
  // held, tried one by one.
  int NameRefused(const TNewProject& aProject) {
    QTemporaryDir dir;
    for (const TChapter& c : aProject.FMarks) {
      TNewProject one = aProject;
      one.FMarks = {c};
      const QString path = dir.filePath(QStringLiteral("Try@One.mmrk"));
      QFile::remove(path);
      one.FMediaName = QStringLiteral("Try");
      if (!WriteProject(one, path) || !ReadsBack(one, path))
        return FIo.Unreadable(
            FSource, QStringLiteral("line %1: the name %2 cannot be held by a project file (\"@\", "
                                    "\"=\", \"|\" and tags such as \"<Key\" cannot)")
                         .arg(c.FLine)
                         .arg(Quoted(c.FName)));
    }
    return Refused(QStringLiteral("the script store could not write the project as it is: "
                                  "does the media's name %1 hold \"=\" or a tag?")
                       .arg(Quoted(aProject.FMediaName)));
  }

  TToolIo& FIo;
  QString FSource;
  TChapterFormat FFormat = TChapterFormat::cfTimestamps;
};

} // namespace

int RunNew(TToolIo& aIo, const QStringList& aArgs) {
  return TNew(aIo).Run(aArgs);
}

qint64 LeastProjectBytes(const QStringList& aNames) {
  // A mark is 26 lines of the file, each ended by CR LF: its header "<Header=Mark@NAME>", seven
  // keys of three lines each ("<Key=Track>", "I|0", "</Key>"; "Nome" with "S|NAME"; "PointIni"
  // and "PointFim" with "I|0"; "TimeIni", "TimeFim" and "Duration" with "S|00:00:00"), its
  // empty text block and "</Header>", then its line "NAME" in the group's list: 266 bytes and
  // its name three times. A name takes at least a byte a character in either encoding. What
  // the file holds besides (the notice, the project section, the group) only adds to it.
  constexpr qint64 MarkBytes = 266;
  qint64 bytes = 0;
  for (const QString& name : aNames)
    bytes += MarkBytes + 3 * qint64(name.size());
  return bytes;
}

} // namespace od
