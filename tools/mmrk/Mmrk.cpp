#include "Mmrk.h"

#include "Export.h"
#include "NewProject.h"
#include "ToolBase.h"
#include "common/TextFile.h"
#include "common/TextUtils.h"
#include "marks/MarkProject.h"
#include "marks/ProjectFiles.h"
#include "script/ScriptFormat.h"
#include "script/TManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <memory>
#include <unistd.h>

namespace od {

namespace {

const char HelpText[] =
    R"help(mmrk - look into a mark project file (.mmrk) without the player, and carry its
marks to and from other programs

Usage:
  mmrk show FILE          print the project readably
  mmrk show --json FILE   print the project as JSON (UTF-8)
  mmrk normalize FILE     print the file exactly as the script store saves it
  mmrk check FILE         report what would keep the project from playing well
  mmrk export FILE --to FORMAT [-o OUT] [--lang pt-BR|en-US]
                          write the play list (or the point notes) in another
                          program's format, UTF-8, to standard output or to OUT
  mmrk new MEDIA --from CHAPTERS [--name MARKSET] [-o PROJECT] [--force]
                          make a project for MEDIA from a list of chapters
  mmrk --help             print this text
  mmrk --version          print the tool's version

show, check and normalize never write beside FILE: they read the project from a private
copy. export reads FILE the same way and writes only OUT.

check looks at: a file cut short (where reading stopped), the project's file name (as
the player checks it when opening), the project section its name calls for, the media
file beside the project (and a media extension holding "/" or a NUL, which would name a
file elsewhere: the player refuses it), a folder where no working copy can be made (the
player then uses the cache folder), group entries
that name no mark, marks of the default group and point notes that end before they
start, marks and notes at negative times, numbers that do not fit (the player reads
them as 0), links the player skips, and link targets (web addresses and files the
player would refuse, missing folders, missing projects and marks). Relative link
targets are taken from the project's folder.

export writes the play list as the player plays it: the marks of the first default
group, each entry the mark of that name (entries naming no mark, and marks that end
before they start or lie at negative times, are left out with a word on the error
output). FORMAT is one of:
  webvtt-chapters  WEBVTT, one cue per mark, in time order; the name as the cue text,
                   "<" and ">" as "&lt;" and "&gt;", "&" as "&amp;" only before a
                   letter, a digit or "#" (players that show the cue's raw text, such
                   as video.js, then show "&" as it is). A mark of no length is left
                   out: a cue must end after it starts.
  webvtt-notes     one cue "note-N" per point note, in time order: its name, its text
                   (blank lines dropped), then "label: target" per link (a mark link:
                   "label: project#mark=name", a link to a moment the player opens).
                   A note at a single point lasts 1 ms.
  mpv-edl          "# mpv EDL v0", one "file,start,length,title=name" line per entry,
                   in the group's order, seconds with three decimals; a value holding
                   ",", ";", "=", "%", "!", "#", a line end or blanks around it gets
                   mpv's "%N%" length prefix. The media is named relative to OUT's folder
                   when it lies there or below, else (and on the standard output) by its
                   absolute path. A media extension holding "/" or a NUL is refused.
  ffmetadata       ";FFMETADATA1", one [CHAPTER] per mark (TIMEBASE=1/1000, START, END,
                   title=) in time order, as ffmpeg requires; "=", ";", "#", "\" and line
                   ends escaped with "\". A name ending in "\" gets a space after it
                   (ffmpeg reads a "\" at the end of a line, even an escaped one, as
                   joining the next line to it), with a word on the error output.
  xspf             an XSPF play list of the entries, in the group's order: the media's
                   file:// location, the mark's name as title, VLC's start-time and
                   stop-time options.
  timestamps       "M:SS Name" lines, in time order, as video sites show chapters;
                   "H:MM:SS Name" on every line once a mark reaches one hour; a start off
                   the whole second keeps its milliseconds ("0:05.250"). The ends of the
                   marks are lost (each chapter ends where the next starts). What video
                   sites ask of a description's chapters (the first at 0:00, 3 or more,
                   each 10 s or more, the last to the end of the media) is checked, and
                   what breaks it said on the error output; the list is written still.
  html             a study sheet: one self-contained HTML page (pictures as data: URIs,
                   its own style sheet, a print style sheet, no script) with the
                   project's name and description, then each entry of the play list in
                   its order: its picture (the media's picture at the mark's start, at
                   most 320x180, JPEG; 1000 pictures at most), its times linked to that
                   moment ("file:///.../PROJECT.mmrk#t=6", which the player opens), its
                   name and text, and the point notes that start in it (times, name,
                   text, links); notes in no entry follow. Links the player would
                   refuse are shown as text. Every text is escaped; control characters
                   are written as "\u001b" and the like. --lang gives the sheet's own
                   few words in Portuguese (pt-BR, the default) or English (en-US). Media
                   missing or not decodable: the sheet has no pictures, said on the
                   error output.
