#include "TManager.h"

#include "common/TextFile.h"
#include "script/Progress.h"
#include "script/ScriptCipher.h"
#include "script/ScriptFormat.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace od {

namespace {

// The format has no escapes: a line break inside a name or a value would end its line and
// could forge tags. It becomes a space.
QString OneLine(const QString& aText) {
  if (!aText.contains(u'\r') && !aText.contains(u'\n')) return aText;
  QString text = aText;
  text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  text.replace(u'\r', u' ');
  text.replace(u'\n', u' ');
  return text;
}

// Content lines of a block with line breaks inside become several lines.
QStringList ContentLines(const QStringList& aContent) {
  QStringList lines;
  lines.reserve(aContent.size());
  for (const QString& line : aContent) {
    if (!line.contains(u'\r') && !line.contains(u'\n')) {
      lines.append(line);
      continue;
    }
    QStringList parts = line.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    lines.append(parts);
  }
  return lines;
}

// Whether a name written on an opening line of aWord reads back as itself, as an element of
// aKind: the format has no escapes, so a name holding "=" loses its tail, and one holding
// another tag's pattern ("Mark@x<Key") turns its line into that tag.
bool NameHolds(const QString& aWord, TObjType aKind, const QString& aName) {
  if (aName.contains(u'=')) return false;
  const QString line = OpeningTag(aWord, aName);
  return LineKind(line) == aKind && TagName(line) == aName;
}

// Whether a section and header (None: the section itself) can be written as named.
bool PlaceHolds(const QString& aSection, const QString& aHeader) {
  return NameHolds(QStringLiteral("Section"), oSection, OneLine(aSection)) &&
         (aHeader == NoneText || NameHolds(QStringLiteral("Header"), oHeader, OneLine(aHeader)));
}

// Whether the lines of a block stay inside it: a line holding the closing pattern ends it.
bool LinesHold(const QStringList& aLines, QLatin1StringView aCloser) {
  for (const QString& line : aLines)
    if (line.contains(aCloser)) return false;
  return true;
}

// A write that the format could not read back as written is refused whole: nothing changes,
// the result is False and the status records stInvalid with the kind of write that failed.
bool Refuse(TStatusSet& aStatus, TStatus aWhat) {
  IncludeStatus(aStatus, stInvalid);
  IncludeStatus(aStatus, aWhat);
  return false;
}

const QLatin1StringView MultCloser("</Mult");
const QLatin1StringView CommentCloser("</Comment");

// The lines of a text as SplitLines cuts them (at CR LF, CR or LF, with no empty line after a
// last line break), one after the other, as views into the text: nothing is copied.
class TLineReader {
public:
  explicit TLineReader(QStringView aText) : FText(aText) {}
  bool AtEnd() const { return FAt >= FText.size(); }
  QStringView Next() {
    const qsizetype n = FText.size(), start = FAt;
    qsizetype i = start;
    while (i < n && FText[i] != u'\r' && FText[i] != u'\n')
      ++i;
    const QStringView line = FText.sliced(start, i - start);
    if (i < n && FText[i] == u'\r' && i + 1 < n && FText[i + 1] == u'\n') ++i;
    FAt = i < n ? i + 1 : n;
    return line;
  }

private:
  QStringView FText;
  qsizetype FAt = 0;
};

int CountLines(QStringView aText) {
  TLineReader reader(aText);
  int count = 0;
  for (; !reader.AtEnd(); reader.Next())
    ++count;
  return count;
}

} // namespace

// Marks the manager at work for the length of one public operation; an operation that finds it
// at work was called from the progress handler of another, and does nothing.
class TManager::TAtWork {
public:
  explicit TAtWork(TManager& aManager) : FManager(aManager) { ++FManager.FWorking; }
  ~TAtWork() { --FManager.FWorking; }
  TAtWork(const TAtWork&) = delete;
  TAtWork& operator=(const TAtWork&) = delete;

private:
  TManager& FManager;
};

