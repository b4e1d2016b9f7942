#include "Mmrk.h"

#include "common/TextUtils.h"
#include "marks/MarkProject.h"
#include "marks/ProjectFiles.h"
#include "script/TManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <memory>

namespace {

const char HelpText[] = R"(mmrk - look into a mark project file (.mmrk) without the player

Usage:
  mmrk show FILE          print the project readably
  mmrk show --json FILE   print the project as JSON (UTF-8)
  mmrk normalize FILE     print the file exactly as the script store saves it
  mmrk check FILE         report what would keep the project from playing well
  mmrk --help             print this text

mmrk never writes beside FILE: it reads the project from a private copy.

check looks at: the project's file name (as the player checks it when opening), the
project section its name calls for, the media file beside the project, group entries
that name no mark, point notes that end before they start, and link targets (web
addresses the player would refuse, missing files and folders, missing projects and
marks). Relative link targets are taken from the project's folder.

Exit codes:
  0   done; check found nothing
  1   check found something; normalize had nothing to write (no sections)
  2   FILE is missing or cannot be read
  64  wrong command line
)";

QString Quoted(const QString& aText) {
  return u'"' + aText + u'"';
}

// A readable file, or why not.
QString ReadProblem(const QString& aFile) {
  const QFileInfo info(aFile);
  if (!info.exists()) return QStringLiteral("no such file");
  if (info.isDir()) return QStringLiteral("it is a folder");
  // A device or a pipe could be endless.
  if (!info.isFile()) return QStringLiteral("not a regular file");
  QFile file(aFile);
  if (!file.open(QIODevice::ReadOnly)) return file.errorString();
  return {};
}

// A copy of a file in a private temporary folder, under the file's own name (the name gives
// the project section). Removed with the object.
class TPrivateCopy {
public:
  // False, with aError set, when the file cannot be read or copied.
  bool Make(const QString& aFile, QString& aError) {
    aError = ReadProblem(aFile);
    if (!aError.isEmpty()) return false;
    if (!FDir.isValid()) {
      aError = QStringLiteral("no temporary folder: ") + FDir.errorString();
      return false;
    }
    QFile source(aFile);
    FPath = FDir.filePath(QFileInfo(aFile).fileName());
    QFile copy(FPath);
    if (!source.open(QIODevice::ReadOnly) || !copy.open(QIODevice::WriteOnly)) {
      aError = source.isOpen() ? copy.errorString() : source.errorString();
      return false;
    }
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError) {
      aError = source.errorString();
      return false;
    }
    if (copy.write(bytes) != bytes.size() || !copy.flush()) {
      aError = copy.errorString();
      return false;
    }
    return true;
  }
  QString iPath() const { return FPath; }

private:
  QTemporaryDir FDir;
  QString FPath;
};

// A project read from a private copy; nothing is ever written back.
struct TReadProject {
  TPrivateCopy FCopy;
  std::unique_ptr<TMarkProject> FProject;
  QStringList FSections; // the file's sections before reading added any

  bool Open(const QString& aFile, QString& aError) {
    if (!FCopy.Make(aFile, aError)) return false;
    FProject = std::make_unique<TMarkProject>(FCopy.iPath());
    FProject->SetiSave(false);
    FSections = FProject->iMarkFile()->GetSections();
    FProject->MFread();
    return true;
  }
};

class TTool {
public:
  TTool(QByteArray& aOut, QByteArray& aErr) : FOut(aOut), FErr(aErr) {}

  int Run(const QStringList& aArgs) {
    if (aArgs.isEmpty()) return Usage(QStringLiteral("no command given"));
    const QString command = aArgs[0];
    if (command == QStringLiteral("--help") || command == QStringLiteral("-h") ||
        command == QStringLiteral("help")) {
      FOut += HelpText;
      return meOk;
    }
    QStringList rest = aArgs.mid(1);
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
  void Out(const QString& aLine) { FOut += (aLine + u'\n').toUtf8(); }
  void Err(const QString& aLine) { FErr += (QStringLiteral("mmrk: ") + aLine + u'\n').toUtf8(); }

  int Usage(const QString& aWhy) {
    Err(aWhy + QStringLiteral(" (see mmrk --help)"));
    return meUsage;
  }

  int Unreadable(const QString& aFile, const QString& aWhy) {
    Err(QStringLiteral("cannot read ") + Quoted(aFile) + QStringLiteral(": ") + aWhy);
    return meUnreadable;
  }

  int Show(const QString& aFile, bool aJson) {
    TReadProject read;
    QString error;
    if (!read.Open(aFile, error)) return Unreadable(aFile, error);
    TMarkProject& project = *read.FProject;
    if (aJson)
      FOut += QJsonDocument(Json(project)).toJson(QJsonDocument::Indented);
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
    return QStringLiteral("%1 - %2  (%3 - %4 ms)").arg(aIni, aFim).arg(aPointIni).arg(aPointFim);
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
    auto manager = std::make_unique<TManager>(copy.iPath(), true);
    manager->SetiSaveOnFree(false);
    if (manager->GetSections().isEmpty()) {
      Err(Quoted(aFile) +
          QStringLiteral(" holds no section: the script store would write nothing"));
      return meFindings;
    }
    manager->Save(copy.iPath());
    if (manager->Status().Has(stFileSaveFail)) {
      Err(QStringLiteral("the script store could not write the normalised file"));
      return meFindings;
    }
    manager.reset();
    QFile saved(copy.iPath());
    if (!saved.open(QIODevice::ReadOnly)) return Unreadable(copy.iPath(), saved.errorString());
    FOut += saved.readAll();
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
    if (!QFileInfo(media).isFile())
      findings << QStringLiteral("media file %1 is not beside the project: \"%2\"")
                      .arg(Quoted(media), MediaNotFoundMessage());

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
                        .arg(what)
                        .arg(note.iPointFim())
                        .arg(note.iPointIni());
      for (int k = 0; k < note.iLinkCount(); ++k) {
        const TPointNoteLink& link = *note.LinkAt(k);
        const QString problem = LinkProblem(link, folder);
        if (!problem.isEmpty())
          findings
              << QStringLiteral("%1, link %2: %3").arg(what, Quoted(link.iNomeExibicao()), problem);
      }
    }

    for (const QString& finding : findings)
      Out(finding);
    if (findings.isEmpty()) {
      Out(QStringLiteral("OK: nothing found"));
      return meOk;
    }
    Out(QStringLiteral("%1 finding(s)").arg(findings.size()));
    return meFindings;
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
    TLinkedProject linked;
    TReadProject other;
    if (other.Open(aTarget, linked.FError))
      for (int i = 0; other.FProject->GetMark(i); ++i)
        linked.FMarks.insert(AsciiUpper(other.FProject->iMark()->iNome()));
    return *FLinked.insert(key, linked);
  }

  QByteArray& FOut;
  QByteArray& FErr;
  QHash<QString, TLinkedProject> FLinked; // by canonical path
};

} // namespace

int RunMmrk(const QStringList& aArgs, QByteArray& aOut, QByteArray& aErr) {
  return TTool(aOut, aErr).Run(aArgs);
}
