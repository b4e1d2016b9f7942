#include "Export.h"

#include "ChapterFormats.h"
#include "Mmrk.h"
#include "ToolBase.h"
#include "common/MomentLink.h"
#include "common/TextUtils.h"
#include "marks/MarkProject.h"
#include "marks/ProjectFiles.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace od {

namespace {

const QString WebVttChapters = QStringLiteral("webvtt-chapters");
const QString WebVttNotes = QStringLiteral("webvtt-notes");
const QString MpvEdl = QStringLiteral("mpv-edl");
const QString FfMetadata = QStringLiteral("ffmetadata");
const QString Xspf = QStringLiteral("xspf");
const QString Timestamps = QStringLiteral("timestamps");

constexpr qint64 OneHourMs = 3600 * 1000;

// The play list as the player makes it: the first default group in index order, each entry the
// last mark of its name (ASCII letters folded), entries that name no mark passed over. Marks
// the player cannot play as marked (ending before they start, at negative times) are left out
// with a word on the error stream.
QList<TChapter> PlayList(TMarkProject& aProject, TToolIo& aIo, QString& aGroup) {
  QList<TChapter> entries;
  aGroup.clear();
  for (int i = 0; aProject.GetMarkGroup(i); ++i) {
    if (!aProject.iMarkGroup()->iDefault()) continue;
    aGroup = aProject.iMarkGroup()->iName();
    const QStringList names = aProject.iMarkGroup()->iMarks();
    for (const QString& name : names) {
      if (!aProject.GetMark(name)) {
        aIo.Err(QStringLiteral("the default group lists %1, which is no mark: left out")
                    .arg(Quoted(name)));
        continue;
      }
      const TMark& mark = *aProject.iMark();
      if (mark.iPointIni() < 0 || mark.iPointFim() < mark.iPointIni()) {
        aIo.Err(QStringLiteral("mark %1 (%2 - %3 ms) is no span of the media: left out")
                    .arg(Quoted(mark.iNome()))
                    .arg(mark.iPointIni())
                    .arg(mark.iPointFim()));
        continue;
      }
      entries.append({ReplaceLoneSurrogates(mark.iNome()), mark.iPointIni(), mark.iPointFim()});
    }
    break;
  }
  return entries;
}

// The point notes as cues, in time order.
QList<TNoteCue> NoteCues(TMarkProject& aProject, TToolIo& aIo) {
  QList<TNoteCue> cues;
  for (int i = 0; aProject.GetPointNote(i); ++i) {
    const TPointNote& note = *aProject.iPointNote();
    if (note.isDeleted()) continue;
    if (note.iPointIni() < 0 || note.iPointFim() < note.iPointIni()) {
      aIo.Err(QStringLiteral("point note %1 (%2 - %3 ms) is no span of the media: left out")
                  .arg(Quoted(note.iName()))
                  .arg(note.iPointIni())
                  .arg(note.iPointFim()));
      continue;
    }
    TNoteCue cue;
    cue.FIni = note.iPointIni();
    // A note at a point is the shortest cue there is: a cue must end after it starts.
    cue.FFim = std::max<qint64>(note.iPointFim(), note.iPointIni() + 1);
    cue.FLines << note.iName() << note.iText();
    for (int k = 0; k < note.iLinkCount(); ++k) {
      const TPointNoteLink& link = *note.LinkAt(k);
      if (link.isDeleted()) continue;
      QString target = link.iLink();
      // A mark link as a link to a moment, which the player opens.
      if (link.iType() == pnltMarca)
        target += u'#' + MomentFragment({QString(), link.iMarkName(), std::nullopt});
      cue.FLines << link.iNomeExibicao() + QStringLiteral(": ") + target;
    }
    for (QString& line : cue.FLines)
      line = ReplaceLoneSurrogates(line);
    cues.append(cue);
  }
  std::stable_sort(cues.begin(), cues.end(),
                   [](const TNoteCue& a, const TNoteCue& b) { return a.FIni < b.FIni; });
  return cues;
}

void SortByTime(QList<TChapter>& aChapters) {
  std::stable_sort(aChapters.begin(), aChapters.end(),
                   [](const TChapter& a, const TChapter& b) { return a.FIni < b.FIni; });
}

// The media as an EDL names it: relative to the EDL's folder when it lies there or below;
// absolute otherwise, and always on the standard output (whose folder is unknown).
QString EdlMedia(const QString& aMedia, const QString& aOut) {
  if (aOut.isEmpty()) return aMedia;
  const QString relative = QFileInfo(aOut).absoluteDir().relativeFilePath(aMedia);
  if (QDir::isAbsolutePath(relative) || relative == QStringLiteral("..") ||
      relative.startsWith(QStringLiteral("../")))
    return aMedia;
  return relative;
}

bool SameFile(const QString& a, const QString& b) {
  const QFileInfo x(a), y(b);
  if (x.absoluteFilePath() == y.absoluteFilePath()) return true;
  return x.exists() && y.exists() && x.canonicalFilePath() == y.canonicalFilePath();
}

// Where -o writes: OUT, or where the links at OUT lead (a file replaced there, or made). Empty,
// with aWhy, when that is no place for a file: a device, a pipe, a folder, a socket, or links
// that never end.
QString OutputTarget(const QString& aOut, QString& aWhy) {
  QFileInfo info(QFileInfo(aOut).absoluteFilePath());
  for (int hops = 0; info.isSymLink(); ++hops) {
    if (hops == 40) {
      aWhy = QStringLiteral("its links lead on and on");
      return {};
    }
    info.setFile(info.symLinkTarget());
  }
  struct stat st {};
  if (stat(QFile::encodeName(info.filePath()).constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
    aWhy = QStringLiteral("it is %1, not a regular file").arg(FileKindText(info.filePath()));
    return {};
  }
  return info.filePath();
}

} // namespace

QStringList ExportFormats() {
  return {WebVttChapters, WebVttNotes, MpvEdl, FfMetadata, Xspf, Timestamps};
}

int RunExport(TToolIo& aIo, const QStringList& aArgs) {
  TCommandLine line;
  QString error;
  if (!line.Parse(aArgs, {QStringLiteral("--to"), QStringLiteral("-o")}, {}, error))
    return aIo.Usage(error);
  if (line.FPositional.size() != 1) return aIo.Usage(QStringLiteral("give one PROJECT"));
  const QString formats = ExportFormats().join(QStringLiteral(", "));
  const QString format = line.FValues.value(QStringLiteral("--to"));
  if (format.isEmpty())
    return aIo.Usage(QStringLiteral("give the format: --to FORMAT (%1)").arg(formats));
  if (!ExportFormats().contains(format))
    return aIo.Usage(QStringLiteral("unknown format %1 (%2)").arg(Quoted(format), formats));
  const QString file = line.FPositional[0];
  const QString out = line.FValues.value(QStringLiteral("-o"));
  if (!out.isEmpty() && SameFile(out, file))
    return aIo.Usage(QStringLiteral("-o names the project itself"));

  TReadProject read;
  if (!read.Open(file, error)) return aIo.Unreadable(file, error);
  TMarkProject& project = *read.FProject;
  const QString path = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
  const QString media = MediaFullNameFor(path, project.iMediaFileExt());
  QString target;
  if (!out.isEmpty()) {
    if (SameFile(out, media)) return aIo.Usage(QStringLiteral("-o names the project's media"));
    QString why;
    target = OutputTarget(out, why);
    if (target.isEmpty()) {
      aIo.Err(QStringLiteral("cannot write %1: %2; nothing written").arg(Quoted(out), why));
      return meNotWritten;
    }
  }

  QByteArray bytes;
  qsizetype written = 0;
  QString what = QStringLiteral("no marks: the project has no default group");
  if (format == WebVttNotes) {
    const QList<TNoteCue> cues = NoteCues(project, aIo);
    bytes = WriteWebVttNotes(cues);
    written = cues.size();
    what = QStringLiteral("no point notes");
  } else {
    QString group;
    QList<TChapter> entries = PlayList(project, aIo, group);
    if (!group.isEmpty())
      what = QStringLiteral("no marks: the default group %1 names none").arg(Quoted(group));
    // Chapter lists go in time order, as their readers require (a WebVTT file's cues, ffmpeg's
    // chapters, a video site's list); play lists keep the group's order.
    if (format != MpvEdl && format != Xspf) SortByTime(entries);
    // A play list names the media: never one that the project puts outside its folder.
    if ((format == MpvEdl || format == Xspf) && !MediaExtOk(project.iMediaFileExt())) {
      aIo.Err(QStringLiteral("nothing written: the media extension %1 names no file beside the "
                             "project (it holds a \"/\" or a NUL), and the player refuses it")
                  .arg(Quoted(project.iMediaFileExt())));
      return meNotWritten;
    }
    if ((format == MpvEdl || format == Xspf) && !entries.isEmpty() && !QFileInfo(media).isFile())
      aIo.Err(QStringLiteral("media file %1 is not beside the project: the play list names it "
                             "all the same")
                  .arg(Quoted(media)));
    if (format == WebVttChapters) {
      QList<TChapter> cues;
      for (const TChapter& entry : entries) {
        if (entry.FFim > entry.FIni)
          cues.append(entry);
        else
          aIo.Err(QStringLiteral("mark %1 has no length, and a cue must end after it starts: "
                                 "left out")
                      .arg(Quoted(entry.FName)));
      }
      entries = cues;
      bytes = WriteWebVttChapters(entries);
    } else if (format == MpvEdl) {
      bytes = WriteMpvEdl(entries, EdlMedia(media, out));
    } else if (format == FfMetadata) {
      for (const TChapter& entry : entries)
        if (entry.FName.endsWith(u'\\'))
          aIo.Err(QStringLiteral("mark %1 ends in \"\\\", which ffmpeg cannot read at the end of a "
                                 "value: its title is written with a space after it")
                      .arg(Quoted(entry.FName)));
      bytes = WriteFfMetadata(entries);
    } else if (format == Xspf) {
      bytes = WriteXspf(entries, QUrl::fromLocalFile(media), QFileInfo(path).completeBaseName());
    } else {
      // The long form once any mark reaches an hour, so that every line reads alike.
      const bool hours = std::any_of(entries.begin(), entries.end(), [](const TChapter& c) {
        return c.FFim >= OneHourMs || c.FIni >= OneHourMs;
      });
      bytes = WriteTimestamps(entries, hours);
    }
    written = entries.size();
  }

  if (out.isEmpty()) {
    aIo.OutBytes(bytes);
  } else {
    if (!WriteFileAtomic(target, bytes)) {
      const QString why = QString::fromLocal8Bit(std::strerror(errno));
      aIo.Err(QStringLiteral("cannot write %1: %2").arg(Quoted(out), why));
      return meNotWritten;
    }
  }
  if (written == 0) {
    aIo.Err(QStringLiteral("nothing to export: ") + what);
    return meFindings;
  }
  return meOk;
}

} // namespace od