TManager::TManager(const QString& aFileName, bool aLoad)
    : FFileName(aFileName), FLines(std::make_unique<TLineImage>()) {
  for (TStatus s : {stNoComment, stNoMults, stNoKeys, stNoSections, stNoHeaders, stCreating})
    IncludeStatus(FStatus, s);
  if (aLoad) {
    Load(aFileName);
    ExcludeStatus(FStatus, stCreating);
  }
}

TManager::~TManager() {
  if (FSaveOnFree && FWorking == 0) Save();
  FMySections.reset(); // its elements leave the image before the image goes
}

void TManager::Report(int aProgress, int aMax, const char* aPrefix, int aNumber) {
  ReportProgress(FOnProgress, aProgress, aMax, [&] {
    return QString::fromUtf8(aPrefix) + (aNumber >= 0 ? QString::number(aNumber) : QString());
  });
}

void TManager::EnsureDocument() {
  if (!FMySections) FMySections = std::make_unique<TMySections>(FLines.get());
}

// ---------------------------------------------------------------------------------------------
// Load, Save, Clear

void TManager::Load(const QString& aFileName, const QStringList* aLines) {
  if (FWorking) return;
  // Raw lines over a document, or another file: the current document is saved first, before
  // this load holds the manager.
  const bool another = aFileName != FFileName && aFileName != QStringLiteral("Self");
  if (aLines ? FStatus.Has(stHasSections) : another) Save();
  TAtWork working(*this);
  if (aLines) {
    FScript = *aLines;
    FFileName = aFileName;
    return;
  }
  if (another) {
    FMySections.reset();
    FLines->Clear();
    FFileName = aFileName;
    ExcludeStatus(FStatus, stFileLoadFail);
  }
  FScript.clear();
  FUnreadKeys.clear();
  FReadStop = {};
  FStopped = false;
  const auto stopAsked = [this] {
    FStopped = FStopped || (FStop && FStop->load(std::memory_order_relaxed));
    return FStopped;
  };
  // The file's text is read whole and its lines are looked at where they lie in it: only what
  // the document keeps of them (the content of blocks, the names) is copied out.
  QString text;
  // Only a progress handler needs the number of lines beforehand: it hears of every line.
  int count = -1;
  if (QFileInfo::exists(FFileName)) {
    QByteArray bytes;
    if (ReadRegularFile(FFileName, bytes) != TFileCheck::fcOk) {
      // The file is there but cannot be read: keep what we have, and never save over it.
      IncludeStatus(FStatus, stFileLoadFail);
      FUnreadable = FFileName;
      EnsureDocument();
      return;
    }
    // Stopped while the file was read or decoded: none of it goes into the document.
    if (!stopAsked()) text = DecodeText(bytes);
    bytes = QByteArray();
    if (stopAsked()) text.clear();
    if (FOnProgress && !text.isEmpty()) {
      count = CountLines(text);
      for (int i = 0; i < count; ++i)
        DoProgress(FOnProgress, i, count - 1, QStringLiteral("INI"));
    }
  }
  FMySections.reset();
  FLines->Clear();
  FMySections = std::make_unique<TMySections>(FLines.get());
  ExcludeStatus(FStatus, stFileLoadFail);
  FUnreadable.clear();
  if (!text.isEmpty()) {
    ParseScript(text, count);
    IncludeStatus(FStatus, stFileLoaded);
  }
}

