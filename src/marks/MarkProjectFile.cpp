// How a mark project lies in its script file, and the project's life around the file.
//
// The project section ("Project@" + project name) holds the media fields and the description;
// the marks section holds one header per mark ("Mark@" + name) and per group ("Grupo@" +
// name); every point note has a section of its own ("PointNote@" + name) with an "Info"
// header and one header per link ("Link@" + display name). Reads go through the script
// manager, which adds whatever the file lacks with its default, so a project that is read
// and saved carries the whole schema.

#include "MarkProject.h"
#include "ProjectFiles.h"
#include "common/ErrorLog.h"
#include "common/TextUtils.h"
#include "script/TManager.h"

#include <QFileInfo>
#include <QHash>

namespace od {

namespace {

const QString MarksSection = QStringLiteral("Mark@Minhas Marcas");
const QString MarkPrefix = QStringLiteral("Mark@");
const QString GroupPrefix = QStringLiteral("Grupo@");
const QString NotePrefix = QStringLiteral("PointNote@");
const QString LinkPrefix = QStringLiteral("Link@");
const QString Info = QStringLiteral("Info");
const QString At = QStringLiteral("@");

const QString KMediaFileName = QStringLiteral("MediaFileName");
const QString KMediaFileExt = QStringLiteral("MediaFileExt");
const QString KMediaFilePath = QStringLiteral("MediaFilePath");
const QString KTexto = QStringLiteral("Texto");
const QString KTrack = QStringLiteral("Track");
const QString KNome = QStringLiteral("Nome");
const QString KPointIni = QStringLiteral("PointIni");
const QString KPointFim = QStringLiteral("PointFim");
const QString KTimeIni = QStringLiteral("TimeIni");
const QString KTimeFim = QStringLiteral("TimeFim");
const QString KDuration = QStringLiteral("Duration");
const QString KDefault = QStringLiteral("Default");
const QString KLink = QStringLiteral("Link");
const QString KMarkName = QStringLiteral("MarkName");
const QString KTipo = QStringLiteral("Tipo");
const QString KAutoOpen = QStringLiteral("AutoOpen");

// The kind of a header or section is the text before its first "@", compared exactly.
QString KindOf(const QString& aName) {
  return GetToken(aName, 1, At);
}
QString NameOf(const QString& aName) {
  return GetToken(aName, 2, At);
}

// Typed reads at the end of their element. The store never throws: a stored value that
// cannot be converted (a text where a number belongs) was left out when the file was read, so
// the read gives the default and a damaged file still opens.
//
// The texts read are copies of the model's own, not shared with the script: a reader that
// frees the script once the model is read (MFClose) gets all of its memory back.
struct TReader {
  TManager& FFile;
  static QString Own(QString aText) {
    aText.detach();
    return aText;
  }
  QString Str(const QString& aSection, const QString& aKey, const QString& aDefault,
              const QString& aHeader) {
    return Own(FFile.ReadStr(aSection, aKey, aDefault, aHeader, ipEnd));
  }
  int Int(const QString& aSection, const QString& aKey, const QString& aHeader) {
    return FFile.ReadInt(aSection, aKey, 0, aHeader, ipEnd);
  }
  bool Bool(const QString& aSection, const QString& aKey, const QString& aHeader) {
    return FFile.ReadBool(aSection, aKey, false, aHeader, ipEnd);
  }
  QStringList Mult(const QString& aSection, const QString& aHeader) {
    QStringList lines;
    FFile.ReadMult(lines, KTexto, aSection, aHeader, ipEnd, false, QString());
    for (QString& line : lines)
      line.detach();
    return lines;
  }
  // The span of a mark or a point note.
  void Span(TTimedItem& aItem, const QString& aSection, const QString& aHeader) {
    aItem.SetiPointIni(Int(aSection, KPointIni, aHeader));
    aItem.SetiPointFim(Int(aSection, KPointFim, aHeader));
    aItem.SetiTimeIni(Str(aSection, KTimeIni, QString(), aHeader));
    aItem.SetiTimeFim(Str(aSection, KTimeFim, QString(), aHeader));
  }
};

// Writes the span of a mark or a point note; false when a value does not fit.
bool WriteSpan(TManager& aFile, const TTimedItem& aItem, const QString& aSection,
               const QString& aHeader) {
  bool ok = aFile.WriteInt(aSection, KPointIni, aItem.iPointIni(), ipEnd, aHeader);
  ok = aFile.WriteInt(aSection, KPointFim, aItem.iPointFim(), ipEnd, aHeader) && ok;
  ok = aFile.WriteStr(aSection, KTimeIni, aItem.iTimeIni(), ipEnd, aHeader) && ok;
  ok = aFile.WriteStr(aSection, KTimeFim, aItem.iTimeFim(), ipEnd, aHeader) && ok;
  return ok;
}

} // namespace

TMarkProject::TMarkProject(const QString& aFullFileName)
    : TMarkProject(aFullFileName, std::make_unique<TManager>(aFullFileName, true)) {}

TMarkProject::TMarkProject(const QString& aFullFileName, std::unique_ptr<TManager> aFile)
    : FSection(MarkProjectSection(aFullFileName)), FMarkFileName(aFullFileName),
      FMarkFile(std::move(aFile)) {}

TMarkProject::~TMarkProject() {
  // The file may be gone (a working copy deleted by its owner): writing back would only
  // bring it back, so nothing is written then.
  const bool fileThere = QFileInfo::exists(FMarkFileName);
  bool written = true;
  try {
    if (FSave && fileThere && FMarkFile && !MFWrite()) {
      written = false;
      ExceptionLog.Log(QStringLiteral("MarkProject - Destroy - erro ao Escrever"));
    }
  } catch (...) {
    written = false;
    ExceptionLog.Log(QStringLiteral("MarkProject - Destroy - erro ao Escrever"));
  }
  try {
    // A write that failed leaves the file as it was: the script is not saved behind it.
    if (FMarkFile && (!FSave || !fileThere || !written)) FMarkFile->SetiSaveOnFree(false);
    MFFree();
    Release();
  } catch (...) {
    ExceptionLog.Log(QStringLiteral("MarkProject - Destroy - Erro ao liberar variáveis"));
  }
}

void TMarkProject::Release() {
  FMark = nullptr;
  FMarkGroup = nullptr;
  FPointNote = nullptr;
  FPointNotes.clear();
  FMarkGroups.clear();
  FMarks.clear();
  FNoteNames.Clear();
  FGroupNames.Clear();
  FMarkNames.Clear();
  FText.clear();
  FMarcas.clear();
  FGrupos.clear();
  FPointNotesList.clear();
  FPNInis.clear();
  FPNFins.clear();
}

void TMarkProject::MFOpen() {
  if (!FMarkFile) FMarkFile = std::make_unique<TManager>(FMarkFileName, true);
}

void TMarkProject::MFFree() {
  FMarkFile.reset();
}

std::unique_ptr<TManager> TMarkProject::MFClose() {
  FSave = false;
  if (FMarkFile) FMarkFile->SetiSaveOnFree(false);
  return std::move(FMarkFile);
}

void TMarkProject::MFread() {
  MFOpen();
  TReader read{*FMarkFile};
  const QString mediaFileName = read.Str(FSection, KMediaFileName, QString(), NoneText);
  const QString mediaFileExt = read.Str(FSection, KMediaFileExt, QString(), NoneText);
  const QString mediaFilePath = read.Str(FSection, KMediaFilePath, QString(), NoneText);
  const QStringList text = read.Mult(FSection, NoneText);
  std::vector<std::unique_ptr<TMark>> marks;
  std::vector<std::unique_ptr<TMarkGroup>> groups;
  std::vector<std::unique_ptr<TPointNote>> notes;
  ReadMarks(marks);
  ReadGroups(groups);
  ReadPointNotes(notes);

  // Everything is read: the model takes it at once. Index cursors stand on the last item
  // read; no item is selected.
  FMediaFileName = mediaFileName;
  FMediaFileExt = mediaFileExt;
  FMediaFilePath = mediaFilePath;
  FText = text;
  FMark = nullptr;
  FMarkGroup = nullptr;
  FPointNote = nullptr;
  FMarks = std::move(marks);
  FMarkGroups = std::move(groups);
  FPointNotes = std::move(notes);
  IndexAllNames();
  FMarkIndex = std::max(0, iCountMarks() - 1);
  FMarkGroupIndex = std::max(0, iCountGroups() - 1);
  FPointNoteIndex = std::max(0, iCountNotes() - 1);
  GetPointNotesIniFim();
  GetMarcas();
  FHasContent = iCountMarks() > 0 || iCountNotes() > 0;
}

TFileCheck ReadMarkNames(const QString& aPath, QStringList& aNames) {
  aNames.clear();
  QByteArray bytes;
  const TFileCheck check = ReadRegularFile(aPath, bytes);
  if (check != TFileCheck::fcOk) return check;
  const QStringList lines = SplitLines(DecodeText(bytes));
  bytes = QByteArray();
  for (const QString& header : ScriptHeaders(lines, MarksSection))
    if (KindOf(header) == QStringLiteral("Mark")) aNames.append(NameOf(header));
  return check;
}

void TMarkProject::ReadMarks(std::vector<std::unique_ptr<TMark>>& aMarks) {
  TReader read{*FMarkFile};
  for (const QString& header : FMarkFile->GetHeaders(MarksSection)) {
    if (KindOf(header) != QStringLiteral("Mark")) continue;
    auto mark = std::make_unique<TMark>(NameOf(header));
    mark->SetiTrack(read.Int(MarksSection, KTrack, header));
    read.Span(*mark, MarksSection, header);
    mark->SetiDuration(read.Str(MarksSection, KDuration, QString(), header));
    mark->putText(read.Mult(MarksSection, header));
    aMarks.push_back(std::move(mark));
  }
}

void TMarkProject::ReadGroups(std::vector<std::unique_ptr<TMarkGroup>>& aGroups) {
  TReader read{*FMarkFile};
  for (const QString& header : FMarkFile->GetHeaders(MarksSection)) {
    if (KindOf(header) != QStringLiteral("Grupo")) continue;
    // The group's name is its "Nome" key, not its header.
    auto group = std::make_unique<TMarkGroup>(read.Str(MarksSection, KNome, QString(), header));
    group->SetiDefault(read.Bool(MarksSection, KDefault, header));
    group->PutMarks(read.Mult(MarksSection, header));
    aGroups.push_back(std::move(group));
  }
}

void TMarkProject::ReadPointNotes(std::vector<std::unique_ptr<TPointNote>>& aNotes) {
  TReader read{*FMarkFile};
  const QString baseFolder = iBaseFolder();
  for (const QString& section : FMarkFile->GetSections()) {
    if (KindOf(section) != QStringLiteral("PointNote")) continue;
    auto note = std::make_unique<TPointNote>(NameOf(section));
    for (const QString& header : FMarkFile->GetHeaders(section)) {
      if (header == Info) {
        note->SetiName(read.Str(section, KNome, Info, header));
        read.Span(*note, section, header);
        note->putText(read.Mult(section, header));
        continue;
      }
      // A header named exactly "None" cannot be addressed (that name means the section
      // itself) and holds nothing: the reader put its keys into the section.
      if (header == NoneText) continue;
      const QString name = read.Str(section, KNome, QString(), header);
      if (AsciiUpper(name) == QStringLiteral("NONE")) continue;
      note->LinkCreate(name);
      TPointNoteLink* link = note->iLink();
      link->SetiLink(read.Str(section, KLink, QString(), header));
      link->SetiMarkName(read.Str(section, KMarkName, QString(), header));
      link->SetiAutoOpen(read.Bool(section, KAutoOpen, header));
      link->SetType(read.Str(section, KTipo, QString(), header));
      link->SetiBaseFolder(baseFolder);
    }
    aNotes.push_back(std::move(note));
  }
}

bool TMarkProject::MFWrite() {
  if (!FMarkFile) return false;
  TManager& file = *FMarkFile;
  bool ok = file.WriteStr(FSection, KMediaFileName, FMediaFileName, ipEnd, NoneText);
  ok = file.WriteStr(FSection, KMediaFileExt, FMediaFileExt, ipEnd, NoneText) && ok;
  ok = file.WriteStr(FSection, KMediaFilePath, FMediaFilePath, ipEnd, NoneText) && ok;
  ok = file.WriteMult(FText, KTexto, FSection, NoneText, ipEnd, false, QString()) && ok;
  ok = WriteMarks() && ok;
  ok = WriteGroups() && ok;
  ok = WritePointNotes() && ok;
  FHasContent = iCountMarks() > 0 || iCountNotes() > 0;
  // A value the file cannot hold as it is (see TManager) would read back as something else:
  // nothing is saved then, and the file stays as it was.
  if (!ok) return false;
  file.Save();
  return !file.Status().Has(stFileSaveFail);
}

bool TMarkProject::WriteMarks() {
  TManager& file = *FMarkFile;
  bool ok = true;
  QHash<QString, int> deleted; // names of deleted marks, by MarkRemovalKey, and how many
  for (size_t i = 0; i < FMarks.size(); ++i) {
    FMarkIndex = int(i);
    const TMark& mark = *FMarks[i];
    const QString header = MarkPrefix + mark.iNome();
    if (mark.isDeleted()) {
      file.RemoveHeader(MarksSection, header);
      ++deleted[MarkRemovalKey(mark.iNome())];
      continue;
    }
    ok = file.WriteInt(MarksSection, KTrack, mark.iTrack(), ipEnd, header) && ok;
    ok = file.WriteStr(MarksSection, KNome, mark.iNome(), ipEnd, header) && ok;
    ok = WriteSpan(file, mark, MarksSection, header) && ok;
    ok = file.WriteStr(MarksSection, KDuration, mark.iDuration(), ipEnd, header) && ok;
    ok = file.WriteMult(mark.iText(), KTexto, MarksSection, header, ipEnd, false, QString()) && ok;
  }
  // Groups written after this must no longer list the deleted marks: each deleted mark takes
  // one entry of its name from every group.
  for (const auto& group : FMarkGroups)
    group->RemoveMarks(deleted);
  return ok;
}

bool TMarkProject::WriteGroups() {
  TManager& file = *FMarkFile;
  bool ok = true;
  for (size_t i = 0; i < FMarkGroups.size(); ++i) {
    FMarkGroupIndex = int(i);
    const TMarkGroup& group = *FMarkGroups[i];
    const QString header = GroupPrefix + group.iName();
    if (group.isDeleted()) {
      file.RemoveHeader(MarksSection, header);
      continue;
    }
    ok = file.WriteStr(MarksSection, KNome, group.iName(), ipEnd, header) && ok;
    file.WriteBool(MarksSection, KDefault, group.iDefault(), ipEnd, header);
    ok =
        file.WriteMult(group.iMarks(), KTexto, MarksSection, header, ipEnd, false, QString()) && ok;
  }
  return ok;
}

bool TMarkProject::WritePointNotes() {
  TManager& file = *FMarkFile;
  bool ok = true;
  for (size_t i = 0; i < FPointNotes.size(); ++i) {
    FPointNoteIndex = int(i);
    TPointNote& note = *FPointNotes[i];
    const QString section = NotePrefix + note.iName();
    if (note.isDeleted()) {
      file.RemoveSection(section);
      continue;
    }
    ok = file.WriteStr(section, KNome, note.iName(), ipEnd, Info) && ok;
    ok = file.WriteMult(note.iText(), KTexto, section, Info, ipEnd, false, QString()) && ok;
    ok = WriteSpan(file, note, section, Info) && ok;
    // Links whose display names differ only in ASCII letter case share one header; the first
    // of them gives its values (and the link cursor stands on it, as a lookup by name leaves
    // it). Many links are looked up through a table of first positions.
    QHash<QString, int> firstOf;
    const bool manyLinks = note.iLinkCount() > 8;
    for (int k = 0; k < note.iLinkCount(); ++k) {
      if (manyLinks) {
        const QString key = AsciiUpper(note.LinkAt(k)->iNomeExibicao());
        auto first = firstOf.constFind(key);
        if (first == firstOf.constEnd()) first = firstOf.insert(key, k);
        note.GetLink(first.value());
      } else {
        note.GetLink(k);
        note.GetLink(note.iLink()->iNomeExibicao());
      }
      const TPointNoteLink& link = *note.iLink();
      const QString header = LinkPrefix + link.iNomeExibicao();
      if (link.isDeleted()) {
        file.RemoveHeader(section, header);
        continue;
      }
      if (link.iNomeExibicao().isEmpty()) continue;
      ok = file.WriteStr(section, KNome, link.iNomeExibicao(), ipEnd, header) && ok;
      ok = file.WriteStr(section, KLink, link.iLink(), ipEnd, header) && ok;
      ok = file.WriteStr(section, KMarkName, link.iMarkName(), ipEnd, header) && ok;
      ok = file.WriteStr(section, KTipo, link.GetTypeStr(), ipEnd, header) && ok;
      file.WriteBool(section, KAutoOpen, link.iAutoOpen(), ipEnd, header);
    }
  }
  return ok;
}

} // namespace od