OUT is replaced whole, or left as it was when it cannot be written. A link at OUT is
followed to the file it leads to (made there when missing); a device, a pipe or a
folder there is refused, and so are the project itself and its media: nothing is
written. Without -o the standard output gets it ("-o -" names a file "-").

new makes MEDIA's project beside it, named after MEDIA and the mark set:
"Aula 1.mp4" gives "Aula 1@chapters.mmrk" (-o PROJECT names it otherwise: the
player must find MEDIA by its name). It writes the project as the player's script store
saves it, one mark per chapter, and a default group named for the mark set (MARKSET,
else the part of PROJECT after "@", else "chapters") listing every mark in time order.
An existing project is replaced only with --force. CHAPTERS (UTF-8) is read as:
  timestamp lines  "M:SS Name" or "H:MM:SS Name", one a line: each chapter ends where the
                   next starts, the last at the end of MEDIA (libvlc reads its length).
                   Up to three decimals ("0:05.5"), the time in brackets ("(0:05)",
                   "[0:05]"), a bullet before it, "-", ":", "|" or a dash between it
                   and the name ("0:05 - Name"), a start and an end ("0:05 - 1:10
                   Name"). Text around the list (a video's description) is left out and
                   said; text between two lists of times, and a line that begins like
                   a time and is none ("0:75", "1:2", "10:30am"), are refused
  WebVTT           a file starting "WEBVTT": one chapter per cue, its text as the name
  ffmetadata       a file starting ";FFMETADATA1": one chapter per [CHAPTER] (its
                   TIMEBASE, START, END and title)
  Matroska         mkvextract's chapter XML: the ChapterAtoms of the first
                   EditionEntry (ChapterTimeStart, ChapterTimeEnd, the first
                   ChapterString); sub-chapters and hidden chapters are left out
  simple chapters  "CHAPTER01=00:00:05.000" and "CHAPTER01NAME=Name" pairs (OGM,
                   mkvmerge --chapters, mkvextract chapters --simple)
  ffprobe JSON     ffprobe -show_chapters -print_format json: start and end in the
                   chapter's time_base (else start_time, end_time), the title tag
  mpv EDL          "# mpv EDL v0" (as export writes it): one mark per segment, in
                   its order, from start for length (none: to the end of MEDIA), its
                   title; headers ("!...") are refused
  XSPF             a <playlist> (as export writes it): one mark per track, in its
                   order, VLC's start-time and stop-time options, its title
  a media file     one holding a NUL among its first 64 KB: its own chapters (MP4,
                   Matroska and what else FFmpeg reads chapters from), its titles as
                   names; a file that names other files (an HLS list) is refused.
                   MEDIA itself may be given as CHAPTERS.
A play list (mpv EDL, XSPF) keeps its order, and its entries may overlap; all of them
must play one media file, and its times are taken for MEDIA (said when that file is
another).
Chapters must come in time order without overlapping (a chapter of no length is
allowed); new refuses a file that breaks this, or its format, naming the line (of a
media file: the chapter's number). A line break in a name becomes a space; a name taken
twice (ASCII letter case aside) gets a number: "Intro (2)", and so on. A name holding
"@", "=", "|" or a tag such as "<Key" cannot be held by a project file: refused too, by
its line. Blanks around a name are kept where the format carries them (WebVTT,
ffmetadata, Matroska; not the layout of an indented XML file); timestamp lines trim
them, as blanks part a time from its name.
A project that would be larger than 64 MB (the most the player and mmrk read) is
refused before anything is written, as is a project file name longer than 255 bytes.
What a round trip keeps: webvtt-chapters and ffmetadata keep every span to the
millisecond and the blanks around names (WebVTT drops marks of no length; ffmetadata
puts a space after a last "\"); timestamps keep only the starts, to the millisecond,
and trim the names; mpv-edl and xspf keep the play list's order and spans.

mmrk reads no file over 64 MB, nor anything that is not a regular file; a media file
given as CHAPTERS may be of any size (FFmpeg reads only what it needs of it).

Exit codes:
  0   done; check found nothing
  1   check found something; normalize had nothing to write (no sections); export
      wrote nothing but the format's header (no default group, no marks, no notes)
  2   FILE (or MEDIA, or CHAPTERS) is missing or cannot be read; CHAPTERS breaks its
      format; MEDIA's length is unknown where it is needed
  3   nothing written: the project exists (new without --force), the player would not
      find MEDIA by the project's name, the project would be past 64 MB or its file
      name past 255 bytes, a play list would name media outside the project's folder,
      or OUT or PROJECT cannot be written (or is no regular file)
  64  wrong command line (-o naming the project or its media, too)
)help";

// Every string of a JSON value with its lone surrogates replaced: the output is always valid
// UTF-8 and never holds an unpaired "\ud800" escape.
QJsonValue Clean(const QJsonValue& aValue) {
  if (aValue.isString()) return ReplaceLoneSurrogates(aValue.toString());
  if (aValue.isArray()) {
    QJsonArray array;
    for (const QJsonValue& item : aValue.toArray())
      array.append(Clean(item));
    return array;
  }
  if (aValue.isObject()) {
    QJsonObject object;
    const QJsonObject source = aValue.toObject();
    for (auto it = source.begin(); it != source.end(); ++it)
      object[ReplaceLoneSurrogates(it.key())] = Clean(it.value());
    return object;
  }
  return aValue;
}

class TTool {
public:
  TTool(QByteArray& aOut, QByteArray& aErr) : FOut(aOut), FIo(aOut, aErr) {}

  int Run(const QStringList& aArgs) {
    if (aArgs.isEmpty()) return Usage(QStringLiteral("no command given"));
    const QString command = aArgs[0];
    if (command == QStringLiteral("--help") || command == QStringLiteral("-h") ||
        command == QStringLiteral("help")) {
      FOut += HelpText;
      return meOk;
    }
    if (command == QStringLiteral("--version")) {
      FOut += "mmrk " OD_VERSION "\n";
      return meOk;
    }
    QStringList rest = aArgs.mid(1);
    if (command == QStringLiteral("export")) return RunExport(FIo, rest);
    if (command == QStringLiteral("new")) return RunNew(FIo, rest);
    bool json = false;
    if (command == QStringLiteral("show") && !rest.isEmpty() &&
        rest[0] == QStringLiteral("--json")) {
      json = true;
      rest.removeFirst();
    }
    if (rest.size() != 1) return Usage(QStringLiteral("give one FILE"));
    const QString file = rest[0];
    if (command == QStringLiteral("show")) return Show(file, json);
    if (command == QStringLiteral("normalize")) return Normalize(file);
    if (command == QStringLiteral("check")) return Check(file);
    return Usage(QStringLiteral("unknown command ") + Quoted(command));
  }

private:
  void Out(const QString& aLine) { FIo.Out(aLine); }
  void Err(const QString& aLine) { FIo.Err(aLine); }
  int Usage(const QString& aWhy) { return FIo.Usage(aWhy); }
  int Unreadable(const QString& aFile, const QString& aWhy) { return FIo.Unreadable(aFile, aWhy); }

  int Show(const QString& aFile, bool aJson) {
    TReadProject read;
    QString error;
    if (!read.Open(aFile, error)) return Unreadable(aFile, error);
    TMarkProject& project = *read.FProject;
    if (aJson)
      FOut += QJsonDocument(Clean(Json(project)).toObject()).toJson(QJsonDocument::Indented);
    else
      ShowText(project, QFileInfo(aFile).fileName());
    return meOk;
  }

  static QJsonObject Json(TMarkProject& aProject) {
    QJsonObject root;
    root[QStringLiteral("section")] = aProject.iSection();
    root[QStringLiteral("mediaFileName")] = aProject.iMediaFileName();
    root[QStringLiteral("mediaFileExt")] = aProject.iMediaFileExt();
    root[QStringLiteral("mediaFilePath")] = aProject.iMediaFilePath();
    root[QStringLiteral("text")] = QJsonArray::fromStringList(aProject.iText());
    root[QStringLiteral("hasContent")] = aProject.iHasContent();
    root[QStringLiteral("defaultGroup")] = aProject.GetMarkGroupDefault();
    QJsonArray marks;
    for (int i = 0; aProject.GetMark(i); ++i) {
      const TMark& mark = *aProject.iMark();
      marks.append(QJsonObject{{QStringLiteral("track"), mark.iTrack()},
                               {QStringLiteral("name"), mark.iNome()},
                               {QStringLiteral("pointIni"), mark.iPointIni()},
                               {QStringLiteral("pointFim"), mark.iPointFim()},
                               {QStringLiteral("timeIni"), mark.iTimeIni()},
                               {QStringLiteral("timeFim"), mark.iTimeFim()},
                               {QStringLiteral("duration"), mark.iDuration()},
                               {QStringLiteral("text"), QJsonArray::fromStringList(mark.iText())}});
    }
    root[QStringLiteral("marks")] = marks;
    QJsonArray groups;
    for (int i = 0; aProject.GetMarkGroup(i); ++i) {
      const TMarkGroup& group = *aProject.iMarkGroup();
      groups.append(
          QJsonObject{{QStringLiteral("name"), group.iName()},
                      {QStringLiteral("default"), group.iDefault()},
                      {QStringLiteral("marks"), QJsonArray::fromStringList(group.iMarks())}});
    }
    root[QStringLiteral("groups")] = groups;
    QJsonArray notes;
    for (int i = 0; aProject.GetPointNote(i); ++i) {
      const TPointNote& note = *aProject.iPointNote();
      QJsonArray links;
      for (int k = 0; k < note.iLinkCount(); ++k) {
        const TPointNoteLink& link = *note.LinkAt(k);
        links.append(QJsonObject{{QStringLiteral("name"), link.iNomeExibicao()},
                                 {QStringLiteral("link"), link.iLink()},
                                 {QStringLiteral("markName"), link.iMarkName()},
                                 {QStringLiteral("type"), link.GetTypeStr()},
                                 {QStringLiteral("autoOpen"), link.iAutoOpen()}});
      }
      notes.append(QJsonObject{{QStringLiteral("name"), note.iName()},
                               {QStringLiteral("pointIni"), note.iPointIni()},
                               {QStringLiteral("pointFim"), note.iPointFim()},
                               {QStringLiteral("timeIni"), note.iTimeIni()},
                               {QStringLiteral("timeFim"), note.iTimeFim()},
                               {QStringLiteral("text"), QJsonArray::fromStringList(note.iText())},
                               {QStringLiteral("links"), links}});
    }
    root[QStringLiteral("notes")] = notes;
    return root;
  }

  void Lines(const QStringList& aText, const QString& aIndent) {
    for (const QString& line : aText)
      Out(aIndent + line);
  }

  static QString Span(const QString& aIni, const QString& aFim, int aPointIni, int aPointFim) {
    return QStringLiteral("%1 - %2  (%3 - %4 ms)")
        .arg(aIni, aFim, QString::number(aPointIni), QString::number(aPointFim));
  }

  void ShowText(TMarkProject& aProject, const QString& aFileName) {
    Out(QStringLiteral("Project  ") + aFileName);
    Out(QStringLiteral("Section  ") + aProject.iSection());
    Out(QStringLiteral("Media    ") + aProject.iMediaFileName() + u'.' + aProject.iMediaFileExt() +
        QStringLiteral("   folder: ") + Quoted(aProject.iMediaFilePath()));
    Out(QStringLiteral("Default group  ") + aProject.GetMarkGroupDefault());
    if (!aProject.iText().isEmpty()) {
      Out(QStringLiteral("Description"));
      Lines(aProject.iText(), QStringLiteral("    "));
    }
    Out(QString());
    Out(QStringLiteral("Marks (%1)").arg(aProject.iCountMarks()));
    for (int i = 0; aProject.GetMark(i); ++i) {
      const TMark& mark = *aProject.iMark();
      Out(QStringLiteral("  %1. %2   %3, duration %4")
              .arg(mark.iTrack())
              .arg(mark.iNome(),
                   Span(mark.iTimeIni(), mark.iTimeFim(), mark.iPointIni(), mark.iPointFim()),
                   mark.iDuration()));
      Lines(mark.iText(), QStringLiteral("      "));
    }
    Out(QString());
    Out(QStringLiteral("Groups (%1)").arg(aProject.iCountGroups()));
    for (int i = 0; aProject.GetMarkGroup(i); ++i) {
      const TMarkGroup& group = *aProject.iMarkGroup();
      Out(QStringLiteral("  ") + group.iName() +
          (group.iDefault() ? QStringLiteral(" (default)") : QString()) + QStringLiteral(": ") +
          group.iMarks().join(QStringLiteral(", ")));
    }
    Out(QString());
    Out(QStringLiteral("Point notes (%1)").arg(aProject.iCountNotes()));
    for (int i = 0; aProject.GetPointNote(i); ++i) {
      const TPointNote& note = *aProject.iPointNote();
      Out(QStringLiteral("  ") + note.iName() + QStringLiteral("   ") +
          Span(note.iTimeIni(), note.iTimeFim(), note.iPointIni(), note.iPointFim()));
      Lines(note.iText(), QStringLiteral("      "));
      for (int k = 0; k < note.iLinkCount(); ++k) {
        const TPointNoteLink& link = *note.LinkAt(k);
        QString target = link.iLink();
        if (link.iType() == pnltMarca)
          target += QStringLiteral(" / mark ") + Quoted(link.iMarkName());
        Out(QStringLiteral("      -> %1 %2: %3%4")
                .arg(link.GetTypeStr(), Quoted(link.iNomeExibicao()), target,
                     link.iAutoOpen() ? QStringLiteral("   (opens by itself)") : QString()));
      }
    }
  }

  int Normalize(const QString& aFile) {
    TPrivateCopy copy;
    QString error;
    if (!copy.Make(aFile, error)) return Unreadable(aFile, error);
    TManager manager(copy.iPath(), true);
    manager.SetiSaveOnFree(false);
    // What a save writes, as the store makes it, without writing it anywhere first.
    const QByteArray bytes = manager.Rendered();
    if (bytes.isEmpty()) {
      Err(Quoted(aFile) +
          QStringLiteral(" holds no section: the script store would write nothing"));
      return meFindings;
    }
    FOut += bytes;
    return meOk;
  }

  int Check(const QString& aFile) {
    TReadProject read;
    QString error;
    if (!read.Open(aFile, error)) return Unreadable(aFile, error);
    TMarkProject& project = *read.FProject;
    const QString path = QFileInfo(aFile).absoluteFilePath();
    const QString folder = QFileInfo(path).absolutePath();
    QStringList findings;

    const TReadStop stop = project.iMarkFile()->ReadStop();
    if (stop.isShort())
      findings << QStringLiteral("the file is cut short: reading stopped at line %1 of %2, and "
                                 "nothing after it was read (the player warns that the project "
                                 "is incomplete)")
                      .arg(stop.FLine)
                      .arg(stop.FLineCount);
    if (!ProjectNameOk(path))
      findings << QStringLiteral("file name %1 fails the player's name check: \"%2\"")
                      .arg(Quoted(QFileInfo(path).fileName()), ProjectNameMessage());
    bool hasSection = false;
    for (const QString& section : read.FSections)
      hasSection = hasSection || SameTextAscii(section, project.iSection());
    if (!hasSection)
      findings << QStringLiteral("no section %1, which this file name calls for: the media "
                                 "fields and description are empty (was the file renamed?)")
                      .arg(Quoted(project.iSection()));
    const QString media = MediaFullNameFor(path, project.iMediaFileExt());
    if (!MediaExtOk(project.iMediaFileExt()))
      findings << QStringLiteral("the media extension %1 names no file beside the project (it "
                                 "holds a \"/\" or a NUL): the player refuses the project: \"%2\"")
                      .arg(Quoted(project.iMediaFileExt()), MediaExtMessage());
    else if (!QFileInfo(media).isFile())
      findings << QStringLiteral("media file %1 is not beside the project: \"%2\"")
                      .arg(Quoted(media), MediaNotFoundMessage());
    const QString copyProblem = WorkingCopyProblem(path);
    if (!copyProblem.isEmpty())
      findings << QStringLiteral("no working copy can be made beside the project (%1): the "
                                 "player will make it in the cache folder")
                      .arg(copyProblem);

    // The player reads a number that does not fit as 0, silently.
    findings += NumberFindings(*project.iMarkFile());

    for (int i = 0; project.GetMark(i); ++i) {
      const TMark& mark = *project.iMark();
      if (mark.iPointIni() < 0 || mark.iPointFim() < 0)
        findings << QStringLiteral("mark %1 lies at a negative time (%2 - %3 ms)")
                        .arg(Quoted(mark.iNome()), QString::number(mark.iPointIni()),
                             QString::number(mark.iPointFim()));
    }
    const QString defaultGroup = project.GetMarkGroupDefault();
    if (defaultGroup != NoneText && project.iMarkGroup()) {
      // The player plays the marks of the first default group, each found by its name.
      const QStringList marks = project.iMarkGroup()->iMarks();
      for (const QString& name : marks) {
        if (!project.GetMark(name)) continue;
        const TMark& mark = *project.iMark();
        if (mark.iPointFim() < mark.iPointIni())
          findings << QStringLiteral("mark %1 of the default group %2 ends at %3 ms, before "
                                     "its start at %4 ms")
                          .arg(Quoted(mark.iNome()), Quoted(defaultGroup),
                               QString::number(mark.iPointFim()),
                               QString::number(mark.iPointIni()));
      }
    }

    for (int i = 0; project.GetMarkGroup(i); ++i) {
      const TMarkGroup& group = *project.iMarkGroup();
      for (const QString& name : group.iMarks())
        if (!project.HasMark(name))
          findings << QStringLiteral("group %1 lists %2, which is no mark of the project")
                          .arg(Quoted(group.iName()), Quoted(name));
    }

    for (int i = 0; project.GetPointNote(i); ++i) {
      const TPointNote& note = *project.iPointNote();
      const QString what = QStringLiteral("point note ") + Quoted(note.iName());
      if (note.iPointFim() < note.iPointIni())
        findings << QStringLiteral("%1 ends at %2 ms, before its start at %3 ms")
                        .arg(what, QString::number(note.iPointFim()),
                             QString::number(note.iPointIni()));
      if (note.iPointIni() < 0 || note.iPointFim() < 0)
        findings << QStringLiteral("%1 lies at a negative time (%2 - %3 ms)")
                        .arg(what, QString::number(note.iPointIni()),
                             QString::number(note.iPointFim()));
      for (int k = 0; k < note.iLinkCount(); ++k) {
        const TPointNoteLink& link = *note.LinkAt(k);
        const QString problem = LinkProblem(link, folder);
        if (!problem.isEmpty())
          findings
              << QStringLiteral("%1, link %2: %3").arg(what, Quoted(link.iNomeExibicao()), problem);
      }
    }

    findings += SkippedLinkFindings(*project.iMarkFile());

    for (const QString& finding : findings)
      Out(finding);
    if (findings.isEmpty()) {
      Out(QStringLiteral("OK: nothing found"));
      return meOk;
    }
    Out(QStringLiteral("%1 finding(s)").arg(findings.size()));
    return meFindings;
  }

  // Why the player cannot make its working copy beside aPath, or an empty text. Nothing is
  // written to find out.
  static QString WorkingCopyProblem(const QString& aPath) {
    const QFileInfo info(aPath);
    if (QFile::encodeName(info.fileName() + QStringLiteral(".jv001")).size() > 255)
      return QStringLiteral("the name is too long for its copies");
    if (access(QFile::encodeName(info.absolutePath()).constData(), W_OK) != 0)
      return QStringLiteral("the folder cannot be written");
    return {};
  }

  // Whose key a key line of the file is, in the user's words.
  static QString Owner(const QString& aSection, const QString& aHeader) {
    const QString kind = GetToken(aSection, 1, QStringLiteral("@"));
    const QString name = GetToken(aSection, 2, QStringLiteral("@"));
    if (kind == QStringLiteral("PointNote"))
      return aHeader.isEmpty() || aHeader == QStringLiteral("Info")
                 ? QStringLiteral("point note ") + Quoted(name)
                 : QStringLiteral("point note %1, link header %2")
                       .arg(Quoted(name), Quoted(aHeader));
    const QString headerKind = GetToken(aHeader, 1, QStringLiteral("@"));
    const QString headerName = GetToken(aHeader, 2, QStringLiteral("@"));
    if (headerKind == QStringLiteral("Mark")) return QStringLiteral("mark ") + Quoted(headerName);
    if (headerKind == QStringLiteral("Grupo"))
      return QStringLiteral("group header ") + Quoted(aHeader);
    return aHeader.isEmpty()
               ? QStringLiteral("section ") + Quoted(aSection)
               : QStringLiteral("section %1, header %2").arg(Quoted(aSection), Quoted(aHeader));
  }

  // Integer and real values that do not convert (a number past 32 bits, a word): the store
  // drops such a key, and the player reads it as 0 without a word.
  static QStringList NumberFindings(const TManager& aFile) {
    QStringList findings;
    for (const TUnreadKey& key : aFile.UnreadKeys())
      if (key.FType == kInt || key.FType == kReal)
        findings << QStringLiteral("%1, key %2: %3 is no %4, the player reads 0")
                        .arg(Owner(key.FSection, key.FHeader), Quoted(key.FKey), Quoted(key.FValue),
                             key.FType == kInt ? QStringLiteral("32-bit integer")
                                               : QStringLiteral("number"));
    return findings;
  }

  // Link headers the player passes over: one named "None" (its keys belong to the note), and
  // one whose "Nome" is "None" in any letter case.
  static QStringList SkippedLinkFindings(TManager& aFile) {
    QStringList findings;
    for (const QString& section : aFile.GetSections()) {
      if (GetToken(section, 1, QStringLiteral("@")) != QStringLiteral("PointNote")) continue;
      const QString note =
          QStringLiteral("point note ") + Quoted(GetToken(section, 2, QStringLiteral("@")));
      for (const QString& header : aFile.GetHeaders(section)) {
        if (header == QStringLiteral("Info")) continue;
        if (header == NoneText) {
          findings << QStringLiteral("%1: a link header named \"None\" is skipped by the player")
                          .arg(note);
          continue;
        }
        const QString name = aFile.ReadStr(section, QStringLiteral("Nome"), QString(), header);
        if (AsciiUpper(name) == QStringLiteral("NONE"))
          findings << QStringLiteral("%1, link header %2: named %3, the player skips it")
                          .arg(note, Quoted(header), Quoted(name));
      }
    }
    return findings;
  }

  QString LinkProblem(const TPointNoteLink& aLink, const QString& aFolder) {
    const QString target = ResolveLinkTarget(aLink.iLink(), aFolder);
    switch (aLink.iType()) {
    case pnltURL:
      return LinkRefusal(pnltURL, aLink.iLink());
    case pnltFile:
      return LinkRefusal(pnltFile, target);
    case pnltFolder:
      if (QFileInfo(target).isDir()) return {};
      return QStringLiteral("folder %1 not found").arg(Quoted(target));
    case pnltMarca: {
      const QString refusal = LinkRefusal(pnltMarca, target);
      if (!refusal.isEmpty()) return refusal;
      const TLinkedProject& other = Linked(target);
      if (!other.FError.isEmpty())
        return QStringLiteral("project %1 cannot be read: %2").arg(Quoted(target), other.FError);
      if (!other.FMarks.contains(AsciiUpper(aLink.iMarkName())))
        return QStringLiteral("project %1 has no mark %2")
            .arg(Quoted(target), Quoted(aLink.iMarkName()));
      return {};
    }
    case pnltNone:
      break;
    }
    return QStringLiteral("no kind (\"Tipo\"): following it does nothing");
  }

  // A project that links point to, read once however many links point into it: why it cannot
  // be read, or the names of its marks (ASCII letters upper-cased, as lookups fold them).
  struct TLinkedProject {
    QString FError;
    QSet<QString> FMarks;
  };

  const TLinkedProject& Linked(const QString& aTarget) {
    const QFileInfo info(aTarget);
    const QString canonical = info.canonicalFilePath();
    const QString key = canonical.isEmpty() ? info.absoluteFilePath() : canonical;
    auto found = FLinked.find(key);
    if (found != FLinked.end()) return *found;
    // Only the names of its marks count here: they are read without building the project.
    TLinkedProject linked;
    QStringList names;
    const TFileCheck read = ReadMarkNames(aTarget, names);
    linked.FError = CheckText(read, aTarget);
    for (const QString& name : names)
      linked.FMarks.insert(AsciiUpper(name));
    return *FLinked.insert(key, linked);
  }

  QByteArray& FOut;
  TToolIo FIo;
  QHash<QString, TLinkedProject> FLinked; // by canonical path
};

} // namespace

int RunMmrk(const QStringList& aArgs, QByteArray& aOut, QByteArray& aErr) {
  return TTool(aOut, aErr).Run(aArgs);
}

} // namespace od