void TManager::ParseScript(QStringView aText, int aCount) {
  TSectionIndex* section = nullptr;
  THeaderIndex* header = nullptr; // null: elements go to the section
  TObjType lastElement = oNone;
  // The number of lines, counted when first needed when it is not given (-1).
  int n = aCount;
  auto count = [&] {
    if (n < 0) n = CountLines(aText);
    return n;
  };
  TMySections& doc = *FMySections;
  TLineReader lines(aText);
  // Another thread asks the reading to stop (SetStopFlag): the flag is looked at before the
  // first line and then every kStopCheckLines lines read.
  int sinceCheck = kStopCheckLines - 1;
  auto stopAsked = [&] {
    if (!FStop || ++sinceCheck < kStopCheckLines) return false;
    sinceCheck = 0;
    FStopped = FStop->load(std::memory_order_relaxed);
    return FStopped;
  };

  auto body = [&]() { return header ? header->Elements() : section->Elements(); };
  // The names of keys and blocks repeat from header to header ("Nome", "Texto"...): each
  // distinct name is kept once and shared by every element that has it. The look-up itself
  // copies nothing.
  QSet<QString> names;
  auto shared = [&](QStringView aName) {
    const auto found = names.constFind(QString::fromRawData(aName.data(), aName.size()));
    return found != names.cend() ? *found : *names.insert(aName.toString());
  };
  // The section and header lines a key stands under, as the file spells them, for naming the
  // keys that are left out. A header line counts until a line that closes a header.
  QString fileSection, fileHeader;
  // A section line read and no line closing it yet: a file that ends so was cut short.
  bool sectionOpen = false;
  auto stopShort = [&](int aLine) { FReadStop = {aLine + 1, count()}; };

  // i is the number of the line read last.
  for (int i = 0; !lines.AtEnd() && !stopAsked(); ++i) {
    const QStringView line = lines.Next();
    Report(i, n - 1, "-> ", i);
    const TObjType kind = LineKind(line);
    switch (kind) {
    case oSection: {
      const QString name = TagName(line);
      fileSection = name;
      fileHeader.clear();
      sectionOpen = true;
      const int count = doc.CountSections();
      const int pos = count > 0 ? doc.Section(count - 1)->EndPos() + 1
                                : (FLines->Count() == 0 ? 0 : FLines->Count() - 1);
      // A repeated name creates nothing: what follows goes into the section already read.
      const int index = doc.IncSection(name, pos);
      section = index >= 0 ? doc.Section(index) : nullptr;
      header = nullptr;
      if (section) IncludeStatus(FStatus, stHasSections);
      lastElement = oSection;
      break;
    }
    case oHeader: {
      const QString name = TagName(line);
      fileHeader = name;
      if (!section) break;
      // A repeated name creates nothing: what follows goes into the header already read.
      const int index = section->IncHeader(name, section->EndPos());
      if (index >= 0) IncludeStatus(FStatus, stHasHeaders);
      // A header named "None" stays in the document, but its elements go to the section. The
      // name that counts is the one the header keeps: a repeated "NONE" after "None" is it too,
      // or the elements would land in a header that gives them away when read back.
      header =
          index >= 0 && section->Header(index)->ID() != NoneText ? section->Header(index) : nullptr;
      lastElement = oHeader;
      break;
    }
    case oKey: {
      if (!section) break;
      if (lines.AtEnd()) { // no value line: the key is dropped
        stopShort(i);
        break;
      }
      QStringView typePart, valuePart;
      SplitValueLine(lines.Next(), typePart, valuePart);
      const TKeyType type = KeyTypeOf(typePart);
      QVariant value;
      if (ValueOf(type, valuePart, value)) {
        const int pos = header ? header->KeyPos() : section->Position() + 1;
        body()->IncKey(type, shared(TagNameIn(line)), value, pos);
        IncludeStatus(FStatus, stHasKeys);
        lastElement = oKey;
      } else {
        FUnreadKeys.push_back({fileSection, fileHeader, TagName(line), type, valuePart.toString()});
      }
      ++i;
      break;
    }
    case oMult:
    case oComment: {
      // The lines up to the first that contains the closing pattern.
      const QLatin1StringView closer = kind == oMult ? MultCloser : CommentCloser;
      const int opening = i;
      QStringList content;
      bool closed = false;
      while (!closed && !lines.AtEnd() && !stopAsked()) {
        const QStringView next = lines.Next();
        ++i;
        closed = HoldsTag(next, closer);
        if (!closed) {
          Report(i, n - 1, "-> ", i);
          if (section) content.append(next.toString());
        }
      }
      if (FStopped) break;
      if (!closed) { // no closing line: the block is dropped and reading ends
        stopShort(opening);
        break;
      }
      if (section) {
        if (kind == oMult) {
          const int pos = header ? header->EndPos() : section->HeaderPos();
          body()->IncMult(shared(TagNameIn(line)), content, pos);
          IncludeStatus(FStatus, stHasMults);
        } else {
          // A second comment of the same element is dropped.
          const int pos = (header ? header->Position() : section->Position()) + 1;
          if (body()->SetComment(TagName(line), FLines.get(), content, pos))
            IncludeStatus(FStatus, stHasComment);
        }
        lastElement = kind;
      }
      break;
    }
    case oPoint:
    case oHeaderPoint:
    case oKeyPoint:
      if (!lines.AtEnd()) {
        lines.Next();
        ++i;
      }
      break;
    default:
      if (HoldsTag(line, QLatin1StringView("</Header"))) {
        header = nullptr;
        fileHeader.clear();
      }
      if (HoldsTag(line, QLatin1StringView("</Section"))) {
        header = nullptr;
        sectionOpen = false;
        if (lastElement == oKey || lastElement == oHeader)
          ReportProgress(FOnProgress, i, 100, [] { return QStringLiteral("Wait, Please!"); });
      }
      break;
    }
  }
  if (FStopped) return; // nothing of the file's end was seen: no read stop to tell
  if (sectionOpen && !FReadStop.isShort()) stopShort(count() - 1);
  if (FOnProgress) DoProgress(FOnProgress, n, 100, QStringLiteral("Wait, Please!"));
}

