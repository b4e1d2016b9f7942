#include "Export.h"

#include "ChapterFormats.h"
#include "MediaLength.h"
#include "Mmrk.h"
#include "StudySheet.h"
#include "ToolBase.h"
#include "common/MomentLink.h"
#include "common/TextUtils.h"
#include "marks/MarkProject.h"
#include "marks/PointNoteLink.h"
#include "marks/ProjectFiles.h"
#include "playback/ThumbnailDecoder.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

extern "C" {
#include <libavutil/log.h>
}

namespace od {

namespace {

const QString WebVttChapters = QStringLiteral("webvtt-chapters");
const QString WebVttNotes = QStringLiteral("webvtt-notes");
const QString MpvEdl = QStringLiteral("mpv-edl");
const QString FfMetadata = QStringLiteral("ffmetadata");
const QString Xspf = QStringLiteral("xspf");
const QString Timestamps = QStringLiteral("timestamps");
const QString Html = QStringLiteral("html");

constexpr qint64 OneHourMs = 3600 * 1000;

// What video sites ask of a chapter list in a description before they show it as chapters:
// the first at 0:00, three at least, each 10 s long at least.
constexpr int SiteLeastChapters = 3;
constexpr qint64 SiteLeastChapterMs = 10 * 1000;

// The play list as the player makes it: the first default group in index order, each entry the
// last mark of its name (ASCII letters folded), entries that name no mark passed over. Marks
// the player cannot play as marked (ending before they start, at negative times) are left out
// with a word on the error stream. aTexts, when given, gets each entry's mark text.
QList<TChapter> PlayList(TMarkProject& aProject, TToolIo& aIo, QString& aGroup,
                         QList<QStringList>* aTexts = nullptr) {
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
                    .arg(Quoted(mark.iNome()), QString::number(mark.iPointIni()),
                         QString::number(mark.iPointFim())));
        continue;
      }
      entries.append({ReplaceLoneSurrogates(mark.iNome()), mark.iPointIni(), mark.iPointFim()});
      if (aTexts) aTexts->append(mark.iText());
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
                  .arg(Quoted(note.iName()), QString::number(note.iPointIni()),
                       QString::number(note.iPointFim())));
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

// A note's link on the sheet: a link only where the player would follow it, to the same
// place (a mark link as the link to that mark's moment); else its target as text.
TSheetLink SheetLink(const TPointNoteLink& aLink, const QString& aFolder) {
  TSheetLink link{aLink.iNomeExibicao(), aLink.iLink(), {}};
  const QString target = ResolveLinkTarget(aLink.iLink(), aFolder);
  switch (aLink.iType()) {
  case pnltURL:
    if (LinkRefusal(pnltURL, aLink.iLink()).isEmpty())
      link.FHref = QUrl(aLink.iLink()).toString(QUrl::FullyEncoded);
    break;
  case pnltFile:
  case pnltFolder:
    if (LinkRefusal(aLink.iType(), target).isEmpty())
      link.FHref =
          QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath()).toString(QUrl::FullyEncoded);
    break;
  case pnltMarca:
    link.FTarget += u'#' + MomentFragment({QString(), aLink.iMarkName(), std::nullopt});
    if (LinkRefusal(pnltMarca, target).isEmpty())
      link.FHref = MomentLinkUrl({QFileInfo(target).absoluteFilePath(), aLink.iMarkName(), {}})
                       .toString(QUrl::FullyEncoded);
    break;
  case pnltNone:
    break;
  }
  return link;
}