QStringList ScriptHeaders(const QStringList& aLines, const QString& aSection) {
  // The walk of ParseScript, keeping only the section lines and the header lines of the one
  // section: a repeated section or header name (ASCII letters folded) goes into the first,
  // which keeps the spelling read first.
  const QString wanted = AsciiUpper(aSection);
  QStringList headers;
  QSet<QString> seen;
  bool found = false;  // a section of the wanted name was read
  bool inside = false; // the lines belong to it
  bool inSection = false;
  const qsizetype n = aLines.size();
  qsizetype i = 0;
  while (i < n) {
    const QString& line = aLines[i];
    const TObjType kind = LineKind(line);
    switch (kind) {
    case oSection: {
      const QString name = TagName(line);
      inSection = true;
      inside = AsciiUpper(name) == wanted;
      if (inside && !found) {
        found = true;
        if (name != aSection) return {};
      }
      ++i;
      break;
    }
    case oHeader:
      if (inside) {
        const QString name = TagName(line);
        if (!seen.contains(AsciiUpper(name))) {
          seen.insert(AsciiUpper(name));
          headers.append(name);
        }
      }
      ++i;
      break;
    case oKey:
      if (!inSection) {
        ++i;
        break;
      }
      i = i + 1 >= n ? n : i + 2;
      break;
    case oMult:
    case oComment: {
      const QLatin1StringView closer(kind == oMult ? "</Mult" : "</Comment");
      qsizetype j = i + 1;
      while (j < n && !aLines[j].contains(closer))
        ++j;
      i = j >= n ? n : j + 1;
      break;
    }
    case oPoint:
    case oHeaderPoint:
    case oKeyPoint:
      i += 2;
      break;
    default:
      ++i;
      break;
    }
  }
  return headers;
}

void TManager::Save() {
  if (FWorking) {
    IncludeStatus(FStatus, stFileSaveFail);
    return;
  }
  TAtWork working(*this);
  FScript.clear();
  // Nothing to write, or a file that exists but could not be read (writing would lose it).
  if (!FMySections || FMySections->CountSections() == 0 || FFileName.isEmpty() ||
      FFileName == FUnreadable) {
    IncludeStatus(FStatus, stFileSaveFail);
    return;
  }
  IncludeStatus(FStatus, WriteFileAtomic(FFileName, Render()) ? stFileSaved : stFileSaveFail);
}

QByteArray TManager::Rendered() {
  if (FWorking || !FMySections || FMySections->CountSections() == 0) return {};
  TAtWork working(*this);
  return Render();
}

QByteArray TManager::Render() const {
  const TMySections& doc = *FMySections;
  // Windows-1252 when every character fits; otherwise UTF-8 with a byte-order mark, which the
  // reader recognises, so no character is lost (TScriptOut).
  TScriptOut out;
  if (doc.SectionExists(NoticeSectionName) < 0)
    for (const QString& line : NoticeLines())
      out.Line(line);
  const int last = doc.CountSections() - 1;
  for (int i = 0; i <= last; ++i) {
    TSectionIndex& section = *doc.Section(i);
    ReportProgress(FOnProgress, i, last,
                   [&] { return QStringLiteral("Seção --> ") + section.ID(); });
    section.MountScript(out);
  }
  out.Line(TrailerLine);
  return out.TakeBytes();
}

void TManager::Clear() {
  if (FWorking) return;
  TAtWork working(*this);
  IncludeStatus(FStatus, stCleaned);
  FMySections.reset();
  FLines->Clear();
  FMySections = std::make_unique<TMySections>(FLines.get());
}

// ---------------------------------------------------------------------------------------------
// Finding and creating elements

int TManager::FindOrCreateSection(const QString& aSection) {
  EnsureDocument();
  TMySections& doc = *FMySections;
  int index = doc.SectionExists(aSection);
  if (index >= 0) return index;
  int pos;
  if (FStatus.Has(stNoSections) || doc.CountSections() == 0) {
    if (FLines->Count() == 0) {
      FLines->Append(TrailerLine);
      pos = 0;
    } else {
      pos = FLines->Count() - 1;
    }
    ExcludeStatus(FStatus, stNoSections);
  } else {
    pos = doc.Section(doc.CountSections() - 1)->EndPos() + 1;
  }
  index = doc.IncSection(aSection, pos);
  if (index >= 0) doc.Section(index)->SetOnProgress(FOnProgress);
  return index;
}

int TManager::FindOrCreateHeader(const QString& aSection, const QString& aHeader, TInsPos aRPos) {
  const int s = FindOrCreateSection(aSection);
  if (s < 0) return -1;
  TSectionIndex& section = *FMySections->Section(s);
  int index = section.HeaderExists(aHeader);
  if (index >= 0) return index;
  const int pos = aRPos == ipBegin ? section.HeaderPos() + 1 : section.EndPos();
  index = section.IncHeader(aHeader, pos);
  if (index >= 0) {
    section.Header(index)->SetOnProgress(FOnProgress);
    ExcludeStatus(FStatus, stNoHeaders);
  }
  return index;
}

bool TManager::Resolve(const QString& aSection, const QString& aHeader, TInsPos aRPos,
                       TTarget& aTarget) {
  const QString section = OneLine(aSection);
  if (aHeader == NoneText) {
    const int s = FindOrCreateSection(section);
    if (s < 0) return false;
    aTarget.FSection = FMySections->Section(s);
    aTarget.FHeader = nullptr;
    aTarget.FBody = aTarget.FSection->Elements();
    return true;
  }
  const int h = FindOrCreateHeader(section, OneLine(aHeader), aRPos);
  if (h < 0) return false;
  aTarget.FSection = FMySections->Section(FMySections->SectionExists(section));
  aTarget.FHeader = aTarget.FSection->Header(h);
  aTarget.FBody = aTarget.FHeader->Elements();
  return true;
}