// The sheet of the play list and the point notes, the pictures decoded from aMedia at each
// entry's start; what has no picture is said on the error output.
TStudySheet StudySheetOf(TMarkProject& aProject, const QString& aPath, const QString& aMedia,
                         TToolIo& aIo) {
  TStudySheet sheet;
  sheet.FTitle = QFileInfo(aPath).completeBaseName();
  sheet.FDescription = aProject.iText();
  sheet.FProject = aPath;
  QString group;
  QList<QStringList> texts;
  const QList<TChapter> entries = PlayList(aProject, aIo, group, &texts);
  for (qsizetype i = 0; i < entries.size(); ++i)
    sheet.FEntries.append({entries[i].FName, entries[i].FIni, entries[i].FFim, texts[i], {}});

  const QString folder = QFileInfo(aPath).absolutePath();
  for (int i = 0; aProject.GetPointNote(i); ++i) {
    const TPointNote& note = *aProject.iPointNote();
    if (note.isDeleted()) continue;
    if (note.iPointIni() < 0 || note.iPointFim() < note.iPointIni()) {
      aIo.Err(QStringLiteral("point note %1 (%2 - %3 ms) is no span of the media: left out")
                  .arg(Quoted(note.iName()), QString::number(note.iPointIni()),
                       QString::number(note.iPointFim())));
      continue;
    }
    TSheetNote sheetNote{note.iName(), note.iPointIni(), note.iPointFim(), note.iText(), {}};
    for (int k = 0; k < note.iLinkCount(); ++k)
      if (!note.LinkAt(k)->isDeleted()) sheetNote.FLinks.append(SheetLink(*note.LinkAt(k), folder));
    sheet.FNotes.append(sheetNote);
  }
  std::stable_sort(sheet.FNotes.begin(), sheet.FNotes.end(),
                   [](const TSheetNote& a, const TSheetNote& b) { return a.FIni < b.FIni; });

  if (sheet.FEntries.isEmpty()) return sheet;
  if (!MediaExtOk(aProject.iMediaFileExt()) || !QFileInfo(aMedia).isFile()) {
    aIo.Err(QStringLiteral("media file %1 is not beside the project: the sheet has no pictures")
                .arg(Quoted(aMedia)));
    return sheet;
  }
  // FFmpeg speaks on the error output of whoever calls it; mmrk says what matters itself.
  av_log_set_level(AV_LOG_QUIET);
  TThumbnailDecoder decoder;
  QString why;
  if (!decoder.Open(aMedia, &why)) {
    aIo.Err(QStringLiteral("no pictures of %1: %2").arg(Quoted(aMedia), why));
    return sheet;
  }
  const QSize box(SheetPictureWidth, SheetPictureHeight);
  for (qsizetype i = 0; i < sheet.FEntries.size(); ++i) {
    TSheetEntry& entry = sheet.FEntries[i];
    if (i == SheetMostPictures) {
      aIo.Err(QStringLiteral("a sheet holds %1 pictures at most: the %2 entries after it have "
                             "none")
                  .arg(QString::number(SheetMostPictures),
                       QString::number(sheet.FEntries.size() - SheetMostPictures)));
      break;
    }
    entry.FPicture = decoder.Picture(entry.FIni, TPictureMode::pmExact, box).FImage;
    if (entry.FPicture.isNull())
      aIo.Err(QStringLiteral("mark %1: no picture at %2 s")
                  .arg(Quoted(entry.FName), SecondsText(entry.FIni)));
  }
  return sheet;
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

// Where aChapters (in time order, a timestamp list's) break the video sites' rules, said on the
// error output. A chapter lasts to the next one's start; the last, on a site, to the end of
// the media: its mark's end says so, or, where that is short of 10 s, the media's length.
void CheckSiteRules(const QList<TChapter>& aChapters, const QString& aMedia, bool aHours,
                    TToolIo& aIo) {
  if (aChapters.isEmpty()) return;
  const QString sites = QStringLiteral("video sites show a description's times as chapters only ");
  if (aChapters[0].FIni != 0)
    aIo.Err(sites + QStringLiteral("when the first is 0:00; this list starts at %1")
                        .arg(StampText(aChapters[0].FIni, aHours)));
  if (aChapters.size() < SiteLeastChapters)
    aIo.Err(sites +
            QStringLiteral("when there are %1 or more; this list has %2")
                .arg(QString::number(SiteLeastChapters), QString::number(aChapters.size())));
  for (int i = 0; i < aChapters.size(); ++i) {
    const TChapter& c = aChapters[i];
    qint64 end = i + 1 < aChapters.size() ? aChapters[i + 1].FIni : c.FFim;
    if (i + 1 == aChapters.size() && end - c.FIni < SiteLeastChapterMs &&
        QFileInfo(aMedia).isFile()) {
      QString why;
      end = std::max(end, MediaLengthMs(aMedia, why));
    }
    if (end - c.FIni < SiteLeastChapterMs)
      aIo.Err(sites +
              QStringLiteral("when each lasts 10 s or more; %1 (at %2) lasts %3 s")
                  .arg(Quoted(c.FName), StampText(c.FIni, aHours), SecondsText(end - c.FIni)));
  }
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
  return {WebVttChapters, WebVttNotes, MpvEdl, FfMetadata, Xspf, Timestamps, Html};
}

int RunExport(TToolIo& aIo, const QStringList& aArgs) {
  TCommandLine line;
  QString error;
  if (!line.Parse(aArgs, {QStringLiteral("--to"), QStringLiteral("-o"), QStringLiteral("--lang")},
                  {}, error))
    return aIo.Usage(error);
  if (line.FPositional.size() != 1) return aIo.Usage(QStringLiteral("give one PROJECT"));
  const QString formats = ExportFormats().join(QStringLiteral(", "));
  const QString format = line.FValues.value(QStringLiteral("--to"));
  if (format.isEmpty())
    return aIo.Usage(QStringLiteral("give the format: --to FORMAT (%1)").arg(formats));
  if (!ExportFormats().contains(format))
    return aIo.Usage(QStringLiteral("unknown format %1 (%2)").arg(Quoted(format), formats));
  const QString lang = line.FValues.value(QStringLiteral("--lang"), QStringLiteral("pt-BR"));
  if (line.FValues.contains(QStringLiteral("--lang")) && format != Html)
    return aIo.Usage(QStringLiteral("--lang is for --to html"));
  if (lang != QStringLiteral("pt-BR") && lang != QStringLiteral("en-US"))
    return aIo.Usage(QStringLiteral("unknown language %1 (pt-BR, en-US)").arg(Quoted(lang)));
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
  } else if (format == Html) {
    const TStudySheet sheet = StudySheetOf(project, path, media, aIo);
    bytes = WriteStudySheet(sheet, lang == QStringLiteral("en-US") ? TSheetLanguage::slEnglish
                                                                   : TSheetLanguage::slPortuguese);
    written = sheet.FEntries.size() + sheet.FNotes.size();
    what = QStringLiteral("no marks and no point notes");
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
      CheckSiteRules(entries, media, hours, aIo);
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