bool TManager::Find(const QString& aSection, const QString& aHeader, TTarget& aTarget) const {
  if (!FMySections) return false;
  const int s = FMySections->SectionExists(OneLine(aSection));
  if (s < 0) return false;
  aTarget.FSection = FMySections->Section(s);
  aTarget.FHeader = nullptr;
  aTarget.FBody = aTarget.FSection->Elements();
  if (aHeader == NoneText) return true;
  const int h = aTarget.FSection->HeaderExists(OneLine(aHeader));
  if (h < 0) return false;
  aTarget.FHeader = aTarget.FSection->Header(h);
  aTarget.FBody = aTarget.FHeader->Elements();
  return true;
}

int TManager::KeyPosition(const TTarget& aTarget, TInsPos aRPos) const {
  if (aTarget.FHeader)
    return aRPos == ipBegin ? aTarget.FHeader->Position() + 1 : aTarget.FHeader->KeyPos();
  return aRPos == ipBegin ? aTarget.FSection->Position() + 1 : aTarget.FSection->KeyPos();
}

int TManager::MultPosition(const TTarget& aTarget, TInsPos aRPos) const {
  if (aTarget.FHeader)
    return aRPos == ipBegin ? aTarget.FHeader->KeyPos() + 1 : aTarget.FHeader->EndPos();
  return aRPos == ipBegin ? aTarget.FSection->KeyPos() + 1 : aTarget.FSection->HeaderPos();
}

// ---------------------------------------------------------------------------------------------
// Keys

QVariant TManager::ReadKey(TKeyType aType, const QString& aSection, const QString& aKey,
                           const QVariant& aDefault, const QString& aHeader, TInsPos aRPos) {
  if (FWorking) return aDefault;
  TAtWork working(*this);
  TTarget target;
  if (!Resolve(aSection, aHeader, aRPos, target)) return aDefault;
  const QString key = OneLine(aKey);
  QVariant result = aDefault;
  const int index = target.FBody->KeyExists(key);
  if (index >= 0) {
    // A stored value that does not convert to the type asked for gives the default.
    QVariant value;
    if (ConvertValue(target.FBody->Key(index)->Value(), aType, value)) result = value;
  } else {
    QVariant value = aDefault;
    if (aType == kStr) value = OneLine(aDefault.toString());
    target.FBody->IncKey(aType, key, value, KeyPosition(target, aRPos));
  }
  ExcludeStatus(FStatus, stNoKeys);
  return result;
}

bool TManager::WriteKey(TKeyType aType, const QString& aSection, const QString& aKey,
                        const QVariant& aValue, TInsPos aRPos, const QString& aHeader,
                        QVariant* aStored) {
  if (FWorking) return false;
  TAtWork working(*this);
  // A text value ends at its first "|" when it is read back.
  if (!PlaceHolds(aSection, aHeader) || !NameHolds(QStringLiteral("Key"), oKey, OneLine(aKey)) ||
      (aType == kStr && aValue.toString().contains(u'|')))
    return Refuse(FStatus, stKeyUpdateFail);
  TTarget target;
  if (!Resolve(aSection, aHeader, aRPos, target)) return false;
  // Writing under a removed header takes it back: what is written is meant to be saved.
  if (target.FHeader && target.FHeader->Status().Has(stRemoved)) target.FHeader->Restore();
  const QString key = OneLine(aKey);
  const QVariant value = aType == kStr ? QVariant(OneLine(aValue.toString())) : aValue;
  const bool ok = target.FBody->IncKey(aType, key, value, KeyPosition(target, aRPos));
  ExcludeStatus(FStatus, stNoKeys);
  if (aStored) {
    const int index = target.FBody->KeyExists(key);
    if (index >= 0) *aStored = target.FBody->Key(index)->Value();
  }
  return ok;
}

QString TManager::ReadStr(const QString& aSection, const QString& aKey, const QString& aDefault,
                          const QString& aHeader, TInsPos aRPos) {
  return ReadKey(kStr, aSection, aKey, aDefault, aHeader, aRPos).toString();
}

bool TManager::ReadBool(const QString& aSection, const QString& aKey, bool aDefault,
                        const QString& aHeader, TInsPos aRPos) {
  return ReadKey(kBool, aSection, aKey, aDefault, aHeader, aRPos).toBool();
}

int TManager::ReadInt(const QString& aSection, const QString& aKey, int aDefault,
                      const QString& aHeader, TInsPos aRPos) {
  return ReadKey(kInt, aSection, aKey, aDefault, aHeader, aRPos).toInt();
}

double TManager::ReadReal(const QString& aSection, const QString& aKey, double aDefault,
                          const QString& aHeader, TInsPos aRPos) {
  return ReadKey(kReal, aSection, aKey, aDefault, aHeader, aRPos).toDouble();
}

bool TManager::WriteStr(const QString& aSection, const QString& aKey, const QString& aValue,
                        TInsPos aRPos, const QString& aHeader) {
  return WriteKey(kStr, aSection, aKey, aValue, aRPos, aHeader);
}

bool TManager::WriteBool(const QString& aSection, const QString& aKey, bool aValue, TInsPos aRPos,
                         const QString& aHeader) {
  QVariant stored;
  WriteKey(kBool, aSection, aKey, aValue, aRPos, aHeader, &stored);
  QVariant value;
  return stored.isValid() && ConvertValue(stored, kBool, value) && value.toBool();
}

bool TManager::WriteInt(const QString& aSection, const QString& aKey, int aValue, TInsPos aRPos,
                        const QString& aHeader) {
  return WriteKey(kInt, aSection, aKey, aValue, aRPos, aHeader);
}

bool TManager::WriteReal(const QString& aSection, const QString& aKey, double aValue, TInsPos aRPos,
                         const QString& aHeader) {
  return WriteKey(kReal, aSection, aKey, aValue, aRPos, aHeader);
}

// ---------------------------------------------------------------------------------------------
// Text blocks and comments

bool TManager::ReadMult(QStringList& aContent, const QString& aMult, const QString& aSection,
                        const QString& aHeader, TInsPos aRPos, bool Encripted,
                        const QString& aAddKey) {
  if (FWorking) return false;
  TAtWork working(*this);
  TTarget target;
  if (!Resolve(aSection, aHeader, aRPos, target)) return false;
  const QString name = OneLine(aMult);
  const int index = target.FBody->MultExists(name);
  if (index >= 0) {
    QStringList lines = target.FBody->Mult(index)->Conteudo();
    if (Encripted)
      for (QString& line : lines) {
        bool ok = true;
        line = ScriptCipher(QStringLiteral("D"), line, aAddKey, &ok);
        if (!ok) return false;
      }
    if (target.FHeader)
      aContent.append(lines);
    else
      aContent = lines;
    ExcludeStatus(FStatus, stNoMults);
    return true;
  }
  const bool ok = target.FBody->IncMult(name, ContentLines(aContent), MultPosition(target, aRPos));
  if (ok) ExcludeStatus(FStatus, stNoMults);
  return ok;
}

bool TManager::WriteMult(const QStringList& aContent, const QString& aMult, const QString& aSection,
                         const QString& aHeader, TInsPos aRPos, bool Encripted,
                         const QString& aAddKey) {
  if (FWorking) return false;
  TAtWork working(*this);
  QStringList lines = ContentLines(aContent);
  if (Encripted)
    for (QString& line : lines)
      line = ScriptCipher(QStringLiteral("C"), line, aAddKey);
  if (!PlaceHolds(aSection, aHeader) || !NameHolds(QStringLiteral("Mult"), oMult, OneLine(aMult)) ||
      !LinesHold(lines, MultCloser))
    return Refuse(FStatus, stMultUpdateFail);
  TTarget target;
  if (!Resolve(aSection, aHeader, aRPos, target)) return false;
  if (target.FHeader && target.FHeader->Status().Has(stRemoved)) target.FHeader->Restore();
  const QString name = OneLine(aMult);
  const bool ok = target.FBody->IncMult(name, lines, MultPosition(target, aRPos));
  const int index = target.FBody->MultExists(name);
  if (index >= 0) target.FBody->Mult(index)->SetOnProgress(FOnProgress);
  if (ok) ExcludeStatus(FStatus, stNoMults);
  return ok;
}

bool TManager::AddInMult(const QStringList& aContent, const QString& aMult, const QString& aSection,
                         const QString& aHeader, TMultSite aSite) {
  if (FWorking) return false;
  TAtWork working(*this);
  if (!LinesHold(ContentLines(aContent), MultCloser)) return Refuse(FStatus, stMultUpdateFail);
  TTarget target;
  if (!Find(aSection, aHeader, target)) return false;
  const int index = target.FBody->MultExists(OneLine(aMult));
  if (index < 0) return false;
  if (target.FHeader && target.FHeader->Status().Has(stRemoved)) target.FHeader->Restore();
  return target.FBody->Mult(index)->AddContent(ContentLines(aContent), aSite, 0);
}

bool TManager::CommentOf(QStringList& aContent, const QString& aMult, const QString& aSection,
                         const QString& aHeader, bool aGive) {
  if (FWorking) return false;
  TAtWork working(*this);
  if (!aGive && (!PlaceHolds(aSection, aHeader) ||
                 !NameHolds(QStringLiteral("Comment"), oComment, OneLine(aMult)) ||
                 !LinesHold(ContentLines(aContent), CommentCloser)))
    return Refuse(FStatus, stCommentFail);
  TTarget target;
  if (!Resolve(aSection, aHeader, ipEnd, target)) return false;
  if (!aGive && target.FHeader && target.FHeader->Status().Has(stRemoved))
    target.FHeader->Restore();
  TCommon& body = *target.FBody;
  if (body.Comment()) {
    if (aGive) aContent = body.Comment()->Conteudo();
  } else {
    const int pos = (target.FHeader ? target.FHeader->Position() : target.FSection->Position()) + 1;
    body.SetComment(OneLine(aMult), FLines.get(), ContentLines(aContent), pos);
  }
  const bool ok = body.Comment() && body.Comment()->PosIni() >= 0;
  if (ok) {
    body.Comment()->SetOnProgress(FOnProgress);
    ExcludeStatus(FStatus, stNoComment);
  }
  return ok;
}

bool TManager::ReadComment(QStringList& aContent, const QString& aMult, const QString& aSection,
                           const QString& aHeader) {
  return CommentOf(aContent, aMult, aSection, aHeader, true);
}

bool TManager::WriteComment(const QStringList& aContent, const QString& aMult,
                            const QString& aSection, const QString& aHeader) {
  QStringList content = aContent;
  return CommentOf(content, aMult, aSection, aHeader, false);
}

// ---------------------------------------------------------------------------------------------
// Lists and removal

QStringList TManager::GetSections() const {
  QStringList names;
  if (!FMySections) return names;
  for (const auto& section : FMySections->Sections())
    names.append(section->ID());
  return names;
}

QStringList TManager::GetHeaders(const QString& aSection) const {
  QStringList names;
  if (!FMySections) return names;
  const int s = FMySections->SectionExists(aSection);
  if (s < 0 || FMySections->Section(s)->ID() != aSection) return names;
  for (const auto& header : FMySections->Section(s)->Headers())
    names.append(header->ID());
  return names;
}

bool TManager::RemoveHeader(const QString& aSection, const QString& aHeader) {
  if (FWorking) return true;
  TAtWork working(*this);
  TTarget target;
  if (aHeader != NoneText && Find(aSection, aHeader, target)) target.FHeader->RemoveHeader();
  return true;
}

bool TManager::RemoveSection(const QString& aSection) {
  if (FWorking || !FMySections) return false;
  TAtWork working(*this);
  return FMySections->DeleteSection(FMySections->SectionExists(OneLine(aSection)));
}

} // namespace od
